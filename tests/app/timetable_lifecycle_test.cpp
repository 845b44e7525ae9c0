/*
 * Drives creating, loading, saving and refusing timetables against real files in a temporary
 * program folder, with the user's answers queued in a prompt recorder. A test queues its answers
 * first, then calls the command, then compares the return value, the prompts shown, the bytes on
 * disk, the remembered last timetable and the state of the open board. Loads at program start go
 * through the options, which name the file to read, while loads from the menu take their path from
 * a queued dialog answer. Most refusals are checked twice over: the file at fault keeps its bytes,
 * and whatever was open before stays open under its own path.
 */
#include "app/timetable_lifecycle.h"

#include <gtest/gtest.h>

#include <memory>

#include "timetable/school_frame.h"
#include "timetable_lifecycle_fixture.h"

namespace qinghe {
namespace {

// ---- new_timetable ----

TEST_F(TimetableLifecycle, NewTimetableCreatesTheFileWithItsCreationRecordAndOpensIt) {
    // The recorder hands out answers queued beforehand, so the name has to be waiting before
    // new_timetable asks for it.
    prompts.answer_text(QStringLiteral("初一课表"));
    ASSERT_TRUE(new_timetable(tt));

    const QString path = timetable_path(QStringLiteral("初一课表"));
    const auto asked = first_of(prompts, Kind::InputText);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->text, QStringLiteral("请填入课表名称"));
    EXPECT_EQ(asked->caption, QStringLiteral("新建课表"));
    // The name prompt was recorded above, yet messages() is empty: input prompts do not count as
    // messages, so this checks that creation shows no notice or question.
    EXPECT_TRUE(prompts.messages().isEmpty());

    ASSERT_TRUE(QFileInfo::exists(path));
    const QStringList record = section_lines(path, QStringLiteral("排课文件创建信息"));
    ASSERT_EQ(record.size(), 3);
    EXPECT_EQ(record[0], QStringLiteral("软件名=青禾排课系统"));
    // The value is not pinned to a text. The prefix check together with the length check on the
    // next line demands that something follows the equals sign.
    EXPECT_TRUE(record[1].startsWith(QStringLiteral("软件作者=")));
    EXPECT_GT(record[1].size(), QStringLiteral("软件作者=").size());
    EXPECT_EQ(record[2], QStringLiteral("版本号=4.1"));
    // Nothing else goes into a new timetable.
    EXPECT_EQ(StoreBatch(path, kDataPassword).plain_text(),
              QStringLiteral("[排课文件创建信息]\r\n") + record.join(QStringLiteral("\r\n")) +
                  QStringLiteral("\r\n"));

    // Creating also opens: the new path has to be both the current timetable and the one the next
    // start will load, or the two would drift apart after a restart.
    EXPECT_EQ(tt.current_timetable_path(), path);
    EXPECT_EQ(OptionsIni().last_timetable(), path);
    EXPECT_EQ(shell.caption(), QStringLiteral("青禾排课系统 - ") + path);
    EXPECT_EQ(tt.lock_caption(), QStringLiteral("锁定课表"));
    EXPECT_EQ(shell.opened(ShellWindow::SchoolSetup), 1);
}

// A cancelled prompt gives an empty optional and a confirmed blank field gives an empty string.
// Both leave the open timetable, its cells and the folder as they were, and neither shows a
// message, unlike the malformed names in the next test.
TEST_F(TimetableLifecycle, NewTimetableWithoutANameDoesNothingSilently) {
    const QString open = write_school(QStringLiteral("甲"));
    ASSERT_TRUE(start_with(open));
    const QStringList cells = tt.grid.texts();
    prompts.clear();

    for (const std::optional<QString>& answer :
         {std::optional<QString>(), std::optional(QString())}) {
        // Tests whether the optional holds a value, not whether the string has text, so the
        // confirmed empty string is traced as "empty".
        SCOPED_TRACE(answer ? "empty" : "cancelled");
        prompts.answer_text(answer);
        EXPECT_FALSE(new_timetable(tt));
        EXPECT_TRUE(prompts.messages().isEmpty());
        EXPECT_EQ(tt.current_timetable_path(), open);
        EXPECT_EQ(OptionsIni().last_timetable(), open);
        EXPECT_EQ(tt.grid.texts(), cells);
        // Zero even though 甲 was loaded above: opening an existing timetable does not bring up the
        // school setup, creating one does.
        EXPECT_EQ(shell.opened(ShellWindow::SchoolSetup), 0);
        EXPECT_EQ(QDir(timetable_folder()).entryList(QDir::Files), QStringList{"甲.PKB"});
    }
}

// A name that was typed but cannot be a plain file name gets exactly one notice, and nothing is
// created, opened or recorded.
TEST_F(TimetableLifecycle, NewTimetableRefusesNamesThatAreNoPlainFileName) {
    const QString open = write_school(QStringLiteral("甲"));
    ASSERT_TRUE(start_with(open));
    const QByteArray open_bytes = test::file_bytes(open);

    // Covers both kinds of slash, two dots in a row even inside a name, blanks alone, and control
    // characters up to 0x7f. The 0x01 case is joined from two parts because a hex escape takes in
    // every hex digit after it: written as one literal, \x01a would be the single character 0x1a.
    const QString names[] = {
        QStringLiteral("a/b"),       QStringLiteral("a\\b"),
        QStringLiteral(".."),        QStringLiteral("../甲"),
        QStringLiteral("x..y"),      QStringLiteral("   "),
        QStringLiteral("a\tb"),      QStringLiteral("a\rb"),
        QString(QChar(0x01)) + u'a', QStringLiteral("a") + QChar(0x7f),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        prompts.clear();
        prompts.answer_text(name);
        EXPECT_FALSE(new_timetable(tt));
        EXPECT_EQ(count_of(prompts, Kind::Information), 1);
        EXPECT_EQ(tt.current_timetable_path(), open);
        EXPECT_EQ(OptionsIni().last_timetable(), open);
        EXPECT_EQ(shell.opened(ShellWindow::SchoolSetup), 0);
        EXPECT_EQ(QDir(timetable_folder()).entryList(QDir::Files), QStringList{"甲.PKB"});
        // A name such as ../甲 points out of the timetable folder, so the folder holding the
        // options file is listed as well to catch a file written there.
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{"配置.ini"});
        EXPECT_EQ(test::file_bytes(open), open_bytes);
    }
}

