// GBK text at the file boundary: every file the program reads or writes holds GB18030 bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace qinghe {

// GB18030 is a superset of GBK, so nearly every character a user can type survives a round
// trip; first_character_not_kept names the few that do not (each comes out as "?"), and the
// store and the INI files refuse text that holds one.
QByteArray encode_gbk(const QString& text);

// encode_gbk's bytes, or nothing when they would not decode_gbk back to `text` exactly (a
// character first_character_not_kept names): the check costs no decode of the whole text.
std::optional<QByteArray> encode_gbk_exact(const QString& text);

// Bytes that are not valid GB18030 become U+FFFD rather than stopping the decode.
QString decode_gbk(const QByteArray& bytes);

// The first character of `text` (a surrogate pair whole) that encode_gbk does not give back
// through decode_gbk, or "" when the whole text comes back: a lone surrogate, and the
// private-use characters whose GB18030 codes the library reads as other characters.
QString first_character_not_kept(const QString& text);

// What the user is told when `what` (a name or field as the message names it: "校名“…”",
// "密码") holds a character the files would give back as "?"; "" when every one comes back.
QString unkept_character_message(const QString& what, const QString& text);

// The first character of `text` (a surrogate pair whole) that GBK has no code for, or "" when
// GBK holds every one. Names are held to GBK: what only GB18030's four-byte codes or nothing
// at all can store would reach other GBK readers of the files as "?".
QString first_character_outside_gbk(const QString& text);

// Byte count of the text in GBK: a Chinese character counts 2.
qsizetype gbk_length(const QString& text);

// Line ends as files hold them: every "\n" not already preceded by "\r" becomes "\r\n".
QString to_crlf(const QString& text);

}  // namespace qinghe
