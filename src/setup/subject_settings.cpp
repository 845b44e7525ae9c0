/*
 * Turns the stored subject sections into an editable grid and the grid back into those sections.
 * load_subject_grid builds the grid from a batch, SubjectGridEditor changes it in memory, and
 * save_subject_settings writes it with the pending renames through one commit. The green
 * background is data as well as colour: the save derives the part-time list from it, so code that
 * repaints must leave those cells alone. Rows are told apart by position, with the header first
 * and the totals last, so code that adds or removes rows must keep that order and recount.
 */
#include "setup/subject_settings.h"

#include "platform/prompts.h"
#include "setup/assignments.h"
#include "setup/name_check.h"
#include "setup/rename.h"
#include "store/item_store.h"
#include "timetable/lesson_list.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"
#include "timetable/school_frame.h"

namespace qinghe {

using namespace subject_keys;

// An empty string is an accepted blank while nullopt is a refusal, so callers must test the
// optional and not the text. "12" comes back as "12", "-3" as nullopt.
std::optional<QString> period_cell_text(const QString& typed) {
    const TypedNumber n = read_typed_number(typed);
    if (n.kind == TypedNumber::Kind::Blank) return QString();
    // A plus sign says no more than the digits after it, as the school setup and a spreadsheet
    // read it; the cell keeps the digits alone, for a sign is no count to the cell's readers.
    if (!n.is_number() || n.text.startsWith(u'-') || n.value > kLargestCount) return std::nullopt;
    return n.has_sign ? n.text.mid(1) : n.text;
}

// With the columns set first, set_row_count builds each new row at its full width.
SubjectGridLayout::SubjectGridLayout(int rows, int columns) {
    set_column_count(columns);
    set_row_count(rows);
}

// A position outside the grid yields one shared default cell, so the reference is valid either
// way. A reference into the grid must not be kept across calls that add or remove rows or columns.
const SubjectCell& SubjectGridLayout::cell(int row, int col) const {
    static const SubjectCell empty;
    if (row < 0 || row >= row_count() || col < 0 || col >= columns_) return empty;
    return cells_[row][col];
}

void SubjectGridLayout::set_text(int row, int col, const QString& text) {
    if (row < 0 || row >= row_count() || col < 0 || col >= columns_) return;
    cells_[row][col].text = text;
}

// Setting subject_colour::part_time here is what makes is_part_time true, so a change of colour
// can change what the save writes.
void SubjectGridLayout::set_background(int row, int col, Colorref colour) {
    if (row < 0 || row >= row_count() || col < 0 || col >= columns_) return;
    cells_[row][col].background = colour;
}

void SubjectGridLayout::set_text_colour(int row, int col, Colorref colour) {
    if (row < 0 || row >= row_count() || col < 0 || col >= columns_) return;
    cells_[row][col].text_colour = colour;
}

// Grows and shrinks at the bottom, so the remaining rows keep their index and content; a negative
// count empties the grid.
void SubjectGridLayout::set_row_count(int rows) {
    rows = std::max(0, rows);
    while (row_count() > rows) cells_.removeLast();
    while (row_count() < rows) cells_.append(QList<SubjectCell>(columns_));
}

// The width is held apart from the rows, so a grid without rows still knows how wide the next one
// must be.
void SubjectGridLayout::set_column_count(int columns) {
    columns_ = std::max(0, columns);
    for (QList<SubjectCell>& row : cells_) row.resize(columns_);
}

// Rows from `at` on move down by one, and `at` equal to row_count() appends. The new cells are
// white, which is why the editor colours the 兼职 column again after inserting a subject row.
void SubjectGridLayout::insert_row(int at) {
    cells_.insert(std::clamp(at, 0, row_count()), QList<SubjectCell>(columns_));
}

void SubjectGridLayout::remove_row(int at) {
    if (at >= 0 && at < row_count()) cells_.removeAt(at);
}

// Every row and columns_ must grow together, because the bounds checks use columns_ for all rows.
void SubjectGridLayout::insert_column(int at) {
    at = std::clamp(at, 0, columns_);
    for (QList<SubjectCell>& row : cells_) row.insert(at, SubjectCell{});
    ++columns_;
}

// Colours are not part of the result; subject_grid_from_texts colours just the 兼职 column and the
// totals again.
QList<QStringList> SubjectGridLayout::texts() const {
    QList<QStringList> out;
    for (const QList<SubjectCell>& row : cells_) {
        QStringList texts;
        for (const SubjectCell& c : row) texts.append(c.text);
        out.append(texts);
    }
    return out;
}

// Column 2 is grade 1, because column 1 holds the part-time periods; 语文 in column 1 gives 兼职语文节数.
// Loading and saving both build their keys here, so changing the format would leave periods
// already stored unfound.
QString subject_periods_key(const QString& school_type, int column, const QString& subject) {
    if (column == 1) return kPartTimeColumn + subject + kPeriodsSuffix;
    return grade_label(school_type, column - 1) + kGradeSuffix + subject + kPeriodsSuffix;
}

QString subject_grade_header(const QString& school_type, int grade, int class_count) {
    const QString label = grade_label(school_type, grade);
    // The pre-school grade is no 年级 to its users.
    const QString shown = label == u"学前" ? label : label + kGradeSuffix;
    return shown + u'(' + QString::number(class_count) + u')';
}

// An empty name counts as unlisted whatever the list holds, so the list never colours a nameless
// row.
bool is_listed_part_time(const QString& part_time_list, const QString& subject) {
    return !subject.isEmpty() && parse_name_list(part_time_list).contains(subject);
}

SubjectGridLayout load_subject_grid(const StoreBatch& file, const QList<GradeRecord>& grades) {
    const int grade_count = stored_grade_count(file);
    const QString type = stored_naming_school_type(file);
    const QString count_text = file.read(kSubjectsSection, kSubjectCount);

    // The file's grade count sets the width: 6 grades start as 7 columns, and the insert at 1
    // makes 8, for the name, the part-time periods and the six grades.
    SubjectGridLayout grid(2, grade_count + 1);
    grid.insert_column(1);
    grid.set_text(0, 1, kPartTimeColumn);
    // A missing count keeps this starting row. A stored "0" drops it again once the frame has
    // grades, because set_row_count(1) below leaves just the header.
    if (text_to_int(count_text) == 0) grid.set_text(1, 0, kFirstSubject);
    grid.set_text(0, 0, kCornerLabel);
    // Without a school frame there are no grades to head the columns with.
    if (grades.isEmpty()) return grid;

    for (int g = 1; g <= grade_count; ++g) {
        // The file's grade count and `grades` may differ in length; a grade without a record shows
        // 0 classes.
        const int classes = g <= grades.size() ? grades[g - 1].class_count : 0;
        grid.set_text(0, g + 1, subject_grade_header(type, g, classes));
    }
    if (!count_text.isEmpty()) {
        // The upper bound keeps a damaged count from building a huge grid. Row 0 is the header, so
        // n subjects take n + 1 rows until the totals row is appended.
        const int n = std::clamp(text_to_int(count_text), 0, 10000);
        const QString listed = file.read(kPartTimeSection, kPartTimeKey);
        grid.set_row_count(n + 1);
        for (int r = 1; r <= n; ++r) {
            const QString name = file.read(kSubjectsSection, kSubjectPrefix + QString::number(r));
            grid.set_text(r, 0, name);
            for (int c = 1; c <= grade_count + 1; ++c) {
                grid.set_text(r, c, file.read(kPeriodsSection, subject_periods_key(type, c, name)));
            }
            // The list names subjects, not cells, so every grade cell of a listed subject that
            // holds text turns green, even if just one of them was marked at the save.
            if (!is_listed_part_time(listed, name)) continue;
            grid.set_background(r, 1, subject_colour::part_time);
            for (int c = 2; c <= grade_count + 1; ++c) {
                if (!grid.text(r, c).isEmpty())
                    grid.set_background(r, c, subject_colour::part_time);
            }
        }
    }
    // Appended whatever the last subject is called: a stored subject named 总节数 must not be
    // taken for the totals row and summed over.
    grid.insert_row(grid.row_count());
    grid.set_text(grid.row_count() - 1, 0, kTotalsLabel);
    recount_subject_totals(grid);
    colour_part_time_column(grid);
    return grid;
}

// The label in column 0 of the last row decides whether a totals row exists. A grid without it,
// such as one loaded without grades, gets a new row, so no subject row is overwritten by sums.
void recount_subject_totals(SubjectGridLayout& grid) {
    if (grid.row_count() == 0 || grid.text(grid.row_count() - 1, 0) != kTotalsLabel) {
        grid.insert_row(grid.row_count());
        grid.set_text(grid.row_count() - 1, 0, kTotalsLabel);
    }
    const int last = grid.row_count() - 1;
    for (int c = 1; c < grid.column_count(); ++c) {
        // The sum is 64 bits wide, so a column of large counts does not overflow while adding.
        // Stopping before `last` keeps the old total out of the new one.
        qint64 sum = 0;
        for (int r = 1; r < last; ++r) sum += text_to_int(grid.text(r, c));
        grid.set_text(last, c, QString::number(sum));
        grid.set_background(last, c, subject_colour::totals);
    }
}

// Rows may differ in length: the longest sets the width and the others are padded with empty
// cells, so rows of 3 and 5 texts give 5 columns.
SubjectGridLayout subject_grid_from_texts(const QList<QStringList>& rows) {
    qsizetype columns = 0;
    for (const QStringList& row : rows) columns = std::max(columns, row.size());
    SubjectGridLayout grid(static_cast<int>(rows.size()), static_cast<int>(columns));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) grid.set_text(r, c, rows[r][c]);
    }
    // This must come before the colouring, which skips the last row by position; without a totals
    // row the last subject would stay white.
    recount_subject_totals(grid);
    colour_part_time_column(grid);
    return grid;
}