// 甲 is written to disk but not opened, so after the refusal there must still be no open timetable
// and no remembered path.
TEST_F(TimetableLifecycle, NewTimetableAsksBeforeReplacingATimetableOfTheSameName) {
    const QString path = write_school(QStringLiteral("甲"));
    const QByteArray before = test::file_bytes(path);

    prompts.answer_text(QStringLiteral("甲"));
    prompts.answer_question(false);
    EXPECT_FALSE(new_timetable(tt));
    EXPECT_EQ(count_of(prompts, Kind::Question), 1);
    EXPECT_EQ(test::file_bytes(path), before);
    EXPECT_FALSE(tt.is_open());
    EXPECT_TRUE(OptionsIni().last_timetable().isEmpty());
    EXPECT_EQ(shell.opened(ShellWindow::SchoolSetup), 0);

    prompts.answer_text(QStringLiteral("甲"));
    prompts.answer_question(true);
    ASSERT_TRUE(new_timetable(tt));
    EXPECT_EQ(tt.current_timetable_path(), path);
    const StoreBatch replaced(path, kDataPassword);
    // The fixture's lessons were in the file before. Finding the creation record but no 课程表
    // section shows that the old file was replaced as a whole and not merged with the new one.
    EXPECT_TRUE(replaced.has_section(QStringLiteral("排课文件创建信息")));
    EXPECT_FALSE(replaced.has_section(QStringLiteral("课程表")));
    EXPECT_EQ(shell.opened(ShellWindow::SchoolSetup), 1);
}

// The old timetable is locked, has lessons and has a rename pending, so that each kind of leftover
// has something to clear when the new one is created.
TEST_F(TimetableLifecycle, NewTimetableClearsThePreviousBoardAtOnce) {
    const QString old_path = write_school(
        QStringLiteral("甲"), with_item(small_school(), QStringLiteral("锁定课表"),
                                        QStringLiteral("是否锁定"), QStringLiteral("真")));
    ASSERT_TRUE(start_with(old_path));
    // One lesson from placed and one from hand_placed: both kinds count as placed periods.
    ASSERT_EQ(tt.placed_period_count, 2);
    ASSERT_EQ(tt.lock_caption(), QStringLiteral("解锁课表"));
    tt.pending_subject_renames = {QStringLiteral("语文@国文")};
    const QByteArray old_bytes = test::file_bytes(old_path);

    prompts.answer_text(QStringLiteral("乙"));
    ASSERT_TRUE(new_timetable(tt));
    for (const QString& text : tt.grid.texts()) EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(tt.lesson_list.isEmpty());
    EXPECT_EQ(tt.placed_period_count, 0);
    EXPECT_EQ(tt.unplaced_period_count, 0);
    EXPECT_TRUE(tt.pending_subject_renames.isEmpty());
    EXPECT_EQ(tt.lock_caption(), QStringLiteral("锁定课表"));
    // An optional without a value does not equal false, so this passes only if the shell was told
    // of a lock state and the last one it heard was unlocked.
    EXPECT_EQ(shell.lock_shown, false);

    // What a save now writes goes to the new timetable and nothing of the old board with it.
    ASSERT_TRUE(save_timetable(tt));
    EXPECT_EQ(test::file_bytes(old_path), old_bytes);
    const QString new_path = timetable_path(QStringLiteral("乙"));
    EXPECT_EQ(store_item(new_path, QStringLiteral("课程表"), QStringLiteral("已排节数")),
              QStringLiteral("0"));
    // 李四 teaches in the old timetable alone. Searching the whole decrypted text finds him in
    // whatever section a leftover might have been written.
    EXPECT_FALSE(StoreBatch(new_path, kDataPassword).plain_text().contains(QStringLiteral("李四")));
}

// ---- load_timetable at start ----

TEST_F(TimetableLifecycle, FirstStartAsksANameAndEndsTheProgramWhenRefused) {
    // An empty optional stands for the cancelled name prompt. The options name no timetable yet,
    // which is what makes load_timetable ask for a name instead of reading a file.
    prompts.answer_text(std::nullopt);
    prompts.answer_question(false);
    EXPECT_FALSE(load_timetable(tt));

    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.shown()[0].kind, Kind::InputText);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("请填入课表名称"));
    EXPECT_EQ(prompts.shown()[1].kind, Kind::Question);
    EXPECT_EQ(prompts.shown()[1].text, kFirstUse);
    // Zero means that the shell was asked to end the program. When no exit was asked for, the
    // shell reports -1, as the tests below expect.
    EXPECT_EQ(shell.exit_code(), 0);
    EXPECT_FALSE(tt.is_open());
    // Refusing may leave the folder absent or present but empty. Both are accepted, as long as
    // there is no file in it.
    EXPECT_FALSE(QDir(timetable_folder()).exists() &&
                 !QDir(timetable_folder()).entryList(QDir::Files).isEmpty());
}

