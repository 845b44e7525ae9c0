// The master grid's view: merged headers, sizes, zoom and clicks.
#include "board/master_grid_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBrush>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "board/board_windows.h"
#include "board/lesson_filter.h"
#include "board_test_helpers.h"
#include "master_grid_view_helpers.h"
#include "platform/cell_table_model_qt.h"
#include "setup/rename.h"
#include "store/item_store.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "timetable/board_grid.h"
#include "timetable/open_timetable.h"

namespace qinghe {

namespace {

using Layout = MasterGrid::Layout;

using test::shape_of;
using test::spans_of;

// ---------------------------------------------------------------------------------------------
// The view: merged headers, sizes, zoom, clicks.

TEST(MasterGridView, LaysOutTheMergesOfTheLayoutShown) {
    MasterGrid grid;
    // Two periods, three classes, two days: default 4 × 7, swapped 5 × 5.
    grid.build(shape_of(1, 1, 2, 3));
    MasterGridView view(grid);
    EXPECT_EQ(spans_of(view), (QList<GridSpan>{{0, 0, 2, 1}, {0, 1, 1, 3}, {0, 4, 1, 3}}));
    EXPECT_EQ(view.columnWidth(0), MasterGridView::kHeaderColumnWidth);
    EXPECT_EQ(view.columnWidth(1), MasterGridView::kNormalColumnWidth);
    EXPECT_EQ(view.rowHeight(2), MasterGridView::kNormalRowHeight);

    grid.set_layout(Layout::Swapped);
    view.refresh();
    EXPECT_EQ(spans_of(view), (QList<GridSpan>{{0, 0, 2, 1}, {0, 1, 1, 2}, {0, 3, 1, 2}}));
    EXPECT_EQ(view.columnWidth(0), MasterGridView::kHeaderColumnWidth);

    // A new frame of the same size but other day widths: 2 classes × 3 days, 3 × 2 before.
    grid.build(shape_of(1, 1, 2, 3));
    view.refresh();
    grid.build(shape_of(1, 1, 3, 2));
    ASSERT_EQ(grid.view_column_count(), 7);
    view.refresh();
    EXPECT_EQ(spans_of(view),
              (QList<GridSpan>{{0, 0, 2, 1}, {0, 1, 1, 2}, {0, 3, 1, 2}, {0, 5, 1, 2}}));

    // One class per day merges nothing but the corner; a grid without rows merges nothing.
    grid.build(shape_of(1, 1, 3, 1));
    view.refresh();
    EXPECT_EQ(spans_of(view), (QList<GridSpan>{{0, 0, 2, 1}}));
    grid.build(shape_of(0, 0, 0, 0));
    view.refresh();
    EXPECT_EQ(view.model()->rowCount(), 2);
    EXPECT_EQ(view.model()->columnCount(), 1);
}

// Ink in a band of the view's rows as shown: any pixel clearly darker than the cell colours.
bool band_has_ink(QTableView& view, int row) {
    const QImage image = view.viewport()->grab().toImage();
    const int top = view.rowViewportPosition(row);
    for (int y = std::max(0, top + 2); y < std::min(image.height(), top + view.rowHeight(row) - 2);
         ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 100) return true;
        }
    }
    return false;
}

