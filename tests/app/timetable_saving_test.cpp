/*
 * Checks how a timetable moves between the board in memory and its file: opening another one,
 * saving under another name and saving. The tests start from a small written school, change the
 * board or the lists beside it, run a command and read the result back as bytes, as section lines
 * or through a second OpenTimetable. Saving as copies the file on disk, while saving writes the
 * board, applies pending renames and then stores the adjustment logs in the options. The last
 * timetable in the options has to follow each switch, because loading takes its path from there.
 * Failed or cancelled commands are checked for what they leave untouched.
 */
#include <gtest/gtest.h>

#include "app/timetable_lifecycle.h"
#include "setup/rename.h"
#include "timetable_lifecycle_fixture.h"

namespace qinghe {
namespace {

// Opening another timetable, saving under another name and saving.
class TimetableSaving : public TimetableLifecycle {};

// ---- open_timetable ----

TEST_F(TimetableSaving, OpenShowsTheWelcomePageWhileChoosingAndTheGridAfter) {
    const QString a = write_school(QStringLiteral("甲"));
    const QString b = write_school(QStringLiteral("乙"));
    ASSERT_TRUE(start_with(a));

    // Page 2 is neither the welcome page (0) nor the grid (1), so going back to the former page
    // can be told from showing a fixed one.
    shell.show_page(2);
    shell.pages.clear();
    EXPECT_FALSE(open_timetable(tt));  // no answer: cancelled
    // The welcome page comes up while the dialog is open; cancelling then returns to the page
    // shown before.
    EXPECT_EQ(shell.pages, (QList<int>{0, 2}));
    EXPECT_EQ(tt.current_timetable_path(), a);

    shell.pages.clear();
    prompts.clear();
    prompts.answer_path(b);
    ASSERT_TRUE(open_timetable(tt));
    // After a successful load the grid is shown, whatever page was open earlier.
    EXPECT_EQ(shell.pages, (QList<int>{0, 1}));
    const auto dialog = first_of(prompts, Kind::OpenFile);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->initial, timetable_folder() + u'/');
    EXPECT_EQ(dialog->text, QStringLiteral("*.PKB|*.PKB"));
    EXPECT_EQ(tt.current_timetable_path(), b);
    // The options must agree with the open path, or the next start would load the former
    // timetable.
    EXPECT_EQ(OptionsIni().last_timetable(), b);
    EXPECT_EQ(shell.caption(), QStringLiteral("青禾排课系统 - ") + b);
}

TEST_F(TimetableSaving, OpenStartsInTheFolderOfTheLastTimetable) {
    const QString elsewhere = home.file(QStringLiteral("别处/甲.PKB"));
    ASSERT_TRUE(small_school().write(elsewhere));
    ASSERT_TRUE(start_with(elsewhere));
    // No answer is queued, so this cancels. The result is not checked because the test is about
    // the folder the dialog starts in.
    open_timetable(tt);
    const auto dialog = first_of(prompts, Kind::OpenFile);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->initial, home.file(QStringLiteral("别处/")));
}

TEST_F(TimetableSaving, OpeningWhileTransposedAndEditingExclusionsResetsBoth) {
    const QString a = write_school(QStringLiteral("甲"));
    const QString b = write_school(QStringLiteral("乙"));
    ASSERT_TRUE(start_with(a));
    toggle_exclusion_edit_mode(tt);
    toggle_header_orientation(tt);
    // Confirms that both modes are really on, otherwise the checks after opening would hold
    // without a reset.
    ASSERT_TRUE(tt.exclusion_edit_mode);
    ASSERT_TRUE(tt.grid.transposed());
    tt.swap_logs.set_classes(QStringLiteral("七(1)班,"));
    tt.schedule_run_count = 3;
    // The toggles above may have reset the view already, so the test looks for an increase and not
    // for a fixed number.
    const int resets = shell.view_resets;

    prompts.answer_path(b);
    ASSERT_TRUE(open_timetable(tt));
    EXPECT_FALSE(tt.exclusion_edit_mode);
    EXPECT_FALSE(tt.grid.transposed());
    EXPECT_GT(shell.view_resets, resets);
    EXPECT_TRUE(tt.swap_logs.classes().isEmpty());
    EXPECT_EQ(tt.schedule_run_count, 0);
    // Read at row 2, column 1 of the default layout, where the new file has its first lesson. A
    // grid still transposed would have it elsewhere.
    EXPECT_EQ(tt.grid.text(2, 1), lesson_text(QStringLiteral("数学"), QStringLiteral("李四")));
}

