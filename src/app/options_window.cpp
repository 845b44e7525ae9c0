/*
 * Builds the options dialog in code, fills it from the options file and writes the values back
 * together when the save button is clicked. The constructor builds the three pages before it loads
 * anything, because loading writes into widgets that the page builders create. Until save_options
 * runs, edits on the pages live only in the widgets. The extra attendance items take a longer
 * path: the elements read are kept beside the list, rows remember their place among them, and
 * extra_items_to_store merges the two again.
 */
#include "app/options_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "app/interface_style.h"
#include "app/login_settings_window.h"
#include "app/options_form.h"
#include "platform/form_widgets.h"
#include "platform/prompts.h"
#include "platform/window_width_qt.h"
#include "store/options_ini.h"

namespace qinghe {
namespace {

// The parent given here owns the widget and deletes it, so the members of the window that point to
// such widgets are plain references.
QCheckBox* make_check(QWidget* parent, QStringView name, QStringView text, const QRect& where) {
    auto* box = new QCheckBox(text.toString(), parent);
    box->setObjectName(name.toString());
    box->setGeometry(where);
    return box;
}

QComboBox* make_combo(QWidget* parent, QStringView name, const QRect& where, bool editable) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name.toString());
    box->setGeometry(where);
    box->setEditable(editable);
    // Without this, pressing Enter in the box would add the typed text to its list as a new entry.
    if (editable) box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QLineEdit* make_edit(QWidget* parent, QStringView name, const QRect& where) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name.toString());
    box->setGeometry(where);
    return box;
}

// A font box shows its text in the font of that name, at the box's own size.
void show_in_own_font(QComboBox* box) {
    // Works on a copy of the box's font, so size and weight stay and only the family changes.
    QFont font = box->font();
    font.setFamily(box->currentText());
    box->setFont(font);
}

// The stored element travels with its list line, so saving never has to take a line apart,
// and so does the place of an element read from the file (-1 for one added in the window).
constexpr int kStoredRole = Qt::UserRole;
constexpr int kReadPlaceRole = Qt::UserRole + 1;

void add_list_item(QListWidget* list, const QString& stored, const ExtraAttendanceItem& item,
                   int read_place) {
    // Passing the list to the constructor appends the row at the end and makes the list its owner.
    auto* row = new QListWidgetItem(extra_attendance_list_text(item), list);
    row->setData(kStoredRole, stored);
    row->setData(kReadPlaceRole, read_place);
}

// The closing line break puts the file path, which save_options appends, on a line of its own.
const QString kOptionsNotSaved = QStringLiteral("系统选项未能保存,配置文件无法写入!\r\n");

}  // namespace

OptionsWindow::OptionsWindow(QWidget* parent) : QDialog(parent), tabs_(new QTabWidget(this)) {
    setWindowTitle(QStringLiteral("系统选项"));
    setFixedSize(440, 380);
    tabs_->setObjectName(QStringLiteral("选择夹1"));
    tabs_->setGeometry(8, 8, 424, 320);
    // The pages start without a parent; addTab hands them to the tab widget, which then owns them.
    auto* system = new QWidget;
    auto* exports = new QWidget;
    auto* attendance = new QWidget;
    tabs_->addTab(system, QStringLiteral("系统设置"));
    tabs_->addTab(exports, QStringLiteral("课表设置"));
    tabs_->addTab(attendance, QStringLiteral("考勤设置"));
    build_system_page(system);
    build_export_page(exports);
    build_attendance_page(attendance);

    auto* save = make_button(this, u"按钮1", u"保存", QRect(340, 340, 84, 28));
    connect(save, &QPushButton::clicked, this, [this] { save_options(); });

    init_options_window();
    fit_width_to_title(this);
}

