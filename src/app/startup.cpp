#include "app/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include "app/login.h"
#include "app/timetable_lifecycle.h"
#include "app/tutorials.h"
#include "platform/archive.h"
#include "platform/file_io.h"
#include "store/options_ini.h"
#include "store/program_paths.h"
#include "timetable/open_timetable.h"
#include "timetable/program_name.h"

namespace qinghe {
namespace {

// One argument of an Exec line, by the desktop-entry rules: quoted, with ", `, $ and \ escaped
// inside the quotes, "%" doubled so it is not read as a field code, and then every "\" escaped
// once more because the value as a whole is a string.
QString exec_argument(const QString& argument) {
    QString quoted;
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        if (c == u'%') quoted += u'%';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return quoted;
}

// A plain string value: only "\" needs escaping once control characters are excluded.
QString string_value(const QString& text) {
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\\\"));
    return out;
}

bool has_control_character(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
    }
    return false;
}

}  // namespace

InstanceLock::InstanceLock() : file_(std::make_unique<QLockFile>(path())) {
    // A running program keeps its lock however long it runs; only a dead owner frees it.
    file_->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

QString InstanceLock::path() {
    return program_folder() + u'/' + kProgramName + QStringLiteral(".lock");
}

InstanceLock::State InstanceLock::acquire() {
    if (file_->isLocked() || file_->tryLock(0)) return State::Held;
    return file_->error() == QLockFile::LockFailedError ? State::Taken : State::Unavailable;
}

bool start_main_window(ProgramWindows& windows, InstanceLock& lock) {
    // The program folder may be new (first start in the data folder): the lock and the
    // options file live in it.
    QDir().mkpath(program_folder());
    if (lock.acquire() == InstanceLock::State::Taken) {
        prompts().information(kAlreadyRunning, QString());
        return false;
    }
    // What crashed writes left in the program folder; a write still under way keeps its own.
    remove_stale_temporaries(program_folder(), true);
    // A move of tutorials into their folder that a crash cut short is finished or undone before
    // anything looks into the folder; one that cannot be settled now is kept for the next try.
    settle_interrupted_unpack(tutorial_folder());
    // The scheduler seeds its own generator from the clock for every request, so nothing is
    // seeded here.

    if (login_needed() && !windows.run_login()) return false;

    OptionsIni options;
    if (!options.file_exists()) options.write_first_start_style();
    // Nothing chosen from here on could be remembered, not even the timetable to open next time.
    if (!options.file().can_write()) {
        prompts().information(kOptionsNotWritable + options.file().path(), QString());
    }
    // No word-processor template is shared on this platform, so there is none to hide here.
    if (options.style_enabled()) windows.apply_interface_style();

    QDir().mkpath(timetable_folder());
    if (!QFileInfo::exists(desktop_entry_path())) {
        const QString icon = desktop_icon_path();
        QDir().mkpath(QFileInfo(icon).path());
        ensure_desktop_entry(QCoreApplication::applicationFilePath(),
                             windows.save_program_icon(icon) ? icon : QString());
    }

    OpenTimetable& tt = windows.timetable();
    load_timetable(tt);
    // Refusing to name a first timetable asks the shell to end the program.
    if (tt.shell().ending()) return false;

    windows.show_tray_icon();
    tt.exclusion_edit_mode = false;
    tt.shell().exclusion_mode_changed(false);

    show_main_window_with_start_options(windows);
    return true;
}

void show_main_window_with_start_options(ProgramWindows& windows) {
    const OptionsIni options;
    windows.timetable().shell().show_page(options.start_show_home() ? 0 : 1);
    windows.show_main_window(options.start_maximized());
}

QString desktop_entry_path() {
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
           QStringLiteral("/qinghe.desktop");
}

QString desktop_icon_path() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/icons/hicolor/128x128/apps/qinghe.png");
}

QString desktop_entry_text(const QString& program, const QString& icon) {
    if (program.isEmpty() || has_control_character(program) || has_control_character(icon)) {
        return {};
    }
    // Desktop entries are UTF-8 with "\n" line ends whatever the program's own files use.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=") +
           kProgramName + QStringLiteral("\nTryExec=") + string_value(program) +
           QStringLiteral("\nExec=") + exec_argument(program) +
           (icon.isEmpty() ? QString() : QStringLiteral("\nIcon=") + string_value(icon)) +
           QStringLiteral(
               "\nTerminal=false\n"
               "Categories=Office;Education;\n");
}

bool ensure_desktop_entry(const QString& program, const QString& icon) {
    const QString path = desktop_entry_path();
    if (QFileInfo::exists(path)) return true;
    const QString text = desktop_entry_text(program, icon);
    if (text.isEmpty()) return false;
    QDir().mkpath(QFileInfo(path).path());
    return write_whole_file(path, text.toUtf8());
}

void LoggedPrompts::log(const QString& caption, const QString& text) const {
    QString line = caption + u'\t' + text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    line.replace(u'\n', QStringLiteral("\\n"));
    QFile file(path_);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) file.write(line.toUtf8() + '\n');
}

void LoggedPrompts::information(const QString& text, const QString& caption) {
    log(caption, text);
}

bool LoggedPrompts::question(const QString& text, const QString& caption) {
    log(caption, text);
    return false;
}

std::optional<QString> LoggedPrompts::input_text(const QString& text, const QString& caption,
                                                 const QString&, bool) {
    log(caption, text);
    return std::nullopt;
}

QString LoggedPrompts::open_file(const QString& caption, const QString&, const QString&) {
    log(caption, QString());
    return {};
}

QString LoggedPrompts::save_file(const QString& caption, const QString&, const QString&) {
    log(caption, QString());
    return {};
}

QString LoggedPrompts::choose_folder(const QString& caption, const QString&) {
    log(caption, QString());
    return {};
}

bool LoggedPrompts::open_document(const QString&) {
    return false;
}

bool LoggedPrompts::reveal_file(const QString&) {
    return false;
}

std::unique_ptr<Prompts> prompts_from_environment() {
    const QString path = qEnvironmentVariable("QINGHE_PROMPTS_LOG");
    if (path.isEmpty()) return nullptr;
    return std::make_unique<LoggedPrompts>(path);
}

}  // namespace qinghe
