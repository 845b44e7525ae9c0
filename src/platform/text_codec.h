// GBK text at the file boundary: every file the program reads or writes holds GB18030 bytes.
#pragma once

#include <QByteArray>
#include <QString>

namespace qinghe {

// GB18030 is a superset of GBK, so every character a user can type survives a round trip.
QByteArray encode_gbk(const QString& text);

// Bytes that are not valid GB18030 become U+FFFD rather than stopping the decode.
QString decode_gbk(const QByteArray& bytes);

// The first character of `text` (a surrogate pair whole) that GBK has no code for, or "" when
// GBK holds every one. Names are held to GBK: what only GB18030's four-byte codes or nothing
// at all can store would reach other GBK readers of the files as "?".
QString first_character_outside_gbk(const QString& text);

// Byte count of the text in GBK: a Chinese character counts 2.
qsizetype gbk_length(const QString& text);

// Line ends as files hold them: every "\n" not already preceded by "\r" becomes "\r\n".
QString to_crlf(const QString& text);

}  // namespace qinghe