void colour_part_time_column(SubjectGridLayout& grid) {
    for (int r = 1; r <= grid.row_count() - 2; ++r) {
        grid.set_background(r, 1, subject_colour::part_time);
    }
}

QString part_time_subject_list(const SubjectGridLayout& grid, int grade_count) {
    QString list;
    for (int c = 1; c <= grade_count + 1; ++c) {
        for (int r = 1; r <= grid.row_count() - 2; ++r) {
            // Colour alone lists nothing; the cell must also hold a non-zero number. A subject can
            // appear twice: 书法 with 2 periods in column 1 and a green 1 in a grade gives "书法,书法,".
            if (grid.is_part_time(r, c) && text_to_int(grid.text(r, c)) != 0) {
                list += grid.text(r, 0) + u',';
            }
        }
    }
    return list;
}

// Takes the names from the list the save would write, then looks for a counted grade cell that is
// not green. Rows sharing a name are reported once.
QStringList subjects_with_unscheduled_periods(const SubjectGridLayout& grid) {
    const QStringList listed =
        parse_name_list(part_time_subject_list(grid, grid.column_count() - 2));
    QStringList names;
    for (int r = 1; r <= grid.row_count() - 2; ++r) {
        const QString name = grid.text(r, 0);
        if (!listed.contains(name) || names.contains(name)) continue;
        for (int c = 2; c < grid.column_count(); ++c) {
            if (!grid.is_part_time(r, c) && text_to_int(grid.text(r, c)) != 0) {
                names.append(name);
                break;
            }
        }
    }
    return names;
}

