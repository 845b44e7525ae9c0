#include "app/timetable_lifecycle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "app/timetable_protection.h"
#include "platform/cipher.h"
#include "platform/text_codec.h"
#include "scheduling/excluded_positions.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "store/program_paths.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "support/timetable_files.h"
#include "timetable/board_grid.h"
#include "timetable/open_timetable.h"
#include "timetable/run_result.h"

namespace qinghe {
namespace {

using Kind = PromptRecorder::Kind;
using test::section_lines;
using test::timetable_path;

const QString kSaved = QStringLiteral("已经保存!");
const QString kPasswordRefused = QStringLiteral("密码错误,未打开课表!");
const QString kFirstUse = QStringLiteral(
    "首次使用本软件必须设置一个课表名,否则将寻出程序!\r\n"
    "要继续请输入一个课表名。要继续使用本程序吗？");
const QString kLockRefusal =
    QStringLiteral("课表已经锁定,不能进行此操作!若要解锁,请点击“菜单|解锁课表”");

// Remembers what the main window would have been asked to show.
class PageShell : public RecordingShell {
  public:
    void show_page(int page) override {
        pages.append(page);
        RecordingShell::show_page(page);
    }
    void view_modes_reset() override { ++view_resets; }
    void lock_changed(bool locked) override { lock_shown = locked; }

    QList<int> pages;
    int view_resets = 0;
    std::optional<bool> lock_shown;
};

// Two classes of 初中, three periods a day (rows 2 to 4), five days (columns 1 to 10).
test::FixtureSchool small_school() {
    test::FixtureSchool s;
    s.grades = {{2, QStringLiteral("2+1+0")}};
    s.subjects = {{QStringLiteral("语文"), {5}}, {QStringLiteral("数学"), {4}}};
    s.teachers = {
        {QStringLiteral("张三"),
         {{QStringLiteral("七(1)班"), QStringLiteral("语文")},
          {QStringLiteral("七(2)班"), QStringLiteral("语文")}}},
        {QStringLiteral("李四"),
         {{QStringLiteral("七(1)班"), QStringLiteral("数学")},
          {QStringLiteral("七(2)班"), QStringLiteral("数学")}}},
    };
    s.excluded = {{2, 3}, {4, 10}};
    s.placed = {{2, 1, QStringLiteral("数学"), QStringLiteral("李四")}};
    s.hand_placed = {{3, 2, QStringLiteral("语文"), QStringLiteral("张三")}};
    s.extra = {
        {QStringLiteral("未排课程"), QStringLiteral("张三"), QStringLiteral("七(1)班 语文 4 节,")},
        {QStringLiteral("未排课程"), QStringLiteral("李四"), QStringLiteral("七(2)班 数学 3 节,")},
        {QStringLiteral("未排课程"), QStringLiteral("未排总节数"), QStringLiteral("7")},
    };
    return s;
}

test::FixtureSchool with_item(test::FixtureSchool s, const QString& section, const QString& key,
                              const QString& value) {
    s.extra.append({section, key, value});
    return s;
}

QString store_item(const QString& path, const QString& section, const QString& key) {
    return read_store_item(path, kDataPassword, section, key);
}

// A teacher's unplaced items as the list holds them after a load.
LessonEntry unplaced(const QString& teacher, const QString& items) {
    LessonEntry e;
    e.teacher = teacher;
    e.subject = items;
    return e;
}

int count_of(const PromptRecorder& p, Kind kind) {
    int n = 0;
    for (const auto& s : p.shown()) n += s.kind == kind ? 1 : 0;
    return n;
}

std::optional<PromptRecorder::Shown> first_of(const PromptRecorder& p, Kind kind) {
    for (const auto& s : p.shown()) {
        if (s.kind == kind) return s;
    }
    return std::nullopt;
}

class TimetableLifecycle : public ::testing::Test {
  protected:
    void SetUp() override { tt.set_shell(&shell); }

    QString write_school(const QString& name, const test::FixtureSchool& s = small_school()) {
        const QString path = timetable_path(name);
        EXPECT_TRUE(s.write(path));
        return path;
    }

    // As at program start: the options name the timetable used last.
    bool start_with(const QString& path) {
        OptionsIni().set_last_timetable(path);
        return load_timetable(tt);
    }

    test::TempHome home;
    PromptRecorder prompts;
    PageShell shell;
    OpenTimetable tt;
};

// ---- new_timetable ----

TEST_F(TimetableLifecycle, NewTimetableCreatesTheFileWithItsCreationRecordAndOpensIt) {
    prompts.answer_text(QStringLiteral("初一课表"));
    ASSERT_TRUE(new_timetable(tt));

    const QString path = timetable_path(QStringLiteral("初一课表"));
    const auto asked = first_of(prompts, Kind::InputText);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->text, QStringLiteral("请填入课表名称"));
    EXPECT_EQ(asked->caption, QStringLiteral("新建课表"));
    EXPECT_TRUE(prompts.messages().isEmpty());