// Gives the fields values that differ from a fresh timetable, so that one left out of the reset
// shows up.
TEST_F(TimetableSaving, ResetClearsTheTimetablesMemoryButKeepsTheViewSettings) {
    const QString a = write_school(QStringLiteral("甲"));
    ASSERT_TRUE(start_with(a));
    tt.grid.set_layout(MasterGrid::Layout::Swapped);
    tt.exclusion_edit_mode = true;
    tt.master_grid_snapshot = {QStringLiteral("x")};
    tt.pending_subject_renames = {QStringLiteral("a@b")};
    tt.pending_teacher_renames = {QStringLiteral("c@d")};
    tt.manual_period_count = 4;
    tt.part_time_skipped_total = 2;
    tt.schedule_run_count = 5;
    tt.schedule_run_results = {RunResult{}};
    tt.swap_logs.set_classes(QStringLiteral("七(1)班,"));
    tt.swap_logs.set_teachers(QStringLiteral("张三,"));
    tt.class_view_mode = QStringLiteral("2");
    // Remembered for the comparison at the end: the periods of a day are a view setting and
    // outlive the timetable.
    const PeriodsOfDay periods = tt.periods_per_day;
    // These two lists come from the loaded file. If they were empty beforehand, finding them empty
    // afterwards would prove nothing.
    ASSERT_FALSE(tt.grade_class_counts.isEmpty());
    ASSERT_FALSE(tt.lesson_list.isEmpty());

    reset_timetable_state(tt);
    // Every field of the file state, also one added after this test was written.
    EXPECT_TRUE(tt.file_state() == TimetableFileState{});
    // The single checks overlap with the comparison above, but a failure here names the field.
    EXPECT_TRUE(tt.grade_class_counts.isEmpty());
    EXPECT_TRUE(tt.master_grid_snapshot.isEmpty());
    EXPECT_TRUE(tt.teacher_assignment_list.isEmpty());
    EXPECT_TRUE(tt.lesson_list.isEmpty());
    EXPECT_TRUE(tt.pending_subject_renames.isEmpty());
    EXPECT_TRUE(tt.pending_teacher_renames.isEmpty());
    EXPECT_EQ(tt.placed_period_count, 0);
    EXPECT_EQ(tt.unplaced_period_count, 0);
    EXPECT_EQ(tt.manual_period_count, 0);
    EXPECT_EQ(tt.part_time_skipped_total, 0);
    EXPECT_EQ(tt.schedule_run_count, 0);
    EXPECT_TRUE(tt.schedule_run_results.isEmpty());
    EXPECT_EQ(tt.days_per_week, 0);
    EXPECT_FALSE(tt.grid.transposed());
    EXPECT_FALSE(tt.exclusion_edit_mode);
    EXPECT_TRUE(tt.swap_logs.classes().isEmpty());
    EXPECT_TRUE(tt.swap_logs.teachers().isEmpty());
    // Belongs to the settings that stay, like the class view mode below.
    EXPECT_EQ(tt.periods_per_day, periods);
    EXPECT_EQ(tt.class_view_mode, QStringLiteral("2"));
}

// ---- save_timetable_as ----

