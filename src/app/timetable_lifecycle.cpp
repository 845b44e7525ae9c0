#include "app/timetable_lifecycle.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "app/timetable_backup.h"
#include "platform/cipher.h"
#include "platform/file_io.h"
#include "platform/ini_text.h"
#include "platform/prompts.h"
#include "platform/text_codec.h"
#include "scheduling/excluded_positions.h"
#include "setup/rename.h"
#include "setup/teacher_assignment_list.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "store/program_paths.h"
#include "timetable/adjustment_log.h"
#include "timetable/board_grid.h"
#include "timetable/board_restore.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"
#include "timetable/opening_check.h"
#include "timetable/program_name.h"
#include "timetable/school_frame.h"

namespace qinghe {
namespace {

const QString kNoTimetable = QStringLiteral("还没有打开课表!");

// A name becomes a file name inside "课表文件": it must stay there and be a name at all.
bool valid_timetable_name(const QString& name) {
    if (name.trimmed().isEmpty()) return false;
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QStringLiteral(".."))) {
        return false;
    }
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    }
    return true;
}

// The text of a new timetable: only its creation record.
QString new_timetable_text() {
    IniText doc;
    const QString section = QStringLiteral("排课文件创建信息");
    doc.set_value(section, QStringLiteral("软件名"), kProgramName);
    doc.set_value(section, QStringLiteral("软件作者"), QStringLiteral("青禾排课系统开发组"));
    doc.set_value(section, QStringLiteral("版本号"), QStringLiteral("4.1"));
    return doc.text();
}

void make_backup(const QString& path, const StoreBatch& file) {
    if (!OptionsIni().backup_enabled()) return;
    const QString backup = backup_path_of(path);
    if (backup.isEmpty()) return;
    // The bytes the timetable was just read from: the backup is a copy of what was opened.
    const QByteArray& bytes = file.sealed_bytes();
    // An empty timetable is what a failed save or a full disk leaves: the backup is then the
    // only good copy, so it is never replaced by one.
    const bool holds_nothing = file.state() != StoreState::Readable || file.blank();
    if (holds_nothing && QFileInfo(backup).size() > 0) return;
    if (file.state() != StoreState::Readable || !write_whole_file(backup, bytes)) {
        prompts().information(QStringLiteral("无法写入备份文件:\r\n") + backup, QString());
    }
}

bool same_file(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

}  // namespace

void reset_timetable_state(OpenTimetable& tt) {
    tt.file_state() = {};
    tt.grid.set_layout(MasterGrid::Layout::Default);
    tt.shell().view_modes_reset();
}

bool settle_unsaved_changes(OpenTimetable& tt) {
    if (!tt.is_open() || !tt.changed_since_saved()) return true;
    switch (prompts().question_or_cancel(kUnsavedQuestion, QString())) {
        case Prompts::Answer::Yes:
            return save_timetable_menu(tt);
        case Prompts::Answer::No:
            return true;
        case Prompts::Answer::Cancel:
            break;
    }
    return false;
}

bool new_timetable(OpenTimetable& tt) {
    if (!settle_unsaved_changes(tt)) return false;
    const std::optional<QString> answer = prompts().input_text(
        QStringLiteral("请填入课表名称"), QStringLiteral("新建课表"), {}, false);
    if (!answer || answer->isEmpty()) return false;
    const QString name = *answer;
    if (!valid_timetable_name(name)) {
        prompts().information(
            QStringLiteral(
                "课表名称不能只有空格,也不能含有“/”、“\\”、“..”或控制字符,请换一个名称。"),
            QStringLiteral("新建课表"));
        return false;
    }
    QDir().mkpath(timetable_folder());
    const QString path = timetable_folder() + u'/' + name + QStringLiteral(".PKB");
    if (QFileInfo::exists(path) &&
        !prompts().question(QStringLiteral("已经有名为“") + name +
                                QStringLiteral("”的课表,要用新的空课表替换它吗?\r\n"
                                               "替换后原课表的内容将全部丢失。"),
                            QStringLiteral("新建课表"))) {
        return false;
    }
    if (!StoreDocument(path).create(new_timetable_text())) {
        prompts().information(QStringLiteral("无法创建课表文件:\r\n") + path,
                              QStringLiteral("新建课表"));
        return false;
    }
    OptionsIni().set_last_timetable(path);
    reset_timetable_state(tt);
    tt.start_new_timetable(path);
    tt.set_locked(false);
    // The old board goes at once: what is shown must be the timetable that saves would write.
    tt.grid.build(tt.grid_shape());
    tt.mark_saved();
    tt.shell().set_caption(timetable_caption(path));
    tt.show_period_status();
    tt.shell().open(ShellWindow::SchoolSetup);
    return true;
}