// Cancelling and giving an unusable name lead to the same first-use question, and a yes goes back
// to the name prompt, so the loop ends with a usable name or a no.
TEST_F(TimetableLifecycle, FirstStartAsksTheNameAgainAfterYes) {
    prompts.answer_text(std::nullopt);
    prompts.answer_question(true);
    prompts.answer_text(QStringLiteral("   "));  // refused as a name: the first-use question again
    prompts.answer_question(true);
    prompts.answer_text(QStringLiteral("新课表"));
    ASSERT_TRUE(load_timetable(tt));

    QList<Kind> kinds;
    for (const auto& s : prompts.shown()) kinds.append(s.kind);
    // Cancelled name, question, blank name, the notice refusing it, question, good name. Comparing
    // the whole sequence also catches a prompt that is repeated or left out.
    EXPECT_EQ(kinds, (QList<Kind>{Kind::InputText, Kind::Question, Kind::InputText,
                                  Kind::Information, Kind::Question, Kind::InputText}));
    const QString path = timetable_path(QStringLiteral("新课表"));
    EXPECT_EQ(tt.current_timetable_path(), path);
    EXPECT_EQ(OptionsIni().last_timetable(), path);
    EXPECT_EQ(shell.exit_code(), -1);
    EXPECT_EQ(shell.opened(ShellWindow::SchoolSetup), 1);
    EXPECT_EQ(shell.caption(), QStringLiteral("青禾排课系统 - ") + path);
}

