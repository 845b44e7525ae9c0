// What the condition tests share: stored timetable files and lists of names.
#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

#include "support/qt_printers.h"
#include "support/stored_file.h"

namespace qinghe::test {

inline QStringList names(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items) out.append(QString::fromUtf8(i));
    return out;
}

}  // namespace qinghe::test
