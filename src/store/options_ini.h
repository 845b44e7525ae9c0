// The program options in "配置.ini": every key with its reader's default and its one-word test.
#pragma once

#include <QList>
#include <QString>

#include "store/ini_file.h"

namespace qinghe {

// One extra attendance item of the options: stored as name "|" type "|" unit.
struct ExtraAttendanceItem {
    QString name;
    QString type;  // "请假" or "缺旷"
    QString unit;  // "天", "次" or "节"
    bool operator==(const ExtraAttendanceItem&) const = default;
};

// Items joined by ","; an element without exactly three "|"-parts is skipped.
QList<ExtraAttendanceItem> parse_extra_attendance_items(const QString& text);
QString format_extra_attendance_items(const QList<ExtraAttendanceItem>& items);
// The options window's list line: name " 类型 " type " 单位 " unit.
QString extra_attendance_list_text(const ExtraAttendanceItem& item);
// Back from a list line to the stored element, as the options window saves it.
QString extra_attendance_stored_text(const QString& list_text);

// The section 导出课表: font names and sizes as text.
struct ExportFontSettings {
    QString title_font, title_size;
    QString course_font, course_size;
    QString teacher_font, teacher_size;
    QString header_font, header_size;
    bool operator==(const ExportFontSettings&) const = default;
};

// What the options window shows when a key is missing.
ExportFontSettings options_window_font_defaults();

// The attendance database named after the timetable: its name with " 考勤.db" beside it, in
// "考勤记录" when it lies directly in "课表文件".
QString derived_attendance_database_path(const QString& timetable_path);

// The timetable of "课表文件" changed last, backups left out; "" when there is none.
QString newest_timetable();

class OptionsIni {
  public:
    // The program's "配置.ini".
    OptionsIni();
    explicit OptionsIni(QString path) : file_(std::move(path)) {}

    IniFile& file() { return file_; }
    const IniFile& file() const { return file_; }

    // 最后操作课表; when the file is damaged and has lost it, the newest timetable of
    // "课表文件" (backups left out).
    QString last_timetable() const;
    bool set_last_timetable(const QString& path);

    // 自动备份课表: on only when "是".
    bool backup_enabled() const;
    bool set_backup_enabled(bool on);

    // 界面风格
    bool style_enabled() const;  // on only when "是"
    bool set_style_enabled(bool on);
    QString style_name() const;
    bool set_style_name(const QString& name);
    QString hue_text() const;
    int hue_value() const;  // empty or non-numeric text gives 0
    bool set_hue_text(const QString& text);
    bool shadow_enabled() const;  // on only when "是"
    bool set_shadow_enabled(bool on);
    bool file_exists() const;
    // The style keys a first start writes when there is no options file.
    bool write_first_start_style();

    // 系统设置: both on unless "假".
    bool start_maximized() const;
    bool set_start_maximized(bool on);
    bool start_show_home() const;
    bool set_start_show_home(bool on);

    // 课程调整: on only when "真".
    bool allow_master_grid_swap() const;
    bool set_allow_master_grid_swap(bool on);
    // A refused exchange explains itself unless the same key reads "假" (missing explains).
    bool swap_refusals_silent() const;

    // 导出课表, each key missing reading as the given default.
    ExportFontSettings export_fonts(const ExportFontSettings& defaults) const;
    // Writes every key; an empty size is stored as "60", "40", "18" and "14" respectively.
    bool set_export_fonts(const ExportFontSettings& fonts);

    // 调课记录: the classes and teachers touched by hand adjustments, and the timetable whose
    // they are.
    QString class_swap_log() const;
    QString teacher_swap_log() const;
    QString swap_log_timetable() const;
    bool set_class_swap_log(const QString& log);
    bool set_teacher_swap_log(const QString& log);
    bool set_swap_log_timetable(const QString& path);
    // Removes both logs; the timetable they belonged to stays named.
    bool remove_swap_logs();

    // 考勤数据库
    bool use_custom_database() const;  // on only when "真"
    bool set_use_custom_database(bool on);
    QString database_path() const;
    bool set_database_path(const QString& path);
    QList<ExtraAttendanceItem> extra_attendance_items() const;
    bool set_extra_attendance_items(const QList<ExtraAttendanceItem>& items);

    // The attendance database of a timetable: the chosen file when one is chosen and in use,
    // else the timetable's name with " 考勤.db" in the folder "考勤记录" beside "课表文件".
    QString attendance_database_path(const QString& timetable_path) const;

    // 视频教程: the FTP server that offers the tutorial package. Host and account belong to
    // the deployment and have no default; the password reads "kmtq472" and the port 21 when
    // missing, a port that is no number from 1 to 65535 reads as 21 too.
    QString tutorial_host() const;
    QString tutorial_user() const;
    QString tutorial_password() const;
    int tutorial_port() const;

  private:
    bool write_flag(const QString& section, const QString& key, bool on, const QString& yes,
                    const QString& no);
    IniFile file_;
};

}  // namespace qinghe