TEST_F(TimetableSaving, SaveAsAppendsTheSuffixCopiesTheFileAndSwitchesToTheCopy) {
    const QString a = write_school(QStringLiteral("甲"));
    ASSERT_TRUE(start_with(a));
    // Taken before the board changes, as the file stays in this state through both the copy and
    // the later save.
    const QByteArray a_bytes = test::file_bytes(a);
    // Not yet saved: the copy holds the file as last saved, the board keeps the lesson.
    tt.grid.set_text(4, 1, lesson_text(QStringLiteral("语文"), QStringLiteral("张三")));

    prompts.answer_path(home.file(QStringLiteral("副本")));
    // From here on the copy is the open timetable, although its content is older than the board.
    ASSERT_TRUE(save_timetable_as(tt));
    const QString copy = home.file(QStringLiteral("副本.PKB"));
    const auto dialog = first_of(prompts, Kind::SaveFile);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->text, QStringLiteral("*.PKB|*.PKB"));
    EXPECT_TRUE(dialog->initial.startsWith(timetable_folder()));
    EXPECT_EQ(test::file_bytes(copy), a_bytes);
    // The suffix is added before the copy is made, so no file appears under the name as typed.
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("副本"))));
    EXPECT_EQ(tt.current_timetable_path(), copy);
    EXPECT_EQ(OptionsIni().last_timetable(), copy);
    EXPECT_TRUE(shell.caption().endsWith(copy));
    EXPECT_EQ(shell.caption(), QStringLiteral("青禾排课系统 - ") + copy);

    // The former file is no longer written.
    ASSERT_TRUE(save_timetable(tt));
    EXPECT_EQ(test::file_bytes(a), a_bytes);
    // The school brings two placed lessons and the one put at 4,1 is still on the board, so the
    // save into the copy counts 2 + 1 = 3.
    EXPECT_EQ(store_item(copy, QStringLiteral("课程表"), QStringLiteral("已排节数")),
              QStringLiteral("3"));
}

TEST_F(TimetableSaving, SaveAsReplacesAnExistingFile) {
    const QString a = write_school(QStringLiteral("甲"));
    const QString b = timetable_path(QStringLiteral("乙"));
    // Content that is no timetable at all. Equality with the source afterwards means the target
    // was replaced as a whole, not merged.
    test::put_file_bytes(b, "old");
    ASSERT_TRUE(start_with(a));
    prompts.answer_path(b);
    ASSERT_TRUE(save_timetable_as(tt));
    EXPECT_EQ(test::file_bytes(b), test::file_bytes(a));
}

TEST_F(TimetableSaving, SaveAsOntoTheOpenFileLeavesItAsItWas) {
    const QString a = write_school(QStringLiteral("甲"));
    ASSERT_TRUE(start_with(a));
    const QByteArray bytes = test::file_bytes(a);
    // Three ways to name the open file: its own path, the path without the four characters of
    // ".PKB", which are appended again, and a detour through "/./". A plain comparison of strings
    // would miss the last one.
    for (const QString& target :
         {a, a.left(a.size() - 4), timetable_folder() + QStringLiteral("/./甲.PKB")}) {
        SCOPED_TRACE(target.toStdString());
        prompts.answer_path(target);
        // The result is left open on purpose of the check: what counts is that the file and the
        // current path survive.
        save_timetable_as(tt);
        EXPECT_EQ(test::file_bytes(a), bytes);
        // Checked first because canonicalFilePath gives an empty string for a missing file, and
        // two empty strings would compare as equal.
        EXPECT_TRUE(QFileInfo(tt.current_timetable_path()).exists());
        EXPECT_EQ(QFileInfo(tt.current_timetable_path()).canonicalFilePath(),
                  QFileInfo(a).canonicalFilePath());
    }
    // Shows that no helper file and no second copy with another spelling remain in the folder.
    EXPECT_EQ(QDir(timetable_folder()).entryList(QDir::Files), QStringList{"甲.PKB"});
    // A save afterwards confirms that the current path, however it is spelled, can still be
    // written.
    ASSERT_TRUE(save_timetable(tt));
    EXPECT_EQ(tt.placed_period_count, 2);
    EXPECT_EQ(store_item(a, QStringLiteral("课程表"), QStringLiteral("已排节数")),
              QStringLiteral("2"));
}

TEST_F(TimetableSaving, CancellingSaveAsChangesNothing) {
    const QString a = write_school(QStringLiteral("甲"));
    ASSERT_TRUE(start_with(a));
    const QString caption = shell.caption();
    // No path is queued, which the recorder treats as a cancelled dialog.
    EXPECT_FALSE(save_timetable_as(tt));
    EXPECT_EQ(tt.current_timetable_path(), a);
    EXPECT_EQ(OptionsIni().last_timetable(), a);
    EXPECT_EQ(shell.caption(), caption);
    EXPECT_EQ(QDir(timetable_folder()).entryList(QDir::Files), QStringList{"甲.PKB"});
}

// ---- save_timetable ----

