#include <gtest/gtest.h>

#include <QBrush>
#include <QSignalSpy>
#include <QTableView>
#include <functional>
#include <optional>
#include <vector>

#include "platform/cell_table_model_qt.h"
#include "support/qt_printers.h"

namespace qinghe {
namespace {

// A grid held in plain lists; it refuses any text with a comma, as the stored formats would.
class FakeCells : public CellSource {
  public:
    struct Cell {
        QString text;
        std::optional<Colorref> background;
        std::optional<Colorref> text_colour;
        bool read_only = false;
    };

    int row_count() const override { return static_cast<int>(rows.size()); }
    int column_count() const override { return columns; }
    QString text(int row, int col) const override { return rows[row][col].text; }
    std::optional<Colorref> background(int row, int col) const override {
        return rows[row][col].background;
    }
    std::optional<Colorref> text_colour(int row, int col) const override {
        return rows[row][col].text_colour;
    }
    bool read_only(int row, int col) const override { return rows[row][col].read_only; }
    bool set_text(int row, int col, const QString& text) override {
        ++edits;
        if (text.contains(u',')) return false;
        rows[row][col].text = text;
        // Typing into the last row gives a new empty row below it, as the entry grids do.
        if (row == row_count() - 1) rows.push_back(std::vector<Cell>(columns));
        if (announcer) announcer->announce();
        return true;
    }
    QList<CellSpan> spans() const override { return merges; }
    QString header(int col) const override { return headers.value(col); }
    const ModelChanges* changes() const override { return announcer; }

