/*
 * Swaps the default template for the program's own by whole-file copies and later undoes it. The
 * backup file's existence is the only record of a swap, so install and restore both depend on it.
 */
#include "output/word_template.h"

#include <QFile>
#include <QFileInfo>

#include "platform/file_io.h"
#include "store/program_paths.h"

namespace qinghe {
namespace {

// A copy that replaces the target whole or leaves it as it was.
bool copy_over(const QString& from, const QString& to) {
    const std::optional<QByteArray> bytes = read_whole_file(from);
    // This tests whether the read gave a value, not whether it holds bytes.
    return bytes && write_whole_file(to, *bytes);
}

}  // namespace

WordTemplatePaths word_template_paths() {
    const QString folder = program_folder() + QStringLiteral("/文字处理模板");
    return {folder + QStringLiteral("/Normal.dot"), folder + QStringLiteral("/Normal2.dot"),
            program_folder() + QStringLiteral("/Normal.dot")};
}

bool install_word_normal_template(const WordTemplatePaths& paths) {
    if (!QFileInfo(paths.backup).isFile() && !copy_over(paths.normal, paths.backup)) return false;
    // If this copy fails, the backup stays, and a later restore writes it back.
    return copy_over(paths.program, paths.normal);
}

bool restore_word_normal_template(const WordTemplatePaths& paths) {
    if (!copy_over(paths.backup, paths.normal)) return false;
    // A failed removal returns false although the default is already back.
    return QFile::remove(paths.backup);
}

void restore_word_template_if_backed_up(const WordTemplatePaths& paths) {
    if (QFileInfo(paths.backup).isFile()) restore_word_normal_template(paths);
}

}  // namespace qinghe