class SaveTimetable : public TimetableLifecycle {
  protected:
    // The base has to be set up first, since write_school and start_with rely on it. Clearing the
    // prompts lets the tests compare the complete list of messages from a save.
    void SetUp() override {
        TimetableLifecycle::SetUp();
        path = write_school(QStringLiteral("甲"));
        ASSERT_TRUE(start_with(path));
        prompts.clear();
    }

    // Puts a lesson on the board the way a user's edit would leave it, without touching the
    // counters. What marks it as placed by hand is the background colour alone; without fixed, the
    // colour the cell had stays.
    void place(int row, int col, const QString& subject, const QString& teacher,
               bool fixed = false) {
        tt.grid.set_text(row, col, lesson_text(subject, teacher));
        if (fixed) tt.grid.set_background(row, col, grid_colour::fixed_lesson);
    }

    QString path;
};

TEST_F(SaveTimetable, WritesTheScheduleUnplacedLessonsAndExcludedPositions) {
    // The loaded school already has lessons at 2,1 and 3,2, the latter fixed, and excluded
    // positions at 2,3 and 4,10. Everything below is added to these.
    place(2, 5, QStringLiteral("语文"), QStringLiteral("张三"), true);
    place(4, 9, QStringLiteral("数学"), QStringLiteral("李四"));
    tt.grid.set_text(3, 6, QStringLiteral("不排"));
    // A lesson cell splits into two parts, subject and teacher. Three parts, or a single line as
    // at 4,2, are left out of the saved schedule.
    tt.grid.set_text(3, 1, QStringLiteral("a\r\n\r\nb\r\n\r\nc"));  // no lesson: three parts
    // The match is exact, so the trailing space keeps 3,3 out of the excluded positions.
    tt.grid.set_text(3, 3, QStringLiteral("不排 "));                // neither lesson nor excluded
    tt.grid.set_text(4, 2, QStringLiteral("单独一行"));
    // List order, not roster order.
    tt.lesson_list = {unplaced(QStringLiteral("李四"), QStringLiteral("七(1)班 数学 2 节,")),
                      unplaced(QStringLiteral("张三"), QStringLiteral("七(2)班 语文 3 节,"))};
    // The sum of the two entries above, 2 + 3. It is set by hand because assigning the list does
    // not count anything.
    tt.unplaced_period_count = 5;

    ASSERT_TRUE(save_timetable(tt));
    EXPECT_EQ(prompts.messages(), QStringList{kSaved});
    // Lessons are written by row and then by column, so 2,5 comes before 3,2 although it was
    // placed later. The fixed ones are repeated in 手工排课, and 已排节数 is the length of the first list:
    // two from the school and two added.
    EXPECT_EQ(
        section_lines(path, QStringLiteral("课程表")),
        (QStringList{
            QStringLiteral("已排课表=2,1,数学,李四|2,5,语文,张三|3,2,语文,张三|4,9,数学,李四"),
            QStringLiteral("手工排课=2,5,语文,张三|3,2,语文,张三"),
            QStringLiteral("已排节数=4"),
        }));
    EXPECT_EQ(
        section_lines(path, QStringLiteral("未排课程")),
        (QStringList{QStringLiteral("李四=七(1)班 数学 2 节,"),
                     QStringLiteral("张三=七(2)班 语文 3 节,"), QStringLiteral("未排总节数=5")}));
    // Two positions from the school and the new one at 3,6, again by row and column.
    EXPECT_EQ(section_lines(path, QStringLiteral("排除设置")),
              QStringList{QStringLiteral("排除位置=2,3|3,6|4,10")});
    // The counters are the board's, not the save's.
    EXPECT_EQ(tt.placed_period_count, 2);
    EXPECT_EQ(tt.unplaced_period_count, 5);
}