    ASSERT_TRUE(QFileInfo::exists(path));
    const QStringList record = section_lines(path, QStringLiteral("排课文件创建信息"));
    ASSERT_EQ(record.size(), 3);
    EXPECT_EQ(record[0], QStringLiteral("软件名=青禾排课系统"));
    EXPECT_TRUE(record[1].startsWith(QStringLiteral("软件作者=")));
    EXPECT_GT(record[1].size(), QStringLiteral("软件作者=").size());
    EXPECT_EQ(record[2], QStringLiteral("版本号=4.1"));
    // Nothing else goes into a new timetable.
    EXPECT_EQ(StoreBatch(path, kDataPassword).plain_text(),
              QStringLiteral("[排课文件创建信息]\r\n") + record.join(QStringLiteral("\r\n")) +
                  QStringLiteral("\r\n"));

    EXPECT_EQ(tt.current_timetable_path, path);
    EXPECT_EQ(OptionsIni().last_timetable(), path);
    EXPECT_EQ(shell.caption(), QStringLiteral("青禾排课系统 - ") + path);
    EXPECT_EQ(tt.lock_caption(), QStringLiteral("锁定课表"));
    EXPECT_EQ(shell.opened(ShellWindow::SchoolSetup), 1);
}

TEST_F(TimetableLifecycle, NewTimetableWithoutANameDoesNothingSilently) {
    const QString open = write_school(QStringLiteral("甲"));
    ASSERT_TRUE(start_with(open));
    const QStringList cells = tt.grid.texts();
    prompts.clear();

    for (const std::optional<QString>& answer :
         {std::optional<QString>(), std::optional(QString())}) {
        SCOPED_TRACE(answer ? "empty" : "cancelled");
        prompts.answer_text(answer);
        EXPECT_FALSE(new_timetable(tt));
        EXPECT_TRUE(prompts.messages().isEmpty());
        EXPECT_EQ(tt.current_timetable_path, open);
        EXPECT_EQ(OptionsIni().last_timetable(), open);
        EXPECT_EQ(tt.grid.texts(), cells);
        EXPECT_EQ(shell.opened(ShellWindow::SchoolSetup), 0);
        EXPECT_EQ(QDir(timetable_folder()).entryList(QDir::Files), QStringList{"甲.PKB"});
    }
}

TEST_F(TimetableLifecycle, NewTimetableRefusesNamesThatAreNoPlainFileName) {
    const QString open = write_school(QStringLiteral("甲"));
    ASSERT_TRUE(start_with(open));
    const QByteArray open_bytes = test::file_bytes(open);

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
        EXPECT_EQ(tt.current_timetable_path, open);
        EXPECT_EQ(OptionsIni().last_timetable(), open);
        EXPECT_EQ(shell.opened(ShellWindow::SchoolSetup), 0);
        EXPECT_EQ(QDir(timetable_folder()).entryList(QDir::Files), QStringList{"甲.PKB"});
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{"配置.ini"});
        EXPECT_EQ(test::file_bytes(open), open_bytes);
    }
}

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
    EXPECT_EQ(tt.current_timetable_path, path);
    const StoreBatch replaced(path, kDataPassword);
    EXPECT_TRUE(replaced.has_section(QStringLiteral("排课文件创建信息")));
    EXPECT_FALSE(replaced.has_section(QStringLiteral("课程表")));
    EXPECT_EQ(shell.opened(ShellWindow::SchoolSetup), 1);
}

TEST_F(TimetableLifecycle, NewTimetableClearsThePreviousBoardAtOnce) {
    const QString old_path = write_school(
        QStringLiteral("甲"), with_item(small_school(), QStringLiteral("锁定课表"),
                                        QStringLiteral("是否锁定"), QStringLiteral("真")));
    ASSERT_TRUE(start_with(old_path));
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
    EXPECT_EQ(shell.lock_shown, false);

    // What a save now writes goes to the new timetable and nothing of the old board with it.
    ASSERT_TRUE(save_timetable(tt));
    EXPECT_EQ(test::file_bytes(old_path), old_bytes);
    const QString new_path = timetable_path(QStringLiteral("乙"));
    EXPECT_EQ(store_item(new_path, QStringLiteral("课程表"), QStringLiteral("已排节数")),
              QStringLiteral("0"));
    EXPECT_FALSE(StoreBatch(new_path, kDataPassword).plain_text().contains(QStringLiteral("李四")));
}

// ---- load_timetable at start ----

TEST_F(TimetableLifecycle, FirstStartAsksANameAndEndsTheProgramWhenRefused) {
    prompts.answer_text(std::nullopt);
    prompts.answer_question(false);
    EXPECT_FALSE(load_timetable(tt));

    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.shown()[0].kind, Kind::InputText);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("请填入课表名称"));
    EXPECT_EQ(prompts.shown()[1].kind, Kind::Question);
    EXPECT_EQ(prompts.shown()[1].text, kFirstUse);
    EXPECT_EQ(shell.exit_code(), 0);
    EXPECT_FALSE(tt.is_open());
    EXPECT_FALSE(QDir(timetable_folder()).exists() &&
                 !QDir(timetable_folder()).entryList(QDir::Files).isEmpty());
}

