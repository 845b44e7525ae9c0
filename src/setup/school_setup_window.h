// 学校设置: the school profile, the first step of the guided setup.
#pragma once

#include <QDialog>

#include "setup/school_setup.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace qinghe {

class OpenTimetable;

class SchoolSetupWindow : public QDialog {
    Q_OBJECT
  public:
    // Filled from the open timetable; nothing is written before 保存 or 下一步, and then only
    // once `settle` (when given) let the unsaved work on the board go or saved it.
    SchoolSetupWindow(OpenTimetable& tt, ReloadTimetable reload, SettleUnsaved settle = {},
                      QWidget* parent = nullptr);

    // What the boxes and the grid hold now.
    SchoolSetupContent content() const;

  private:
    void fill(const SchoolSetupContent& content);
    void set_rows(const QList<GradeRowTexts>& rows);
    // Reports the first gap and puts the user on it; true when there was one.
    bool report_gap();

    void limit_grade_count_choices();
    // The list item of the count a typed text stands for, -1 when the list offers none.
    int offered_grade_count(const QString& typed) const;
    void rebuild_rows_for_choice(int index);
    void set_end_year();
    void delete_grade_row();
    void save_button();
    void finish();

    OpenTimetable& tt_;
    ReloadTimetable reload_;
    SettleUnsaved settle_;
    QComboBox* type_box_;
    QComboBox* grade_count_box_;
    QComboBox* days_box_;
    QLineEdit* name_box_;
    QComboBox* start_year_box_;
    QComboBox* end_year_box_;
    QComboBox* term_box_;
    QTableWidget* grid_;
    QPushButton* delete_button_;
    QPushButton* save_button_;
    QPushButton* next_button_;
    QToolButton* tutorial_button_;
};

}  // namespace qinghe