TEST_F(SaveTimetable, AnEmptyBoardGivesEmptyListsAndZeroCounts) {
    // Starts at row 2 and column 1 to spare the header cells, which belong to the layout and not
    // to the schedule.
    for (int r = 2; r < tt.grid.row_count(); ++r) {
        for (int c = 1; c < tt.grid.column_count(); ++c) {
            tt.grid.set_text(r, c, QString());
            // The colour is cleared too, since it carries the mark of a fixed lesson independently
            // of the text.
            tt.grid.set_background(r, c, grid_colour::white);
        }
    }
    tt.lesson_list.clear();
    tt.unplaced_period_count = 0;

    ASSERT_TRUE(save_timetable(tt));
    // The items are written with empty values rather than left out, so the lists of the previous
    // save cannot survive.
    EXPECT_EQ(section_lines(path, QStringLiteral("课程表")),
              (QStringList{QStringLiteral("已排课表="), QStringLiteral("手工排课="),
                           QStringLiteral("已排节数=0")}));
    // The teachers' lines of the previous save are gone; the section is rebuilt and not just added
    // to.
    EXPECT_EQ(section_lines(path, QStringLiteral("未排课程")),
              QStringList{QStringLiteral("未排总节数=0")});
    EXPECT_EQ(section_lines(path, QStringLiteral("排除设置")),
              QStringList{QStringLiteral("排除位置=")});

    // Loads the same file, because the last timetable in the options still points to it.
    OpenTimetable reopened;
    ASSERT_TRUE(load_timetable(reopened));
    EXPECT_EQ(reopened.grid.texts(), tt.grid.texts());
    EXPECT_EQ(reopened.placed_period_count, 0);
}

TEST_F(SaveTimetable, ReopeningGivesBackTheSavedBoard) {
    place(2, 5, QStringLiteral("语文"), QStringLiteral("张三"), true);
    place(4, 9, QStringLiteral("数学"), QStringLiteral("李四"));
    // Takes something away as well as adding to the board, so that stale entries in the file would
    // come back on reopening and be noticed.
    tt.grid.set_text(2, 3, QString());  // no longer excluded
    tt.grid.set_background(2, 3, grid_colour::white);
    tt.grid.set_text(3, 7, QStringLiteral("不排"));
    tt.grid.set_background(3, 2, grid_colour::white);  // no longer hand-placed
    tt.lesson_list = {unplaced(QStringLiteral("张三"), QStringLiteral("七(2)班 语文 3 节,"))};
    tt.unplaced_period_count = 3;
    ASSERT_TRUE(save_timetable(tt));

    OpenTimetable reopened;
    ASSERT_TRUE(load_timetable(reopened));
    EXPECT_EQ(reopened.grid.texts(), tt.grid.texts());
    for (int r = 2; r < tt.grid.row_count(); ++r) {
        for (int c = 1; c < tt.grid.column_count(); ++c) {
            // The texts do not show which lessons are fixed, so the mark is compared cell by cell;
            // the row and column are printed on failure.
            EXPECT_EQ(reopened.grid.is_fixed(r, c), tt.grid.is_fixed(r, c)) << r << ',' << c;
        }
    }
    EXPECT_EQ(reopened.lesson_list, tt.lesson_list);
    // Loading counts the lessons in the file, 2 + 2 = 4. The saved timetable's own counter was not
    // updated by place(), so the two are not compared with each other.
    EXPECT_EQ(reopened.placed_period_count, 4);
    EXPECT_EQ(reopened.unplaced_period_count, 3);
}

TEST_F(SaveTimetable, SavingTheSwappedLayoutStoresDefaultPositions) {
    // Placed before the header is swapped, so 3,7 is a position of the default layout.
    place(3, 7, QStringLiteral("数学"), QStringLiteral("李四"), true);
    toggle_header_orientation(tt);
    ASSERT_TRUE(tt.grid.transposed());

    ASSERT_TRUE(save_timetable(tt));
    // Saving puts the board back into the default layout, and it stays there afterwards.
    EXPECT_FALSE(tt.grid.transposed());
    // The new lesson is stored as 3,7. Positions taken from the swapped board would have rows and
    // columns exchanged.
    EXPECT_EQ(section_lines(path, QStringLiteral("课程表")),
              (QStringList{QStringLiteral("已排课表=2,1,数学,李四|3,2,语文,张三|3,7,数学,李四"),
                           QStringLiteral("手工排课=3,2,语文,张三|3,7,数学,李四"),
                           QStringLiteral("已排节数=3")}));
    EXPECT_EQ(section_lines(path, QStringLiteral("排除设置")),
              QStringList{QStringLiteral("排除位置=2,3|4,10")});

    OpenTimetable reopened;
    ASSERT_TRUE(load_timetable(reopened));
    EXPECT_EQ(reopened.grid.texts(), tt.grid.texts());
    EXPECT_TRUE(reopened.grid.is_fixed(3, 7));
}

