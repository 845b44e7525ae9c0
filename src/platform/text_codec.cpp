#include "platform/text_codec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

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

// The two-byte codes, which hold every character a school's files are written in, go through
// tables built once from iconv: a whole timetable file is converted on every open and save, and
// iconv's detour through UTF-8 costs several times what the tables do. Everything else (the
// four-byte codes, invalid bytes) still goes through iconv one character at a time, so the
// bytes are the same as a whole-text conversion by iconv would give.
constexpr int kTrailSlots = 0xFF - 0x40;  // trail bytes 0x40..0xFE; 0x7F is never one

struct TwoByteTables {
    std::vector<char16_t> to_unicode = std::vector<char16_t>((0xFF - 0x81) * kTrailSlots, 0);
    std::vector<quint16> from_unicode = std::vector<quint16>(0x10000, 0);
};

TwoByteTables build_tables() {
    TwoByteTables t;
    iconv_t cd = iconv_open("UTF-16LE", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("iconv cannot convert from GB18030 to UTF-16");
    }
    // One call for a lead byte's whole row; a row iconv does not give whole, one BMP character
    // a code, is gone through code by code.
    const auto decode = [cd](const char* in, size_t in_size, char16_t* out, size_t out_units) {
        char* in_ptr = const_cast<char*>(in);
        size_t in_left = in_size;
        char* out_ptr = reinterpret_cast<char*>(out);
        size_t out_left = out_units * 2;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
        return rc != static_cast<size_t>(-1) && in_left == 0 && out_left == 0;
    };
    const auto keep = [&t](int lead, int trail, char16_t c) {
        if (c < 0x80 || (c >= 0xD800 && c <= 0xDFFF)) return;
        t.to_unicode[(lead - 0x81) * kTrailSlots + (trail - 0x40)] = c;
        // A character two codes decode to is left to iconv, which knows which one it writes.
        quint16& code = t.from_unicode[c];
        code = code == 0 ? static_cast<quint16>(lead << 8 | trail) : 0xFFFF;
    };
    std::vector<int> trails;
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail != 0x7F) trails.push_back(trail);
    }
    std::vector<char> row(trails.size() * 2);
    std::vector<char16_t> units(trails.size());
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (size_t k = 0; k < trails.size(); ++k) {
            row[2 * k] = static_cast<char>(lead);
            row[2 * k + 1] = static_cast<char>(trails[k]);
        }
        if (decode(row.data(), row.size(), units.data(), units.size())) {
            for (size_t k = 0; k < trails.size(); ++k) keep(lead, trails[k], units[k]);
            continue;
        }
        for (size_t k = 0; k < trails.size(); ++k) {
            char16_t one = 0;
            if (decode(row.data() + 2 * k, 2, &one, 1)) keep(lead, trails[k], one);
        }
    }
    iconv_close(cd);
    for (quint16& code : t.from_unicode) {
        if (code == 0xFFFF) code = 0;
    }
    return t;
}

const TwoByteTables& tables() {
    static const TwoByteTables t = build_tables();
    return t;
}

bool is_four_byte_form(const char* p, qsizetype left) {
    const auto b = [p](int i) { return static_cast<unsigned char>(p[i]); };
    return left >= 4 && b(0) >= 0x81 && b(0) <= 0xFE && b(1) >= 0x30 && b(1) <= 0x39 &&
           b(2) >= 0x81 && b(2) <= 0xFE && b(3) >= 0x30 && b(3) <= 0x39;
}

// The character of one code of `size` bytes as one or two UTF-16 units written to `out`, or 0
// when GB18030 assigns the code nothing. A few two-byte codes stand for characters beyond the
// BMP, which the tables leave out.
int decode_code(const char* code, size_t size, char16_t* out) {
    iconv_t cd = iconv_open("UTF-16LE", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("iconv cannot convert from GB18030 to UTF-16");
    }
    char in[4];
    memcpy(in, code, size);
    char16_t units[2] = {};
    char* in_ptr = in;
    size_t in_left = size;
    char* out_ptr = reinterpret_cast<char*>(units);
    size_t out_left = sizeof units;
    const size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || in_left != 0) return 0;
    const int count = static_cast<int>((sizeof units - out_left) / 2);
    for (int k = 0; k < count; ++k) out[k] = units[k];
    return count;
}

}  // namespace

