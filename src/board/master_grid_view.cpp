#include "board/master_grid_view.h"

#include <QApplication>
#include <QBrush>
#include <QCache>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "platform/cell_table_model_qt.h"
#include "platform/text_fit.h"

namespace qinghe {
namespace {

// What a cell looks like follows from its style option alone, so the picture the style draws
// for one option serves every later frame and every other cell with the same option: a scroll
// step then lays out only the cells it brings into view, not every cell shown, and what is
// painted stays exactly what the style paints. Pictures are kept by what they show, so a cell
// whose text or colours change gets its new picture by itself; what the option does not carry
// (the view's style, style sheet, palette and font) empties the cache when it changes.
class CellPictures : public QObject {
  public:
    // Kept for the cells of `view`, whose changes of style, palette and font it follows.
    explicit CellPictures(QWidget* view) : QObject(view) { view->installEventFilter(this); }

    // Paints the cell from its picture; false when the cell is one to be painted directly.
    bool paint(QPainter* painter, const QStyleOptionViewItem& item, QStyle* style) {
        if (!cacheable(painter, item)) return false;
        // A style is compared as well as followed: one that went may leave its address to the
        // next. The font is part of a picture's key: a lesson's text is shrunk cell by cell.
        if (style != style_) {
            pictures_.clear();
            style_ = style;
        }
        const qreal ratio = painter->device()->devicePixelRatio();
        const Key key = key_of(item, ratio);
        if (const QPixmap* picture = pictures_.object(key)) {
            painter->drawPixmap(item.rect.topLeft(), *picture);
            return true;
        }
        const QSize size = item.rect.size();
        auto picture = std::make_unique<QPixmap>(size * ratio);
        picture->setDevicePixelRatio(ratio);
        {
            QPainter on_picture(picture.get());
            QStyleOptionViewItem at_origin(item);
            at_origin.rect = QRect(QPoint(0, 0), size);
            style->drawControl(QStyle::CE_ItemViewItem, &at_origin, &on_picture, item.widget);
        }
        painter->drawPixmap(item.rect.topLeft(), *picture);
        const qsizetype kilobytes = picture->width() * picture->height() * 4 / 1024 + 1;
        pictures_.insert(key, picture.release(), kilobytes);
        return true;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::StyleChange:
            case QEvent::PaletteChange:
            case QEvent::ApplicationPaletteChange:
            case QEvent::FontChange:
            case QEvent::ApplicationFontChange:
            case QEvent::LayoutDirectionChange:
                pictures_.clear();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    struct Key {
        QString text;
        QFont font;
        QSize size;
        QRgb text_colour = 0;
        QRgb background = 0;
        int state = 0;
        int features = 0;
        int alignment = 0;
        int elide = 0;
        int direction = 0;
        qreal ratio = 1;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& k, size_t seed = 0) {
            return qHashMulti(seed, k.text, k.font, k.size.width(), k.size.height(), k.text_colour,
                              k.background, k.state, k.features, k.alignment);
        }
    };

    // The pictures of a screen or two of cells; older ones go first.
    static constexpr qsizetype kKilobytes = 24 * 1024;

    // Only an opaque cell without a focus frame, icon or check box, painted at whole pixels:
    // its picture then covers it completely and lands on the same pixels it was drawn for.
    static bool cacheable(QPainter* painter, const QStyleOptionViewItem& item) {
        if (item.state & QStyle::State_HasFocus) return false;
        if (item.features &
            (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator)) {
            return false;
        }
        if (item.backgroundBrush.style() != Qt::SolidPattern || !item.backgroundBrush.isOpaque()) {
            return false;
        }
        if (item.rect.isEmpty() || painter->opacity() != 1.0 ||
            painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
            return false;
        }
        const QTransform& at = painter->worldTransform();
        if (at.type() > QTransform::TxTranslate || at.dx() != std::round(at.dx()) ||
            at.dy() != std::round(at.dy())) {
            return false;
        }
        const qreal ratio = painter->device()->devicePixelRatio();
        return ratio == std::round(ratio);
    }

