/*
 * Exercises the subject settings of a timetable end to end: saving a grid to the store, loading it
 * back, deleting it, and editing it through SubjectGridEditor. The settings tests write a fixture
 * school to a temporary file, load it into an OpenTimetable, call the function under test and then
 * read the file again, so they compare stored text as well as memory. The editor tests build on
 * the same fixture and also watch the board, the unplaced lessons and the rename queue in that
 * shared timetable. Edits change the board at once, while the file changes at the save, which
 * consumes the queued renames.
 */
#include "setup/subject_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/timetable_lifecycle.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "support/timetable_files.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {

namespace {

using test::FixtureSchool;
using test::section_lines;
using test::TempHome;

// The prompt texts are compared whole, so a change of one character fails the tests. Note the
// punctuation: this one uses full-width commas, while the command prompt below uses ASCII commas
// and exclamation marks.
const QString kLockedSave =
    QStringLiteral("课表已经锁定，未保存设置，若要保存，请执行 文件－解锁课表 。");
const QString kLockedCommand =
    QStringLiteral("课表已经锁定,不能进行此操作!若要解锁,请点击“菜单|解锁课表”");
const QString kDigitsOnly = QStringLiteral("此格内只能填入整数阿拉伯数字或不填内容!");

// Builds a board cell's expected text with lesson_text, so that the tests state subject and
// teacher and do not depend on how the two are joined.
QString lesson(const char16_t* subject, const char16_t* teacher) {
    return lesson_text(QString::fromUtf16(subject), QString::fromUtf16(teacher));
}

// The grid the window would hold: the header and rows given, the 兼职 column green, and every
// cell written with a "*" after its number marked part-time.
SubjectGridLayout grid_of(const QStringList& header, const QList<QStringList>& rows) {
    QList<QStringList> texts{header};
    // Marks are collected first and painted at the end, because subject_grid_from_texts takes only
    // text. Positions are stored as grid positions: r + 1 skips the header row, so "5*" in the
    // first data row at index 2 becomes the text "5" and a part-time mark on cell (1, 2).
    QList<QPair<int, int>> marked;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList row = rows[r];
        for (int c = 0; c < row.size(); ++c) {
            if (row[c].endsWith(u'*')) {
                // The star has to go before the row is handed on, or it would become part of the
                // cell's number.
                row[c].chop(1);
                marked.append({r + 1, c});
            }
        }
        texts.append(row);
    }
    SubjectGridLayout grid = subject_grid_from_texts(texts);
    for (const auto& [r, c] : marked) grid.set_background(r, c, subject_colour::part_time);
    return grid;
}

// Shared ground for the settings and editor tests: one temporary timetable file, the timetable
// loaded from it, and a recorder for the prompts raised on the way. Members are destroyed in
// reverse order, so the timetable goes before the recorder and the temporary home.
class SubjectSettingsTest : public ::testing::Test {
  public:
    // Writes the school to disk and loads that file, so tt_ and the file start out in agreement.
    // It returns void because the fatal ASSERT macros need that. The recorder is cleared last,
    // which leaves a test with only the prompts its own actions cause.
    void open(const FixtureSchool& s) {
        path_ = home_.file(QStringLiteral("课表.PKB"));
        ASSERT_TRUE(s.write(path_));
        ASSERT_TRUE(load_timetable_file(tt_, path_, true));
        prompts_.clear();
    }
    // Builds a new batch over the path on each call, so a check after a save looks at the file's
    // present content and not at a batch made earlier.
    StoreBatch file() const { return StoreBatch(path_, kDataPassword); }
    QStringList lines(const char16_t* section) const {
        return section_lines(path_, QString::fromUtf16(section));
    }

    TempHome home_;
    PromptRecorder prompts_;
    QString path_;
    OpenTimetable tt_;
};

// Two grades of 初中 (3 and 2 classes) with 数学 on the board, 美术 and 书法美术 kept apart.
FixtureSchool junior_school() {
    // In the placed entries the first number is the board row and the second the class column,
    // counted across grades: classes 1 to 3 belong to the first grade, 4 and 5 to the second. {2,
    // 2, 美术, 李四} is therefore a lesson of 七(2)班. 李四 teaches both 美术 and 书法美术, so tests that rename
    // or delete one of them can see whether the other was touched.
    FixtureSchool s;
    s.type = QStringLiteral("初中");
    s.grades = {{3, QStringLiteral("3+3+0")}, {2, QStringLiteral("3+3+0")}};
    s.subjects = {{QStringLiteral("数学"), {5, 4}},
                  {QStringLiteral("美术"), {1, 1}},
                  {QStringLiteral("书法美术"), {2, 2}, true}};
    s.placed = {{2, 1, QStringLiteral("数学"), QStringLiteral("张三")},
                {2, 2, QStringLiteral("美术"), QStringLiteral("李四")},
                {3, 2, QStringLiteral("书法美术"), QStringLiteral("李四")}};
    // This lesson is fixed on the board, unlike the placed ones, and the row deletion test relies
    // on that to check that the fixed state goes with the lesson.
    s.hand_placed = {{4, 1, QStringLiteral("美术"), QStringLiteral("李四")}};
    // Gives the class of the 数学 lesson an excluded cell just below it, which renames and deletions
    // have to leave as it is.
    s.excluded = {{3, 1}};
    return s;
}

// ---------------------------------------------------------------------------------------------
// Saving: the stored form over the school types.

struct SaveCase {
    const char* what;
    QString type;
    int grades;
    QList<QStringList> rows;  // name, 兼职, grade 1, grade 2, ...
    QStringList subjects;     // expected 科目设置
    QStringList periods;      // expected 各科周课时设置
    QStringList part_time;    // expected 兼职科目
};