namespace {

// The bytes of `text`; with `exact`, nothing as soon as a character's bytes would not decode
// back to it. Decoding goes code by code and a code's bytes alone decide how it is read, so a
// text whose every character comes back from its own bytes comes back whole: no decode of the
// whole text is needed to know. The table's codes decode to their characters by construction;
// only the rare characters iconv codes are decoded again, one by one.
std::optional<QByteArray> encode(const QString& text, bool exact) {
    if (text.isEmpty()) return QByteArray();
    const TwoByteTables& t = tables();
    QByteArray out;
    out.resize(text.size() * 2);
    char* dst = out.data();
    qsizetype used = 0;
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            dst[used++] = static_cast<char>(c);
            continue;
        }
        if (const quint16 code = t.from_unicode[c]) {
            dst[used++] = static_cast<char>(code >> 8);
            dst[used++] = static_cast<char>(code & 0xFF);
            continue;
        }
        // A four-byte code: a surrogate pair whole, or a BMP character outside GBK. A lone
        // surrogate goes the same way and comes out as toUtf8 makes it.
        qsizetype len = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) len = 2;
        const QString one(reinterpret_cast<const QChar*>(p + i), len);
        const QByteArray code = convert("GB18030", "UTF-8", one.toUtf8(), QByteArray("?"));
        if (exact && decode_gbk(code) != one) return std::nullopt;
        out.resize(std::max(out.size(), used + code.size() + (n - i - len) * 2));
        dst = out.data();
        memcpy(dst + used, code.constData(), static_cast<size_t>(code.size()));
        used += code.size();
        i += len - 1;
    }
    out.resize(used);
    return out;
}

}  // namespace

QByteArray encode_gbk(const QString& text) {
    return *encode(text, false);
}

std::optional<QByteArray> encode_gbk_exact(const QString& text) {
    return encode(text, true);
}

QString decode_gbk(const QByteArray& bytes) {
    if (bytes.isEmpty()) return {};
    const TwoByteTables& t = tables();
    QString out;
    out.resize(bytes.size());
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    qsizetype used = 0;
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(p[i]);
        if (b < 0x80) {
            o[used++] = b;
            ++i;
            continue;
        }
        if (b >= 0x81 && b <= 0xFE && i + 1 < n) {
            const auto trail = static_cast<unsigned char>(p[i + 1]);
            if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) {
                if (const char16_t c = t.to_unicode[(b - 0x81) * kTrailSlots + (trail - 0x40)]) {
                    o[used++] = c;
                    i += 2;
                    continue;
                }
                if (const int units = decode_code(p + i, 2, o + used)) {
                    used += units;
                    i += 2;
                    continue;
                }
            }
        }
        // A code gives one character, which may need a surrogate pair: at most two bytes become
        // two code units, so the output never outgrows the input's size.
        if (is_four_byte_form(p + i, n - i)) {
            if (const int units = decode_code(p + i, 4, o + used)) {
                used += units;
                i += 4;
                continue;
            }
        }
        o[used++] = 0xFFFD;
        ++i;
    }
    out.resize(used);
    return out;
}

QString first_character_not_kept(const QString& text) {
    const TwoByteTables& t = tables();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80 || t.from_unicode[c.unicode()] != 0) continue;
        QString one(c);
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            one += text[++i];
        }
        if (decode_gbk(encode_gbk(one)) != one) return one;
    }
    return {};
}

QString unkept_character_message(const QString& what, const QString& text) {
    const QString lost = first_character_not_kept(text);
    if (lost.isEmpty()) return {};
    return what + QStringLiteral("含有不能保存的字符“") + lost +
           QStringLiteral("”(GBK编码里没有这个字),请修改后再试!");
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
        // What the files cannot keep is outside, whatever another GBK table says of it.
        if (!first_character_not_kept(one).isEmpty()) {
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
