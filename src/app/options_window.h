// 系统选项: the program-wide options of "配置.ini" on three tab pages, written by 保存.
#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace qinghe {

// Everything is read from the options file when the window opens and written back only by
// 保存; closing the window by its frame keeps the file as it was.
class OptionsWindow : public QDialog {
    Q_OBJECT
  public:
    explicit OptionsWindow(QWidget* parent = nullptr);

    // 保存: writes every key, puts the style on and closes the window. When the file cannot be
    // written it says so with the file's path, and the window stays open as it was.
    void save_options();
    // One step of 调节器1: 1 up, −1 down.
    void step_hue(int direction);

  private:
    void build_system_page(QWidget* page);
    void build_export_page(QWidget* page);
    void build_attendance_page(QWidget* page);
    void init_options_window();
    void choose_database();
    void add_extra_item();
    void remove_extra_item();
    void open_login_settings();
    // 补充项目 as 保存 writes it: the elements read, less the rows removed, then the rows added.
    QString extra_items_to_store() const;

    QTabWidget* tabs_;
    QCheckBox* style_on_;              // 选择框1
    QCheckBox* shadow_on_;             // 选择框3
    QComboBox* style_box_;             // 组合框1
    QLineEdit* hue_box_;               // 色调框
    QRadioButton* show_home_;          // 启动显示首页
    QRadioButton* show_grid_;          // 启动显示课表
    QCheckBox* maximized_;             // 启动最大化
    QComboBox* font_boxes_[4];         // 字体组合框1 … 4
    QComboBox* size_boxes_[4];         // 组合框2 … 5
    QCheckBox* backup_;                // 选择框2
    QCheckBox* free_swap_;             // 总课表里调整
    QCheckBox* custom_database_;       // 选择框4
    QLineEdit* database_path_;         // 编辑框1
    QLineEdit* item_name_;             // 编辑框2
    QComboBox* item_type_;             // 组合框6
    QComboBox* item_unit_;             // 组合框7
    QListWidget* extra_items_;         // 列表框1
    QStringList read_extra_elements_;  // 补充项目 as read, split at ","
};

// 设置 | 系统选项: the window, modally.
void open_options_window(QWidget* parent);

}  // namespace qinghe
