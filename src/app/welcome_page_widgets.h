// The welcome page of the main window: a painted landscape with the program's name on it.
#pragma once

#include <QWidget>

class QLabel;

namespace qinghe {

class WelcomePage : public QWidget {
    Q_OBJECT
  public:
    explicit WelcomePage(QWidget* parent = nullptr);

    QLabel* title_label() const { return title_; }
    QLabel* line_label() const { return line_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void place_labels();

    QLabel* title_;
    QLabel* line_;
};

}  // namespace qinghe
