#include <gtest/gtest.h>

#include <QListWidget>
#include <QWidget>
#include <memory>

#include "platform/drop_down_check_list_qt.h"
#include "support/qt_printers.h"

namespace qinghe {
namespace {

// The box goes with the window that holds it, or on its own, whatever its list holds and
// whether its pop-up is open. Its list is emptied by the combo box's own destructor, after the
// box's own part is gone; before, each row the list dropped ran the box's handlers on an object
// that was no longer a drop-down check list (UBSan's vptr check stops on the first).
TEST(DropDownCheckList, IsDestroyedWithItsWindowOrAloneWhateverItsListHolds) {
    const struct Case {
        const char* name;
        int items;
        bool ticked;
        bool open;
        bool in_window;
    } cases[] = {
        {"empty, alone", 0, false, false, false},
        {"empty, in a window", 0, false, false, true},
        {"ticked items, alone", 3, true, false, false},
        {"ticked items, in a window", 3, true, false, true},
        {"unticked items, pop-up open, in a window", 3, false, true, true},
        {"ticked items, pop-up open, alone", 2, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        auto* box = new DropDownCheckList(c.in_window ? window.get() : nullptr);
        std::unique_ptr<DropDownCheckList> alone(c.in_window ? nullptr : box);
        box->setObjectName(QStringLiteral("选择列表框1"));
        for (int i = 0; i < c.items; ++i)
            box->add_item(QStringLiteral("七(%1)班").arg(i + 1), c.ticked);
        EXPECT_EQ(box->ticked().size(), c.ticked ? c.items : 0);
        EXPECT_EQ(box->toolTip(), box->ticked_text());
        if (c.open) {
            if (c.in_window) window->show();
            box->showPopup();
            EXPECT_TRUE(box->list()->isVisible());
        }
        alone.reset();
        window.reset();
    }
}

}  // namespace
}  // namespace qinghe