TEST_F(TimetableLifecycle, FirstStartAsksTheNameAgainAfterYes) {
    prompts.answer_text(std::nullopt);
    prompts.answer_question(true);
    prompts.answer_text(QStringLiteral("   "));  // refused as a name: the first-use question again
    prompts.answer_question(true);
    prompts.answer_text(QStringLiteral("新课表"));
    ASSERT_TRUE(load_timetable(tt));

    QList<Kind> kinds;
    for (const auto& s : prompts.shown()) kinds.append(s.kind);
    EXPECT_EQ(kinds, (QList<Kind>{Kind::InputText, Kind::Question, Kind::InputText,
                                  Kind::Information, Kind::Question, Kind::InputText}));
    const QString path = timetable_path(QStringLiteral("新课表"));
    EXPECT_EQ(tt.current_timetable_path, path);
    EXPECT_EQ(OptionsIni().last_timetable(), path);
    EXPECT_EQ(shell.exit_code(), -1);
    EXPECT_EQ(shell.opened(ShellWindow::SchoolSetup), 1);
    EXPECT_EQ(shell.caption(), QStringLiteral("青禾排课系统 - ") + path);
}

TEST_F(TimetableLifecycle, LoadingBuildsTheBoardFromTheFile) {
    test::FixtureSchool s = small_school();
    s.days = 6;
    const QString path = write_school(QStringLiteral("甲"), s);
    ASSERT_TRUE(start_with(path));

    EXPECT_EQ(tt.days_per_week, 6);
    EXPECT_EQ(tt.grid.row_count(), 5);
    EXPECT_EQ(tt.grid.column_count(), 13);
    EXPECT_EQ(tt.grid.text(2, 1), lesson_text(QStringLiteral("数学"), QStringLiteral("李四")));
    EXPECT_FALSE(tt.grid.is_fixed(2, 1));
    EXPECT_EQ(tt.grid.text(3, 2), lesson_text(QStringLiteral("语文"), QStringLiteral("张三")));
    EXPECT_TRUE(tt.grid.is_fixed(3, 2));
    EXPECT_EQ(tt.grid.text(2, 3), QStringLiteral("不排"));
    EXPECT_EQ(tt.grid.text(4, 10), QStringLiteral("不排"));
    EXPECT_EQ(tt.placed_period_count, 2);
    EXPECT_EQ(tt.unplaced_period_count, 7);
    ASSERT_EQ(tt.lesson_list.size(), 2);
    EXPECT_EQ(tt.lesson_list[0].teacher, QStringLiteral("张三"));
    EXPECT_EQ(tt.lesson_list[1].subject, QStringLiteral("七(2)班 数学 3 节,"));
    EXPECT_EQ(shell.caption(), QStringLiteral("青禾排课系统 - ") + path);
    EXPECT_EQ(shell.status(0), QStringLiteral("课表读取完毕"));
    EXPECT_FALSE(shell.busy());
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(TimetableLifecycle, AMissingTimetableOpensTheDialogAndRecordsTheChosenFile) {
    const QString gone = timetable_path(QStringLiteral("已删除"));
    const QString chosen = write_school(QStringLiteral("甲"));
    prompts.answer_path(chosen);
    ASSERT_TRUE(start_with(gone));

    const auto dialog = first_of(prompts, Kind::OpenFile);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->text, QStringLiteral("*.PKB|*.PKB"));
    EXPECT_EQ(dialog->initial, timetable_folder());
    EXPECT_EQ(tt.current_timetable_path, chosen);
    EXPECT_EQ(OptionsIni().last_timetable(), chosen);
    EXPECT_EQ(tt.placed_period_count, 2);
}

TEST_F(TimetableLifecycle, CancellingTheDialogForAMissingTimetableLoadsNothing) {
    const QString gone = timetable_path(QStringLiteral("已删除"));
    EXPECT_FALSE(start_with(gone));
    EXPECT_EQ(count_of(prompts, Kind::OpenFile), 1);
    EXPECT_FALSE(tt.is_open());
    EXPECT_EQ(OptionsIni().last_timetable(), gone);
    EXPECT_EQ(shell.exit_code(), -1);
}

TEST_F(TimetableLifecycle, LoadingSetsTheLockCaptionFromTheFile) {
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
        ASSERT_TRUE(start_with(write_school(QStringLiteral("甲"), s)));
        EXPECT_EQ(tt.lock_caption(), c.caption);
        EXPECT_EQ(shell.lock_shown, c.caption == QStringLiteral("解锁课表"));
    }
}

