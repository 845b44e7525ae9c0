// Readable failure output for the program's texts in test expectations.
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Found by argument-dependent lookup for Qt's own types, so they stand in the global namespace.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << l.join(QStringLiteral(" | ")).toStdString();
}
