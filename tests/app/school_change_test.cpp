// A change of the school in 学校信息 and the saves around it: every lesson stays at its own
// class, weekday and period or becomes an unplaced lesson, and the file always holds what the
// board shows, under one set of names.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <optional>

#include "app/command_bar_qt.h"
#include "platform/file_io.h"
#include "setup/rename.h"
#include "setup/school_setup_window.h"
#include "support/window_fixture.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using Answer = Prompts::Answer;
using test::answer_modal;
using test::child;
using test::choose;

const QString kUnsavedQuestion = u"课表已经修改,要保存吗?"_s;

QString moved_message(int n) {
    return u"学校信息改变后,有"_s + QString::number(n) +
           u"节课的班级、星期或节次已经不存在,已放入未排课程。"_s;
}

// One grade of 初中 with two classes, two days of 2 + 2 periods. Columns: 1 七(1)班 Monday,
// 2 七(2)班 Monday, 3 七(1)班 Tuesday, 4 七(2)班 Tuesday; rows 2, 3 the morning, 4, 5 the
// afternoon. 七(2)班 has a lesson placed by hand, both classes a "不排" slot, and 张三 one
// lesson still to place.
test::FixtureSchool two_classes() {
    test::FixtureSchool f;
    f.type = u"初中"_s;
    f.grades = {{2, u"2+2+0"_s}};
    f.days = 2;
    f.term = u"2024-2025学年度第一学期"_s;
    f.school_name = u"青禾中学"_s;
    f.subjects = {{u"语文"_s, {3}}, {u"数学"_s, {2}}};
    f.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}}},
                  {u"李四"_s, {{u"七(1)班"_s, u"数学"_s}}},
                  {u"王五"_s, {{u"七(2)班"_s, u"语文"_s}}},
                  {u"赵六"_s, {{u"七(2)班"_s, u"数学"_s}}}};
    f.hand_placed = {{2, 2, u"语文"_s, u"王五"_s}};
    f.placed = {{3, 1, u"数学"_s, u"李四"_s}, {4, 1, u"语文"_s, u"张三"_s},
                {5, 2, u"数学"_s, u"赵六"_s}, {2, 3, u"语文"_s, u"张三"_s},
                {4, 4, u"语文"_s, u"王五"_s}, {5, 3, u"数学"_s, u"李四"_s}};
    f.excluded = {{2, 1}, {3, 4}};
    f.extra = {{u"未排课程"_s, u"张三"_s, u"七(1)班 语文 1 节"_s},
               {u"未排课程"_s, u"未排总节数"_s, u"1"_s}};
    return f;
}

// A timetable as the user meets it: each lesson by its class, weekday and period of the day,
// never by a grid position. Read from the board or, independently of the program's loaders,
// from the decrypted file.
struct Seen {
    QStringList placed;  // "七(1)班 星期一 上午2 数学 李四", " 手工" after a hand-placed one
    QStringList excluded;  // "七(1)班 星期一 上午1"
    QStringList unplaced;  // "张三 七(1)班 语文", once per lesson
    int unplaced_total = 0;
    // What the frame offers: classes, weekdays and periods of the day.
    QStringList classes;
    QStringList days;
    QStringList periods;

    void sort() {
        placed.sort();
        excluded.sort();
        unplaced.sort();
    }
    bool operator==(const Seen&) const = default;
    // Every lesson of the timetable, placed or not, as "teacher class subject".
    QStringList lessons() const {
        QStringList all = unplaced;
        for (const QString& p : placed) {
            const QStringList f = p.split(u' ');
            all.append(f[4] + u' ' + f[0] + u' ' + f[3]);
        }
        all.sort();
        return all;
    }
    // Whether the place ("class weekday period") is one the frame has.
    bool has_place(const QString& place) const {
        const QStringList f = place.split(u' ');
        return classes.contains(f[0]) && days.contains(f[1]) && periods.contains(f[2]);
    }
};

void PrintTo(const Seen& s, std::ostream* os) {
    *os << "placed: " << s.placed.join(u" | "_s).toStdString()
        << "\nexcluded: " << s.excluded.join(u" | "_s).toStdString()
        << "\nunplaced: " << s.unplaced.join(u" | "_s).toStdString()
        << "\nunplaced total: " << s.unplaced_total;
}

const QStringList kWeekdays = {u"星期一"_s, u"星期二"_s, u"星期三"_s, u"星期四"_s,
                               u"星期五"_s, u"星期六"_s, u"星期日"_s};

