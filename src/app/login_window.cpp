/*
 * Shows the login dialog and leaves the decision to check_login. The constructor builds the boxes,
 * fills them from initial_login_texts and connects the signals; Enter in the password box and a
 * click on the login button both lead to log_in. The caller sees the result in the dialog code,
 * accepted after a good check and rejected after a cancel. The masking helper is also used by the
 * login settings window.
 */
#include "app/login_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/login.h"
#include "platform/prompts.h"
#include "platform/window_width_qt.h"
#include "timetable/program_name.h"

namespace qinghe {

void mask_with_stars(QLineEdit* box) {
    // This changes only what is displayed; text() still returns the real password for the check.
    box->setEchoMode(QLineEdit::Password);
    // The style's own mask character differs between platforms.
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

LoginWindow::LoginWindow(QWidget* parent)
    : QDialog(parent),
      name_box_(new QLineEdit(this)),
      password_box_(new QLineEdit(this)),
      login_button_(new QPushButton(QStringLiteral("登录"), this)),
      cancel_button_(new QPushButton(QStringLiteral("取消"), this)) {
    setWindowTitle(kProgramName + QStringLiteral("(登录)"));

    auto* title = new QLabel(QStringLiteral("系统登录"), this);
    title->setObjectName(QStringLiteral("标题"));
    title->setAlignment(Qt::AlignCenter);
    // A changed copy of the font has no effect until setFont puts it back. The fractional sizes
    // matter: 9 points become 13.5, which a whole number could not hold.
    QFont title_font = title->font();
    title_font.setPointSizeF(title_font.pointSizeF() * 1.5);
    title_font.setBold(true);
    title->setFont(title_font);

    name_box_->setObjectName(QStringLiteral("用户名框"));
    // Read-only stops typing but not setText, so the stored name can still be filled in below.
    name_box_->setReadOnly(true);
    password_box_->setObjectName(QStringLiteral("密码框"));
    mask_with_stars(password_box_);
    login_button_->setObjectName(QStringLiteral("按钮1"));
    cancel_button_->setObjectName(QStringLiteral("按钮2"));
    // Enter belongs to the boxes: in the name box it moves on, in the password box it logs in.
    // A default button would take it as well and log in from the name box.
    for (QPushButton* b : {login_button_, cancel_button_}) {
        // Both flags have to go, since a button in a QDialog is auto-default unless told
        // otherwise.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("登录用户:"), this), 0, 0);
    fields->addWidget(name_box_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("登录密码:"), this), 1, 0);
    fields->addWidget(password_box_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(login_button_);
    buttons->addWidget(cancel_button_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // With a stored account the password comes back empty and has to be typed.
    const LoginTexts texts = initial_login_texts();
    name_box_->setText(texts.name);
    password_box_->setText(texts.password);
    // The name cannot be changed, so typing goes straight into the password.
    password_box_->setFocus();

    // The password box is the connection's context object, so the lambda is not called once that
    // box is destroyed.
    connect(name_box_, &QLineEdit::returnPressed, password_box_,
            [this] { password_box_->setFocus(); });
    connect(password_box_, &QLineEdit::returnPressed, this, &LoginWindow::log_in);
    connect(login_button_, &QPushButton::clicked, this, &LoginWindow::log_in);
    connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
    fit_width_to_title(this);
}

void LoginWindow::log_in() {
    const LoginCheck check = check_login(name_box_->text(), password_box_->text());
    switch (check.outcome) {
        case LoginOutcome::Accepted:
            accept();
            break;
        case LoginOutcome::Refused:
            // The dialog stays open after a refusal; only the password is emptied, and the name
            // remains for the next try.
            prompts().information(check.message, QString());
            password_box_->clear();
            password_box_->setFocus();
            break;
        // Neither accept nor reject is called, so the window stays open with its texts unchanged.
        case LoginOutcome::Ignored:
            break;
    }
}

}  // namespace qinghe