// Six days instead of the fixture's five, so the size of the board has to come from the file and
// cannot be a fixed default.
TEST_F(TimetableLifecycle, LoadingBuildsTheBoardFromTheFile) {
    test::FixtureSchool s = small_school();
    s.days = 6;
    const QString path = write_school(QStringLiteral("甲"), s);
    ASSERT_TRUE(start_with(path));

    EXPECT_EQ(tt.days_per_week, 6);
    // Three periods start at row 2, so two rows precede them: 2 + 3 = 5.
    EXPECT_EQ(tt.grid.row_count(), 5);
    // Two classes on six days take 12 columns, and one leading column makes 13. Columns run
    // through the classes of a day before the next day starts, so column 10 is the second class on
    // day 5: (5 - 1) * 2 + 2.
    EXPECT_EQ(tt.grid.column_count(), 13);
    EXPECT_EQ(tt.grid.text(2, 1), lesson_text(QStringLiteral("数学"), QStringLiteral("李四")));
    // Same board, two origins: a lesson from placed is movable, one from hand_placed is fixed. Row
    // 3, column 2 below is the fixed one.
    EXPECT_FALSE(tt.grid.is_fixed(2, 1));
    EXPECT_EQ(tt.grid.text(3, 2), lesson_text(QStringLiteral("语文"), QStringLiteral("张三")));
    EXPECT_TRUE(tt.grid.is_fixed(3, 2));
    EXPECT_EQ(tt.grid.text(2, 3), QStringLiteral("不排"));
    EXPECT_EQ(tt.grid.text(4, 10), QStringLiteral("不排"));
    EXPECT_EQ(tt.placed_period_count, 2);
    // The total stored in the file, matching the 4 periods of 张三 and the 3 of 李四.
    EXPECT_EQ(tt.unplaced_period_count, 7);
    // Three entries were stored under 未排课程, but the total is not a teacher's entry and must not
    // appear in the list.
    ASSERT_EQ(tt.lesson_list.size(), 2);
    EXPECT_EQ(tt.lesson_list[0].teacher, QStringLiteral("张三"));
    EXPECT_EQ(tt.lesson_list[1].subject, QStringLiteral("七(2)班 数学 3 节,"));
    EXPECT_EQ(shell.caption(), QStringLiteral("青禾排课系统 - ") + path);
    EXPECT_EQ(shell.status(0), QStringLiteral("课表读取完毕"));
    // The load has to end its busy state again, or the window would go on showing it after the
    // status says that reading is done.
    EXPECT_FALSE(shell.busy());
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// The open timetable keeps what its opening read, so the next read or save does not read the
// file afresh; another timetable opened beside it keeps its own and leaves this one's alone.
TEST_F(TimetableLifecycle, TheOpenTimetableKeepsWhatItReadAndNoOtherTimetableTouchesIt) {
    const QString path = write_school(QStringLiteral("甲"));
    test::FixtureSchool other_school = small_school();
    other_school.days = 6;
    const QString other_path = write_school(QStringLiteral("乙"), other_school);
    const QString text = StoreBatch(path, kDataPassword).plain_text();
    const QString other_text = StoreBatch(other_path, kDataPassword).plain_text();
    // Guards the test itself: with equal texts, the comparisons below could not tell one
    // timetable's kept text from the other's.
    ASSERT_NE(text, other_text);
    ASSERT_TRUE(start_with(path));
    EXPECT_EQ(tt.document().kept_text(), text);

    OpenTimetable other;
    ASSERT_TRUE(load_timetable_file(other, other_path, true));
    EXPECT_EQ(other.document().kept_text(), other_text);
    EXPECT_EQ(tt.document().kept_text(), text);

    // A write through one is kept by that one only.
    ASSERT_TRUE(other.document().write(QStringLiteral("学校名称"), QStringLiteral("校名"),
                                       QStringLiteral("乙校")));
    EXPECT_EQ(tt.document().kept_text(), text);
    // After a write the kept text has to match what a fresh read of the file gives. If it lagged
    // behind, the next save would start from old content.
    EXPECT_EQ(other.document().kept_text(), StoreBatch(other_path, kDataPassword).plain_text());
    EXPECT_EQ(tt.days_per_week, 5);
    EXPECT_EQ(other.days_per_week, 6);
}

// A grade far larger than any school opens whole; a file beyond the bounds is refused, for the
// board cut to them would show and save its lessons in other classes and days.
TEST_F(TimetableLifecycle, LargeGradesOpenWholeAndAFileBeyondTheBoundsIsRefused) {
    // An empty damage text marks a case that must open; otherwise it is the part of the report
    // naming the entry, its value and the bound. The bound is 1000, so adding 3 gives the 1003 in
    // the message, and 9 days exceed the 7 allowed.
    const struct {
        const char* what;
        int classes;
        int days;
        QString damage;
    } cases[] = {
        {"253 classes", 253, 5, {}},
        {"more classes than the bound", kMostClassesPerGrade + 3, 5,
         u"班级设置/七年级班级数=1003,本程序每个年级最多排 1000 个班"_qs},
        {"more days than a week has", 3, 9, u"每周上班天数/数量=9,本程序每周最多排 7 天"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        test::FixtureSchool s;
        s.grades = {{c.classes, QStringLiteral("2+1+0")}};
        s.days = c.days;
        s.subjects = {{QStringLiteral("语文"), {1}}};
        // The single teacher teaches the last class of the grade, the first one lost if the board
        // were cut short.
        const QString last_class = QStringLiteral("七(%1)班").arg(c.classes);
        s.teachers = {{QStringLiteral("张三"), {{last_class, QStringLiteral("语文")}}}};
        // The last class, on the first day.
        s.placed = {{2, c.classes, QStringLiteral("语文"), QStringLiteral("张三")}};
        // The case label doubles as the file name, so it has to stay a valid plain file name, and
        // a different one for each case.
        const QString path = write_school(QString::fromUtf8(c.what), s);
        if (!c.damage.isEmpty()) {
            EXPECT_FALSE(start_with(path));
            EXPECT_EQ(prompts.messages(),
                      QStringList{QStringLiteral("课表文件已损坏,打开它会丢失其中的课:\r\n") +
                                  path + QStringLiteral("\r\n") + c.damage +
                                  QStringLiteral("\r\n未打开课表,课表文件保持不变。")});
            continue;
        }
        ASSERT_TRUE(start_with(path));
        ASSERT_EQ(tt.grade_class_counts.size(), 1);
        EXPECT_EQ(tt.grade_class_counts[0].class_count, c.classes);
        // For 253 classes on 5 days this is 253 * 5 + 1 = 1266 columns. On the first day the
        // column number equals the class number, so column 253 holds the last class.
        EXPECT_EQ(tt.grid.column_count(), c.classes * c.days + 1);
        EXPECT_EQ(tt.grid.class_of_column(c.classes), last_class);
        EXPECT_EQ(tt.grid.text(2, c.classes),
                  lesson_text(QStringLiteral("语文"), QStringLiteral("张三")));
        EXPECT_EQ(tt.placed_period_count, 1);
        EXPECT_EQ(prompts.messages(), QStringList{});
    }
}

// The remembered file is gone: the user picks another, and that choice replaces the dead path in
// the options, so the next start does not ask again.
TEST_F(TimetableLifecycle, AMissingTimetableOpensTheDialogAndRecordsTheChosenFile) {
    const QString gone = timetable_path(QStringLiteral("已删除"));
    const QString chosen = write_school(QStringLiteral("甲"));
    prompts.answer_path(chosen);
    ASSERT_TRUE(start_with(gone));

    const auto dialog = first_of(prompts, Kind::OpenFile);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->text, QStringLiteral("*.PKB|*.PKB"));
    EXPECT_EQ(dialog->initial, timetable_folder());
    EXPECT_EQ(tt.current_timetable_path(), chosen);
    EXPECT_EQ(OptionsIni().last_timetable(), chosen);
    EXPECT_EQ(tt.placed_period_count, 2);
}

// No path is queued, which stands for cancelling the dialog. Unlike the refused first start, this
// neither ends the program nor forgets the missing path.
TEST_F(TimetableLifecycle, CancellingTheDialogForAMissingTimetableLoadsNothing) {
    const QString gone = timetable_path(QStringLiteral("已删除"));
    EXPECT_FALSE(start_with(gone));
    EXPECT_EQ(count_of(prompts, Kind::OpenFile), 1);
    EXPECT_FALSE(tt.is_open());
    EXPECT_EQ(OptionsIni().last_timetable(), gone);
    EXPECT_EQ(shell.exit_code(), -1);
}

TEST_F(TimetableLifecycle, LoadingSetsTheLockCaptionFromTheFile) {
    // stored without a value means that the file has no lock entry at all, which must read as
    // unlocked just like 假.
    struct Case {
        std::optional<QString> stored;
        QString caption;
    };
    const Case cases[] = {
        {QStringLiteral("真"), QStringLiteral("解锁课表")},
        {QStringLiteral("假"), QStringLiteral("锁定课表")},
        {std::nullopt, QStringLiteral("锁定课表")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("missing").toStdString());
        test::FixtureSchool s = small_school();
        if (c.stored)
            s = with_item(s, QStringLiteral("锁定课表"), QStringLiteral("是否锁定"), *c.stored);
        // Each pass rewrites 甲 and loads it into the same tt. The second pass therefore also
        // checks that the caption goes back from locked to unlocked.
        ASSERT_TRUE(start_with(write_school(QStringLiteral("甲"), s)));
        EXPECT_EQ(tt.lock_caption(), c.caption);
        EXPECT_EQ(shell.lock_shown, c.caption == QStringLiteral("解锁课表"));
    }
}

TEST_F(TimetableLifecycle, LoadingMakesAnExactBackupWhenEnabled) {
    const QString path = write_school(QStringLiteral("甲"));
    const QString backup = timetable_path(QStringLiteral("甲(备份)"));
    // An older backup is already there, so the load has to overwrite it and not merely create one
    // where none exists.
    test::put_file_bytes(backup, "stale");

    ASSERT_TRUE(OptionsIni().set_backup_enabled(true));
    ASSERT_TRUE(start_with(path));
    // Compares the raw bytes, so the backup must be a plain copy of the file and not its content
    // written out anew.
    EXPECT_EQ(test::file_bytes(backup), test::file_bytes(path));
}

// An empty timetable is what a failed write leaves: its backup is offered, and refused it opens
// nothing, so no save can give the empty file content that the next opening would copy over
// the backup.
TEST_F(TimetableLifecycle, AnEmptyTimetableOffersItsBackupAndNeverReplacesIt) {
    const QString good = write_school(QStringLiteral("好"));
    const QByteArray good_bytes = test::file_bytes(good);
    // Empty comes in two forms: a file of zero bytes, and an empty text that went through the
    // store's encryption. Both must be recognised.
    const std::pair<const char*, QByteArray> emptied[] = {
        {"no bytes at all", QByteArray()},
        {"sealed with nothing inside", encrypt_store_bytes(QByteArray(), kDataPassword)},
    };
    const QString path = timetable_path(QStringLiteral("甲"));
    const QString backup = timetable_path(QStringLiteral("甲(备份)"));
    const QString question = QStringLiteral("课表文件是空的:\r\n") + path +
                             QStringLiteral("\r\n它的备份中还有课表:\r\n") + backup +
                             QStringLiteral(
                                 "\r\n要用备份恢复这个课表吗?\r\n"
                                 "选“否”不打开这个课表,备份保持不变。");
    // The offer to restore must not depend on the backup option, since a backup may remain from a
    // time when the option was on.
    for (bool backups_on : {true, false}) {
        ASSERT_TRUE(OptionsIni().set_backup_enabled(backups_on));
        for (const auto& [why, bytes] : emptied) {
            SCOPED_TRACE(std::string(why) + (backups_on ? ", backups on" : ", backups off"));
            // Both files are put back for every pass, because the accepted restore at the end of a
            // pass fills the timetable again.
            test::put_file_bytes(path, bytes);
            test::put_file_bytes(backup, good_bytes);

            // No: nothing opens, nothing can be saved into it, and the next opening asks again.
            tt.set_current_timetable_path(QString());
            prompts.clear();
            prompts.answer_question(false);
            EXPECT_FALSE(start_with(path));
            EXPECT_EQ(prompts.messages(), QStringList{question});
            // A refused load keeps whatever was open, and the previous pass ended with 甲 open.
            // Clearing the current path above is what makes this check meaningful from the second
            // pass on.
            EXPECT_FALSE(tt.is_open());
            EXPECT_FALSE(save_timetable(tt));
            EXPECT_EQ(test::file_bytes(path), bytes);
            EXPECT_EQ(test::file_bytes(backup), good_bytes);

            // Yes: the backup comes back as the timetable and opens; the backup stays.
            prompts.clear();
            prompts.answer_question(true);
            EXPECT_TRUE(start_with(path));
            EXPECT_EQ(prompts.messages(), QStringList{question});
            EXPECT_EQ(tt.current_timetable_path(), path);
            EXPECT_EQ(test::file_bytes(path), good_bytes);
            EXPECT_EQ(test::file_bytes(backup), good_bytes);
        }
    }
}

// With no backup worth restoring there is nothing to ask: the empty timetable opens as it is, even
// though backups are switched on.
TEST_F(TimetableLifecycle, AnEmptyTimetableWithoutAUsableBackupOpensAsItIs) {
    const QString path = timetable_path(QStringLiteral("甲"));
    const QString backup = timetable_path(QStringLiteral("甲(备份)"));
    // No timetable has been written here, so the folder may not exist yet, and the raw writes
    // below need it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(OptionsIni().set_backup_enabled(true));
    const std::pair<const char*, std::optional<QByteArray>> backups[] = {
        {"no backup", std::nullopt},
        {"an empty backup", QByteArray()},
        {"a backup that does not open", QByteArray("damaged")},
    };
    for (const auto& [why, kept] : backups) {
        SCOPED_TRACE(why);
        // Takes away the backup of the previous pass, so that the case without one really has
        // none.
        QFile::remove(backup);
        if (kept) test::put_file_bytes(backup, *kept);
        test::put_file_bytes(path, {});
        prompts.clear();
        EXPECT_TRUE(start_with(path));
        EXPECT_EQ(count_of(prompts, Kind::Question), 0);
        EXPECT_EQ(tt.current_timetable_path(), path);
        // A backup that was there must survive unchanged, even an empty or unreadable one. Without
        // one, the test leaves open whether the load creates a file.
        if (kept) {
            EXPECT_EQ(test::file_bytes(backup), *kept);
        }
    }
}

// Two grades of 初中: 七 with two classes, 八 with one; a lesson in each of 七(1)班 and 八(1)班.
test::FixtureSchool two_grade_school() {
    test::FixtureSchool s;
    s.grades = {{2, QStringLiteral("2+1+0")}, {1, QStringLiteral("2+1+0")}};
    s.subjects = {{QStringLiteral("语文"), {5, 5}}};
    s.teachers = {{QStringLiteral("张三"),
                   {{QStringLiteral("七(1)班"), QStringLiteral("语文")},
                    {QStringLiteral("八(1)班"), QStringLiteral("语文")}}}};
    // Classes are numbered across the grades, so column 3 is 八(1)班 on the first day. If 七 lost its
    // two classes, a day would have one column, and column 3 would turn into 八(1)班 on the third
    // day.
    s.placed = {{2, 1, QStringLiteral("语文"), QStringLiteral("张三")},
                {3, 3, QStringLiteral("语文"), QStringLiteral("张三")}};
    return s;
}

// A class count that is no count would give its grade no classes and put the other grades'
// lessons on the wrong columns: the file is reported, its backup offered, and without it the
// file opens nowhere, so no save can write such a board over it. Counts the setup writes open.
TEST_F(TimetableLifecycle, ADamagedClassCountOffersTheBackupAndIsNeverSaved) {
    const QString path = timetable_path(QStringLiteral("甲"));
    const QString backup = timetable_path(QStringLiteral("甲(备份)"));
    const QString other = write_school(QStringLiteral("乙"));
    const QString key = QStringLiteral("七年级班级数");
    // As at program start: nothing open before.
    std::unique_ptr<OpenTimetable> fresh;
    // Builds a new OpenTimetable for every call, so no path or board from an earlier load can hide
    // a wrong result. The assignment destroys the previous one; fresh is null until the first
    // call.
    auto start_fresh = [&] {
        fresh = std::make_unique<OpenTimetable>();
        fresh->set_shell(&shell);
        OptionsIni().set_last_timetable(path);
        return load_timetable(*fresh);
    };
    // Damaged are a sign, letters, trailing text, a number far over the bound that still fits in
    // 32 bits, and one too long even for 64 bits. "-0" is refused although its value is zero,
    // while blanks around a plain number are accepted.
    const struct {
        const char* stored;
        bool damaged;
    } cases[] = {
        {"-3", true},  {"abc", true}, {"1000000001", true}, {"99999999999999999999", true},
        {"2班", true}, {"-0", true},  {"2", false},         {" 2 ", false},
        {"", false},  // an empty count reads as a missing one: a grade without classes
        {"0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString stored = QString::fromUtf8(c.stored);
        // The previous damaged pass leaves backups switched on and a backup on disk. Both are
        // reset, so that the first load below meets the case without one.
        ASSERT_TRUE(OptionsIni().set_backup_enabled(false));
        QFile::remove(backup);
        // The sound version is written first just to take its bytes, which serve as the good
        // backup later. The damaged version then overwrites it under the same path.
        ASSERT_TRUE(two_grade_school().write(path));
        const QByteArray good_bytes = test::file_bytes(path);
        ASSERT_TRUE(
            with_item(two_grade_school(), QStringLiteral("班级设置"), key, stored).write(path));
        const QByteArray damaged_bytes = test::file_bytes(path);
        const QString damage = QStringLiteral("课表文件已损坏,打开它会丢失其中的课:\r\n") + path +
                               QStringLiteral("\r\n班级设置/七年级班级数=") + stored;
        const QString copy = timetable_path(QStringLiteral("甲(损坏1)"));
        // The name of the kept copy carries a number. Removing the copy of the previous pass lets
        // every pass expect the number 1.
        QFile::remove(copy);

        prompts.clear();
        if (!c.damaged) {
            ASSERT_TRUE(start_fresh());
            EXPECT_TRUE(prompts.messages().isEmpty());
            EXPECT_EQ(fresh->grade_class_counts[0].class_count, text_to_int(stored));
            continue;
        }

        // No backup: reported, nothing open, nothing saved.
        EXPECT_FALSE(start_fresh());
        EXPECT_EQ(prompts.messages(),
                  QStringList{damage + QStringLiteral("\r\n未打开课表,课表文件保持不变。")});
        EXPECT_FALSE(fresh->is_open());
        EXPECT_FALSE(save_timetable_menu(*fresh));
        EXPECT_NE(prompts.last_message(), kSaved);
        EXPECT_EQ(test::file_bytes(path), damaged_bytes);

        // Chosen while another timetable is open: that one stays open and its saves go to it.
        ASSERT_TRUE(start_with(other));
        prompts.clear();
        prompts.answer_path(path);
        EXPECT_FALSE(open_timetable(tt));
        EXPECT_EQ(tt.current_timetable_path(), other);
        EXPECT_EQ(OptionsIni().last_timetable(), other);
        EXPECT_TRUE(save_timetable_menu(tt));
        EXPECT_EQ(test::file_bytes(path), damaged_bytes);

        // A good backup is offered; 否 leaves both files as they are.
        test::put_file_bytes(backup, good_bytes);
        ASSERT_TRUE(OptionsIni().set_backup_enabled(true));
        prompts.clear();
        prompts.answer_question(false);
        EXPECT_FALSE(start_fresh());
        EXPECT_EQ(prompts.messages(),
                  QStringList{damage + QStringLiteral("\r\n它的备份中还有课表:\r\n") + backup +
                              QStringLiteral("\r\n要用备份恢复这个课表吗?\r\n"
                                             "选“是”先把损坏的课表另存一份,再用备份替换它;"
                                             "选“否”不打开这个课表,备份保持不变。")});
        EXPECT_FALSE(save_timetable_menu(*fresh));
        EXPECT_EQ(test::file_bytes(path), damaged_bytes);
        EXPECT_EQ(test::file_bytes(backup), good_bytes);

        // 是: the damaged file is kept beside it, the backup comes back whole, every lesson in
        // its class.
        prompts.clear();
        prompts.answer_question(true);
        ASSERT_TRUE(start_fresh());
        EXPECT_EQ(test::file_bytes(copy), damaged_bytes);
        // The last message has to tell the user where the damaged file went, as the restore has
        // replaced it under its own name.
        EXPECT_TRUE(prompts.last_message().endsWith(QStringLiteral("另存为:\r\n") + copy));
        EXPECT_EQ(test::file_bytes(path), good_bytes);
        EXPECT_EQ(test::file_bytes(backup), good_bytes);
        // Two placed periods, with 八(1)班 back in column 3: the restored class counts line up with
        // the columns the lessons were stored in.
        EXPECT_EQ(fresh->placed_period_count, 2);
        EXPECT_EQ(fresh->grid.class_of_column(3), QStringLiteral("八(1)班"));
        EXPECT_EQ(fresh->grid.text(3, 3),
                  lesson_text(QStringLiteral("语文"), QStringLiteral("张三")));

        // A backup damaged the same way is never offered: restoring it would change nothing.
        test::put_file_bytes(path, damaged_bytes);
        // File and backup now carry the same bad count, so the load has to inspect the content of
        // the backup before offering it, not just whether it exists.
        test::put_file_bytes(backup, damaged_bytes);
        prompts.clear();
        EXPECT_FALSE(start_fresh());
        EXPECT_EQ(count_of(prompts, Kind::Question), 0);
        EXPECT_EQ(test::file_bytes(backup), damaged_bytes);
        EXPECT_EQ(test::file_bytes(path), damaged_bytes);
    }
}

TEST_F(TimetableLifecycle, ABackupThatCannotBeWrittenIsReportedAndTheTimetableStillOpens) {
    const QString path = write_school(QStringLiteral("甲"));
    const QString backup = timetable_path(QStringLiteral("甲(备份)"));
    // A folder at the backup's path makes writing a file there fail on any system, without
    // touching permissions.
    ASSERT_TRUE(QDir().mkpath(backup));
    ASSERT_TRUE(OptionsIni().set_backup_enabled(true));
    ASSERT_TRUE(start_with(path));
    // One notice naming the backup, and the load still succeeds: a failed backup must not keep the
    // user from the timetable.
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("无法写入备份文件:\r\n") + backup});
    EXPECT_EQ(tt.current_timetable_path(), path);
}