QStringList period_names(int morning, int afternoon, int evening) {
    QStringList out;
    for (int i = 1; i <= morning; ++i) out.append(u"上午"_s + QString::number(i));
    for (int i = 1; i <= afternoon; ++i) out.append(u"下午"_s + QString::number(i));
    for (int i = 1; i <= evening; ++i) out.append(u"晚上"_s + QString::number(i));
    return out;
}

// "class subject n 节" items, one entry per lesson.
void add_items(QStringList& out, const QString& teacher, const QString& items) {
    for (const QString& item : items.split(u',', Qt::SkipEmptyParts)) {
        const QStringList f = item.split(u' ');
        ASSERT_EQ(f.size(), 4) << item.toStdString();
        for (int n = 0; n < f[2].toInt(); ++n) out.append(teacher + u' ' + f[0] + u' ' + f[1]);
    }
}

Seen board_seen(const OpenTimetable& tt) {
    Seen s;
    const MasterGrid& g = tt.grid;
    s.classes = g.shape().classes;
    s.days = kWeekdays.mid(0, g.days());
    s.periods = period_names(g.shape().morning, g.shape().afternoon, g.shape().evening);
    g.for_each_data_cell([&](int r, int c) {
        const QString place = g.class_of_column(c) + u' ' + s.days.value(g.day_of_column(c) - 1) +
                              u' ' + s.periods.value(r - 2);
        const QString text = g.text(r, c);
        if (text == kExcludedText) {
            s.excluded.append(place);
        } else if (const QStringList parts = text.split(u"\r\n\r\n"_s); parts.size() == 2) {
            s.placed.append(place + u' ' + parts[0] + u' ' + parts[1] +
                            (g.is_fixed(r, c) ? u" 手工"_s : QString()));
        }
    });
    for (const LessonEntry& e : tt.lesson_list) add_items(s.unplaced, e.teacher, e.subject);
    s.unplaced_total = tt.unplaced_period_count;
    s.sort();
    return s;
}

// The file's own frame, for 初中 as the fixture writes it, and its schedule read by that frame.
Seen file_seen(const QString& path) {
    const StoreBatch f(path, kDataPassword);
    Seen s;
    EXPECT_EQ(f.read(u"学校类型"_s, u"类型"_s), u"初中"_s);
    const QStringList grades = {u"七"_s, u"八"_s, u"九"_s};
    const int grade_count = f.read(u"年级数"_s, u"数量"_s).toInt();
    for (int g = 0; g < grade_count && g < grades.size(); ++g) {
        const int n = f.read(u"班级设置"_s, grades[g] + u"年级班级数"_s).toInt();
        for (int k = 1; k <= n; ++k)
            s.classes.append(grades[g] + u'(' + QString::number(k) + u")班"_s);
    }
    s.days = kWeekdays.mid(0, f.read(u"每周上班天数"_s, u"数量"_s).toInt());
    const QStringList top = f.read(u"每天节数设置"_s, u"每天最高节数"_s).split(u'+');
    s.periods = period_names(top.value(0).toInt(), top.value(1).toInt(), top.value(2).toInt());
    const auto place = [&](const QStringList& fields) {
        const int col = fields[1].toInt() - 1;
        const int k = static_cast<int>(s.classes.size());
        if (k == 0) return u"?"_s;
        return s.classes.value(col % k) + u' ' + s.days.value(col / k, u"?"_s) + u' ' +
               s.periods.value(fields[0].toInt() - 2, u"?"_s);
    };
    QStringList hand;
    for (const QString& r : f.read(u"课程表"_s, u"手工排课"_s).split(u'|', Qt::SkipEmptyParts)) {
        hand.append(place(r.split(u',')));
    }
    const QStringList placed = f.read(u"课程表"_s, u"已排课表"_s).split(u'|', Qt::SkipEmptyParts);
    for (const QString& r : placed) {
        const QStringList fields = r.split(u',');
        EXPECT_EQ(fields.size(), 4) << r.toStdString();
        s.placed.append(place(fields) + u' ' + fields[2] + u' ' + fields[3] +
                        (hand.contains(place(fields)) ? u" 手工"_s : QString()));
    }
    EXPECT_EQ(f.read(u"课程表"_s, u"已排节数"_s).toInt(), placed.size());
    for (const QString& r : f.read(u"排除设置"_s, u"排除位置"_s).split(u'|', Qt::SkipEmptyParts)) {
        s.excluded.append(place(r.split(u',')));
    }
    for (const QString& teacher :
         f.read(u"教师任课设置"_s, u"教师名单"_s).split(u',', Qt::SkipEmptyParts)) {
        add_items(s.unplaced, teacher, f.read(u"未排课程"_s, teacher));
    }
    s.unplaced_total = f.read(u"未排课程"_s, u"未排总节数"_s).toInt();
    s.sort();
    return s;
}