TEST_F(TimetableLifecycle, LoadingMakesAnExactBackupWhenEnabled) {
    const QString path = write_school(QStringLiteral("甲"));
    const QString backup = timetable_path(QStringLiteral("甲(备份)"));
    test::put_file_bytes(backup, "stale");

    ASSERT_TRUE(OptionsIni().set_backup_enabled(true));
    ASSERT_TRUE(start_with(path));
    EXPECT_EQ(test::file_bytes(backup), test::file_bytes(path));
}

TEST_F(TimetableLifecycle, AnEmptyTimetableNeverReplacesItsBackup) {
    const QString good = write_school(QStringLiteral("好"));
    const QByteArray good_bytes = test::file_bytes(good);
    const std::pair<const char*, QByteArray> emptied[] = {
        {"no bytes at all", QByteArray()},
        {"sealed with nothing inside", encrypt_store_bytes(QByteArray(), kDataPassword)},
    };
    ASSERT_TRUE(OptionsIni().set_backup_enabled(true));
    for (const auto& [why, bytes] : emptied) {
        SCOPED_TRACE(why);
        const QString path = timetable_path(QStringLiteral("甲"));
        const QString backup = timetable_path(QStringLiteral("甲(备份)"));
        test::put_file_bytes(path, bytes);
        test::put_file_bytes(backup, good_bytes);
        prompts.clear();
        start_with(path);
        EXPECT_EQ(test::file_bytes(backup), good_bytes);
        for (const QString& m : prompts.messages()) EXPECT_FALSE(m.contains(u"备份")) << test::s(m);
    }
}

TEST_F(TimetableLifecycle, ABackupThatCannotBeWrittenIsReportedAndTheTimetableStillOpens) {
    const QString path = write_school(QStringLiteral("甲"));
    const QString backup = timetable_path(QStringLiteral("甲(备份)"));
    ASSERT_TRUE(QDir().mkpath(backup));
    ASSERT_TRUE(OptionsIni().set_backup_enabled(true));
    ASSERT_TRUE(start_with(path));
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("无法写入备份文件:\r\n") + backup});
    EXPECT_EQ(tt.current_timetable_path, path);
}

TEST_F(TimetableLifecycle, LoadingMakesNoBackupWhenDisabled) {
    const QString path = write_school(QStringLiteral("甲"));
    ASSERT_TRUE(OptionsIni().set_backup_enabled(false));
    ASSERT_TRUE(start_with(path));
    EXPECT_EQ(QDir(timetable_folder()).entryList(QDir::Files), QStringList{"甲.PKB"});
}

TEST_F(TimetableLifecycle, APathWithoutTheTimetableSuffixGetsNoBackupAndStays) {
    const QString path = home.file(QStringLiteral("甲课表.dat"));
    ASSERT_TRUE(small_school().write(path));
    const QByteArray bytes = test::file_bytes(path);
    ASSERT_TRUE(OptionsIni().set_backup_enabled(true));
    ASSERT_TRUE(start_with(path));
    EXPECT_EQ(test::file_bytes(path), bytes);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), (QStringList{"甲课表.dat", "配置.ini"}));
}

// ---- the open password at load ----

class OpenPassword : public TimetableLifecycle {
  protected:
    void SetUp() override {
        TimetableLifecycle::SetUp();
        guarded = write_school(QStringLiteral("乙"),
                               with_item(small_school(), QStringLiteral("操作密码"),
                                         QStringLiteral("密码"), QStringLiteral("qh-123")));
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
    EXPECT_EQ(asked->text, QStringLiteral("请输入“乙”课表的操作密码"));
    EXPECT_EQ(asked->caption, QStringLiteral("填写密码"));
    EXPECT_FALSE(asked->masked);
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(tt.current_timetable_path, guarded);
    EXPECT_EQ(tt.placed_period_count, 2);
}

TEST_F(OpenPassword, ARefusalAtStartLeavesNothingOpenAndTheFileUntouched) {
    ASSERT_TRUE(OptionsIni().set_backup_enabled(true));
    prompts.answer_text(QStringLiteral("wrong"));
    EXPECT_FALSE(start_with(guarded));
    EXPECT_EQ(prompts.messages(), QStringList{kPasswordRefused});
    EXPECT_FALSE(tt.is_open());
    EXPECT_EQ(tt.grid.data_cell_count(), 0);
    EXPECT_EQ(tt.placed_period_count, 0);
    EXPECT_TRUE(tt.lesson_list.isEmpty());
    EXPECT_TRUE(shell.caption().isEmpty());
    EXPECT_EQ(OptionsIni().last_timetable(), guarded);
    EXPECT_FALSE(QFileInfo::exists(timetable_path(QStringLiteral("乙(备份)"))));

    // Every command that writes the open timetable now finds none.
    prompts.clear();
    EXPECT_FALSE(save_timetable(tt));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_NE(prompts.last_message(), kSaved);

    prompts.answer_path(timetable_path(QStringLiteral("副本")));
    EXPECT_FALSE(save_timetable_as(tt));
    EXPECT_FALSE(QFileInfo::exists(timetable_path(QStringLiteral("副本"))));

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
    tt.grid.set_text(4, 1, lesson_text(QStringLiteral("语文"), QStringLiteral("张三")));
    tt.pending_subject_renames = {QStringLiteral("数学@算术")};
    const QStringList cells = tt.grid.texts();
    const QList<LessonEntry> lessons = tt.lesson_list;
    const QString caption = shell.caption();

    for (const std::optional<QString>& answer :
         {std::optional(QStringLiteral("wrong")), std::optional(QString()),
          std::optional<QString>()}) {
        SCOPED_TRACE(answer.value_or("cancelled").toStdString());
        prompts.clear();
        prompts.answer_path(guarded);
        prompts.answer_text(answer);
        EXPECT_FALSE(open_timetable(tt));
        EXPECT_EQ(prompts.messages(), QStringList{kPasswordRefused});
        EXPECT_EQ(tt.current_timetable_path, open);
        EXPECT_EQ(OptionsIni().last_timetable(), open);
        EXPECT_EQ(tt.grid.texts(), cells);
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
    EXPECT_EQ(store_item(open, QStringLiteral("课程表"), QStringLiteral("已排节数")),
              QStringLiteral("3"));
    EXPECT_EQ(test::file_bytes(guarded), guarded_bytes);
}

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
        EXPECT_EQ(tt.current_timetable_path, open);
        EXPECT_EQ(OptionsIni().last_timetable(), open);
        EXPECT_EQ(tt.placed_period_count, 2);
        ASSERT_TRUE(save_timetable(tt));

        EXPECT_EQ(test::file_bytes(foreign), c.bytes);
    }
}

