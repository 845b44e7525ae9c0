#include "timetable/number_text.h"

#include <algorithm>

namespace qinghe {
namespace {

// A leading sign and the ASCII digits after it; the value is held to just past kLargestCount,
// so no text of digits overflows.
struct NumberScan {
    bool sign = false;
    bool negative = false;
    qsizetype digits = 0;
    qsizetype end = 0;  // where the sign and digits end
    long long value = 0;

    bool whole(QStringView text) const { return digits > 0 && end == text.size(); }
    bool in_bound() const { return value <= kLargestCount; }
    long long signed_value() const { return negative ? -value : value; }
};

NumberScan scan_number(QStringView t) {
    NumberScan s;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        s.sign = true;
        s.negative = t[i] == u'-';
        ++i;
    }
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
        s.value = std::min(s.value * 10 + (t[i].unicode() - u'0'), kLargestCount + 1);
        ++s.digits;
    }
    s.end = i;
    return s;
}

// Full-width digits and signs as their ASCII forms.
QString folded_width(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'\uFF10' && u <= u'\uFF19') {
            out.append(QChar(static_cast<char16_t>(u'0' + (u - u'\uFF10'))));
        } else if (u == u'\uFF0D') {
            out.append(u'-');
        } else if (u == u'\uFF0B') {
            out.append(u'+');
        } else {
            out.append(c);
        }
    }
    return out;
}

}  // namespace

std::optional<int> stored_count(QStringView text) {
    const QStringView t = text.trimmed();
    const NumberScan s = scan_number(t);
    if (s.sign || !s.whole(t) || !s.in_bound()) return std::nullopt;
    return static_cast<int>(s.value);
}

int text_to_int(QStringView text) {
    // Like the conversions users know from spreadsheets: leading digits count, the rest not.
    const NumberScan s = scan_number(text.trimmed());
    if (!s.in_bound()) return 0;
    return static_cast<int>(s.signed_value());
}

std::optional<int> stored_class_count(QStringView text) {
    if (text.trimmed().isEmpty()) return 0;
    return stored_count(text);
}

TypedNumber read_typed_number(const QString& text) {
    TypedNumber n;
    // QString::trimmed takes U+3000 for the blank it is.
    const QString t = folded_width(text).trimmed();
    if (t.isEmpty()) return n;
    const NumberScan s = scan_number(t);
    if (!s.whole(t)) {
        n.kind = TypedNumber::Kind::NoNumber;
        return n;
    }
    n.kind = TypedNumber::Kind::Number;
    n.text = t;
    n.has_sign = s.sign;
    n.value = s.signed_value();
    return n;
}

}  // namespace qinghe