// Column count and keys follow the grade count and school type in the file, not the grid's width;
// a column the grid lacks reads as empty and is skipped.
bool write_subject_settings(StoreBatch& file, const SubjectGridLayout& grid) {
    const int grade_count = stored_grade_count(file);
    const QString type = stored_naming_school_type(file);
    const int subjects = grid.subject_row_count();
    // The &= does not short-circuit, so each write is still tried after a failure and one refusal
    // makes the result false.
    bool written = true;
    // A write with just the section name clears that section. This has to come before the items
    // are written, or periods of deleted and renamed subjects would stay behind.
    written &= file.write(kPeriodsSection);
    written &= file.write(kSubjectsSection);
    written &= file.write(kPartTimeSection);
    for (int r = 1; r <= subjects; ++r) {
        written &=
            file.write(kSubjectsSection, kSubjectPrefix + QString::number(r), grid.text(r, 0));
    }
    for (int c = 1; c <= grade_count + 1; ++c) {
        for (int r = 1; r <= subjects; ++r) {
            const QString value = grid.text(r, c);
            // Empty cells need no entry: the section was cleared above, so loading finds no key
            // and shows an empty cell again.
            if (value.isEmpty()) continue;
            written &=
                file.write(kPeriodsSection, subject_periods_key(type, c, grid.text(r, 0)), value);
        }
    }
    written &= file.write(kSubjectsSection, kSubjectCount, QString::number(subjects));
    const QString list = part_time_subject_list(grid, grade_count);
    if (!list.isEmpty()) written &= file.write(kPartTimeSection, kPartTimeKey, list);
    return written;
}

