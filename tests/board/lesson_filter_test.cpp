/*
 * Checks that a lesson filter changes what the grid displays while the stored lessons stay as they
 * are. The fixture writes a small school to a file, loads it and opens the filter; the tests then
 * filter by subject or teacher group and compare the returned label and the displayed cells. The
 * grid is read in two ways, shown_text for the filtered view and texts for the stored lessons,
 * which tells hiding from losing. Later tests place a lesson, save and click while a filter is on.
 */
#include "board/lesson_filter.h"

#include <gtest/gtest.h>

#include "app/timetable_lifecycle.h"
#include "board/board_windows.h"
#include "board/master_grid_click.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "timetable/board_restore.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::s;

// One class over two days of four periods. 李明华's name starts with 李明's; 文 ends 语文.
class LessonFilter : public ::testing::Test {
  protected:
    // Rows 2 to 5 are periods 1 to 4, columns 1 and 2 Monday and Tuesday, so {3, 2, 英语, 王五} is
    // Tuesday's second period and (4, 2) is the one cell left empty. A failed ASSERT here keeps
    // the test body from running.
    void SetUp() override {
        test::FixtureSchool school;
        school.grades = {{1, u"2+2+0"_s}};
        school.days = 2;
        school.placed = {{2, 1, u"语文"_s, u"李明"_s},
                         {3, 1, u"语文"_s, u"李明华"_s},
                         {4, 1, u"数学"_s, u"李明华"_s},
                         {2, 2, u"文"_s, u"赵六"_s},
                         {3, 2, u"英语"_s, u"王五"_s}};
        school.hand_placed = {{5, 1, u"数学"_s, u"钱七"_s}};
        school.excluded = {{5, 2}};
        // 空组 is listed but has no member record, which makes it the empty group. The comma that
        // ends the list must not yield a third, nameless choice.
        school.extra = {{u"分组设置"_s, u"老师组"_s, u"文科组,空组,"_s},
                        {u"老师分组"_s, u"文科组"_s, u"李明,王五,"_s}};
        path = home.file(u"过滤.PKB"_s);
        ASSERT_TRUE(school.write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        open_lesson_filter(tt, windows);
    }
    QString filter(FilterMode mode, bool show_only, const QString& name) {
        const StoreBatch file(path, kDataPassword);
        return apply_lesson_filter(tt, file, mode, show_only, name);
    }
    // What the views show of the week, cell by cell, row by row.
    QStringList shown() const {
        QStringList out;
        tt.grid.for_each_data_cell([&](int r, int c) {
            // A cell that holds no lesson is added as it is shown: empty, or 不排 when excluded. The
            // list thus has eight entries, with (r, c) at index (r - 2) * 2 + c - 1, so (4, 1) is
            // entry 4.
            const auto lesson = split_lesson(tt.grid.shown_text(r, c));
            out.append(lesson ? lesson->subject + u'/' + lesson->teacher
                              : tt.grid.shown_text(r, c));
        });
        return out;
    }

    test::TempHome home;
    PromptRecorder prompts;
    RecordedTimetable tt;
    BoardWindows windows;
    QString path;
};

TEST_F(LessonFilter, ShowsOrHidesASubjectOrAGroupWithTheCountLabel) {
    struct Case {
        const char* name;
        FilterMode mode;
        bool show_only;
        const char* choice;
        const char* label;
        // Cells row by row as shown: Monday and Tuesday of period 1, of period 2, ...
        QStringList shown;
    };
    const QString y = u"语文/李明"_s, yh = u"语文/李明华"_s, sh = u"数学/李明华"_s,
                  w = u"文/赵六"_s, e = u"英语/王五"_s, q = u"数学/钱七"_s, x = u"不排"_s, o;
    // The hand-placed 数学/钱七 depends on the mode: showing only a subject leaves it in view
    // uncounted, showing only a group hides it, and both "without" modes show and count it.
    const Case cases[] = {
        {"only 语文: the hand-placed lesson stays and is not counted",
         FilterMode::Subject,
         true,
         "语文",
         "语文课共有 2 节",
         {y, o, yh, o, o, o, q, x}},
        {"without 语文: every other lesson counted, the hand-placed one too",
         FilterMode::Subject,
         false,
         "语文",
         "除开语文课共有 4 节",
         {o, w, o, e, sh, o, q, x}},
        {"only 文 is not 语文",
         FilterMode::Subject,
         true,
         "文",
         "文课共有 1 节",
         {o, w, o, o, o, o, q, x}},
        {"only the group: 李明 and not 李明华",
         FilterMode::Group,
         true,
         "文科组",
         "文科组课共有 2 节",
         {y, o, o, e, o, o, o, x}},
        {"without the group",
         FilterMode::Group,
         false,
         "文科组",
         "除开文科组课共有 4 节",
         {o, w, yh, o, sh, o, q, x}},
        {"only an empty group shows no lesson",
         FilterMode::Group,
         true,
         "空组",
         "空组课共有 0 节",
         {o, o, o, o, o, o, o, x}},
        {"without an empty group shows every lesson",
         FilterMode::Group,
         false,
         "空组",
         "除开空组课共有 6 节",
         {y, w, yh, e, sh, o, q, x}},
    };
    // Taken before the first filter. The cases share one timetable and never close the filter, so
    // each filter must replace the last: the final case shows six lessons right after one that
    // showed none.
    const QStringList texts = tt.grid.texts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s(filter(c.mode, c.show_only, QString::fromUtf8(c.choice))), c.label);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(tt.grid.texts(), texts) << "the board keeps every lesson";
    }
    close_lesson_filter(tt, windows);
    EXPECT_EQ(shown()[0], y);
    EXPECT_EQ(shown()[4], sh) << "every lesson shows again";
}

