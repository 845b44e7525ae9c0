// The timetable and login files' cipher: libsodium secretbox keyed from the data password.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace qinghe {

// Seals plain bytes as nonce (24 bytes) followed by the secretbox. The key is the 32-byte
// unkeyed BLAKE2b hash of the password's GBK bytes. Empty plain bytes give an empty file,
// so a new 0-byte timetable file and an emptied one look the same.
QByteArray encrypt_store_bytes(const QByteArray& plain, const QString& password);

// Opens what encrypt_store_bytes sealed; empty input is empty text. Returns nothing when the
// bytes are damaged or were sealed with another password.
std::optional<QByteArray> decrypt_store_bytes(const QByteArray& sealed, const QString& password);

}  // namespace qinghe
