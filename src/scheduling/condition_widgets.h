// Small widgets the two conditions windows share: their boxes and the class check list that
// drops down over the controls below it.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include "timetable/condition_kind.h"

class QComboBox;
class QListWidget;
class QPushButton;
class QWidget;

namespace qinghe {

// A box named as the window's controls are; `editable` boxes take typed text as well.
QComboBox* make_condition_box(QWidget* parent, const QString& name, const QStringList& items,
                              bool editable, const QRect& where);
// Shows the text without running the box's item-chosen handler; a box that only offers its
// items shows nothing for a text it does not hold.
void show_box_text(QComboBox* box, const QString& text);
// The text the box shows, "" when none.
QString box_text(const QComboBox* box);
// The kind a kind box shows; Unknown while none is chosen.
ConditionKind box_kind(const QComboBox* box);

QStringList ticked_items(const QListWidget* list);

// The check list stands one line high and opens over the controls below it while it or its
// button has the focus; the button toggles it.
class DropDownCheckList : public QObject {
    Q_OBJECT
  public:
    static constexpr int kClosedHeight = 22;
    static constexpr int kOpenHeight = 150;

    DropDownCheckList(QListWidget* list, QPushButton* button);
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void set_height(int height);

    QListWidget* list_;
    QPushButton* button_;
};

// The classes' drop-down check list "选择列表框1" with its button "按钮16" at its right, the
// list's top left at `at` and `width` wide. Made after the controls it drops over, so it lies
// above them; its context menu is the caller's.
QListWidget* make_class_check_list(QWidget* parent, QPoint at, int width);

}  // namespace qinghe
