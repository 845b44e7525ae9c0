#include "output/timetable_workbook.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "platform/text_codec.h"
#include "platform/text_fit.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "timetable/board_grid.h"
#include "timetable/open_timetable.h"

namespace qinghe {

using namespace export_texts;

namespace {

const QString kHeiti = QStringLiteral("黑体");
const QString kKaiti = QStringLiteral("楷体_GB2312");
const QString kNoonLabel = QStringLiteral("中 午");

// A lesson's two cells: their column's width, their rows' heights.
constexpr double kPersonalColumnWidth = 13;
constexpr double kPersonalUpperHeight = 40;
constexpr double kPersonalLowerHeight = 30;
constexpr double kMasterColumnWidth = 6;
constexpr double kMasterUpperHeight = 30;
constexpr double kMasterLowerHeight = 20;
// The size a cell without a size of its own shows its text at.
constexpr int kWorkbookDefaultSize = 11;

int size_of(const QString& text) {
    return text.trimmed().toInt();
}

// The font keys of 导出课表 as one kind of sheet reads them; each place has its own default.
struct SheetFonts {
    QString title_font;
    int title_size = 0;
    QString course_font;
    int course_size = 0;
    QString teacher_font;
    int teacher_size = 0;  // the teacher row of a lesson
    int header_size = 0;
    int heading_size = 0;  // 教师字体大小 where the term and the two items of row 3 read it
    int footer_size = 0;   // 教师字体大小 where the footer reads it
};

SheetFonts personal_sheet_fonts(const OptionsIni& options) {
    ExportFontSettings d;
    d.title_font = kHeiti;
    d.title_size = QStringLiteral("30");
    d.course_font = kHeiti;
    d.course_size = QStringLiteral("22");
    d.teacher_font = kKaiti;
    d.teacher_size = QStringLiteral("18");
    d.header_size = QStringLiteral("14");
    const ExportFontSettings f = options.export_fonts(d);
    ExportFontSettings heading_defaults = d;
    heading_defaults.teacher_size = QStringLiteral("14");
    return {f.title_font,           size_of(f.title_size),
            f.course_font,          size_of(f.course_size),
            f.teacher_font,         size_of(f.teacher_size),
            size_of(f.header_size), size_of(options.export_fonts(heading_defaults).teacher_size),
            size_of(f.teacher_size)};
}

SheetFonts master_sheet_fonts(const OptionsIni& options) {
    ExportFontSettings d;
    d.title_font = kHeiti;
    d.title_size = QStringLiteral("30");
    d.course_font = kHeiti;
    d.course_size = QStringLiteral("16");
    d.teacher_font = kKaiti;
    const ExportFontSettings f = options.export_fonts(d);
    SheetFonts out;
    out.title_font = f.title_font;
    out.title_size = size_of(f.title_size);
    out.course_font = f.course_font;
    out.course_size = size_of(f.course_size);
    out.teacher_font = f.teacher_font;
    return out;
}

// The workbook with its current range set by 1-based column and row numbers.
class SheetWriter {
  public:
    explicit SheetWriter(Workbook& book) : book_(book) {}

    SheetWriter& range(int column, int row) { return range(column, row, column, row); }
    SheetWriter& range(int c1, int r1, int c2, int r2) {
        book_.set_range(r1 - 1, c1 - 1, r2 - 1, c2 - 1);
        return *this;
    }
    SheetWriter& merge() {
        book_.merge();
        return *this;
    }
    SheetWriter& value(const QString& text) {
        book_.write_value(text);
        return *this;
    }
    SheetWriter& font(const QString& name) {
        if (!name.isEmpty()) book_.set_font_name(name);
        return *this;
    }
    // Zero or less is no size: the text read was no number, so the default stays.
    SheetWriter& size(int points) {
        if (points > 0) book_.set_font_size(points);
        return *this;
    }
    SheetWriter& align(HorizontalAlignment a) {
        book_.set_horizontal_alignment(a);
        return *this;
    }
    SheetWriter& centre() { return align(HorizontalAlignment::centre); }
    SheetWriter& wrap() {
        book_.set_wrap_text(true);
        return *this;
    }
    SheetWriter& text_format() {
        book_.set_number_format(QStringLiteral("@"));
        return *this;
    }
    SheetWriter& height(double points) {
        book_.set_row_height(points);
        return *this;
    }
    SheetWriter& width(double characters) {
        book_.set_column_width(characters);
        return *this;
    }
    SheetWriter& thin() {
        book_.draw_border(border_line_continuous, border_weight_thin, 0);
        return *this;
    }
    SheetWriter& thick() {
        book_.draw_border(border_line_continuous, border_weight_thick, 0);
        return *this;
    }

