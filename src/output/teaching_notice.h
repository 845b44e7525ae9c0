// The teaching-assignment notice of one teacher as the steps that write it: fonts, sizes, bold,
// alignment and colour set before each inserted text; and the rows a print covers.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qinghe {

class StoreBatch;

enum class NoticeAlign { Left, Centre, Right };

// One insertion: the attributes it names are set first, the others carry over from the steps
// before; then the text goes in at the end, "\r\n" starting a new paragraph.
struct NoticeStep {
    std::optional<QString> font = {};
    std::optional<int> size = {};  // points
    std::optional<bool> bold = {};
    std::optional<NoticeAlign> align = {};  // of the paragraph the text starts in
    std::optional<bool> white = {};         // the white filler, invisible on paper
    QString text = {};
};

// The texts every notice of one print shares, read once.
struct NoticeTexts {
    QString term;    // 学期设置 / 学期, shown in brackets
    QString school;  // 学校名称 / 校名
    QString date;    // as notice_date_text gives it
};

// The term and school name of the open timetable, read once, and the date of `today`.
NoticeTexts notice_texts(const StoreBatch& file, const QDate& today = QDate::currentDate());

// "2017年9月18日": no leading zeros.
QString notice_date_text(const QDate& date);

// A two-character name (4 GBK bytes) gets two spaces between its characters; others stay.
QString notice_name_text(const QString& name);

// The teacher's duties from his entry cells ("七(1)班 语文 6 节", "兼职 图书管理(兼) 4 节"), up to
// the first empty one: joined by "、", without spaces, part-time duties as "任...(折合课时n节)".
QString notice_duty_text(const QStringList& entries);

// The white text that moves the visible end of the shorter signature line: nothing for k <= 0,
// "." for 1 or 2, k - 1 spaces and "." from 3 on.
QString notice_filler(int k);

// The school and date lines, right-aligned in 黑体 16, the shorter one evened out by a filler.
QList<NoticeStep> notice_signature_steps(const QString& school, const QString& date);

// The whole notice of one teacher row of the assignment grid by teachers: name, weekly total,
// then the entries.
QList<NoticeStep> teaching_notice_steps(const QStringList& row, const NoticeTexts& texts);

// A number box read as the runtime reads a whole number: an optional sign and the digits at the
// start; an empty or non-numeric text gives 0.
int notice_number(const QString& text);

// The teacher rows a print covers: every one when `all`, else first to last, both included.
// The header row, rows beyond the grid and rows without a name give no notice.
QList<int> notice_rows(const QList<QStringList>& grid, bool all, int first = 0, int last = 0);

}  // namespace qinghe
