// The sheets of the timetable workbook as the model holds them: geometry, texts, formats.
#include "output/timetable_workbook.h"

#include <gtest/gtest.h>

#include "output/output_fixture.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "support/fixture_board.h"
#include "timetable/board_grid.h"

namespace qinghe {
namespace {

using test::FixtureSchool;
using test::OutputTest;
using test::small_school;

// The date is passed into the build, so the footer text 2024年9月1日 does not depend on the day the
// tests run.
const QDate kToday(2024, 9, 1);

// A bad name, a missing cell and an empty cell all read as an empty string. A test that must tell
// a blank cell from a missing one has to ask the sheet itself.
QString value(const Sheet& sheet, const char* name) {
    const auto at = parse_cell_name(QString::fromLatin1(name));
    const std::optional<SheetCell> cell = at ? sheet.cell(at->first, at->second) : std::nullopt;
    return cell ? cell->value : QString();
}

// The name must be a valid cell name, as its result is used unchecked. A cell that does not exist
// gives no format, so a caller that reads a field directly relies on the cell being there.
std::optional<CellFormat> format(const Sheet& sheet, const char* name) {
    const auto at = parse_cell_name(QString::fromLatin1(name));
    const std::optional<SheetCell> cell = sheet.cell(at->first, at->second);
    return cell ? std::optional(cell->format) : std::nullopt;
}

// The merged area starting at the first cell of `range` ("a1" or "a1:f1"), as "a1:f1"; empty
// when the cell starts none. A one-cell range needs no merge and reads as itself.
QString merge_at(const Sheet& sheet, const char* range) {
    const QString r = QString::fromLatin1(range);
    const QString first = r.section(u':', 0, 0);
    // For "a3:a3" both halves are equal and the range is returned as it is. For "a1" the second
    // half is empty, so the search goes on and the whole merged area is reported.
    if (first == r.section(u':', 1, 1)) return r;
    const auto at = parse_cell_name(first);
    const auto m = sheet.merge_at(at->first, at->second);
    // The sheet may find a merge that merely covers the cell. Asking for b1 inside a1:f1 must give
    // nothing, because that area starts at a1.
    if (!m || m->first_row != at->first || m->first_column != at->second) return {};
    // Rows and columns are counted from 0 in the model, while sheet_column_name and the row in a
    // cell name count from 1. Last column 5 thus becomes f.
    return sheet_column_name(m->first_column + 1) + QString::number(m->first_row + 1) + u':' +
           sheet_column_name(m->last_column + 1) + QString::number(m->last_row + 1);
}

// Each pair of merges on a sheet is compared once. Spreadsheet programs treat overlapping merged
// areas as damage to the file, so a layout change must keep this true.
void expect_no_overlapping_merges(const Workbook& book) {
    for (const Sheet& sheet : book.sheets()) {
        for (size_t i = 0; i < sheet.merges.size(); ++i)
            for (size_t j = i + 1; j < sheet.merges.size(); ++j)
                EXPECT_FALSE(sheet.merges[i].overlaps(sheet.merges[j]))
                    << test::s(sheet.name) << " merges " << i << " and " << j;
    }
}

QStringList sheet_names(const Workbook& book) {
    QStringList names;
    for (const Sheet& s : book.sheets()) names << s.name;
    return names;
}

// These tests build the workbook in memory, without dialog or file. The build reads the open
// school, the board, the swap logs and the stored options, so a test changes those first and calls
// build() afterwards.
class TimetableWorkbookTest : public OutputTest {
  protected:
    // The batch and the options are opened anew for each call, so a build sees what a test has
    // just committed or set. An empty teacher list leaves the class sheets and the master sheet.
    Workbook build(const QStringList& teachers, bool adjusted_only = false) {
        const StoreBatch file = tt_.document().batch();
        return build_timetable_workbook(tt_, file, OptionsIni(), {teachers, adjusted_only, kToday});
    }
};

// ---------------------------------------------------------------------------------------------
// Class and teacher sheets: where the table, the noon row and the footer go.

TEST_F(TimetableWorkbookTest, PersonalSheetGeometryFollowsDaysAndPartsOfTheDay) {
    // The expected places for one shape of school. A range whose two ends are equal, such as
    // a3:a3, stands for an item that gets no merge.
    struct Case {
        int days;
        const char* periods;
        const char* title;      // merged title
        const char* frame_end;  // last cell of the thick frame
        const char* noon;       // "中 午" cell, or nullptr
        const char* first_subject;
        const char* last_weekday;  // header cell of the last day
        const char* last_weekday_text;
        const char* school;  // school-name merge
        const char* date;    // date merge
        const char* name_item;
        const char* right_item;
    };
    // The table starts at row 5 with two rows a period and one noon row. For 3+3+0, noon is row 5
    // + 6 = 11 and the frame ends at row 17; the school name follows two rows below it, the date
    // one further. The last column is the number of days plus one: f for five days, h for seven.
    const Case cases[] = {
        {5, "3+3+0", "a1:f1", "f17", "a11", "b5", "f4", "星期五", "e19:f19", "e20:f20", "a3:b3",
         "e3:f3"},
        {5, "0+4+2", "a1:f1", "f17", nullptr, "b6", "f4", "星期五", "e19:f19", "e20:f20", "a3:b3",
         "e3:f3"},
        {7, "4+0+0", "a1:h1", "h13", "a13", "b5", "h4", "星期日", "g15:h15", "g16:h16", "a3:b3",
         "g3:h3"},
        {2, "2+2+0", "a1:c1", "c13", "a9", "b5", "c4", "星期二", "b15:c15", "b16:c16", "a3:a3",
         "b3:c3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.days) + " days " + c.periods);
        FixtureSchool school;
        school.grades = {{1, QString::fromLatin1(c.periods)}};
        school.days = c.days;
        school.subjects = {{QStringLiteral("语文"), {5}}};
        school.teachers = {
            {QStringLiteral("张三"), {{QStringLiteral("七(1)班"), QStringLiteral("语文")}}}};
        // This single lesson is the one that first_subject finds on both the class sheet and the
        // teacher sheet.
        school.placed = {{2, 1, QStringLiteral("语文"), QStringLiteral("张三")}};
        open_school(school);
        const Workbook book = build({QStringLiteral("张三")});
        // The loop below takes sheets by number, counted from 1, so the order is settled first:
        // class, teacher, master.
        ASSERT_EQ(sheet_names(book), (QStringList{QStringLiteral("七(1)班"), QStringLiteral("张三"),
                                                  QStringLiteral("总课表")}));
        // The class sheet and the teacher sheet share one geometry, so the same expectations are
        // run against both.
        for (int n : {1, 2}) {
            const Sheet& sheet = book.sheet(n);
            SCOPED_TRACE(test::s(sheet.name));
            EXPECT_EQ(merge_at(sheet, "a1"), QString::fromLatin1(c.title));
            EXPECT_EQ(value(sheet, "a1"), QStringLiteral("课    程    表"));
            // The thick frame begins at the weekday header in row 4, not at the title, and its
            // opposite corner is the last cell of the table.
            EXPECT_EQ(format(sheet, "a4")->top.weight, border_weight_thick);
            EXPECT_EQ(format(sheet, c.frame_end)->bottom.weight, border_weight_thick);
            EXPECT_EQ(format(sheet, c.frame_end)->right.weight, border_weight_thick);
            if (c.noon) {
                EXPECT_EQ(value(sheet, c.noon), QStringLiteral("中 午"));
            } else {
                // With no morning periods the noon row comes first and is left without text: row 5
                // stays blank and period 1 takes rows 6 and 7.
                EXPECT_TRUE(value(sheet, "a5").isEmpty());
                EXPECT_EQ(merge_at(sheet, "a6"), QStringLiteral("a6:a7"));
            }
            EXPECT_EQ(value(sheet, c.first_subject), QStringLiteral("语文"));
            EXPECT_EQ(value(sheet, c.last_weekday), QString::fromUtf8(c.last_weekday_text));
            EXPECT_EQ(merge_at(sheet, c.school), QString::fromLatin1(c.school));
            EXPECT_EQ(merge_at(sheet, c.date), QString::fromLatin1(c.date));
            // The date stands in the first cell of its merge. The temporary byte array behind
            // constData() lives until the whole expression ends, so the pointer holds during the
            // call.
            EXPECT_EQ(value(sheet,
                            QString::fromLatin1(c.date).section(u':', 0, 0).toLatin1().constData()),
                      QStringLiteral("2024年9月1日"));
            EXPECT_EQ(merge_at(sheet, c.name_item), QString::fromLatin1(c.name_item));
            EXPECT_EQ(merge_at(sheet, c.right_item), QString::fromLatin1(c.right_item));
            EXPECT_EQ(sheet.page_setup.paper_size, paper_a4);
            EXPECT_EQ(sheet.page_setup.orientation, orientation_portrait);
            // A sheet is one form on one page, and its footer rows hold their 18-point lines
            // (a suite sizes no row to a merged cell's text).
            EXPECT_EQ(sheet.page_setup.fit_to_pages_wide, 1);
            EXPECT_EQ(sheet.page_setup.fit_to_pages_tall, 1);
            for (const char* footer : {c.school, c.date}) {
                const int row =
                    parse_cell_name(QString::fromLatin1(footer).section(u':', 0, 0))->first;
                const auto height = sheet.row_heights.find(row);
                // The iterator is used right below, so a footer row without a height of its own
                // has to stop the test here.
                ASSERT_NE(height, sheet.row_heights.end()) << footer;
                // The least height is 18 × 1.2 = 21.6 points, the font size with room for the line
                // around it.
                EXPECT_GE(height->second, 18 * 1.2) << footer;
            }
        }
        expect_no_overlapping_merges(book);
    }
}

TEST_F(TimetableWorkbookTest, ClassSheetHoldsTheClassWeekWithHeadAndEmptyOutlinedBlocks) {
    open_school(small_school());
    const Workbook book = build({});
    ASSERT_EQ(sheet_names(book), (QStringList{QStringLiteral("七(1)班"), QStringLiteral("七(2)班"),
                                              QStringLiteral("总课表")}));
    const Sheet& one = book.sheet(1);
    EXPECT_EQ(value(one, "a2"), QStringLiteral("(2024-2025学年第一学期)"));
    EXPECT_EQ(value(one, "a3"), QStringLiteral("班级:七(1)班"));
    EXPECT_EQ(value(one, "e3"), QStringLiteral("班主任:王芳"));
    // Six periods and the noon row end the table at row 17, which puts the school name in row 19.
    EXPECT_EQ(value(one, "e19"), QStringLiteral("青禾中学"));
    EXPECT_EQ(value(one, "b5"), QStringLiteral("语文"));
    EXPECT_EQ(value(one, "b6"), QStringLiteral("张  三"));  // two characters, spread
    EXPECT_EQ(format(one, "b5")->font_name, QStringLiteral("黑体"));
    EXPECT_EQ(format(one, "b5")->font_size, 22);
    EXPECT_EQ(format(one, "b6")->font_name, QStringLiteral("楷体_GB2312"));
    EXPECT_EQ(format(one, "b6")->font_size, 18);
    // Row heights are keyed from 0, so key 4 is row 5, the subject row of period 1.
    EXPECT_EQ(one.row_heights.at(4), 40);
    EXPECT_EQ(value(one, "c7"), QStringLiteral("数学"));  // hand-placed, period 2 星期二
    // Period 3 has its subject in row 9 and its teacher in row 10, just above the noon row.
    EXPECT_EQ(value(one, "b10"), QStringLiteral("李  明"));
    // The blanks push the two characters apart across the days. A class sheet has 21 of them, a
    // teacher sheet 22.
    EXPECT_EQ(value(one, "b11"), QStringLiteral("午") + QString(21, u' ') + QStringLiteral("休"));
    EXPECT_EQ(value(one, "a11"), QStringLiteral("中 午"));

    // Class 2's "不排" slot and a free slot: blank blocks, outlined, no lesson format.
    const Sheet& two = book.sheet(2);
    // A class without a class teacher keeps the label with nothing after it.
    EXPECT_EQ(value(two, "e3"), QStringLiteral("班主任:"));
    for (const char* upper : {"b5", "c5"}) {
        SCOPED_TRACE(upper);
        const auto at = *parse_cell_name(QString::fromLatin1(upper));
        const std::optional<SheetCell> top = two.cell(at.first, at.second);
        const std::optional<SheetCell> bottom = two.cell(at.first + 1, at.second);
        // Both cells must exist: value() would pass for a slot the sheet never wrote, and that
        // slot would have no outline.
        ASSERT_TRUE(top && bottom);
        EXPECT_TRUE(top->value.isEmpty());
        EXPECT_TRUE(bottom->value.isEmpty());
        // An empty font name shows that the lesson format was not applied to a slot without a
        // lesson.
        EXPECT_TRUE(top->format.font_name.isEmpty());
        // The outline of a block is split over its two cells: the upper one carries the top line
        // and the lower one the bottom line.
        EXPECT_EQ(top->format.top.weight, border_weight_thin);
        EXPECT_EQ(bottom->format.bottom.weight, border_weight_thin);
    }
    EXPECT_EQ(value(two, "b12"), QStringLiteral("数学"));    // period 4 after the noon row
    EXPECT_EQ(value(two, "b13"), QStringLiteral("李明华"));  // three characters stay as they are
}

TEST_F(TimetableWorkbookTest, TeacherSheetsListEveryLessonAndTheLoad) {
    open_school(small_school());
    const Workbook book =
        build({QStringLiteral("张三"), QStringLiteral("李明"), QStringLiteral("赵六")});
    // Two classes, three teachers and the master sheet. The teachers follow the order of the given
    // list from sheet 3 on.
    ASSERT_EQ(book.sheet_count(), 6);
    const Sheet& zhang = book.sheet(3);
    EXPECT_EQ(zhang.name, QStringLiteral("张三"));
    EXPECT_EQ(value(zhang, "a3"), QStringLiteral("教师:张三"));
    EXPECT_EQ(value(zhang, "e3"), QStringLiteral("课时量:10节"));
    EXPECT_EQ(value(zhang, "b5"), QStringLiteral("语文"));
    // A teacher sheet names the class under the subject where a class sheet names the teacher, and
    // in 14 points instead of 18.
    EXPECT_EQ(value(zhang, "b6"), QStringLiteral("七(1)班"));
    EXPECT_EQ(format(zhang, "b6")->font_size, 14);
    EXPECT_EQ(value(zhang, "b11"), QStringLiteral("午") + QString(22, u' ') + QStringLiteral("休"));

    // 李明 gets his own lessons only, never those of 李明华.
    const Sheet& li = book.sheet(4);
    // B9 is period 3 of 星期一, the same lesson that the sheet of 七(1)班 shows with his name in B10.
    EXPECT_EQ(value(li, "b9"), QStringLiteral("数学"));
    EXPECT_EQ(value(li, "c7"), QStringLiteral("数学"));
    // Period 4 of 星期一 belongs to 李明华. A search for the name as a part of a longer one would bring
    // that lesson in here.
    EXPECT_TRUE(value(li, "b12").isEmpty());

    // A listed name without lessons or assignment: the frame, the period heights, no load.
    const Sheet& nobody = book.sheet(5);
    EXPECT_EQ(nobody.name, QStringLiteral("赵六"));
    // With no load stored the number is left out and the text around it stays.
    EXPECT_EQ(value(nobody, "e3"), QStringLiteral("课时量:节"));
    EXPECT_EQ(value(nobody, "a5"), QStringLiteral("第1节"));
    // Keys 4 and 5 are rows 5 and 6. The heights are set for a period even when no lesson stands
    // in it.
    EXPECT_EQ(nobody.row_heights.at(4), 40);
    EXPECT_EQ(nobody.row_heights.at(5), 30);
    EXPECT_EQ(format(nobody, "f17")->bottom.weight, border_weight_thick);
    EXPECT_EQ(format(nobody, "b5")->top.weight, border_weight_thin);
}

TEST_F(TimetableWorkbookTest, AdjustedOnlyTakesLoggedClassesAndTeachersByWholeName) {
    open_school(small_school());
    // 七(1)班 is logged only as part of a longer name; 李明 is a part of 李明华.
    tt_.swap_logs.set_classes(QStringLiteral("七(2)班,七(1)班甲,"));
    tt_.swap_logs.set_teachers(QStringLiteral("李明,"));
    const Workbook book = build({QStringLiteral("李明")}, true);
    // A search inside the log text would find 七(1)班 within 七(1)班甲 and add a sheet; comparing whole
    // names keeps it out.
    ASSERT_EQ(sheet_names(book), (QStringList{QStringLiteral("七(2)班"), QStringLiteral("李明"),
                                              QStringLiteral("总课表")}));
    const Sheet& li = book.sheet(2);
    EXPECT_EQ(value(li, "b9"), QStringLiteral("数学"));
    EXPECT_TRUE(value(li, "b12").isEmpty());  // 李明华's lesson
    // The master sheet still holds every class.
    const Sheet& master = book.sheet(3);
    EXPECT_EQ(value(master, "a4"), QStringLiteral("七(1)班"));
    // Each class takes two rows on the master sheet, so the second starts at row 4 + 2 = 6.
    EXPECT_EQ(value(master, "a6"), QStringLiteral("七(2)班"));

    // Nothing logged: no class and no teacher sheet, the master sheet alone.
    tt_.swap_logs.set_classes(QString());
    // 李明 is still in the teacher log here, yet he gets no sheet because the given list is empty:
    // the log narrows that list and adds no names to it.
    EXPECT_EQ(sheet_names(build({}, true)), QStringList{QStringLiteral("总课表")});
}

TEST_F(TimetableWorkbookTest, SheetNamesTheWorkbookRefusesAreMadeValidAndUnique) {
    open_school(small_school());
    const QString long_name(40, u'长');
    // Each name breaks one rule or meets another name: a forbidden character, too great a length,
    // a difference in case alone, a class sheet, the master sheet and a plain repeat. The teacher
    // at index i lands on sheet i + 3.
    const QStringList teachers = {QStringLiteral("王/五"),   long_name,
                                  QStringLiteral("Ab"),      QStringLiteral("aB"),
                                  QStringLiteral("七(1)班"), QStringLiteral("总课表"),
                                  QStringLiteral("张三"),    QStringLiteral("张三"),
                                  QStringLiteral("[甲]:*?")};
    const Workbook book = build(teachers);
    ASSERT_EQ(book.sheet_count(), 2 + teachers.size() + 1);
    // Names are compared without regard to case, as spreadsheet programs do, so Ab and aB count as
    // the same name.
    QSet<QString> seen;
    for (const Sheet& s : book.sheets()) {
        EXPECT_TRUE(is_valid_sheet_name(s.name)) << test::s(s.name);
        EXPECT_FALSE(seen.contains(s.name.toCaseFolded())) << test::s(s.name);
        seen.insert(s.name.toCaseFolded());
    }
    EXPECT_EQ(book.sheet(3).name, QStringLiteral("王_五"));
    // A sheet name holds at most 31 characters, so the 40 are cut to that length.
    EXPECT_EQ(book.sheet(4).name, QString(31, u'长'));
    EXPECT_EQ(book.sheet(6).name, QStringLiteral("aB(2)"));
    EXPECT_EQ(book.sheet(7).name, QStringLiteral("七(1)班(2)"));
    // The master sheet comes last but its name is already taken when the teachers are named, so
    // the teacher is the one who gets the number.
    EXPECT_EQ(book.sheet(8).name, QStringLiteral("总课表(2)"));
    EXPECT_EQ(book.sheet(10).name, QStringLiteral("张三(2)"));
    // Each sheet still shows its teacher's own name and lessons.
    EXPECT_EQ(value(book.sheet(10), "a3"), QStringLiteral("教师:张三"));
    EXPECT_EQ(value(book.sheet(10), "b5"), QStringLiteral("语文"));
    // Cutting touches the sheet name alone; the text inside the sheet keeps the full 40
    // characters.
    EXPECT_EQ(value(book.sheet(4), "a3"), QStringLiteral("教师:") + long_name);
    EXPECT_EQ(book.sheets().back().name, QStringLiteral("总课表"));
}

TEST(TeacherNameSpacing, FourByteNamesAreSpreadOthersKeptWithoutBlanks) {
    // Blanks go first, then a Chinese character counts as two bytes and a Latin letter as one. A
    // name of exactly four bytes gets two blanks in its middle. a李b has four bytes too, but its
    // middle falls inside 李, so it is kept whole.
    const std::pair<const char*, const char*> cases[] = {
        {"张三", "张  三"}, {"张 三", "张  三"}, {"李明华", "李明华"}, {"欧阳明华", "欧阳明华"},
        {"abcd", "ab  cd"}, {"a李b", "a李b"},    {"a b c", "abc"},     {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(spaced_teacher_name(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(WeeklyLoad, IsTheTextBeforeTheFirstBar) {
    EXPECT_EQ(weekly_load_text(QStringLiteral("18|七(1)班 语文 6 节")), QStringLiteral("18"));
    // Without a bar nothing is taken, even if the text is a number. The teacher sheet then shows
    // its load label without a figure.
    EXPECT_EQ(weekly_load_text(QStringLiteral("18")), QString());
    EXPECT_EQ(weekly_load_text(QString()), QString());
    EXPECT_EQ(weekly_load_text(QStringLiteral("|")), QString());
}

// ---------------------------------------------------------------------------------------------
// The master sheet.

TEST_F(TimetableWorkbookTest, MasterSheetCopiesTheSwappedGridTwoRowsPerClass) {
    open_school(small_school());
    const Workbook book = build({});
    // The master sheet is taken from the end, so these checks do not depend on how many sheets
    // come before it.
    const Sheet& m = book.sheets().back();
    EXPECT_EQ(m.name, QStringLiteral("总课表"));
    EXPECT_EQ(merge_at(m, "a1"), QStringLiteral("a1:ae1"));  // 5 days of 6 periods: 31 columns
    EXPECT_EQ(value(m, "a1"), QStringLiteral("总") + QString(10, u' ') + QStringLiteral("课") +
                                  QString(10, u' ') + QStringLiteral("表"));
    // The day names fill row 2 and the periods row 3, and the corner cell spans both.
    EXPECT_EQ(merge_at(m, "a2"), QStringLiteral("a2:a3"));
    // The corner block is outlined whole, not only its lower row.
    EXPECT_EQ(format(m, "a2")->top.line_style, border_line_continuous);
    EXPECT_EQ(format(m, "a2")->left.line_style, border_line_continuous);
    EXPECT_EQ(format(m, "a3")->left.line_style, border_line_continuous);
    EXPECT_EQ(format(m, "a3")->bottom.line_style, border_line_continuous);
    // A day is as wide as its six periods and the first starts at column 2, so the five blocks
    // begin at columns 2, 8, 14, 20 and 26, which is z.
    for (const char* block : {"b2:g2", "h2:m2", "n2:s2", "t2:y2", "z2:ae2"}) {
        const QString b = QString::fromLatin1(block);
        EXPECT_EQ(merge_at(m, block), b);
    }
    EXPECT_EQ(value(m, "b2"), QStringLiteral("星期一"));
    EXPECT_EQ(value(m, "b3"), QStringLiteral("第1节"));
    // Column widths are keyed from 0 as well, so key 1 is column B, the first period.
    EXPECT_EQ(m.column_widths.at(1), 6);
    EXPECT_EQ(merge_at(m, "a4"), QStringLiteral("a4:a5"));
    EXPECT_EQ(value(m, "a4"), QStringLiteral("七(1)班"));
    EXPECT_EQ(value(m, "b4"), QStringLiteral("语文"));
    EXPECT_EQ(value(m, "b5"), QStringLiteral("张  三"));
    // The number format @ marks a cell as text, so its content is not taken for a number. The
    // teacher row carries it and the subject row does not.
    EXPECT_EQ(format(m, "b5")->number_format, QStringLiteral("@"));
    EXPECT_TRUE(format(m, "b4")->number_format.isEmpty());
    EXPECT_EQ(format(m, "b4")->font_size, 16);
    // An excluded slot has no subject and teacher to show, so its two rows are joined into one
    // blank cell.
    EXPECT_EQ(merge_at(m, "b6"), QStringLiteral("b6:b7"));  // 七(2)班's "不排"
    EXPECT_TRUE(value(m, "b6").isEmpty());
    EXPECT_EQ(value(m, "e6"), QStringLiteral("数学"));  // 七(2)班 period 4 星期一: column 1 + 4
    EXPECT_EQ(value(m, "e7"), QStringLiteral("李明华"));
    // The master sheet is far wider than the personal sheets, hence A3 across where those use A4
    // upright; it too must fit one page.
    EXPECT_EQ(m.page_setup.paper_size, paper_a3);
    EXPECT_EQ(m.page_setup.orientation, orientation_landscape);
    EXPECT_EQ(m.page_setup.fit_to_pages_wide, 1);
    EXPECT_EQ(m.page_setup.fit_to_pages_tall, 1);
    expect_no_overlapping_merges(book);
}

TEST_F(TimetableWorkbookTest, MasterTitleEndsAtTheLastColumnsName) {
    struct Case {
        int days;
        const char* periods;
        const char* title;
    };
    // The last column is days × periods + 1, for example 4 × 13 + 1 = 53, which is ba. The shapes
    // sit on both sides of the steps from z to aa and from az to ba, where a column name is easily
    // one off.
    const Case cases[] = {
        {5, "3+2+0", "a1:z1"},   // 26 columns
        {2, "7+6+0", "a1:aa1"},  // 27
        {3, "9+8+0", "a1:az1"},  // 52
        {4, "7+6+0", "a1:ba1"},  // 53
        {5, "1+0+0", "a1:f1"},   // one period a day: one-column day blocks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        FixtureSchool school;
        // The school has no subjects, teachers or lessons: the width of the title follows from
        // days and periods alone.
        school.grades = {{1, QString::fromLatin1(c.periods)}};
        school.days = c.days;
        open_school(school);
        const Workbook book = build({});
        EXPECT_EQ(merge_at(book.sheets().back(), "a1"), QString::fromLatin1(c.title));
        expect_no_overlapping_merges(book);
    }
    // 26 names of one letter and 26 × 26 of two make 702, so this is the last name with two
    // letters.
    EXPECT_EQ(sheet_column_name(702), QStringLiteral("zz"));
}

// A lesson keeps the size the options name wherever its text fits its cell, and only where it
// does not takes the largest that fits (what the office suite prints of it: WorkbookPrintTest).
TEST_F(TimetableWorkbookTest, LessonsKeepTheNamedSizeWhereverTheyFitTheirCell) {
    struct Case {
        const char* size;       // 课程字体大小 and 教师字体大小
        double class_subject;   // 语文 on a class sheet: 40 points high, 13 characters wide
        double class_teacher;   // 欧阳明华 under it: 30 points high
        double master_subject;  // 语文 on the master sheet: 30 points high, 6 wide
        double master_teacher;  // 欧阳明华 under it, at the default size where it fits
    };
    // A size is kept until the cell sets the limit. At 16 the subject is 16 on both sheets; at 22
    // it stays 22 on the class sheet but drops to 16 on the master sheet; at 70 it stops at 30.
    // The long teacher name on the master sheet is held at 8 throughout.
    const Case cases[] = {
        {"10", 10, 10, 10, 8}, {"16", 16, 16, 16, 8}, {"20", 20, 17, 16, 8},
        {"22", 22, 17, 16, 8}, {"70", 30, 17, 16, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The school is opened again for each size, so a build does not start from the grid that
        // the one before it left swapped.
        open_school(small_school());
        ExportFontSettings fonts = options_window_font_defaults();
        fonts.course_size = QString::fromLatin1(c.size);
        fonts.teacher_size = QString::fromLatin1(c.size);
        // The sizes have to be stored before build() runs, because it opens the options for
        // itself.
        ASSERT_TRUE(OptionsIni().set_export_fonts(fonts));
        const Workbook book = build({});
        EXPECT_EQ(format(book.sheet(1), "b5")->font_size, c.class_subject);
        // Period 6 comes after five periods and the noon row: the subject is in row 5 + 10 + 1 =
        // 16 and the teacher in row 17. The school's longest name stands there.
        EXPECT_EQ(value(book.sheet(2), "f17"), QStringLiteral("欧阳明华"));
        EXPECT_EQ(format(book.sheet(2), "f17")->font_size, c.class_teacher);
        const Sheet& master = book.sheets().back();
        EXPECT_EQ(value(master, "b4"), QStringLiteral("语文"));
        EXPECT_EQ(format(master, "b4")->font_size, c.master_subject);
        // Five days of six periods end at column 31, which is ae; af lies just outside the table
        // and must hold nothing.
        EXPECT_EQ(value(master, "af7"), QString());
        EXPECT_EQ(value(master, "ae7"), QStringLiteral("欧阳明华"));
        EXPECT_EQ(format(master, "ae7")->font_size, c.master_teacher);
        // 张  三 fits at the default size and gets none of its own.
        EXPECT_EQ(format(master, "b5")->font_size, 0);
    }
}

// Row 3 does not wrap: its items keep the size the term line reads (教师字体大小, 14 unless set)
// where they fit their merged cells, and a long name takes the largest that fits (what the
// office suite prints of it: WorkbookPrintTest).
TEST_F(TimetableWorkbookTest, RowThreeItemsKeepTheNamedSizeWhereTheyFit) {
    open_school(small_school());
    {
        StoreBatch file = tt_.document().batch();
        // The class teacher is stored under the class name followed by a fixed ending. Ten
        // characters are enough to outgrow the merged cell at 14 points.
        file.write(QStringLiteral("班级任课"), QStringLiteral("七(2)班班主任教师"),
                   QStringLiteral("欧阳司马诸葛上官慕容"));
        ASSERT_TRUE(file.commit());
    }
    const Workbook book = build({QStringLiteral("张三"), QStringLiteral("阿卜杜热合曼·买买提明")});
    struct Case {
        int sheet;
        const char* cell;
        const char* text;
        double size;
    };
    // The label counts towards the width: both long items come to 14 characters with it, and both
    // drop from 14 points to 10, while the short ones keep the default.
    const Case cases[] = {
        {1, "a3", "班级:七(1)班", 14},
        {1, "e3", "班主任:王芳", 14},
        {2, "e3", "班主任:欧阳司马诸葛上官慕容", 10},
        {3, "a3", "教师:张三", 14},
        {3, "e3", "课时量:10节", 14},
        {4, "a3", "教师:阿卜杜热合曼·买买提明", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Sheet& sheet = book.sheet(c.sheet);
        EXPECT_EQ(value(sheet, c.cell), QString::fromUtf8(c.text));
        EXPECT_EQ(format(sheet, c.cell)->font_size, c.size);
        EXPECT_EQ(format(sheet, c.cell)->font_name, QStringLiteral("楷体_GB2312"));
    }
}

// ---------------------------------------------------------------------------------------------
// The grid after an export.

TEST_F(TimetableWorkbookTest, GridIsLeftSwappedWithEveryMarkInPlace) {
    open_school(small_school());
    // Both lists are recorded in the default layout before the first build, so they can be
    // compared later only in that layout.
    const QStringList fixed = test::fixed_cells_of(tt_.grid);
    const QStringList lessons = test::lessons_of(tt_.grid);
    for (bool swapped_before : {false, true}) {
        SCOPED_TRACE(swapped_before);
        // Each round starts from the default layout, and the second one then turns the grid by
        // hand, so the build meets it both ways.
        ensure_default_layout(tt_);
        if (swapped_before) toggle_header_orientation(tt_);
        build({QStringLiteral("张三")});
        // A build that merely toggled the grid would leave it unturned in the second round. It has
        // to end transposed from either start.
        EXPECT_TRUE(tt_.grid.transposed());
        // The grid is turned back because the recorded lists and the cell positions below are
        // those of the default layout.
        ensure_default_layout(tt_);
        EXPECT_EQ(test::fixed_cells_of(tt_.grid), fixed);
        EXPECT_EQ(test::lessons_of(tt_.grid), lessons);
        // Colours are read apart from the texts, so they are checked as well: a turn must carry
        // the mark of a fixed or excluded cell along with its content.
        EXPECT_EQ(tt_.grid.background(3, 3), grid_colour::fixed_lesson);
        EXPECT_EQ(tt_.grid.background(2, 2), grid_colour::excluded);
        EXPECT_EQ(tt_.grid.text(2, 2), kExcludedText);
    }
}

}  // namespace
}  // namespace qinghe