// ---- open_timetable ----

TEST_F(TimetableLifecycle, OpenShowsTheWelcomePageWhileChoosingAndTheGridAfter) {
    const QString a = write_school(QStringLiteral("甲"));
    const QString b = write_school(QStringLiteral("乙"));
    ASSERT_TRUE(start_with(a));

    shell.show_page(2);
    shell.pages.clear();
    EXPECT_FALSE(open_timetable(tt));  // no answer: cancelled
    EXPECT_EQ(shell.pages, (QList<int>{0, 2}));
    EXPECT_EQ(tt.current_timetable_path, a);

    shell.pages.clear();
    prompts.clear();
    prompts.answer_path(b);
    ASSERT_TRUE(open_timetable(tt));
    EXPECT_EQ(shell.pages, (QList<int>{0, 1}));
    const auto dialog = first_of(prompts, Kind::OpenFile);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->initial, timetable_folder() + u'/');
    EXPECT_EQ(dialog->text, QStringLiteral("*.PKB|*.PKB"));
    EXPECT_EQ(tt.current_timetable_path, b);
    EXPECT_EQ(OptionsIni().last_timetable(), b);
    EXPECT_EQ(shell.caption(), QStringLiteral("青禾排课系统 - ") + b);
}

TEST_F(TimetableLifecycle, OpenStartsInTheFolderOfTheLastTimetable) {
    const QString elsewhere = home.file(QStringLiteral("别处/甲.PKB"));
    ASSERT_TRUE(small_school().write(elsewhere));
    ASSERT_TRUE(start_with(elsewhere));
    open_timetable(tt);
    const auto dialog = first_of(prompts, Kind::OpenFile);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->initial, home.file(QStringLiteral("别处/")));
}

TEST_F(TimetableLifecycle, OpeningWhileTransposedAndEditingExclusionsResetsBoth) {
    const QString a = write_school(QStringLiteral("甲"));
    const QString b = write_school(QStringLiteral("乙"));
    ASSERT_TRUE(start_with(a));
    toggle_exclusion_edit_mode(tt);
    toggle_header_orientation(tt);
    ASSERT_TRUE(tt.exclusion_edit_mode);
    ASSERT_TRUE(tt.grid.transposed());
    tt.class_swap_log = QStringLiteral("七(1)班,");
    tt.schedule_run_count = 3;
    const int resets = shell.view_resets;

    prompts.answer_path(b);
    ASSERT_TRUE(open_timetable(tt));
    EXPECT_FALSE(tt.exclusion_edit_mode);
    EXPECT_FALSE(tt.grid.transposed());
    EXPECT_GT(shell.view_resets, resets);
    EXPECT_TRUE(tt.class_swap_log.isEmpty());
    EXPECT_EQ(tt.schedule_run_count, 0);
    EXPECT_EQ(tt.grid.text(2, 1), lesson_text(QStringLiteral("数学"), QStringLiteral("李四")));
}

