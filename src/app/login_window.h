// The login window shown at start before the main window may be used.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qinghe {

// Start-up shows it modally when a login is needed: accepted means logged in; 取消, Esc and
// closing the window reject it, and the program ends.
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

// The password boxes of the login windows show "*" for every character.
void mask_with_stars(QLineEdit* box);

}  // namespace qinghe