    int columns = 3;
    std::vector<std::vector<Cell>> rows;
    QList<CellSpan> merges;
    QStringList headers;
    int edits = 0;
    const ModelChanges* announcer = nullptr;
};

// Two rows of three: a header row that cannot be typed into, then a row of entries. The
// colours have three different bytes, so a swapped red and blue shows.
FakeCells small_grid() {
    FakeCells cells;
    cells.headers = {QStringLiteral("科目"), QStringLiteral("周一"), QStringLiteral("周二")};
    cells.rows = {
        {{QStringLiteral("节次"), 0xC0C0C0, std::nullopt, true},
         {QStringLiteral("星期一"), 0x123456, 0x0000FF, true},
         {QStringLiteral("星期二"), std::nullopt, std::nullopt, true}},
        {{QStringLiteral("数学"), 0x00FF00, 0x000000, false},
         {QStringLiteral("语文"), std::nullopt, 0xFF0000, false},
         {QString(), 0xFFFFFF, std::nullopt, false}},
    };
    return cells;
}

std::optional<QColor> brush_colour(const QVariant& value) {
    if (!value.isValid()) return std::nullopt;
    return value.value<QBrush>().color();
}

TEST(CellTableModel, ShowsEachCellAsTheSourceHoldsIt) {
    FakeCells cells = small_grid();
    const CellTableModel model(cells, Qt::AlignCenter);
    struct Case {
        int row, col;
        const char* text;
        std::optional<QColor> background;  // none: the view's own
        std::optional<QColor> foreground;
        bool editable;
    };
    const Case cases[] = {
        {0, 0, "节次", QColor(0xC0, 0xC0, 0xC0), std::nullopt, false},
        {0, 1, "星期一", QColor(0x56, 0x34, 0x12), QColor(255, 0, 0), false},
        {0, 2, "星期二", std::nullopt, std::nullopt, false},
        {1, 0, "数学", QColor(0, 255, 0), QColor(0, 0, 0), true},
        {1, 1, "语文", std::nullopt, QColor(0, 0, 255), true},
        {1, 2, "", QColor(255, 255, 255), std::nullopt, true},
    };
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        const QModelIndex at = model.index(c.row, c.col);
        EXPECT_EQ(at.data(Qt::DisplayRole).toString(), QString::fromUtf8(c.text));
        EXPECT_EQ(at.data(Qt::EditRole).toString(), QString::fromUtf8(c.text));
        EXPECT_EQ(brush_colour(at.data(Qt::BackgroundRole)), c.background);
        EXPECT_EQ(brush_colour(at.data(Qt::ForegroundRole)), c.foreground);
        EXPECT_EQ(bool(model.flags(at) & Qt::ItemIsEditable), c.editable);
        EXPECT_TRUE(model.flags(at) & Qt::ItemIsSelectable);
        EXPECT_EQ(at.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    }
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("周一"));
    // Without an alignment of its own the view aligns the text as it does any other.
    const CellTableModel plain(cells);
    EXPECT_FALSE(plain.index(1, 0).data(Qt::TextAlignmentRole).isValid());
}

TEST(CellTableModel, AnEditReachesTheSourceOnlyWhereTheSourceTakesIt) {
    struct Case {
        const char* name;
        int row, col;
        const char* typed;
        int role;
        bool taken;
        const char* shown;  // the cell's text afterwards
        int edits;          // what the source was asked
        int rows;           // the rows shown afterwards
    };
    const Case cases[] = {
        {"typed into an entry", 1, 1, "英语", Qt::EditRole, true, "英语", 1, 3},
        {"refused by the source", 1, 1, "英语,数学", Qt::EditRole, false, "语文", 1, 2},
        {"read-only cell", 0, 1, "星期三", Qt::EditRole, false, "星期一", 0, 2},
        {"left as it was", 1, 0, "数学", Qt::EditRole, true, "数学", 0, 2},
        {"not an edit", 1, 1, "英语", Qt::BackgroundRole, false, "语文", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCells cells = small_grid();
        CellTableModel model(cells, Qt::AlignCenter);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        EXPECT_EQ(model.setData(model.index(c.row, c.col), QString::fromUtf8(c.typed), c.role),
                  c.taken);
        EXPECT_EQ(cells.edits, c.edits);
        EXPECT_EQ(model.rowCount(), c.rows);
        EXPECT_EQ(model.index(c.row, c.col).data().toString(), QString::fromUtf8(c.shown));
        // Whatever the source did to the grid, the views hear of it once: a new row is a new
        // shape, a refusal still repaints the cell the editor covered.
        EXPECT_EQ(resets.count() + changes.count(), c.edits);
        EXPECT_EQ(resets.count(), c.rows != 2 ? 1 : 0);
    }
}

// The view holds its current cell through a change of texts, and takes the new shape only
// through a reset: until the model is told, the view keeps the counts it was shown.
TEST(CellTableModel, ASourceChangeReachesTheView) {
    FakeCells cells = small_grid();
    CellTableModel model(cells, Qt::AlignCenter);
    QTableView view;
    show_cell_table(view, model);
    view.setCurrentIndex(model.index(1, 1));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    cells.rows[1][1].text = QStringLiteral("物理");
    cells.rows[1][1].background = 0x0000FF;
    model.source_changed();
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(view.model()->index(1, 1).data().toString(), QStringLiteral("物理"));
    EXPECT_EQ(brush_colour(view.model()->index(1, 1).data(Qt::BackgroundRole)), QColor(255, 0, 0));
    EXPECT_EQ(view.currentIndex(), model.index(1, 1));

    cells.rows.erase(cells.rows.begin());
    EXPECT_EQ(model.rowCount(), 2);
    // A row the source no longer holds reads as empty, never past the source's end.
    EXPECT_FALSE(model.index(1, 1).data().isValid());
    EXPECT_EQ(model.flags(model.index(1, 1)), Qt::NoItemFlags);
    model.source_changed();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(view.model()->rowCount(), 1);
    EXPECT_EQ(view.model()->index(0, 1).data().toString(), QStringLiteral("物理"));
}

// A source that announces its changes is followed without anyone calling source_changed(): a
// change of texts is one dataChanged, a change of shape one reset, an edit the source announced
// is shown once, and a hold shows many changes once.
TEST(CellTableModel, AnAnnouncingSourceIsFollowedByItself) {
    struct Case {
        const char* name;
        std::function<void(FakeCells&, CellTableModel&, const ModelChanges&)> change;
        int data_changes;
        int resets;
        const char* shown;  // cell (1, 1) afterwards
    };
    const Case cases[] = {
        {"a text changed",
         [](FakeCells& cells, CellTableModel&, const ModelChanges& changes) {
             cells.rows[1][1].text = QStringLiteral("物理");
             changes.announce();
         },
         1, 0, "物理"},
        {"a row added",
         [](FakeCells& cells, CellTableModel&, const ModelChanges& changes) {
             cells.rows.push_back(std::vector<FakeCells::Cell>(3));
             changes.announce();
         },
         0, 1, "语文"},
        {"an edit the source announced",
         [](FakeCells&, CellTableModel& model, const ModelChanges&) {
             // Typed into the last row, which grows a row below it.
             model.setData(model.index(1, 0), QStringLiteral("化学"), Qt::EditRole);
         },
         0, 1, "语文"},
        {"three changes under a hold",
         [](FakeCells& cells, CellTableModel&, const ModelChanges& changes) {
             const ModelChanges::Hold hold(changes);
             for (const char* text : {"一", "二", "三"}) {
                 cells.rows[1][1].text = QString::fromUtf8(text);
                 changes.announce();
             }
         },
         1, 0, "三"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCells cells = small_grid();
        const ModelChanges changes;
        cells.announcer = &changes;
        CellTableModel model(cells, Qt::AlignCenter);
        QTableView view;
        show_cell_table(view, model);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
        c.change(cells, model, changes);
        EXPECT_EQ(data.count(), c.data_changes);
        EXPECT_EQ(resets.count(), c.resets);
        EXPECT_EQ(view.model()->rowCount(), cells.row_count());
        EXPECT_EQ(view.model()->index(1, 1).data().toString(), QString::fromUtf8(c.shown));
    }
}

// An edit that a source with announcements does not announce (refused, nothing changed) is
// still shown once, so the cell the editor covered is painted again.
TEST(CellTableModel, AnUnannouncedEditIsShownOnce) {
    FakeCells cells = small_grid();
    const ModelChanges changes;
    cells.announcer = &changes;
    CellTableModel model(cells, Qt::AlignCenter);
    QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
    EXPECT_FALSE(model.setData(model.index(1, 1), QStringLiteral("英语,数学"), Qt::EditRole));
    EXPECT_EQ(data.count(), 1);
}

// The table model may go before the source it followed; the source announces on unheard.
TEST(CellTableModel, ASourceOutlivesItsTableModel) {
    FakeCells cells = small_grid();
    const ModelChanges changes;
    cells.announcer = &changes;
    { const CellTableModel model(cells); }
    cells.rows[1][1].text = QStringLiteral("物理");
    changes.announce();
    SUCCEED();
}

TEST(CellTableModel, TheViewTakesTheSourcesMerges) {
    struct Case {
        const char* name;
        QList<CellSpan> merges;
        int extra_rows;  // rows added with the change, so the model resets
    };
    const Case cases[] = {
        {"a row header over two columns", {{0, 1, 1, 2}}, 0},
        {"a column header over two rows", {{0, 0, 2, 1}}, 0},
        {"merges taken again after a reset", {{0, 1, 1, 2}, {2, 0, 1, 3}}, 1},
        {"no merges left", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCells cells = small_grid();
        cells.merges = {{1, 0, 1, 2}};
        CellTableModel model(cells);
        QTableView view;
        show_cell_table(view, model);
        EXPECT_EQ(view.columnSpan(1, 0), 2);

        cells.merges = c.merges;
        for (int i = 0; i < c.extra_rows; ++i) {
            cells.rows.push_back(std::vector<FakeCells::Cell>(cells.columns));
        }
        model.source_changed();
        if (!c.merges.contains(CellSpan{1, 0, 1, 2})) {
            EXPECT_EQ(view.columnSpan(1, 0), 1);
        }
        for (const CellSpan& s : c.merges) {
            EXPECT_EQ(view.rowSpan(s.row, s.col), s.rows) << s.row << "," << s.col;
            EXPECT_EQ(view.columnSpan(s.row, s.col), s.cols) << s.row << "," << s.col;
        }
        EXPECT_EQ(model.spans(), c.merges);
    }
}

}  // namespace
}  // namespace qinghe
