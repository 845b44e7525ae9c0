// Random hand moves by every road that places a lesson, and the automatic run, against the
// independent referee of the saved file: a row flagged 是 is kept on every road.
#include <gtest/gtest.h>

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <memory>
#include <optional>
#include <random>

#include "app/timetable_lifecycle.h"
#include "board/board_windows.h"
#include "board/master_grid_click.h"
#include "board/personal_timetable.h"
#include "scheduling/daily_limit_check.h"
#include "scheduling/engine.h"
#include "store/item_store.h"
#include "support/condition_referee.h"
#include "support/fixture_board.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "timetable/lesson_list.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;

struct SchoolCase {
    const char* name;
    int classes;
    int days;
    const char16_t* periods;
    std::uint32_t seed;
};

void PrintTo(const SchoolCase& c, std::ostream* os) {
    *os << c.name;
}

// Weeks of five, six and seven days, with and without evening periods, each with hardly more
// cells than lessons, so that the run leaves lessons in the 缓冲区.
const SchoolCase kSchools[] = {
    {"SixClassesFullWeek", 6, 5, u"4+3+0", 41},
    {"NineClassesSixDays", 9, 6, u"3+3+0", 42},
    {"SixClassesWithEvenings", 6, 5, u"3+2+2", 43},
    {"SixClassesSevenDays", 6, 7, u"3+2+0", 44},
};

QString teacher_of(const test::FixtureSchool& s, const QString& klass, const QString& subject) {
    for (const test::FixtureTeacher& t : s.teachers) {
        for (const test::FixtureAssignment& a : t.assignments) {
            if (a.class_name == klass && a.subject == subject) return t.name;
        }
    }
    return {};
}

// A school of the case with flagged rows of every kind a row may be flagged for, 所有科目 and
// 所有教师 among them, a class row chosen with 所有科目, two rows of one kind for one name, and
// a few rows flagged 否 that no hand move has to keep. Written as the conditions window stores
// them.
test::FixtureSchool flagged_school(const SchoolCase& c) {
    test::FixtureSchool s =
        test::make_large_fixture(c.classes, c.days, QString::fromUtf16(c.periods), c.seed);
    const int p = s.grid_shape().periods();
    const QStringList classes = s.class_names();
    const auto n = [](int v) { return QString::number(v); };
    const QString maths = teacher_of(s, classes[0], u"数学"_s);
    const QString english = teacher_of(s, classes[1], u"英语"_s);
    const QString chinese = teacher_of(s, classes[2], u"语文"_s);
    const QString physics = teacher_of(s, classes[3], u"物理"_s);
    const QString history = teacher_of(s, classes[4], u"历史"_s);
    const QString geography = teacher_of(s, classes[5], u"地理"_s);
    const QStringList subject_rows = {
        u"所有科目,一天不超过,2,是"_s,
        u"数学,一天不超过,1,否"_s,
        u"数学,排在前,"_s + n(p - 2) + u",是"_s,
        u"体育,排在后,"_s + n(p - 2) + u",是"_s,
        u"体育,一节课不超过,2,是"_s,
        u"体育,不排在,星期一上午,是"_s,
        u"英语,不排在,星期三下午,是"_s,
        u"英语,不排在,星期五,是"_s,
        u"英语,一节课不超过,3,是"_s,
        u"所有科目,一节课不超过,"_s + n(std::max(2, c.classes / 2)) + u",是"_s,
        u"物理,不连排,0,是"_s,
        u"物理,同一班一天内错开,化学,是"_s,
        u"音乐,同一班一天内错开,体育,是"_s,
        u"生物,同节课内错开,地理,是"_s,
        u"历史,同节课内错开,政治,是"_s,
        u"语文,不排在,星期一,否"_s,
    };
    QStringList teacher_rows = {
        maths + u",排在前,"_s + n(p - 1) + u",是"_s,
        english + u",排在后,"_s + n(p - 1) + u",是"_s,
        u"所有教师,一天不超过,"_s + n(p - 1) + u",是"_s,
        chinese + u",一天不超过,3,是"_s,
        physics + u",不排在,星期二下午,是"_s,
        physics + u",不排在,星期四,是"_s,
        history + u",尽量错开,"_s + geography + u",是"_s,
        geography + u",一天不超过,1,否"_s,
    };
    if (s.grid_shape().evening > 0) teacher_rows.append(u"所有教师,不排在,星期五晚上,是"_s);
    const QStringList class_rows = {
        classes[0] + u" 所有科目,不排在,星期三第"_s + n(p - 1) + u"节,是"_s,
        classes[0] + u" 语文,排在前,"_s + n(p - 2) + u",是"_s,
        classes[1] + u" 数学,排在后,3,是"_s,
        classes[1] + u" 历史,不排在,星期二,是"_s,
        classes[1] + u" 历史,不排在,星期四第2节,是"_s,
        classes[2] + u" 英语,不排在,星期二第上午节,是"_s,
        classes[2] + u" 所有科目,排在前,"_s + n(p - 1) + u",是"_s,
        classes[3] + u" 政治,不排在,星期四第整天节,是"_s,
        classes[3] + u" 音乐,不排在,星期一,否"_s,
    };
    s.conditions = {{u"科目条件"_s, subject_rows.join(u'|')},
                    {u"教师条件"_s, teacher_rows.join(u'|')},
                    {u"班级条件"_s, class_rows.join(u'|')}};
    return s;
}