void OptionsWindow::build_system_page(QWidget* page) {
    auto* group = new QGroupBox(QStringLiteral("界面美化"), page);
    group->setObjectName(QStringLiteral("分组框1"));
    group->setGeometry(12, 10, 392, 112);
    style_on_ = make_check(group, u"选择框1", u"启用美化风格", QRect(16, 24, 140, 22));
    shadow_on_ = make_check(group, u"选择框3", u"启用阴影", QRect(200, 24, 140, 22));
    make_label(group, u"风格：", QRect(16, 64, 44, 22));
    // Editable, so a style name from the file that is not among the listed ones can still be shown
    // and saved again.
    style_box_ = make_combo(group, u"组合框1", QRect(60, 64, 110, 24), true);
    make_label(group, u"色调：", QRect(200, 64, 44, 22));
    hue_box_ = make_edit(group, u"色调框", QRect(244, 64, 60, 24));
    // Two arrow buttons of 12 pixels each fill the 24-pixel height of this holder. They keep no
    // number themselves: a click steps whatever text the hue field holds.
    auto* spin = new QWidget(group);
    spin->setObjectName(QStringLiteral("调节器1"));
    spin->setGeometry(306, 64, 18, 24);
    auto* up = new QToolButton(spin);
    up->setObjectName(QStringLiteral("调节器1_上"));
    up->setArrowType(Qt::UpArrow);
    up->setGeometry(0, 0, 18, 12);
    auto* down = new QToolButton(spin);
    down->setObjectName(QStringLiteral("调节器1_下"));
    down->setArrowType(Qt::DownArrow);
    down->setGeometry(0, 12, 18, 12);
    connect(up, &QToolButton::clicked, this, [this] { step_hue(1); });
    connect(down, &QToolButton::clicked, this, [this] { step_hue(-1); });

    // Both radio buttons have the page as their parent, which is what makes Qt treat them as one
    // exclusive pair; in different parents they could both be on.
    show_home_ = new QRadioButton(QStringLiteral("启动时显示欢迎页"), page);
    show_home_->setObjectName(QStringLiteral("启动显示首页"));
    show_home_->setGeometry(28, 140, 160, 22);
    show_grid_ = new QRadioButton(QStringLiteral("启动时显示课表"), page);
    show_grid_->setObjectName(QStringLiteral("启动显示课表"));
    show_grid_->setGeometry(212, 140, 160, 22);
    maximized_ = make_check(page, u"启动最大化", u"启动时窗口最大化", QRect(28, 176, 180, 22));
    auto* login = make_button(page, u"按钮2", u"登录设置...", QRect(28, 220, 110, 28));
    connect(login, &QPushButton::clicked, this, [this] { open_login_settings(); });
}

void OptionsWindow::build_export_page(QWidget* page) {
    auto* group = new QGroupBox(QStringLiteral("导出课表设置"), page);
    group->setObjectName(QStringLiteral("分组框2"));
    group->setGeometry(12, 10, 392, 176);
    const char16_t* labels[4] = {u"标题字体", u"课程字体", u"教师字体", u"表头字体"};
    const char16_t* font_names[4] = {u"字体组合框1", u"字体组合框2", u"字体组合框3",
                                     u"字体组合框4"};
    const char16_t* size_names[4] = {u"组合框2", u"组合框3", u"组合框4", u"组合框5"};
    // The index ties a row to its meaning: 0 title, 1 course, 2 teacher, 3 header.
    // init_options_window and save_options rely on the same order. Rows are 36 pixels apart, at
    // 28, 64, 100 and 136.
    for (int i = 0; i < 4; ++i) {
        const int y = 28 + i * 36;
        make_label(group, labels[i], QRect(16, y, 64, 24));
        font_boxes_[i] = make_combo(group, font_names[i], QRect(80, y, 150, 24), true);
        make_label(group, u"字体大小", QRect(244, y, 60, 24));
        size_boxes_[i] = make_combo(group, size_names[i], QRect(304, y, 70, 24), true);
        QComboBox* box = font_boxes_[i];
        // The signal comes from the user's choice, not from text set in code, so
        // init_options_window has to call show_in_own_font itself. The pointer is captured by
        // value because the loop variable is gone when the signal fires.
        connect(box, &QComboBox::activated, this, [box] { show_in_own_font(box); });
    }
    backup_ = make_check(page, u"选择框2", u"程序启动时备份课表", QRect(28, 200, 200, 22));
    free_swap_ = make_check(page, u"总课表里调整", u"允许在总课表里调课", QRect(28, 232, 200, 22));
}

void OptionsWindow::build_attendance_page(QWidget* page) {
    custom_database_ = make_check(page, u"选择框4", u"更改考勤数据库", QRect(16, 12, 160, 22));
    database_path_ = make_edit(page, u"编辑框1", QRect(16, 40, 280, 24));
    auto* choose = make_button(page, u"按钮3", u"选择数据库...", QRect(304, 38, 100, 28));
    connect(choose, &QPushButton::clicked, this, [this] { choose_database(); });

    make_label(page, u"补充考勤项目设置", QRect(16, 80, 160, 22));
    make_label(page, u"项目名", QRect(16, 106, 100, 20));
    make_label(page, u"类型", QRect(126, 106, 70, 20));
    make_label(page, u"单位", QRect(206, 106, 70, 20));
    item_name_ = make_edit(page, u"编辑框2", QRect(16, 128, 100, 24));
    item_type_ = make_combo(page, u"组合框6", QRect(126, 128, 70, 24), false);
    item_type_->addItems({QStringLiteral("请假"), QStringLiteral("缺旷")});
    // With no entry chosen currentText is empty, and extra_item_refusal turns the item down until
    // the user has picked a type; the unit below works the same way.
    item_type_->setCurrentIndex(-1);
    item_unit_ = make_combo(page, u"组合框7", QRect(206, 128, 70, 24), false);
    item_unit_->addItems({QStringLiteral("天"), QStringLiteral("次"), QStringLiteral("节")});
    item_unit_->setCurrentIndex(-1);
    auto* add = make_button(page, u"按钮4", u"添加", QRect(290, 126, 54, 28));
    auto* remove = make_button(page, u"按钮5", u"删除", QRect(350, 126, 54, 28));
    connect(add, &QPushButton::clicked, this, [this] { add_extra_item(); });
    connect(remove, &QPushButton::clicked, this, [this] { remove_extra_item(); });
    extra_items_ = new QListWidget(page);
    extra_items_->setObjectName(QStringLiteral("列表框1"));
    extra_items_->setGeometry(16, 162, 388, 120);
}

