// One reading of the school frame: 学校信息 never writes what the opening would refuse or cut,
// a save whose reading back fails is never said to be saved, and a file opens with every
// lesson at its own class, weekday and period or is refused.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <optional>

#include "app/command_bar_qt.h"
#include "platform/cipher.h"
#include "platform/ini_text.h"
#include "platform/text_codec.h"
#include "setup/school_setup_window.h"
#include "store/options_ini.h"
#include "support/timetable_seen.h"
#include "support/window_fixture.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::answer_modal;
using test::board_seen;
using test::child;
using test::file_seen;
using test::FixtureLesson;
using test::FixtureSchool;
using test::Seen;

const QString kSaved = u"已经保存!"_s;

// One grade of 初中 with two classes, two days of 2 + 2 periods: columns 1 七(1)班 Monday,
// 2 七(2)班 Monday, 3 七(1)班 Tuesday, 4 七(2)班 Tuesday; rows 2, 3 the morning, 4, 5 the
// afternoon. A hand-placed lesson, "不排" slots and an unplaced lesson besides.
FixtureSchool two_classes() {
    FixtureSchool f;
    f.type = u"初中"_s;
    f.grades = {{2, u"2+2+0"_s}};
    f.days = 2;
    f.term = u"2024-2025学年度第一学期"_s;
    f.school_name = u"青禾中学"_s;
    f.subjects = {{u"语文"_s, {3}}, {u"数学"_s, {2}}};
    f.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}}},
                  {u"李四"_s, {{u"七(1)班"_s, u"数学"_s}}},
                  {u"王五"_s, {{u"七(2)班"_s, u"语文"_s}}}};
    f.hand_placed = {{2, 2, u"语文"_s, u"王五"_s}};
    f.placed = {
        {3, 1, u"数学"_s, u"李四"_s}, {4, 3, u"语文"_s, u"张三"_s}, {5, 4, u"语文"_s, u"王五"_s}};
    f.excluded = {{2, 1}};
    f.extra = {{u"未排课程"_s, u"张三"_s, u"七(1)班 语文 1 节"_s},
               {u"未排课程"_s, u"未排总节数"_s, u"1"_s}};
    return f;
}

QString decrypted(const QString& path) {
    const auto plain = decrypt_store_bytes(test::file_bytes(path), kDataPassword);
    return plain ? decode_gbk(*plain) : u"<does not decrypt>"_s;
}

// Reseals the file with its plain text changed, as a damaged disk or another tool leaves it.
void edit_plain(const QString& path, const std::function<void(IniText&)>& change) {
    IniText doc = IniText::parse(decrypted(path));
    change(doc);
    test::put_file_bytes(path, encrypt_store_bytes(encode_gbk(doc.text()), kDataPassword));
}

class SchoolFrame : public test::MainWindowOnSchool {
  protected:
    // Types `typed` into 学校信息 (column 0 the days box, 1 to 4 the first grade's cells) and
    // clicks 保存; returns the grid's cursor as (column, row) when the window closes.
    QPoint type_in_setup_and_save(int column, const QString& typed) {
        QPoint cursor;
        answer_modal<SchoolSetupWindow>([&](SchoolSetupWindow& w) {
            auto* grid = child<QTableWidget>(w, u"高级表格1"_s);
            if (column == 0) {
                child<QComboBox>(w, u"组合框3"_s)->setEditText(typed);
            } else {
                grid->item(0, column)->setText(typed);
            }
            grid->setCurrentCell(0, 0);
            QTest::mouseClick(child<QPushButton>(w, u"按钮4"_s), Qt::LeftButton);
            cursor = QPoint(grid->currentColumn(), grid->currentRow());
        });
        window->commands().item(u"设置|学校信息"_s)->trigger();
        return cursor;
    }

    // The board and the decrypted file say the same after the opening, after 文件|保存 and
    // after the file is opened again; returns what they say.
    Seen same_before_and_after_saving() {
        const Seen shown = board_seen(tt);
        EXPECT_EQ(file_seen(path), shown) << "as opened";
        prompts.clear();
        EXPECT_TRUE(save_timetable_menu(tt));
        EXPECT_EQ(prompts.messages(), QStringList{kSaved});
        EXPECT_EQ(file_seen(path), shown) << "after 文件|保存";
        EXPECT_TRUE(load_timetable_file(tt, path, true));
        EXPECT_EQ(board_seen(tt), shown) << "opened again";
        return shown;
    }
};