// The lessons on the board and waiting in the 缓冲区: no move may lose or double one.
int all_lessons(const OpenTimetable& tt) {
    int n = static_cast<int>(test::lessons_of(tt.grid).size());
    for (const LessonEntry& e : tt.lesson_list) {
        for (const UnplacedItem& item : unplaced_items(e)) n += item.count;
    }
    return n;
}

QString lines_of(const QList<test::RefereeBreach>& breaches, qsizetype most = 12) {
    QStringList lines;
    for (const test::RefereeBreach& b : breaches) {
        if (lines.size() == most) {
            lines.append(u"…"_s);
            break;
        }
        lines.append(b.text);
    }
    return lines.join(u'\n');
}

class FlaggedConditionsSchool : public ::testing::TestWithParam<SchoolCase> {
  protected:
    void SetUp() override {
        school = flagged_school(GetParam());
        ASSERT_TRUE(school.write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        tt.schedule_run_count = 0;
        run_auto_schedule(tt, GetParam().seed);
        save();
        classes = school.class_names();
    }

    void save() {
        ASSERT_TRUE(save_timetable(tt));
        prompts.clear();
    }

    test::TempHome home;
    QString path = home.file(u"条件.PKB"_s);
    PromptRecorder prompts;
    RecordedTimetable tt;
    BoardWindows windows;
    test::FixtureSchool school;
    QStringList classes;
};

// The run keeps every row, flagged 是 or 否, but where a hand-placed lesson stands in the way.
TEST_P(FlaggedConditionsSchool, TheAutomaticRunKeepsEveryRow) {
    QList<test::RefereeBreach> broken;
    for (const test::RefereeBreach& b : test::referee_saved_timetable(path, test::RowsRead::All)) {
        if (!b.fixed_only) broken.append(b);
    }
    EXPECT_TRUE(broken.isEmpty()) << broken.size() << " breaches:\n" << test::s(lines_of(broken));
}

// The roads that place a lesson by hand.
// Any: each move by one of the three, drawn anew.
enum class Road { MasterGrid, ClassWeek, Buffer, Any };

const char* road_name(Road road) {
    switch (road) {
        case Road::MasterGrid:
            return "master grid";
        case Road::ClassWeek:
            return "class window weekdays";
        case Road::Buffer:
            return "缓冲区";
        case Road::Any:
            return "every road in turn";
    }
    return "";
}

class HandMoves : public FlaggedConditionsSchool {
  protected:
    int pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(std::max(n, 1))); }

    template <typename T>
    const T& any_of(const QList<T>& list) {
        return list[pick(static_cast<int>(list.size()))];
    }

    // A first click on a movable lesson of the class's week, then on a cell the pick marked
    // blue (most of the time), yellow or anywhere in the week.
    // True when the second click was on a blue cell whose lesson differs from the picked one
    // (an exchange of two equal lessons changes no text).
    template <typename TextAt, typename ColourAt, typename Click>
    bool two_clicks(const QList<GridPos>& week, const QList<GridPos>& lessons, TextAt text_at,
                    ColourAt colour_at, Click click) {
        if (lessons.isEmpty()) return false;
        const GridPos first = any_of(lessons);
        const QString picked = text_at(first);
        click(first);
        QList<GridPos> blue, yellow;
        for (const GridPos& at : week) {
            const Colorref colour = colour_at(at);
            if (colour == grid_colour::swap_target) blue.append(at);
            if (colour == grid_colour::blocked_target) yellow.append(at);
        }
        const int roll = pick(10);
        GridPos at;
        if (roll < 8 && !blue.isEmpty()) {
            at = any_of(blue);
        } else {
            at = roll < 9 && !yellow.isEmpty() ? any_of(yellow) : any_of(week);
        }
        const bool marked = colour_at(at) == grid_colour::swap_target && text_at(at) != picked;
        click(at);
        return marked;
    }

    bool master_grid_move(const QString& klass) {
        QList<GridPos> week, lessons;
        tt.grid.for_each_data_cell([&](int r, int c) {
            if (tt.grid.class_of_column(c) != klass) return;
            week.append({r, c});
            if (!tt.grid.is_fixed(r, c) && split_lesson(tt.grid.text(r, c))) lessons.append({r, c});
        });
        return two_clicks(
            week, lessons, [&](GridPos at) { return tt.grid.text(at.row, at.col); },
            [&](GridPos at) { return tt.grid.background(at.row, at.col); },
            [&](GridPos at) { master_grid_click(tt, windows, at.row, at.col); });
    }

    bool class_window_move(const QString& klass, bool from_buffer) {
        tt.class_view_mode = kClassViewMode;
        PersonalTimetable view(tt, windows, std::nullopt);
        view.choose(klass);
        QList<GridPos> week, lessons;
        for (int p = 1; p <= view.periods(); ++p) {
            const int row = view.row_of_period(p);
            for (int d = 1; d <= view.days(); ++d) {
                week.append({row, d});
                const auto master =
                    GridPos{p + 1, tt.grid.class_count() * (d - 1) +
                                       static_cast<int>(classes.indexOf(klass)) + 1};
                if (!from_buffer && split_lesson(view.text(row, d)) &&
                    !tt.grid.is_fixed(master.row, master.col)) {
                    lessons.append({row, d});
                }
            }
        }
        if (from_buffer) {
            for (int row = 1; row < view.row_count(); ++row) {
                if (split_lesson(view.text(row, view.buffer_column())))
                    lessons.append({row, view.buffer_column()});
            }
        }
        return two_clicks(
            week, lessons, [&](GridPos at) { return view.text(at.row, at.col); },
            [&](GridPos at) { return view.background(at.row, at.col); },
            [&](GridPos at) { view.click(at.row, at.col); });
    }

    // Classes with lessons waiting in the 缓冲区.
    QStringList waiting_classes() const {
        QStringList out;
        for (const LessonEntry& e : tt.lesson_list) {
            for (const UnplacedItem& item : unplaced_items(e)) {
                if (item.count > 0 && !out.contains(item.class_name)) out.append(item.class_name);
            }
        }
        return out;
    }

    // Moves by one road until `moves` were accepted or `tries` clicks pairs were made; after
    // every accepted move the board is saved and the referee may find no breach that was not
    // there before it.
    void check_road(Road road, int moves, int tries) {
        random.seed(GetParam().seed * 7 + static_cast<unsigned>(road));
        QSet<QString> before = test::breach_lines(test::referee_saved_timetable(path));
        const int lessons = all_lessons(tt);
        QMap<QString, int> new_by_label;
        QStringList examples;
        int accepted = 0;
        QStringList blue_refused;
        for (int k = 0; k < tries && accepted < moves; ++k) {
            const QStringList texts = tt.grid.texts();
            bool on_blue = false;
            const Road step = road == Road::Any ? static_cast<Road>(pick(3)) : road;
            switch (step) {
                case Road::MasterGrid:
                    on_blue = master_grid_move(any_of(classes));
                    break;
                case Road::ClassWeek:
                    on_blue = class_window_move(any_of(classes), false);
                    break;
                case Road::Buffer: {
                    const QStringList waiting = waiting_classes();
                    if (waiting.isEmpty()) break;
                    on_blue = class_window_move(any_of(waiting), true);
                    break;
                }
                case Road::Any:
                    break;
            }
            if (tt.grid.texts() == texts) {
                // A cell is marked blue by the judgement its click obeys.
                if (on_blue && blue_refused.size() < 5) {
                    blue_refused.append(QString::fromUtf8(road_name(step)) + u": "_s +
                                        prompts.messages().value(0, u"(no message)"_s));
                }
                prompts.clear();
                continue;
            }
            ++accepted;
            ASSERT_EQ(all_lessons(tt), lessons) << road_name(road) << ", move " << accepted;
            ASSERT_EQ(test::teacher_clashes(tt.grid), 0)
                << road_name(road) << ", move " << accepted;
            save();
            const QList<test::RefereeBreach> now = test::referee_saved_timetable(path);
            for (const test::RefereeBreach& b : now) {
                if (before.contains(b.text)) continue;
                ++new_by_label[b.label];
                if (examples.size() < 15) {
                    examples.append(u"move "_s + QString::number(accepted) + u" ("_s +
                                    QString::fromUtf8(road_name(step)) + u"): "_s + b.text);
                }
            }
            before = test::breach_lines(now);
        }
        EXPECT_GT(accepted, moves / 3) << road_name(road) << ": the clicks moved lessons at all";
        EXPECT_TRUE(blue_refused.isEmpty())
            << road_name(road) << ": a click on a blue cell moved nothing, said: "
            << test::s(blue_refused.join(u" / "_s));
        QStringList counts;
        for (auto it = new_by_label.cbegin(); it != new_by_label.cend(); ++it) {
            counts.append(it.key() + u' ' + QString::number(it.value()));
        }
        EXPECT_TRUE(new_by_label.isEmpty())
            << road_name(road) << ": " << accepted << " moves added breaches of flagged rows ("
            << test::s(counts.join(u", "_s)) << ")\n"
            << test::s(examples.join(u'\n'));
    }

    std::mt19937 random;
};