// Thirty classes a day: each day label spans far more than the screen. Wherever its day is in
// view, so is the label.
TEST(MasterGridView, ADayLabelWiderThanTheScreenStaysInViewWhileItsDayIs) {
    MasterGrid grid;
    grid.build(shape_of(2, 1, 2, 30));
    MasterGridView view(grid);
    view.resize(600, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_EQ(view.columnSpan(0, 1), 30);
    for (const int column : {1, 15, 30, 31, 60}) {
        SCOPED_TRACE(column);
        view.scrollTo(view.model()->index(2, column), QAbstractItemView::PositionAtCenter);
        QApplication::processEvents();
        EXPECT_TRUE(band_has_ink(view, 0));
    }
}

TEST(MasterGridView, ShowsLessonsOnTwoLinesWithTheirColours) {
    MasterGrid grid;
    grid.build(shape_of(2, 1, 2, 3));
    MasterGridView view(grid);
    grid.set_text(2, 1, QStringLiteral("语文\r\n\r\n张三"));
    grid.set_background(2, 1, grid_colour::fixed_lesson);
    view.refresh();
    const QModelIndex index = view.model()->index(2, 1);
    EXPECT_EQ(index.data().toString(), QStringLiteral("语文\n张三"));
    EXPECT_EQ(index.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(128, 128, 0));
    EXPECT_TRUE(view.wordWrap());
    // Nothing is typed into the board's cells, and no selection colour hides theirs.
    EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(view.objectName(), QStringLiteral("总课表表格"));
}

TEST(MasterGridView, ZoomFitsTheGridAndBackAgain) {
    struct Case {
        const char* name;
        GridShape shape;
        Layout layout;
        int column_width;  // of the data columns
        int row_height;    // of the data rows
        int first_column;  // header column
        int second_row;    // row 1
    };
    // The view is 844 × 694: W − 44 = 800 and H − 94 = 600 (default), H − 74 = 620 (swapped).
    const Case cases[] = {
        // 4 + 2 periods, 5 days, 2 classes: 11 columns, 8 rows; no width to spare for the
        // header column beyond its 42.
        {"default", shape_of(4, 2, 5, 2), Layout::Default, 80, 100, 42, 694 - 34 - 600},
        // Swapped: 4 rows (2 classes), 31 columns: 800 / 30 = 26.
        {"swapped", shape_of(4, 2, 5, 2), Layout::Swapped, 26, 310, 844 - 46 - 780 + 42, 40},
        // 20 classes × 5 days = 100 columns: 800 / 100 = 8, never narrower than 20.
        {"many columns", shape_of(4, 2, 5, 20), Layout::Default, 20, 100, 42, 694 - 34 - 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MasterGrid grid;
        grid.build(c.shape);
        grid.set_layout(c.layout);
        MasterGridView view(grid);
        view.resize(844, 694);
        ASSERT_FALSE(view.zoomed());
        EXPECT_EQ(view.font().pixelSize(), MasterGridView::kNormalFontPixels);

        // The header panes laid over the view keep every size of the view beneath them.
        const auto panes_follow = [&view] {
            const auto panes = view.findChildren<QTableView*>(Qt::FindDirectChildrenOnly);
            if (panes.size() != 3) return false;
            for (const QTableView* pane : panes) {
                for (int col = 0; col < view.model()->columnCount(); ++col) {
                    if (pane->columnWidth(col) != view.columnWidth(col)) return false;
                }
                for (int row = 0; row < view.model()->rowCount(); ++row) {
                    if (pane->rowHeight(row) != view.rowHeight(row)) return false;
                }
            }
            return true;
        };
        EXPECT_TRUE(panes_follow());

        EXPECT_TRUE(view.toggle_zoom());
        EXPECT_TRUE(view.zoomed());
        EXPECT_TRUE(panes_follow());
        EXPECT_EQ(view.columnWidth(1), c.column_width);
        EXPECT_EQ(view.columnWidth(view.model()->columnCount() - 1), c.column_width);
        EXPECT_EQ(view.rowHeight(2), c.row_height);
        EXPECT_EQ(view.columnWidth(0), c.first_column);
        EXPECT_EQ(view.rowHeight(0), 30);
        EXPECT_EQ(view.rowHeight(1), c.second_row);
        EXPECT_EQ(view.font().pixelSize(), MasterGridView::kFittedFontPixels);

        EXPECT_FALSE(view.toggle_zoom());
        EXPECT_FALSE(view.zoomed());
        EXPECT_TRUE(panes_follow());
        EXPECT_EQ(view.columnWidth(1), 80);
        EXPECT_EQ(view.rowHeight(2), 60);
        EXPECT_EQ(view.rowHeight(0), 60);
        EXPECT_EQ(view.columnWidth(0), MasterGridView::kHeaderColumnWidth);
        EXPECT_EQ(view.font().pixelSize(), MasterGridView::kNormalFontPixels);
    }
}

TEST(MasterGridView, AFittedGridStaysFittedWhenItsLayoutChanges) {
    MasterGrid grid;
    grid.build(shape_of(4, 2, 5, 2));
    MasterGridView view(grid);
    view.resize(844, 694);
    view.toggle_zoom();
    const int fitted_width = view.columnWidth(1);
    const int fitted_height = view.rowHeight(2);

    grid.set_layout(Layout::Swapped);
    view.refresh();
    EXPECT_TRUE(view.zoomed());
    // Not fitted again: the new columns take the sizes fitted before.
    EXPECT_EQ(view.columnWidth(1), fitted_width);
    EXPECT_EQ(view.columnWidth(view.model()->columnCount() - 1), fitted_width);
    EXPECT_EQ(view.rowHeight(3), fitted_height);
    EXPECT_EQ(view.columnWidth(0), MasterGridView::kHeaderColumnWidth);
    EXPECT_EQ(view.rowHeight(0), 30);
}

TEST(MasterGridView, AClickReportsTheCellOfTheLayoutShown) {
    MasterGrid grid;
    grid.build(shape_of(2, 1, 2, 3));
    MasterGridView view(grid);
    view.resize(900, 600);
    view.show();
    QSignalSpy clicks(&view, &MasterGridView::cell_clicked);

    auto click = [&](int row, int col) {
        const QRect cell = view.visualRect(view.model()->index(row, col));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    };
    struct Case {
        const char* name;
        Layout layout;
        int row, col;
        QList<QVariant> reported;
    };
    const Case cases[] = {
        {"default data cell", Layout::Default, 3, 5, {3, 5}},
        {"swapped data cell", Layout::Swapped, 3, 5, {3, 5}},
        {"period label", Layout::Default, 4, 0, {4, 0}},
        {"a merged weekday header reports its first cell", Layout::Default, 0, 5, {0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.set_layout(c.layout);
        view.refresh();
        clicks.clear();
        click(c.row, c.col);
        ASSERT_EQ(clicks.count(), 1);
        EXPECT_EQ(clicks.first(), c.reported);
    }
}

// ---------------------------------------------------------------------------------------------
// Painting: the view keeps pictures of its cells between frames, and every frame still shows
// exactly what the style paints for the cells as they are now.

void show_and_wait(QWidget& view) {
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QApplication::processEvents();
}

// Paints every cell afresh as the style does, a lesson's text fitted to its cell as the view
// fits it.
class PlainDelegate : public QStyledItemDelegate {
  protected:
    void initStyleOption(QStyleOptionViewItem* item, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(item, index);
        if (index.data(MasterGridModel::LessonRole).toBool()) fit_lesson_text(*item);
    }
};

// The view as shown, panes included, with a plain delegate painting every cell afresh.
QImage grab_painted_afresh(MasterGridView& view) {
    PlainDelegate plain;
    QList<QTableView*> tables = view.findChildren<QTableView*>();
    tables.prepend(&view);
    QList<QAbstractItemDelegate*> own;
    for (QTableView* table : tables) {
        own.append(table->itemDelegate());
        table->setItemDelegate(&plain);
    }
    const QImage image = view.grab().toImage();
    for (qsizetype i = 0; i < tables.size(); ++i) tables[i]->setItemDelegate(own[i]);
    return image;
}

TEST(MasterGridView, PaintsEveryCellExactlyAsTheStyleDoes) {
    // Shapes where no label spans columns (one class a day by default, one period a day
    // swapped), so a plain delegate paints every cell the way the view's own does.
    struct Case {
        const char* name;
        GridShape shape;
        Layout layout;
    };
    const Case cases[] = {
        {"default", shape_of(3, 2, 3, 1), Layout::Default},
        {"swapped", shape_of(1, 0, 3, 4), Layout::Swapped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MasterGrid grid;
        grid.build(c.shape);
        grid.set_text(2, 1, test::lesson(u"语文", u"张三"));
        grid.set_text(2, 2, test::lesson(u"信息技术与通用技术", u"欧阳明月"));
        grid.set_background(2, 2, grid_colour::fixed_lesson);
        grid.set_text(2, 3, kExcludedText);
        grid.set_background(2, 3, grid_colour::excluded);
        grid.set_text(3, 1, test::lesson(u"数学", u"李四"));
        grid.set_text_colour(3, 1, grid_colour::red);
        grid.set_background(4, 1, grid_colour::picked);
        grid.set_layout(c.layout);
        MasterGridView view(grid);
        view.resize(420, 460);
        show_and_wait(view);
        for (const bool zoomed : {false, true}) {
            SCOPED_TRACE(zoomed ? "fitted" : "normal sizes");
            if (view.zoomed() != zoomed) view.toggle_zoom();
            QApplication::processEvents();
            const QImage first = view.grab().toImage();
            const QImage again = view.grab().toImage();
            const QImage afresh = grab_painted_afresh(view);
            EXPECT_TRUE(first == afresh);
            EXPECT_TRUE(again == afresh);
        }
    }
}

// Keeps what the style is asked to paint in each cell: its text, in which font, in which box.
class PaintedCells : public QProxyStyle {
  public:
    struct Cell {
        QString text;
        QFont font;
        QRect rect;
        QRectF text_box;  // where the style lays the text out
    };
    PaintedCells() : QProxyStyle(QStyleFactory::create(u"Fusion"_qs)) {}
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_ItemViewItem) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
                QRectF box = subElementRect(SE_ItemViewItemText, item, widget);
                const int margin = pixelMetric(PM_FocusFrameHMargin, nullptr, widget) + 1;
                box.adjust(margin, 0, -margin, 0);
                cells.append({item->text, item->font, item->rect, box});
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable QList<Cell> cells;
};

// A long subject is shrunk with its teacher until both stand in the cell, the teacher on a line
// of his own, at normal sizes and fitted alike; a short one keeps the grid's font. A name stays
// whole unless breaking it makes the text half as large again. The cells are the ones the style
// is asked to paint.
TEST(MasterGridView, EveryLessonShowsItsSubjectAndItsTeacherWhole) {
    struct Case {
        const char* subject;
        const char* teacher;
        bool shrunk_at_normal_sizes;
        bool whole_at_normal_sizes;  // each name on one line
    };
    const Case cases[] = {
        {"道德与法治", "郎平", true, true},
        {"信息技术与通用技术", "欧阳明月", true, false},
        {"语文", "张三", false, true},
    };
    MasterGrid grid;
    grid.build(shape_of(3, 2, 3, 3));
    for (int i = 0; i < 3; ++i) {
        grid.set_text(
            2, i + 1,
            lesson_text(QString::fromUtf8(cases[i].subject), QString::fromUtf8(cases[i].teacher)));
    }
    // Made first, it outlives the view that paints with it.
    PaintedCells style;
    MasterGridView view(grid);
    view.setStyle(&style);
    view.resize(900, 700);
    show_and_wait(view);
    for (const bool zoomed : {false, true}) {
        SCOPED_TRACE(zoomed ? "fitted" : "normal sizes");
        if (view.zoomed() != zoomed) view.toggle_zoom();
        QApplication::processEvents();
        view.viewport()->repaint();
        for (int i = 0; i < 3; ++i) {
            const Case& c = cases[i];
            const QString subject = QString::fromUtf8(c.subject);
            const QString teacher = QString::fromUtf8(c.teacher);
            SCOPED_TRACE(c.subject);
            // The view keeps a picture of a cell, painted at the origin in the cell's size when
            // the cell was first shown at that size.
            const QSize cell = view.visualRect(view.model()->index(2, i + 1)).size();
            const auto painted = std::find_if(
                style.cells.crbegin(), style.cells.crend(), [&](const PaintedCells::Cell& p) {
                    return p.rect.size() == cell && p.text.endsWith(teacher.right(1));
                });
            ASSERT_NE(painted, style.cells.crend()) << "the cell was painted";
            // Lines reach the style apart as line separators.
            const QStringList lines = painted->text.split(QChar::LineSeparator);
            if (!zoomed && c.whole_at_normal_sizes) {
                EXPECT_EQ(lines, QStringList({subject, teacher}));
            }
            // The subject's lines, then the teacher's.
            bool parted = false;
            for (qsizetype k = 1; k < lines.size(); ++k) {
                parted = parted || (lines.mid(0, k).join(QString()) == subject &&
                                    lines.mid(k).join(QString()) == teacher);
            }
            EXPECT_TRUE(parted) << test::s(lines.join(u'|'));
            const QFontMetricsF metrics(painted->font);
            for (const QString& line : lines) {
                EXPECT_LE(metrics.horizontalAdvance(line), painted->text_box.width())
                    << test::s(line) << " at " << painted->font.pixelSize() << " px";
            }
            EXPECT_LE(lines.size() * metrics.height(), painted->text_box.height());
            const int grid_font =
                zoomed ? MasterGridView::kFittedFontPixels : MasterGridView::kNormalFontPixels;
            if (!zoomed) {
                EXPECT_EQ(painted->font.pixelSize() < grid_font, c.shrunk_at_normal_sizes);
            }
            EXPECT_LE(painted->font.pixelSize(), grid_font);
        }
    }
}

// A week of thirty classes a day fitted into the window leaves columns narrower than two
// characters: the names break between their characters there, still each name on lines of its
// own, rather than stand whole at a size nobody reads.
// PaintedCells with the margin the text keeps inside its box set, as another look of the
// program sets its own.
class MarginStyle : public PaintedCells {
  public:
    explicit MarginStyle(int margin) : margin_(margin) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_FocusFrameHMargin) return margin_;
        return PaintedCells::pixelMetric(metric, option, widget);
    }

  private:
    int margin_;
};

// A change of look deletes the style and makes the next, which may well stand where the last
// one stood: a lesson is fitted anew to the margins of the style that paints it, and its lines
// stand in the box that style gives them.
TEST(MasterGridView, ALessonIsFittedAnewWhenAnotherStyleTakesTheLastOnesPlace) {
    MasterGrid grid;
    grid.build(shape_of(3, 2, 3, 3));
    grid.set_text(2, 1, lesson_text(u"道德与法治"_qs, u"郎平"_qs));
    // One place for both styles, as the allocator may give the second one.
    alignas(MarginStyle) unsigned char place[sizeof(MarginStyle)];
    auto* narrow = new (place) MarginStyle(0);
    auto view = std::make_unique<MasterGridView>(grid);
    view->setStyle(narrow);
    view->resize(900, 700);
    show_and_wait(*view);
    view->viewport()->repaint();
    narrow->~MarginStyle();

    auto* wide = new (place) MarginStyle(14);
    view->setStyle(wide);
    QApplication::processEvents();
    view->viewport()->repaint();
    const QSize cell = view->visualRect(view->model()->index(2, 1)).size();
    const auto painted =
        std::find_if(wide->cells.crbegin(), wide->cells.crend(), [&](const PaintedCells::Cell& p) {
            return p.rect.size() == cell && p.text.endsWith(u'平');
        });
    ASSERT_NE(painted, wide->cells.crend()) << "the cell was painted";
    const QFontMetricsF metrics(painted->font);
    for (const QString& line : painted->text.split(QChar::LineSeparator)) {
        EXPECT_LE(metrics.horizontalAdvance(line), painted->text_box.width())
            << test::s(line) << " at " << painted->font.pixelSize() << " px";
    }
    view.reset();
    wide->~MarginStyle();
}

TEST(MasterGridView, AFittedColumnTooNarrowForANameBreaksIt) {
    MasterGrid grid;
    grid.build(shape_of(3, 2, 3, 30));
    grid.set_text(2, 1, lesson_text(u"语文"_qs, u"张三"_qs));
    PaintedCells style;
    MasterGridView view(grid);
    view.setStyle(&style);
    view.resize(900, 700);
    show_and_wait(view);
    view.toggle_zoom();
    QApplication::processEvents();
    view.viewport()->repaint();
    const QSize cell = view.visualRect(view.model()->index(2, 1)).size();
    ASSERT_EQ(view.columnWidth(1), MasterGridView::kNarrowestFittedColumn);
    const auto painted =
        std::find_if(style.cells.crbegin(), style.cells.crend(), [&](const PaintedCells::Cell& p) {
            return p.rect.size() == cell && p.text.endsWith(u'三');
        });
    ASSERT_NE(painted, style.cells.crend());
    EXPECT_EQ(painted->text.split(QChar::LineSeparator),
              QStringList({u"语"_qs, u"文"_qs, u"张"_qs, u"三"_qs}));
    const QFontMetricsF metrics(painted->font);
    EXPECT_LE(metrics.horizontalAdvance(u"语"_qs), painted->text_box.width());
    EXPECT_LE(4 * metrics.height(), painted->text_box.height());
}

// What the cells' pictures do not hold themselves: the view's font, palette and style.
TEST(MasterGridView, ANewFontPaletteOrStyleIsPaintedAtOnce) {
    struct Case {
        const char* name;
        std::function<void(QWidget&)> change;
    };
    const Case cases[] = {
        {"font",
         [](QWidget& view) {
             QFont font = view.font();
             font.setBold(true);
             view.setFont(font);
         }},
        {"palette",
         [](QWidget& view) {
             QPalette palette = view.palette();
             palette.setColor(QPalette::Text, Qt::darkGreen);
             palette.setColor(QPalette::Base, Qt::yellow);
             view.setPalette(palette);
         }},
        {"style",
         [](QWidget& view) {
             // A widget does not own the style it is given: this one goes with the view.
             QStyle* style = QStyleFactory::create(u"Windows"_qs);
             style->setParent(&view);
             view.setStyle(style);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MasterGrid grid;
        grid.build(shape_of(3, 2, 3, 1));
        grid.set_text(2, 1, test::lesson(u"语文", u"张三"));
        grid.set_text(3, 2, test::lesson(u"数学", u"李四"));
        MasterGridView view(grid);
        view.resize(420, 460);
        show_and_wait(view);
        const QImage before = view.grab().toImage();
        c.change(view);
        QApplication::processEvents();
        const QImage after = view.grab().toImage();
        EXPECT_FALSE(after == before);
        EXPECT_TRUE(after == grab_painted_afresh(view));
    }
}

TEST(MasterGridView, AfterAnyChangeShowsWhatANewViewShows) {
    using Step = std::function<void(OpenTimetable&, MasterGridView&)>;
    struct Case {
        const char* name;
        Step change;
        Step before = [](OpenTimetable&, MasterGridView&) {};  // shown before the change
    };
    const auto filter = [](OpenTimetable& tt, const QString& subject) {
        const StoreBatch none(QStringLiteral("没有这个课表.PKB"), kDataPassword);
        apply_lesson_filter(tt, none, FilterMode::Subject, true, subject);
    };
    const Case cases[] = {
        {"a lesson placed",
         [](OpenTimetable& tt, MasterGridView&) {
             tt.grid.set_text(3, 2, test::lesson(u"数学", u"李四"));
         }},
        {"a lesson taken away",
         [](OpenTimetable& tt, MasterGridView&) { tt.grid.set_text(2, 1, QString()); }},
        {"a cell picked",
         [](OpenTimetable& tt, MasterGridView&) {
             tt.grid.set_background(2, 1, grid_colour::picked);
         }},
        {"a text colour", [](OpenTimetable& tt,
                             MasterGridView&) { tt.grid.set_text_colour(2, 1, grid_colour::red); }},
        {"a subject renamed",
         [](OpenTimetable& tt, MasterGridView&) {
             rename_in_timetable(tt, RenameKind::Subject, QStringLiteral("语文"),
                                 QStringLiteral("国文"));
         }},
        {"a teacher renamed",
         [](OpenTimetable& tt, MasterGridView&) {
             rename_in_timetable(tt, RenameKind::Teacher, QStringLiteral("张三"),
                                 QStringLiteral("张三丰"));
         }},
        {"a lesson filter",
         [&](OpenTimetable& tt, MasterGridView&) { filter(tt, QStringLiteral("英语")); }},
        {"the filter closed",
         [](OpenTimetable& tt, MasterGridView&) {
             BoardWindows filter_open;
             filter_open.lesson_filter = true;
             close_lesson_filter(tt, filter_open);
         },
         [&](OpenTimetable& tt, MasterGridView&) { filter(tt, QStringLiteral("英语")); }},
        {"fitted into the view", [](OpenTimetable&, MasterGridView& view) { view.toggle_zoom(); }},
        {"back to the normal sizes",
         [](OpenTimetable&, MasterGridView& view) { view.toggle_zoom(); },
         [](OpenTimetable&, MasterGridView& view) { view.toggle_zoom(); }},
        {"the layout swapped",
         [](OpenTimetable& tt, MasterGridView&) { toggle_header_orientation(tt); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenTimetable tt;
        tt.grid.build(shape_of(2, 1, 2, 3));
        tt.grid.set_text(2, 1, test::lesson(u"语文", u"张三"));
        tt.grid.set_text(2, 2, test::lesson(u"英语", u"王五"));
        tt.grid.set_text(4, 5, test::lesson(u"语文", u"张三"));
        MasterGridView view(tt.grid);
        view.resize(600, 400);
        show_and_wait(view);
        c.before(tt, view);
        QApplication::processEvents();
        const QImage before = view.grab().toImage();

        c.change(tt, view);
        QApplication::processEvents();
        const QImage after = view.grab().toImage();
        EXPECT_FALSE(after == before);

        MasterGridView fresh(tt.grid);
        fresh.resize(view.size());
        if (view.zoomed()) fresh.toggle_zoom();
        show_and_wait(fresh);
        EXPECT_TRUE(after == fresh.grab().toImage());
    }
}

}  // namespace
}  // namespace qinghe
