#include "setup/assignment_grid.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "platform/prompts.h"
#include "platform/text_codec.h"
#include "setup/add_assignment.h"
#include "setup/assignment_workbook.h"
#include "setup/name_check.h"
#include "setup/rename.h"
#include "setup/subject_settings.h"
#include "store/item_store.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"
#include "timetable/school_structure.h"

namespace qinghe {

using namespace assignment_keys;
using namespace assignment_grid_texts;

namespace {

const QString kHiddenKept =
    QStringLiteral("以下任课的科目已不在科目设置中,表格里没有显示,保存时照旧保留:");

const QString kHiddenDropped =
    QStringLiteral("以下任课的老师已不在表格中,他们的这些任课保存后不再保留:");

constexpr int kNameWidth = 80;
constexpr int kTotalWidth = 60;
constexpr int kEntryWidth = 100;
constexpr int kClassColumnWidth = 80;

// What the grid by teachers needs of the subject settings.
struct SubjectCatalogue {
    QStringList subjects;   // 科目设置 科目1 .. 科目数
    QStringList part_time;  // 兼职科目 兼职

    static SubjectCatalogue read(const StoreBatch& file);
    bool is_part_time(const QString& subject) const { return part_time.contains(subject); }
    // An entry of a subject neither listed nor part-time has no place in the grid.
    bool shows(const QString& subject) const {
        return subjects.contains(subject) || is_part_time(subject);
    }
};

// Periods of the cells counted, split as 标签2 shows them.
struct PeriodSummary {
    int part_time = 0;
    int taught = 0;
    int total() const { return part_time + taught; }
    // "总节数:" N "\r\n兼职:" P "\r\n上课:" Q
    QString text() const;
};

struct TeacherLayoutLoad {
    AssignmentTeacherLayout layout;
    // Stored entries whose subject the grid cannot show, by teacher; a save puts them back.
    QHash<QString, QStringList> hidden;
    PeriodSummary summary;
};

// The periods of a teacher's row as its entries show them now.
PeriodSummary row_summary(const AssignmentTeacherRow& row) {
    PeriodSummary sum;
    for (const QString& cell : row.cells) {
        const std::optional<AssignmentEntry> entry = AssignmentEntry::parse(cell);
        if (!entry) continue;
        if (cell.contains(kPartTimeMark)) {
            sum.part_time += entry->period_count();
        } else {
            sum.taught += entry->period_count();
        }
    }
    return sum;
}

QString PeriodSummary::text() const {
    return QStringLiteral("总节数:") + QString::number(total()) + QStringLiteral("\r\n兼职:") +
           QString::number(part_time) + QStringLiteral("\r\n上课:") + QString::number(taught);
}

SubjectCatalogue SubjectCatalogue::read(const StoreBatch& file) {
    SubjectCatalogue c;
    using namespace subject_keys;
    c.subjects = read_subject_names(file);
    c.subjects.removeAll(QString());
    c.part_time = parse_name_list(file.read(kPartTimeSection, kPartTimeKey));
    return c;
}

QString stored_entry_text(const QString& cell) {
    QString text = cell;
    text.remove(kPartTimeMark);
    return text;
}

TeacherLayoutLoad load_assignment_teacher_layout(const StoreBatch& file) {
    TeacherLayoutLoad load;
    const SubjectCatalogue catalogue = SubjectCatalogue::read(file);
    int entry_columns = std::max(0, text_to_int(file.read(kMaxSubjects, kMaxSubjectsKey,
                                                          QString::number(kDefaultEntryColumns))));

    for (const QString& name : read_roster(file)) {
        AssignmentTeacherRow row;
        row.name = name;
        const QStringList halves = file.read(kAssignments, name).split(u'|');
        if (halves.size() == 2) {
            int total = 0;
            const QStringList pieces = halves[1].split(u',');
            for (int j = 0; j < pieces.size(); ++j) {
                const std::optional<AssignmentEntry> entry = AssignmentEntry::parse(pieces[j]);
                // Anything else keeps its column empty, so later entries stay where they were.
                if (!entry) continue;
                if (!catalogue.shows(entry->subject)) {
                    load.hidden[name].append(pieces[j]);
                    continue;
                }
                // More entries than stored columns widen the grid instead of getting lost.
                entry_columns = std::max(entry_columns, j + 1);
                while (row.cells.size() <= j) row.cells.append(QString());
                const QString shown =
                    new_assignment_entry(entry->class_name, entry->subject,
                                         catalogue.is_part_time(entry->subject), entry->periods);
                row.cells[j] = shown;
                const int periods = entry->period_count();
                total += periods;
                if (catalogue.is_part_time(entry->subject)) {
                    load.summary.part_time += periods;
                } else {
                    load.summary.taught += periods;
                }
            }
            row.total = QString::number(total);
        }
        load.layout.rows.append(row);
    }

    load.layout.entry_columns = entry_columns;
    for (AssignmentTeacherRow& row : load.layout.rows) {
        while (row.cells.size() < entry_columns) row.cells.append(QString());
    }
    return load;
}

// An entry column is widened to 9.42 pixels per GBK byte of its text.
int entry_width_for(const QString& text) {
    return static_cast<int>(std::lround(static_cast<double>(gbk_length(text)) * 9.42));
}

const QString kEntryForm =
    QStringLiteral("任课应写成 班级 科目 节数 节,中间各用一个空格隔开,例如 七(1)班 语文 5 节");

// A typed entry cell as the grid keeps it, or what is wrong with it.
struct TypedEntry {
    QString text;
    std::optional<QString> refusal;
};

// What a typed entry may name: the school's classes (or the part-time pseudo-class) and the
// subjects of the subject settings.
struct EntryNames {
    QStringList classes;
    SubjectCatalogue subjects;
};

// Empty, or four fields separated by single blanks, read by the one reading of an entry: the
// full-width blanks an input method puts around a name are no part of it, and 七（1）班 is
// 七(1)班. Its class must be one of the school's and its subject one of the subject settings',
// each refused naming the cell `place` otherwise, and the periods a count, kept in ASCII digits
// whatever width they were typed in.
TypedEntry read_typed_entry(const QString& typed, const EntryNames& names, const QString& place) {
    // QString::trimmed takes U+3000 for the blank it is.
    const QString text = typed.trimmed();
    if (text.isEmpty()) return {};
    const QStringList f = text.split(u' ');
    if (f.size() != 4 || entered_name(NameKind::Subject, f[3]) != QStringLiteral("节")) {
        return {{}, kEntryForm};
    }
    const std::optional<AssignmentEntry> entry = AssignmentEntry::parse(text);
    if (!entry) return {{}, kEntryForm};
    const QString subject = stored_entry_text(entry->subject);
    if (entry->class_name.isEmpty() || subject.isEmpty()) return {{}, kEntryForm};
    // Part-time work is entered under the pseudo-class, the one program word a class takes.
    if (entry->class_name != kPartTimeClass && !names.classes.contains(entry->class_name)) {
        return {{},
                place + QStringLiteral("填的班级“") + entry->class_name +
                    QStringLiteral("”不是本校的班级,请修改后再试!")};
    }
    if (!names.subjects.shows(subject)) {
        return {{},
                place + QStringLiteral("填的科目“") + subject +
                    QStringLiteral("”不在科目设置里,请修改后再试!")};
    }
    const std::optional<QString> periods = period_cell_text(entry->periods);
    if (!periods) return {{}, kEntryForm};
    return {entry->class_name + u' ' + entry->subject + u' ' + *periods + QStringLiteral(" 节"),
            std::nullopt};
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void AssignmentGrid::load_teacher_layout(const StoreBatch& file) {
    const ModelChanges::Change change(changes_);
    TeacherLayoutLoad load = load_assignment_teacher_layout(file);
    layout_ = Layout::Teachers;
    teachers_ = std::move(load.layout);
    state_.hidden_entries = std::move(load.hidden);
    widths_.clear();
    duplicate_marks_.clear();
    total_marks_above_ = -1;
    frozen_columns_ = 2;
    row_ = -1;
    col_ = -1;
    forget_cursor_labels();
    // An empty roster leaves the label as it was designed.
    if (!teachers_.rows.isEmpty()) summary_ = load.summary.text();
    changed();
}

void AssignmentGrid::load_class_layout(AssignmentClassLayout grid) {
    const ModelChanges::Change change(changes_);
    layout_ = Layout::Classes;
    classes_ = std::move(grid);
    widths_.clear();
    duplicate_marks_.clear();
    total_marks_above_ = -1;
    frozen_columns_ = 1;
    row_ = -1;
    col_ = -1;
    forget_cursor_labels();
    changed();
}

void AssignmentGrid::forget_cursor_labels() {
    // The labels told the place of a cursor in the grid shown before: "共有 12 位老师" counted
    // the subject rows by classes and would stand under 170 teachers, until the next click.
    position_.clear();
    count_.clear();
}

int AssignmentGrid::row_count() const {
    if (teacher_layout_shown()) return static_cast<int>(teachers_.rows.size()) + 1;
    return static_cast<int>(classes_.subjects.size()) + 1;
}

int AssignmentGrid::column_count() const {
    if (teacher_layout_shown()) return teachers_.entry_columns + 2;
    return static_cast<int>(classes_.columns.size()) + 1;
}

QStringList AssignmentGrid::header() const {
    QStringList h;
    for (int c = 0; c < column_count(); ++c) h.append(text(0, c));
    return h;
}

QString AssignmentGrid::text(int row, int col) const {
    if (row < 0 || col < 0 || row >= row_count() || col >= column_count()) return {};
    if (teacher_layout_shown()) {
        if (row == 0) {
            if (col == 0) return kNameHeader;
            if (col == 1) return kTotalHeader;
            return kEntryHeader + QString::number(col - 1);
        }
        return teacher_layout_cell(teachers_, row, col);
    }
    if (row == 0) {
        return col == 0 ? assignment_workbook_texts::kSubjectHeader
                        : classes_.columns.value(col - 1);
    }
    if (col == 0) return classes_.subjects.value(row - 1);
    return classes_.teacher(row - 1, col - 1);
}

QList<QStringList> AssignmentGrid::texts() const {
    QList<QStringList> rows;
    for (int r = 0; r < row_count(); ++r) {
        QStringList cells;
        for (int c = 0; c < column_count(); ++c) cells.append(text(r, c));
        rows.append(cells);
    }
    return rows;
}

Colorref AssignmentGrid::background(int row, int col) const {
    if (row == 0) return assignment_colour::header;
    if (row >= 1 && row == row_ && col >= 1) {
        return col == col_ ? assignment_colour::current_cell : assignment_colour::current_row;
    }
    if (col == 1 && row < total_marks_above_) return assignment_colour::current_row;
    return grid_colour::white;
}

Colorref AssignmentGrid::text_colour(int row, int col) const {
    if (col == 0 && row >= 1 && duplicate_marks_.value(row - 1)) {
        return assignment_colour::duplicate_name;
    }
    return grid_colour::black;
}

int AssignmentGrid::column_width(int col) const {
    if (!teacher_layout_shown()) return kClassColumnWidth;
    return widths_.value(col, kEntryWidth);
}

void AssignmentGrid::set_frozen_columns(int count) {
    const ModelChanges::Change change(changes_);
    frozen_columns_ = count;
}

void AssignmentGrid::widen_column(int col, int width) {
    const ModelChanges::Change change(changes_);
    if (!teacher_layout_shown() || col < 0 || col >= widths_.size()) return;
    widths_[col] = std::max(widths_[col], width);
}

AssignmentTeacherRow* AssignmentGrid::teacher_row(int row) {
    if (!teacher_layout_shown() || row < 1 || row > teachers_.rows.size()) return nullptr;
    return &teachers_.rows[row - 1];
}

void AssignmentGrid::pad_rows() {
    // An entry put beyond the last column (by a command that forgot to add one) widens the grid
    // rather than staying unseen.
    teachers_.entry_columns = std::max(0, teachers_.entry_columns);
    for (const AssignmentTeacherRow& r : teachers_.rows) {
        for (int k = static_cast<int>(r.cells.size()) - 1; k >= teachers_.entry_columns; --k) {
            if (!r.cells[k].isEmpty()) {
                teachers_.entry_columns = k + 1;
                break;
            }
        }
    }
    for (AssignmentTeacherRow& r : teachers_.rows) {
        while (r.cells.size() < teachers_.entry_columns) r.cells.append(QString());
        while (r.cells.size() > teachers_.entry_columns && r.cells.last().isEmpty()) {
            r.cells.removeLast();
        }
    }
    // Entry columns are widened, never narrowed; new ones start at the default width.
    while (widths_.size() < teachers_.entry_columns + 2) {
        widths_.append(widths_.size() == 0   ? kNameWidth
                       : widths_.size() == 1 ? kTotalWidth
                                             : kEntryWidth);
    }
}

void AssignmentGrid::changed() {
    const ModelChanges::Change change(changes_);
    if (teacher_layout_shown()) {
        pad_rows();
        for (const AssignmentTeacherRow& r : teachers_.rows) {
            for (int k = 0; k < r.cells.size(); ++k) {
                const int needed = entry_width_for(r.cells[k]);
                if (widths_.value(k + 2) < needed) {
                    widths_[k + 2] = needed;
                    state_.assign_column_width = needed;
                }
            }
        }
    }
    duplicate_marks_.resize(std::max(0, row_count() - 1));
    if (row_ >= row_count()) row_ = row_count() - 1;
    if (col_ >= column_count()) col_ = column_count() - 1;
    if (row_ < 1 || col_ < 0) {
        row_ = -1;
        col_ = -1;
    }
}

void AssignmentGrid::move_cursor(int row, int col) {
    const ModelChanges::Change change(changes_);
    if (row < 1 || row >= row_count() || col < 0 || col >= column_count()) {
        row_ = -1;
        col_ = -1;
        return;
    }
    row_ = row;
    col_ = col;
    if (col > 1) state_.selected_assignment_entry = stored_entry_text(text(row, col));
    if (teacher_layout_shown()) {
        for (int k = 2; k < column_count(); ++k) {
            if (text(row, k).isEmpty()) {
                state_.assign_free_column = k;
                state_.assign_teacher_row = row;
                break;
            }
        }
    }
    total_marks_above_ = -1;
    position_ = QStringLiteral("当前为第 ") + QString::number(row) + QStringLiteral(" 位老师");
    // A row waiting for its name (Enter on the last row leaves one) is no teacher yet.
    int teachers = row_count() - 1;
    if (teacher_layout_shown()) {
        teachers = static_cast<int>(
            std::count_if(teachers_.rows.cbegin(), teachers_.rows.cend(),
                          [](const AssignmentTeacherRow& r) { return !r.name.isEmpty(); }));
    }
    count_ = QStringLiteral("共有 ") + QString::number(teachers) + QStringLiteral(" 位老师");
    if (col == 0) {
        cursor_colour_ = assignment_colour::name_cursor;
        duplicate_marks_[row - 1] = false;
    } else {
        cursor_colour_ = assignment_colour::entry_cursor;
        frozen_columns_ = teacher_layout_shown() ? 2 : 1;
    }
}

void AssignmentGrid::add_teacher_row() {
    const ModelChanges::Change change(changes_);
    if (!teacher_layout_shown()) return;
    frozen_columns_ = 0;
    teachers_.rows.append(AssignmentTeacherRow{});
    changed();
    const int added = row_count() - 1;
    move_cursor(added, 0);
    total_marks_above_ = added;
}

void AssignmentGrid::move_teacher_row(int step) {
    const ModelChanges::Change change(changes_);
    const int r = row_;
    const int target = r + step;
    if (!teacher_layout_shown() || r < 1 || target < 1 || target >= row_count()) return;
    teachers_.rows.swapItemsAt(r - 1, target - 1);
    duplicate_marks_.swapItemsAt(r - 1, target - 1);
    move_cursor(target, 0);
}

void AssignmentGrid::remove_entry(int row, int entry_index) {
    if (AssignmentTeacherRow* r = teacher_row(row)) take_entry_from_row(*r, entry_index, state_);
}

bool AssignmentGrid::remove_entry_at_cursor() {
    const ModelChanges::Change change(changes_);
    if (!teacher_layout_shown() || row_ < 1 || col_ < 2) return false;
    if (!AssignmentEntry::parse(stored_entry_text(text(row_, col_)))) return false;
    remove_entry(row_, col_ - 2);
    state_.selected_assignment_entry = stored_entry_text(text(row_, col_));
    return true;
}

void AssignmentGrid::enter_key() {
    const ModelChanges::Change change(changes_);
    const int r = row_;
    const int c = col_;
    if (r < 1) return;
    if (teacher_layout_shown() && r == row_count() - 1) {
        teachers_.rows.append(AssignmentTeacherRow{});
        changed();
    }
    if (c == 0) frozen_columns_ = 0;
    if (r + 1 < row_count()) move_cursor(r + 1, c);
}

void AssignmentGrid::clear_all() {
    const ModelChanges::Change change(changes_);
    if (!teacher_layout_shown()) {
        // By classes every cell names a teacher: clearing leaves the subjects without any.
        for (QStringList& row : classes_.teachers) {
            for (QString& cell : row) cell.clear();
        }
        return;
    }
    state_.hidden_entries.clear();
    for (AssignmentTeacherRow& r : teachers_.rows) {
        r.total = QStringLiteral("0");
        for (QString& cell : r.cells) {
            state_.free_key(entry_class_subject_key(cell));
            cell.clear();
        }
    }
}

void AssignmentGrid::insert_teacher_row() {
    const ModelChanges::Change change(changes_);
    if (!teacher_layout_shown()) return;
    frozen_columns_ = 0;
    const int r = row_;
    if (r > 0) {
        teachers_.rows.insert(r - 1, AssignmentTeacherRow{});
        duplicate_marks_.insert(r - 1, false);
        changed();
        move_cursor(r, 0);
    } else {
        teachers_.rows.append(AssignmentTeacherRow{});
        changed();
        move_cursor(row_count() - 1, 0);
    }
}

void AssignmentGrid::add_entry_column() {
    const ModelChanges::Change change(changes_);
    if (!teacher_layout_shown()) return;
    ++teachers_.entry_columns;
    changed();
}

QStringList AssignmentGrid::last_column_entries() const {
    QStringList entries;
    if (!teacher_layout_shown() || teachers_.entry_columns < 1) return entries;
    for (const AssignmentTeacherRow& r : teachers_.rows) {
        const QString cell = r.cells.value(teachers_.entry_columns - 1);
        if (!cell.isEmpty()) entries.append(r.name + u' ' + cell);
    }
    return entries;
}

bool AssignmentGrid::remove_last_entry_column() {
    const ModelChanges::Change change(changes_);
    if (!teacher_layout_shown() || teachers_.entry_columns < 1) return false;
    const int last = teachers_.entry_columns - 1;
    for (int i = 0; i < teachers_.rows.size(); ++i) {
        remove_entry(i + 1, last);
        if (teachers_.rows[i].cells.size() > last) teachers_.rows[i].cells[last].clear();
    }
    --teachers_.entry_columns;
    widths_.resize(std::min<qsizetype>(widths_.size(), teachers_.entry_columns + 2));
    changed();
    return true;
}

void AssignmentGrid::paste_teacher_list(const QString& clipboard) {
    const ModelChanges::Change change(changes_);
    const int r = row_;
    // An empty clipboard names nobody; pasting it must not wipe the cursor's teacher.
    if (!teacher_layout_shown() || r < 1 || clipboard.trimmed().isEmpty()) return;
    QString text = clipboard;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // A copied column ends with a line break; it names no teacher.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines) {
        line = entered_name(NameKind::Teacher, line.trimmed());
        if (const std::optional<QString> refusal = check_name(NameKind::Teacher, line)) {
            prompts().information(*refusal, QString());
            return;
        }
    }
    while (teachers_.rows.size() < r - 1 + lines.size())
        teachers_.rows.append(AssignmentTeacherRow{});
    changed();
    // A pasted name takes over the row with all its entries, the ones the grid cannot show too;
    // they are all taken first, so names pasted in another order never mix two rows' entries.
    QList<QStringList> carried;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& old_name = teachers_.rows[r - 1 + i].name;
        carried.append(old_name != lines[i] ? state_.hidden_entries.take(old_name) : QStringList());
    }
    for (int i = 0; i < lines.size(); ++i) {
        teachers_.rows[r - 1 + i].name = lines[i];
        if (!carried[i].isEmpty()) state_.hidden_entries[lines[i]].append(carried[i]);
        move_cursor(r + i, 0);
    }
    if (mark_duplicate_teachers()) prompts().information(kDuplicateNames, QString());
}

bool AssignmentGrid::mark_duplicate_teachers() {
    const ModelChanges::Change change(changes_);
    duplicate_marks_.fill(false, std::max(0, row_count() - 1));
    if (!teacher_layout_shown()) return false;
    bool named_twice = false;
    QHash<QString, int> first_row;
    for (int i = 0; i < teachers_.rows.size(); ++i) {
        const QString& name = teachers_.rows[i].name;
        const auto it = first_row.constFind(name);
        if (it == first_row.constEnd()) {
            first_row.insert(name, i);
            continue;
        }
        duplicate_marks_[*it] = true;
        duplicate_marks_[i] = true;
        // Two unnamed rows are marked too, but only a real name twice is worth a message.
        if (!name.isEmpty()) named_twice = true;
    }
    return named_twice;
}

void AssignmentGrid::recount_row(const StoreBatch& file, int row) {
    AssignmentTeacherRow* r = teacher_row(row);
    if (!r) return;
    for (QString& cell : r->cells) {
        std::optional<AssignmentEntry> entry = AssignmentEntry::parse(cell);
        if (!entry) continue;
        const QString periods =
            stored_subject_periods(file, entry->class_name, stored_entry_text(entry->subject));
        if (periods != entry->periods) {
            entry->periods = periods;
            cell = entry->text();
        }
    }
    const PeriodSummary sum = row_summary(*r);
    r->total = QString::number(sum.total());
    summary_ = sum.text();
}

void AssignmentGrid::show_row_summary(int row) {
    const ModelChanges::Change change(changes_);
    if (const AssignmentTeacherRow* r = teacher_row(row)) summary_ = row_summary(*r).text();
}

void AssignmentGrid::edit_cell(OpenTimetable& tt, const StoreBatch& file, int row, int col,
                               const QString& text) {
    const ModelChanges::Change change(changes_);
    if (row < 1 || row >= row_count() || col < 0 || col >= column_count()) return;
    if (!teacher_layout_shown()) {
        if (col == 0) return;
        const QString name = entered_name(NameKind::Teacher, text);
        if (const std::optional<QString> refusal = check_name(NameKind::Teacher, name)) {
            prompts().information(*refusal, QString());
            return;
        }
        QList<QStringList>& rows = classes_.teachers;
        while (rows.size() < row) rows.append(QStringList());
        QStringList& cells = rows[row - 1];
        while (cells.size() < col) cells.append(QString());
        cells[col - 1] = name;
        return;
    }

    AssignmentTeacherRow& r = teachers_.rows[row - 1];
    QString renamed_from;
    if (col == 0) {
        const QString name = entered_name(NameKind::Teacher, text);
        if (name != r.name) {
            if (const std::optional<QString> refusal = check_name(NameKind::Teacher, name)) {
                prompts().information(*refusal, QString());
                return;
            }
            // Two rows of one name would leave only the later one's assignments after a save.
            for (int i = 0; !name.isEmpty() && i < teachers_.rows.size(); ++i) {
                if (i != row - 1 &&
                    entered_name(NameKind::Teacher, teachers_.rows[i].name) == name) {
                    prompts().information(
                        name_held_message(NameKind::Teacher, name, grid_row_place(i + 1),
                                          grid_row_place(row)),
                        QString());
                    return;
                }
            }
            // A teacher deleted here and not saved yet is still in the file, and may have
            // lessons unplaced: a rename onto his name would merge the two there all the same.
            if (!r.name.isEmpty() && !name.isEmpty() &&
                name_still_held(tt, RenameKind::Teacher, name)) {
                prompts().information(
                    name_held_message(NameKind::Teacher, name, kHeldInFile, grid_row_place(row)),
                    QString());
                return;
            }
            renamed_from = r.name;
            r.name = name;
        }
    } else if (col == 1) {
        r.total = text;
    } else {
        const TypedEntry entry =
            read_typed_entry(text, {tt.class_names(), SubjectCatalogue::read(file)},
                             grid_row_place(row) + QStringLiteral("的") + this->text(0, col));
        if (entry.refusal) {
            prompts().information(*entry.refusal, QString());
            return;
        }
        if (const std::optional<QString> held = class_subject_held(entry.text, row, col)) {
            prompts().information(*held, QString());
            return;
        }
        while (r.cells.size() <= col - 2) r.cells.append(QString());
        r.cells[col - 2] = entry.text;
    }

    recount_row(file, row);
    changed();

    if (col == 0) {
        // A name typed into an unnamed row is a new teacher, not another one's new name.
        if (!renamed_from.isEmpty() && !r.name.isEmpty()) {
            rename_in_timetable(tt, RenameKind::Teacher, renamed_from, r.name);
            QHash<QString, QStringList>& hidden = state_.hidden_entries;
            if (hidden.contains(renamed_from)) hidden[r.name].append(hidden.take(renamed_from));
        }
        if (mark_duplicate_teachers()) prompts().information(kDuplicateNames, QString());
    }
}

// Every entry places the class's whole weekly count of its subject, so a second entry of one
// class and subject, in another row or this one, would ask that class for the lessons twice
// and leave the subject's first teacher or his class without a word; the add-assignment window
// offers a taken subject to nobody for the same reason.
std::optional<QString> AssignmentGrid::class_subject_held(const QString& typed, int row,
                                                          int col) const {
    const std::optional<AssignmentEntry> entry = AssignmentEntry::parse(typed);
    if (!entry || entry->class_name == kPartTimeClass) return std::nullopt;
    const QString subject = stored_entry_text(entry->subject);
    for (int i = 0; i < teachers_.rows.size(); ++i) {
        const AssignmentTeacherRow& other = teachers_.rows[i];
        for (int k = 0; k < other.cells.size(); ++k) {
            if (i + 1 == row && k + 2 == col) continue;
            const std::optional<AssignmentEntry> held =
                AssignmentEntry::parse(stored_entry_text(other.cells[k]));
            if (!held || held->class_name != entry->class_name ||
                stored_entry_text(held->subject) != subject) {
                continue;
            }
            return grid_row_place(row) + QStringLiteral("的") + text(0, col) +
                   QStringLiteral("填的“") + entry->class_name + u' ' + subject +
                   QStringLiteral("”已经由") + grid_row_place(i + 1) + QStringLiteral("的") +
                   (other.name.isEmpty() ? QStringLiteral("老师") : other.name) +
                   QStringLiteral("任教,一个班的一门课只能由一位老师任教,请修改后再试!");
        }
    }
    return std::nullopt;
}

AssignmentTeacherLayout AssignmentGrid::layout_for_save() const {
    AssignmentTeacherLayout layout = teachers_;
    for (AssignmentTeacherRow& r : layout.rows) {
        const auto it = state_.hidden_entries.constFind(r.name);
        if (r.name.isEmpty() || it == state_.hidden_entries.constEnd()) continue;
        int extra = 0;
        for (const QString& entry : *it) {
            r.cells.append(entry);
            if (const auto e = AssignmentEntry::parse(entry)) extra += e->period_count();
        }
        r.total = QString::number(text_to_int(r.total) + extra);
    }
    return layout;
}

std::optional<QString> assignment_save_refusal(const AssignmentGrid& grid) {
    if (!grid.teacher_layout_shown()) return std::nullopt;
    QSet<QString> names;
    const QList<AssignmentTeacherRow>& rows = grid.teachers().rows;
    for (int i = 0; i < rows.size(); ++i) {
        const AssignmentTeacherRow& r = rows[i];
        if (r.name.isEmpty()) {
            const bool has_entries = std::any_of(r.cells.begin(), r.cells.end(),
                                                 [](const QString& c) { return !c.isEmpty(); });
            if (has_entries) {
                return QStringLiteral("第 ") + QString::number(i + 1) +
                       QStringLiteral(" 位老师没有姓名,他的任课无法保存,请填写姓名或删除这些任课!");
            }
            continue;
        }
        if (names.contains(r.name)) return kDuplicateNames;
        names.insert(r.name);
    }
    return std::nullopt;
}

namespace {

// What the save by teachers tells about the entries the grid could not show: those it keeps
// for the teachers still named, and those that go because their teacher's name left the grid
// (emptied, or typed over in a row that became a new teacher). Empty when there are none.
QString hidden_entries_notice(const AssignmentGrid& grid) {
    QStringList kept;
    QSet<QString> named;
    for (const AssignmentTeacherRow& r : grid.teachers().rows) {
        if (r.name.isEmpty()) continue;
        named.insert(r.name);
        for (const QString& entry : grid.hidden_entries().value(r.name)) {
            kept.append(r.name + QStringLiteral(": ") + entry);
        }
    }
    QStringList dropped;
    for (auto it = grid.hidden_entries().constBegin(); it != grid.hidden_entries().constEnd();
         ++it) {
        if (named.contains(it.key())) continue;
        for (const QString& entry : it.value())
            dropped.append(it.key() + QStringLiteral(": ") + entry);
    }
    dropped.sort();

    QStringList parts;
    if (!kept.isEmpty())
        parts.append(kHiddenKept + QStringLiteral("\r\n") + kept.join(QStringLiteral("\r\n")));
    if (!dropped.isEmpty()) {
        parts.append(kHiddenDropped + QStringLiteral("\r\n") +
                     dropped.join(QStringLiteral("\r\n")));
    }
    return parts.join(QStringLiteral("\r\n"));
}

}  // namespace

AssignmentSaveResult save_assignments(OpenTimetable& tt, AssignmentGrid& grid) {
    if (!pass_lock_guard(tt, LockMessage::SaveSettings)) return AssignmentSaveResult::Locked;
    if (const std::optional<QString> refusal = assignment_save_refusal(grid)) {
        grid.mark_duplicate_teachers();
        prompts().information(*refusal, QString());
        return AssignmentSaveResult::Refused;
    }

    StoreBatch file = tt.document().batch();
    QStringList pending = tt.pending_teacher_renames;
    if (grid.teacher_layout_shown()) {
        const QString notice = hidden_entries_notice(grid);
        if (!notice.isEmpty()) prompts().information(notice, QString());
        save_assignments_from_teacher_layout(file, pending, grid.layout_for_save());
    } else {
        if (!class_layout_may_replace(file, pending)) return AssignmentSaveResult::Refused;
        save_assignments_from_class_layout(file, pending, grid.classes());
    }
    return commit_assignment_save(tt, file, pending) ? AssignmentSaveResult::Saved
                                                     : AssignmentSaveResult::Refused;
}

}  // namespace qinghe
