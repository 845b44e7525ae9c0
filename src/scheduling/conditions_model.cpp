/*
 * Holds the rows of the subject, teacher and class conditions and runs the commands that change
 * them. A command takes a draft of what the user chose, checks it, and then either writes to a
 * ConditionGrid or returns a refusal with a message and the field to focus. Subject and teacher
 * commands share templates that differ by a NamedPage, while class conditions have their own path
 * because they are checked against the master grid. Commands that write several cells hold the
 * grid's changes so that views are told once. load fills the grids and choices from the store, and
 * save turns the grids back into records.
 */
#include "scheduling/conditions_model.h"

#include <algorithm>

#include "scheduling/engine_rules.h"
#include "scheduling/recommended_limits.h"
#include "setup/assignments.h"
#include "setup/name_check.h"
#include "store/item_store.h"
#include "timetable/number_text.h"
#include "timetable/school_frame.h"

namespace qinghe {

using namespace condition_words;

namespace {

QStringList words(std::initializer_list<const char16_t*> items) {
    QStringList out;
    // fromUtf16 without a length reads up to the terminating zero, so the items must be terminated
    // literals.
    for (const char16_t* i : items) out.append(QString::fromUtf16(i));
    return out;
}

// 排在前 against 排在后 on the same who contradicts itself.
std::optional<ConditionKind> contrary_kind(ConditionKind kind) {
    switch (kind) {
        case ConditionKind::Before:
            return ConditionKind::After;
        case ConditionKind::After:
            return ConditionKind::Before;
        case ConditionKind::MaxPerPeriod:
        case ConditionKind::MaxPerDay:
        case ConditionKind::NotConsecutive:
        case ConditionKind::RefusedAt:
        case ConditionKind::ApartOnSameDay:
        case ConditionKind::ApartInPeriod:
        case ConditionKind::TeachersApart:
        case ConditionKind::TeachersTogether:
        case ConditionKind::FixedAt:
        case ConditionKind::Unknown:
            break;
    }
    return std::nullopt;
}

ConditionRefusal refuse(const QString& message, ConditionFocus focus) {
    return {message, focus};
}

// A reference typed into the box must not carry the record's separators either.
std::optional<ConditionRefusal> check_reference(ConditionKind kind, const QString& reference) {
    // These characters are refused for any kind, before the number tests, because a stored
    // reference holding one would split its record when read back.
    for (const QChar c : reference) {
        if (c == u',' || c == u'|' || c == u'\r' || c == u'\n') {
            return refuse(QStringLiteral("参照值“") + reference +
                              QStringLiteral("”不能含有“,”“|”或换行,请重新选择!"),
                          ConditionFocus::Reference);
        }
    }
    // A count or a period that is no number would read as 0 and refuse or allow everything.
    const bool digits = std::all_of(reference.begin(), reference.end(),
                                    [](QChar c) { return c >= u'0' && c <= u'9'; });
    // An empty reference passes as all digits, and the bound test below skips it too. The add
    // commands refuse an empty reference before they come here; the modify commands do not, so
    // there it goes through.
    if (takes_a_number(kind) && !digits) {
        return refuse(
            QStringLiteral("参照值“") + reference + QStringLiteral("”不是数字,请重新选择!"),
            ConditionFocus::Reference);
    }
    // Past the bound every reader of the records takes the count as 0: a daily limit would
    // place none of the subject's lessons. An empty reference is stored as "0".
    if (takes_a_number(kind) && !reference.isEmpty() && !stored_count(reference)) {
        return refuse(QStringLiteral("参照值“") + reference + QStringLiteral("”不能超过") +
                          QString::number(kLargestCount) + QStringLiteral(",请重新选择!"),
                      ConditionFocus::Reference);
    }
    return std::nullopt;
}

// A count typed as a Chinese input method types it (full-width digits, blanks around them) is the
// count it shows, kept in ASCII digits as every reader of the records takes it.
template <typename Draft>
Draft with_typed_reference(Draft d) {
    // References of the other kinds can be names, which must stay exactly as they were typed.
    if (!takes_a_number(d.kind)) return d;
    const TypedNumber n = read_typed_number(d.reference);
    // A text that is no number stays as typed, so the refusal from check_reference quotes what the
    // user entered.
    if (n.is_digits()) d.reference = n.text;
    return d;
}

std::optional<ConditionRefusal> check_who(NameKind kind, const QString& who,
                                          const QString& all_word) {
    // The all-word is not a name of its own, so it skips the name rules. A modified row may store
    // it as it stands, whereas the add commands replace it by the single names first.
    if (who == all_word) return std::nullopt;
    if (auto message = check_name(kind, who)) return refuse(*message, ConditionFocus::Who);
    return std::nullopt;
}

// A name reference (the other subject or teacher of a stagger) is a name like any other.
std::optional<ConditionRefusal> check_name_reference(NameKind kind, const QString& reference) {
    if (auto message = check_name(kind, reference)) {
        return refuse(*message, ConditionFocus::Reference);
    }
    return std::nullopt;
}

// The stored who of a subject or teacher row a new condition clashes with: the first row that
// repeats it, or that puts the same who before where the new one wants it after (or the
// reverse). `number_rule` adds the subject page's one-condition-per-number-kind rule.
struct Clash {
    // Index of the existing row that stands in the way.
    int row = -1;
    // True when that row demands the opposite order, false when it merely repeats the condition;
    // it picks the message in clash_refusal.
    bool contradiction = false;
};

// `kind` is a chosen one: Unknown rows never match it.
std::optional<Clash> find_clash(const ConditionGrid& grid, const QString& who, ConditionKind kind,
                                const QString& reference, bool number_rule) {
    // Kinds without an opposite give nullopt, and comparing a row's kind with nullopt is false, so
    // the contradiction test below cannot match for them.
    const std::optional<ConditionKind> contrary = contrary_kind(kind);
    for (int r = 0; r < grid.row_count(); ++r) {
        const ConditionRecord row = grid.record(r);
        // Names are compared as plain text: a row stored for the all-word does not clash with one
        // for a single name.
        if (row.who != who) continue;
        if (row.kind == kind && row.reference == reference) return Clash{r};
        // With the number rule, a subject that has MaxPerDay 2 refuses a new MaxPerDay 3, although
        // the references differ. A reference of 0 is not covered here and clashes just with an
        // equal row.
        if (number_rule && row.kind == kind && text_to_int(reference) > 0) return Clash{r};
        // The references are left out of this test: Before 2 and After 4 for the same name already
        // count as a contradiction.
        if (row.kind == contrary) return Clash{r, true};
    }
    return std::nullopt;
}

ConditionRefusal clash_refusal(const Clash& clash) {
    return refuse(clash.contradiction ? QStringLiteral("条件矛盾,不能添加！")
                                      : QStringLiteral("已经有此条件！"),
                  ConditionFocus::None);
}

// A fixed lesson needs one subject and one numbered period: the scheduler places it at exactly
// that position, so 所有科目 or a part of the day would be reported as added and never placed.
std::optional<ConditionRefusal> check_fixed_position(ConditionKind kind, const QString& subject,
                                                     const QString& period) {
    if (kind != ConditionKind::FixedAt) return std::nullopt;
    if (subject == kAllSubjects) {
        return refuse(QStringLiteral("指定排在的课只能是一门科目,不能选择所有科目!"),
                      ConditionFocus::Who);
    }
    bool number = false;
    // toInt reports failure for an empty text and for words such as 上午, and the test below also
    // turns away 0 and negative numbers.
    const int n = period.toInt(&number);
    if (!number || n < 1) {
        return refuse(
            QStringLiteral("指定排在必须选择具体的节次(数字),不能选择整天、上午、下午或晚上!"),
            ConditionFocus::Period);
    }
    return std::nullopt;
}

}  // namespace

QStringList weekday_choices() {
    QStringList out;
    // Days count from 1 for 星期一 to 7 for 星期日, the numbering add_class_condition relies on when it
    // finds a day's columns.
    for (int d = 1; d <= 7; ++d) out.append(weekday_name(d));
    return out;
}

QStringList class_period_choices() {
    QStringList out = words({u"整天", u"上午", u"下午", u"晚上"});
    for (int n = 1; n <= 15; ++n) out.append(QString::number(n));
    return out;
}

QStringList priority_choices() {
    QStringList out;
    for (int n = 0; n <= 5; ++n) out.append(QString::number(n));
    return out;
}

Colorref flag_colour(const QString& text) {
    return text == condition_keys::kYes ? grid_colour::red : grid_colour::blue;
}

// ---------------------------------------------------------------------------------------------

ConditionGrid::ConditionGrid(QStringList header) : header_(std::move(header)) {}

QString ConditionGrid::text(int row, int col) const {
    if (row < 0 || row >= rows_.size()) return {};
    // value() gives an empty text for a column outside the row, so callers may ask for a cell that
    // does not exist.
    return rows_[row].cells.value(col);
}

Colorref ConditionGrid::text_colour(int row, int col) const {
    if (row < 0 || row >= rows_.size()) return grid_colour::black;
    return rows_[row].colours.value(col, grid_colour::black);
}

void ConditionGrid::set_text(int row, int col, const QString& text,
                             std::optional<Colorref> colour) {
    // A position outside the grid is ignored without an announcement, so callers can pass on a row
    // or column they have not checked.
    if (row < 0 || row >= rows_.size() || col < 0 || col >= columns()) return;
    rows_[row].cells[col] = text;
    if (colour) rows_[row].colours[col] = *colour;
    // Announces even when the new text equals the old one; a caller that writes many cells should
    // take a hold first.
    changes_.announce();
}

int ConditionGrid::append_row(const QStringList& cells) {
    Row row;
    // Gives the row exactly one text and one colour per header column: missing cells become empty
    // and surplus ones are dropped. set_text indexes both lists directly and depends on these
    // lengths.
    for (int c = 0; c < columns(); ++c) {
        row.cells.append(cells.value(c));
        row.colours.append(grid_colour::black);
    }
    rows_.append(row);
    changes_.announce();
    return row_count() - 1;
}

void ConditionGrid::remove_row(int row) {
    if (row < 0 || row >= rows_.size()) return;
    rows_.removeAt(row);
    // Keeps the current index inside the grid. With three rows and row 2 current, removing row 2
    // makes row 1 current; removing the last remaining row gives -1.
    if (current_ >= row_count()) current_ = row_count() - 1;
    // The rows below have moved up by one, so the old selection indexes could point at different
    // conditions.
    selection_first_ = selection_last_ = -1;
    changes_.announce();
}

void ConditionGrid::clear() {
    rows_.clear();
    current_ = -1;
    selection_first_ = selection_last_ = -1;
    changes_.announce();
}

ConditionRecord ConditionGrid::record(int row) const {
    // Column 4, the priority of the subject grid, is not part of a record, so callers that need it
    // must read it separately. A row outside the grid yields a record made from empty texts.
    return make_condition_record(text(row, 0), text(row, 1), text(row, 2), text(row, 3));
}

QList<ConditionRecord> ConditionGrid::records() const {
    QList<ConditionRecord> out;
    for (int r = 0; r < row_count(); ++r) out.append(record(r));
    return out;
}

void ConditionGrid::set_current_row(int row) {
    // An index outside the grid means no current row. Together with the adjustment in remove_row
    // this lets commands treat any current row of 0 or more as an existing one.
    current_ = row >= 0 && row < row_count() ? row : -1;
    changes_.announce();
}

void ConditionGrid::set_selection(int first, int last) {
    // The bounds are stored unchecked, and a first index above the last one stands for an empty
    // selection.
    selection_first_ = first;
    selection_last_ = last;
    changes_.announce();
}

// ---------------------------------------------------------------------------------------------

namespace {

// What the subject and teacher pages differ in when a condition is added or changed.
struct NamedPage {
    // Decides which name rules check_name applies to the who and to a stagger's reference.
    NameKind name_kind;
    // Choosing this word in the who box makes an add command run once for each of the box's names.
    QString all_word;  // 所有科目 / 所有教师
    QString no_who, no_reference, no_flag, same_name;
    bool number_rule;  // see find_clash
};

const NamedPage& subject_page() {
    // The initialiser follows the order of NamedPage's fields, and four of them are plain texts in
    // a row, so reordering the fields would swap messages without a compile error.
    static const NamedPage page{NameKind::Subject,
                                kAllSubjects,
                                QStringLiteral("请选择设置条件的科目!"),
                                QStringLiteral("请选择节数!"),
                                QStringLiteral("请选择调整时是否按此条件!"),
                                QStringLiteral("错开的课程不能是同一科目!"),
                                true};
    return page;
}

const NamedPage& teacher_page() {
    static const NamedPage page{NameKind::Teacher,
                                kAllTeachers,
                                QStringLiteral("请选择设置条件的老师!"),
                                QStringLiteral("请选择条件的参照值!"),
                                QStringLiteral("请选择条调整时是否采用!"),
                                QStringLiteral("错开的老师不能是同一个人!"),
                                false};
    return page;
}

// `stagger`: the kind keeps the who apart from the name in the reference. `append_row` writes
// the row for one who and returns its index.
template <typename Draft, typename AppendRow>
AddOutcome add_named_condition(ConditionGrid& grid, const Draft& d, const NamedPage& page,
                               bool stagger, const QStringList& who_items, AppendRow append_row) {
    // An expansion can append many rows and move the current row each time; the hold turns this
    // into one announcement when the function returns.
    const ModelChanges::Hold hold = grid.hold_changes();
    AddOutcome out;
    out.shown_who = d.who;
    // Stores the refusal and returns the outcome as it stands, so rows that earlier passes
    // appended remain counted in it.
    auto refused = [&](ConditionRefusal r) {
        out.refusal = std::move(r);
        return out;
    };
    // The tests follow the order of the fields, and the first one that fails decides the message
    // and the focus. Nothing has been written to the grid up to the loop.
    if (d.who.isEmpty()) return refused(refuse(page.no_who, ConditionFocus::Who));
    if (d.kind == ConditionKind::Unknown) {
        return refused(refuse(QStringLiteral("请选择设置的条件!"), ConditionFocus::Kind));
    }
    if (d.reference.isEmpty()) return refused(refuse(page.no_reference, ConditionFocus::Reference));
    if (d.flag.isEmpty()) return refused(refuse(page.no_flag, ConditionFocus::Flag));
    // This catches a name chosen against itself directly. When the who is the all-word, the same
    // case shows up during the loop and is skipped there instead of refused.
    if (stagger && d.reference == d.who) {
        return refused(refuse(page.same_name, ConditionFocus::None));
    }
    if (auto r = check_reference(d.kind, d.reference)) return refused(*r);
    if (stagger) {
        // For a stagger the reference is the second name, so it must meet the name rules as well;
        // for other kinds those rules would not fit.
        if (auto r = check_name_reference(page.name_kind, d.reference)) return refused(*r);
    }

    // With who_items A, B and C the all-word gives three passes, while any other who gives a
    // single one. An empty who_items gives no pass, which ends as a success with nothing appended.
    const QStringList passes = d.who == page.all_word ? who_items : QStringList{d.who};
    for (const QString& who : passes) {
        // Set before the checks, so that after a refusal the box shows the name that caused it.
        out.shown_who = who;
        if (auto r = check_who(page.name_kind, who, page.all_word)) return refused(*r);
        // Expanding the all-word reaches the name given as the other one: nothing is kept
        // apart from itself, so that pass adds nothing.
        if (stagger && who == d.reference) continue;
        // Rows appended by earlier passes are searched too, so a name listed twice in who_items is
        // refused the second time. A clash ends the whole expansion but does not take back its
        // rows: if C clashes after A and B, those two stay and appended is 2.
        if (auto clash = find_clash(grid, who, d.kind, d.reference, page.number_rule)) {
            // Moves the current row to the existing condition, so the user can see what the new
            // one collides with.
            grid.set_current_row(clash->row);
            return refused(clash_refusal(*clash));
        }
        grid.set_current_row(append_row(who));
        ++out.appended;
    }
    return out;
}

}  // namespace

AddOutcome add_subject_condition(ConditionGrid& grid, const SubjectDraft& typed,
                                 const QStringList& who_items) {
    // Must come before the clash search, which compares texts: a full-width ３ becomes 3 here and
    // is then recognised as equal to a stored 3.
    const SubjectDraft d = with_typed_reference(typed);
    return add_named_condition(
        grid, d, subject_page(), keeps_subjects_apart(d.kind), who_items, [&](const QString& who) {
            const int row = grid.append_row(
                {who, condition_kind_text(d.kind), d.reference, d.flag, d.priority});
            // append_row leaves all cells black, so the flag is written a second time to give it
            // its colour.
            grid.set_text(row, 3, d.flag, flag_colour(d.flag));
            return row;
        });
}

AddOutcome add_teacher_condition(ConditionGrid& grid, const TeacherDraft& typed,
                                 const QStringList& who_items) {
    const TeacherDraft d = with_typed_reference(typed);
    return add_named_condition(
        grid, d, teacher_page(), keeps_teachers_apart(d.kind), who_items, [&](const QString& who) {
            return grid.append_row({who, condition_kind_text(d.kind), d.reference, d.flag});
        });
}

QString class_reference(ConditionKind kind, const QString& weekday, const QString& period) {
    // Position kinds refer to a place in the day whatever the weekday, so a chosen weekday is
    // dropped.
    if (is_position_kind(kind)) return period;
    // Without a period the condition covers the weekday as a whole.
    if (period.isEmpty()) return weekday;
    return weekday + u'第' + period + u'节';
}

AddOutcome add_class_condition(ConditionGrid& grid, const ClassDraft& d, const MasterGrid& master) {
    const ModelChanges::Hold hold = grid.hold_changes();
    AddOutcome out;
    out.shown_who = d.subject;
    auto refused = [&](ConditionRefusal r) {
        out.refusal = std::move(r);
        return out;
    };
    if (d.ticked.isEmpty()) {
        return refused(refuse(QStringLiteral("请选择设置条件的班级!"), ConditionFocus::ClassList));
    }
    if (d.subject.isEmpty()) {
        return refused(refuse(QStringLiteral("请选择设置条件的科目!"), ConditionFocus::Who));
    }
    if (d.kind == ConditionKind::Unknown) {
        return refused(refuse(QStringLiteral("请选择的条件!"), ConditionFocus::Kind));
    }
    // A window that has switched its weekday box off for the chosen kind sends weekday_enabled as
    // false, and an empty weekday is then accepted.
    if (d.weekday_enabled && d.weekday.isEmpty()) {
        return refused(refuse(QStringLiteral("请设置星期!"), ConditionFocus::Weekday));
    }
    if (d.flag.isEmpty()) {
        return refused(
            refuse(QStringLiteral("请设置调课时是否受此条件限制!"), ConditionFocus::Flag));
    }
    if (auto r = check_who(NameKind::Subject, d.subject, kAllSubjects)) return refused(*r);
    if (auto r = check_fixed_position(d.kind, d.subject, d.period)) return refused(*r);

    const QString reference = class_reference(d.kind, d.weekday, d.period);
    const int per_day = master.class_count();
    // The rows from this index on are the ones this call adds, which is how select_added tells
    // them from older rows.
    const int first_new = grid.row_count();
    // Reads the row count when it is called, so it serves both the normal end and a refusal in the
    // middle of the loop.
    auto select_added = [&] {
        if (grid.row_count() > first_new) {
            grid.set_selection(first_new, grid.row_count() - 1);
        } else {
            // Nothing was added, so all rows are selected; on an empty grid this is 0 to -1, an
            // empty selection.
            grid.set_selection(0, grid.row_count() - 1);
        }
    };
    for (const QString& klass : d.ticked) {
        // modify_class_condition finds the subject again by splitting this text at its first
        // blank, so the separator must stay the same in both places.
        const QString who = klass + u' ' + d.subject;
        // Two conditions count as equal when their four cells, joined in column order, give the
        // same text. The flag is included, so the same condition with another flag becomes a row
        // of its own.
        const QString joined = who + condition_kind_text(d.kind) + reference + d.flag;
        bool duplicate = false;
        for (int r = 0; r < grid.row_count() && !duplicate; ++r) {
            duplicate =
                grid.text(r, 0) + grid.text(r, 1) + grid.text(r, 2) + grid.text(r, 3) == joined;
        }
        // Position kinds name no weekday and so have no single cell to look up. For the others
        // this check runs before a duplicate is skipped, so a class with an excluded position is
        // refused even if its row already exists.
        if (!is_position_kind(d.kind)) {
            const int day = weekday_number(d.weekday);
            const int row = text_to_int(d.period) + 1;
            // Column 0 lies before the days, and each day takes one block of per_day columns. With
            // 10 classes, day 2 covers columns 11 to 20, and period 3 is read from row 4. The
            // second bound stops the search at the end of a narrower grid.
            for (int col = (day - 1) * per_day + 1;
                 col <= day * per_day && col < master.column_count(); ++col) {
                if (master.class_of_column(col) != klass) continue;
                if (master.text(row, col) == kExcludedText) {
                    // Classes handled before this one keep their new rows, so these are selected
                    // before the refusal is returned.
                    select_added();
                    return refused(refuse(klass + d.weekday + u'第' + d.period +
                                              QStringLiteral("节已经设置为不排课,所以") + klass +
                                              QStringLiteral("不能添加此条件!"),
                                          ConditionFocus::None));
                }
            }
        }
        // Unlike on the subject and teacher pages, a repeated condition is passed over without a
        // refusal: ticking three classes of which one already has it appends two rows.
        if (duplicate) continue;
        grid.append_row({who, condition_kind_text(d.kind), reference, d.flag});
        ++out.appended;
    }
    select_added();
    return out;
}

// ---------------------------------------------------------------------------------------------

namespace {

std::optional<ConditionRefusal> no_current_row(const ConditionGrid& grid) {
    // The grid keeps its current row inside its bounds, so a value of 0 or more can be used as an
    // index without another test.
    if (grid.current_row() >= 0) return std::nullopt;
    return refuse(QStringLiteral("请选择要修改的条件！"), ConditionFocus::None);
}

}  // namespace

namespace {

template <typename Draft>
std::optional<ConditionRefusal> modify_named_condition(ConditionGrid& grid, const Draft& d,
                                                       const NamedPage& page) {
    // All checks come before the first write, so a refused change leaves the row as it was.
    if (auto r = no_current_row(grid)) return r;
    if (auto r = check_who(page.name_kind, d.who, page.all_word)) return r;
    if (auto r = check_reference(d.kind, d.reference)) return r;
    const ModelChanges::Hold hold = grid.hold_changes();
    const int row = grid.current_row();
    // No colour is passed for the first three cells, so they keep the one they have; the flag cell
    // is recoloured because its colour depends on its text.
    grid.set_text(row, 0, d.who);
    grid.set_text(row, 1, condition_kind_text(d.kind));
    grid.set_text(row, 2, d.reference);
    grid.set_text(row, 3, d.flag, flag_colour(d.flag));
    return std::nullopt;
}

}  // namespace

std::optional<ConditionRefusal> modify_subject_condition(ConditionGrid& grid,
                                                         const SubjectDraft& typed) {
    const SubjectDraft d = with_typed_reference(typed);
    // The template takes a hold of its own that ends when it returns. This outer one is still
    // alive then, so the priority below joins the same announcement.
    const ModelChanges::Hold hold = grid.hold_changes();
    auto refusal = modify_named_condition(grid, d, subject_page());
    // The priority column exists in the subject grid alone, which is why it is written here and
    // not in the shared template.
    if (!refusal) grid.set_text(grid.current_row(), 4, d.priority);
    return refusal;
}

std::optional<ConditionRefusal> modify_teacher_condition(ConditionGrid& grid,
                                                         const TeacherDraft& typed) {
    return modify_named_condition(grid, with_typed_reference(typed), teacher_page());
}

std::optional<ConditionRefusal> modify_class_condition(ConditionGrid& grid, const ClassDraft& d) {
    if (auto r = no_current_row(grid)) return r;
    const int row = grid.current_row();
    // The class and subject of the row stay as they are: the draft's ticked classes and subject
    // are not read, and the fixed-lesson check uses the subject stored in the row.
    const QString who = grid.text(row, 0);
    // Splits at the first blank, the one add_class_condition puts between class and subject.
    // Without a blank the subject is taken as empty, which is not the all-word, so just the period
    // is still checked.
    const qsizetype blank = who.indexOf(u' ');
    if (auto r =
            check_fixed_position(d.kind, blank < 0 ? QString() : who.mid(blank + 1), d.period)) {
        return r;
    }
    const ModelChanges::Hold hold = grid.hold_changes();
    grid.set_text(row, 1, condition_kind_text(d.kind));
    grid.set_text(row, 2, class_reference(d.kind, d.weekday, d.period));
    grid.set_text(row, 3, d.flag, flag_colour(d.flag));
    return std::nullopt;
}

void fill_down(ConditionGrid& grid, int row, int col) {
    // A negative row means that no data cell is current, so there is no value to copy.
    if (row < 0) return;
    const ModelChanges::Hold hold = grid.hold_changes();
    const QString value = grid.text(row, col);
    // From row 1 of a grid with four rows this fills rows 2 and 3; the source cell keeps its text
    // and colour.
    for (int r = row + 1; r < grid.row_count(); ++r)
        grid.set_text(r, col, value, flag_colour(value));
}

void fill_up(ConditionGrid& grid, int row, int col, bool include_current) {
    if (row < 0) return;
    const ModelChanges::Hold hold = grid.hold_changes();
    const QString value = grid.text(row, col);
    // From row 2 this fills rows 0 and 1. Including the current row leaves its text unchanged but
    // gives that cell the fill colour as well.
    const int last = include_current ? row : row - 1;
    for (int r = 0; r <= last; ++r) grid.set_text(r, col, value, flag_colour(value));
}

// ---------------------------------------------------------------------------------------------

ConditionsModel::ConditionsModel()
    : subject(words({u"科目", u"条件", u"参照值", u"调课时采用", u"优先级"})),
      teacher(words({u"教师", u"条件", u"参照值", u"调课时采用"})),
      klass(words({u"班级科目", u"条件", u"参照值", u"调课时采用"})) {}

void ConditionsModel::load(const StoreBatch& file, const QList<GradeRecord>& grades) {
    const QString type = stored_naming_school_type(file);
    const int grade_count = stored_grade_count(file);
    const QStringList part_time =
        parse_name_list(file.read(QStringLiteral("兼职科目"), QStringLiteral("兼职")));

    const StoredConditions stored = read_stored_conditions(file);
    // These holds last until load returns, so views hear of the new rows after the choices have
    // been replaced too.
    const ModelChanges::Hold subject_hold = subject.hold_changes();
    const ModelChanges::Hold teacher_hold = teacher.hold_changes();
    const ModelChanges::Hold class_hold = klass.hold_changes();
    subject.clear();
    teacher.clear();
    klass.clear();
    for (const ConditionRecord& r : stored.subject) {
        // The priority is stored apart from the condition, under a key made from the record, and a
        // condition without an entry counts as priority 0.
        const QString priority = file.read(assignment_keys::kSubjectPriority,
                                           condition_priority_key(r), QStringLiteral("0"));
        const int row = subject.append_row(
            {r.who, stored_kind_text(r), r.reference, r.binds_adjustment, priority});
        subject.set_text(row, 3, r.binds_adjustment, flag_colour(r.binds_adjustment));
    }
    auto load_rows = [](ConditionGrid& grid, const QList<ConditionRecord>& records) {
        for (const ConditionRecord& r : records) {
            // Three cells are given, so append_row leaves the flag cell empty and black until the
            // flag is written below.
            const int row = grid.append_row({r.who, stored_kind_text(r), r.reference});
            // A record stored without its flag keeps an empty, uncoloured cell.
            if (!r.binds_adjustment.isEmpty()) {
                grid.set_text(row, 3, r.binds_adjustment, flag_colour(r.binds_adjustment));
            }
        }
    };
    load_rows(teacher, stored.teacher);
    load_rows(klass, stored.klass);

    // The subjects are appended one by one further down, so a second load would otherwise add to
    // the old list.
    choices = {};
    choices.teachers = read_roster(file);
    // first() needs a length between 0 and the size of the list, which the stored count need not
    // respect: 6 stored for 4 grades takes 4, and a negative count takes none.
    choices.classes =
        all_class_names(type, grades.first(std::clamp<qsizetype>(grade_count, 0, grades.size())));
    for (const QString& name : read_subject_names(file)) {
        // Part-time subjects are never scheduled and take no conditions.
        if (!name.isEmpty() && !part_time.contains(name)) choices.subjects.append(name);
    }
}

bool ConditionsModel::save(StoreBatch& file) const {
    QList<SubjectConditionRow> subject_rows;
    for (int r = 0; r < subject.row_count(); ++r) {
        // The record leaves the priority out, so it travels beside it from column 4; teacher and
        // class rows have none.
        subject_rows.append({subject.record(r), subject.text(r, 4)});
    }
    return save_conditions(file, subject_rows, teacher.records(), klass.records());
}

bool ConditionsModel::set_recommended_daily_limit(const StoreBatch& file, int row) {
    if (row < 0 || row >= teacher.row_count()) return false;
    // Works on a copy of the row, so the grid stays unchanged if no recommendation is written.
    ConditionRecord record = teacher.record(row);
    // The qinghe:: prefix is required: inside the class the plain name finds the member function
    // and hides the free one.
    if (!qinghe::set_recommended_daily_limit(file, record, kRecommendedLimitFloor)) return false;
    teacher.set_text(row, 2, record.reference);
    return true;
}

int ConditionsModel::set_all_recommended_daily_limits(const StoreBatch& file) {
    const ModelChanges::Hold hold = teacher.hold_changes();
    QList<ConditionRecord> records = teacher.records();
    const int written =
        qinghe::set_all_recommended_daily_limits(file, records, kRecommendedLimitFloor);
    // Entry r was read from row r, so the two are matched by index. Rows the call left alone get
    // their own text back, and the count returned is the one the call reported.
    for (int r = 0; r < records.size(); ++r) teacher.set_text(r, 2, records[r].reference);
    return written;
}

}  // namespace qinghe
