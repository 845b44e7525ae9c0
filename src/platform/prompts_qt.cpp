#include "platform/prompts_qt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

#include "platform/window_place_qt.h"
#include "platform/window_width_qt.h"

namespace qinghe {
namespace {

QWidget* parent_window() {
    return QApplication::activeWindow();
}

// Qt's file model writes dates and sizes in the system's locale, whatever the program's is, so a
// Chinese dialog would list "13 Dec" beside 修改日期.
class ProgramLocaleFileColumns : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files) return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
            case 1:
                return files->isDir(source) ? QString()
                                            : QLocale().formattedDataSize(files->size(source));
            case 3:
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
            default:
                return QIdentityProxyModel::data(index, role);
        }
    }
};

// The dialogs' own lists follow the program's locale (a desktop's native dialog ignores this and
// shows the desktop's).
void list_in_program_locale(QFileDialog& dialog) {
    dialog.setProxyModel(new ProgramLocaleFileColumns(&dialog));
}

// A message without a caption of its own carries the program's name.
QString caption_or_name(const QString& caption) {
    return caption.isEmpty() ? QApplication::applicationName() : caption;
}

// A message box as wide as its caption needs; the button that closed it.
QMessageBox::StandardButton show_message(QMessageBox::Icon icon, const QString& caption,
                                         const QString& text, QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton default_button) {
    QMessageBox box(icon, caption_or_name(caption), text, buttons, parent_window());
    box.setDefaultButton(default_button);
    keep_above_windows_on_top(&box);
    fit_width_to_title(&box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void QtPrompts::information(const QString& text, const QString& caption) {
    show_message(QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::NoButton);
}

void QtPrompts::question_notice(const QString& text, const QString& caption) {
    show_message(QMessageBox::Question, caption, text, QMessageBox::Ok, QMessageBox::NoButton);
}

bool QtPrompts::question(const QString& text, const QString& caption) {
    return show_message(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::No) == QMessageBox::Yes;
}

Prompts::Answer QtPrompts::question_or_cancel(const QString& text, const QString& caption) {
    switch (show_message(QMessageBox::Question, caption, text,
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                         QMessageBox::Yes)) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            // The title bar's close and Escape call the step off as Cancel does.
            return Answer::Cancel;
    }
}

std::optional<QString> QtPrompts::input_text(const QString& text, const QString& caption,
                                             const QString& initial, bool masked) {
    QInputDialog dialog(parent_window());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(text);
    dialog.setTextValue(initial);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    keep_above_windows_on_top(&dialog);
    fit_width_to_title(&dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

QString QtPrompts::open_file(const QString& caption, const QString& filter, const QString& folder) {
    QFileDialog dialog(parent_window(), caption, folder, qt_file_filter(filter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    list_in_program_locale(dialog);
    keep_above_windows_on_top(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

QString QtPrompts::save_file(const QString& caption, const QString& filter,
                             const QString& initial_path) {
    QFileDialog dialog(parent_window(), caption, QString(), qt_file_filter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A typed name gets its ending before the dialog looks for a file to replace, so the
    // question comes for the file that will be written.
    dialog.setDefaultSuffix(default_suffix(filter));
    list_in_program_locale(dialog);
    keep_above_windows_on_top(&dialog);
    const QFileInfo initial(initial_path);
    // Without a path the dialog stays in its working folder, where a bare name leaves it too;
    // an empty folder set would show the top of the file system.
    if (!initial_path.isEmpty() && initial.isDir()) {
        dialog.setDirectory(initial_path);
    } else if (!initial_path.isEmpty()) {
        if (initial_path.contains(u'/')) dialog.setDirectory(initial.absolutePath());
        dialog.selectFile(initial.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

QString QtPrompts::choose_folder(const QString& caption, const QString& folder) {
    QFileDialog dialog(parent_window(), caption, folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    list_in_program_locale(dialog);
    keep_above_windows_on_top(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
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