// Every row types one value into a cell of 学校信息's grade grid and clicks 保存. A negative
// count, or one past what the board holds, is refused before anything is written, naming the
// cell and putting the cursor on it: the file, the board and their agreement stay as they were,
// through 文件|保存 and a new opening. A count at the bound is saved, and every lesson stays.
TEST_F(SchoolFrame, TheSetupRefusesEveryCountTheOpeningWouldRefuseOrCut) {
    const struct {
        const char* what;
        int column;  // 1 班数, 2 上午节数, 3 下午节数, 4 晚上节数
        QString typed;
        QString refusal;  // empty when the value is saved
    } cases[] = {
        {"a negative morning", 2, u"-1"_s, u"上午节数不能是负数!"_s},
        {"a negative afternoon", 3, u"-2"_s, u"下午节数不能是负数!"_s},
        {"a negative evening", 4, u"-1"_s, u"晚上节数不能是负数!"_s},
        {"a negative class count", 1, u"-1"_s, u"班数不能是负数!"_s},
        {"a morning of 25", 2, u"25"_s, u"上午节数不能超过24!"_s},
        {"an evening of 25", 4, u"25"_s, u"晚上节数不能超过24!"_s},
        {"1,001 classes", 1, u"1001"_s, u"班数不能超过1000!"_s},
        {"more classes than any number reads", 1, u"99999999999"_s, u"班数不能超过1000!"_s},
        {"a morning of 24, the bound", 2, u"24"_s, {}},
        {"1,000 classes, the bound", 1, u"1000"_s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_in_window(two_classes());
        const Seen before = board_seen(tt);
        ASSERT_EQ(file_seen(path), before);
        ASSERT_EQ(before.placed.size(), 4);
        const QByteArray bytes = test::file_bytes(path);

        const QPoint cursor = type_in_setup_and_save(c.column, c.typed);

        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(prompts.messages(), QStringList{c.refusal});
            EXPECT_EQ(cursor, QPoint(c.column, 0)) << "the cursor on the cell named";
            EXPECT_EQ(test::file_bytes(path), bytes) << "nothing written";
            EXPECT_EQ(board_seen(tt), before);
            EXPECT_EQ(same_before_and_after_saving(), before);
            window.reset();
            continue;
        }
        EXPECT_EQ(prompts.messages(), QStringList{kSaved});
        const Seen after = board_seen(tt);
        EXPECT_EQ(after.placed, before.placed) << "every lesson at its class, weekday and period";
        EXPECT_EQ(after.unplaced, before.unplaced);
        EXPECT_EQ(same_before_and_after_saving(), after);
        window.reset();
    }
}

