#include "platform/prompts_qt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

namespace qinghe {
namespace {

QWidget* parent_window() {
    return QApplication::activeWindow();
}

// A message without a caption of its own carries the program's name.
QString caption_or_name(const QString& caption) {
    return caption.isEmpty() ? QApplication::applicationName() : caption;
}

}  // namespace

void QtPrompts::information(const QString& text, const QString& caption) {
    QMessageBox::information(parent_window(), caption_or_name(caption), text);
}

void QtPrompts::question_notice(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption_or_name(caption), text, QMessageBox::Ok,
                    parent_window());
    box.exec();
}

bool QtPrompts::question(const QString& text, const QString& caption) {
    return QMessageBox::question(parent_window(), caption_or_name(caption), text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtPrompts::input_text(const QString& text, const QString& caption,
                                             const QString& initial, bool masked) {
    bool ok = false;
    QString value =
        QInputDialog::getText(parent_window(), caption, text,
                              masked ? QLineEdit::Password : QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return value;
}

QString QtPrompts::open_file(const QString& caption, const QString& filter, const QString& folder) {
    return QFileDialog::getOpenFileName(parent_window(), caption, folder, qt_file_filter(filter));
}

QString QtPrompts::save_file(const QString& caption, const QString& filter,
                             const QString& initial_path) {
    return QFileDialog::getSaveFileName(parent_window(), caption, initial_path,
                                        qt_file_filter(filter));
}

QString QtPrompts::choose_folder(const QString& caption, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent_window(), caption, folder);
}

}  // namespace qinghe

namespace qinghe {

bool QtPrompts::open_document(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtPrompts::reveal_file(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

}  // namespace qinghe
