// An editable list box whose typed text counts as chosen only on Enter or a choice from its
// list, never because the focus went elsewhere.
#pragma once

#include <QComboBox>

namespace qinghe {

class ChoiceBox : public QComboBox {
    Q_OBJECT
  public:
    explicit ChoiceBox(QWidget* parent = nullptr);

  Q_SIGNALS:
    // An item chosen from the list (mouse, arrow keys, wheel) or the text entered with Enter,
    // whether or not it names an item: the handler says what is wrong with it.
    void chosen();

  protected:
    void focusOutEvent(QFocusEvent* event) override;

  private:
    // Qt takes a typed text that names an item as chosen when the box loses the focus: a click
    // on any other control, a question shown, another window activated. Such a choice runs
    // nothing here, so that no command acts on a value the user did not confirm.
    bool leaving_ = false;
    // Enter pressed: the text is taken once as the editing finishes, not again from the choice
    // Qt makes of it then.
    bool entered_ = false;
};

}  // namespace qinghe
