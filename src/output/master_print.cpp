#include "output/master_print.h"

#include "platform/text_fit.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "timetable/board_grid.h"
#include "timetable/open_timetable.h"

namespace qinghe {

namespace {

// The first column is as narrow as a lesson's: a class name may go onto two lines, 七(1) over
// 班, rather than shrink to a fraction of the lessons beside it.
QString breakable_class_name(const QString& name) {
    if (name.size() < 2 || !name.endsWith(u'班')) return name;
    return name.left(name.size() - 1) + QChar(kLineBreakHint) + name.right(1);
}

}  // namespace

PrintPage master_timetable_page(const MasterGrid& grid, const StoreBatch& file,
                                const OptionsIni& options) {
    PrintPage page;
    page.landscape = true;
    page.left_margin = 50;
    page.right_margin = 50;
    page.top_margin = 100;
    page.bottom_margin = 80;
    page.grid_width = 2080;
    page.grid_height = 1196;
    page.title =
        file.read(QStringLiteral("学校名称"), QStringLiteral("校名")) + QStringLiteral("总课表");
    ExportFontSettings defaults;
    defaults.title_font = QStringLiteral("黑体");
    // The title's size is the print's own: the workbook's title size does not reach it.
    page.title_font = options.export_fonts(defaults).title_font;
    page.title_size = 60;
    // The term stands under the right end of the title, clear of it as the lines of the other
    // prints are: a line begun inside the title's height would touch its characters.
    page.lines.append({u'(' + file.read(QStringLiteral("学期设置"), QStringLiteral("学期")) + u')',
                       QStringLiteral("楷体_GB2312"), 20, 1600, 30});

    PrintGrid& g = page.grid;
    g.rows = grid.view_row_count();
    g.columns = grid.view_column_count();
    g.font_size = 20;
    for (int r = 0; r < g.rows; ++r) {
        for (int c = 0; c < g.columns; ++c) {
            const QString t = grid.view_text(r, c);
            const bool data = grid.to_default(r, c).has_value();
            const std::optional<Lesson> lesson = data ? split_lesson(t) : std::nullopt;
            // The blank line between subject and teacher would only take room from the text.
            if (lesson) {
                g.texts << lesson->subject + u'\n' + lesson->teacher;
            } else if (grid.transposed() && c == 0 && r >= 2) {
                g.texts << breakable_class_name(t);
            } else {
                g.texts << (data && t == kExcludedText ? QString() : t);
            }
        }
    }
    g.merges = grid.view_merges();
    return page;
}

PrintOutcome print_master_timetable(OpenTimetable& tt) {
    if (!tt.grid.transposed()) toggle_header_orientation(tt);
    const StoreBatch file = tt.document().batch();
    const PrintOutcome outcome = printing().print(
        master_timetable_page(tt.grid, file, OptionsIni()), QStringLiteral("总课表"));
    toggle_header_orientation(tt);
    return outcome;
}

}  // namespace qinghe
