/*
 * Checks which stored condition a lesson breaks when it is put in a given cell. Each case is a row
 * of text and positions; judge() turns it into a small grid, parsed conditions and a pretended
 * move, and returns the text of the first broken row, or nothing. The expected values are the
 * wording of the row, so the cases cover both the judgement and how the row is named.
 */
#include "timetable/condition_judgement.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;

// Serves both for lessons already on the board and for the one being judged; positions are grid
// positions, so the first period is row 2.
struct At {
    int row;
    int col;
    QString subject;
    QString teacher;
};

// The three texts hold rows in stored form: name, condition, value and the flag 是 or 否, separated
// by commas, with a bar between rows.
struct JudgementCase {
    std::string what;
    QString subject_rows;
    QString teacher_rows;
    QString class_rows;
    std::vector<At> board;
    At lesson;
    std::optional<GridPos> vacated;     // a cell the move empties
    std::optional<QString> broken_row;  // how the broken row is named; nothing: none
};

// Two classes, two days of 2 + 2 periods: 七(1)班 is column 1 on Monday and 3 on Tuesday,
// 七(2)班 columns 2 and 4; row r is period r - 1.
std::optional<QString> judge(const JudgementCase& c) {
    MasterGrid grid;
    grid.build(GridShape{2, 2, 0, 2, {u"七(1)班"_s, u"七(2)班"_s}});
    for (const At& a : c.board) grid.set_text(a.row, a.col, lesson_text(a.subject, a.teacher));
    StoredConditions stored;
    stored.subject = parse_condition_list(c.subject_rows);
    stored.teacher = parse_condition_list(c.teacher_rows);
    stored.klass = parse_condition_list(c.class_rows);
    // Only rows flagged 是 are read, so a row flagged 否 never reaches the judgement.
    const ConditionMeanings rows =
        read_condition_meanings(stored, week_frame_of(grid, {4, 2, 2, 0}), WhichRows::Flagged);
    const QString text = lesson_text(c.lesson.subject, c.lesson.teacher);
    BoardAfterMove after(grid);
    const GridPos cell{c.lesson.row, c.lesson.col};
    // The lesson is laid over the board before judging, so it counts itself and hides what the
    // grid holds in that cell.
    after.put(cell, text);
    // An empty text clears the cell the lesson came from; otherwise a moved lesson would be
    // counted twice.
    if (c.vacated) after.put(*c.vacated, {});
    const ConditionMeaning* row =
        first_broken_row(after, rows, {c.lesson.subject, c.lesson.teacher, cell});
    if (!row) return std::nullopt;
    return condition_row_text(*row);
}