TEST_F(TimetableLifecycle, ResetClearsTheTimetablesMemoryButKeepsTheViewSettings) {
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
    tt.class_swap_log = QStringLiteral("七(1)班,");
    tt.teacher_swap_log = QStringLiteral("张三,");
    tt.class_view_mode = QStringLiteral("2");
    const PeriodsOfDay periods = tt.periods_per_day;
    ASSERT_FALSE(tt.grade_class_counts.isEmpty());
    ASSERT_FALSE(tt.lesson_list.isEmpty());

    reset_timetable_state(tt);
    // Every field of the file state, also one added after this test was written.
    EXPECT_TRUE(tt.file_state() == TimetableFileState{});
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
    EXPECT_TRUE(tt.class_swap_log.isEmpty());
    EXPECT_TRUE(tt.teacher_swap_log.isEmpty());
    EXPECT_EQ(tt.periods_per_day, periods);
    EXPECT_EQ(tt.class_view_mode, QStringLiteral("2"));
}

// ---- save_timetable_as ----

TEST_F(TimetableLifecycle, SaveAsAppendsTheSuffixCopiesTheFileAndSwitchesToTheCopy) {
    const QString a = write_school(QStringLiteral("甲"));
    ASSERT_TRUE(start_with(a));
    const QByteArray a_bytes = test::file_bytes(a);
    // Not yet saved: the copy holds the file as last saved, the board keeps the lesson.
    tt.grid.set_text(4, 1, lesson_text(QStringLiteral("语文"), QStringLiteral("张三")));

    prompts.answer_path(home.file(QStringLiteral("副本")));
    ASSERT_TRUE(save_timetable_as(tt));
    const QString copy = home.file(QStringLiteral("副本.PKB"));
    const auto dialog = first_of(prompts, Kind::SaveFile);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->text, QStringLiteral("*.PKB|*.PKB"));
    EXPECT_TRUE(dialog->initial.startsWith(timetable_folder()));
    EXPECT_EQ(test::file_bytes(copy), a_bytes);
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("副本"))));
    EXPECT_EQ(tt.current_timetable_path, copy);
    EXPECT_EQ(OptionsIni().last_timetable(), copy);
    EXPECT_TRUE(shell.caption().endsWith(copy));
    EXPECT_EQ(shell.caption(), QStringLiteral("青禾排课系统 - ") + copy);

    // The former file is no longer written.
    ASSERT_TRUE(save_timetable(tt));
    EXPECT_EQ(test::file_bytes(a), a_bytes);
    EXPECT_EQ(store_item(copy, QStringLiteral("课程表"), QStringLiteral("已排节数")),
              QStringLiteral("3"));
}

TEST_F(TimetableLifecycle, SaveAsReplacesAnExistingFile) {
    const QString a = write_school(QStringLiteral("甲"));
    const QString b = timetable_path(QStringLiteral("乙"));
    test::put_file_bytes(b, "old");
    ASSERT_TRUE(start_with(a));
    prompts.answer_path(b);
    ASSERT_TRUE(save_timetable_as(tt));
    EXPECT_EQ(test::file_bytes(b), test::file_bytes(a));
}

TEST_F(TimetableLifecycle, SaveAsOntoTheOpenFileLeavesItAsItWas) {
    const QString a = write_school(QStringLiteral("甲"));
    ASSERT_TRUE(start_with(a));
    const QByteArray bytes = test::file_bytes(a);
    for (const QString& target :
         {a, a.left(a.size() - 4), timetable_folder() + QStringLiteral("/./甲.PKB")}) {
        SCOPED_TRACE(target.toStdString());
        prompts.answer_path(target);
        save_timetable_as(tt);
        EXPECT_EQ(test::file_bytes(a), bytes);
        EXPECT_TRUE(QFileInfo(tt.current_timetable_path).exists());
        EXPECT_EQ(QFileInfo(tt.current_timetable_path).canonicalFilePath(),
                  QFileInfo(a).canonicalFilePath());
    }
    EXPECT_EQ(QDir(timetable_folder()).entryList(QDir::Files), QStringList{"甲.PKB"});
    ASSERT_TRUE(save_timetable(tt));
    EXPECT_EQ(tt.placed_period_count, 2);
    EXPECT_EQ(store_item(a, QStringLiteral("课程表"), QStringLiteral("已排节数")),
              QStringLiteral("2"));
}

TEST_F(TimetableLifecycle, CancellingSaveAsChangesNothing) {
    const QString a = write_school(QStringLiteral("甲"));
    ASSERT_TRUE(start_with(a));
    const QString caption = shell.caption();
    EXPECT_FALSE(save_timetable_as(tt));
    EXPECT_EQ(tt.current_timetable_path, a);
    EXPECT_EQ(OptionsIni().last_timetable(), a);
    EXPECT_EQ(shell.caption(), caption);
    EXPECT_EQ(QDir(timetable_folder()).entryList(QDir::Files), QStringList{"甲.PKB"});
}

// ---- save_timetable ----

class SaveTimetable : public TimetableLifecycle {
  protected:
    void SetUp() override {
        TimetableLifecycle::SetUp();
        path = write_school(QStringLiteral("甲"));
        ASSERT_TRUE(start_with(path));
        prompts.clear();
    }