TEST_P(HandMoves, SwapsOnTheMasterGridAddNoBreachOfAFlaggedRow) {
    check_road(Road::MasterGrid, 100, 600);
}

TEST_P(HandMoves, MovesInTheClassWindowsWeekAddNoBreachOfAFlaggedRow) {
    check_road(Road::ClassWeek, 100, 600);
}

TEST_P(HandMoves, PlacementsFromTheBufferAddNoBreachOfAFlaggedRow) {
    ASSERT_FALSE(waiting_classes().isEmpty()) << "the run left lessons in the 缓冲区";
    check_road(Road::Buffer, 60, 600);
}

// The roads one after the other on one board: each reads the board the others left.
TEST_P(HandMoves, MovesByEveryRoadInTurnAddNoBreachOfAFlaggedRow) {
    check_road(Road::Any, 150, 900);
}

// The lessons of the board as the referee takes them.
QList<test::BoardLesson> board_lessons(const MasterGrid& grid) {
    QList<test::BoardLesson> out;
    grid.for_each_data_cell([&](int r, int c) {
        if (const auto lesson = split_lesson(grid.text(r, c))) {
            out.append({r, c, lesson->subject, lesson->teacher, grid.is_fixed(r, c)});
        }
    });
    return out;
}

// How many times a teacher stands in a second class at one period.
int clashes(const QList<test::BoardLesson>& lessons, int classes) {
    QHash<QString, int> at;
    int n = 0;
    for (const test::BoardLesson& l : lessons) {
        const int day = (l.col - 1) / std::max(classes, 1);
        if (at[l.teacher + u'@' + QString::number(day) + u':' + QString::number(l.row)]++ > 0) ++n;
    }
    return n;
}