// Checks come first, then the batch with renames and sections, then the commit, and last the
// warning. The warning does not change the result, since the settings are stored by then.
bool save_subject_settings(OpenTimetable& tt, const SubjectGridLayout& grid) {
    if (!pass_lock_guard(tt, LockMessage::SaveSettings)) return false;
    // Periods without a name would be stored as a subject called "", which nothing can teach.
    for (int r = 1; r <= grid.subject_row_count(); ++r) {
        // A name of blanks alone counts as missing. A nameless row without periods passes, so a
        // spare row at the end does not block the save.
        if (!grid.text(r, 0).trimmed().isEmpty()) continue;
        for (int c = 1; c < grid.column_count(); ++c) {
            if (text_to_int(grid.text(r, c)) == 0) continue;
            prompts().information(QStringLiteral("第") + QString::number(r) +
                                      QStringLiteral("行有周课时却没有科目名称,"
                                                     "请填写科目名称或清除它的课时后再保存!"),
                                  QString());
            return false;
        }
    }
    // Renames and sections share this batch, and a failed write skips the commit, so the two reach
    // the file together.
    StoreBatch file = tt.document().batch();
    // The queue is emptied only once the file holds its renames: a failed write keeps them.
    QStringList renames = tt.pending_subject_renames;
    // The renames run before the sections are rewritten, while the batch still holds its entries
    // under the old names.
    bool written = apply_pending_renames(file, RenameKind::Subject, renames);
    written &= write_subject_settings(file, grid);
    if (!written || !file.commit()) {
        prompts().information(tt.is_open()
                                  ? QStringLiteral("科目设置未能保存,课表文件无法写入!\r\n") +
                                        tt.current_timetable_path()
                                  : QStringLiteral("还没有打开课表,科目设置未能保存!"),
                              QString());
        return false;
    }
    tt.pending_subject_renames.clear();
    const QStringList unscheduled = subjects_with_unscheduled_periods(grid);
    if (!unscheduled.isEmpty()) {
        prompts().information(QStringLiteral("科目“") + unscheduled.join(QStringLiteral("”、“")) +
                                  QStringLiteral("”有兼职节数,已作为兼职科目保存,"
                                                 "它在各年级的周课时也只计入工作量,不排入课表!"),
                              QString());
    }
    return true;
}

// Only the file is addressed here: neither a grid held by an editor nor the pending renames are
// touched. Success is silent.
void delete_subject_settings(OpenTimetable& tt) {
    if (!pass_lock_guard(tt, LockMessage::Command)) return;
    StoreBatch file = tt.document().batch();
    bool written = file.write(kPeriodsSection);
    written &= file.write(kSubjectsSection);
    written &= file.write(kPartTimeSection);
    if (!written || !file.commit()) {
        prompts().information(QStringLiteral("科目设置信息未能删除,课表文件无法写入!\r\n") +
                                  tt.current_timetable_path(),
                              QString());
    }
}

// Reads the totals row, so the grid must have been recounted. With a part-time total of 10, grade
// 1 at 30 periods for 4 classes and grade 2 at 32 for 3, the result is 10 + 120 + 96 = 226.
int school_total_periods(const SubjectGridLayout& grid, const QList<GradeRecord>& grades) {
    const int last = grid.row_count() - 1;
    qint64 total = text_to_int(grid.text(last, 1));
    for (int g = 1; g <= grid.column_count() - 2; ++g) {
        const int classes = g <= grades.size() ? grades[g - 1].class_count : 0;
        total += static_cast<qint64>(classes) * text_to_int(grid.text(last, g + 1));
    }
    // The products are added in 64 bits and limited here, so the conversion to int cannot
    // overflow.
    return static_cast<int>(std::clamp<qint64>(total, 0, 2000000000));
}