    void place(int row, int col, const QString& subject, const QString& teacher,
               bool fixed = false) {
        tt.grid.set_text(row, col, lesson_text(subject, teacher));
        if (fixed) tt.grid.set_background(row, col, grid_colour::fixed_lesson);
    }

    QString path;
};

TEST_F(SaveTimetable, WritesTheScheduleUnplacedLessonsAndExcludedPositions) {
    place(2, 5, QStringLiteral("语文"), QStringLiteral("张三"), true);
    place(4, 9, QStringLiteral("数学"), QStringLiteral("李四"));
    tt.grid.set_text(3, 6, QStringLiteral("不排"));
    tt.grid.set_text(3, 1, QStringLiteral("a\r\n\r\nb\r\n\r\nc"));  // no lesson: three parts
    tt.grid.set_text(3, 3, QStringLiteral("不排 "));                // neither lesson nor excluded
    tt.grid.set_text(4, 2, QStringLiteral("单独一行"));
    // List order, not roster order.
    tt.lesson_list = {unplaced(QStringLiteral("李四"), QStringLiteral("七(1)班 数学 2 节,")),
                      unplaced(QStringLiteral("张三"), QStringLiteral("七(2)班 语文 3 节,"))};
    tt.unplaced_period_count = 5;

    ASSERT_TRUE(save_timetable(tt));
    EXPECT_EQ(prompts.messages(), QStringList{kSaved});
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
    EXPECT_EQ(section_lines(path, QStringLiteral("排除设置")),
              QStringList{QStringLiteral("排除位置=2,3|3,6|4,10")});
    // The counters are the board's, not the save's.
    EXPECT_EQ(tt.placed_period_count, 2);
    EXPECT_EQ(tt.unplaced_period_count, 5);
}

TEST_F(SaveTimetable, AnEmptyBoardGivesEmptyListsAndZeroCounts) {
    for (int r = 2; r < tt.grid.row_count(); ++r) {
        for (int c = 1; c < tt.grid.column_count(); ++c) {
            tt.grid.set_text(r, c, QString());
            tt.grid.set_background(r, c, grid_colour::white);
        }
    }
    tt.lesson_list.clear();
    tt.unplaced_period_count = 0;

    ASSERT_TRUE(save_timetable(tt));
    EXPECT_EQ(section_lines(path, QStringLiteral("课程表")),
              (QStringList{QStringLiteral("已排课表="), QStringLiteral("手工排课="),
                           QStringLiteral("已排节数=0")}));
    EXPECT_EQ(section_lines(path, QStringLiteral("未排课程")),
              QStringList{QStringLiteral("未排总节数=0")});
    EXPECT_EQ(section_lines(path, QStringLiteral("排除设置")),
              QStringList{QStringLiteral("排除位置=")});

    OpenTimetable reopened;
    ASSERT_TRUE(load_timetable(reopened));
    EXPECT_EQ(reopened.grid.texts(), tt.grid.texts());
    EXPECT_EQ(reopened.placed_period_count, 0);
}

TEST_F(SaveTimetable, ReopeningGivesBackTheSavedBoard) {
    place(2, 5, QStringLiteral("语文"), QStringLiteral("张三"), true);
    place(4, 9, QStringLiteral("数学"), QStringLiteral("李四"));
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
            EXPECT_EQ(reopened.grid.is_fixed(r, c), tt.grid.is_fixed(r, c)) << r << ',' << c;
        }
    }
    EXPECT_EQ(reopened.lesson_list, tt.lesson_list);
    EXPECT_EQ(reopened.placed_period_count, 4);
    EXPECT_EQ(reopened.unplaced_period_count, 3);
}

TEST_F(SaveTimetable, SavingTheSwappedLayoutStoresDefaultPositions) {
    place(3, 7, QStringLiteral("数学"), QStringLiteral("李四"), true);
    toggle_header_orientation(tt);
    ASSERT_TRUE(tt.grid.transposed());

    ASSERT_TRUE(save_timetable(tt));
    EXPECT_FALSE(tt.grid.transposed());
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
    // The board already shows the new names, as the setup windows leave it.
    place(2, 1, QStringLiteral("算术"), QStringLiteral("李老师"));
    tt.pending_subject_renames = {QStringLiteral("数学@算术"), QStringLiteral("不成对")};
    tt.pending_teacher_renames = {QStringLiteral("李四@李老师"), QStringLiteral("a@b@c")};

    ASSERT_TRUE(save_timetable(tt));
    EXPECT_TRUE(tt.pending_subject_renames.isEmpty());
    EXPECT_TRUE(tt.pending_teacher_renames.isEmpty());
    const StoreBatch file(path, kDataPassword);
    EXPECT_FALSE(file.plain_text().contains(QStringLiteral("数学")));
    EXPECT_FALSE(file.plain_text().contains(QStringLiteral("李四")));
    EXPECT_EQ(file.read(QStringLiteral("科目设置"), QStringLiteral("科目2")),
              QStringLiteral("算术"));
    EXPECT_EQ(file.read(QStringLiteral("未排课程"), QStringLiteral("李老师")),
              QStringLiteral("七(2)班 算术 3 节,"));
    EXPECT_TRUE(file.read(QStringLiteral("教师任课设置"), QStringLiteral("教师名单"))
                    .contains(QStringLiteral("李老师")));

    // A second save applies nothing: an old name written since stays as it is.
    place(4, 1, QStringLiteral("数学"), QStringLiteral("李四"));
    ASSERT_TRUE(save_timetable(tt));
    EXPECT_TRUE(store_item(path, QStringLiteral("课程表"), QStringLiteral("已排课表"))
                    .endsWith(QStringLiteral("4,1,数学,李四")));
}