  private:
    Workbook& book_;
};

// Sheet names the workbook accepts, each once ignoring case: forbidden characters become "_",
// long names are cut, and a name met again gets "(2)", "(3)" ...
class SheetNames {
  public:
    explicit SheetNames(const QStringList& reserved) {
        for (const QString& r : reserved) taken_.insert(r.toCaseFolded());
    }
    QString take(const QString& wanted) {
        QString base;
        for (QChar c : wanted) {
            const bool bad = QStringView(u"[]:*?/\\").contains(c) || c.unicode() < 32;
            base += bad ? QChar(u'_') : c;
        }
        while (base.startsWith(u'\'')) base.remove(0, 1);
        while (base.endsWith(u'\'')) base.chop(1);
        if (base.isEmpty()) base = QStringLiteral("_");
        QString name = base.left(31);
        for (int n = 2; taken_.contains(name.toCaseFolded()) || !is_valid_sheet_name(name); ++n) {
            const QString suffix = QStringLiteral("(%1)").arg(n);
            name = base.left(31 - suffix.size()) + suffix;
        }
        taken_.insert(name.toCaseFolded());
        return name;
    }

  private:
    QSet<QString> taken_;
};

struct TeacherLesson {
    QString subject;
    QString class_name;
    int day = 0;
    int period = 0;
};

// What the class and teacher sheets share: the frame of the week and the texts around it.
struct PersonalFrame {
    int days = 0;
    int periods = 0;
    int morning = 0;
    QString corner;
    QStringList period_labels;
    QString term;
    QString school;
    QString date;
    SheetFonts fonts;