void OptionsWindow::init_options_window() {
    const OptionsIni options;
    const QStringList fonts = QFontDatabase::families();
    for (int i = 1; i <= 70; ++i) {
        // One loop serves both lists: sizes run from 1 to 70, styles stop at 风格20.
        if (i < 21) style_box_->addItem(QStringLiteral("风格") + QString::number(i));
        for (QComboBox* box : size_boxes_) box->addItem(QString::number(i));
    }
    style_on_->setChecked(options.style_enabled());
    shadow_on_->setChecked(options.shadow_enabled());
    backup_->setChecked(options.backup_enabled());

    const ExportFontSettings f = options.export_fonts(options_window_font_defaults());
    const QString font_texts[4] = {f.title_font, f.course_font, f.teacher_font, f.header_font};
    const QString size_texts[4] = {f.title_size, f.course_size, f.teacher_size, f.header_size};
    for (int i = 0; i < 4; ++i) {
        font_boxes_[i]->addItems(fonts);
        // Has to follow addItems: filling an empty box makes its first entry current and would
        // overwrite the text. Set this way, a font that is not installed still shows its stored
        // name.
        font_boxes_[i]->setEditText(font_texts[i]);
        show_in_own_font(font_boxes_[i]);
        size_boxes_[i]->setEditText(size_texts[i]);
    }

    hue_box_->setText(options.hue_text());
    style_box_->setEditText(options.style_name());
    show_home_->setChecked(options.start_show_home());
    // Both buttons are set from the same option, so exactly one of them is on after loading.
    show_grid_->setChecked(!options.start_show_home());
    maximized_->setChecked(options.start_maximized());

    // Elements that are not name|type|unit cannot be shown as an item: they stay out of the
    // list, and a save keeps them where they stood.
    read_extra_elements_ =
        options.file().read(QStringLiteral("考勤数据库"), QStringLiteral("补充项目")).split(u',');
    // The index stored with a row counts the hidden elements too. If the second of three elements
    // cannot be shown, the two rows carry the places 0 and 2.
    for (int i = 0; i < read_extra_elements_.size(); ++i) {
        const QList<ExtraAttendanceItem> item =
            parse_extra_attendance_items(read_extra_elements_[i]);
        if (item.size() == 1) add_list_item(extra_items_, read_extra_elements_[i], item[0], i);
    }
    database_path_->setText(options.database_path());
    custom_database_->setChecked(options.use_custom_database());
    free_swap_->setChecked(options.allow_master_grid_swap());
}

// Merges the list with the elements read from the file. With A, x and B read, x not showable, A
// deleted and C added, listed holds only 2 and added holds C; the result is x, B, C.
QString OptionsWindow::extra_items_to_store() const {
    // The list only loses rows and gains them at its end, so the elements read keep their
    // order: those still listed or never shown, then the rows added here.
    QList<int> listed;
    QStringList added;
    for (int i = 0; i < extra_items_->count(); ++i) {
        const QListWidgetItem* row = extra_items_->item(i);
        const int place = row->data(kReadPlaceRole).toInt();
        if (place >= 0) {
            listed.append(place);
        } else {
            added.append(row->data(kStoredRole).toString());
        }
    }
    QStringList stored;
    for (int i = 0; i < read_extra_elements_.size(); ++i) {
        // This must stay the same test that init_options_window uses to fill the list. If the two
        // differed, a hidden element could be taken for a deleted one and lost, or a deleted one
        // could come back.
        const bool shown = parse_extra_attendance_items(read_extra_elements_[i]).size() == 1;
        if (!shown || listed.contains(i)) stored.append(read_extra_elements_[i]);
    }
    // An empty value read is one empty element, which holds no item.
    if (stored == QStringList{QString()} && !added.isEmpty()) stored.clear();
    // If the value read was empty and no row was added, the single empty element joins to an empty
    // text again.
    return (stored + added).join(u',');
}

