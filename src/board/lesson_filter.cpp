#include "board/lesson_filter.h"

#include "board/board_windows.h"
#include "setup/add_assignment.h"
#include "setup/teacher_groups.h"
#include "store/item_store.h"
#include "timetable/board_grid.h"
#include "timetable/open_timetable.h"

namespace qinghe {

void open_lesson_filter(OpenTimetable& tt, BoardWindows& windows) {
    if (tt.shell().current_page() != 1) tt.shell().show_page(1);
    ensure_default_layout(tt);
    windows.lesson_filter = true;
}

QStringList filter_choices(const StoreBatch& file, FilterMode mode) {
    return mode == FilterMode::Subject ? full_time_subjects(file) : read_group_names(file);
}

QString apply_lesson_filter(OpenTimetable& tt, const StoreBatch& file, FilterMode mode,
                            bool show_only, const QString& name) {
    const QStringList members =
        mode == FilterMode::Group ? read_group_members(file, name) : QStringList();
    // Names are compared whole: 文 is not 语文, 李明 is not 李明华.
    const auto matches = [mode, name, members](const Lesson& lesson) {
        return mode == FilterMode::Subject ? lesson.subject == name
                                           : members.contains(lesson.teacher);
    };
    MasterGrid::CellFilter shows = [matches, mode, show_only](const QString& text, bool fixed) {
        if (text.isEmpty() || text == kExcludedText) return true;
        if (show_only && mode == FilterMode::Subject && fixed) return true;
        const auto lesson = split_lesson(text);
        const bool hit = lesson && matches(*lesson);
        return show_only ? hit : !hit;
    };
    int count = 0;
    tt.grid.for_each_data_cell([&](int r, int c) {
        const QString text = tt.grid.text(r, c);
        if (text.isEmpty() || text == kExcludedText) return;
        if (show_only && mode == FilterMode::Subject && tt.grid.is_fixed(r, c)) return;
        if (shows(text, tt.grid.is_fixed(r, c))) ++count;
    });
    // The colours of an earlier pick or check told of lessons this filter may now blank; a cell
    // left coloured with no lesson in it would point at nothing.
    const auto hold = tt.grid.hold_changes();
    clear_master_highlights(tt);
    tt.grid.set_filter(std::move(shows));
    const QString counted =
        name + QStringLiteral("课共有 ") + QString::number(count) + QStringLiteral(" 节");
    return show_only ? counted : QStringLiteral("除开") + counted;
}

void close_lesson_filter(OpenTimetable& tt, BoardWindows& windows) {
    tt.grid.clear_filter();
    // An export meanwhile leaves the grid swapped; the board the window found comes back.
    ensure_default_layout(tt);
    windows.lesson_filter = false;
    windows.filter_subject.clear();
}

}  // namespace qinghe