class SchoolChange : public test::MainWindowOnSchool {
  protected:
    // 学校信息 opened from the menu; `change` edits it, then 保存 is clicked.
    void save_school(const std::function<void(SchoolSetupWindow&)>& change) {
        answer_modal<SchoolSetupWindow>([&](SchoolSetupWindow& w) {
            change(w);
            QTest::mouseClick(child<QPushButton>(w, u"按钮4"_s), Qt::LeftButton);
        });
        window->commands().item(u"设置|学校信息"_s)->trigger();
    }
    void save_timetable_from_menu() { window->commands().item(u"文件|保存"_s)->trigger(); }
};

void set_grade_cell(SchoolSetupWindow& w, int column, const QString& text) {
    auto* grid = child<QTableWidget>(w, u"高级表格1"_s);
    ASSERT_NE(grid->item(0, column), nullptr);
    grid->item(0, column)->setText(text);
}

// Every row: a new school frame saved in 学校信息, then 文件|保存. Each lesson of the board
// keeps its class, weekday and period where the new frame still has them, hand-placed marks
// and "不排" slots too; the others become unplaced lessons of their teacher and class, and the
// user is told how many. The file says the same as the board after the change, after 文件|保存
// and when it is opened again.
TEST_F(SchoolChange, LessonsFollowTheirClassWeekdayAndPeriod) {
    const struct {
        const char* what;
        std::function<void(SchoolSetupWindow&)> change;
        int moved;
    } cases[] = {
        {"one class of two", [](SchoolSetupWindow& w) { set_grade_cell(w, 1, u"1"_s); }, 3},
        {"three classes of two", [](SchoolSetupWindow& w) { set_grade_cell(w, 1, u"3"_s); }, 0},
        {"one morning period of two", [](SchoolSetupWindow& w) { set_grade_cell(w, 2, u"1"_s); },
         1},
        {"a third morning period", [](SchoolSetupWindow& w) { set_grade_cell(w, 2, u"3"_s); }, 0},
        {"an evening period", [](SchoolSetupWindow& w) { set_grade_cell(w, 4, u"1"_s); }, 0},
        {"one day of two",
         [](SchoolSetupWindow& w) { choose(child<QComboBox>(w, u"组合框3"_s), u"1"_s); }, 3},
        {"a second grade",
         [](SchoolSetupWindow& w) { choose(child<QComboBox>(w, u"组合框2"_s), u"2"_s); }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_in_window(two_classes());
        const Seen before = board_seen(tt);
        ASSERT_EQ(file_seen(path), before);
        ASSERT_EQ(before.placed.size(), 7);

        save_school(c.change);
        const Seen after = board_seen(tt);
        QStringList messages = {u"已经保存!"_s};
        if (c.moved > 0) messages.prepend(moved_message(c.moved));
        EXPECT_EQ(prompts.messages(), messages);
        ASSERT_NE(after.classes, QStringList()) << "the frame was built";

        // What stayed is exactly what has its place still; the rest is unplaced, none lost.
        Seen expected = after;
        expected.placed.clear();
        expected.excluded.clear();
        expected.unplaced = before.unplaced;
        for (const QString& p : before.placed) {
            const QString place = p.section(u' ', 0, 2);
            if (after.has_place(place)) {
                expected.placed.append(p);
            } else {
                const QStringList f = p.split(u' ');
                expected.unplaced.append(f[4] + u' ' + f[0] + u' ' + f[3]);
            }
        }
        for (const QString& x : before.excluded) {
            if (after.has_place(x)) expected.excluded.append(x);
        }
        expected.unplaced_total = before.unplaced_total + c.moved;
        expected.sort();
        EXPECT_EQ(after, expected);
        EXPECT_EQ(after.lessons(), before.lessons());
        EXPECT_EQ(after.unplaced_total, static_cast<int>(after.unplaced.size()));
        EXPECT_EQ(tt.placed_period_count, after.placed.size());
        EXPECT_EQ(file_seen(path), after) << "the file written with the profile";
        EXPECT_FALSE(tt.changed_since_saved());

        prompts.clear();
        save_timetable_from_menu();
        EXPECT_EQ(prompts.messages(), QStringList{u"已经保存!"_s});
        EXPECT_EQ(file_seen(path), after) << "after 文件|保存";
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        EXPECT_EQ(board_seen(tt), after) << "opened again";
        window.reset();
    }
}

// The question about unsaved work comes before the profile is written; 取消 calls the save off:
// nothing written, nothing said to be saved, the board and its unsaved work as they were.
// 否 drops the work and carries the stored lessons; 是 saves it first and carries it.
TEST_F(SchoolChange, TheQuestionAboutUnsavedWorkComesFirst) {
    const struct {
        const char* what;
        Answer answer;
        bool profile_saved;
        bool work_kept;
    } cases[] = {
        {"取消", Answer::Cancel, false, true},
        {"否", Answer::No, true, false},
        {"是", Answer::Yes, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_in_window(two_classes());
        const Seen stored = board_seen(tt);
        // Unsaved work: a "不排" slot set on 七(2)班's free Monday afternoon.
        window->commands().item(u"设置|设置不排的节次"_s)->trigger();
        click_cell(4, 2);
        window->commands().item(u"设置|设置不排的节次"_s)->trigger();
        ASSERT_EQ(tt.grid.text(4, 2), kExcludedText);
        ASSERT_TRUE(tt.changed_since_saved());
        const Seen edited = board_seen(tt);
        const QByteArray bytes = *read_whole_file(path);
        prompts.clear();
        prompts.answer_question_or_cancel(c.answer);

        save_school([](SchoolSetupWindow& w) { set_grade_cell(w, 1, u"3"_s); });
        ASSERT_FALSE(prompts.shown().isEmpty());
        EXPECT_EQ(prompts.shown().front().text, kUnsavedQuestion);
        EXPECT_EQ(prompts.messages().contains(u"已经保存!"_s), c.profile_saved);
        const Seen after = board_seen(tt);
        if (!c.profile_saved) {
            EXPECT_EQ(*read_whole_file(path), bytes) << "nothing written";
            EXPECT_EQ(prompts.messages(), QStringList{kUnsavedQuestion})
                << "nothing said to be saved";
            EXPECT_EQ(after, edited);
            EXPECT_TRUE(tt.changed_since_saved());
        } else {
            EXPECT_EQ(after.classes.size(), 3);
            EXPECT_EQ(after.placed, stored.placed);
            EXPECT_EQ(after.excluded.contains(u"七(2)班 星期一 下午1"_s), c.work_kept);
            EXPECT_EQ(file_seen(path), after);
            EXPECT_FALSE(tt.changed_since_saved());
        }

        prompts.clear();
        save_timetable_from_menu();
        EXPECT_EQ(file_seen(path), after) << "after 文件|保存";
        window.reset();
    }
}

// Renames made on the board and waiting for the next save go with the board when the school
// setup reads it again from the file: the board shows the stored names, and the saves after it
// keep the whole file under them.
TEST_F(SchoolChange, RenamesWaitingForTheSaveGoWithTheBoardTheyWereMadeOn) {
    const struct {
        const char* what;
        RenameKind kind;
        QString old_name;
        QString new_name;
    } cases[] = {
        {"teacher", RenameKind::Teacher, u"张三"_s, u"张老师"_s},
        {"subject", RenameKind::Subject, u"数学"_s, u"算术"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_in_window(two_classes());
        const Seen stored = board_seen(tt);
        rename_in_timetable(tt, c.kind, c.old_name, c.new_name);
        ASSERT_NE(board_seen(tt).placed, stored.placed) << "the board shows the new name";
        prompts.answer_question_or_cancel(Answer::No);

        save_school([](SchoolSetupWindow&) {});
        EXPECT_EQ(board_seen(tt), stored) << "the board shows the stored names";
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            prompts.clear();
            save_timetable_from_menu();
            EXPECT_EQ(prompts.messages(), QStringList{u"已经保存!"_s});
            EXPECT_EQ(file_seen(path), stored);
            const QString plain = StoreBatch(path, kDataPassword).plain_text();
            EXPECT_FALSE(plain.contains(c.new_name)) << "one name in the whole file";
            EXPECT_TRUE(plain.contains(c.old_name));
        }
        window.reset();
    }
}

}  // namespace
}  // namespace qinghe
