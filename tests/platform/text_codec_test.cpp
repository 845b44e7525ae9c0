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

TEST(TextCodec, FindsTheFirstCharacterGbkHasNoCodeFor) {
    const struct {
        QString text;
        QString outside;
    } cases[] = {
        {QStringLiteral("张三 abc 一二三·€"), {}},
        {QString(), {}},
        {QString::fromUtf8("张😀三😁"), QString::fromUtf8("😀")},
        {QString::fromUtf8("李\xEE\xA0\x9E"), QString(QChar(0xE81E))},  // private use
        {QString::fromUtf8("王\xEE\x80\x80"), QString(QChar(0xE000))},  // private use
        {QString::fromUtf8("𠀋"), QString::fromUtf8("𠀋")},             // Extension B
        {QString::fromUtf8("㛃"), QString::fromUtf8("㛃")},             // Extension A
        {u"a"_qs + QChar(0xD83D) + u"b"_qs, QString(QChar(0xD83D))},    // a lone surrogate
        {QString(QChar(0xFFFD)), QString(QChar(0xFFFD))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(first_character_outside_gbk(c.text), c.outside) << c.text.toStdString();
    }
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
