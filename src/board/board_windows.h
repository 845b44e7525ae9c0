// The board windows that change what a click on the master grid does while they are open.
#pragma once

#include <QString>

namespace qinghe {

// What the board asks of the open pre-placement window while clicks place lessons.
class PreplacePanel {
  public:
    // The window chooses the class of the clicked column, with the subject it shows.
    virtual void follow_class(const QString& class_name) = 0;
    virtual void show_remaining(int remaining) = 0;

  protected:
    ~PreplacePanel() = default;
};

// What a click on a lesson does while the pre-placement window offers its two one-by-one modes.
enum class HandMode { None, Fix, Release };

// Which of those windows are open. It belongs to the windows, which the main window owns, and
// not to the open file: the clicks of the board are told it with each click.
struct BoardWindows {
    bool lesson_filter = false;
    // The subject the lesson filter shows, counted when an empty cell is clicked.
    QString filter_subject;
    // The pre-placement window while it is open, and its mode.
    PreplacePanel* preplace = nullptr;
    HandMode hand_mode = HandMode::None;
    bool personal_timetable = false;
    // True while an automatic run fills the grid. The run reads the grid once and trusts that
    // nothing else changes it until it ends, so every board window's commands are off and
    // refuse meanwhile, also when reached some other way than by their controls.
    bool scheduling = false;
};

}  // namespace qinghe