TEST_F(TimetableLifecycle, LoadingMakesNoBackupWhenDisabled) {
    const QString path = write_school(QStringLiteral("甲"));
    ASSERT_TRUE(OptionsIni().set_backup_enabled(false));
    ASSERT_TRUE(start_with(path));
    EXPECT_EQ(QDir(timetable_folder()).entryList(QDir::Files), QStringList{"甲.PKB"});
}

// The file lies outside the timetable folder and has another suffix. Even with backups on it must
// open without a second file appearing next to it and without its own bytes changing.
TEST_F(TimetableLifecycle, APathWithoutTheTimetableSuffixGetsNoBackupAndStays) {
    const QString path = home.file(QStringLiteral("甲课表.dat"));
    ASSERT_TRUE(small_school().write(path));
    const QByteArray bytes = test::file_bytes(path);
    ASSERT_TRUE(OptionsIni().set_backup_enabled(true));
    ASSERT_TRUE(start_with(path));
    EXPECT_EQ(test::file_bytes(path), bytes);
    // The listing comes sorted by name, so the expected order depends on the characters: 甲 sorts
    // before 配.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), (QStringList{"甲课表.dat", "配置.ini"}));
}

// ---- the open password at load ----

class OpenPassword : public TimetableLifecycle {
  protected:
    void SetUp() override {
        // The base set-up attaches the shell to tt; without this call the caption checks would
        // watch a shell that hears nothing.
        TimetableLifecycle::SetUp();
        guarded = write_school(QStringLiteral("乙"),
                               with_item(small_school(), QStringLiteral("操作密码"),
                                         QStringLiteral("密码"), QStringLiteral("qh-123")));
        // Taken before any load, so the tests can show that neither a refusal nor a later command
        // altered the file.
        guarded_bytes = test::file_bytes(guarded);
    }