int remove_subject_lessons(OpenTimetable& tt, const QString& subject) {
    // Without this return an empty name would match any lesson whose subject is empty.
    if (subject.isEmpty()) return 0;
    // The teachers keep their assignments of the subject until they are removed themselves, so
    // its lessons wait among the unplaced ones instead of leaving the timetable unseen.
    const int moved = take_lessons_off(tt, [&](int, int, const QString&, const Lesson& lesson) {
        return lesson.subject == subject;
    });
    // A kept copy of the board must not bring the lessons back beside their unplaced ones.
    for (QString& text : tt.master_grid_snapshot) {
        const auto lesson = split_lesson(text);
        if (lesson && lesson->subject == subject) text.clear();
    }
    // The unplaced lessons have changed, so the displayed status is refreshed even when nothing
    // was moved.
    tt.show_period_status();
    return moved;
}

// Keeps a reference to the timetable, which must outlive the editor. The cursor starts on the
// first name, and remembering that name lets an edit made before any cursor move count as a
// rename.
SubjectGridEditor::SubjectGridEditor(OpenTimetable& tt, SubjectGridLayout grid)
    : tt_(tt), grid_(std::move(grid)) {
    if (grid_.row_count() < 2) current_ = {0, 0};
    old_text_ = grid_.is_subject_row(current_.row) ? grid_.text(current_.row, 0) : QString();
}

bool SubjectGridEditor::append_row_enabled() const {
    // With just a header and a totals row the command stays on, or a grid without subjects could
    // never get its first row.
    return !(current_.row == grid_.row_count() - 1 && grid_.row_count() > 2);
}

Colorref SubjectGridEditor::current_marker_colour() const {
    const bool red = current_.col == 0 || grid_.is_part_time(current_.row, current_.col) ||
                     current_.row == grid_.row_count() - 1;
    return red ? grid_colour::red : grid_colour::white;
}

// For column 0 the answer depends on where the cursor is, not on `row`; paste_text therefore moves
// the cursor before each edit.
bool SubjectGridEditor::is_editable(int row, int col) const {
    if (!grid_.is_subject_row(row) || col < 0 || col >= grid_.column_count()) return false;
    return col != 0 || name_column_editable();
}

void SubjectGridEditor::set_current_cell(int row, int col) {
    // Declared before the bounds check, so a refused move is announced too when the function ends.
    const ModelChanges::Change change(changes_);
    if (row < 0 || row >= grid_.row_count() || col < 0 || col >= grid_.column_count()) return;
    current_ = {row, col};
    // The 总节数 row and the header are no subject and never half of a rename.
    if (col == 0) old_text_ = grid_.is_subject_row(row) ? grid_.text(row, 0) : QString();
    paint_current_row();
}

// Resets all cells below the header, then highlights the current subject row. Green cells keep
// their background because it stores the part-time mark.
void SubjectGridEditor::paint_current_row() {
    const int rows = grid_.row_count();
    const int columns = grid_.column_count();
    for (int r = 1; r < rows; ++r) {
        for (int c = 1; c < columns; ++c) {
            if (!grid_.is_part_time(r, c)) grid_.set_background(r, c, grid_colour::white);
            grid_.set_text_colour(r, c, grid_colour::black);
        }
    }
    const int r = current_.row;
    if (grid_.is_subject_row(r)) {
        bool any_part_time = false;
        for (int c = 2; c < columns; ++c) any_part_time = any_part_time || grid_.is_part_time(r, c);
        for (int c = 2; c < columns; ++c) {
            // A row without marks gets a blue background. Where any grade is green just the text
            // turns blue, since a background would erase the marks.
            if (!any_part_time) {
                grid_.set_background(r, c, grid_colour::blue);
                grid_.set_text_colour(r, c, grid_colour::white);
            } else {
                grid_.set_text_colour(r, c, grid_colour::blue);
            }
        }
    }
    // The reset above also painted the totals row white; the recount gives it back its colour.
    recount_subject_totals(grid_);
}

void SubjectGridEditor::move_to(int row, int col) {
    set_current_cell(std::clamp(row, 0, grid_.row_count() - 1),
                     std::clamp(col, 0, grid_.column_count() - 1));
}

