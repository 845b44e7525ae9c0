/*
 * Lays out the class or teacher timetable on show as a portrait page and prints it. The page
 * builder takes the heading from the view's mode and name and from the stored file, then the cell
 * texts row by row, then the merged cells cut to the printed columns. The print function clears
 * the highlights first and reads the file with pending renames applied, so that lookups by the
 * shown name match.
 */
#include "output/personal_print.h"

#include "board/personal_timetable.h"
#include "output/timetable_workbook.h"
#include "setup/assignments.h"
#include "setup/rename.h"
#include "store/item_store.h"
#include "timetable/master_grid.h"
#include "timetable/open_timetable.h"

namespace qinghe {

PrintPage personal_timetable_page(const PersonalTimetable& view, const StoreBatch& file) {
    const bool klass = view.mode() == PersonalTimetable::Mode::Class;
    const QString name = view.shown_name();
    PrintPage page;
    page.landscape = false;
    page.left_margin = 60;
    page.right_margin = 60;
    page.top_margin = 120;
    page.bottom_margin = 80;
    page.grid_width = 1800;
    page.grid_height = 1900;
    page.title = QStringLiteral("课   程   表");
    page.title_font = QStringLiteral("黑体");
    page.title_size = 50;
    QString right;
    if (klass) {
        right = QStringLiteral("班主任:") +
                file.read(QStringLiteral("班级任课"), name + QStringLiteral("班主任教师"));
    } else {
        // The load is the part of the stored value before the first "|"; a value without that mark
        // leaves the number empty.
        right = QStringLiteral("课时量:") +
                weekly_load_text(file.read(QStringLiteral("教师任课设置"), name)) +
                QStringLiteral(" 节");
    }
    const QString font = QStringLiteral("楷体_GB2312");
    page.lines = {
        {(klass ? QStringLiteral("班级:") : QStringLiteral("教师:")) + name, font, 15, 50, 130},
        {right, font, 15, 1560, 130}};

    PrintGrid& g = page.grid;
    // The 缓冲区 column is the window's working place, not part of the week.
    g.rows = view.row_count();
    g.columns = view.column_count() - 1;
    g.font_size = 18;
    for (int r = 0; r < g.rows; ++r) {
        for (int c = 0; c < g.columns; ++c) {
            // Row 0 and column 0 are headings and are copied unsplit, as is a text that is no
            // lesson. Each cell adds one entry, even an empty one, so the text of row r and column
            // c stands at r * g.columns + c.
            const QString t = view.text(r, c);
            const std::optional<Lesson> lesson =
                r > 0 && c > 0 ? split_lesson(t) : std::optional<Lesson>();
            // The blank line between subject and teacher would only take room from the text.
            g.texts << (lesson ? lesson->subject + u'\n' + lesson->teacher : t);
        }
    }
    for (CellSpan span : view.spans()) {
        // A merge that starts in the dropped column is left out, and one that reaches into it is
        // shortened: with 6 printed columns, a span of 6 from column 1 becomes 5.
        if (span.col >= g.columns) continue;
        span.cols = std::min(span.cols, g.columns - span.col);
        g.merges.append(span);
    }
    return page;
}

PrintOutcome print_personal_timetable(OpenTimetable& tt, PersonalTimetable& view) {
    view.clear_highlights();
    // The page is of a teacher the board names, renamed or not yet saved.
    const StoreBatch file = read_with_pending_renames(tt);
    return printing().print(personal_timetable_page(view, file),
                            view.shown_name() + QStringLiteral("课程表"));
}

}  // namespace qinghe