    QString guarded;
    QByteArray guarded_bytes;
};

TEST_F(OpenPassword, TheRightAnswerLoadsTheTimetable) {
    prompts.answer_text(QStringLiteral("qh-123"));
    ASSERT_TRUE(start_with(guarded));
    const auto asked = first_of(prompts, Kind::InputText);
    ASSERT_TRUE(asked);
    // The prompt names the timetable without its folder or suffix, so the user can tell which one
    // is asking.
    EXPECT_EQ(asked->text, QStringLiteral("请输入“乙”课表的操作密码"));
    EXPECT_EQ(asked->caption, QStringLiteral("填写密码"));
    EXPECT_FALSE(asked->masked);
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(tt.current_timetable_path(), guarded);
    EXPECT_EQ(tt.placed_period_count, 2);
}

TEST_F(OpenPassword, ARefusalAtStartLeavesNothingOpenAndTheFileUntouched) {
    // Backups are on, so the missing backup checked below shows that the password is settled
    // before a load writes anything to disk.
    ASSERT_TRUE(OptionsIni().set_backup_enabled(true));
    prompts.answer_text(QStringLiteral("wrong"));
    EXPECT_FALSE(start_with(guarded));
    EXPECT_EQ(prompts.messages(), QStringList{kPasswordRefused});
    EXPECT_FALSE(tt.is_open());
    EXPECT_EQ(tt.grid.data_cell_count(), 0);
    EXPECT_EQ(tt.placed_period_count, 0);
    EXPECT_TRUE(tt.lesson_list.isEmpty());
    EXPECT_TRUE(shell.caption().isEmpty());
    // start_with put this path into the options and the refusal leaves it there, so the next start
    // will ask for the password again.
    EXPECT_EQ(OptionsIni().last_timetable(), guarded);
    EXPECT_FALSE(QFileInfo::exists(timetable_path(QStringLiteral("乙(备份)"))));

    // Every command that writes the open timetable now finds none.
    prompts.clear();
    EXPECT_FALSE(save_timetable(tt));
    // Exactly one message, and not the one for a finished save: the command has to say why it did
    // nothing.
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_NE(prompts.last_message(), kSaved);

    prompts.answer_path(timetable_path(QStringLiteral("副本")));
    EXPECT_FALSE(save_timetable_as(tt));
    EXPECT_FALSE(QFileInfo::exists(timetable_path(QStringLiteral("副本"))));

    // The commands get answers they could carry on with, so a false result comes from having
    // nothing open and not from a prompt that looked cancelled.
    prompts.answer_text(QStringLiteral("x"));
    prompts.answer_text(QStringLiteral("x"));
    EXPECT_FALSE(set_open_password(tt));
    prompts.answer_question(false);
    EXPECT_FALSE(toggle_timetable_lock(tt));
    prompts.answer_text(QStringLiteral("qh-123"));
    EXPECT_FALSE(clear_open_password(tt));
    EXPECT_FALSE(delete_excluded_cells(tt));

    EXPECT_EQ(test::file_bytes(guarded), guarded_bytes);
    EXPECT_FALSE(tt.is_open());
}

