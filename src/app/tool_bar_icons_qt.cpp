#include "app/tool_bar_icons_qt.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <initializer_list>

#include "app/drawn_icon_qt.h"

namespace qinghe {
namespace {

// The colours of the pictures: the greens and blues of the welcome page, with a little sand and
// brick so that neighbours on the bar are told apart at a glance.
struct Inks {
    QColor line, paper, fold, rule, green, deep_green, leaf, board, blue, deep_blue, sky, sand,
        wheat, bark, brick, cream, steel, silver, pink, wood, sun;
};

// A disabled button shows its picture in light, flat greys, so it reads as off beside coloured
// ones; each colour is mapped alone, so whatever antialiasing blends from them stays grey too.
QColor grey_of(const QColor& c) {
    const int v = 128 + qGray(c.rgb()) / 2;
    return QColor(v, v, v, c.alpha());
}

Inks inks(bool grey) {
    auto c = [grey](QRgb rgb) {
        const QColor colour = QColor::fromRgb(rgb);
        return grey ? grey_of(colour) : colour;
    };
    return {
        .line = c(0x3c4f63),
        .paper = c(0xffffff),
        .fold = c(0xdde4ea),
        .rule = c(0xa9b6c3),
        .green = c(0x3f9a5c),
        .deep_green = c(0x23704a),
        .leaf = c(0x8cc178),
        .board = c(0x2f6b4f),
        .blue = c(0x3a78c8),
        .deep_blue = c(0x2a5690),
        .sky = c(0xcfe8f6),
        .sand = c(0xe2b34a),
        .wheat = c(0xf4d27a),
        .bark = c(0x8a6a2a),
        .brick = c(0xc0634a),
        .cream = c(0xf6ead0),
        .steel = c(0x71849a),
        .silver = c(0xc5ced8),
        .pink = c(0xe39a9a),
        .wood = c(0xf1d7a8),
        .sun = c(0xf2c94c),
    };
}

// The drawing surface of one picture, on a grid of 24 × 24 units: at the tool bar's size one
// unit is one pixel, and the edges of 1-unit lines sit on half units so they stay sharp.
struct Pad {
    QPainter& p;
    const Inks& k;

