// 分组设置: the list of teacher-group names, stored only by its own 保存.
#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace qinghe {

class OpenTimetable;

class GroupNamesWindow : public QDialog {
    Q_OBJECT
  public:
    explicit GroupNamesWindow(OpenTimetable& tt, QWidget* parent = nullptr);

  private:
    QStringList listed_names() const;
    void add_group_name_button();
    void delete_group_name();
    void save_group_names_button();

    OpenTimetable& tt_;
    QLineEdit* name_box_;
    QListWidget* name_list_;
};

// 设置分组 of the group window: refused while the timetable is locked, else the window, modal.
void open_group_names_window(OpenTimetable& tt, QWidget* parent = nullptr);

}  // namespace qinghe