TEST_F(OpenPassword, ARefusalKeepsTheOpenTimetableOpenAndIntact) {
    const QString open = write_school(QStringLiteral("甲"));
    ASSERT_TRUE(start_with(open));
    // Changes the board without saving, so the open command has unsaved work to ask about. Writing
    // the cell directly does not touch the period count, which is why it is still 2 in the loop
    // and becomes 3 only with the save at the end.
    tt.grid.set_text(4, 1, lesson_text(QStringLiteral("语文"), QStringLiteral("张三")));
    tt.pending_subject_renames = {QStringLiteral("数学@算术")};
    const QStringList cells = tt.grid.texts();
    const QList<LessonEntry> lessons = tt.lesson_list;
    const QString caption = shell.caption();

    // A wrong password, an empty one and a cancelled prompt must all end in the same refusal.
    for (const std::optional<QString>& answer :
         {std::optional(QStringLiteral("wrong")), std::optional(QString()),
          std::optional<QString>()}) {
        SCOPED_TRACE(answer.value_or("cancelled").toStdString());
        prompts.clear();
        // The work on the board is let go for the other timetable, which then refuses to open.
        prompts.answer_question_or_cancel(Prompts::Answer::No);
        // The answers follow the order of the prompts: first the unsaved work, then the file, then
        // its password.
        prompts.answer_path(guarded);
        prompts.answer_text(answer);
        EXPECT_FALSE(open_timetable(tt));
        EXPECT_EQ(prompts.messages(), (QStringList{kUnsavedQuestion, kPasswordRefused}));
        EXPECT_TRUE(tt.changed_since_saved()) << "the work is still there, and still unsaved";
        EXPECT_EQ(tt.current_timetable_path(), open);
        EXPECT_EQ(OptionsIni().last_timetable(), open);
        EXPECT_EQ(tt.grid.texts(), cells);
        // Comparing texts alone would miss a lost fixed mark, so the hand-placed cell is checked
        // separately.
        EXPECT_TRUE(tt.grid.is_fixed(3, 2));
        EXPECT_EQ(tt.lesson_list, lessons);
        EXPECT_EQ(tt.placed_period_count, 2);
        EXPECT_EQ(tt.pending_subject_renames, QStringList{"数学@算术"});
        EXPECT_EQ(shell.caption(), caption);
    }

    // The board still saves into its own file.
    prompts.clear();
    ASSERT_TRUE(save_timetable(tt));
    EXPECT_EQ(prompts.last_message(), kSaved);
    // The save counted the board afresh: the two lessons of the fixture plus the one set at row 4,
    // column 1.
    EXPECT_EQ(store_item(open, QStringLiteral("课程表"), QStringLiteral("已排节数")),
              QStringLiteral("3"));
    EXPECT_EQ(test::file_bytes(guarded), guarded_bytes);
}