// Compares whole sections, so order and leftovers count as well as values. In the 兼职 case the list
// is built down each column in turn: the 兼职 column gives 数学 and 音乐 (体育 has 0), the first grade
// gives 数学 (音乐 is marked but 0), the second gives 音乐 (数学 has 5 but no mark), hence "数学,音乐,数学,音乐,".
TEST_F(SubjectSettingsTest, SaveWritesTheThreeSectionsKeyedForTheSchoolType) {
    const std::vector<SaveCase> cases = {
        {"the pre-school grade keys 学前, the next one 一",
         QStringLiteral("小学(有学前班)"),
         3,
         {{QStringLiteral("语文"), QString(), QStringLiteral("4"), QStringLiteral("6"), QString()}},
         {QStringLiteral("科目1=语文"), QStringLiteral("科目数=1")},
         {QStringLiteral("学前年级语文节数=4"), QStringLiteral("一年级语文节数=6")},
         {}},
        {"完全中学 runs 七年级 to 高三年级",
         QStringLiteral("完全中学"),
         6,
         {{QStringLiteral("英语"), QString(), QStringLiteral("1"), QStringLiteral("2"),
           QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")}},
         {QStringLiteral("科目1=英语"), QStringLiteral("科目数=1")},
         {QStringLiteral("七年级英语节数=1"), QStringLiteral("八年级英语节数=2"),
          QStringLiteral("九年级英语节数=3"), QStringLiteral("高一年级英语节数=4"),
          QStringLiteral("高二年级英语节数=5"), QStringLiteral("高三年级英语节数=6")},
         {}},
        {"兼职 keys in row order, then grade by grade; the list column by column",
         QStringLiteral("初中"),
         2,
         {{QStringLiteral("数学"), QStringLiteral("2"), QStringLiteral("5*"), QStringLiteral("5")},
          {QStringLiteral("音乐"), QStringLiteral("1"), QStringLiteral("0*"), QStringLiteral("1*")},
          {QStringLiteral("体育"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("2")}},
         {QStringLiteral("科目1=数学"), QStringLiteral("科目2=音乐"), QStringLiteral("科目3=体育"),
          QStringLiteral("科目数=3")},
         {QStringLiteral("兼职数学节数=2"), QStringLiteral("兼职音乐节数=1"),
          QStringLiteral("兼职体育节数=0"), QStringLiteral("七年级数学节数=5"),
          QStringLiteral("七年级音乐节数=0"), QStringLiteral("七年级体育节数=2"),
          QStringLiteral("八年级数学节数=5"), QStringLiteral("八年级音乐节数=1"),
          QStringLiteral("八年级体育节数=2")},
         {QStringLiteral("兼职=数学,音乐,数学,音乐,")}},
        {"an empty row keeps its place (one with periods but no name is refused)",
         QStringLiteral("初中"),
         1,
         {{QStringLiteral("语文"), QString(), QStringLiteral("5")},
          {QString(), QString(), QStringLiteral("0")}},
         {QStringLiteral("科目1=语文"), QStringLiteral("科目2="), QStringLiteral("科目数=2")},
         {QStringLiteral("七年级语文节数=5"), QStringLiteral("七年级节数=0")},
         {}},
        {"no subject rows: only the count",
         QStringLiteral("高中"),
         3,
         {},
         {QStringLiteral("科目数=0")},
         {},
         {}},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureSchool s;
        s.type = c.type;
        // Parentheses pick the constructor that makes c.grades copies of one grade. Braces could
        // be read as a list of elements instead.
        s.grades = QList<test::FixtureGrade>(c.grades, {2, QStringLiteral("3+3+0")});
        // The file starts with a subject that none of the cases has. As the sections are compared
        // in full, a save that merged its keys into the old ones would leave a 旧科目 line and fail.
        s.subjects = {{QStringLiteral("旧科目"), {1}, true, 1}};
        open(s);
        QStringList header{subject_keys::kCornerLabel, subject_keys::kPartTimeColumn};
        for (int g = 1; g <= c.grades; ++g) header.append(QString::number(g));
        ASSERT_TRUE(save_subject_settings(tt_, grid_of(header, c.rows)));
        EXPECT_EQ(lines(u"科目设置"), c.subjects);
        EXPECT_EQ(lines(u"各科周课时设置"), c.periods);
        EXPECT_EQ(lines(u"兼职科目"), c.part_time);
    }
}

// A round trip through the file. The header labels a and b are not kept: loading builds them from
// the school type and the class counts, giving 学前(2) and 一年级(3). The totals row is computed, so
// the first grade shows 7 + 1 = 8, and the second 8, with the blank 美术 cell counting as nothing.
TEST_F(SubjectSettingsTest, SavedSettingsLoadBackIntoTheSameCells) {
    FixtureSchool s;
    s.type = QStringLiteral("小学(有学前班)");
    s.grades = {{2, QStringLiteral("3+3+0")}, {3, QStringLiteral("3+3+0")}};
    open(s);
    const QStringList header{subject_keys::kCornerLabel, subject_keys::kPartTimeColumn,
                             QStringLiteral("a"), QStringLiteral("b")};
    ASSERT_TRUE(save_subject_settings(
        tt_,
        grid_of(header,
                {{QStringLiteral("语文"), QString(), QStringLiteral("7"), QStringLiteral("8")},
                 {QStringLiteral("美术"), QStringLiteral("2"), QStringLiteral("1"), QString()}})));
    prompts_.clear();

    const SubjectGridLayout grid = load_subject_grid(file(), tt_.grade_class_counts);
    const QList<QStringList> expected = {
        {QStringLiteral("科目\\节数"), QStringLiteral("兼职"), QStringLiteral("学前(2)"),
         QStringLiteral("一年级(3)")},
        {QStringLiteral("语文"), QString(), QStringLiteral("7"), QStringLiteral("8")},
        {QStringLiteral("美术"), QStringLiteral("2"), QStringLiteral("1"), QString()},
        {QStringLiteral("总节数"), QStringLiteral("2"), QStringLiteral("8"), QStringLiteral("8")},
    };
    EXPECT_EQ(grid.texts(), expected);
    // Listed once for its 兼职 cell, the subject's filled grade cell is part-time from now on;
    // its empty one is not, nor is anything of the unlisted row.
    EXPECT_TRUE(grid.is_part_time(2, 1));
    EXPECT_TRUE(grid.is_part_time(2, 2));
    EXPECT_FALSE(grid.is_part_time(2, 3));
    // The 兼职 column is part-time by its position, even for 语文, which has no number there and is
    // not in the stored list.
    EXPECT_TRUE(grid.is_part_time(1, 1));
    EXPECT_FALSE(grid.is_part_time(1, 2));
    for (int c = 1; c < 4; ++c) EXPECT_EQ(grid.background(3, c), subject_colour::totals);

    // Saved again as loaded, the subject is listed for its green grade cell as well.
    ASSERT_TRUE(save_subject_settings(tt_, grid));
    EXPECT_EQ(lines(u"兼职科目"), QStringList{QStringLiteral("兼职=美术,美术,")});
}

// Substring matching would go wrong here, since 美术 is the tail of 书法美术. The list has a comma after
// its last name as well, so splitting it yields an empty piece, and an empty name must still not
// count as listed.
TEST_F(SubjectSettingsTest, PartTimeListingComparesWholeNames) {
    FixtureSchool s = junior_school();
    open(s);
    // Only 书法美术 is listed: 美术 ends its name but is no member of the list.
    const SubjectGridLayout grid = load_subject_grid(file(), tt_.grade_class_counts);
    ASSERT_EQ(grid.text(2, 0), QStringLiteral("美术"));
    ASSERT_EQ(grid.text(3, 0), QStringLiteral("书法美术"));
    EXPECT_FALSE(grid.is_part_time(2, 2));
    EXPECT_TRUE(grid.is_part_time(3, 2));

    EXPECT_TRUE(is_listed_part_time(QStringLiteral("音乐,书法美术,"), QStringLiteral("书法美术")));
    EXPECT_FALSE(is_listed_part_time(QStringLiteral("音乐,书法美术,"), QStringLiteral("美术")));
    EXPECT_FALSE(is_listed_part_time(QStringLiteral("音乐,书法美术,"), QString()));
}

TEST_F(SubjectSettingsTest, GridOpensWithADefaultRowOnlyWhenNoCountIsStored) {
    FixtureSchool s;
    s.grades = {{1, QStringLiteral("3+3+0")}};
    open(s);
    {
        StoreBatch f = file();
        // Writing the section without a key empties it, which takes the stored count away. That is
        // a different state from a stored count of 0, tested next: no count opens with a blank 语文
        // row, a count of 0 with the header and totals only.
        f.write(subject_keys::kSubjectsSection);
        ASSERT_TRUE(f.commit());
    }
    EXPECT_EQ(
        load_subject_grid(file(), tt_.grade_class_counts).texts(),
        (QList<QStringList>{
            {QStringLiteral("科目\\节数"), QStringLiteral("兼职"), QStringLiteral("七年级(1)")},
            {QStringLiteral("语文"), QString(), QString()},
            {QStringLiteral("总节数"), QStringLiteral("0"), QStringLiteral("0")}}));
    {
        StoreBatch f = file();
        f.write(subject_keys::kSubjectsSection, subject_keys::kSubjectCount, QStringLiteral("0"));
        ASSERT_TRUE(f.commit());
    }
    const SubjectGridLayout zero = load_subject_grid(file(), tt_.grade_class_counts);
    EXPECT_EQ(zero.row_count(), 2);
    EXPECT_EQ(zero.text(1, 0), QStringLiteral("总节数"));

    // A subject stored under the totals row's word keeps its row and its numbers.
    {
        // The totals row has to be told from subjects by its place, not by its text. Here row 1 is
        // a real subject called 总节数 with 3 periods, and row 2 is the computed total, which also
        // comes to 3.
        StoreBatch f = file();
        f.write(subject_keys::kSubjectsSection, subject_keys::kSubjectCount, QStringLiteral("1"));
        f.write(subject_keys::kSubjectsSection, QStringLiteral("科目1"), QStringLiteral("总节数"));
        f.write(subject_keys::kPeriodsSection, QStringLiteral("七年级总节数节数"),
                QStringLiteral("3"));
        ASSERT_TRUE(f.commit());
    }
    const SubjectGridLayout odd = load_subject_grid(file(), tt_.grade_class_counts);
    ASSERT_EQ(odd.row_count(), 3);
    EXPECT_EQ(odd.texts()[1], (QStringList{QStringLiteral("总节数"), QString(), "3"}));
    EXPECT_EQ(odd.texts()[2], (QStringList{QStringLiteral("总节数"), "0", "3"}));
}

// The lock is tested before anything is written or consumed. Emptying the queue on a refused save
// would lose the rename for good, as the board already shows the new name while the file still has
// the old one.
TEST_F(SubjectSettingsTest, LockedSaveWritesNothingAndKeepsTheRenamesPending) {
    open(junior_school());
    const QString before = file().plain_text();
    tt_.pending_subject_renames = {QStringLiteral("数学@算术")};
    tt_.locked = true;
    EXPECT_FALSE(save_subject_settings(tt_, load_subject_grid(file(), tt_.grade_class_counts)));
    EXPECT_EQ(prompts_.messages(), QStringList{kLockedSave});
    EXPECT_EQ(file().plain_text(), before);
    EXPECT_EQ(tt_.pending_subject_renames, QStringList{QStringLiteral("数学@算术")});
}

TEST_F(SubjectSettingsTest, SaveAppliesPendingRenamesToTheFileAndEmptiesTheQueue) {
    open(junior_school());
    SubjectGridLayout grid = load_subject_grid(file(), tt_.grade_class_counts);
    // The grid gets the new names by hand because no editor is involved here; the queue alone
    // carries the change to the lessons stored in the file.
    grid.set_text(1, 0, QStringLiteral("算术"));
    grid.set_text(2, 0, QStringLiteral("绘画"));
    // An entry has the form old@new. The middle one has no "@" and is passed over without stopping
    // the rename behind it, and it is gone from the queue after the save like the others.
    tt_.pending_subject_renames = {QStringLiteral("数学@算术"), QStringLiteral("不成对"),
                                   QStringLiteral("美术@绘画")};
    ASSERT_TRUE(save_subject_settings(tt_, grid));
    EXPECT_TRUE(tt_.pending_subject_renames.isEmpty());
    const QString text = file().plain_text();
    EXPECT_TRUE(text.contains(QStringLiteral("2,1,算术,张三"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2,2,绘画,李四")));
    // The longer name that merely contains 美术 keeps its form everywhere.
    EXPECT_TRUE(text.contains(QStringLiteral("3,2,书法美术,李四")));
    EXPECT_EQ(lines(u"兼职科目"), QStringList{QStringLiteral("兼职=书法美术,书法美术,")});
}

// The blanked 美术 row still has one period in both grades, and its period keys would have no
// subject in them. The save is refused as a whole, and the prompt counts rows with the first
// subject as 1. A blank row whose periods are 0 is accepted, as the save cases above show.
TEST_F(SubjectSettingsTest, PeriodsWithoutASubjectNameAreRefusedAndNothingIsWritten) {
    open(junior_school());
    const QString before = file().plain_text();
    SubjectGridLayout grid = load_subject_grid(file(), tt_.grade_class_counts);
    grid.set_text(2, 0, QString());
    EXPECT_FALSE(save_subject_settings(tt_, grid));
    EXPECT_EQ(prompts_.messages(),
              QStringList{QStringLiteral(
                  "第2行有周课时却没有科目名称,请填写科目名称或清除它的课时后再保存!")});
    EXPECT_EQ(file().plain_text(), before);
}

TEST_F(SubjectSettingsTest, FailedSaveIsReportedAndKeepsTheRenamesPending) {
    open(junior_school());
    // The grid must be loaded before the file is overwritten, because afterwards there are no
    // settings to read from it.
    const SubjectGridLayout grid = load_subject_grid(file(), tt_.grade_class_counts);
    tt_.pending_subject_renames = {QStringLiteral("数学@算术")};
    test::put_file_bytes(path_, QByteArray("not a timetable"));
    EXPECT_FALSE(save_subject_settings(tt_, grid));
    EXPECT_TRUE(prompts_.last_message().startsWith(QStringLiteral("科目设置未能保存")));
    EXPECT_EQ(tt_.pending_subject_renames, QStringList{QStringLiteral("数学@算术")});
    // A failed save leaves the bytes on disk as they were, so it does not replace a file it could
    // not read with a new one.
    EXPECT_EQ(test::file_bytes(path_), QByteArray("not a timetable"));
}

// A subject in the part-time list has its class periods left unscheduled, whichever cell put it
// there. The warning is due when a listed subject also has class periods in an unmarked cell. With
// 兼职 0 and grades "1*" and "1", the first grade lists 音乐 and the second grade's period is hidden
// with it, so it warns. With "0*" and "1" nothing is listed, so it does not.
TEST_F(SubjectSettingsTest, SaveWarnsWhenPartTimePeriodsHideAClassesPeriods) {
    open(junior_school());
    const QStringList header{subject_keys::kCornerLabel, subject_keys::kPartTimeColumn,
                             QStringLiteral("a"), QStringLiteral("b")};
    struct Case {
        const char* what;
        QStringList row;
        bool warned;
        QStringList part_time;
    };
    const QString listed_once = QStringLiteral("兼职=音乐,");
    const std::vector<Case> cases = {
        {"兼职 and unmarked class periods",
         {QStringLiteral("音乐"), QStringLiteral("2"), QStringLiteral("1"), QString()},
         true,
         {listed_once}},
        {"class periods already marked",
         {QStringLiteral("音乐"), QStringLiteral("2"), QStringLiteral("1*"), QStringLiteral("0")},
         false,
         {QStringLiteral("兼职=音乐,音乐,")}},
        {"no 兼职 periods",
         {QStringLiteral("音乐"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1")},
         false,
         {}},
        {"兼职 only",
         {QStringLiteral("音乐"), QStringLiteral("2"), QString(), QString()},
         false,
         {listed_once}},
        {"no 兼职 periods, one class's periods marked and the other's not",
         {QStringLiteral("音乐"), QStringLiteral("0"), QStringLiteral("1*"), QStringLiteral("1")},
         true,
         {listed_once}},
        {"marked cells without periods list nothing",
         {QStringLiteral("音乐"), QString(), QStringLiteral("0*"), QStringLiteral("1")},
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one timetable and one file, so prompts must be dropped between them; the
        // stored sections are replaced by each save.
        prompts_.clear();
        ASSERT_TRUE(save_subject_settings(tt_, grid_of(header, {c.row})));
        if (c.warned) {
            ASSERT_EQ(prompts_.messages().size(), 1);
            EXPECT_TRUE(prompts_.last_message().contains(QStringLiteral("“音乐”")));
        } else {
            EXPECT_TRUE(prompts_.messages().isEmpty());
        }
        // The warning changes nothing of what is stored.
        EXPECT_EQ(lines(u"兼职科目"), c.part_time);
        EXPECT_EQ(lines(u"科目设置"),
                  (QStringList{QStringLiteral("科目1=音乐"), QStringLiteral("科目数=1")}));
    }
}

// Runs the command twice, first locked and then unlocked, on the same file. The school type and
// the placed lessons are read back at the end to show that only the three subject sections were
// removed.
TEST_F(SubjectSettingsTest, DeletingTheSettingsRemovesOnlyTheSubjectSections) {
    open(junior_school());
    tt_.locked = true;
    delete_subject_settings(tt_);
    EXPECT_EQ(prompts_.messages(), QStringList{kLockedCommand});
    EXPECT_FALSE(lines(u"科目设置").isEmpty());

    tt_.locked = false;
    prompts_.clear();
    delete_subject_settings(tt_);
    EXPECT_TRUE(prompts_.messages().isEmpty());
    const StoreBatch f = file();
    for (const QString& section : {subject_keys::kSubjectsSection, subject_keys::kPeriodsSection,
                                   subject_keys::kPartTimeSection}) {
        EXPECT_FALSE(f.has_section(section)) << section.toStdString();
    }
    EXPECT_EQ(f.read(QStringLiteral("学校类型"), QStringLiteral("类型")), QStringLiteral("初中"));
    EXPECT_FALSE(f.read(QStringLiteral("课程表"), QStringLiteral("已排课表")).isEmpty());
}

// The totals are plain column sums in which text that is no number counts as 0: the 兼职 column
// gives 4 + x = 4, the grades 20 + 10 = 30 and 20 + 8 + 0 = 28. A part-time mark does not take a
// cell out of the sum.
TEST(SubjectTotalsTest, TotalsRowSumsEverySubjectRowAndTheSchoolTotalWeighsByClasses) {
    SubjectGridLayout grid = grid_of(
        {subject_keys::kCornerLabel, subject_keys::kPartTimeColumn, QStringLiteral("a"),
         QStringLiteral("b")},
        {{QStringLiteral("语文"), QString(), QStringLiteral("20"), QStringLiteral("20")},
         {QStringLiteral("音乐"), QStringLiteral("4"), QStringLiteral("10*"), QStringLiteral("8")},
         {QStringLiteral("坏"), QStringLiteral("x"), QString(), QStringLiteral("0")}});
    EXPECT_EQ(grid.texts().last(), (QStringList{QStringLiteral("总节数"), QStringLiteral("4"),
                                                QStringLiteral("30"), QStringLiteral("28")}));
    const QList<GradeRecord> grades = {{3}, {2}};
    // Grade totals are multiplied by the number of classes, 兼职 periods are added once: 30 * 3 + 28
    // * 2 + 4 = 150.
    EXPECT_EQ(school_total_periods(grid, grades), 150);

    // A grid whose totals row went is given a new one.
    grid.remove_row(grid.row_count() - 1);
    recount_subject_totals(grid);
    EXPECT_EQ(grid.row_count(), 5);
    EXPECT_EQ(grid.text(4, 0), QStringLiteral("总节数"));
    EXPECT_EQ(grid.text(4, 2), QStringLiteral("30"));
}

// ---------------------------------------------------------------------------------------------
// Editing.

class SubjectEditorTest : public SubjectSettingsTest {
  public:
    // Loads the school and then fills in the unplaced lessons by hand. Their count of 7 is the sum
    // of the items, 2 + 1 + 1 for 李四 and 3 for 王五, and tests that move lessons off the board
    // expect both to change together. The editor is made last, since its grid is read from the
    // file that open() writes.
    void SetUp() override {
        open(junior_school());
        tt_.lesson_list = {
            {QStringLiteral("李四"),
             QStringLiteral("七(1)班 美术 2 节,七(2)班 书法美术 1 节,八(1)班 美术 1 节")},
            {QStringLiteral("王五"), QStringLiteral("七(3)班 美术 3 节")},
        };
        tt_.unplaced_period_count = 7;
        editor_ = std::make_unique<SubjectGridEditor>(
            tt_, load_subject_grid(file(), tt_.grade_class_counts));
    }
    SubjectGridEditor& ed() { return *editor_; }
    QString cell(int r, int c) { return ed().grid().text(r, c); }
    // Declared in the derived class, so it is destroyed before the timetable it was constructed
    // with.
    std::unique_ptr<SubjectGridEditor> editor_;
};

// A refused entry does not bring back the former number: the cell becomes "0". A full-width digit
// is converted to its ASCII form, a leading zero stays as typed, and an empty cell is allowed.
TEST_F(SubjectEditorTest, NumberCellsTakeDigitsOnly) {
    struct Case {
        QString typed;
        QString kept;
        bool refused;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("5a"), QStringLiteral("0"), true},
        {QStringLiteral("-1"), QStringLiteral("0"), true},
        {QStringLiteral("５"), QStringLiteral("5"), false},
        {QStringLiteral("1 2"), QStringLiteral("0"), true},
        {QStringLiteral("05"), QStringLiteral("05"), false},
        {QString(), QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        prompts_.clear();
        ed().set_current_cell(1, 2);
        EXPECT_EQ(ed().edit_cell(1, 2, c.typed), !c.refused);
        EXPECT_EQ(cell(1, 2), c.kept);
        EXPECT_EQ(prompts_.messages(), c.refused ? QStringList{kDigitsOnly} : QStringList{});
        // The totals follow whatever the cell now holds.
        EXPECT_EQ(cell(4, 2), QString::number(text_to_int(c.kept) + 1 + 2));
    }
}

TEST_F(SubjectEditorTest, NamesLoseTheirBlanksAndMustPassTheNameCheck) {
    ed().set_current_cell(1, 0);
    // Blanks are removed inside the name too. What remains equals the old name, so this counts as
    // no change and queues no rename.
    EXPECT_TRUE(ed().edit_cell(1, 0, QStringLiteral(" 数 学 ")));
    EXPECT_EQ(cell(1, 0), QStringLiteral("数学"));
    EXPECT_TRUE(tt_.pending_subject_renames.isEmpty());

    // The comma separates names in the part-time list and fields in stored lessons, "@" separates
    // the two names of a queued rename, and 总节数 is the label of the totals row. A refused name
    // leaves the old one in place, unlike a refused number.
    for (const QString& bad : {QStringLiteral("数,学"), QStringLiteral("数@学"),
                               QStringLiteral("[数学"), QStringLiteral("总节数")}) {
        SCOPED_TRACE(bad.toStdString());
        prompts_.clear();
        EXPECT_FALSE(ed().edit_cell(1, 0, bad));
        EXPECT_EQ(cell(1, 0), QStringLiteral("数学"));
        EXPECT_EQ(prompts_.messages().size(), 1);
    }
    EXPECT_TRUE(tt_.pending_subject_renames.isEmpty());
    EXPECT_EQ(tt_.grid.text(2, 1), lesson(u"数学", u"张三"));

    // Pasted names are checked the same way; the paste stops at the refused cell.
    ed().set_current_cell(1, 0);
    prompts_.clear();
    // The paste works through the cells in order and keeps what it did before the refusal. 代数 and
    // its 3 stay and the rename is queued, while the 1 that follows the bad name never reaches
    // cell (2, 1).
    ed().paste_text(QStringLiteral("代数\t3\r\n美|术\t1\r\n"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("代数"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("3"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("美术"));
    EXPECT_EQ(cell(2, 1), QString());
    EXPECT_EQ(prompts_.messages().size(), 1);
    EXPECT_EQ(tt_.pending_subject_renames, QStringList{QStringLiteral("数学@代数")});

    // The totals row and the header are no place for names or numbers.
    ed().set_current_cell(4, 0);
    EXPECT_EQ(ed().subject_cell_old_text(), QString());
    EXPECT_FALSE(ed().edit_cell(4, 0, QStringLiteral("合计")));
    EXPECT_FALSE(ed().edit_cell(4, 2, QStringLiteral("9")));
    EXPECT_FALSE(ed().edit_cell(0, 2, QStringLiteral("9")));
    EXPECT_EQ(cell(4, 0), QStringLiteral("总节数"));
}

// Follows one subject through several edits. The queue keeps each step and does not merge them, so
// the save has to apply the entries in order: 数学 becomes 数学A, and only then does 数学A@数学B find
// anything to rename in the file.
TEST_F(SubjectEditorTest, RenamingASubjectChangesTheBoardNowAndQueuesTheFileChange) {
    ed().set_current_cell(1, 0);
    ASSERT_TRUE(ed().edit_cell(1, 0, QStringLiteral("数学A")));
    EXPECT_EQ(tt_.grid.text(2, 1), lesson(u"数学A", u"张三"));
    EXPECT_EQ(tt_.grid.text(3, 1), kExcludedText);
    EXPECT_EQ(tt_.pending_subject_renames, QStringList{QStringLiteral("数学@数学A")});

    // A second edit of the same cell renames from the name the board now holds.
    ASSERT_TRUE(ed().edit_cell(1, 0, QStringLiteral("数学B")));
    EXPECT_EQ(tt_.pending_subject_renames,
              (QStringList{QStringLiteral("数学@数学A"), QStringLiteral("数学A@数学B")}));
    EXPECT_EQ(tt_.grid.text(2, 1), lesson(u"数学B", u"张三"));

    // Clearing a name records nothing; the name typed next renames the board's lessons of the
    // cleared one. Naming a new row records nothing.
    ed().set_current_cell(2, 0);
    ASSERT_TRUE(ed().edit_cell(2, 0, QString()));
    EXPECT_EQ(tt_.pending_subject_renames.size(), 2);
    ASSERT_TRUE(ed().edit_cell(2, 0, QStringLiteral("画画")));
    EXPECT_EQ(tt_.pending_subject_renames.last(), QStringLiteral("美术@画画"));
    // The new row goes in above the totals and becomes row 4. It never had a name, so there is no
    // old name that lessons on the board could carry.
    ed().append_row();
    ed().set_current_cell(4, 0);
    ASSERT_TRUE(ed().edit_cell(4, 0, QStringLiteral("物理")));
    EXPECT_EQ(tt_.pending_subject_renames.size(), 3);

    // The queue reaches the file at the save.
    ASSERT_TRUE(save_subject_settings(tt_, ed().grid()));
    EXPECT_TRUE(file().plain_text().contains(QStringLiteral("2,1,数学B,张三")));
}

// Renaming covers the unplaced lessons too, and there the subject is one word inside a longer item
// text. It has to match the whole word, or 书法美术 would turn into 书法绘画.
TEST_F(SubjectEditorTest, RenamingTheShorterNameLeavesTheLongerOneAlone) {
    ed().set_current_cell(2, 0);
    ASSERT_TRUE(ed().edit_cell(2, 0, QStringLiteral("绘画")));
    EXPECT_EQ(tt_.grid.text(2, 2), lesson(u"绘画", u"李四"));
    EXPECT_EQ(tt_.grid.text(3, 2), lesson(u"书法美术", u"李四"));
    EXPECT_EQ(tt_.lesson_list[0].subject,
              QStringLiteral("七(1)班 绘画 2 节,七(2)班 书法美术 1 节,八(1)班 绘画 1 节"));
}

// The edited cell and the current cell are in different rows. Taking the old name from the current
// row would rename 数学 on the board, though the user changed 书法美术.
TEST_F(SubjectEditorTest, AnEditEndingAfterTheCursorMovedRenamesFromItsCellsName) {
    ed().set_current_cell(1, 0);
    // The cursor went on to another row's 兼职 cell before the edit of 书法美术 ended.
    ed().set_current_cell(1, 1);
    ASSERT_TRUE(ed().edit_cell(3, 0, QStringLiteral("书法")));
    EXPECT_EQ(tt_.grid.text(3, 2), lesson(u"书法", u"李四"));
    EXPECT_EQ(tt_.grid.text(2, 2), lesson(u"美术", u"李四"));
    EXPECT_EQ(tt_.pending_subject_renames, QStringList{QStringLiteral("书法美术@书法")});
    // The current row's rename source is untouched.
    EXPECT_EQ(ed().subject_cell_old_text(), QStringLiteral("数学"));
}

// The lock guards the file, not the editing. The board shows the new name at once, the save is
// refused, and the queue still holds the change for a save after unlocking.
TEST_F(SubjectEditorTest, RenamingInALockedTimetableChangesTheBoardAndWaits) {
    tt_.locked = true;
    ed().set_current_cell(1, 0);
    ASSERT_TRUE(ed().edit_cell(1, 0, QStringLiteral("算术")));
    EXPECT_EQ(tt_.grid.text(2, 1), lesson(u"算术", u"张三"));
    EXPECT_FALSE(save_subject_settings(tt_, ed().grid()));
    EXPECT_EQ(tt_.pending_subject_renames, QStringList{QStringLiteral("数学@算术")});
}

TEST_F(SubjectEditorTest, DeletingASubjectRowMovesItsLessonsOffTheBoardToTheUnplaced) {
    const int placed = tt_.placed_period_count;
    ASSERT_TRUE(tt_.grid.is_fixed(4, 1));
    // The snapshot is made equal to the board beforehand, so the comparison further down shows
    // that the deletion brought both up to date.
    tt_.master_grid_snapshot = tt_.grid.texts();
    ed().set_current_cell(2, 1);
    ed().delete_row();

    EXPECT_EQ(cell(2, 0), QStringLiteral("书法美术"));
    EXPECT_EQ(ed().grid().row_count(), 4);
    EXPECT_EQ(cell(3, 2), QStringLiteral("7"));  // 5 + 2: the 美术 row left the totals
    // Every 美术 lesson goes, the hand-placed one without leaving a fixed empty cell; 书法美术 and
    // the other subjects stay.
    EXPECT_EQ(tt_.grid.text(2, 2), QString());
    EXPECT_EQ(tt_.grid.text(4, 1), QString());
    EXPECT_FALSE(tt_.grid.is_fixed(4, 1));
    EXPECT_EQ(tt_.grid.background(4, 1), grid_colour::white);
    EXPECT_EQ(tt_.grid.text(3, 2), lesson(u"书法美术", u"李四"));
    EXPECT_EQ(tt_.grid.text(2, 1), lesson(u"数学", u"张三"));
    EXPECT_EQ(tt_.grid.text(3, 1), kExcludedText);
    EXPECT_EQ(tt_.placed_period_count, placed - 2);
    EXPECT_EQ(tt_.master_grid_snapshot, tt_.grid.texts());
    // The teachers still have their 美术 assignments: the lessons wait among the unplaced ones,
    // joining an item of their class where there is one, and none that was unplaced goes.
    ASSERT_EQ(tt_.lesson_list.size(), 2);
    // 李四's lesson at (4, 1) belongs to 七(1)班 and joins the item there, raising 2 to 3. The one at
    // (2, 2) belongs to 七(2)班, which had only a 书法美术 item, so a new item goes at the end. Two
    // lessons moved, which takes the unplaced count from 7 to 9.
    EXPECT_EQ(tt_.lesson_list[0].subject,
              QStringLiteral("七(1)班 美术 3 节,七(2)班 书法美术 1 节,八(1)班 美术 1 节,"
                             "七(2)班 美术 1 节"));
    EXPECT_EQ(tt_.lesson_list[1].subject, QStringLiteral("七(3)班 美术 3 节"));
    EXPECT_EQ(tt_.unplaced_period_count, 9);
    EXPECT_TRUE(tt_.pending_subject_renames.isEmpty());
}

// The lock is checked before the row is removed, so the grid, the board and the unplaced count all
// stay as they were.
TEST_F(SubjectEditorTest, DeletingARowIsRefusedWhileLockedAndTheLessonsStay) {
    tt_.locked = true;
    const QStringList board = tt_.grid.texts();
    ed().set_current_cell(2, 0);
    ed().delete_row();
    EXPECT_EQ(prompts_.messages(), QStringList{lock_message_text(LockMessage::SaveSettings)});
    EXPECT_EQ(cell(2, 0), QStringLiteral("美术"));
    EXPECT_EQ(tt_.grid.texts(), board);
    EXPECT_EQ(tt_.unplaced_period_count, 7);
}

TEST_F(SubjectEditorTest, DeletingARowKeepsLessonsOfANameAnotherRowStillHas) {
    // Typing a name another row has is refused; two rows of one name come from a workbook.
    ed().append_row();
    ed().set_current_cell(4, 0);
    EXPECT_FALSE(ed().edit_cell(4, 0, QStringLiteral("美术")));
    SubjectGridLayout twice = ed().grid();
    twice.set_text(4, 0, QStringLiteral("美术"));
    // Putting in a whole grid does not go through the duplicate check of edit_cell, which is how
    // the test gets two rows of one name.
    ed().replace_grid(twice);
    ed().set_current_cell(2, 0);
    // Row 2 goes, but the other 美术 row remains and the lessons on the board still have a subject
    // they belong to, so they stay.
    ed().delete_row();
    EXPECT_EQ(tt_.grid.text(2, 2), lesson(u"美术", u"李四"));
    EXPECT_EQ(tt_.lesson_list.size(), 2);

    // The totals row deleted comes straight back; nothing leaves the board.
    ed().set_current_cell(ed().grid().row_count() - 1, 0);
    ed().delete_row();
    EXPECT_EQ(cell(ed().grid().row_count() - 1, 0), QStringLiteral("总节数"));
    EXPECT_EQ(ed().grid().row_count(), 5);
    EXPECT_EQ(tt_.grid.text(2, 1), lesson(u"数学", u"张三"));
}

// Row numbers shift as the test goes on. It starts with five rows (header, three subjects,
// totals); inserting above 美术 makes six, appending makes seven, and inserting above the totals
// makes eight. New rows get the part-time colour in their 兼职 cell like loaded ones.
TEST_F(SubjectEditorTest, RowsAreInsertedAboveTheCurrentRowOrAboveTheTotals) {
    // 上插一行 on 美术: the new empty row takes its place and forgets the old name.
    ed().set_current_cell(2, 0);
    ed().insert_row_above();
    EXPECT_EQ(cell(2, 0), QString());
    EXPECT_EQ(cell(3, 0), QStringLiteral("美术"));
    EXPECT_EQ(ed().subject_cell_old_text(), QString());
    EXPECT_TRUE(ed().grid().is_part_time(2, 1));

    // 下插一行 from anywhere adds the row above the totals and lands on the totals row, where
    // the command is off.
    ed().set_current_cell(1, 3);
    ed().append_row();
    const int rows = ed().grid().row_count();
    EXPECT_EQ(rows, 7);
    EXPECT_EQ(cell(rows - 2, 0), QString());
    EXPECT_EQ(cell(rows - 1, 0), QStringLiteral("总节数"));
    EXPECT_EQ(ed().current(), (GridPos{rows - 1, 0}));
    EXPECT_FALSE(ed().append_row_enabled());
    EXPECT_TRUE(ed().grid().is_part_time(rows - 2, 1));

    // 上插一行 on the totals row inserts above it; on the header nothing happens.
    ed().insert_row_above();
    EXPECT_EQ(ed().grid().row_count(), 8);
    EXPECT_EQ(cell(7, 0), QStringLiteral("总节数"));
    ed().set_current_cell(0, 1);
    ed().insert_row_above();
    EXPECT_EQ(ed().grid().row_count(), 8);

    // Without subject rows the totals row is where 下插一行 starts from.
    SubjectGridEditor empty(tt_, subject_grid_from_texts({ed().grid().texts().first()}));
    empty.set_current_cell(1, 0);
    EXPECT_TRUE(empty.append_row_enabled());
    empty.append_row();
    EXPECT_EQ(empty.grid().row_count(), 3);
    EXPECT_EQ(empty.current(), (GridPos{2, 0}));
    EXPECT_FALSE(empty.append_row_enabled());
}

// Row 3 is the last subject row at first. Enter adds row 4 because 书法美术 is a name, but the new row
// has none, so repeated Enter does not pile up blank rows. The column stays the same throughout.
TEST_F(SubjectEditorTest, EnterMovesDownAndAddsARowAfterANamedLastSubject) {
    ed().set_current_cell(1, 2);
    ed().enter_key();
    EXPECT_EQ(ed().current(), (GridPos{2, 2}));

    // The last subject row has a name: a row is added and Enter moves into it.
    ed().set_current_cell(3, 2);
    ed().enter_key();
    EXPECT_EQ(ed().grid().row_count(), 6);
    EXPECT_EQ(ed().current(), (GridPos{4, 2}));
    // Without a name it stays, as it does on the totals row.
    ed().enter_key();
    EXPECT_EQ(ed().grid().row_count(), 6);
    EXPECT_EQ(ed().current(), (GridPos{4, 2}));
    ed().set_current_cell(5, 2);
    ed().enter_key();
    EXPECT_EQ(ed().current(), (GridPos{5, 2}));
}

TEST_F(SubjectEditorTest, FillsCopyTheCurrentCellAndTheTotalsStaySums) {
    ed().set_current_cell(1, 2);
    ASSERT_TRUE(ed().edit_cell(1, 2, QStringLiteral("6")));
    ed().fill_down();
    EXPECT_EQ(cell(2, 2), QStringLiteral("6"));
    EXPECT_EQ(cell(3, 2), QStringLiteral("6"));
    // The fill stops above the totals row, which is recomputed: 6 * 3 = 18. Copying into it would
    // have left 6.
    EXPECT_EQ(cell(4, 2), QStringLiteral("18"));

    ed().set_current_cell(2, 1);
    ASSERT_TRUE(ed().edit_cell(2, 1, QStringLiteral("1")));
    ed().fill_right();
    EXPECT_EQ(ed().grid().texts()[2], (QStringList{QStringLiteral("美术"), QStringLiteral("1"),
                                                   QStringLiteral("1"), QStringLiteral("1")}));
    // Nothing applies on the header row or in the name column.
    ed().set_current_cell(2, 0);
    // Were the name column filled to the right, 美术 would land in the number cells; the 1 put there
    // before must still be there.
    ed().fill_right();
    EXPECT_EQ(cell(2, 1), QStringLiteral("1"));
}

// The current row's highlight and the part-time marks both use cell colours, so a highlighted row
// must still report its marks and save them properly. On a marked row the text turns blue and the
// marker red, while on an unmarked row the text and the marker are white.
TEST_F(SubjectEditorTest, PartTimeMarksDecideTheListAndTheCurrentRowHighlight) {
    ed().set_current_cell(1, 2);
    // An unmarked current row is shown in white on blue.
    EXPECT_EQ(ed().grid().background(1, 3), grid_colour::blue);
    EXPECT_EQ(ed().grid().text_colour(1, 3), grid_colour::white);
    EXPECT_EQ(ed().current_marker_colour(), grid_colour::white);

    ed().mark_row_unscheduled();
    EXPECT_TRUE(ed().grid().is_part_time(1, 2));
    EXPECT_TRUE(ed().grid().is_part_time(1, 3));
    EXPECT_EQ(ed().grid().text_colour(1, 3), grid_colour::blue);
    EXPECT_EQ(ed().current_marker_colour(), grid_colour::red);
    ASSERT_TRUE(save_subject_settings(tt_, ed().grid()));
    // 书法美术 was listed from the fixture and is marked in both grades, now together with 数学. Going
    // down the first grade and then the second gives the two names twice.
    EXPECT_EQ(lines(u"兼职科目"), QStringList{QStringLiteral("兼职=数学,书法美术,数学,书法美术,")});

    // Moving on leaves the marks and takes the highlight away.
    ed().set_current_cell(2, 2);
    EXPECT_TRUE(ed().grid().is_part_time(1, 2));
    EXPECT_EQ(ed().grid().background(2, 3), grid_colour::blue);
    EXPECT_EQ(ed().grid().background(3, 3), subject_colour::part_time);

    ed().set_current_cell(1, 2);
    ed().restore_row_scheduled();
    EXPECT_FALSE(ed().grid().is_part_time(1, 2));
    // Restoring clears the grade cells only; the 兼职 cell keeps its colour because that column is
    // part-time in itself.
    EXPECT_TRUE(ed().grid().is_part_time(1, 1));
    ASSERT_TRUE(save_subject_settings(tt_, ed().grid()));
    EXPECT_EQ(lines(u"兼职科目"), QStringList{QStringLiteral("兼职=书法美术,书法美术,")});

    // A subject with 兼职 periods stays part-time through a mark and its undoing, and the save
    // warns that its class periods go unscheduled with it.
    ed().set_current_cell(2, 1);
    ASSERT_TRUE(ed().edit_cell(2, 1, QStringLiteral("2")));
    ed().mark_row_unscheduled();
    ed().restore_row_scheduled();
    EXPECT_TRUE(ed().grid().is_part_time(2, 1));
    EXPECT_FALSE(ed().grid().is_part_time(2, 2));
    prompts_.clear();
    ASSERT_TRUE(save_subject_settings(tt_, ed().grid()));
    // 美术 is listed once, for its 2 periods in the 兼职 column, as its grade cells are unmarked
    // again. Those cells still hold 1 and 1, which is the case the save warns about. 书法美术 is
    // listed through marked cells and causes no prompt of its own.
    EXPECT_EQ(lines(u"兼职科目"), QStringList{QStringLiteral("兼职=美术,书法美术,书法美术,")});
    ASSERT_EQ(prompts_.messages().size(), 1);
    EXPECT_TRUE(prompts_.last_message().contains(QStringLiteral("“美术”")));
}

// Whether a name can be typed depends on the current column, not on the cell asked about: the same
// cell (1, 0) is editable with the cursor in column 1 and not with it in column 2. edit_cell
// applies the same rule, so the refused name leaves 数学 in place. Number cells are not bound by it.
TEST_F(SubjectEditorTest, TheNameColumnTakesTypingOnlyFromTheFirstTwoColumns) {
    ed().set_current_cell(1, 1);
    EXPECT_TRUE(ed().is_editable(1, 0));
    ed().set_current_cell(1, 2);
    EXPECT_FALSE(ed().is_editable(1, 0));
    EXPECT_FALSE(ed().edit_cell(1, 0, QStringLiteral("算术")));
    EXPECT_TRUE(ed().is_editable(1, 3));
    EXPECT_EQ(cell(1, 0), QStringLiteral("数学"));
}

}  // namespace
}  // namespace qinghe