// Periods are settled first and return early. A name is cleaned, checked for its wording, compared
// with the other rows and then with names the timetable still holds; only when all of that passes
// is the cell changed and the rename carried out.
bool SubjectGridEditor::edit_cell(int row, int col, const QString& typed) {
    const ModelChanges::Change change(changes_);
    if (!is_editable(row, col)) return false;
    if (col != 0) {
        const std::optional<QString> periods = period_cell_text(typed);
        if (!periods) {
            // A refused count leaves 0 in the cell, unlike a refused name, so the totals are
            // recounted before the message appears.
            grid_.set_text(row, col, QStringLiteral("0"));
            recount_subject_totals(grid_);
            prompts().information(kPeriodDigitsOnly, QString());
            return false;
        }
        grid_.set_text(row, col, *periods);
        recount_subject_totals(grid_);
        return true;
    }

    const QString name = entered_name(NameKind::Subject, typed);
    // The totals row's word and the program's other words are refused here with every bad name.
    std::optional<QString> refusal = check_name(NameKind::Subject, name);
    // Two rows of one name share every stored key of that subject, and renaming a subject onto
    // another's name would merge their entries and lessons in the whole file.
    for (int r = 1; !refusal && !name.isEmpty() && grid_.is_subject_row(r); ++r) {
        // The other row's name goes through entered_name as well, so both sides are compared in
        // the same form.
        if (r != row && entered_name(NameKind::Subject, grid_.text(r, 0)) == name) {
            refusal =
                name_held_message(NameKind::Subject, name, grid_row_place(r), grid_row_place(row));
        }
    }
    const bool at_current = GridPos{row, col} == current_;
    // An edit that ends after the cursor left its cell renames from the name the cell held.
    const QString old = at_current ? old_text_ : grid_.text(row, 0);
    // A row deleted and not saved yet still names its subject in the file and may have lessons
    // unplaced: a rename onto it would merge the two there all the same.
    if (!refusal && !old.isEmpty() && !name.isEmpty() && name != old &&
        name_still_held(tt_, RenameKind::Subject, name)) {
        refusal = name_held_message(NameKind::Subject, name, kHeldInFile, grid_row_place(row));
    }
    if (refusal) {
        // The cell keeps the name it had, so no half-checked name is ever saved or renamed to.
        prompts().information(*refusal, QString());
        return false;
    }
    grid_.set_text(row, col, name);
    // Naming a blank row is no rename, nor is clearing a name. After an accepted clearing
    // old_text_ still holds the former name, so 语文, then blank, then 国文 in the current cell
    // renames 语文 to 国文.
    if (!old.isEmpty() && !name.isEmpty() && name != old) {
        rename_in_timetable(tt_, RenameKind::Subject, old, name);
        // A second edit of the same cell renames from the name the board now holds.
        if (at_current) old_text_ = name;
    }
    recount_subject_totals(grid_);
    return true;
}

void SubjectGridEditor::paste_text(const QString& text) {
    const ModelChanges::Change change(changes_);
    QStringList lines = text.split(u'\n');
    // Copied rows often end in a line break, which would otherwise count as one more line and
    // blank a cell.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // The start is copied because the loop moves current_. From row 2, column 1, the third cell of
    // the second line lands in row 3, column 3.
    const GridPos start = current_;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r')) line.chop(1);
        const QStringList cells = line.split(u'\t');
        for (int j = 0; j < cells.size(); ++j) {
            const int r = start.row + i;
            const int c = start.col + j;
            // Cells past the subject rows or the last column are dropped; a paste never adds rows.
            if (!grid_.is_subject_row(r) || c >= grid_.column_count()) continue;
            // A pasted name is a typed one: it renames from the name of the cell it lands in.
            current_ = {r, c};
            if (c == 0) old_text_ = grid_.text(r, 0);
            // Cells pasted before the refused one keep their new values, and the cursor stays on
            // the refused cell.
            if (!edit_cell(r, c, cells[j])) {
                set_current_cell(r, c);
                return;
            }
        }
    }
    set_current_cell(start.row, start.col);
}