// Picking a replacement for a missing file is not enough to record it. The options change after a
// successful load, so here they still name the missing file.
TEST_F(OpenPassword, ARefusalOfTheFileChosenForAMissingOneRecordsNothing) {
    const QString gone = timetable_path(QStringLiteral("已删除"));
    prompts.answer_path(guarded);
    prompts.answer_text(QStringLiteral("wrong"));
    EXPECT_FALSE(start_with(gone));
    EXPECT_EQ(prompts.last_message(), kPasswordRefused);
    EXPECT_FALSE(tt.is_open());
    EXPECT_EQ(OptionsIni().last_timetable(), gone);
    EXPECT_EQ(test::file_bytes(guarded), guarded_bytes);
}

// ---- files that are no timetable ----

TEST_F(TimetableLifecycle, AFileThatIsNoTimetableIsRefusedAndNeverWritten) {
    const QString open = write_school(QStringLiteral("甲"));
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The second and third cases hold well-formed timetable text, one sealed with a different
    // password and one not sealed at all. Readable content is therefore not enough; the file must
    // open with the program's own data password.
    const Case cases[] = {
        {"damaged", QByteArray(200, '\x5a')},
        {"sealed with another password",
         encrypt_store_bytes(encode_gbk(QStringLiteral("[课程表]\r\n已排节数=0\r\n")),
                             QStringLiteral("12345"))},
        {"plain text", encode_gbk(QStringLiteral("[课程表]\r\n已排课表=\r\n已排节数=0\r\n"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString foreign = timetable_path(QStringLiteral("外来"));
        test::put_file_bytes(foreign, c.bytes);

        // At start, with nothing open.
        OpenTimetable fresh;
        // fresh has no shell attached, so this part also runs the refusal and the failed save
        // without a window to report to.
        prompts.clear();
        OptionsIni().set_last_timetable(foreign);
        EXPECT_FALSE(load_timetable(fresh));
        EXPECT_EQ(prompts.messages().size(), 1);
        EXPECT_FALSE(fresh.is_open());
        EXPECT_FALSE(save_timetable(fresh));

        // Chosen while another timetable is open.
        ASSERT_TRUE(start_with(open));
        prompts.clear();
        prompts.answer_path(foreign);
        EXPECT_FALSE(open_timetable(tt));
        EXPECT_EQ(prompts.messages().size(), 1);
        EXPECT_EQ(tt.current_timetable_path(), open);
        EXPECT_EQ(OptionsIni().last_timetable(), open);
        EXPECT_EQ(tt.placed_period_count, 2);
        // Saving before the last comparison shows that the board goes to 甲 and that the refused
        // path was not kept as a target.
        ASSERT_TRUE(save_timetable(tt));

        EXPECT_EQ(test::file_bytes(foreign), c.bytes);
    }
}

}  // namespace
}  // namespace qinghe