TEST_F(SaveTimetable, AppliesPendingRenamesOnceToTheWholeFile) {
    // The board and its unplaced lessons already show the new names, as the setup windows
    // leave them.
    rename_on_board(tt, RenameKind::Subject, QStringLiteral("数学"), QStringLiteral("算术"));
    rename_on_board(tt, RenameKind::Teacher, QStringLiteral("李四"), QStringLiteral("李老师"));
    ASSERT_EQ(tt.grid.text(2, 1), lesson_text(QStringLiteral("算术"), QStringLiteral("李老师")));
    // An entry has the form old@new. One part or three parts make no pair; such entries must
    // neither stop the save nor stay in the list.
    tt.pending_subject_renames = {QStringLiteral("数学@算术"), QStringLiteral("不成对")};
    tt.pending_teacher_renames = {QStringLiteral("李四@李老师"), QStringLiteral("a@b@c")};

    ASSERT_TRUE(save_timetable(tt));
    EXPECT_TRUE(tt.pending_subject_renames.isEmpty());
    EXPECT_TRUE(tt.pending_teacher_renames.isEmpty());
    const StoreBatch file(path, kDataPassword);
    // Searches the complete text of the file, so an old name left in a section that saving does
    // not rebuild from the board is found too.
    EXPECT_FALSE(file.plain_text().contains(QStringLiteral("数学")));
    EXPECT_FALSE(file.plain_text().contains(QStringLiteral("李四")));
    // The setup sections are not on the board, so this name can only have come from the rename
    // applied to the file.
    EXPECT_EQ(file.read(QStringLiteral("科目设置"), QStringLiteral("科目2")),
              QStringLiteral("算术"));
    // The teacher is the key here and the subject is part of the value, so both kinds of rename
    // meet in one line.
    EXPECT_EQ(file.read(QStringLiteral("未排课程"), QStringLiteral("李老师")),
              QStringLiteral("七(2)班 算术 3 节,"));
    EXPECT_TRUE(file.read(QStringLiteral("教师任课设置"), QStringLiteral("教师名单"))
                    .contains(QStringLiteral("李老师")));

    // A second save applies nothing: an old name written since stays as it is.
    place(4, 1, QStringLiteral("数学"), QStringLiteral("李四"));
    ASSERT_TRUE(save_timetable(tt));
    // The old names come last because row 4 is the last one in use. Had the renames stayed
    // pending, they would have become the new names again.
    EXPECT_TRUE(store_item(path, QStringLiteral("课程表"), QStringLiteral("已排课表"))
                    .endsWith(QStringLiteral("4,1,数学,李四")));
}

TEST_F(SaveTimetable, WritesTheAdjustmentLogsForThisTimetable) {
    // Only the class log is filled, to show that the two logs are handled separately.
    tt.swap_logs.set_classes(QStringLiteral("七(1)班,七(2)班,"));
    ASSERT_TRUE(save_timetable(tt));
    const OptionsIni ini;
    const IniFile& options = ini.file();
    EXPECT_EQ(options.read(QStringLiteral("调课记录"), QStringLiteral("班级调课")),
              QStringLiteral("七(1)班,七(2)班,"));
    // The empty teacher log gets no entry at all, as opposed to an entry with an empty value.
    EXPECT_FALSE(options.value(QStringLiteral("调课记录"), QStringLiteral("教师调课")));
    // The path ties the logs to this timetable, since the options are shared by all of them.
    EXPECT_EQ(options.read(QStringLiteral("调课记录"), QStringLiteral("课表名")), path);
}

TEST_F(SaveTimetable, WithoutLogsTheOptionsKeepTheirLogSection) {
    // The section belongs to some other timetable. A save that has no logs of its own must not
    // claim or clear it.
    OptionsIni().file().write(QStringLiteral("调课记录"), QStringLiteral("课表名"),
                              QStringLiteral("/别的课表.PKB"));
    ASSERT_TRUE(save_timetable(tt));
    EXPECT_EQ(OptionsIni().file().read(QStringLiteral("调课记录"), QStringLiteral("课表名")),
              QStringLiteral("/别的课表.PKB"));
}