// Names are whole names (数学 is not 应用数学, 李明 not 李明华); 所有科目 and 所有教师 bind each
// name but the partner they keep the others apart from.
TEST(ConditionJudgement, FirstBrokenRowOfALessonAtItsCell) {
    // Two limits traced: with 语文 at most 1 a day, a 语文 put on 2,1 hides the 数学 there and joins the
    // one at 3,1, which makes 2 and breaks the row. When the lesson moves from 2,1 to 3,1 instead,
    // the emptied cell leaves 1 and the row holds. For 排在后 2, the last two of the four periods are
    // rows 4 and 5, so a lesson in row 3 breaks it.
    const std::vector<JudgementCase> cases = {
        {"不连排 of 数学 ignores 应用数学 on the class day",
         u"数学,不连排,0,是"_s,
         {},
         {},
         {{2, 1, u"应用数学"_s, u"甲"_s}},
         {3, 1, u"数学"_s, u"乙"_s},
         {},
         std::nullopt},
        {"不连排 is broken by a second lesson anywhere in the class day",
         u"数学,不连排,0,是"_s,
         {},
         {},
         {{2, 1, u"数学"_s, u"甲"_s}},
         {5, 1, u"数学"_s, u"乙"_s},
         {},
         u"数学 不连排"_s},
        {"a row flagged 否 judges nothing",
         u"数学,不连排,0,否"_s,
         {},
         {},
         {{2, 1, u"数学"_s, u"甲"_s}},
         {5, 1, u"数学"_s, u"乙"_s},
         {},
         std::nullopt},
        {"排在前 of 李明 leaves 李明华 alone",
         {},
         u"李明,排在前,1,是"_s,
         {},
         {},
         {3, 1, u"语文"_s, u"李明华"_s},
         {},
         std::nullopt},
        {"排在后 of 所有教师 binds 李明华",
         {},
         u"所有教师,排在后,1,是"_s,
         {},
         {},
         {4, 1, u"语文"_s, u"李明华"_s},
         {},
         u"所有教师 排在后 1 节"_s},
        {"同节课内错开 of 所有科目 keeps 语文 from 数学's period",
         u"所有科目,同节课内错开,数学,是"_s,
         {},
         {},
         {{2, 2, u"数学"_s, u"甲"_s}},
         {2, 1, u"语文"_s, u"乙"_s},
         {},
         u"所有科目 同节课内错开 数学"_s},
        {"and 数学 from any other subject's",
         u"所有科目,同节课内错开,数学,是"_s,
         {},
         {},
         {{2, 2, u"英语"_s, u"甲"_s}},
         {2, 1, u"数学"_s, u"乙"_s},
         {},
         u"所有科目 同节课内错开 数学"_s},
        {"but never 数学 from 数学",
         u"所有科目,同节课内错开,数学,是"_s,
         {},
         {},
         {{2, 2, u"数学"_s, u"甲"_s}},
         {2, 1, u"数学"_s, u"乙"_s},
         {},
         std::nullopt},
        {"a class row of 所有科目 binds another class not",
         {},
         {},
         u"七(2)班 所有科目,不排在,星期一,是"_s,
         {},
         {2, 1, u"语文"_s, u"乙"_s},
         {},
         std::nullopt},
        {"a class row of 所有科目 binds every subject of its class",
         {},
         {},
         u"七(2)班 所有科目,不排在,星期一,是"_s,
         {},
         {2, 2, u"语文"_s, u"乙"_s},
         {},
         u"七(2)班 所有科目 不排在 星期一"_s},
        {"a class 排在后 2 keeps the last two periods",
         {},
         {},
         u"七(1)班 语文,排在后,2,是"_s,
         {},
         {3, 1, u"语文"_s, u"乙"_s},
         {},
         u"七(1)班 语文 排在后 2 节"_s},
        {"a teacher's first lesson of a day passes 一天不超过 0",
         {},
         u"甲,一天不超过,0,是"_s,
         {},
         {},
         {2, 1, u"语文"_s, u"甲"_s},
         {},
         std::nullopt},
        {"and the second does not",
         {},
         u"甲,一天不超过,0,是"_s,
         {},
         {{3, 2, u"数学"_s, u"甲"_s}},
         {2, 1, u"语文"_s, u"甲"_s},
         {},
         u"甲 一天不超过 0 节"_s},
        {"the lesson counts in the cell it takes, over what the grid holds there",
         u"语文,一天不超过,1,是"_s,
         {},
         {},
         {{2, 1, u"数学"_s, u"甲"_s}, {3, 1, u"语文"_s, u"甲"_s}},
         {2, 1, u"语文"_s, u"乙"_s},
         {},
         u"语文 一天不超过 1 节"_s},
        {"the cell a move empties counts no more",
         u"语文,一天不超过,1,是"_s,
         {},
         {},
         {{2, 1, u"语文"_s, u"甲"_s}},
         {3, 1, u"语文"_s, u"甲"_s},
         GridPos{2, 1},
         std::nullopt},
        {"rows are tried in stored order",
         u"语文,排在前,1,是|语文,排在后,1,是"_s,
         {},
         {},
         {},
         {3, 1, u"语文"_s, u"乙"_s},
         {},
         u"语文 排在前 1 节"_s},
    };
    for (const JudgementCase& c : cases) {
        SCOPED_TRACE(c.what);
        // An unset expectation demands that no row is broken; it does not skip the check.
        EXPECT_EQ(judge(c), c.broken_row);
    }
}

}  // namespace
}  // namespace qinghe
