/*
 * Seals and opens whole byte blocks with libsodium's secretbox. Both directions derive the same
 * key from the password, and the nonce travels in front of the sealed bytes, so opening needs only
 * the block and the password. Empty input returns before a key is derived.
 */
#include "platform/cipher.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

#include "platform/text_codec.h"

namespace qinghe {
namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

Key derive_key(const QString& password) {
    static_assert(crypto_secretbox_KEYBYTES == 32);
    // A repeated sodium_init returns 1, so only a negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    // The encoding is part of the key: other bytes for the same password would leave existing
    // files unopenable.
    const QByteArray pw = encode_gbk(password);
    Key key{};
    crypto_generichash(key.data(), key.size(),
                       reinterpret_cast<const unsigned char*>(pw.constData()),
                       static_cast<unsigned long long>(pw.size()), nullptr, 0);
    return key;
}

}  // namespace

QByteArray encrypt_store_bytes(const QByteArray& plain, const QString& password) {
    if (plain.isEmpty()) return {};
    const Key key = derive_key(password);
    // Ten plain bytes give 24 + 16 + 10 = 50.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // A fresh nonce for each call, since secretbox must not meet the same nonce twice under one
    // key.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce, key.data());
    return out;
}

std::optional<QByteArray> decrypt_store_bytes(const QByteArray& sealed, const QString& password) {
    if (sealed.isEmpty()) return QByteArray();
    constexpr qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Exactly 40 bytes go on: they can be a sealed empty text.
    if (sealed.size() < overhead) return std::nullopt;
    const Key key = derive_key(password);
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray plain(sealed.size() - overhead, '\0');
    // The tag is checked here; a mismatch gives no bytes at all.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(sealed.size() - crypto_secretbox_NONCEBYTES), nonce,
            key.data()) != 0) {
        return std::nullopt;
    }
    return plain;
}

}  // namespace qinghe