TEST_F(LessonFilter, TheChoicesAreTheFullTimeSubjectsOrTheGroups) {
    const StoreBatch file(path, kDataPassword);
    EXPECT_EQ(filter_choices(file, FilterMode::Group), (QStringList{u"文科组"_s, u"空组"_s}));
}

// The filter is a view: what is made while it is open is kept, and a save stores everything.
TEST_F(LessonFilter, WorkWhileFilteredIsKeptAndSavedWhole) {
    // Only 英语 stays in view, so the records looked for below belong to hidden lessons. A record
    // reads row, column, subject, teacher.
    filter(FilterMode::Subject, true, u"英语"_s);
    tt.grid.set_text(4, 2, lesson_text(u"体育"_s, u"孙八"_s));  // placed meanwhile, hidden
    ASSERT_TRUE(save_timetable(tt));
    const QString placed = read_store_item(path, kDataPassword, u"课程表"_s, u"已排课表"_s);
    for (const char* record : {"2,1,语文,李明", "4,1,数学,李明华", "4,2,体育,孙八"}) {
        EXPECT_TRUE(placed.contains(QString::fromUtf8(record))) << record;
    }
    close_lesson_filter(tt, windows);
    EXPECT_EQ(tt.grid.shown_text(4, 2), lesson_text(u"体育"_s, u"孙八"_s));
}

// A click while the filter is open counts what the cells show in that period.
TEST_F(LessonFilter, TheClickedPeriodCountsTheLessonsShown) {
    filter(FilterMode::Subject, false, u"语文"_s);
    // filter() does not touch windows, so the subject is set by hand. Period 1 then shows only
    // 文/赵六, which is not 语文, hence the count of 0.
    windows.filter_subject = u"语文"_s;
    master_grid_click(tt, windows, 2,
                      1);  // hides 语文: an empty-looking cell counts the filter's subject
    EXPECT_EQ(s(tt.shell().status(0)), "本节课有 0 节语文");
    EXPECT_EQ(tt.grid.background(2, 1), grid_colour::picked);
    master_grid_click(tt, windows, 3, 2);
    EXPECT_EQ(s(tt.shell().status(0)), "本节课有 1 节英语");
}

}  // namespace
}  // namespace qinghe
