// Small widgets the two conditions windows share: their boxes and the drop-down check list of
// the classes.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include "timetable/condition_kind.h"

class QComboBox;
class QWidget;

namespace qinghe {

class DropDownCheckList;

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
// The box's items after its first one (所有科目 / 所有教师).
QStringList items_after_first(const QComboBox* box);
// Offers `items` instead, none chosen and nothing typed, without running the box's handlers.
void refill_box(QComboBox* box, const QStringList& items);

// The classes' drop-down check list "选择列表框1" (its list of items carries the name too), its
// top left at `at`, `width` wide and as high as the windows' other boxes. Its pop-up opens over
// the controls below it and closes when the user clicks anywhere else; the closed box shows the
// ticked classes. Its menu is the caller's.
DropDownCheckList* make_class_check_list(QWidget* parent, QPoint at, int width);

}  // namespace qinghe
