/*
 * Drives widgets with simulated clicks and keys, finding named controls through child() and
 * reporting trouble as test failures. The larger steps are built from the small ones: filling the
 * setup window goes through choose() and replace_text(). A failed ASSERT leaves only the function
 * it stands in, so the caller carries on with its next step.
 */
#include "support/gui_steps.h"

#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "app/login_window.h"
#include "app/main_window.h"
#include "setup/school_setup_window.h"
#include "support/grid_cells.h"

namespace qinghe::test {

void choose(QComboBox* box, const QString& text) {
    ASSERT_NE(box, nullptr);
    const int target = box->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    // Changing the index from code does not emit the box's activated signal, but a key press does.
    // The box is therefore set one item short and the key makes the last move: for target 3 it is
    // set to 2, then Down reaches 3.
    if (target > 0) {
        box->setCurrentIndex(target - 1);
        QTest::keyClick(box, Qt::Key_Down);
    } else {
        // Nothing stands above item 0, so it is reached from item 1 with Up; the list needs at
        // least two items.
        box->setCurrentIndex(1);
        QTest::keyClick(box, Qt::Key_Up);
    }
    ASSERT_EQ(box->currentText(), text);
}

void replace_text(QLineEdit* box, const QString& text) {
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->clear();
    // Chinese text comes as an input method commits it, the rest from the keyboard.
    bool ascii = true;
    // An empty text counts as ASCII: no key is sent and the box stays cleared.
    for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(box, text);
    } else {
        box->insert(text);
    }
}

void answer_login_with_built_in_account(std::function<void()> after) {
    // This only queues the answer and returns, so it must be called before the login window's
    // exec(), whose event loop then runs it.
    answer_modal<LoginWindow>([after = std::move(after)](LoginWindow& w) {
        // The name cannot be typed over: it shows the account the password is for.
        auto* name = child<QLineEdit>(w, QStringLiteral("用户名框"));
        if (name) {
            EXPECT_EQ(name->text(), QStringLiteral("admin"));
        }
        replace_text(child<QLineEdit>(w, QStringLiteral("密码框")), QStringLiteral("5907"));
        if (auto* login = child<QPushButton>(w, QStringLiteral("按钮1"))) {
            QTest::mouseClick(login, Qt::LeftButton);
        }
        EXPECT_EQ(w.result(), QDialog::Accepted);
        // The login's exec() has not returned yet, so `after` can queue the answer to a window
        // that opens next.
        if (after) after();
    });
}

void fill_school_setup(SchoolSetupWindow& w) {
    choose(child<QComboBox>(w, QStringLiteral("组合框1")), QStringLiteral("初中"));
    choose(child<QComboBox>(w, QStringLiteral("组合框2")), QStringLiteral("1"));
    choose(child<QComboBox>(w, QStringLiteral("组合框3")), QStringLiteral("2"));
    replace_text(child<QLineEdit>(w, QStringLiteral("编辑框1")), QStringLiteral("青禾中学"));
    choose(child<QComboBox>(w, QStringLiteral("组合框9")), QStringLiteral("2025"));
    choose(child<QComboBox>(w, QStringLiteral("组合框11")), QStringLiteral("一"));
    auto* grid = child<QTableWidget>(w, QStringLiteral("高级表格1"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 1);
    const QStringList row = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("0"),
                             QStringLiteral("0")};
    // Column 0 is left alone: 2, 3, 0 and 0 go into columns 1 to 4.
    for (int c = 0; c < row.size(); ++c) {
        ASSERT_NE(grid->item(0, c + 1), nullptr);
        grid->item(0, c + 1)->setText(row[c]);
    }
}

void type_into_cell(QAbstractItemView* grid, int row, int col, const QString& text) {
    ASSERT_NE(grid, nullptr);
    const QRect r = grid->visualRect(grid->model()->index(row, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    // The editor is found by its keyboard focus, so the window must be active when the double
    // click opens it.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no editor at " << row << "," << col << " editable "
                               << cell_editable(grid, row, col) << " focus "
                               << (QApplication::focusWidget()
                                       ? QApplication::focusWidget()->metaObject()->className()
                                       : "none")
                               << " active " << (QApplication::activeWindow() != nullptr)
                               << " current " << current_row(grid) << "," << current_column(grid);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Editors commit on a queued call.
    QApplication::processEvents();
}

void click_tool(MainWindow& window, const QString& name) {
    QAction* action = window.commands().button(name);
    ASSERT_NE(action, nullptr) << name.toStdString();
    QWidget* button = window.commands().tool_bar()->widgetForAction(action);
    // An action that is not on the tool bar has no widget there. Clicking the button rather than
    // triggering the action keeps the user's path.
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace qinghe::test
