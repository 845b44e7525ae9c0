// The one reading of a number in text, with one bound: counts as the program stores them, and
// counts as the user types them.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace qinghe {

// The largest count any reader takes. No school comes near it; a longer number in a file is
// damage, and typed it is no count.
inline constexpr long long kLargestCount = 1000000000LL;

// A count as the program writes it: decimal digits, blanks around them aside, not past
// kLargestCount. A sign, full-width digits, letters or nothing at all make no count.
std::optional<int> stored_count(QStringView text);

// A decimal number from the text: its leading sign and digits, what follows them aside. Empty or
// non-numeric text gives 0, and so does a number past kLargestCount.
int text_to_int(QStringView text);

// A class count as the setup stores it: a stored count, or the empty text of a grade without
// classes (0). A sign, letters or a larger number give nothing.
std::optional<int> stored_class_count(QStringView text);

// What the user typed where a number belongs. A Chinese input method in full-width mode types
// full-width digits and signs, and a blank (U+3000 too) is easily typed around a number: those
// are read as the number they stand for.
struct TypedNumber {
    enum class Kind { Blank, Number, NoNumber };
    Kind kind = Kind::Blank;
    // For a number: its sign and digits in ASCII, leading zeros kept ("05", "-3").
    QString text;
    bool has_sign = false;
    // For a number: its value, held to just past kLargestCount so that a larger one still reads
    // as too large.
    long long value = 0;

    bool is_number() const { return kind == Kind::Number; }
    // Digits alone, as a cell that keeps its text must hold them.
    bool is_digits() const { return is_number() && !has_sign; }
};
TypedNumber read_typed_number(const QString& text);

}  // namespace qinghe
