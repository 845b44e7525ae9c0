/*
 * Decides whether a login is asked for and accepted, and changes the stored account, which is two
 * values in one section of the login file. Whether that file exists and whether its name is empty
 * give the state that the checks work from. Checks and start-up texts go through stored_account;
 * changes go through write_account, except the reset, which removes the file. Nothing is kept here
 * between calls, so a change shows in the next check.
 */
#include "app/login.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

#include "platform/text_codec.h"
#include "store/item_store.h"
#include "store/program_paths.h"

namespace qinghe {
namespace {

// These texts address the values inside login files already saved. With another name key, a stored
// account would read as an empty name, which counts as a login switched off.
const QString kSection = QStringLiteral("登录设置");
const QString kNameKey = QStringLiteral("用户名");
const QString kPasswordKey = QStringLiteral("登录密码");

const QString kWrongPassword = QStringLiteral("登录密码错误！");
const QString kWrongBuiltInPassword = QStringLiteral("登录密码错误,初始密码:5907");
const QString kNotSaved = QStringLiteral("登录设置无法保存!");

bool login_file_exists() {
    return QFileInfo::exists(login_path());
}

StoreDocument login_file() {
    return StoreDocument(login_path());
}

// The login file read once for a whole check, so it is decrypted once.
struct StoredAccount {
    LoginFileState state = LoginFileState::Missing;
    QString name;
    QString password;
};

StoredAccount stored_account() {
    // The empty braces leave the state at its default, Missing, so callers need no file test of
    // their own.
    if (!login_file_exists()) return {};
    const StoreBatch file = login_file().batch();
    StoredAccount account{LoginFileState::Account, file.read(kSection, kNameKey),
                          file.read(kSection, kPasswordKey)};
    // The name alone decides: a password stored beside an empty name does not make an account.
    if (account.name.isEmpty()) account.state = LoginFileState::Disabled;
    return account;
}

// One write of the whole file, which makes it when it is missing: a crash leaves the file as
// it was or holding the account, never an empty file, which would switch the login off.
bool write_account(const QString& name, const QString& password) {
    StoreBatch file = login_file().batch();
    file.take_missing_as_empty();
    // The chain stops at the first failure, so commit runs only after both values were taken and a
    // name is not saved without its password.
    return file.write(kSection, kNameKey, name) && file.write(kSection, kPasswordKey, password) &&
           file.commit();
}

}  // namespace

LoginFileState login_file_state() {
    return stored_account().state;
}

bool login_needed() {
    return login_file_state() != LoginFileState::Disabled;
}

QString stored_login_name() {
    return login_file().read(kSection, kNameKey);
}

bool matches_stored_login_password(const QString& text) {
    return text == login_file().read(kSection, kPasswordKey);
}

LoginTexts initial_login_texts() {
    const StoredAccount account = stored_account();
    if (account.state == LoginFileState::Account) return {account.name, QString()};
    return {kBuiltInLoginName, kBuiltInLoginPassword};
}

LoginCheck check_login(const QString& name_text, const QString& password_text) {
    const StoredAccount account = stored_account();
    switch (account.state) {
        case LoginFileState::Disabled:
            return {LoginOutcome::Ignored, QString()};
        case LoginFileState::Account:
            if (password_text == account.password) return {LoginOutcome::Accepted, QString()};
            return {LoginOutcome::Refused, kWrongPassword};
        // Missing is the one state that goes on to the comparison with the built-in account; the
        // other two have returned by then.
        case LoginFileState::Missing:
            break;
    }
    if (name_text == kBuiltInLoginName && password_text == kBuiltInLoginPassword) {
        return {LoginOutcome::Accepted, QString()};
    }
    return {LoginOutcome::Refused, kWrongBuiltInPassword};
}

LoginSettingsResult save_login_settings(const QString& name, const QString& password,
                                        const QString& password_again) {
    using enum LoginSettingsOutcome;
    // The first failing check decides the result: an empty name with two differing passwords gives
    // NameRefused, not PasswordsDiffer. Nothing is written until all of them have passed.
    if (name.isEmpty()) return {NameRefused, QStringLiteral("用户名不能为空!")};
    if (QString m = unkept_character_message(QStringLiteral("用户名"), name); !m.isEmpty()) {
        return {NameRefused, std::move(m)};
    }
    if (password.isEmpty()) return {PasswordRefused, QStringLiteral("登录密码不能为空!")};
    if (QString m = unkept_character_message(QStringLiteral("登录密码"), password); !m.isEmpty()) {
        return {PasswordRefused, std::move(m)};
    }
    if (password != password_again) {
        return {PasswordsDiffer, QStringLiteral("再次输入的新密码不一致,请重新输入新密码!")};
    }
    if (!write_account(name, password)) return {Failed, kNotSaved};
    return {Done, QStringLiteral("修改成功,请记住修改后的登录密码!")};
}

LoginSettingsResult disable_login_window() {
    // The empty name is what stored_account reads as Disabled; the old password is overwritten
    // along with it.
    if (!write_account(QString(), QString())) return {LoginSettingsOutcome::Failed, kNotSaved};
    return {LoginSettingsOutcome::Done,
            QStringLiteral("已经取消登录,系统启动时将不再打开登录窗口!")};
}

LoginSettingsResult reset_login_settings() {
    const QString path = login_path();
    // A file that is already gone counts as success. QFile::remove returns false for a missing
    // file, so without the first test a second reset would report a failure.
    if (login_file_exists() && !QFile::remove(path)) {
        return {LoginSettingsOutcome::Failed,
                QStringLiteral("登录设置文件无法删除,没有恢复初始设置!")};
    }
    return {LoginSettingsOutcome::Done,
            QStringLiteral("已经恢复到初始登录设置,用户名:admin,密码:5907!")};
}

}  // namespace qinghe
