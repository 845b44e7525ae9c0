/*
 * Runs a dialog that uses the same widgets for two phases: asking for the current password, then
 * taking a new account. The constructor picks the phase from the stored name, and password_changed
 * moves from the first to the second, with no way back. The buttons pass the work to the functions
 * of app/login.h, and finish shows the answer and closes the window on success. asking_current_
 * holds the phase and must change together with the labels, the third box and the buttons.
 */
#include "app/login_settings_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/login.h"
#include "app/login_window.h"
#include "platform/prompts.h"
#include "platform/window_width_qt.h"

namespace qinghe {
namespace {

// Needed twice: for the labels as they are built, and in password_changed, which puts them back
// after the first phase has shown other words.
const QString kNewName = QStringLiteral("新登录名:");
const QString kNewPassword = QStringLiteral("新登录密码:");
const QString kPasswordAgain = QStringLiteral("再输一遍新密码:");

}  // namespace

LoginSettingsWindow::LoginSettingsWindow(QWidget* parent)
    : QDialog(parent),
      name_label_(new QLabel(kNewName, this)),
      password_label_(new QLabel(kNewPassword, this)),
      again_label_(new QLabel(kPasswordAgain, this)),
      name_box_(new QLineEdit(this)),
      password_box_(new QLineEdit(this)),
      again_box_(new QLineEdit(this)),
      save_button_(new QPushButton(QStringLiteral("修改设置"), this)),
      disable_button_(new QPushButton(QStringLiteral("取消登录窗口"), this)),
      reset_button_(new QPushButton(QStringLiteral("恢复初始"), this)) {
    setWindowTitle(QStringLiteral("登录设置"));

    name_label_->setObjectName(QStringLiteral("标签1"));
    password_label_->setObjectName(QStringLiteral("标签2"));
    again_label_->setObjectName(QStringLiteral("标签3"));
    name_box_->setObjectName(QStringLiteral("编辑框1"));
    password_box_->setObjectName(QStringLiteral("编辑框2"));
    again_box_->setObjectName(QStringLiteral("编辑框3"));
    mask_with_stars(password_box_);
    mask_with_stars(again_box_);
    save_button_->setObjectName(QStringLiteral("按钮1"));
    disable_button_->setObjectName(QStringLiteral("按钮2"));
    reset_button_->setObjectName(QStringLiteral("按钮3"));
    // Enter in a box must not press a button on its own.
    for (QPushButton* b : {save_button_, disable_button_, reset_button_}) {
        // Push buttons in a QDialog start out auto-default, so setDefault(false) alone would still
        // let Enter press one.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* fields = new QGridLayout;
    fields->addWidget(name_label_, 0, 0);
    fields->addWidget(name_box_, 0, 1);
    fields->addWidget(password_label_, 1, 0);
    fields->addWidget(password_box_, 1, 1);
    fields->addWidget(again_label_, 2, 0);
    fields->addWidget(again_box_, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save_button_);
    buttons->addWidget(disable_button_);
    buttons->addWidget(reset_button_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // The name is empty both without a login file and with the login switched off. There is then
    // no password to ask for, and the window opens directly as the new-account form.
    const QString name = stored_login_name();
    if (!name.isEmpty()) {
        asking_current_ = true;
        // A child hidden explicitly stays hidden when its window is shown, so the third row does
        // not appear until password_changed shows it.
        again_box_->hide();
        again_label_->hide();
        // Until the password matches, none of the three actions on the account can be started.
        for (QPushButton* b : {save_button_, disable_button_, reset_button_}) b->setEnabled(false);
        name_box_->setText(name);
        name_label_->setText(QStringLiteral("原登录名:"));
        password_label_->setText(QStringLiteral("请填原登录密码:"));
        password_box_->setFocus();
    }

    connect(password_box_, &QLineEdit::textChanged, this, &LoginSettingsWindow::password_changed);
    connect(save_button_, &QPushButton::clicked, this, &LoginSettingsWindow::save);
    connect(disable_button_, &QPushButton::clicked, this, &LoginSettingsWindow::disable_login);
    connect(reset_button_, &QPushButton::clicked, this, &LoginSettingsWindow::reset);
    fit_width_to_title(this);
}

bool LoginSettingsWindow::asking_current_password() const {
    return asking_current_;
}

void LoginSettingsWindow::password_changed() {
    // The signal also comes in the second phase, both from typing and from the clear() calls in
    // save, and must do nothing there.
    if (!asking_current_password()) return;
    // The test runs at each change, with no Enter needed: for a stored "abc", typing "a" and "ab"
    // does nothing and the third key opens the form.
    if (!matches_stored_login_password(password_box_->text())) return;
    // The phase ends first: emptying the password box below changes its text again, and that
    // change must not be checked against the stored password.
    asking_current_ = false;
    again_box_->show();
    again_label_->show();
    for (QPushButton* b : {save_button_, disable_button_, reset_button_}) b->setEnabled(true);
    name_label_->setText(kNewName);
    password_label_->setText(kNewPassword);
    again_label_->setText(kPasswordAgain);
    // The old name and password are emptied so that they are not taken for the new account.
    name_box_->clear();
    password_box_->clear();
    again_box_->clear();
    name_box_->setFocus();
}

bool LoginSettingsWindow::finish(const LoginSettingsResult& result) {
    // Each outcome shows its message, but only Done closes the window; after the others it stays
    // open for another try.
    prompts().information(result.message, QString());
    if (result.outcome != LoginSettingsOutcome::Done) return false;
    accept();
    return true;
}

void LoginSettingsWindow::save() {
    const LoginSettingsResult result =
        save_login_settings(name_box_->text(), password_box_->text(), again_box_->text());
    // After Done the window has closed and no box needs the focus. Done is still listed in the
    // switch to keep it complete.
    if (finish(result)) return;
    // A refused field gets the focus, so the user can fill it at once.
    switch (result.outcome) {
        case LoginSettingsOutcome::NameRefused:
            name_box_->setFocus();
            break;
        case LoginSettingsOutcome::PasswordRefused:
            password_box_->setFocus();
            break;
        case LoginSettingsOutcome::PasswordsDiffer:
            // Which of the two was mistyped cannot be known, so both are emptied. The name has
            // passed its checks by then and stays.
            password_box_->clear();
            again_box_->clear();
            password_box_->setFocus();
            break;
        case LoginSettingsOutcome::Done:
        case LoginSettingsOutcome::Failed:
            break;
    }
}

void LoginSettingsWindow::disable_login() {
    // The returned bool is not needed, as a failure here has no field to go back to.
    finish(disable_login_window());
}

void LoginSettingsWindow::reset() {
    finish(reset_login_settings());
}

}  // namespace qinghe
