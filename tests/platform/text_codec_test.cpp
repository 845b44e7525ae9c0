#include "platform/text_codec.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "support/qt_printers.h"

namespace qinghe {
namespace {

// What iconv makes of a whole text in one call, going on after each invalid byte with a mark:
// the codec's bytes must be exactly these, whatever shortcuts it takes.
QByteArray iconv_whole(const char* to, const char* from, const QByteArray& input,
                       const QByteArray& mark) {
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    QByteArray out(input.size() * 4 + 16, Qt::Uninitialized);
    char* in_ptr = const_cast<char*>(input.constData());
    size_t in_left = static_cast<size_t>(input.size());
    char* out_ptr = out.data();
    size_t out_left = static_cast<size_t>(out.size());
    while (in_left > 0) {
        if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<size_t>(-1)) break;
        ++in_ptr;
        --in_left;
        memcpy(out_ptr, mark.constData(), static_cast<size_t>(mark.size()));
        out_ptr += mark.size();
        out_left -= static_cast<size_t>(mark.size());
    }
    iconv_close(cd);
    out.resize(out_ptr - out.constData());
    return out;
}

QByteArray reference_encode(const QString& text) {
    return iconv_whole("GB18030", "UTF-8", text.toUtf8(), "?");
}

QString reference_decode(const QByteArray& bytes) {
    return QString::fromUtf8(iconv_whole("UTF-8", "GB18030", bytes, "\xEF\xBF\xBD"));
}

TEST(TextCodec, EncodesEveryCharacterAsIconvDoes) {
    // Every BMP character, surrogates included, then every plane-1 and a few plane-2 ones.
    QString all;
    for (char32_t c = 1; c <= 0xFFFF; ++c) all += QChar(static_cast<char16_t>(c));
    for (char32_t c = 0x10000; c < 0x20100; c += 7) all += QString::fromUcs4(&c, 1);
    EXPECT_EQ(encode_gbk(all), reference_encode(all));
    // One character at a time too, so that a wrong code is named.
    int wrong = 0;
    for (char32_t c = 0x80; c <= 0xFFFF && wrong < 5; ++c) {
        const QString one(QChar(static_cast<char16_t>(c)));
        const QByteArray got = encode_gbk(one);
        if (got != reference_encode(one)) {
            ++wrong;
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << " gives "
                          << got.toHex().toStdString();
        }
    }
}

TEST(TextCodec, DecodesEveryCodeAsIconvDoes) {
    QByteArray two_byte;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int trail = 0x00; trail <= 0xFF; ++trail) {
            two_byte.append(static_cast<char>(lead)).append(static_cast<char>(trail));
        }
    }
    EXPECT_EQ(decode_gbk(two_byte), reference_decode(two_byte));
    // Four-byte codes over their whole first two bytes' range, and past the last assigned one.
    QByteArray four_byte;
    for (int b0 = 0x81; b0 <= 0xFE; b0 += 3) {
        for (int b1 = 0x30; b1 <= 0x39; ++b1) {
            for (int b2 = 0x81; b2 <= 0xFE; b2 += 5) {
                for (int b3 = 0x30; b3 <= 0x39; b3 += 4) {
                    four_byte.append(static_cast<char>(b0)).append(static_cast<char>(b1));
                    four_byte.append(static_cast<char>(b2)).append(static_cast<char>(b3));
                }
            }
        }
    }
    EXPECT_EQ(decode_gbk(four_byte), reference_decode(four_byte));
}

TEST(TextCodec, DecodesDamagedBytesAsIconvDoes) {
    // Random bytes weighted towards lead bytes, digits and cut-off codes: the codec must go on
    // after every invalid byte exactly where a whole-text conversion goes on.
    std::mt19937 random(12);
    const char pool[] =
        "\x81\x84\x90\xA4\xB0\xFE\xFF\x80\x30\x31\x37\x39\x40\x7F\xA1"
        "aZ\r\n";
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes;
        const int length = static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k) {
            bytes.append(random() % 3 == 0 ? static_cast<char>(random() % 256)
                                           : pool[random() % (sizeof pool - 1)]);
        }
        ASSERT_EQ(decode_gbk(bytes), reference_decode(bytes)) << bytes.toHex().toStdString();
    }
}

TEST(TextCodec, EncodesBrokenTextAsIconvDoes) {
    // Lone surrogates, pairs cut at the end, and the replacement character itself.
    const QString cases[] = {
        u"a"_qs + QChar(0xD83D),
        QString(QChar(0xDE00)) + u"b"_qs,
        QString(QChar(0xD83D)) + QChar(0xD83D) + QChar(0xDE00),
        QString(QChar(0xFFFD)) + u"课"_qs,
    };
    for (const QString& text : cases) {
        EXPECT_EQ(encode_gbk(text), reference_encode(text)) << text.toStdString();
        EXPECT_EQ(decode_gbk(encode_gbk(text)), reference_decode(reference_encode(text)));
    }
}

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

// Every BMP character either comes back from its bytes or is named as lost, and what is lost is
// refused as a name too. The lost ones are private-use characters whose GB18030 codes the
// library reads as the vertical forms and other characters given them since.
TEST(TextCodec, NamesEveryBmpCharacterItsBytesDoNotGiveBack) {
    std::vector<unsigned> lost;
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const QString one(QChar(static_cast<char16_t>(c)));
        const bool back = decode_gbk(encode_gbk(one)) == one;
        const QString text = u"甲"_qs + one + u"乙"_qs;
        const QString named = first_character_not_kept(text);
        EXPECT_EQ(named, back ? QString() : one) << std::hex << unsigned(c);
        // The one-pass encoder refuses exactly these, and gives the same bytes otherwise.
        const std::optional<QByteArray> exact = encode_gbk_exact(text);
        EXPECT_EQ(exact.has_value(), back) << std::hex << unsigned(c);
        if (exact) {
            EXPECT_EQ(*exact, encode_gbk(text)) << std::hex << unsigned(c);
        }
        if (!back) {
            lost.push_back(static_cast<unsigned>(c));
            EXPECT_EQ(first_character_outside_gbk(one), one) << std::hex << unsigned(c);
        }
    }
    const std::vector<unsigned> expected = {
        0xE78D, 0xE78E, 0xE78F, 0xE790, 0xE791, 0xE792, 0xE793, 0xE794,
        0xE795, 0xE796, 0xE816, 0xE817, 0xE818, 0xE81E, 0xE826, 0xE82B,
        0xE82C, 0xE831, 0xE832, 0xE83B, 0xE843, 0xE854, 0xE855, 0xE864,
    };
    EXPECT_EQ(lost, expected);
    // Beyond the BMP only a surrogate without its partner is lost.
    EXPECT_EQ(first_character_not_kept(u"𠀋😀"_qs), QString());
    EXPECT_EQ(first_character_not_kept(u"a"_qs + QChar(0xDE00) + u"b"_qs), QString(QChar(0xDE00)));
    EXPECT_EQ(first_character_not_kept(u"a"_qs + QChar(0xD83D)), QString(QChar(0xD83D)));
    EXPECT_EQ(encode_gbk_exact(u"𠀋😀"_qs), encode_gbk(u"𠀋😀"_qs));
    EXPECT_FALSE(encode_gbk_exact(u"a"_qs + QChar(0xDE00) + u"b"_qs));
    EXPECT_FALSE(encode_gbk_exact(u"a"_qs + QChar(0xD83D)));
    EXPECT_EQ(encode_gbk_exact(QString()), QByteArray());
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