// Every row types one count into 学校信息, as a Chinese input method or a slip of the hand
// leaves it, and clicks 保存. Full-width digits, and blanks of either width around a number, are
// the number: it is stored in ASCII and every lesson keeps its class, weekday and period, through
// 文件|保存 and a new opening. A text that is no number is refused, naming the cell, with nothing
// written: stored as 0 it would take the grade's classes, periods and lessons off the board.
TEST_F(SchoolFrame, ATypedCountIsReadAsTheNumberItShowsOrRefused) {
    const QString classes = u"班级设置/七年级班级数"_s;
    const QString periods = u"每天节数设置/七年级每天节数"_s;
    const QString days = u"每周上班天数/数量"_s;
    const struct {
        const char* what;
        int column;  // 0 the days box, 1 班数, 2 上午节数, 3 下午节数, 4 晚上节数
        QString typed;
        QString item;     // what the save stores, as section/key=value
        QString refusal;  // empty when the value is saved
    } cases[] = {
        {"a full-width class count", 1, u"２"_s, classes + u"=2"_s, {}},
        {"a full-width morning", 2, u"３"_s, periods + u"=3+2+0"_s, {}},
        {"a full-width evening", 4, u"１"_s, periods + u"=2+2+1"_s, {}},
        {"full-width and ASCII digits mixed", 1, u"1２"_s, classes + u"=12"_s, {}},
        {"a full-width zero first", 3, u"０3"_s, periods + u"=2+3+0"_s, {}},
        {"full-width blanks around", 1, u"\u3000３\u3000"_s, classes + u"=3"_s, {}},
        {"ASCII blanks around full-width", 2, u" ２ "_s, periods + u"=2+2+0"_s, {}},
        {"full-width school days", 0, u"２"_s, days + u"=2"_s, {}},
        {"a full-width minus", 1, u"－1"_s, {}, u"班数不能是负数!"_s},
        {"full-width digits past the bound", 2, u"２５"_s, {}, u"上午节数不能超过24!"_s},
        {"a numeral", 1, u"两"_s, {}, u"班数只能填入整数!"_s},
        {"a count with its unit", 2, u"2节"_s, {}, u"上午节数只能填入整数!"_s},
        {"two numbers", 3, u"1 2"_s, {}, u"下午节数只能填入整数!"_s},
        {"blanks alone", 4, u"\u3000"_s, {}, u"请在表格内填入数值!"_s},
        {"school days that are no number", 0, u"两"_s, {}, u"请选择每周上课天数!"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_in_window(two_classes());
        const Seen before = board_seen(tt);
        ASSERT_EQ(before.placed.size(), 4);
        const QByteArray bytes = test::file_bytes(path);

        const QPoint cursor = type_in_setup_and_save(c.column, c.typed);

        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(prompts.messages(), QStringList{c.refusal});
            if (c.column > 0) {
                EXPECT_EQ(cursor, QPoint(c.column, 0)) << "the cursor on the cell";
            }
            EXPECT_EQ(test::file_bytes(path), bytes) << "nothing written";
            EXPECT_EQ(same_before_and_after_saving(), before);
            window.reset();
            continue;
        }
        EXPECT_EQ(prompts.messages(), QStringList{kSaved});
        const qsizetype slash = c.item.indexOf(u'/'), eq = c.item.indexOf(u'=');
        EXPECT_EQ(StoreBatch(path, kDataPassword)
                      .read(c.item.left(slash), c.item.mid(slash + 1, eq - slash - 1)),
                  c.item.mid(eq + 1));
        const Seen after = board_seen(tt);
        EXPECT_EQ(after.placed, before.placed) << "every lesson at its class, weekday and period";
        EXPECT_EQ(after.unplaced, before.unplaced);
        EXPECT_EQ(same_before_and_after_saving(), after);
        window.reset();
    }
}

