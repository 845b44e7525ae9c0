// Changing, restoring or switching off the login account.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qinghe {

struct LoginSettingsResult;

// With an account set the window first asks for its password (the name, one password box,
// buttons disabled) and turns into the new-account form as soon as the typed text matches.
class LoginSettingsWindow : public QDialog {
    Q_OBJECT
  public:
    explicit LoginSettingsWindow(QWidget* parent = nullptr);

    // True while the window still asks for the current password.
    bool asking_current_password() const;

  private:
    void password_changed();
    void save();
    void disable_login();
    void reset();
    // Shows the result's message and closes the window when it was done.
    bool finish(const LoginSettingsResult& result);

    QLabel* name_label_;
    QLabel* password_label_;
    QLabel* again_label_;
    QLineEdit* name_box_;
    QLineEdit* password_box_;
    QLineEdit* again_box_;
    QPushButton* save_button_;
    QPushButton* disable_button_;
    QPushButton* reset_button_;
    // Kept apart from the third box's visibility, which says nothing before the window shows.
    bool asking_current_ = false;
};

}  // namespace qinghe