// The board after the lesson at `from` and whatever `to` holds change places (a lesson from the
// 缓冲区 has no `from`: it comes onto the board, and what `to` held leaves it).
QList<test::BoardLesson> exchanged(QList<test::BoardLesson> lessons, std::optional<GridPos> from,
                                   const test::BoardLesson& moving, GridPos to) {
    QList<test::BoardLesson> out;
    for (test::BoardLesson& l : lessons) {
        const GridPos at{l.row, l.col};
        if (at == to) {
            if (from) out.append({from->row, from->col, l.subject, l.teacher, false});
        } else if (!(from && at == *from)) {
            out.append(l);
        }
    }
    out.append({to.row, to.col, moving.subject, moving.teacher, false});
    return out;
}

// Every refusal stands for a breach: a cell marked yellow is one where the move would add a
// breach of a flagged row or put a teacher in two classes at once. A row flagged 否 refuses
// nothing, and no road reads a row more strictly than it means.
TEST_P(HandMoves, EveryRefusedCellWouldBreakAFlaggedRowOrClash) {
    random.seed(GetParam().seed * 11);
    QStringList needless;
    int judged = 0;
    const auto judge = [&](std::optional<GridPos> from, const test::BoardLesson& moving,
                           const QList<GridPos>& yellow, const auto& reason_at) {
        const QList<test::BoardLesson> board = board_lessons(tt.grid);
        const QSet<QString> before = test::breach_lines(test::referee_board(path, board));
        const int clashes_before = clashes(board, tt.grid.class_count());
        for (const GridPos& to : yellow) {
            const auto held = split_lesson(tt.grid.text(to.row, to.col));
            // Refusals the board's own rules make without a row: the teacher already stands in
            // that period, in this class too, when a lesson comes from the 缓冲区; two partners
            // kept apart in one period are never exchanged, as the vacated cell still counts.
            if (held && !from && held->teacher == moving.teacher) continue;
            const QString reason = reason_at(to);
            if (held && from &&
                ((reason.contains(u"尽量错开"_s) && reason.contains(held->teacher) &&
                  reason.contains(moving.teacher)) ||
                 (reason.contains(u"同节课内错开"_s) && reason.contains(held->subject) &&
                  reason.contains(moving.subject)))) {
                continue;
            }
            ++judged;
            const QList<test::BoardLesson> after = exchanged(board, from, moving, to);
            if (clashes(after, tt.grid.class_count()) > clashes_before) continue;
            if (!(test::breach_lines(test::referee_board(path, after)) - before).isEmpty()) {
                continue;
            }
            if (needless.size() < 10) {
                needless.append(moving.subject + u'/' + moving.teacher + u" → "_s +
                                tt.grid.class_of_column(to.col) + u' ' +
                                weekday_name(tt.grid.day_of_column(to.col)) + u'第' +
                                QString::number(to.row - 1) + u"节: "_s + reason);
            }
        }
    };
    for (int k = 0; k < 20; ++k) {
        // A pick on the master grid, judged by its yellow cells.
        const QString klass = any_of(classes);
        QList<GridPos> lessons;
        tt.grid.for_each_data_cell([&](int r, int c) {
            if (tt.grid.class_of_column(c) == klass && !tt.grid.is_fixed(r, c) &&
                split_lesson(tt.grid.text(r, c))) {
                lessons.append({r, c});
            }
        });
        if (lessons.isEmpty()) continue;
        const GridPos from = any_of(lessons);
        const auto lesson = split_lesson(tt.grid.text(from.row, from.col));
        master_grid_click(tt, windows, from.row, from.col);
        QList<GridPos> yellow;
        tt.grid.for_each_data_cell([&](int r, int c) {
            if (tt.grid.background(r, c) == grid_colour::blocked_target) yellow.append({r, c});
        });
        judge(from, {from.row, from.col, lesson->subject, lesson->teacher}, yellow,
              [&](GridPos to) {
                  for (const BlockedCell& b : tt.clicks.blocked) {
                      if (b.pos == to) return b.reason;
                  }
                  return QString();
              });
        master_grid_click(tt, windows, from.row, from.col);  // the same cell deselects

        // A pick in the 缓冲区, judged by the yellow periods of the class window.
        const QStringList waiting = waiting_classes();
        if (waiting.isEmpty()) continue;
        tt.class_view_mode = kClassViewMode;
        PersonalTimetable view(tt, windows, std::nullopt);
        const QString buffered_class = any_of(waiting);
        view.choose(buffered_class);
        QList<int> rows;
        for (int row = 1; row < view.row_count(); ++row) {
            if (split_lesson(view.text(row, view.buffer_column()))) rows.append(row);
        }
        if (rows.isEmpty()) continue;
        const int row = any_of(rows);
        const auto waiting_lesson = split_lesson(view.text(row, view.buffer_column()));
        view.click(row, view.buffer_column());
        const int k_classes = tt.grid.class_count();
        const int index = static_cast<int>(classes.indexOf(buffered_class));
        QList<GridPos> refused;
        for (int p = 1; p <= view.periods(); ++p) {
            for (int d = 1; d <= view.days(); ++d) {
                if (view.background(view.row_of_period(p), d) == grid_colour::blocked_target) {
                    refused.append({p + 1, (d - 1) * k_classes + index + 1});
                }
            }
        }
        judge(std::nullopt, {0, 0, waiting_lesson->subject, waiting_lesson->teacher}, refused,
              [](GridPos) { return u"(缓冲区)"_s; });
    }
    EXPECT_GT(judged, 100) << "the picks were refused somewhere at all";
    EXPECT_TRUE(needless.isEmpty()) << "refused without a breach:\n"
                                    << test::s(needless.join(u'\n'));
}