void OptionsWindow::save_options() {
    OptionsIni options;
    // Every key lands in one write of the file, or none does.
    options.file().hold_writes();
    options.set_style_enabled(style_on_->isChecked());
    options.set_shadow_enabled(shadow_on_->isChecked());
    options.set_style_name(style_box_->currentText());
    // The hue is stored as typed, even when it is no number; it is turned into one only when
    // applied below.
    options.set_hue_text(hue_box_->text());

    // Font and size alternate in the row order of the export page. The values are all strings
    // matched by position, so the compiler would not notice two of them swapped.
    options.set_export_fonts({font_boxes_[0]->currentText(), size_boxes_[0]->currentText(),
                              font_boxes_[1]->currentText(), size_boxes_[1]->currentText(),
                              font_boxes_[2]->currentText(), size_boxes_[2]->currentText(),
                              font_boxes_[3]->currentText(), size_boxes_[3]->currentText()});

    options.set_database_path(database_path_->text());
    options.set_use_custom_database(custom_database_->isChecked());
    options.set_backup_enabled(backup_->isChecked());
    options.set_allow_master_grid_swap(free_swap_->isChecked());
    // The second radio button needs no key of its own, being the opposite of this one.
    options.set_start_show_home(show_home_->isChecked());
    options.set_start_maximized(maximized_->isChecked());

    options.file().write(QStringLiteral("考勤数据库"), QStringLiteral("补充项目"),
                         extra_items_to_store());
    // The held values reach the file here, and applying them waits for the result, so the running
    // program does not take on settings the file lacks.
    if (!options.file().write_held()) {
        // Nothing was written and nothing applied: the window keeps what the user set.
        prompts().information(kOptionsNotSaved + options.file().path(), QString());
        return;
    }

    if (style_on_->isChecked()) apply_interface_style(options);
    // The hue applies even with the style switched off.
    bool ok = false;
    // A text such as "abc" gives 0 here, the same fallback step_hue_text uses.
    const int hue = hue_box_->text().trimmed().toInt(&ok);
    skin_kit().adjust_hue(ok ? hue : 0, 0, 0);
    if (options.shadow_enabled()) skin_kit().set_shadow(true);
    // Closes the dialog and ends exec; the failure path above returns before this, so the window
    // stays open for another try.
    accept();
}

// Goes from text to text, so a half-typed or empty field needs no separate handling here.
void OptionsWindow::step_hue(int direction) {
    hue_box_->setText(step_hue_text(hue_box_->text(), direction));
}

void OptionsWindow::choose_database() {
    const QString path = prompts().open_file(QString(), QStringLiteral("*.db|*.db"), QString());
    // An empty answer leaves the path as it was. A chosen file only fills the field; whether it is
    // used still depends on the check box, which is saved separately.
    if (!path.isEmpty()) database_path_->setText(path);
}

void OptionsWindow::add_extra_item() {
    // Trimmed before the check, so the text tested is exactly the one stored.
    const QString name = item_name_->text().trimmed();
    const QString refusal =
        extra_item_refusal(name, item_type_->currentText(), item_unit_->currentText());
    if (!refusal.isEmpty()) {
        prompts().information(refusal, QString());
        item_name_->setFocus();
        return;
    }
    const ExtraAttendanceItem item{name, item_type_->currentText(), item_unit_->currentText()};
    // The place -1 marks the row as new, so extra_items_to_store puts it after the elements read.
    // The refused comma matters here: the stored value is split at commas when it is next read.
    add_list_item(extra_items_, format_extra_attendance_items({item}), item, -1);
}

void OptionsWindow::remove_extra_item() {
    const int row = extra_items_->currentRow();
    // A row can stay current after its selection was cleared, for instance by a Ctrl-click;
    // requiring both keeps the button from deleting a row that is not highlighted.
    if (row < 0 || extra_items_->currentItem() == nullptr ||
        !extra_items_->currentItem()->isSelected()) {
        return;
    }
    // takeItem gives up the list's ownership, so the row must be deleted here. An element read
    // from the file leaves it only at the next save, when its place is no longer listed.
    delete extra_items_->takeItem(row);
}

void OptionsWindow::open_login_settings() {
    // Runs modally on top of this dialog, whose unsaved edits stay in their widgets meanwhile.
    LoginSettingsWindow settings(this);
    settings.exec();
}

// Returns once the dialog is closed. The result of exec is not needed, because save_options has
// written and applied the settings before it accepts.
void open_options_window(QWidget* parent) {
    OptionsWindow window(parent);
    window.exec();
}

}  // namespace qinghe
