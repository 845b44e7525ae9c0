// Readable failure output for the program's texts in test expectations.
//
// Every test source that compares Qt texts includes this header: a printer seen by some
// sources and not by others would give gtest two different printers for one type.
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>
#include <string>

// Found by argument-dependent lookup for Qt's own types, so they stand in the global namespace.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << l.join(QStringLiteral(" | ")).toStdString();
}

namespace qinghe::test {

// A text for a failure message streamed with `<<`, which takes no QString.
inline std::string s(const QString& text) {
    return text.toStdString();
}

}  // namespace qinghe::test
