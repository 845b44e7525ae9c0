// 科目设置: the subjects and their weekly periods per grade, the second step of the guided setup.
#pragma once

#include <QDialog>
#include <memory>

#include "platform/cell_table_model_qt.h"
#include "setup/subject_settings.h"

class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace qinghe {

class OpenTimetable;
class SubjectGridWidget;

class SubjectSettingsWindow : public QDialog {
    Q_OBJECT
  public:
    // Filled from the open timetable; nothing is written before 保存 or 下一步.
    explicit SubjectSettingsWindow(OpenTimetable& tt, QWidget* parent = nullptr);
    ~SubjectSettingsWindow() override;

    const SubjectGridEditor& editor() const { return editor_; }
    SubjectGridEditor& editor() { return editor_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    class Cells;

    void build_menu();
    // Puts on the view what the table model does not carry: cursor, marker colour, the name
    // column's width and the buttons; run on each of the editor's announcements.
    void follow_editor();
    void layout_subject_window();

    void on_current_cell(int row, int col);
    bool on_cell_edited(int row, int col, const QString& text);
    void show_grid_menu(const QPoint& at);
    void run(void (SubjectGridEditor::*command)());

    void save_button();
    void finish();
    void show_school_total_periods();
    void export_grid();
    void export_template();
    void import_grid();

    OpenTimetable& tt_;
    SubjectGridEditor editor_;
    // Owns the cells, which read the editor: declared after it, it goes first.
    std::unique_ptr<CellTableModel> model_;
    ModelChanges::Subscription editor_changes_;

    SubjectGridWidget* grid_;
    QPushButton* insert_above_button_;
    QPushButton* append_button_;
    QPushButton* save_button_;
    QPushButton* export_button_;
    QPushButton* next_button_;
    QLabel* video_label_;
    QToolButton* tutorial_button_;
    QGroupBox* hint_box_;
    QLabel* hint_label_;
    QMenu* menu_;
};

// 设置 | 科目信息 and the tool-bar button 科目: the window over the open timetable, modal.
void open_subject_settings_window(OpenTimetable& tt, QWidget* parent);

}  // namespace qinghe