namespace {

// What the opening of a restored backup is to the one who asked for the file: not the file.
OpenOutcome opened_backup(OpenOutcome backup) {
    return backup == OpenOutcome::Opened ? OpenOutcome::OpenedBackup : backup;
}

// A timetable refused as damage: its backup restored and opened when the user wants it and it
// opens whole; otherwise reported, with nothing changed.
OpenOutcome refuse_damaged_timetable(OpenTimetable& tt, const QString& path, bool reset_first,
                                     const QStringList& damage) {
    const QString why = opening_damage_text(path, damage);
    QStringList backup_damage;
    switch (offer_backup(path, why, &backup_damage)) {
        case BackupOffer::Restored:
            return opened_backup(open_timetable_file(tt, path, reset_first));
        case BackupOffer::Refused:
            return OpenOutcome::NotOpened;
        case BackupOffer::NoBackup:
            prompts().information(why + QStringLiteral("\r\n未打开课表,课表文件保持不变。"),
                                  QString());
            return OpenOutcome::NotOpened;
        case BackupOffer::BackupDamaged: {
            prompts().information(
                why + QStringLiteral("\r\n它的备份也已损坏,不能用来恢复:\r\n") +
                    backup_path_of(path) + QStringLiteral("\r\n") +
                    backup_damage.join(QStringLiteral("\r\n")) +
                    QStringLiteral("\r\n这个课表无法打开,课表文件和备份都保持不变。"),
                QString());
            return OpenOutcome::NotOpened;
        }
    }
    return OpenOutcome::NotOpened;
}

}  // namespace

OpenOutcome open_timetable_file(OpenTimetable& tt, const QString& path, bool reset_first) {
    // The document that reads the file becomes the open timetable's, keeping what it read.
    StoreDocument document(path);
    const StoreBatch file = document.batch();
    if (file.state() == StoreState::Missing) {
        prompts().information(QStringLiteral("课表文件不存在:\r\n") + path, QString());
        return OpenOutcome::NotOpened;
    }
    if (file.state() == StoreState::Unreadable) {
        prompts().information(
            QStringLiteral("课表文件已损坏或不是本程序的课表文件,未打开课表!\r\n") + path,
            QString());
        return OpenOutcome::NotOpened;
    }
    // An empty timetable is what a failed write or a full disk leaves. Opened as it is, its
    // first save would give it content, and the next opening would copy that over the backup,
    // the only good copy: the backup is offered instead, and refusing it opens nothing.
    if (file.blank()) {
        switch (offer_backup(path, QStringLiteral("课表文件是空的:\r\n") + path)) {
            case BackupOffer::Restored:
                return opened_backup(open_timetable_file(tt, path, reset_first));
            case BackupOffer::Refused:
                return OpenOutcome::NotOpened;
            case BackupOffer::NoBackup:
            case BackupOffer::BackupDamaged:
                break;
        }
    }
    const QString password = file.read(QStringLiteral("操作密码"), QStringLiteral("密码"));
    if (!password.isEmpty()) {
        const auto answer =
            prompts().input_text(QStringLiteral("请输入“") + timetable_display_name(path) +
                                     QStringLiteral("”课表的操作密码"),
                                 QStringLiteral("填写密码"), {}, false);
        if (!answer || answer->isEmpty() || *answer != password) {
            prompts().information(QStringLiteral("密码错误,未打开课表!"), QString());
            return OpenOutcome::PasswordRefused;
        }
    }

    // Settings that read otherwise than stored, or a board that has no place for a stored
    // lesson, would lose lessons at the next save: the file is not opened as it is, so no save
    // can reach it.
    const SchoolFrame school = load_school_structure(file);
    const LessonRecords placed = read_placed_records(file);
    if (const QStringList damage = opening_damage(file, school, placed); !damage.isEmpty()) {
        return refuse_damaged_timetable(tt, path, reset_first, damage);
    }

    OptionsIni options;
    if (options.last_timetable() != path) options.set_last_timetable(path);
    if (reset_first || tt.current_timetable_path() != path) reset_timetable_state(tt);
    tt.set_current_timetable(std::move(document));
    tt.days_per_week = school.days;
    tt.set_locked(file.read(QStringLiteral("锁定课表"), QStringLiteral("是否锁定")) == u"真");
    make_backup(path, file);

    Shell& shell = tt.shell();
    shell.set_busy(true);
    shell.set_status(0, QStringLiteral("正在读取课表..."));
    tt.school_type = school.school_type;
    tt.grade_class_counts = school.grades;
    tt.periods_per_day = school.periods_per_day;
    tt.grid.set_layout(MasterGrid::Layout::Default);
    build_master_grid(tt, file);
    restore_master_grid(tt, placed);
    shell.set_caption(timetable_caption(path));
    load_roster_unplaced_lessons(tt, file);
    load_hand_placed_lessons(tt, file);
    build_teacher_assignment_list(tt, file);
    tt.mark_saved();
    shell.set_status(0, QStringLiteral("课表读取完毕"));
    shell.set_busy(false);
    return OpenOutcome::Opened;
}

