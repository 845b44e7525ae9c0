// Picking a lesson on the master grid, colouring where it may go, and exchanging two lessons.
#pragma once

#include "timetable/master_grid.h"

namespace qinghe {

class OpenTimetable;
struct BoardWindows;

inline const QString kSwapHint = QStringLiteral("提示:绿色格子的课可以与蓝色格子的课对调");
inline const QString kRightClickHint = QStringLiteral("提示:点击鼠标右键打开班级课表");
inline const QString kLockedSwapHint = QStringLiteral("提示:课表已经锁定,不能调整");
// The swapped layout shows the week but takes no pick: the hint says how to get one.
inline const QString kSwappedLayoutHint =
    QStringLiteral("提示:表头换向时不能调课,再按一次“换表头”即可调课");

// What a click did with the lesson picked before it.
enum class SecondClick {
    None,       // nothing: no pick, another colour, or a click that cannot pick
    Exchanged,  // the two lessons changed places
    Refused,    // the clicked cell was marked refused for the picked lesson
};

// A click that may pick: `at` is the clicked cell in default-layout position. With the lesson
// filter open it only marks the cell and counts its subject; a hand-placed or "不排" cell clears
// the highlights; a locked timetable gets a hint; in the default layout the click exchanges or
// picks (evaluate_and_swap_lesson); the hints go to panes 3 and 4.
SecondClick pick_master_cell(OpenTimetable& tt, const BoardWindows& windows, GridPos at);

// A second click on a blue cell exchanges it with the picked one, on a yellow cell says why not;
// then the clicked cell is picked and every cell of its class is coloured: blue where the picked
// lesson may go, yellow where a condition refuses it, the pick green.
SecondClick evaluate_and_swap_lesson(OpenTimetable& tt, const BoardWindows& windows, GridPos at);

// "本节课有 N 节S" in pane 0: the lessons of the clicked cell's subject (or, on an empty cell, of
// the lesson filter's subject) that all classes have at the clicked weekday and period.
void show_filter_period_hint(OpenTimetable& tt, const BoardWindows& windows, GridPos at);

// The free exchange of 允许在总课表里调课: after a pick, the cell clicked before it changes places
// with it when it is still blue, still holds the text it had, and the exchange passes the swap
// tests for both lessons. Never after a click that was refused (`after`): a refusal stands.
// Logged like any exchange.
void free_exchange(OpenTimetable& tt, const BoardWindows& windows, GridPos at, SecondClick after);

}  // namespace qinghe