    static Key key_of(const QStyleOptionViewItem& item, qreal ratio) {
        QPalette::ColorGroup group =
            item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(item.state & QStyle::State_Active)) {
            group = QPalette::Inactive;
        }
        const QPalette::ColorRole text_role =
            item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
        return {item.text,
                item.font,
                item.rect.size(),
                item.palette.color(group, text_role).rgba(),
                item.backgroundBrush.color().rgba(),
                static_cast<int>(item.state),
                static_cast<int>(item.features),
                static_cast<int>(item.displayAlignment),
                static_cast<int>(item.textElideMode),
                static_cast<int>(item.direction),
                ratio};
    }

    QCache<Key, QPixmap> pictures_{kKilobytes};
    QPointer<QStyle> style_;
};

// A week's day label spans every class of the day, far wider than the screen at a large
// school: centred on the whole span it would stand off screen while its day is shown. It is
// centred on the part of the span in view instead, which excludes what the header column
// covers at the left.
class MergedLabelDelegate : public QStyledItemDelegate {
  public:
    MergedLabelDelegate(QTableView* view, std::function<int()> covered_left)
        : QStyledItemDelegate(view),
          view_(view),
          covered_left_(std::move(covered_left)),
          pictures_(new CellPictures(view)) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (view_->columnSpan(index.row(), index.column()) <= 1) {
            QStyleOptionViewItem item(option);
            initStyleOption(&item, index);
            const QWidget* widget = item.widget;
            QStyle* style = widget ? widget->style() : QApplication::style();
            if (!pictures_->paint(painter, item, style)) {
                style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
            }
            return;
        }
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        const QWidget* widget = item.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        const QRect in_view = option.rect.intersected(view_->viewport()->rect());
        QRect shown =
            in_view.intersected(view_->viewport()->rect().adjusted(covered_left_(), 0, 0, 0));
        // Wholly under the header column it is not seen at all; it keeps its place regardless.
        if (shown.isEmpty()) shown = in_view;
        painter->save();
        // A sliver of a label wraps into many lines; they stay inside its cell.
        painter->setClipRect(shown);
        painter->setFont(item.font);
        painter->setPen(item.palette.color(QPalette::Text));
        painter->drawText(shown, item.displayAlignment.toInt() | Qt::TextWordWrap, text);
        painter->restore();
    }

  protected:
    // A lesson's text is fitted to its cell before anything paints or measures it.
    void initStyleOption(QStyleOptionViewItem* item, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(item, index);
        if (!index.data(MasterGridModel::LessonRole).toBool()) return;
        // A frame paints every cell shown, and nearly all of them were fitted the frame before.
        QStyle* style = item->widget ? item->widget->style() : QApplication::style();
        follow_style(style);
        const FitKey key{item->text, item->rect.size(), item->font, style};
        if (const auto known = fitted_.constFind(key); known != fitted_.cend()) {
            item->text = known->text;
            item->font = known->font;
            item->fontMetrics = QFontMetrics(item->font);
            return;
        }
        fit_lesson_text(*item);
        if (fitted_.size() >= kFittedKept) fitted_.clear();
        fitted_.insert(key, {item->text, item->font});
    }

  private:
    // A style is followed as well as compared: a change of look deletes one and makes the next,
    // which may take its address with other margins; what was fitted under the one gone goes.
    void follow_style(QStyle* style) const {
        if (!style || followed_styles_.contains(style)) return;
        followed_styles_.insert(style);
        connect(style, &QObject::destroyed, this, [this, style] {
            followed_styles_.remove(style);
            fitted_.clear();
        });
    }

    struct FitKey {
        QString text;
        QSize size;
        QFont font;
        // The margins the text keeps are the style's.
        const QStyle* style = nullptr;
        bool operator==(const FitKey&) const = default;
        friend size_t qHash(const FitKey& k, size_t seed = 0) {
            return qHashMulti(seed, k.text, k.size.width(), k.size.height(), k.font, k.style);
        }
    };
    struct Fitted {
        QString text;
        QFont font;
    };
    // A few screens of cells.
    static constexpr qsizetype kFittedKept = 4096;