const auto kSchoolName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Schools, FlaggedConditionsSchool, ::testing::ValuesIn(kSchools),
                         kSchoolName);
INSTANTIATE_TEST_SUITE_P(Schools, HandMoves, ::testing::ValuesIn(kSchools), kSchoolName);

// 检查 marks exactly the class days on which the referee finds a subject over its daily
// maximum or two subjects kept apart on one day; it reads every row, flagged or not.
TEST_P(FlaggedConditionsSchool, TheDailyCheckMarksTheClassDaysTheRefereeFinds) {
    std::mt19937 random(GetParam().seed + 100);
    for (int round = 0; round < 10; ++round) {
        // Lessons shuffled inside each class's week by hand, past every rule.
        for (int k = 0; k < 40; ++k) {
            const int c1 = 1 + static_cast<int>(random() % (tt.grid.column_count() - 1));
            const int day = static_cast<int>(random() % tt.grid.days());
            const int c2 = (c1 - 1) % tt.grid.class_count() + 1 + day * tt.grid.class_count();
            const int r1 =
                MasterGrid::kFirstDataRow + static_cast<int>(random() % tt.grid.periods());
            const int r2 =
                MasterGrid::kFirstDataRow + static_cast<int>(random() % tt.grid.periods());
            if (tt.grid.is_fixed(r1, c1) || tt.grid.is_fixed(r2, c2)) continue;
            const QString a = tt.grid.text(r1, c1);
            const QString b = tt.grid.text(r2, c2);
            if (a == kExcludedText || b == kExcludedText) continue;
            tt.grid.set_text(r1, c1, b);
            tt.grid.set_text(r2, c2, a);
        }
        save();
        QSet<int> referee_days;
        QMap<int, QString> why;
        for (const test::RefereeBreach& b :
             test::referee_saved_timetable(path, test::RowsRead::All)) {
            if (b.label != test::referee_label::kSubjectPerDay &&
                b.label != test::referee_label::kSubjectApartInDay) {
                continue;
            }
            for (const int col : b.columns) {
                referee_days.insert(col);
                why.insert(col, b.text);
            }
        }
        check_daily_subject_limits(tt, StoreBatch(path, kDataPassword));
        QSet<int> marked_days;
        tt.grid.for_each_data_cell([&](int r, int c) {
            if (tt.grid.text_colour(r, c) == grid_colour::red) marked_days.insert(c);
        });
        QStringList missed, extra;
        for (const int c : referee_days - marked_days) {
            missed.append(why.value(c));
        }
        for (const int c : marked_days - referee_days) {
            extra.append(tt.grid.class_of_column(c) + u' ' +
                         weekday_name(tt.grid.day_of_column(c)));
        }
        EXPECT_TRUE(missed.isEmpty() && extra.isEmpty())
            << "round " << round << ": not marked " << test::s(missed.join(u", "_s))
            << "; marked without a breach " << test::s(extra.join(u", "_s));
        EXPECT_FALSE(referee_days.isEmpty()) << "the shuffle broke a daily row";
    }
}