bool load_timetable_file(OpenTimetable& tt, const QString& path, bool reset_first) {
    const OpenOutcome outcome = open_timetable_file(tt, path, reset_first);
    return outcome == OpenOutcome::Opened || outcome == OpenOutcome::OpenedBackup;
}

OpenOutcome reload_timetable(OpenTimetable& tt) {
    const OpenOutcome outcome = open_timetable_file(tt, tt.current_timetable_path(), false);
    if (outcome != OpenOutcome::Opened && outcome != OpenOutcome::OpenedBackup) return outcome;
    // The board now shows the names the file holds. Kept, a rename made on the board replaced
    // would rename the file at the next save while the board, saved with it, wrote the old name
    // back into the schedule: one timetable under two names.
    tt.pending_subject_renames.clear();
    tt.pending_teacher_renames.clear();
    return outcome;
}

bool load_timetable(OpenTimetable& tt) {
    OptionsIni options;
    for (;;) {
        QString path = options.last_timetable();
        if (path.isEmpty()) {
            // The new timetable opens even when the options file could not record it.
            if (new_timetable(tt)) path = tt.current_timetable_path();
            if (path.isEmpty() || !QFileInfo::exists(path)) {
                if (prompts().question(
                        QStringLiteral("首次使用本软件必须设置一个课表名,否则将寻出程序!\r\n"
                                       "要继续请输入一个课表名。要继续使用本程序吗？"),
                        QString())) {
                    continue;
                }
                tt.shell().end_program(0);
                return false;
            }
        } else if (!QFileInfo::exists(path)) {
            path = prompts().open_file(QStringLiteral("打开课表"), kTimetableFilter,
                                       timetable_folder());
            if (path.isEmpty()) return false;
        }
        // The load records the file in the options once it opens: a refused one is never named.
        return load_timetable_file(tt, path, false);
    }
}

bool open_timetable(OpenTimetable& tt) {
    if (!settle_unsaved_changes(tt)) return false;
    Shell& shell = tt.shell();
    const int page = shell.current_page();
    shell.show_page(0);
    QString folder = OptionsIni().last_timetable();
    folder =
        folder.isEmpty() ? timetable_folder() + u'/' : folder.left(folder.lastIndexOf(u'/') + 1);
    const QString path = prompts().open_file(QStringLiteral("打开课表"), kTimetableFilter, folder);
    if (path.isEmpty() || !load_timetable_file(tt, path, true)) {
        shell.show_page(page);
        return false;
    }
    shell.show_page(1);
    return true;
}

