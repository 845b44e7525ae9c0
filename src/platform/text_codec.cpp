#include "platform/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace qinghe {
namespace {

// One conversion through iconv. When `replace_invalid` is set, an invalid input byte is
// skipped and `replacement` is emitted in its place.
QByteArray convert(const char* to, const char* from, const QByteArray& input,
                   const QByteArray& replacement) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("iconv cannot convert between GB18030 and UTF-8");
    }
    QByteArray out;
    out.resize(input.size() * 2 + 16);
    char* in_ptr = const_cast<char*>(input.constData());
    size_t in_left = static_cast<size_t>(input.size());
    size_t used = 0;
    while (in_left > 0) {
        char* out_ptr = out.data() + used;
        size_t out_left = static_cast<size_t>(out.size()) - used;
        size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
        used = static_cast<size_t>(out_ptr - out.data());
        if (rc != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else {
            // EILSEQ or EINVAL (truncated sequence at the end): drop one byte, mark it.
            ++in_ptr;
            --in_left;
            if (static_cast<size_t>(out.size()) - used < static_cast<size_t>(replacement.size())) {
                out.resize(out.size() * 2 + replacement.size());
            }
            memcpy(out.data() + used, replacement.constData(), replacement.size());
            used += replacement.size();
        }
    }
    iconv_close(cd);
    out.resize(static_cast<qsizetype>(used));
    return out;
}

}  // namespace

QByteArray encode_gbk(const QString& text) {
    if (text.isEmpty()) return {};
    // GB18030 maps every Unicode scalar value, so only a lone surrogate could fail, and
    // toUtf8 has already replaced those.
    return convert("GB18030", "UTF-8", text.toUtf8(), QByteArray("?"));
}

QString decode_gbk(const QByteArray& bytes) {
    if (bytes.isEmpty()) return {};
    return QString::fromUtf8(convert("UTF-8", "GB18030", bytes, QByteArray("\xEF\xBF\xBD")));
}

QString first_character_outside_gbk(const QString& text) {
    iconv_t cd = static_cast<iconv_t>(nullptr);
    QString found;
    for (qsizetype i = 0; i < text.size() && found.isEmpty(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) continue;
        QString one(c);
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            one += text[++i];
        }
        if (one.size() == 1 && c.isSurrogate()) {
            found = one;
            break;
        }
        if (cd == static_cast<iconv_t>(nullptr)) {
            cd = iconv_open("GBK", "UTF-8");
            if (cd == reinterpret_cast<iconv_t>(-1)) {
                throw std::runtime_error("iconv cannot convert from UTF-8 to GBK");
            }
        }
        QByteArray in = one.toUtf8();
        char out[8];
        char* in_ptr = in.data();
        size_t in_left = static_cast<size_t>(in.size());
        char* out_ptr = out;
        size_t out_left = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1)) {
            found = one;
        }
    }
    if (cd != static_cast<iconv_t>(nullptr)) iconv_close(cd);
    return found;
}

qsizetype gbk_length(const QString& text) {
    // ASCII is the common case in grids full of numbers; skip the converter for it.
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    return ascii ? text.size() : encode_gbk(text).size();
}

QString to_crlf(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == u'\n' && (i == 0 || text[i - 1] != u'\r')) out += u'\r';
        out += c;
    }
    return out;
}

}  // namespace qinghe
