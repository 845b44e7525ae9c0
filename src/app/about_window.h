// 关于窗口: the program's name, version and where to get help.
#pragma once

#include <QDialog>

namespace qinghe {

class AboutWindow : public QDialog {
    Q_OBJECT
  public:
    explicit AboutWindow(QWidget* parent = nullptr);
};

}  // namespace qinghe