    int last_column() const { return days + 1; }
    // Where the item on the right of row 3 and the footer start: the column before the last,
    // but never over the name item in columns A and B, which a week of one or two days would
    // share with it.
    int right_first_column() const { return std::max(days, 2); }
    int name_last_column() const { return std::min(2, right_first_column() - 1); }
};

// The size a lesson's text is set at: the named one (zero or less names none, and the default
// stays) where the text fits its cell, else the largest that fits. Too big for its cell, a
// name is wrapped or cut by the suite, and a wrapped line under the row's edge is not printed.
int fitting_size(const QString& text, double column_width, double row_height, int named) {
    const int asked = named > 0 ? named : kWorkbookDefaultSize;
    const int size =
        workbook_text_size(text, workbook_cell_text_box(column_width, row_height), asked);
    return size < asked ? size : named;
}

// The same for a cell whose text stays on one line.
int fitting_line_size(const QString& text, double width, double row_height, int named) {
    const int asked = named > 0 ? named : kWorkbookDefaultSize;
    const int size = workbook_line_size(text, workbook_cell_text_box(width, row_height), asked);
    return size < asked ? size : named;
}

enum class SheetKind { Class, Teacher };

constexpr double kHeadingRowHeight = 35;

void write_heading(SheetWriter& w, const PersonalFrame& f, SheetKind kind, const QString& name_item,
                   const QString& right_item) {
    const int last = f.last_column();
    w.range(1, 1, last, 1);
    if (kind == SheetKind::Teacher) w.width(13);
    w.merge()
        .value(QStringLiteral("课    程    表"))
        .font(f.fonts.title_font)
        .size(f.fonts.title_size)
        .centre()
        .height(60);
    w.range(1, 2, last, 2)
        .merge()
        .value(u'(' + f.term + u')')
        .font(kKaiti)
        .size(f.fonts.heading_size)
        .centre()
        .height(18);
    // Both items of row 3 shrink to fit their merged columns, as the lessons do: a long name
    // in a cell that does not wrap would be cut off at its edge.
    const int name_columns = f.name_last_column();
    const int right_columns = last - f.right_first_column() + 1;
    w.range(1, 3, name_columns, 3)
        .merge()
        .value(name_item)
        .font(kKaiti)
        .size(fitting_line_size(name_item, name_columns * kPersonalColumnWidth, kHeadingRowHeight,
                                f.fonts.heading_size))
        .align(HorizontalAlignment::left)
        .height(kHeadingRowHeight);
    w.range(f.right_first_column(), 3, last, 3)
        .merge()
        .value(right_item)
        .font(kKaiti)
        .size(fitting_line_size(right_item, right_columns * kPersonalColumnWidth, kHeadingRowHeight,
                                f.fonts.heading_size))
        .align(HorizontalAlignment::right);
}

// The table without lessons, column by column: headers, period labels, the noon row and the
// outline of every period block.
void write_frame(SheetWriter& w, const PersonalFrame& f, SheetKind kind) {
    const int last = f.last_column();
    const int hs = f.fonts.header_size;
    w.range(1, 4).value(f.corner).size(hs).centre().thin();
    for (int p = 1; p <= f.periods; ++p) {
        const auto [upper, lower] = period_block_rows(p, f.morning);
        if (p == f.morning) {
            w.range(1, 2 * f.morning + 5).value(kNoonLabel).size(hs).centre().height(20).thin();
        }
        if (kind == SheetKind::Teacher) {
            w.range(1, upper).height(40);
            w.range(1, lower).height(30);
        }
        w.range(1, upper, 1, lower).merge().value(f.period_labels.value(p - 1)).size(hs).centre();
        w.thin();
    }
    w.range(1, 1).width(13);
    for (int d = 1; d <= f.days; ++d) {
        const int column = d + 1;
        w.range(column, 4).value(weekday_name(d)).size(hs).centre().height(70).thin();
        for (int p = 1; p <= f.periods; ++p) {
            const auto [upper, lower] = period_block_rows(p, f.morning);
            w.range(column, upper, column, lower).thin();
            if (p == f.morning && d == 1) {
                const int noon = 2 * f.morning + 5;
                w.range(2, noon, last, noon).merge();
                if (kind == SheetKind::Class) {
                    w.value(QStringLiteral("午") + QString(21, u' ') + QStringLiteral("休"));
                    w.size(hs);
                } else {
                    w.value(QStringLiteral("午") + QString(22, u' ') + QStringLiteral("休"));
                }
                w.centre().thin();
            }
        }
        w.range(column, 1).width(kPersonalColumnWidth);
    }
}

void write_lesson(SheetWriter& w, const PersonalFrame& f, int day, int period,
                  const QString& subject, const QString& lower_text, const QString& lower_font,
                  int lower_size) {
    const auto [upper, lower] = period_block_rows(period, f.morning);
    w.range(day + 1, upper)
        .value(subject)
        .font(f.fonts.course_font)
        .size(
            fitting_size(subject, kPersonalColumnWidth, kPersonalUpperHeight, f.fonts.course_size))
        .centre()
        .wrap()
        .height(kPersonalUpperHeight);
    w.range(day + 1, lower)
        .value(lower_text)
        .font(lower_font)
        .size(fitting_size(lower_text, kPersonalColumnWidth, kPersonalLowerHeight, lower_size))
        .centre()
        .height(kPersonalLowerHeight);
}

// Each sheet is one form: whatever the office suite's fonts make of the widths, it prints on one
// page rather than spilling a row or a column onto the next.
void fit_on_one_page(PageSetup& page) {
    page.fit_to_pages_wide = 1;
    page.fit_to_pages_tall = 1;
}

// The height a footer row needs for its text: a suite sizes no row to a merged cell's text, so
// the default height would let the two footer lines run into each other. A line of CJK text
// takes about its size per character across the merged columns (13 characters of the default
// font, about 72 points, each); a long school name wraps onto further lines.
double footer_row_height(const QString& text, int size, int columns) {
    const double line = (size > 0 ? size : 11) * 1.35;
    const double across = 72.0 * columns;
    const double wide = gbk_length(text) * (size > 0 ? size : 11) / 2.0;
    const int lines = std::max(1, static_cast<int>(std::ceil(wide / across)));
    return std::min(409.0, std::ceil(lines * line));
}

void write_footer(Workbook& book, SheetWriter& w, const PersonalFrame& f) {
    const int last = f.last_column();
    const int first = f.right_first_column();
    const int end = 2 * f.periods + 5;
    w.range(1, 4, last, end).thick();
    w.range(first, end + 1).height(26);
    w.range(first, end + 2, last, end + 2)
        .merge()
        .value(f.school)
        .font(kHeiti)
        .size(f.fonts.footer_size)
        .centre()
        .wrap()
        .height(footer_row_height(f.school, f.fonts.footer_size, last - first + 1));
    w.range(first, end + 3, last, end + 3)
        .merge()
        .value(f.date)
        .font(kHeiti)
        .size(f.fonts.footer_size)
        .centre()
        .height(footer_row_height(QString(), f.fonts.footer_size, last - first + 1));
    PageSetup& page = book.page_setup();
    page.paper_size = paper_a4;
    page.center_horizontally = true;
    page.orientation = orientation_portrait;
    page.top_margin = 60;
    page.bottom_margin = 60;
    page.left_margin = 36;
    page.right_margin = 36;
    fit_on_one_page(page);
}

QStringList split_names(const QString& list) {
    QStringList out;
    for (const QString& n : list.split(u','))
        if (!n.isEmpty()) out << n;
    return out;
}

void write_master_sheet(Workbook& book, const MasterGrid& grid, const SheetFonts& fonts) {
    SheetWriter w(book);
    const int rows = grid.view_row_count();
    const int columns = grid.view_column_count();
    const int periods = grid.days() > 0 ? (columns - 1) / grid.days() : 0;
    w.range(1, 1, columns, 1)
        .merge()
        .value(QStringLiteral("总") + QString(10, u' ') + QStringLiteral("课") + QString(10, u' ') +
               QStringLiteral("表"))
        .font(fonts.title_font)
        .size(fonts.title_size)
        .centre()
        .height(50);
    w.range(1, 2, 1, 3).merge();
    PageSetup& page = book.page_setup();
    page.paper_size = paper_a3;
    page.center_horizontally = true;
    page.orientation = orientation_landscape;
    page.top_margin = 80;
    page.bottom_margin = 60;
    page.left_margin = 50;
    page.right_margin = 50;
    fit_on_one_page(page);

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int column = c + 1;
            const int row = r <= 1 ? r + 2 : 2 * r;
            const QString t = grid.view_text(r, c);
            const bool empty = t.isEmpty() || t == kExcludedText;
            if (r == 1 && c == 0) w.range(1, 3).height(20);
            if (r >= 2 && c >= 1) {
                if (!empty) {
                    const std::optional<Lesson> lesson = split_lesson(t);
                    const QString subject = lesson ? lesson->subject : t;
                    w.range(column, row)
                        .height(kMasterUpperHeight)
                        .wrap()
                        .value(subject)
                        .font(fonts.course_font)
                        .size(fitting_size(subject, kMasterColumnWidth, kMasterUpperHeight,
                                           fonts.course_size))
                        .centre();
                    w.range(column, row + 1).text_format().height(kMasterLowerHeight).wrap();
                    // The teacher keeps the default size wherever the name fits at it.
                    const QString teacher =
                        lesson ? spaced_teacher_name(lesson->teacher) : QString();
                    if (lesson) w.value(teacher);
                    w.font(fonts.teacher_font)
                        .size(fitting_size(teacher, kMasterColumnWidth, kMasterLowerHeight, 0))
                        .centre();
                }
                w.range(column, row, column, row + 1);
                if (empty) w.merge();
                w.thin();
                continue;
            }
            if (!empty) {
                w.range(column, row);
                if (r <= 1 && c >= 1) w.width(kMasterColumnWidth);
                w.text_format().value(t).centre();
            }
            if (c == 0) {
                // Grid row 1 closes the corner block, both header rows of column A.
                if (r >= 1) w.range(1, r == 1 ? 2 : row, 1, r == 1 ? 3 : row + 1).merge().thin();
                continue;
            }
            if (!empty) w.range(column, row).thin();
            // The last column of a day: its weekday block, merged and outlined as one.
            if (r == 0 && periods > 0 && c % periods == 0) {
                w.range(c - periods + 2, 2, column, 2).merge().thin();
            }
        }
    }
}

}  // namespace

