/*
 * Builds a small dialog from top to bottom in its constructor: the program's icon, a larger bold
 * heading, the version and a framed text block, with a single OK button below. Nothing updates the
 * labels afterwards, so the texts stay as they were at construction.
 */
#include "app/about_window.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

#include "app/program_icon.h"
#include "platform/window_width_qt.h"
#include "timetable/program_name.h"

namespace qinghe {

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("关于窗口"));
    setWindowIcon(program_icon());
    auto* layout = new QVBoxLayout(this);

    auto* icon = new QLabel(this);
    icon->setPixmap(program_icon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    auto* heading = new QLabel(QStringLiteral("青禾排课系统相关信息"), this);
    heading->setObjectName(QStringLiteral("标签1"));
    // Changes a copy of the label's own font, so the heading grows relative to whatever font is in
    // use: a 9-point font gives a 13-point heading.
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    heading->setFont(f);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto* version = new QLabel(QStringLiteral("当前版本:1.5"), this);
    version->setObjectName(QStringLiteral("标签2"));
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);

    auto* block = new QLabel(QStringLiteral("软件名称:") + kProgramName +
                                 QStringLiteral("\n用途:中小学每周课表的编排、调整、打印与考勤登记"
                                                "\n技术支持:请与本校信息中心联系"),
                             this);
    block->setObjectName(QStringLiteral("标签3"));
    block->setFrameShape(QFrame::StyledPanel);
    block->setMargin(10);
    layout->addWidget(block);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // OK ends the dialog through accept(), which hides it; the object itself lives on until its
    // parent or owner deletes it.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    fit_width_to_title(this);
}

}  // namespace qinghe