bool save_timetable_as(OpenTimetable& tt) {
    if (!tt.is_open()) {
        prompts().information(kNoTimetable, QString());
        return false;
    }
    const QString target = choose_save_path(QStringLiteral("课表另存为"), kTimetableFilter,
                                            timetable_folder(), [](const QString& chosen) {
                                                return chosen.contains(QStringLiteral(".PKB"))
                                                           ? chosen
                                                           : chosen + QStringLiteral(".PKB");
                                            });
    if (target.isEmpty()) return false;
    if (!same_file(target, tt.current_timetable_path())) {
        const auto bytes = read_whole_file(tt.current_timetable_path());
        if (!bytes || !write_whole_file(target, *bytes)) {
            prompts().information(QStringLiteral("另存课表失败,未能写入:\r\n") + target, QString());
            return false;
        }
    }
    tt.set_current_timetable_path(target);
    OptionsIni().set_last_timetable(target);
    tt.shell().set_caption(timetable_caption(target));
    return true;
}

bool save_timetable_menu(OpenTimetable& tt) {
    if (!pass_lock_guard(tt)) return false;
    return save_timetable(tt);
}

bool save_timetable(OpenTimetable& tt) {
    if (!tt.is_open()) {
        prompts().information(kNoTimetable, QString());
        return false;
    }
    ensure_default_layout(tt);
    StoreBatch file = tt.document().batch();
    // Every write must land: a name the file cannot hold would otherwise vanish from the save
    // while the user is told it was saved.
    bool written = true;
    // The waiting renames reach the file as it was last saved, once and in the order they were
    // made. The board, the hand-placed marks and the unplaced lessons carry the new names
    // already, so they are written after: renamed again, a queue that hands a name on (a swap
    // through a spare name, a freed name given to another) would put lessons under the wrong
    // teacher or subject. Copies: the queues are emptied only once the file holding them is
    // written.
    QStringList subject_renames = tt.pending_subject_renames;
    QStringList teacher_renames = tt.pending_teacher_renames;
    written &= apply_pending_renames(file, RenameKind::Subject, subject_renames);
    written &= apply_pending_renames(file, RenameKind::Teacher, teacher_renames);

    const ScheduleRecords records = schedule_records(tt.grid);
    const QString schedule = schedule_keys::kSchedule;
    written &= file.write(schedule);
    written &= file.write(schedule, schedule_keys::kPlaced, records.placed);
    written &= file.write(schedule, schedule_keys::kHandPlaced, records.hand_placed);
    written &=
        file.write(schedule, schedule_keys::kPlacedCount, QString::number(records.placed_count));

    const QString unplaced = schedule_keys::kUnplaced;
    written &= file.write(unplaced);
    for (const LessonEntry& e : tt.lesson_list)
        written &= file.write(unplaced, e.teacher, e.subject);
    written &= file.write(unplaced, schedule_keys::kUnplacedTotal,
                          QString::number(tt.unplaced_period_count));

    written &= save_excluded_cells(tt, file);
    // The opening loads the unplaced lessons of the roster's teachers only: anyone else's are
    // nobody's to place, and the file keeps none of them. Judged on the names as this save
    // leaves them, so a teacher renamed since the last save keeps his lessons.
    const UnplacedOffRoster gone = drop_unplaced_lessons_off_roster(file);
    written &= gone.written;
    if (!written || !file.commit()) {
        prompts().information(
            QStringLiteral("保存失败,课表文件无法写入!\r\n") + tt.current_timetable_path(),
            QString());
        return false;
    }
    tt.pending_subject_renames.clear();
    tt.pending_teacher_renames.clear();
    let_go_of_unplaced_lessons(tt, gone);
    tt.mark_saved();
    // The logs live in the options file; a save that lost them must not say it was whole.
    if (!save_adjustment_logs(tt)) {
        tt.mark_changed();
        prompts().information(QStringLiteral("课表已经保存,但调课记录无法写入配置.ini!"),
                              QString());
        return false;
    }
    prompts().information(QStringLiteral("已经保存!"), QString());
    return true;
}

}  // namespace qinghe