QString spaced_teacher_name(const QString& teacher) {
    QString name = teacher;
    name.remove(u' ');
    if (gbk_length(name) != 4) return name;
    // Split only between characters: a name such as "a李b" has no half of two bytes.
    for (int i = 0; i <= name.size(); ++i) {
        if (gbk_length(name.left(i)) == 2) return name.left(i) + QStringLiteral("  ") + name.mid(i);
    }
    return name;
}

QString weekly_load_text(const QString& assignment_value) {
    const qsizetype bar = assignment_value.indexOf(u'|');
    return bar < 0 ? QString() : assignment_value.left(bar);
}

std::pair<int, int> period_block_rows(int period, int morning) {
    const int upper = period <= morning ? 2 * period + 3 : 2 * period + 4;
    return {upper, upper + 1};
}

Workbook build_timetable_workbook(OpenTimetable& tt, const StoreBatch& file,
                                  const OptionsIni& options,
                                  const TimetableExportRequest& request) {
    Shell& shell = tt.shell();
    ensure_default_layout(tt);
    const MasterGrid& grid = tt.grid;

    PersonalFrame f;
    f.days = grid.days();
    f.periods = grid.periods();
    const QString per_day = file.read(QStringLiteral("每天节数设置"),
                                      QStringLiteral("每天最高节数"), QStringLiteral("3+3+0"));
    // A morning count beyond the grid's periods puts the noon row at the end of the table.
    f.morning = std::clamp(per_day.section(u'+', 0, 0).trimmed().toInt(), 0, f.periods);
    f.corner = grid.view_text(0, 0);
    for (int p = 1; p <= f.periods; ++p) f.period_labels << grid.view_text(p + 1, 0);
    f.term = file.read(QStringLiteral("学期设置"), QStringLiteral("学期"));
    f.school = file.read(QStringLiteral("学校名称"), QStringLiteral("校名"));
    f.date = QStringLiteral("%1年%2月%3日")
                 .arg(request.today.year())
                 .arg(request.today.month())
                 .arg(request.today.day());
    f.fonts = personal_sheet_fonts(options);

    const int classes = grid.class_count();
    QStringList class_names;
    for (int i = 1; i <= classes; ++i) class_names << grid.class_of_column(i);
    const QStringList logged_classes = split_names(tt.swap_logs.classes());

    Workbook book;
    int used = 0;
    auto next_sheet = [&book, &used](const QString& name) {
        ++used;
        while (book.sheet_count() < used) book.add_sheet();
        book.select_sheet(used);
        book.rename_current_sheet(name);
    };
    SheetNames names({kMasterSheetName});
    SheetWriter w(book);

    for (int i = 1; i <= classes; ++i) {
        const QString& class_name = class_names[i - 1];
        if (request.adjusted_only && !logged_classes.contains(class_name)) continue;
        next_sheet(names.take(class_name));
        shell.set_status(4, QStringLiteral("正在导出第%1个班级表:%2,还有%3个班级")
                                .arg(i)
                                .arg(class_name)
                                .arg(classes - i));
        const QString head =
            file.read(QStringLiteral("班级任课"), class_name + QStringLiteral("班主任教师"));
        write_heading(w, f, SheetKind::Class, QStringLiteral("班级:") + class_name,
                      QStringLiteral("班主任:") + head);
        write_frame(w, f, SheetKind::Class);
        for (int d = 1; d <= f.days; ++d) {
            for (int p = 1; p <= f.periods; ++p) {
                const QString t = grid.shown_text(p + 1, (d - 1) * classes + i);
                if (t.isEmpty() || t == kExcludedText) continue;
                const std::optional<Lesson> lesson = split_lesson(t);
                write_lesson(w, f, d, p, lesson ? lesson->subject : t,
                             lesson ? spaced_teacher_name(lesson->teacher) : QString(),
                             f.fonts.teacher_font, f.fonts.teacher_size);
            }
        }
        write_footer(book, w, f);
    }

    // Every teacher's lessons in the order of the grid: period by period, column by column.
    QHash<QString, QList<TeacherLesson>> lessons;
    for (int p = 1; p <= f.periods; ++p) {
        for (int c = 1; c < grid.column_count(); ++c) {
            const std::optional<Lesson> lesson = split_lesson(grid.shown_text(p + 1, c));
            if (!lesson) continue;
            if (request.adjusted_only && !request.teachers.contains(lesson->teacher)) continue;
            lessons[lesson->teacher].append(
                {lesson->subject, grid.class_of_column(c), grid.day_of_column(c), p});
        }
    }

    for (int k = 1; k <= request.teachers.size(); ++k) {
        const QString& teacher = request.teachers[k - 1];
        next_sheet(names.take(teacher));
        shell.set_status(4, QStringLiteral("正在导出第%1位老师课表:%2,还有%3位老师")
                                .arg(k)
                                .arg(teacher)
                                .arg(request.teachers.size() - k));
        const QString load = weekly_load_text(file.read(QStringLiteral("教师任课设置"), teacher));
        write_heading(w, f, SheetKind::Teacher, QStringLiteral("教师:") + teacher,
                      QStringLiteral("课时量:") + load + QStringLiteral("节"));
        write_frame(w, f, SheetKind::Teacher);
        // A clash names the same cells twice; the later lesson stays, as the grid orders them.
        for (const TeacherLesson& l : lessons.value(teacher)) {
            write_lesson(w, f, l.day, l.period, l.subject, l.class_name, f.fonts.teacher_font,
                         f.fonts.header_size);
        }
        write_footer(book, w, f);
    }

    if (!grid.transposed()) toggle_header_orientation(tt);
    next_sheet(kMasterSheetName);
    // A new workbook's spare sheets would stand empty before the master sheet.
    while (book.sheet_count() > used) book.remove_sheet(book.sheet_count());
    book.select_sheet(used);
    shell.set_status(4, kExportingMaster);
    write_master_sheet(book, tt.grid, master_sheet_fonts(options));
    return book;
}

}  // namespace qinghe