TEST_F(SaveTimetable, AFailedWriteIsReportedAndKeepsTheRenamesPending) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas below capture nothing and get
        // the path as an argument.
        void (*spoil)(const QString& path);
    };
    const Case cases[] = {
        {"deleted", [](const QString& p) { QFile::remove(p); }},
        {"damaged", [](const QString& p) { test::put_file_bytes(p, QByteArray(100, '\x11')); }},
        {"replaced by a folder",
         [](const QString& p) {
             QFile::remove(p);
             QDir().mkpath(p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loads the intact file again in each pass, before it is spoiled, so that the failure
        // occurs in saving and not in loading.
        ASSERT_TRUE(start_with(path));
        prompts.clear();
        tt.pending_subject_renames = {QStringLiteral("数学@算术")};
        tt.swap_logs.set_classes(QStringLiteral("七(1)班,"));
        c.spoil(path);
        // What is on disk after the damage is the reference: a failed save may neither repair nor
        // recreate the file.
        const QByteArray spoiled = test::file_bytes(path);

        EXPECT_FALSE(save_timetable(tt));
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_NE(prompts.last_message(), kSaved);
        // The rename has not reached the file, so it has to stay in the list for the next attempt.
        EXPECT_EQ(tt.pending_subject_renames, QStringList{"数学@算术"});
        EXPECT_EQ(test::file_bytes(path), spoiled);
        // The logs are written after the timetable; when that fails they must not reach the
        // options.
        EXPECT_FALSE(
            OptionsIni().file().value(QStringLiteral("调课记录"), QStringLiteral("班级调课")));

        // The first call removes the folder of the third case, the second a leftover file.
        // Afterwards the school is written anew for the next pass.
        QDir(path).removeRecursively();
        QFile::remove(path);
        ASSERT_TRUE(small_school().write(path));
    }
}

TEST_F(SaveTimetable, LogsThatCannotBeWrittenAreReportedInsteadOfSaved) {
    ASSERT_TRUE(start_with(path));
    prompts.clear();
    tt.swap_logs.set_classes(QStringLiteral("七(1)班,"));
    // An options "file" that is a folder takes no write.
    QFile::remove(options_path());
    ASSERT_TRUE(QDir().mkpath(options_path()));

    EXPECT_FALSE(save_timetable(tt));
    // The timetable comes first and is on disk by now, so the message says so and names just the
    // part that failed. It takes the place of the usual success message.
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("课表已经保存,但调课记录无法写入配置.ini!")});
    // The timetable itself was written.
    EXPECT_TRUE(StoreBatch(path, kDataPassword).has_section(QStringLiteral("课程表")));
    // Removes the folder that stands where the options file belongs.
    QDir(options_path()).removeRecursively();
}

TEST_F(SaveTimetable, ALockedTimetableIsNotSaved) {
    prompts.answer_question(false);
    ASSERT_TRUE(toggle_timetable_lock(tt));
    const QByteArray bytes = test::file_bytes(path);
    // Changes the board directly, without going through a guarded command, so that there is
    // unsaved work to lose.
    place(4, 1, QStringLiteral("语文"), QStringLiteral("张三"));
    tt.pending_subject_renames = {QStringLiteral("数学@算术")};
    prompts.clear();

    // The menu command checks the lock before it saves, so the refusal comes before anything is
    // written or any rename applied.
    EXPECT_FALSE(save_timetable_menu(tt));
    EXPECT_EQ(prompts.messages(), QStringList{kLockRefusal});
    EXPECT_EQ(test::file_bytes(path), bytes);
    EXPECT_EQ(tt.pending_subject_renames, QStringList{"数学@算术"});
    // A refused save keeps the work on the board, ready to be saved after unlocking.
    EXPECT_EQ(tt.grid.text(4, 1), lesson_text(QStringLiteral("语文"), QStringLiteral("张三")));
}

TEST_F(SaveTimetable, TheMenuSavesAnUnlockedTimetable) {
    place(4, 1, QStringLiteral("语文"), QStringLiteral("张三"));
    ASSERT_TRUE(save_timetable_menu(tt));
    EXPECT_EQ(prompts.messages(), QStringList{kSaved});
    // Two lessons from the school and the one placed above.
    EXPECT_EQ(store_item(path, QStringLiteral("课程表"), QStringLiteral("已排节数")),
              QStringLiteral("3"));
}

}  // namespace
}  // namespace qinghe
