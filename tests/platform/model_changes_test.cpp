#include "platform/model_changes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/qt_printers.h"
#include "timetable/master_grid.h"

namespace qinghe {
namespace {

GridShape two_classes() {
    GridShape shape;
    shape.morning = 2;
    shape.days = 1;
    shape.classes = {QStringLiteral("七(1)班"), QStringLiteral("七(2)班")};
    return shape;
}

TEST(ModelChanges, EveryListenerHearsEachChangeUntilItLeaves) {
    ModelChanges changes;
    int a = 0, b = 0;
    auto first = changes.subscribe([&a] { ++a; });
    {
        auto second = changes.subscribe([&b] { ++b; });
        changes.announce();
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 1);
    }
    changes.announce();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1) << "a subscription that ended hears nothing more";
    first.reset();
    changes.announce();
    EXPECT_EQ(a, 2);
}

// A view as windows have them: it repaints from its own members when its model announces, and
// its subscription ends when it goes. `heard` counts its repaints outside the view, so a call
// after the view is gone shows without a sanitizer too.
class View {
  public:
    View(const ModelChanges& changes, int& heard)
        : watch_(changes.subscribe([this, &heard] {
              ++heard;
              ++repaints_;
          })) {}
    int repaints() const { return repaints_; }

  private:
    int repaints_ = 0;
    ModelChanges::Subscription watch_;
};

// One listener closes a view that subscribed after it (a window closing another): the closed
// view is not called in the rest of that announcement, whose listener would run on a view that
// is gone. The views that stay hear every announcement.
TEST(ModelChanges, AViewClosedDuringAnAnnouncementIsNotCalledAfterwards) {
    ModelChanges changes;
    int closed_heard = 0, kept_heard = 0;
    std::unique_ptr<View> closed;
    auto closer = changes.subscribe([&closed] { closed.reset(); });
    closed = std::make_unique<View>(changes, closed_heard);
    const View kept(changes, kept_heard);

    changes.announce();
    EXPECT_EQ(closed, nullptr);
    EXPECT_EQ(closed_heard, 0) << "the closed view was called after it was destroyed";
    EXPECT_EQ(kept_heard, 1);
    EXPECT_EQ(kept.repaints(), 1);
    changes.announce();
    EXPECT_EQ(kept_heard, 2);
}

// A listener that ends its own subscription while it runs, and one that destroys the model
// itself: no later view hears of a model that is gone.
TEST(ModelChanges, AListenerMayEndItsOwnSubscriptionOrDestroyTheModel) {
    auto changes = std::make_unique<ModelChanges>();
    int heard = 0, after_model_gone = 0;
    ModelChanges::Subscription once;
    once = changes->subscribe([&once, &heard] {
        once.reset();
        ++heard;  // still running after its own subscription ended
    });
    auto ender = changes->subscribe([&changes] { changes.reset(); });
    const View later(*changes, after_model_gone);
    changes->announce();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(changes, nullptr);
    EXPECT_EQ(after_model_gone, 0) << "a view heard from a model that is gone";
    ender.reset();  // outlives its model
}

// A view opened during an announcement hears from the next one on, like any other.
TEST(ModelChanges, AViewOpenedDuringAnAnnouncementHearsFromTheNextOne) {
    ModelChanges changes;
    int opened_heard = 0;
    std::vector<std::unique_ptr<View>> opened;
    auto opener = changes.subscribe([&] {
        if (opened.size() < 2) opened.push_back(std::make_unique<View>(changes, opened_heard));
    });
    changes.announce();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened_heard, 0);
    changes.announce();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0]->repaints(), 1);
    EXPECT_EQ(opened[1]->repaints(), 0);
    changes.announce();
    EXPECT_EQ(opened[0]->repaints(), 2);
    EXPECT_EQ(opened[1]->repaints(), 1);
}

TEST(ModelChanges, NestedHoldsAnnounceOnceAtTheEndAndOnlyWhenSomethingChanged) {
    ModelChanges changes;
    int heard = 0;
    auto watch = changes.subscribe([&heard] { ++heard; });
    {
        const ModelChanges::Hold outer(changes);
        {
            const ModelChanges::Hold inner(changes);
            changes.announce();
            changes.announce();
        }
        EXPECT_EQ(heard, 0) << "the inner hold ends inside the outer one";
        changes.announce();
    }
    EXPECT_EQ(heard, 1);
    { const ModelChanges::Hold idle(changes); }
    EXPECT_EQ(heard, 1) << "a hold over no change announces nothing";
}

// A command announces once when it ends, also when it runs other commands; inside a hold it
// waits for the hold.
TEST(ModelChanges, ACommandAnnouncesOnceWhenItEnds) {
    ModelChanges changes;
    int heard = 0;
    auto watch = changes.subscribe([&heard] { ++heard; });
    {
        const ModelChanges::Change outer(changes);
        { const ModelChanges::Change inner(changes); }
        EXPECT_EQ(heard, 0) << "the inner command ends inside the outer one";
    }
    EXPECT_EQ(heard, 1);
    {
        const ModelChanges::Hold hold(changes);
        { const ModelChanges::Change command(changes); }
        EXPECT_EQ(heard, 1);
    }
    EXPECT_EQ(heard, 2);
}

TEST(ModelChanges, ASubscriptionMayOutliveItsModel) {
    ModelChanges::Subscription watch;
    {
        auto grid = std::make_unique<MasterGrid>();
        watch = grid->changes().subscribe([] {});
    }
    watch.reset();  // must not touch the grid that is gone
    SUCCEED();
}

// Snapshots of the board are copies: the views watch the board, never a copy of it, and a copy
// put back is announced to the board's own views.
TEST(ModelChanges, ACopyOfTheGridHasNoListenersAndAssigningOneIsAnnounced) {
    MasterGrid grid;
    grid.build(two_classes());
    int heard = 0;
    auto watch = grid.changes().subscribe([&heard] { ++heard; });

    MasterGrid copy = grid;
    copy.set_text(2, 1, QStringLiteral("不排"));
    EXPECT_EQ(heard, 0);

    const std::uint64_t shown = grid.revision();
    grid = copy;
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(grid.text(2, 1), QStringLiteral("不排"));
    EXPECT_GT(grid.revision(), shown) << "a view comparing revisions repaints too";
    copy.set_text(2, 2, QStringLiteral("不排"));
    EXPECT_EQ(heard, 1) << "the copy still has no listeners";
}

TEST(ModelChanges, BulkGridEditsAnnounceOnce) {
    MasterGrid grid;
    grid.build(two_classes());
    grid.for_each_data_cell(
        [&grid](int r, int c) { grid.set_text(r, c, QStringLiteral("语文\r\n\r\n张三")); });
    int heard = 0;
    auto watch = grid.changes().subscribe([&heard] { ++heard; });
    clear_unfixed_lessons(grid);
    EXPECT_EQ(heard, 1);
    blank_lessons(grid);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(count_lessons(grid), 0);
}

}  // namespace
}  // namespace qinghe
