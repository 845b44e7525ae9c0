/*
 * Moves the subject grid between its text rows and workbook files. Import checks the header first,
 * then collects complaints over the subject rows and hands rows on only if there are none. Both
 * exports build a workbook from text rows and share one write-and-report step, differing in the
 * rows they pass and in how the path is found. Nothing here touches the editor: callers pass texts
 * in and receive rows through a callback or the return value.
 */
#include "setup/subject_workbook.h"

#include "platform/prompts.h"
#include "platform/workbook_reader.h"
#include "setup/name_check.h"
#include "setup/setup_workbooks.h"
#include "setup/subject_settings.h"
#include "store/program_paths.h"

namespace qinghe {

using namespace workbook_texts;

namespace {

const QString kHeaderMismatch =
    QStringLiteral("选择的电子表格表头与当前课表文件的表头不吻合,请导出空表模板重新填写再导入!");
// A long list of bad cells would make a message box taller than the screen.
constexpr int kBadCellsListed = 10;

// Success and failure are both reported here, so callers pass the result on without a message of
// their own.
bool write_and_reveal(const SubjectGridRows& rows, const QString& path) {
    Workbook book = subject_grid_workbook(rows);
    if (!book.save_as(path)) {
        report_workbook_not_written(path);
        return false;
    }
    report_workbook_written(path);
    return true;
}

}  // namespace

QString subject_template_path() {
    return program_folder() + u'/' + kSubjectTemplateFileName;
}

SubjectWorkbookRead read_subject_workbook(const QString& path, const QStringList& header) {
    WorkbookReadError error = WorkbookReadError::none;
    const std::optional<SheetTexts> sheet = read_first_sheet(path, &error);
    if (!sheet) return {std::nullopt, workbook_read_failure(path, error)};

    const int columns = static_cast<int>(header.size());
    for (int c = 0; c < columns; ++c) {
        if (sheet->cell_text(0, c) != header[c]) return {std::nullopt, kHeaderMismatch};
    }

    SubjectGridRows rows{header};
    QStringList bad;
    // Two rows of one subject would share its stored keys: one row's periods would be lost.
    HeldNames held(NameKind::Subject);
    // The loop has no row limit: it relies on cell_text() giving an empty text past the sheet's
    // last used row, which ends it as a missing name.
    for (int r = 1;; ++r) {
        // Blanks go as they do from a typed name.
        const QString name = entered_name(NameKind::Subject, sheet->cell_text(r, 0));
        // The totals row of an exported grid is recounted by the grid, never taken as a subject.
        if (name.isEmpty() || name == subject_keys::kTotalsLabel) break;
        QStringList row{name};
        const QString cell = workbook_cell_name(r, 0);
        // A name is entered in `held` only after passing the check, so a row adds at most one
        // complaint about its name.
        if (auto refusal = check_name(NameKind::Subject, name)) {
            bad << cell + QStringLiteral(": ") + *refusal;
        } else if (auto held_twice = held.take(name, cell)) {
            bad << cell + QStringLiteral(": ") + *held_twice;
        }
        for (int c = 1; c < columns; ++c) {
            const QString text = sheet->cell_text(r, c);
            const std::optional<QString> periods = period_cell_text(text);
            if (!periods) {
                bad << workbook_cell_name(r, c) + QStringLiteral(" “") + text +
                           QStringLiteral("”: ") + kPeriodDigitsOnly;
            }
            // A refused text is kept as it stands so the row keeps its full width; such rows are
            // never returned, because `bad` is then not empty.
            row << periods.value_or(text);
        }
        rows << row;
    }
    if (!bad.isEmpty())
        return {std::nullopt,
                capped_list_message(QStringLiteral("电子表格里有以下内容不能导入,表格没有改动:"),
                                    bad, kBadCellsListed)};
    return {std::move(rows), QString()};
}

std::optional<SubjectGridRows> import_subject_settings(
    const SubjectGridRows& grid, const std::function<void(const SubjectGridRows&)>& show) {
    // The first row serves as the expected header below, so a grid without rows has to stop here.
    if (grid.isEmpty()) return std::nullopt;
    const QString path = prompts().open_file(
        QStringLiteral("导入科目设置"), QStringLiteral("*.xlsx;*.xls|*.xlsx;*.xls"), QString());
    if (path.isEmpty()) return std::nullopt;
    SubjectWorkbookRead read = read_subject_workbook(path, grid.first());
    if (!read.rows) {
        prompts().information(read.message, QString());
        return std::nullopt;
    }
    if (show) show(*read.rows);
    prompts().information(kImported, QString());
    // `read.rows` is a member, not a local variable, so without the explicit move it would be
    // copied.
    return std::move(read.rows);
}

Workbook subject_grid_workbook(const SubjectGridRows& rows) {
    Workbook book;
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        for (int c = 0; c < row.size(); ++c) {
            // Sheet columns and rows count from 1, the lists from 0: r = 1 and c = 2 address the
            // third column of row 2.
            book.set_range(sheet_column_name(c + 1) + QString::number(r + 1));
            book.write_value(row[c]);
        }
    }
    return book;
}

bool export_subject_settings(const SubjectGridRows& grid, const QString& timetable_name) {
    const QString offered =
        offered_save_name({timetable_name, QStringLiteral("科目设置")}, kWorkbookSuffix);
    const QString path =
        choose_save_path(QStringLiteral("导出科目设置"), QStringLiteral("*.xlsx|*.xlsx"), offered,
                         with_workbook_suffix);
    if (path.isEmpty()) {
        prompts().question_notice(kNoFileName, QString());
        return false;
    }
    return write_and_reveal(grid, path);
}

bool export_subject_template(const SubjectGridRows& grid) {
    SubjectGridRows header_only;
    // An empty grid has no first row to take; the template is then written without any cells.
    if (!grid.isEmpty()) header_only << grid.first();
    return write_and_reveal(header_only, subject_template_path());
}

}  // namespace qinghe