// The reading back inside the save meets a file changed behind the window. Only a refused open
// password leaves the profile saved; a backup put in the file's place or a file that does not
// open again is said, and never reported as "已经保存!".
TEST_F(SchoolFrame, ASaveWhoseReadingBackFailsIsNeverReportedAsSaved) {
    const QString backup = home.file(u"课表(备份).PKB"_s);
    const auto twice_scheduled = [](const QString& p) {
        edit_plain(p, [](IniText& d) {
            d = IniText::parse(d.text() + u"[课程表]\r\n已排课表=2,1,语文,张三\r\n"_s);
        });
    };
    const auto unreadable = [](const QString& p) { test::put_file_bytes(p, "not a timetable"); };
    const auto with_password = [](const QString& p) {
        edit_plain(p, [](IniText& d) { d.set_value(u"操作密码"_s, u"密码"_s, u"123"_s); });
    };
    const struct {
        const char* what;
        std::function<void(const QString&)> fault;
        std::optional<bool> restore;  // the answer to the backup offered
        std::optional<QString> password;
        QString said;  // the last message, after the opening's own
        bool saved;
    } cases[] = {
        {"damaged, its backup put back",
         twice_scheduled,
         true,
         {},
         u"学校设置没有保存:课表已用备份恢复。"_s,
         false},
        {"damaged, its backup refused",
         twice_scheduled,
         false,
         {},
         u"学校设置写入后没能重新读入课表:\r\n"_s + path,
         false},
        {"no longer a timetable",
         unreadable,
         {},
         {},
         u"学校设置写入后没能重新读入课表:\r\n"_s + path,
         false},
        {"an open password set and answered wrong", with_password, {}, u"321"_s, kSaved, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_in_window(two_classes());
        const Seen before = board_seen(tt);
        test::put_file_bytes(backup, test::file_bytes(path));
        if (c.restore) prompts.answer_question(*c.restore);
        if (c.password) prompts.answer_text(*c.password);

        SchoolSetupWindow setup(tt, [&](OpenTimetable& t) {
            c.fault(path);
            return reload_timetable(t);
        });
        setup.show();
        child<QTableWidget>(setup, u"高级表格1"_s)->item(0, 1)->setText(u"3"_s);
        QTest::mouseClick(child<QPushButton>(setup, u"按钮4"_s), Qt::LeftButton);

        EXPECT_EQ(prompts.last_message(), c.said);
        EXPECT_EQ(prompts.messages().contains(kSaved), c.saved);
        EXPECT_EQ(prompts.unanswered(), 0);
        if (c.restore.value_or(false)) {
            EXPECT_EQ(test::file_bytes(path), test::file_bytes(backup));
            EXPECT_EQ(board_seen(tt), before) << "the board is the backup's";
            EXPECT_EQ(file_seen(path), before);
        } else {
            // The board follows the profile written, as a save from it will store it.
            EXPECT_EQ(board_seen(tt).classes.size(), 3);
            EXPECT_EQ(board_seen(tt).placed, before.placed);
        }
        window.reset();
    }
}

// A report of a refused file, as the opening shows it when there is no backup.
QString refusal(const QString& path, const QString& lines) {
    return u"课表文件已损坏,打开它会丢失其中的课:\r\n"_s + path + u"\r\n"_s + lines +
           u"\r\n未打开课表,课表文件保持不变。"_s;
}

FixtureSchool primary(int grades, int classes, int days, const QList<FixtureLesson>& placed) {
    FixtureSchool f;
    f.type = u"小学"_s;
    f.grades = QList<test::FixtureGrade>(grades, {classes, u"2+1+0"_s});
    f.days = days;
    f.subjects = {{u"语文"_s, QList<int>(grades, 2)}};
    f.teachers = {{u"张三"_s, {{u"一(1)班"_s, u"语文"_s}}}};
    f.placed = placed;
    return f;
}

// Each row is a real file. Counts past what the board holds would be read cut, and the lessons
// with them would open in other classes and periods: such a file is refused as damage, whether
// or not a lesson would move today, for a board cut to the bounds would save its lessons at
// positions the file's own profile reads elsewhere. A key of a grade beyond 年级数 that holds no
// class holds no lesson either and is ignored, as the loader ignores it. A file that opens
// shows what the file holds, before and after 保存 and a new opening.
TEST_F(SchoolFrame, AFileOpensWithEveryLessonInItsPlaceOrIsRefused) {
    FixtureSchool with_high_grade = two_classes();
    with_high_grade.grades = {{2, u"2+2+0"_s}, {1, u"2+2+0"_s}, {1, u"2+2+0"_s}};
    with_high_grade.subjects = {{u"语文"_s, {3, 3, 3}}, {u"数学"_s, {2, 2, 2}}};
    with_high_grade.placed = {{3, 1, u"数学"_s, u"李四"_s}, {4, 5, u"语文"_s, u"张三"_s}};
    with_high_grade.hand_placed = {{2, 2, u"语文"_s, u"王五"_s}};
    const auto with = [](FixtureSchool f, QList<test::FixtureItem> items) {
        f.extra.append(items);
        return f;
    };
    FixtureSchool long_morning = two_classes();
    long_morning.grades = {{2, u"25+2+0"_s}};
    // The afternoon's first period of 七(1)班 on Monday.
    long_morning.placed = {{27, 1, u"语文"_s, u"张三"_s}};
    FixtureSchool morning_at_bound = long_morning;
    morning_at_bound.grades = {{2, u"24+2+0"_s}};
    morning_at_bound.placed = {{26, 1, u"语文"_s, u"张三"_s}};
    FixtureSchool nine_days = two_classes();
    nine_days.days = 9;

    const struct {
        const char* what;
        FixtureSchool school;
        QString damage;  // the report's lines; empty when the file opens
    } cases[] = {
        {"1,001 classes, 一(1)班's Tuesday lesson",
         primary(1, 1001, 2, {{2, 1002, u"语文"_s, u"张三"_s}}),
         u"班级设置/一年级班级数=1001,本程序每个年级最多排 1000 个班"_s},
        {"1,001 classes, no lesson that would move",
         primary(1, 1001, 2, {{2, 1, u"语文"_s, u"张三"_s}}),
         u"班级设置/一年级班级数=1001,本程序每个年级最多排 1000 个班"_s},
        {"21 grades of one class, 一(1)班's Tuesday lesson",
         primary(21, 1, 2, {{2, 22, u"语文"_s, u"张三"_s}}),
         u"年级数/数量=21,本程序最多排 20 个年级"_s},
        {"a morning of 25, a lesson in the afternoon's first period", long_morning,
         u"每天节数设置/七年级每天节数=25+2+0,本程序每段最多排 24 节\r\n"
         "每天节数设置/每天最高节数=25+2+0,本程序每段最多排 24 节"_s},
        {"nine school days", nine_days, u"每周上班天数/数量=9,本程序每周最多排 7 天"_s},
        {"1,000 classes, the bound", primary(1, 1000, 2, {{2, 1001, u"语文"_s, u"张三"_s}}), {}},
        {"a morning of 24, the bound", morning_at_bound, {}},
        {"a 初中 of three grades with a 高一 of no class",
         with(with_high_grade, {{u"班级设置"_s, u"高一年级班级数"_s, u"0"_s},
                                {u"每天节数设置"_s, u"高一年级每天节数"_s, u"0+0+0"_s}}),
         {}},
        {"a 高一 of an empty class count",
         with(with_high_grade, {{u"班级设置"_s, u"高一年级班级数"_s, {}}}),
         {}},
        {"only the periods of a 高一",
         with(with_high_grade, {{u"每天节数设置"_s, u"高一年级每天节数"_s, u"3+3+0"_s}}),
         {}},
        {"a 高一 with a class",
         with(with_high_grade, {{u"班级设置"_s, u"高一年级班级数"_s, u"1"_s}}),
         u"班级设置/高一年级班级数 不是学校类型“初中”的 3 个年级之一"_s},
        {"a 高一 with classes and periods",
         with(with_high_grade, {{u"班级设置"_s, u"高一年级班级数"_s, u"2"_s},
                                {u"每天节数设置"_s, u"高一年级每天节数"_s, u"3+3+0"_s}}),
         u"班级设置/高一年级班级数 不是学校类型“初中”的 3 个年级之一\r\n"
         "每天节数设置/高一年级每天节数 不是学校类型“初中”的 3 个年级之一"_s},
        {"a 高一 whose class count is no number",
         with(with_high_grade, {{u"班级设置"_s, u"高一年级班级数"_s, u"x"_s}}),
         u"班级设置/高一年级班级数 不是学校类型“初中”的 3 个年级之一"_s},
    };
    ASSERT_FALSE(OptionsIni().backup_enabled()) << "no backup to offer";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.school.write(path));
        const QByteArray bytes = test::file_bytes(path);
        prompts.clear();

        if (!c.damage.isEmpty()) {
            OpenTimetable fresh;
            EXPECT_FALSE(load_timetable_file(fresh, path, true));
            EXPECT_EQ(prompts.messages(), QStringList{refusal(path, c.damage)});
            EXPECT_FALSE(fresh.is_open());
            EXPECT_EQ(test::file_bytes(path), bytes);
            continue;
        }
        if (!load_timetable_file(tt, path, true)) {
            ADD_FAILURE() << "refused: " << prompts.messages().join(u"\n"_s).toStdString();
            continue;
        }
        EXPECT_EQ(prompts.messages(), QStringList{});
        const Seen shown = same_before_and_after_saving();
        EXPECT_EQ(shown.placed.size(), c.school.placed.size() + c.school.hand_placed.size());
    }
}

}  // namespace
}  // namespace qinghe