// Two subjects kept apart that both come twice on a class day meet on it as surely as two that
// come once: 检查 must not call such a day clean.
TEST(DailyCheckAgainstReferee, MarksAClassDayWhereBothSubjectsKeptApartComeTwice) {
    test::TempHome home;
    const QString path = home.file(u"检查.PKB"_s);
    test::FixtureSchool s;
    s.grades = {{2, u"3+2+0"_s}};
    s.days = 2;
    s.subjects = {{u"物理"_s, {2}}, {u"化学"_s, {2}}};
    s.teachers = {{u"周九"_s, {{u"七(1)班"_s, u"物理"_s}}},
                  {u"吴十"_s, {{u"七(1)班"_s, u"化学"_s}}}};
    s.placed = {{2, 1, u"物理"_s, u"周九"_s},
                {3, 1, u"物理"_s, u"周九"_s},
                {4, 1, u"化学"_s, u"吴十"_s},
                {5, 1, u"化学"_s, u"吴十"_s}};
    s.conditions = {{u"科目条件"_s, u"物理,同一班一天内错开,化学,是"_s}};
    ASSERT_TRUE(s.write(path));
    PromptRecorder prompts;
    RecordedTimetable tt;
    ASSERT_TRUE(load_timetable_file(tt, path, true));
    ASSERT_FALSE(test::referee_saved_timetable(path).isEmpty());
    EXPECT_TRUE(check_daily_subject_limits(tt, StoreBatch(path, kDataPassword)));
    EXPECT_EQ(tt.grid.text_colour(2, 1), grid_colour::red);
    EXPECT_EQ(tt.grid.text_colour(4, 1), grid_colour::red);
}

}  // namespace
}  // namespace qinghe
