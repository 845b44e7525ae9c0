#include "setup/rename.h"

#include "app/open_timetable.h"
#include "store/item_store.h"

namespace qinghe {

QString rename_entry(const QString& old_name, const QString& new_name) {
    return old_name + u'@' + new_name;
}

void rename_on_board(OpenTimetable& tt, RenameKind kind, const QString& old_name,
                     const QString& new_name) {
    (void)tt;
    (void)kind;
    (void)old_name;
    (void)new_name;
}

void rename_in_timetable(OpenTimetable& tt, RenameKind kind, const QString& old_name,
                         const QString& new_name) {
    if (old_name.isEmpty() || new_name.isEmpty() || old_name == new_name) return;
    rename_on_board(tt, kind, old_name, new_name);
    QStringList& pending =
        kind == RenameKind::Subject ? tt.pending_subject_renames : tt.pending_teacher_renames;
    pending.append(rename_entry(old_name, new_name));
}

bool rename_in_file(StoreBatch& file, RenameKind kind, const QString& old_name,
                    const QString& new_name) {
    (void)kind;
    return file.replace(old_name, new_name);
}

bool apply_pending_renames(StoreBatch& file, RenameKind kind, QStringList& pending) {
    bool written = true;
    for (const QString& entry : pending) {
        const QStringList parts = entry.split(u'@');
        if (parts.size() == 2) written &= rename_in_file(file, kind, parts[0], parts[1]);
    }
    pending.clear();
    return written;
}

}  // namespace qinghe
