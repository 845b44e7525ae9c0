// The program folder, files and fixture every test of opening and saving timetables shares.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "app/timetable_lifecycle.h"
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
// Each test file gets its own copy: nothing here is shared between them at link time.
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
inline test::FixtureSchool small_school() {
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

inline test::FixtureSchool with_item(test::FixtureSchool s, const QString& section,
                                     const QString& key, const QString& value) {
    s.extra.append({section, key, value});
    return s;
}

inline QString store_item(const QString& path, const QString& section, const QString& key) {
    return read_store_item(path, kDataPassword, section, key);
}

// A teacher's unplaced items as the list holds them after a load.
inline LessonEntry unplaced(const QString& teacher, const QString& items) {
    LessonEntry e;
    e.teacher = teacher;
    e.subject = items;
    return e;
}

inline int count_of(const PromptRecorder& p, Kind kind) {
    int n = 0;
    for (const auto& s : p.shown()) n += s.kind == kind ? 1 : 0;
    return n;
}

inline std::optional<PromptRecorder::Shown> first_of(const PromptRecorder& p, Kind kind) {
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

}  // namespace
}  // namespace qinghe