void SubjectGridEditor::insert_row_above() {
    const ModelChanges::Change change(changes_);
    const int r = current_.row;
    if (r <= 0) return;
    // The cursor's index now means the new nameless row. With the old name kept, the first name
    // typed there would be taken for a rename.
    old_text_.clear();
    grid_.insert_row(r);
    colour_part_time_column(grid_);
    paint_current_row();
}

void SubjectGridEditor::append_row() {
    const ModelChanges::Change change(changes_);
    // Inserting at the totals row's index pushes it down, so it stays last and the new row counts
    // as a subject row.
    grid_.insert_row(grid_.row_count() - 1);
    colour_part_time_column(grid_);
    move_to(grid_.row_count() - 1, 0);
}

void SubjectGridEditor::enter_key() {
    const ModelChanges::Change change(changes_);
    const int r = current_.row;
    // Only a named last subject row grows the grid. With 5 rows and the cursor on row 3, a name
    // makes 6 rows and the cursor goes to row 4; without one it stays put.
    if (r == grid_.row_count() - 2 && !grid_.text(r, 0).isEmpty()) {
        grid_.insert_row(grid_.row_count() - 1);
        colour_part_time_column(grid_);
    }
    if (r < grid_.row_count() - 2) move_to(r + 1, current_.col);
}

void SubjectGridEditor::delete_row() {
    const ModelChanges::Change change(changes_);
    const int r = current_.row;
    if (r <= 0) return;
    // The save that would take the subject out of the file is refused while locked; its lessons
    // must not leave the board for a subject that stays.
    if (!pass_lock_guard(tt_, LockMessage::SaveSettings)) return;
    // Both are read before the removal, after which the index means the row below. If the totals
    // row itself was removed, the recount adds a new one.
    const bool was_subject = grid_.is_subject_row(r);
    const QString name = grid_.text(r, 0);
    grid_.remove_row(r);
    recount_subject_totals(grid_);
    if (was_subject && !name.isEmpty()) {
        // Another row of the same name still teaches the subject; its lessons stay.
        bool still_taught = false;
        for (int row = 1; row <= grid_.row_count() - 2; ++row) {
            still_taught = still_taught || grid_.text(row, 0) == name;
        }
        if (!still_taught) remove_subject_lessons(tt_, name);
    }
    // The same index now holds the row that moved up.
    move_to(r, current_.col);
}

// Copies texts but not colours, so part-time marks stay with their cells.
void SubjectGridEditor::fill_right() {
    const ModelChanges::Change change(changes_);
    const auto [r, c] = current_;
    if (r <= 0 || c <= 0) return;
    for (int col = c + 1; col < grid_.column_count(); ++col)
        grid_.set_text(r, col, grid_.text(r, c));
    recount_subject_totals(grid_);
}

void SubjectGridEditor::fill_down() {
    const ModelChanges::Change change(changes_);
    const auto [r, c] = current_;
    if (r <= 0 || c <= 0) return;
    // The loop runs through the totals row as well; the recount below puts the sums back.
    for (int row = r + 1; row < grid_.row_count(); ++row) grid_.set_text(row, c, grid_.text(r, c));
    recount_subject_totals(grid_);
}

void SubjectGridEditor::mark_row_unscheduled() {
    const ModelChanges::Change change(changes_);
    const int r = current_.row;
    if (!grid_.is_subject_row(r)) return;
    // Empty grade cells are marked too. They add nothing to the part-time list until they hold a
    // non-zero number.
    for (int c = 2; c < grid_.column_count(); ++c) {
        grid_.set_background(r, c, subject_colour::part_time);
    }
    paint_current_row();
}

void SubjectGridEditor::restore_row_scheduled() {
    const ModelChanges::Change change(changes_);
    const int r = current_.row;
    if (!grid_.is_subject_row(r)) return;
    // Column 1 stays green, so a subject with part-time periods there is still listed at the save.
    for (int c = 2; c < grid_.column_count(); ++c) grid_.set_background(r, c, grid_colour::white);
    paint_current_row();
}

void SubjectGridEditor::replace_grid(SubjectGridLayout grid) {
    const ModelChanges::Change change(changes_);
    grid_ = std::move(grid);
    // An import is not treated as renaming. The old name is forgotten, and move_to takes the new
    // one from the grid just set.
    old_text_.clear();
    move_to(1, 0);
}

}  // namespace qinghe
