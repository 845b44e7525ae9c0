// A drop-down check list: a box that looks and opens like a combo box, whose pop-up lists items
// each with a check box, and that shows the ticked items while it is closed.
#pragma once

#include <QComboBox>
#include <QPoint>
#include <QString>
#include <QStringList>

class QListWidget;

namespace qinghe {

class DropDownCheckList : public QComboBox {
    Q_OBJECT
  public:
    explicit DropDownCheckList(QWidget* parent = nullptr);
    ~DropDownCheckList() override;

    // The items of the pop-up; the caller fills them (checkable) and reads their ticks. It has
    // the box's own object name, so a search for the list by its type finds them.
    QListWidget* list() const { return list_; }
    void add_item(const QString& text, bool ticked);
    QStringList ticked() const;
    // The ticked items in list order joined by ",", "" when none.
    QString ticked_text() const;
    // What the closed box shows: ticked_text(), cut short with "…" where the box is too narrow.
    QString shown_text() const;

  Q_SIGNALS:
    // The right button was pressed on the closed box or on the open list, at `global`.
    void menu_requested(const QPoint& global);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void ticks_changed();

    QListWidget* list_;
    // A button went down in the open list, not on the box that opened it.
    bool pressed_in_list_ = false;
};

}  // namespace qinghe
