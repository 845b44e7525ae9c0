/*
 * Sets and clears the open password of a timetable and switches its lock on and off, storing both
 * in the timetable file itself. Each command first obtains one batch on that file, asks its
 * questions, then writes to the same batch and commits it. A refused answer returns false before
 * anything is written. The lock also lives in memory as `tt.locked`, which changes after the
 * commit has succeeded, so a failed write leaves it as it was.
 */
#include "app/timetable_protection.h"

#include <optional>

#include "platform/prompts.h"
#include "platform/text_codec.h"
#include "store/item_store.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

const QString kPasswordSection = QStringLiteral("操作密码");
const QString kLockSection = QStringLiteral("锁定课表");
// Both sections use this key, so the section alone tells the open password from the lock password.
const QString kPasswordKey = QStringLiteral("密码");

// A command on the timetable's protection needs a file that can take it. The one read made
// here serves the whole command, so the file is decrypted once.
std::optional<StoreBatch> writable_timetable(const OpenTimetable& tt) {
    // A timetable that is open but whose file is not Readable gets the same message as none open;
    // callers stop on the empty optional.
    if (tt.is_open()) {
        StoreBatch file = tt.document().batch();
        if (file.state() == StoreState::Readable) return file;
    }
    prompts().information(QStringLiteral("还没有打开课表!"), QString());
    return std::nullopt;
}

// A password the file would give back changed could never be typed again: refused and said.
bool refuse_unkept_password(const QString& password) {
    // An empty message means the password can be kept; the result is true when it was refused, so
    // callers leave on true.
    const QString message = unkept_character_message(QStringLiteral("密码"), password);
    if (message.isEmpty()) return false;
    prompts().information(message, QString());
    return true;
}

// Returns false in every case, so a command can report the failure and end in one statement.
bool report_write_failure() {
    prompts().information(QStringLiteral("课表文件无法写入,设置没有保存!"), QString());
    return false;
}

}  // namespace

bool set_open_password(OpenTimetable& tt) {
    std::optional<StoreBatch> file = writable_timetable(tt);
    if (!file) return false;
    const QString caption = QStringLiteral("课表密码");
    const QString first = prompts()
                              .input_text(QStringLiteral("请输入本课表的密码"), caption, {}, true)
                              .value_or(QString());
    const QString second =
        prompts()
            .input_text(QStringLiteral("请再输一遍本课表的密码"), caption, {}, true)
            .value_or(QString());
    // A cancelled prompt counts as an empty answer: "abc" followed by a cancel is a mismatch, and
    // the stored password stays.
    if (first != second) {
        prompts().information(QStringLiteral("前后两次输入的密码不一致"), QString());
        return false;
    }
    if (refuse_unkept_password(first)) return false;
    if (!file->write(kPasswordSection, kPasswordKey, first) || !file->commit()) {
        return report_write_failure();
    }
    return true;
}

bool clear_open_password(OpenTimetable& tt) {
    std::optional<StoreBatch> file = writable_timetable(tt);
    if (!file) return false;
    const QString stored = file->read(kPasswordSection, kPasswordKey);
    // With no password stored nothing is asked, and the empty value is simply written again.
    if (!stored.isEmpty()) {
        const auto answer = prompts().input_text(QStringLiteral("请输入本课表的操作密码"),
                                                 QStringLiteral("填写密码"), {}, false);
        if (!answer || answer->isEmpty() || *answer != stored) {
            prompts().information(QStringLiteral("密码错误,不能打开课表!"), QString());
            return false;
        }
    }
    if (!file->write(kPasswordSection, kPasswordKey, QString()) || !file->commit()) {
        return report_write_failure();
    }
    return true;
}

bool toggle_timetable_lock(OpenTimetable& tt) {
    std::optional<StoreBatch> file = writable_timetable(tt);
    if (!file) return false;
    // The state in memory, not the flag in the file, decides whether this call locks or unlocks.
    if (!tt.locked) {
        QString password;
        if (prompts().question(QStringLiteral("是否设置密码?"), QString())) {
            password = prompts()
                           .input_text(QStringLiteral("请输入本课表的锁定密码:"),
                                       QStringLiteral("表锁定密码"), {}, false)
                           .value_or(QString());
            // An empty password stored with the lock means that unlocking asks for none, so an
            // empty answer after choosing a password is refused.
            if (password.isEmpty()) {
                prompts().information(QStringLiteral("请填入密码!"), QString());
                return false;
            }
            if (refuse_unkept_password(password)) return false;
        }
        // Password and flag go into one commit, which is reached once both writes have succeeded.
        if (!file->write(kLockSection, kPasswordKey, password) ||
            !file->write(kLockSection, QStringLiteral("是否锁定"), QStringLiteral("真")) ||
            !file->commit()) {
            return report_write_failure();
        }
        tt.set_locked(true);
        return true;
    }
    const QString stored = file->read(kLockSection, kPasswordKey);
    if (!stored.isEmpty()) {
        const QString answer = prompts()
                                   .input_text(QStringLiteral("请填入本课表的锁定密码:"),
                                               QStringLiteral("表锁定密码"), {}, false)
                                   .value_or(QString());
        // Cancelling gives an empty answer, which can't match here because `stored` is not empty.
        if (answer != stored) {
            prompts().information(QStringLiteral("密码错误!"), QString());
            return false;
        }
    }
    // The password is emptied along with the flag, so a later lock starts without the old one.
    if (!file->write(kLockSection, kPasswordKey, QString()) ||
        !file->write(kLockSection, QStringLiteral("是否锁定"), QStringLiteral("假")) ||
        !file->commit()) {
        return report_write_failure();
    }
    tt.set_locked(false);
    return true;
}

}  // namespace qinghe
