#include <gtest/gtest.h>

#include <random>

#include "app/timetable_lifecycle.h"
#include "board/board_windows.h"
#include "board/master_grid_click.h"
#include "scheduling/engine.h"
#include "store/options_ini.h"
#include "support/fixture_board.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

// Any sequence of clicks, allowed, refused or anywhere at all, only ever moves lessons: none is
// lost or doubled, no hand-placed or excluded cell moves, and, with the free exchange or
// without, no teacher ends up in two classes at once.
class RandomClicks : public ::testing::TestWithParam<bool> {};

TEST_P(RandomClicks, KeepTheLessonsAndTheFixedCells) {
    const bool free_exchange = GetParam();
    test::TempHome home;
    PromptRecorder prompts;
    const QString path = home.file(QStringLiteral("随机.PKB"));
    ASSERT_TRUE(test::write_benchmark_school(path, 8, 5, QStringLiteral("4+3+0"), 11));
    OpenTimetable tt;
    BoardWindows windows;
    ASSERT_TRUE(load_timetable_file(tt, path, true));
    run_auto_schedule(tt, 11);
    OptionsIni().set_allow_master_grid_swap(free_exchange);

    const QStringList lessons = test::lessons_of(tt.grid);
    const QStringList fixed = test::fixed_cells_of(tt.grid);
    ASSERT_EQ(test::teacher_clashes(tt.grid), 0);
    std::mt19937 random(free_exchange ? 5 : 7);
    int exchanges = 0;
    for (int k = 0; k < 600; ++k) {
        GridPos at{MasterGrid::kFirstDataRow + static_cast<int>(random() % 7),
                   MasterGrid::kFirstDataColumn + static_cast<int>(random() % 40)};
        if (tt.clicks.pick && random() % 2 == 0) {
            // A second click on a coloured cell of the picked class, as a user makes it.
            const QString klass = tt.grid.class_of_column(tt.clicks.pick->col);
            QList<GridPos> coloured;
            tt.grid.for_each_data_cell([&](int r, int c) {
                const Colorref colour = tt.grid.background(r, c);
                if (tt.grid.class_of_column(c) == klass &&
                    (colour == grid_colour::swap_target || colour == grid_colour::blocked_target)) {
                    coloured.append({r, c});
                }
            });
            if (!coloured.isEmpty())
                at = coloured[static_cast<qsizetype>(random()) % coloured.size()];
        }
        const QStringList before = tt.grid.texts();
        master_grid_click(tt, windows, at.row, at.col);
        if (tt.grid.texts() != before) ++exchanges;
        ASSERT_EQ(test::lessons_of(tt.grid), lessons) << "click " << k;
        ASSERT_EQ(test::fixed_cells_of(tt.grid), fixed) << "click " << k;
        ASSERT_EQ(test::teacher_clashes(tt.grid), 0) << "click " << k;
    }
    EXPECT_GT(exchanges, 50) << "the clicks exchanged lessons at all";
}

INSTANTIATE_TEST_SUITE_P(FreeExchange, RandomClicks, ::testing::Bool());

}  // namespace
}  // namespace qinghe