TEST_F(SaveTimetable, WritesTheAdjustmentLogsForThisTimetable) {
    tt.class_swap_log = QStringLiteral("七(1)班,七(2)班,");
    ASSERT_TRUE(save_timetable(tt));
    const IniFile& options = OptionsIni().file();
    EXPECT_EQ(options.read(QStringLiteral("调课记录"), QStringLiteral("班级调课")),
              QStringLiteral("七(1)班,七(2)班,"));
    EXPECT_FALSE(options.value(QStringLiteral("调课记录"), QStringLiteral("教师调课")));
    EXPECT_EQ(options.read(QStringLiteral("调课记录"), QStringLiteral("课表名")), path);
}

TEST_F(SaveTimetable, WithoutLogsTheOptionsKeepTheirLogSection) {
    OptionsIni().file().write(QStringLiteral("调课记录"), QStringLiteral("课表名"),
                              QStringLiteral("/别的课表.PKB"));
    ASSERT_TRUE(save_timetable(tt));
    EXPECT_EQ(OptionsIni().file().read(QStringLiteral("调课记录"), QStringLiteral("课表名")),
              QStringLiteral("/别的课表.PKB"));
}

TEST_F(SaveTimetable, AFailedWriteIsReportedAndKeepsTheRenamesPending) {
    struct Case {
        const char* what;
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
        ASSERT_TRUE(start_with(path));
        prompts.clear();
        tt.pending_subject_renames = {QStringLiteral("数学@算术")};
        tt.class_swap_log = QStringLiteral("七(1)班,");
        c.spoil(path);
        const QByteArray spoiled = test::file_bytes(path);

        EXPECT_FALSE(save_timetable(tt));
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_NE(prompts.last_message(), kSaved);
        EXPECT_EQ(tt.pending_subject_renames, QStringList{"数学@算术"});
        EXPECT_EQ(test::file_bytes(path), spoiled);
        EXPECT_FALSE(
            OptionsIni().file().value(QStringLiteral("调课记录"), QStringLiteral("班级调课")));

        QDir(path).removeRecursively();
        QFile::remove(path);
        ASSERT_TRUE(small_school().write(path));
    }
}

TEST_F(SaveTimetable, LogsThatCannotBeWrittenAreReportedInsteadOfSaved) {
    ASSERT_TRUE(start_with(path));
    prompts.clear();
    tt.class_swap_log = QStringLiteral("七(1)班,");
    // An options "file" that is a folder takes no write.
    QFile::remove(options_path());
    ASSERT_TRUE(QDir().mkpath(options_path()));

    EXPECT_FALSE(save_timetable(tt));
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("课表已经保存,但调课记录无法写入配置.ini!")});
    // The timetable itself was written.
    EXPECT_TRUE(StoreBatch(path, kDataPassword).has_section(QStringLiteral("课程表")));
    QDir(options_path()).removeRecursively();
}

TEST_F(SaveTimetable, ALockedTimetableIsNotSaved) {
    prompts.answer_question(false);
    ASSERT_TRUE(toggle_timetable_lock(tt));
    const QByteArray bytes = test::file_bytes(path);
    place(4, 1, QStringLiteral("语文"), QStringLiteral("张三"));
    tt.pending_subject_renames = {QStringLiteral("数学@算术")};
    prompts.clear();

    EXPECT_FALSE(save_timetable_menu(tt));
    EXPECT_EQ(prompts.messages(), QStringList{kLockRefusal});
    EXPECT_EQ(test::file_bytes(path), bytes);
    EXPECT_EQ(tt.pending_subject_renames, QStringList{"数学@算术"});
    EXPECT_EQ(tt.grid.text(4, 1), lesson_text(QStringLiteral("语文"), QStringLiteral("张三")));
}

TEST_F(SaveTimetable, TheMenuSavesAnUnlockedTimetable) {
    place(4, 1, QStringLiteral("语文"), QStringLiteral("张三"));
    ASSERT_TRUE(save_timetable_menu(tt));
    EXPECT_EQ(prompts.messages(), QStringList{kSaved});
    EXPECT_EQ(store_item(path, QStringLiteral("课程表"), QStringLiteral("已排节数")),
              QStringLiteral("3"));
}

}  // namespace
}  // namespace qinghe
