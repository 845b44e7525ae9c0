/*
 * Turns the program's settings into typed getters and setters over one INI file held in file_, and
 * converts the texts some of them are stored as. A getter reads one key and tests it against a
 * stored word, converts it or falls back to a default; its setter writes the same key and hands
 * back whether the write succeeded. Extra attendance items pass through the parse and format
 * functions on their way from and to the file. Two lookups go beyond the file: the last timetable
 * can come from the timetable folder, and the attendance database path can be derived from the
 * timetable's own path.
 */
#include "store/options_ini.h"

#include <QDir>
#include <QFileInfo>

#include "store/program_paths.h"

namespace qinghe {
namespace {

// Section names as they stand in users' files: with a changed spelling, values already written
// would no longer be found.
const QString kLast = QStringLiteral("最后操作课表");
const QString kBackup = QStringLiteral("自动备份课表");
const QString kStyle = QStringLiteral("界面风格");
const QString kSystem = QStringLiteral("系统设置");
const QString kAdjust = QStringLiteral("课程调整");
const QString kExport = QStringLiteral("导出课表");
const QString kDatabase = QStringLiteral("考勤数据库");
const QString kTutorial = QStringLiteral("视频教程");
// Two word pairs are in use: 是/否 for the backup and style switches, 真/假 for the system, adjustment
// and database ones. A getter compares with the exact word, so its setter must write the same
// pair.
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
const QString kTrue = QStringLiteral("真");
const QString kFalse = QStringLiteral("假");

// The blanks belong to the labels, since extra_attendance_stored_text finds them by exact match.
const QString kTypeLabel = QStringLiteral(" 类型 ");
const QString kUnitLabel = QStringLiteral(" 单位 ");

}  // namespace

QList<ExtraAttendanceItem> parse_extra_attendance_items(const QString& text) {
    QList<ExtraAttendanceItem> items;
    for (const QString& element : text.split(u',', Qt::SkipEmptyParts)) {
        // Empty parts are kept here, unlike in the outer split, so "迟到||次" still has three parts
        // and gives an item with an empty type, while "迟到|次" has two and is skipped.
        const QStringList parts = element.split(u'|');
        if (parts.size() != 3) continue;
        items.append({parts[0], parts[1], parts[2]});
    }
    return items;
}

// The fields must hold neither "," nor "|", because the parser splits on both and nothing is
// escaped.
QString format_extra_attendance_items(const QList<ExtraAttendanceItem>& items) {
    QStringList elements;
    for (const auto& item : items) elements.append(item.name + u'|' + item.type + u'|' + item.unit);
    return elements.join(u',');
}

QString extra_attendance_list_text(const ExtraAttendanceItem& item) {
    return item.name + kTypeLabel + item.type + kUnitLabel + item.unit;
}

// Undoes extra_attendance_list_text by turning each label back into a bar: "病假 类型 请假 单位 天" becomes
// "病假|请假|天".
QString extra_attendance_stored_text(const QString& list_text) {
    QString s = list_text;
    s.replace(kUnitLabel, QStringLiteral("|"));
    s.replace(kTypeLabel, QStringLiteral("|"));
    return s;
}

// The values follow the field order of the struct: title, course, teacher, header, each a font and
// then its size. The sizes 30, 20, 18 and 14 are separate from the ones set_export_fonts puts in
// place of empty sizes.
ExportFontSettings options_window_font_defaults() {
    return {QStringLiteral("黑体"), QStringLiteral("30"),          QStringLiteral("黑体"),
            QStringLiteral("20"),   QStringLiteral("楷体_GB2312"), QStringLiteral("18"),
            QStringLiteral("宋体"), QStringLiteral("14")};
}

OptionsIni::OptionsIni() : file_(options_path()) {}

bool OptionsIni::write_flag(const QString& section, const QString& key, bool on, const QString& yes,
                            const QString& no) {
    return file_.write(section, key, on ? yes : no);
}

QString OptionsIni::last_timetable() const {
    // A stored name is returned without checking that the timetable still exists.
    if (const auto path = file_.value(kLast, QStringLiteral("课表名"))) return *path;
    // A file cut or overwritten outside the program has lost the name, not the timetables:
    // the one changed last is the one most likely used last, so the first-use flow (which
    // makes a new timetable) is kept for a program that has none.
    return file_.damaged() ? newest_timetable() : QString();
}

QString newest_timetable() {
    // QDir::Time sorts the latest change first, so the first file to pass the test below is the
    // answer.
    const QFileInfoList files =
        QDir(timetable_folder())
            .entryInfoList({QStringLiteral("*.PKB")}, QDir::Files | QDir::Readable, QDir::Time);
    for (const QFileInfo& f : files) {
        // Passes over backups such as "一班(备份).PKB" and 0-byte files even when they are the newest.
        if (!f.fileName().endsWith(QStringLiteral("(备份).PKB"), Qt::CaseInsensitive) &&
            f.size() > 0) {
            return f.filePath();
        }
    }
    return {};
}
bool OptionsIni::set_last_timetable(const QString& path) {
    return file_.write(kLast, QStringLiteral("课表名"), path);
}

namespace {
const QString kSwapLog = QStringLiteral("调课记录");
const QString kClassSwapKey = QStringLiteral("班级调课");
const QString kTeacherSwapKey = QStringLiteral("教师调课");
const QString kSwapTimetableKey = QStringLiteral("课表名");
}  // namespace

QString OptionsIni::class_swap_log() const {
    return file_.read(kSwapLog, kClassSwapKey);
}
QString OptionsIni::teacher_swap_log() const {
    return file_.read(kSwapLog, kTeacherSwapKey);
}
QString OptionsIni::swap_log_timetable() const {
    return file_.read(kSwapLog, kSwapTimetableKey);
}
bool OptionsIni::remove_swap_logs() {
    // Both removals run before their results are joined, so a failure on the classes does not keep
    // the teachers' log in the file.
    const bool classes = file_.remove_key(kSwapLog, kClassSwapKey);
    return file_.remove_key(kSwapLog, kTeacherSwapKey) && classes;
}
bool OptionsIni::set_class_swap_log(const QString& log) {
    return file_.write(kSwapLog, kClassSwapKey, log);
}
bool OptionsIni::set_teacher_swap_log(const QString& log) {
    return file_.write(kSwapLog, kTeacherSwapKey, log);
}
bool OptionsIni::set_swap_log_timetable(const QString& path) {
    return file_.write(kSwapLog, kSwapTimetableKey, path);
}

bool OptionsIni::backup_enabled() const {
    // Any text other than the exact 是 reads as off.
    return file_.read(kBackup, QStringLiteral("是否备份")) == kYes;
}
bool OptionsIni::set_backup_enabled(bool on) {
    return write_flag(kBackup, QStringLiteral("是否备份"), on, kYes, kNo);
}

bool OptionsIni::style_enabled() const {
    return file_.read(kStyle, QStringLiteral("是否启用")) == kYes;
}
bool OptionsIni::set_style_enabled(bool on) {
    return write_flag(kStyle, QStringLiteral("是否启用"), on, kYes, kNo);
}
QString OptionsIni::style_name() const {
    return file_.read(kStyle, QStringLiteral("风格类型"));
}
bool OptionsIni::set_style_name(const QString& name) {
    return file_.write(kStyle, QStringLiteral("风格类型"), name);
}
QString OptionsIni::hue_text() const {
    return file_.read(kStyle, QStringLiteral("色调值"));
}
int OptionsIni::hue_value() const {
    bool ok = false;
    // Text such as "12a" or a number too large for an int fails the conversion and gives 0; a
    // number that converts is returned without a range check, so "-5" gives -5.
    int v = hue_text().trimmed().toInt(&ok);
    return ok ? v : 0;
}
bool OptionsIni::set_hue_text(const QString& text) {
    return file_.write(kStyle, QStringLiteral("色调值"), text);
}
bool OptionsIni::shadow_enabled() const {
    return file_.read(kStyle, QStringLiteral("启用阴影")) == kYes;
}
bool OptionsIni::set_shadow_enabled(bool on) {
    return write_flag(kStyle, QStringLiteral("启用阴影"), on, kYes, kNo);
}

bool OptionsIni::file_exists() const {
    return QFileInfo::exists(file_.path());
}

bool OptionsIni::write_first_start_style() {
    // Three separate writes, stopped by the first that fails; keys written before it stay in the
    // file.
    return file_.write(kStyle, QStringLiteral("是否启用"), kYes) &&
           file_.write(kStyle, QStringLiteral("色调值"), QStringLiteral("10")) &&
           file_.write(kStyle, QStringLiteral("风格类型"), QStringLiteral("风格1"));
}

bool OptionsIni::start_maximized() const {
    // Tested against 假 rather than for 真, so that a missing key or an unknown word leaves the
    // option on.
    return file_.read(kSystem, QStringLiteral("启动最大化")) != kFalse;
}
bool OptionsIni::set_start_maximized(bool on) {
    return write_flag(kSystem, QStringLiteral("启动最大化"), on, kTrue, kFalse);
}
bool OptionsIni::start_show_home() const {
    return file_.read(kSystem, QStringLiteral("启动显示主页")) != kFalse;
}
bool OptionsIni::set_start_show_home(bool on) {
    return write_flag(kSystem, QStringLiteral("启动显示主页"), on, kTrue, kFalse);
}

bool OptionsIni::allow_master_grid_swap() const {
    return file_.read(kAdjust, QStringLiteral("允许在总课表里调课")) == kTrue;
}
bool OptionsIni::swap_refusals_silent() const {
    // Not the opposite of allow_master_grid_swap: the one key has three outcomes, as 真 allows the
    // exchange, 假 refuses it silently, and anything else refuses it with an explanation.
    return file_.read(kAdjust, QStringLiteral("允许在总课表里调课")) == kFalse;
}
bool OptionsIni::set_allow_master_grid_swap(bool on) {
    return write_flag(kAdjust, QStringLiteral("允许在总课表里调课"), on, kTrue, kFalse);
}

ExportFontSettings OptionsIni::export_fonts(const ExportFontSettings& d) const {
    // Each key falls back on its own, so a file holding only some of them mixes stored values with
    // the caller's defaults.
    auto r = [&](const char16_t* key, const QString& fallback) {
        return file_.read(kExport, QString::fromUtf16(key), fallback);
    };
    return {r(u"标题字体", d.title_font),   r(u"标题字体大小", d.title_size),
            r(u"课程字体", d.course_font),  r(u"课程字体大小", d.course_size),
            r(u"教师字体", d.teacher_font), r(u"教师字体大小", d.teacher_size),
            r(u"表头字体", d.header_font),  r(u"表头字体大小", d.header_size)};
}

bool OptionsIni::set_export_fonts(const ExportFontSettings& f) {
    // Only sizes get a substitute when empty; font names are written as given.
    auto size = [](const QString& s, const char16_t* if_empty) {
        return s.isEmpty() ? QString::fromUtf16(if_empty) : s;
    };
    auto w = [&](const char16_t* key, const QString& value) {
        return file_.write(kExport, QString::fromUtf16(key), value);
    };
    // The chain stops at the first failed write, which leaves the later keys with their old
    // values.
    return w(u"标题字体", f.title_font) && w(u"标题字体大小", size(f.title_size, u"60")) &&
           w(u"课程字体", f.course_font) && w(u"课程字体大小", size(f.course_size, u"40")) &&
           w(u"教师字体", f.teacher_font) && w(u"教师字体大小", size(f.teacher_size, u"18")) &&
           w(u"表头字体", f.header_font) && w(u"表头字体大小", size(f.header_size, u"14"));
}

bool OptionsIni::use_custom_database() const {
    return file_.read(kDatabase, QStringLiteral("使用自选数据库")) == kTrue;
}
bool OptionsIni::set_use_custom_database(bool on) {
    return write_flag(kDatabase, QStringLiteral("使用自选数据库"), on, kTrue, kFalse);
}
QString OptionsIni::database_path() const {
    return file_.read(kDatabase, QStringLiteral("数据库路径"));
}
bool OptionsIni::set_database_path(const QString& path) {
    return file_.write(kDatabase, QStringLiteral("数据库路径"), path);
}
QList<ExtraAttendanceItem> OptionsIni::extra_attendance_items() const {
    return parse_extra_attendance_items(file_.read(kDatabase, QStringLiteral("补充项目")));
}
bool OptionsIni::set_extra_attendance_items(const QList<ExtraAttendanceItem>& items) {
    // Replaces the whole stored list, so the caller passes the items to keep along with the new
    // ones.
    return file_.write(kDatabase, QStringLiteral("补充项目"), format_extra_attendance_items(items));
}

QString OptionsIni::attendance_database_path(const QString& timetable_path) const {
    const QString chosen = database_path();
    // The switch alone is not enough: with no path stored, the derived database is used.
    if (use_custom_database() && !chosen.isEmpty()) return chosen;
    return derived_attendance_database_path(timetable_path);
}

QString derived_attendance_database_path(const QString& timetable_path) {
    // Only the file's own suffix goes: a ".PKB" inside a folder name stays, and a timetable
    // without the suffix still gets a database of its own instead of the timetable itself.
    const qsizetype slash = timetable_path.lastIndexOf(u'/');
    // Without a slash, lastIndexOf gives -1, so the folder is empty and the name is the whole
    // path.
    QString folder = timetable_path.left(slash + 1);
    QString name = timetable_path.mid(slash + 1);
    if (name.endsWith(QStringLiteral(".PKB"), Qt::CaseInsensitive)) name.chop(4);
    // Only the direct parent: a "课表文件" higher up names another folder.
    if (folder.endsWith(QStringLiteral("/课表文件/"))) {
        // The slash before 课表文件 is tested but not cut, so "/q/课表文件/一班.PKB" becomes "/q/考勤记录/一班
        // 考勤.db".
        folder.chop(QStringLiteral("课表文件/").size());
        folder += QStringLiteral("考勤记录/");
    }
    return folder + name + QStringLiteral(" 考勤.db");
}

QString OptionsIni::tutorial_host() const {
    // Blanks around the host are dropped; the user name is returned as stored.
    return file_.read(kTutorial, QStringLiteral("服务器")).trimmed();
}
QString OptionsIni::tutorial_user() const {
    return file_.read(kTutorial, QStringLiteral("用户名"));
}
QString OptionsIni::tutorial_password() const {
    return file_.read(kTutorial, QStringLiteral("密码"), QStringLiteral("kmtq472"));
}
int OptionsIni::tutorial_port() const {
    bool ok = false;
    const int port = file_.read(kTutorial, QStringLiteral("端口"), QStringLiteral("21")).toInt(&ok);
    // The range test catches numbers that convert but are no port: "70000" and "0" both give 21.
    return ok && port >= 1 && port <= 65535 ? port : 21;
}

}  // namespace qinghe
