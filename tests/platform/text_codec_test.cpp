#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace qinghe {
namespace {

TEST(TextCodec, EncodesChineseAsGbkBytes) {
    // 课 is 0xBF 0xCE in GBK, 表 is 0xB1 0xED.
    EXPECT_EQ(encode_gbk(QStringLiteral("课表")), QByteArray("\xBF\xCE\xB1\xED"));
    EXPECT_EQ(decode_gbk(QByteArray("\xBF\xCE\xB1\xED")), QStringLiteral("课表"));
}

TEST(TextCodec, KeepsCharactersOutsideGbk) {
    // Characters GBK lacks (a CJK Extension B ideograph, an emoji, a euro sign) still survive.
    const QString text = QString::fromUtf8("𠀋😀€ 一二三 abc");
    EXPECT_EQ(decode_gbk(encode_gbk(text)), text);
}

TEST(TextCodec, MarksInvalidBytesAndGoesOn) {
    // 0x81 alone at the end is a truncated two-byte sequence.
    QString decoded = decode_gbk(QByteArray("ab\x81"));
    EXPECT_EQ(decoded, QString::fromUtf8("ab\xEF\xBF\xBD"));
}

TEST(TextCodec, CountsGbkBytes) {
    struct Case {
        const char* utf8;
        qsizetype bytes;
    } cases[] = {{"", 0}, {"abc", 3}, {"数学", 4}, {"七年级(1)班", 11}, {"高一 3", 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(gbk_length(QString::fromUtf8(c.utf8)), c.bytes) << c.utf8;
    }
}

TEST(TextCodec, TurnsLineFeedsIntoCrlfOnce) {
    EXPECT_EQ(to_crlf(QStringLiteral("a\nb\r\nc\n")), QStringLiteral("a\r\nb\r\nc\r\n"));
    EXPECT_EQ(to_crlf(QStringLiteral("\n")), QStringLiteral("\r\n"));
}

}  // namespace
}  // namespace qinghe
