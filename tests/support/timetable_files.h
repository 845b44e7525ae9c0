// Test helpers for timetable files in the program folder: where a named one lives and what one
// section of it holds.
#pragma once

#include <QString>
#include <QStringList>

namespace qinghe::test {

// The timetable `name` in "课表文件", as the program names it: name + ".PKB".
QString timetable_path(const QString& name);

// The decrypted lines of one section, as the file holds them; none when it is missing.
QStringList section_lines(const QString& path, const QString& section);

}  // namespace qinghe::test
