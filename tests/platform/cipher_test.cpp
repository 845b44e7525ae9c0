#include "platform/cipher.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <random>

#include "platform/text_codec.h"
#include "support/qt_printers.h"

namespace qinghe {
namespace {

const QString kPassword = QStringLiteral("40918");

// Text as users type it: mostly ASCII and common Chinese, now and then a character that GBK
// proper lacks and GB18030 stores in four bytes.
QString random_text(std::mt19937& rng, int length) {
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<char32_t> ascii(0x20, 0x7E);
    std::uniform_int_distribution<char32_t> hanzi(0x4E00, 0x9FA5);
    std::uniform_int_distribution<char32_t> ext_b(0x20000, 0x2A6D6);
    std::uniform_int_distribution<char32_t> emoji(0x1F600, 0x1F64F);
    QString text;
    for (int i = 0; i < length; ++i) {
        const int k = kind(rng);
        char32_t c = k < 4 ? ascii(rng) : k < 8 ? hanzi(rng) : k == 8 ? ext_b(rng) : emoji(rng);
        if (k == 0 && i % 7 == 0) c = U'\n';
        text += QString::fromUcs4(&c, 1);
    }
    return text;
}

// The key as the file format defines it, computed here without the code under test.
std::array<unsigned char, crypto_secretbox_KEYBYTES> format_key(const QByteArray& password_gbk) {
    EXPECT_GE(sodium_init(), 0);
    std::array<unsigned char, crypto_secretbox_KEYBYTES> key{};
    crypto_generichash(key.data(), key.size(),
                       reinterpret_cast<const unsigned char*>(password_gbk.constData()),
                       static_cast<unsigned long long>(password_gbk.size()), nullptr, 0);
    return key;
}

TEST(StoreCipher, RandomGbkTextSurvivesARoundTrip) {
    std::mt19937 rng(20240901);
    std::uniform_int_distribution<int> length(0, 3000);
    const QString passwords[] = {kPassword, QStringLiteral("青禾排课"), QString()};
    for (int round = 0; round < 60; ++round) {
        const QString text = random_text(rng, round < 3 ? round : length(rng));
        const QByteArray plain = encode_gbk(text);
        const QString& password = passwords[round % 3];
        const std::optional<QByteArray> opened =
            decrypt_store_bytes(encrypt_store_bytes(plain, password), password);
        ASSERT_TRUE(opened.has_value()) << "round " << round;
        EXPECT_EQ(*opened, plain) << "round " << round;
        EXPECT_EQ(decode_gbk(*opened), text) << "round " << round;
    }
}

TEST(StoreCipher, EmptyTextIsAnEmptyFile) {
    EXPECT_TRUE(encrypt_store_bytes(QByteArray(), kPassword).isEmpty());
    const std::optional<QByteArray> opened = decrypt_store_bytes(QByteArray(), kPassword);
    ASSERT_TRUE(opened.has_value());
    EXPECT_TRUE(opened->isEmpty());
    // An empty file opens with any password: it holds nothing to protect.
    EXPECT_TRUE(decrypt_store_bytes(QByteArray(), QStringLiteral("别的")).has_value());
}

TEST(StoreCipher, SealedBytesAreNonceThenSecretbox) {
    // "课表" is BF CE B1 ED in GBK: the key comes from these bytes, not from UTF-8.
    const QString password = QStringLiteral("课表40918");
    const auto key =
        format_key(QByteArray("\xBF\xCE\xB1\xED"
                              "40918"));
    const QByteArray plain = encode_gbk(QStringLiteral("[课程表]\r\n已排节数=0\r\n"));

    const QByteArray sealed = encrypt_store_bytes(plain, password);
    ASSERT_EQ(sealed.size(), 24 + 16 + plain.size());
    QByteArray opened(plain.size(), '\0');
    const auto* bytes = reinterpret_cast<const unsigned char*>(sealed.constData());
    ASSERT_EQ(crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(opened.data()),
                                         bytes + 24, sealed.size() - 24, bytes, key.data()),
              0);
    EXPECT_EQ(opened, plain);

    // The other way: a box made by hand opens, and so does a box of nothing (40 bytes).
    for (const QByteArray& text : {plain, QByteArray()}) {
        QByteArray box(24 + 16 + text.size(), '\0');
        auto* out = reinterpret_cast<unsigned char*>(box.data());
        randombytes_buf(out, 24);
        crypto_secretbox_easy(out + 24, reinterpret_cast<const unsigned char*>(text.constData()),
                              text.size(), out, key.data());
        const std::optional<QByteArray> got = decrypt_store_bytes(box, password);
        ASSERT_TRUE(got.has_value()) << text.size();
        EXPECT_EQ(*got, text);
    }
}

TEST(StoreCipher, SizeIsNonceTagAndPlainText) {
    std::mt19937 rng(7);
    for (int length : {1, 2, 17, 500, 70000}) {
        const QByteArray plain = encode_gbk(random_text(rng, length));
        EXPECT_EQ(encrypt_store_bytes(plain, kPassword).size(), 24 + 16 + plain.size()) << length;
    }
}

TEST(StoreCipher, EverySealUsesAFreshNonce) {
    const QByteArray plain = encode_gbk(QStringLiteral("[登录设置]\r\n用户=管理员\r\n"));
    const QByteArray a = encrypt_store_bytes(plain, kPassword);
    const QByteArray b = encrypt_store_bytes(plain, kPassword);
    EXPECT_NE(a.left(24), b.left(24));
    EXPECT_NE(a.mid(24), b.mid(24));
    EXPECT_EQ(decrypt_store_bytes(a, kPassword), decrypt_store_bytes(b, kPassword));
}

TEST(StoreCipher, WrongPasswordOpensNothing) {
    const QByteArray sealed = encrypt_store_bytes(QByteArray("[a]\r\nb=c\r\n"), kPassword);
    for (const QString& other : {QStringLiteral("40919"), QStringLiteral("4091"), QString(),
                                 QStringLiteral("４０９１８")}) {
        EXPECT_FALSE(decrypt_store_bytes(sealed, other).has_value()) << other.toStdString();
    }
}

TEST(StoreCipher, DamagedBytesOpenNothing) {
    const QByteArray sealed = encrypt_store_bytes(QByteArray("[a]\r\nb=c\r\n"), kPassword);
    ASSERT_TRUE(decrypt_store_bytes(sealed, kPassword).has_value());
    // One flipped bit anywhere: in the nonce, the tag or the text.
    for (qsizetype i = 0; i < sealed.size(); ++i) {
        QByteArray damaged = sealed;
        damaged[i] = static_cast<char>(damaged[i] ^ 0x01);
        EXPECT_FALSE(decrypt_store_bytes(damaged, kPassword).has_value()) << "byte " << i;
    }
    // Cut at every length, including the ones too short for a nonce and a tag.
    for (qsizetype n = 1; n < sealed.size(); ++n) {
        EXPECT_FALSE(decrypt_store_bytes(sealed.left(n), kPassword).has_value()) << "left " << n;
    }
    EXPECT_FALSE(decrypt_store_bytes(sealed.mid(1), kPassword).has_value());
    EXPECT_FALSE(decrypt_store_bytes(sealed + QByteArray(1, '\0'), kPassword).has_value());
}

}  // namespace
}  // namespace qinghe