    QTableView* view_;
    std::function<int()> covered_left_;
    CellPictures* pictures_;
    mutable QHash<FitKey, Fitted> fitted_;
    mutable QSet<const QStyle*> followed_styles_;
};

// Scrolls the band [lo, hi) of the viewport, now showing content from current + lo, so that
// the item at pos of the given size shows in it as the hint asks.
int scroll_target(int pos, int size, int lo, int hi, int current,
                  QAbstractItemView::ScrollHint hint) {
    const int band = hi - lo;
    switch (hint) {
        case QAbstractItemView::PositionAtTop:
            return pos - lo;
        case QAbstractItemView::PositionAtBottom:
            return pos + size - hi;
        case QAbstractItemView::PositionAtCenter:
            return pos + size / 2 - lo - band / 2;
        case QAbstractItemView::EnsureVisible:
            break;
    }
    if (pos < current + lo || size > band) return pos - lo;
    if (pos + size > current + hi) return pos + size - hi;
    return current;
}

}  // namespace

// A table over the grid's own model laid over one edge of the view's viewport. It shows the
// header cells there and scrolls only along with the view, never on its own.
class FrozenPane : public QTableView {
  public:
    FrozenPane(MasterGridView* grid, bool follows_x, bool follows_y,
               std::function<int()> covered_left)
        : QTableView(grid), grid_(grid), follows_x_(follows_x), follows_y_(follows_y) {
        setModel(grid->model());
        horizontalHeader()->hide();
        verticalHeader()->hide();
        horizontalHeader()->setMinimumSectionSize(1);
        verticalHeader()->setMinimumSectionSize(1);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(ScrollPerPixel);
        setVerticalScrollMode(ScrollPerPixel);
        // Keys belong to the grid underneath, where the current cell is.
        setFocusPolicy(Qt::NoFocus);
        setAutoScroll(false);
        setWordWrap(true);
        setTextElideMode(Qt::ElideNone);
        setEditTriggers(NoEditTriggers);
        setSelectionMode(NoSelection);
        setItemDelegate(new MergedLabelDelegate(this, std::move(covered_left)));
        // Without a frame, headers or scroll bars the pane's viewport covers all of it, so the
        // grid underneath leaves out what lies beneath instead of painting it for nothing.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void follow() {
        horizontalScrollBar()->setValue(follows_x_ ? grid_->horizontalScrollBar()->value() : 0);
        verticalScrollBar()->setValue(follows_y_ ? grid_->verticalScrollBar()->value() : 0);
    }

    void scrollTo(const QModelIndex&, ScrollHint) override {}

  protected:
    void scrollContentsBy(int dx, int dy) override {
        QTableView::scrollContentsBy(dx, dy);
        if (dx != 0) viewport()->update();
    }
    void updateGeometries() override {
        QTableView::updateGeometries();
        follow();
    }
    // The wheel over a header scrolls the whole grid, as it does anywhere else.
    void wheelEvent(QWheelEvent* event) override {
        QCoreApplication::sendEvent(grid_->viewport(), event);
    }

  private:
    MasterGridView* grid_;
    bool follows_x_;
    bool follows_y_;
};

void fit_lesson_text(QStyleOptionViewItem& item) {
    const QWidget* widget = item.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    QRectF box = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    // The style keeps a margin inside that box on either side of the text; a pixel more leaves
    // room for rounding, so a line measured to fit is never wrapped by the style after all.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    box.adjust(margin, 0, -margin - 1, 0);
    if (box.width() <= 0 || box.height() <= 0) return;
    const QFont base = item.font;
    const int largest = base.pixelSize() > 0 ? base.pixelSize() : QFontInfo(base).pixelSize();
    // The delegate hands the style its lines apart as line separators.
    QString text = item.text;
    text.replace(QChar::LineSeparator, u'\n');
    const auto metrics_at = [&base](int pixels) {
        QFont font(base);
        font.setPixelSize(pixels);
        return QFontMetricsF(font);
    };
    FittedText fitted = fit_text(text, box.size(), largest, metrics_at);
    // A column fitted narrower than two characters would leave a whole name too small to read;
    // there the names break between their characters, where that makes the text half as large
    // again. Otherwise a name stays whole, as on paper.
    if (fitted.size < largest) {
        QString breakable;
        for (qsizetype i = 0; i < text.size(); ++i) {
            breakable += text[i];
            const bool inside_name = i + 1 < text.size() && text[i] != u'\n' &&
                                     text[i + 1] != u'\n' && !text[i].isHighSurrogate();
            if (inside_name) breakable += QChar(kLineBreakHint);
        }
        FittedText broken = fit_text(breakable, box.size(), largest, metrics_at);
        if (2 * broken.size >= 3 * fitted.size) fitted = std::move(broken);
    }
    item.font.setPixelSize(fitted.size);
    item.fontMetrics = QFontMetrics(item.font);
    item.text = fitted.lines.join(QChar::LineSeparator);
}

