// The login account: who may open the program, kept in the encrypted login file "dlsz.PZ".
#pragma once

#include <QString>

namespace qinghe {

// The account that applies while there is no login file.
inline const QString kBuiltInLoginName = QStringLiteral("admin");
inline const QString kBuiltInLoginPassword = QStringLiteral("5907");

enum class LoginFileState {
    Missing,   // no login file: the built-in account applies
    Disabled,  // a login file with an empty user name: no login at start
    Account,   // a login file with a user name: that account applies
};

LoginFileState login_file_state();

// False only when the login has been switched off.
bool login_needed();

// The stored user name; "" without a file or an account.
QString stored_login_name();

// True when `text` is exactly the stored login password (a missing one reads as "").
bool matches_stored_login_password(const QString& text);

// What the login window's two boxes hold when it opens: the stored name and an empty
// password, or the built-in account filled in so that 登录 logs in at once.
struct LoginTexts {
    QString name;
    QString password;
};
LoginTexts initial_login_texts();

enum class LoginOutcome {
    Accepted,
    Refused,  // the message is shown and the password box starts again empty
    Ignored,  // the login was switched off meanwhile: nothing happens
};
struct LoginCheck {
    LoginOutcome outcome;
    QString message;  // only with Refused
};
// With a stored account only the password decides; the name box is read-only anyway.
LoginCheck check_login(const QString& name_text, const QString& password_text);

enum class LoginSettingsOutcome {
    Done,
    NameRefused,      // empty, or holding a character the file cannot keep
    PasswordRefused,  // the same for the password
    PasswordsDiffer,  // both password boxes start again empty
    Failed,           // the login file is as it was
};
struct LoginSettingsResult {
    LoginSettingsOutcome outcome;
    QString message;  // every outcome shows one
};

// 修改设置: stores the new account.
LoginSettingsResult save_login_settings(const QString& name, const QString& password,
                                        const QString& password_again);
// 取消登录窗口: keeps a login file with an empty account, so no login is asked at start.
LoginSettingsResult disable_login_window();
// 恢复初始: removes the login file; the built-in account applies again.
LoginSettingsResult reset_login_settings();

}  // namespace qinghe
