/*
 * Forms timetable paths and cuts a section's raw lines out of the decrypted text, bypassing key
 * lookup.
 */
#include "support/timetable_files.h"

#include "store/item_store.h"
#include "store/program_paths.h"

namespace qinghe::test {

QString timetable_path(const QString& name) {
    return timetable_folder() + u'/' + name + QStringLiteral(".PKB");
}

QStringList section_lines(const QString& path, const QString& section) {
    QStringList lines = StoreBatch(path, kDataPassword).plain_text().split(QStringLiteral("\r\n"));
    // Text ending in a line break splits into one extra empty piece, which is no line of the file.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QStringList out;
    bool inside = false;
    for (const QString& line : lines) {
        if (line.startsWith(u'[')) {
            // The next header ends the search, so a repeated section of the same name is not
            // added.
            if (inside) break;
            inside = line == u'[' + section + u']';
        } else if (inside) {
            out.append(line);
        }
    }
    return out;
}

}  // namespace qinghe::test