QString shown_cell_text(const QString& text, bool data_cell) {
    if (data_cell) {
        if (const std::optional<Lesson> lesson = split_lesson(text)) {
            return lesson->subject + u'\n' + lesson->teacher;
        }
    }
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

int MasterGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, shown_rows_);
}

int MasterGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, shown_columns_);
}

const MasterGridModel::ShownCell& MasterGridModel::shown_cell(int r, int c) const {
    const std::size_t cells = static_cast<std::size_t>(rowCount()) * columnCount();
    if (shown_cells_revision_ != grid_.revision() || shown_places_.size() != cells) {
        shown_places_.assign(cells, 0);
        shown_cells_.clear();
        shown_cells_revision_ = grid_.revision();
    }
    std::uint32_t& place = shown_places_[static_cast<std::size_t>(r) * columnCount() + c];
    if (place == 0) {
        const QString text = grid_.view_text(r, c);
        const bool data_cell = grid_.to_default(r, c).has_value();
        shown_cells_.push_back(ShownCell{shown_cell_text(text, data_cell),
                                         QBrush(colorref_to_qcolor(grid_.view_background(r, c))),
                                         QBrush(colorref_to_qcolor(grid_.view_text_colour(r, c))),
                                         data_cell && split_lesson(text).has_value()});
        place = static_cast<std::uint32_t>(shown_cells_.size());
    }
    return shown_cells_[place - 1];
}

QVariant MasterGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    const int r = index.row();
    const int c = index.column();
    switch (role) {
        case Qt::DisplayRole:
            return shown_cell(r, c).text;
        case RawTextRole:
            return grid_.view_text(r, c);
        case LessonRole:
            return shown_cell(r, c).lesson;
        case Qt::BackgroundRole:
            return shown_cell(r, c).background;
        case Qt::ForegroundRole:
            return shown_cell(r, c).foreground;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        default:
            return {};
    }
}

Qt::ItemFlags MasterGridModel::flags(const QModelIndex& index) const {
    // The grid is changed by clicks and commands, never by typing into a cell.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

MasterGridModel::Change MasterGridModel::refresh() {
    const int rows = grid_.view_row_count();
    const int columns = grid_.view_column_count();
    if (rows != shown_rows_ || columns != shown_columns_ ||
        grid_.transposed() != shown_transposed_) {
        // The counts the view asks for change only inside the reset, never before it.
        beginResetModel();
        shown_rows_ = rows;
        shown_columns_ = columns;
        shown_transposed_ = grid_.transposed();
        shown_revision_ = grid_.revision();
        endResetModel();
        return Change::Layout;
    }
    if (grid_.revision() == shown_revision_) return Change::None;
    shown_revision_ = grid_.revision();
    if (rows > 0 && columns > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, columns - 1));
    }
    return Change::Cells;
}

