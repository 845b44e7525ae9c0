// The login window shown at start before the main window may be used.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qinghe {

class LoginWindow : public QDialog {
    Q_OBJECT
  public:
    explicit LoginWindow(QWidget* parent = nullptr);

    // 登录 and Enter in the password box: accepts the dialog when the password is right.
    void log_in();

  private:
    QLineEdit* name_box_;
    QLineEdit* password_box_;
    QPushButton* login_button_;
    QPushButton* cancel_button_;
};

// Shows the login window modally when a login is needed; true when the program may go on
// (no login needed, or the login succeeded). Cancelling or closing the window gives false.
bool run_login_if_needed(QWidget* parent = nullptr);

// The password boxes of the login windows show "*" for every character.
void mask_with_stars(QLineEdit* box);

}  // namespace qinghe