    void pen(const QColor& colour, qreal width = 1.0) const {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    void rect(const QRectF& r, const QColor& fill, const QColor& edge, qreal radius = 0) const {
        pen(edge);
        p.setBrush(fill);
        if (radius > 0) {
            p.drawRoundedRect(r, radius, radius);
        } else {
            p.drawRect(r);
        }
    }
    void block(const QRectF& r, const QColor& fill, qreal radius = 0) const {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, radius, radius);
    }
    void line(QPointF a, QPointF b, const QColor& colour, qreal width = 1.0) const {
        pen(colour, width);
        p.drawLine(a, b);
    }
    void lines(std::initializer_list<QPointF> points, const QColor& colour, qreal width) const {
        pen(colour, width);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(points.begin(), static_cast<int>(points.size()));
    }
    void shape(std::initializer_list<QPointF> points, const QColor& fill,
               const QColor& edge) const {
        pen(edge);
        p.setBrush(fill);
        p.drawPolygon(points.begin(), static_cast<int>(points.size()));
    }
    void solid(std::initializer_list<QPointF> points, const QColor& fill) const {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPolygon(points.begin(), static_cast<int>(points.size()));
    }
    void path(const QPainterPath& path, const QColor& fill, const QColor& edge,
              qreal width = 1.0) const {
        pen(edge, width);
        p.setBrush(fill);
        p.drawPath(path);
    }
    void circle(QPointF centre, qreal r, const QColor& fill, const QColor& edge,
                qreal width = 1.0) const {
        pen(edge, width);
        p.setBrush(fill);
        p.drawEllipse(centre, r, r);
    }
    void dot(QPointF centre, qreal r, const QColor& fill) const {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(centre, r, r);
    }
    // Head and shoulders, centred on x, the shoulders' top at y.
    void person(qreal x, qreal y, qreal scale, const QColor& fill) const {
        dot({x, y - 3.2 * scale}, 2.5 * scale, fill);
        QPainterPath body;
        body.moveTo(x - 4.5 * scale, y + 7 * scale);
        body.lineTo(x - 4.5 * scale, y + 3.5 * scale);
        body.cubicTo(x - 4.5 * scale, y + 1 * scale, x - 2.5 * scale, y, x, y);
        body.cubicTo(x + 2.5 * scale, y, x + 4.5 * scale, y + 1 * scale, x + 4.5 * scale,
                     y + 3.5 * scale);
        body.lineTo(x + 4.5 * scale, y + 7 * scale);
        body.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(body);
    }
};

// 新建: a blank sheet with a green plus.
void draw_new(const Pad& d) {
    d.shape({{5.5, 2.5}, {14.5, 2.5}, {19.5, 7.5}, {19.5, 21.5}, {5.5, 21.5}}, d.k.paper, d.k.line);
    d.shape({{14.5, 2.5}, {14.5, 7.5}, {19.5, 7.5}}, d.k.fold, d.k.line);
    d.line({8.5, 10.5}, {15.5, 10.5}, d.k.rule);
    d.line({8.5, 13.5}, {12.5, 13.5}, d.k.rule);
    d.circle({17, 17}, 5, d.k.green, d.k.paper);
    d.line({17, 14.2}, {17, 19.8}, d.k.paper, 2);
    d.line({14.2, 17}, {19.8, 17}, d.k.paper, 2);
}

// 打开: a folder opening with a sheet in it.
void draw_open(const Pad& d) {
    d.shape({{2.5, 4.5}, {8.5, 4.5}, {10.5, 6.5}, {18.5, 6.5}, {18.5, 19.5}, {2.5, 19.5}}, d.k.sand,
            d.k.bark);
    d.rect({5.5, 8.5, 11, 7}, d.k.paper, d.k.rule);
    d.shape({{6.5, 10.5}, {22.5, 10.5}, {18.5, 19.5}, {2.5, 19.5}}, d.k.wheat, d.k.bark);
}

// 保存: a blue disk.
void draw_save(const Pad& d) {
    d.rect({3.5, 3.5, 17, 17}, d.k.blue, d.k.deep_blue, 2);
    d.rect({7.5, 3.5, 9, 6}, d.k.silver, d.k.deep_blue);
    d.block({13, 4.5, 2, 4}, d.k.deep_blue);
    d.rect({6.5, 12.5, 11, 8}, d.k.paper, d.k.deep_blue);
    d.line({8.5, 15}, {15.5, 15}, d.k.sky);
    d.line({8.5, 17.5}, {15.5, 17.5}, d.k.sky);
}

// 打印: a printer with a printed sheet coming out.
void draw_print(const Pad& d) {
    d.rect({7.5, 2.5, 9, 7}, d.k.paper, d.k.line);
    d.rect({2.5, 8.5, 19, 9}, d.k.steel, d.k.line, 2);
    d.dot({18.5, 11}, 1, d.k.leaf);
    d.rect({6.5, 13.5, 11, 8}, d.k.paper, d.k.line);
    d.line({8.5, 16.5}, {15.5, 16.5}, d.k.blue);
    d.line({8.5, 19}, {13.5, 19}, d.k.blue);
}

// 学校: a school house with its flag.
void draw_school(const Pad& d) {
    d.line({12, 1}, {12, 6}, d.k.line);
    d.solid({{12.5, 1}, {17, 2.5}, {12.5, 4}}, d.k.brick);
    d.rect({4.5, 10.5, 15, 10}, d.k.cream, d.k.line);
    d.shape({{2, 10.5}, {12, 5.5}, {22, 10.5}}, d.k.brick, d.k.line);
    d.block({6, 12.5, 3, 3}, d.k.blue);
    d.block({15, 12.5, 3, 3}, d.k.blue);
    d.block({6, 17, 3, 2}, d.k.blue);
    d.block({15, 17, 3, 2}, d.k.blue);
    d.rect({10.5, 15.5, 3, 5}, d.k.bark, d.k.line);
    d.line({1.5, 20.5}, {22.5, 20.5}, d.k.green);
}

// 科目: books on a shelf, one leaning.
void draw_subjects(const Pad& d) {
    d.rect({3.5, 6.5, 4, 14}, d.k.green, d.k.line);
    d.line({4.5, 9.5}, {6.5, 9.5}, d.k.paper);
    d.rect({7.5, 3.5, 5, 17}, d.k.blue, d.k.line);
    d.line({8.5, 6.5}, {11.5, 6.5}, d.k.paper);
    d.line({8.5, 17.5}, {11.5, 17.5}, d.k.paper);
    d.rect({12.5, 7.5, 4, 13}, d.k.sand, d.k.line);
    d.p.save();
    d.p.translate(16.5, 20.5);
    d.p.rotate(15);
    d.rect({0, -11.5, 3.5, 11.5}, d.k.brick, d.k.line);
    d.p.restore();
    d.line({1.5, 20.5}, {22.5, 20.5}, d.k.line);
}

// 任课: a teacher before the blackboard.
void draw_assignments(const Pad& d) {
    d.rect({8.5, 2.5, 13, 11}, d.k.board, d.k.bark);
    d.line({11, 6}, {16, 6}, d.k.paper);
    d.line({11, 9.5}, {18.5, 9.5}, d.k.paper);
    d.person(7, 14.5, 1.0, d.k.blue);
}

// 条件: three sliders set to their limits.
void draw_conditions(const Pad& d) {
    for (const qreal y : {6.0, 12.0, 18.0}) d.line({3, y}, {21, y}, d.k.steel, 1.5);
    d.rect({5.5, 3.5, 5, 5}, d.k.blue, d.k.line, 1.5);
    d.rect({13.5, 9.5, 5, 5}, d.k.green, d.k.line, 1.5);
    d.rect({8.5, 15.5, 5, 5}, d.k.sand, d.k.line, 1.5);
}

// 设不排: a timetable with a no-entry sign over a cell.
void draw_exclusions(const Pad& d) {
    d.rect({2.5, 2.5, 15, 15}, d.k.paper, d.k.line);
    for (const qreal at : {7.5, 12.5}) {
        d.line({3, at}, {17, at}, d.k.rule);
        d.line({at, 3}, {at, 17}, d.k.rule);
    }
    d.circle({16.5, 16.5}, 5.5, d.k.paper, d.k.brick, 2);
    d.line({12.6, 12.6}, {20.4, 20.4}, d.k.brick, 2);
}

// 人工排: a pencil writing.
void draw_hand_placement(const Pad& d) {
    d.line({3, 21.5}, {12, 21.5}, d.k.blue);
    d.p.save();
    d.p.translate(12.5, 11);
    d.p.rotate(-45);
    d.shape({{-6, -2.75}, {-11, 0}, {-6, 2.75}}, d.k.wood, d.k.line);
    d.solid({{-9.2, -1.1}, {-11, 0}, {-9.2, 1.1}}, d.k.line);
    d.rect({-6, -2.75, 12, 5.5}, d.k.sand, d.k.line);
    d.rect({6, -2.75, 2, 5.5}, d.k.silver, d.k.line);
    d.rect({8, -2.75, 2.5, 5.5}, d.k.pink, d.k.line, 1);
    d.p.restore();
}

// 自动排: a green run triangle.
void draw_auto_schedule(const Pad& d) {
    d.pen(d.k.deep_green, 2);
    d.p.setBrush(d.k.green);
    const QPointF points[] = {{7, 4}, {20, 12}, {7, 20}};
    d.p.drawPolygon(points, 3);
}

// 换表头: two arrows the other way round.
void draw_header_direction(const Pad& d) {
    d.line({3.5, 8}, {17, 8}, d.k.blue, 2);
    d.solid({{15.5, 4}, {21.5, 8}, {15.5, 12}}, d.k.blue);
    d.line({20.5, 16}, {7, 16}, d.k.green, 2);
    d.solid({{8.5, 12}, {2.5, 16}, {8.5, 20}}, d.k.green);
}

// 检查: a shield with a tick.
void draw_check(const Pad& d) {
    QPainterPath shield;
    shield.moveTo(12, 2.5);
    shield.lineTo(20.5, 5.5);
    shield.lineTo(20.5, 11);
    shield.cubicTo(20.5, 16, 16.5, 19.5, 12, 21.5);
    shield.cubicTo(7.5, 19.5, 3.5, 16, 3.5, 11);
    shield.lineTo(3.5, 5.5);
    shield.closeSubpath();
    d.path(shield, d.k.green, d.k.deep_green);
    d.lines({{8, 12}, {11, 15}, {16.5, 8.5}}, d.k.paper, 2.2);
}

// 班级表: a timetable with a green head row and a light first column.
void draw_class_timetable(const Pad& d) {
    d.rect({2.5, 3.5, 19, 17}, d.k.paper, d.k.line);
    d.block({3, 8, 4.5, 12}, d.k.leaf);
    for (const qreal y : {12.5, 16.5}) d.line({3, y}, {21, y}, d.k.rule);
    for (const qreal x : {7.5, 12.5, 17.0}) d.line({x, 8}, {x, 20}, d.k.rule);
    d.block({13, 13, 3.5, 3}, d.k.sky);
    d.rect({2.5, 3.5, 19, 4.5}, d.k.green, d.k.line);
}

// 教师表: a timetable with a person on it.
void draw_teacher_timetable(const Pad& d) {
    d.rect({2.5, 2.5, 15, 17}, d.k.paper, d.k.line);
    for (const qreal y : {10.5, 14.5}) d.line({3, y}, {17, y}, d.k.rule);
    for (const qreal x : {7.5, 12.5}) d.line({x, 7}, {x, 19}, d.k.rule);
    d.rect({2.5, 2.5, 15, 4.5}, d.k.blue, d.k.line);
    d.circle({17, 17}, 5.5, d.k.paper, d.k.line);
    d.p.save();
    QPainterPath badge;
    badge.addEllipse(QPointF(17, 17), 5, 5);
    d.p.setClipPath(badge);
    d.person(17, 17, 0.8, d.k.deep_blue);
    d.p.restore();
}

// 总课表: a calendar.
void draw_master_timetable(const Pad& d) {
    d.rect({3.5, 4.5, 17, 17}, d.k.paper, d.k.line, 1.5);
    d.rect({3.5, 4.5, 17, 4.5}, d.k.brick, d.k.line);
    d.block({7, 2, 2, 5}, d.k.line, 1);
    d.block({15, 2, 2, 5}, d.k.line, 1);
    for (const qreal y : {11.0, 14.5, 18.0}) {
        for (const qreal x : {6.0, 11.0, 16.0}) {
            d.block({x, y, 2, 2}, x == 11.0 && y == 14.5 ? d.k.green : d.k.steel);
        }
    }
}

// 导出: a spreadsheet with an arrow going out of it.
void draw_export(const Pad& d) {
    d.rect({2.5, 2.5, 13, 18}, d.k.paper, d.k.line);
    for (const qreal y : {10.5, 14.5}) d.line({3, y}, {15, y}, d.k.rule);
    for (const qreal x : {6.5, 10.5}) d.line({x, 7}, {x, 20}, d.k.rule);
    d.rect({2.5, 2.5, 13, 4.5}, d.k.green, d.k.line);
    d.line({9, 15.5}, {17, 15.5}, d.k.blue, 2.5);
    d.shape({{16.5, 10.5}, {22.5, 15.5}, {16.5, 20.5}}, d.k.blue, d.k.paper);
}

// 考勤: a clipboard with a roll call ticked off.
void draw_attendance(const Pad& d) {
    d.rect({4.5, 3.5, 15, 19}, d.k.bark, d.k.line, 1.5);
    d.block({6.5, 6.5, 11, 14}, d.k.paper);
    d.rect({8.5, 2.5, 7, 3.5}, d.k.silver, d.k.line, 1);
    for (const qreal y : {10.0, 13.5, 17.0}) {
        d.lines({{7.8, y}, {9, y + 1.2}, {11, y - 1}}, d.k.green, 1.4);
        d.line({12.5, y}, {16, y}, d.k.steel);
    }
}

// 欢迎页: the welcome page's sun over green hills.
void draw_welcome(const Pad& d) {
    const QRectF frame(2.5, 3.5, 19, 17);
    d.rect(frame, d.k.sky, d.k.sky, 2);
    d.p.save();
    QPainterPath inside;
    inside.addRoundedRect(frame, 2, 2);
    d.p.setClipPath(inside);
    d.dot({16, 8.5}, 2.5, d.k.sun);
    QPainterPath far;
    far.moveTo(2, 16);
    far.quadTo(8, 9.5, 14, 15);
    far.quadTo(18, 18, 22, 13);
    far.lineTo(22, 21);
    far.lineTo(2, 21);
    far.closeSubpath();
    QPainterPath near;
    near.moveTo(2, 19);
    near.quadTo(10, 13.5, 22, 19);
    near.lineTo(22, 21);
    near.lineTo(2, 21);
    near.closeSubpath();
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(d.k.leaf);
    d.p.drawPath(far);
    d.p.setBrush(d.k.green);
    d.p.drawPath(near);
    d.p.restore();
    d.pen(d.k.line);
    d.p.setBrush(Qt::NoBrush);
    d.p.drawRoundedRect(frame, 2, 2);
}

// 缩放: a magnifier.
void draw_zoom(const Pad& d) {
    d.line({15, 15}, {20.5, 20.5}, d.k.line, 3.5);
    d.circle({10, 10}, 6.5, d.k.sky, d.k.line, 2);
    d.line({7, 10}, {13, 10}, d.k.blue, 1.8);
    d.line({10, 7}, {10, 13}, d.k.blue, 1.8);
}

// 帮助: a question mark on a blue disc.
void draw_help(const Pad& d) {
    d.circle({12, 12}, 9.5, d.k.blue, d.k.deep_blue);
    const QRectF hook(8.7, 5.8, 6.6, 6.6);
    QPainterPath mark;
    mark.arcMoveTo(hook, 165);
    mark.arcTo(hook, 165, -255);
    mark.lineTo(12, 14.3);
    d.pen(d.k.paper, 2.2);
    d.p.setBrush(Qt::NoBrush);
    d.p.drawPath(mark);
    d.dot({12, 17.4}, 1.35, d.k.paper);
}

using Picture = void (*)(const Pad&);

// In the order of the tool-bar buttons.
constexpr Picture kPictures[kToolBarIconCount] = {
    draw_new,
    draw_open,
    draw_save,
    draw_print,
    draw_school,
    draw_subjects,
    draw_assignments,
    draw_conditions,
    draw_exclusions,
    draw_hand_placement,
    draw_auto_schedule,
    draw_header_direction,
    draw_check,
    draw_class_timetable,
    draw_teacher_timetable,
    draw_master_timetable,
    draw_export,
    draw_attendance,
    draw_welcome,
    draw_zoom,
    draw_help,
};

// Draws a picture into the square of `side` pixels at the painter's origin.
void draw_picture(QPainter& p, int index, int side, bool grey) {
    const Inks k = inks(grey);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 24.0, side / 24.0);
    kPictures[index](Pad{p, k});
}

class ToolBarIconEngine final : public DrawnIconEngine {
  public:
    explicit ToolBarIconEngine(int index) : index_(index) {}

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {{16, 16}, {24, 24}, {32, 32}, {48, 48}};
    }
    QIconEngine* clone() const override { return new ToolBarIconEngine(*this); }
    QString key() const override { return QStringLiteral("qinghe-tool-bar-icon"); }

  protected:
    void draw(QPainter& painter, int side, bool grey) const override {
        draw_picture(painter, index_, side, grey);
    }

  private:
    int index_;
};

}  // namespace

QIcon tool_bar_icon(int index) {
    if (index < 0 || index >= kToolBarIconCount) return QIcon();
    return QIcon(new ToolBarIconEngine(index));
}

}  // namespace qinghe