MasterGridView::MasterGridView(const MasterGrid& grid, QWidget* parent)
    : QTableView(parent), grid_(grid), model_(new MasterGridModel(grid, this)) {
    setObjectName(QStringLiteral("总课表表格"));
    setModel(model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Fitting a wide week may make columns narrower than a style's usual minimum.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The cell colours are the board's state; a selection colour painted over them would hide
    // which lesson is picked and where it may go. The current cell still shows its frame.
    setSelectionMode(QAbstractItemView::NoSelection);
    // Whole items would leave a header pane over part of the first cell beside it.
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    apply_font();
    const auto covered_left = [this] { return frozen_width(); };
    setItemDelegate(new MergedLabelDelegate(this, covered_left));
    const auto report = [this](const QModelIndex& index) {
        Q_EMIT cell_clicked(index.row(), index.column());
    };
    connect(this, &QTableView::clicked, this, report);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = indexAt(pos);
        if (index.isValid()) Q_EMIT cell_right_clicked(index.row(), index.column());
    });
    // Made in this order, the corner lies on top of the other two.
    panes_ = {new FrozenPane(this, false, true, [] { return 0; }),
              new FrozenPane(this, true, false, covered_left),
              new FrozenPane(this, false, false, [] { return 0; })};
    for (FrozenPane* pane : panes_) connect(pane, &QTableView::clicked, this, report);
    viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                if (sizing_layout_) return;
                for (FrozenPane* pane : panes_) pane->setColumnWidth(column, size);
                if (column < kFrozenColumns) place_panes();
            });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        if (sizing_layout_) return;
        for (FrozenPane* pane : panes_) pane->setRowHeight(row, size);
        if (row < kFrozenRows) place_panes();
    });
    grid_watch_ = grid_.changes().subscribe([this] { refresh(); });
    refresh();
}

void MasterGridView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // The shifted pixels hold the label where it stood; it is painted again where it stands.
    if (dx != 0) viewport()->update();
    for (FrozenPane* pane : panes_) {
        if (pane != nullptr) pane->follow();
    }
}

bool MasterGridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport() && event->type() == QEvent::CursorChange) {
        for (FrozenPane* pane : panes_) {
            if (viewport()->testAttribute(Qt::WA_SetCursor)) {
                pane->viewport()->setCursor(viewport()->cursor());
            } else {
                pane->viewport()->unsetCursor();
            }
        }
    }
    return QTableView::eventFilter(watched, event);
}

void MasterGridView::updateGeometries() {
    QTableView::updateGeometries();
    place_panes();
}

int MasterGridView::frozen_width() const {
    int width = 0;
    for (int c = 0; c < std::min(kFrozenColumns, model_->columnCount()); ++c) {
        width += columnWidth(c);
    }
    return std::min(width, viewport()->width());
}

int MasterGridView::frozen_height() const {
    int height = 0;
    for (int r = 0; r < std::min(kFrozenRows, model_->rowCount()); ++r) height += rowHeight(r);
    return std::min(height, viewport()->height());
}

void MasterGridView::place_panes() {
    // The table lays itself out while it is being made, before its panes exist.
    if (panes_.back() == nullptr) return;
    const QRect area = viewport()->geometry();
    const int width = frozen_width();
    const int height = frozen_height();
    const QRect places[] = {QRect(area.topLeft(), QSize(width, area.height())),
                            QRect(area.topLeft(), QSize(area.width(), height)),
                            QRect(area.topLeft(), QSize(width, height))};
    for (std::size_t i = 0; i < panes_.size(); ++i) {
        FrozenPane* pane = panes_[i];
        pane->setGeometry(places[i]);
        pane->setVisible(!places[i].isEmpty());
        pane->follow();
    }
}

void MasterGridView::lay_out_panes() {
    const int rows = model_->rowCount();
    const int columns = model_->columnCount();
    for (FrozenPane* pane : panes_) {
        pane->clearSpans();
        for (const GridSpan& m : spans_) pane->setSpan(m.row, m.col, m.rows, m.cols);
        pane->horizontalHeader()->setDefaultSectionSize(horizontalHeader()->defaultSectionSize());
        pane->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        for (int c = 0; c < columns; ++c) {
            if (pane->columnWidth(c) != columnWidth(c)) pane->setColumnWidth(c, columnWidth(c));
        }
        for (int r = 0; r < rows; ++r) {
            if (pane->rowHeight(r) != rowHeight(r)) pane->setRowHeight(r, rowHeight(r));
        }
    }
    place_panes();
}

void MasterGridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.model() != model_) return;
    const QRect cell = visualRect(index);
    if (cell.isEmpty()) return;
    const QRect area = viewport()->rect();
    if (index.column() >= kFrozenColumns) {
        QScrollBar* bar = horizontalScrollBar();
        const QAbstractItemView::ScrollHint across =
            hint == PositionAtCenter ? PositionAtCenter : EnsureVisible;
        bar->setValue(scroll_target(cell.left() + bar->value(), cell.width(), frozen_width(),
                                    area.width(), bar->value(), across));
    }
    if (index.row() >= kFrozenRows) {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(scroll_target(cell.top() + bar->value(), cell.height(), frozen_height(),
                                    area.height(), bar->value(), hint));
    }
}

void MasterGridView::apply_font() {
    QFont f = font();
    f.setPixelSize(zoomed_ ? kFittedFontPixels : kNormalFontPixels);
    setFont(f);
}

void MasterGridView::apply_layout() {
    const int rows = model_->rowCount();
    const int columns = model_->columnCount();
    clearSpans();
    spans_.clear();
    laid_out_merges_ = grid_.view_merges();
    for (const GridSpan& m : laid_out_merges_) {
        const bool fits = m.row + m.rows <= rows && m.col + m.cols <= columns;
        if (fits && (m.rows > 1 || m.cols > 1)) {
            setSpan(m.row, m.col, m.rows, m.cols);
            spans_.append(m);
        }
    }
    const int width = zoomed_ ? fitted_column_width_ : kNormalColumnWidth;
    const int height = zoomed_ ? fitted_row_height_ : kNormalRowHeight;
    sizing_layout_ = true;
    horizontalHeader()->setDefaultSectionSize(width);
    verticalHeader()->setDefaultSectionSize(height);
    for (int c = 0; c < columns; ++c) setColumnWidth(c, width);
    for (int r = 0; r < rows; ++r) setRowHeight(r, height);
    // Both layouts give the header column its own width; a fitted grid keeps its header rows.
    if (columns > 0) setColumnWidth(0, kHeaderColumnWidth);
    if (zoomed_) {
        if (rows > 0) setRowHeight(0, 30);
        if (rows > 1) setRowHeight(1, fitted_second_row_height_);
    }
    sizing_layout_ = false;
    lay_out_panes();
}

void MasterGridView::refresh() {
    const MasterGridModel::Change change = model_->refresh();
    // The merges follow the shape and the layout, and changing either moves the revision: an
    // unchanged grid needs no comparison, which keeps a repaint during a scheduling run cheap.
    if (change == MasterGridModel::Change::None) return;
    if (change == MasterGridModel::Change::Layout || grid_.view_merges() != laid_out_merges_) {
        apply_layout();
    }
}

bool MasterGridView::toggle_zoom() {
    zoomed_ = !zoomed_;
    apply_font();
    int first_column_width = kHeaderColumnWidth;
    if (zoomed_) {
        const int width = this->width();
        const int height = this->height();
        const int rows = grid_.view_row_count();
        const int columns = grid_.view_column_count();
        // Never narrower than 20, so a week of many classes stays readable at all.
        const int w = columns > 1 ? (width - 44) / (columns - 1) : kNormalColumnWidth;
        fitted_column_width_ = std::max(kNarrowestFittedColumn, w);
        const int header = grid_.transposed() ? 74 : 94;
        fitted_row_height_ =
            rows > 2 ? std::max(1, (height - header) / (rows - 2)) : kNormalRowHeight;
        fitted_second_row_height_ =
            grid_.transposed()
                ? 40
                : std::max(1, height - 34 - fitted_row_height_ * std::max(0, rows - 2));
        const int spare = std::max(0, width - 46 - fitted_column_width_ * std::max(0, columns - 1));
        first_column_width = spare + 42;
    }
    apply_layout();
    if (zoomed_ && model_->columnCount() > 0) setColumnWidth(0, first_column_width);
    return zoomed_;
}

}  // namespace qinghe
