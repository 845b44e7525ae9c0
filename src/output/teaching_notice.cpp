/*
 * Turns a row of the assignment grid into the ordered steps that write a teacher's notice, and
 * works out which rows a print covers. A row is read as name, weekly total and then duty entries.
 * Steps name just the attributes they change, so moving one alters the look of those after it.
 * Text widths are counted in GBK bytes, two for a Chinese character, both for spacing names and
 * for evening out the signature lines.
 */
#include "output/teaching_notice.h"

#include <algorithm>
#include <climits>

#include "platform/text_codec.h"
#include "store/item_store.h"

namespace qinghe {
namespace {

const QString kBreak = QStringLiteral("\r\n");

}  // namespace

NoticeTexts notice_texts(const StoreBatch& file, const QDate& today) {
    return {file.read(QStringLiteral("学期设置"), QStringLiteral("学期")),
            file.read(QStringLiteral("学校名称"), QStringLiteral("校名")), notice_date_text(today)};
}

QString notice_date_text(const QDate& date) {
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

QString notice_name_text(const QString& name) {
    if (gbk_length(name) != 4) return name;
    // Split after the first two bytes only where a character ends there: half a character
    // would print as a broken glyph.
    for (qsizetype i = 1; i < name.size(); ++i) {
        // The prefixes of "a李b" measure 1 and 3 bytes, never 2, so that name stays whole although
        // it has 4 bytes.
        const qsizetype left = gbk_length(name.left(i));
        if (left == 2) return name.left(i) + QStringLiteral("  ") + name.mid(i);
        if (left > 2) break;
    }
    return name;
}

QString notice_duty_text(const QStringList& entries) {
    QString text;
    for (QString entry : entries) {
        if (entry.isEmpty()) break;
        if (entry.contains(QStringLiteral("(兼)"))) {
            // The opening bracket stays and 节 brings the closing one: "兼职 图书管理(兼) 4 节" passes
            // through "任兼职 图书管理(折合课时 4 节)" and ends as "任图书管理(折合课时4节)".
            entry.replace(QStringLiteral("兼)"), QStringLiteral("折合课时"));
            entry.prepend(u'任');
            entry.replace(QStringLiteral("节"), QStringLiteral("节)"));
        }
        // This pattern contains a space, so it must be removed before the spaces are stripped from
        // the whole text.
        entry.remove(QStringLiteral("兼职 "));
        if (!text.isEmpty()) text += u'、';
        text += entry;
    }
    text.remove(u' ');
    return text;
}

QString notice_filler(int k) {
    if (k <= 0) return {};
    if (k <= 2) return QStringLiteral(".");
    return QString(k - 1, u' ') + u'.';
}

QList<NoticeStep> notice_signature_steps(const QString& school, const QString& date) {
    const int n = static_cast<int>(gbk_length(school));
    const int d = static_cast<int>(gbk_length(date));
    // The leading break ends the body's last line. The right alignment is set on the paragraph
    // where this text starts, and the paragraphs opened after it inherit it, the date line
    // included.
    NoticeStep first{QStringLiteral("黑体"), 16,           std::nullopt,
                     NoticeAlign::Right,     std::nullopt, kBreak + school};
    if (n == d) {
        first.text += kBreak;
        return {first, {.text = date + kBreak}};
    }
    // The filler follows the shorter line and pushes its visible end left. A school of 20 bytes
    // over a date of 13 puts notice_filler(3), two spaces and a dot, after the date; a school of 8
    // gets notice_filler(4) after itself. A school one or two bytes wider than the date takes the
    // last return, with a filler of "." or nothing. Both ways end by switching white off again.
    if (n >= d + 3) {
        first.text += kBreak;
        return {first,
                {.text = date},
                {.white = true, .text = notice_filler((n - d) / 2) + kBreak},
                {.white = false}};
    }
    // Halves round up: (d + 2 - n) is never negative here.
    return {first,
            {.white = true, .text = notice_filler((d + 3 - n) / 2) + kBreak},
            {.white = false, .text = date + kBreak}};
}

QList<NoticeStep> teaching_notice_steps(const QStringList& row, const NoticeTexts& texts) {
    // The term line inherits the centring of the title. Cells are read with value() and mid(), so
    // a row that is too short gives empty texts instead of an invalid access.
    QList<NoticeStep> steps = {
        {QStringLiteral("黑体"), 30, std::nullopt, NoticeAlign::Centre, std::nullopt,
         QStringLiteral("任 课 通 知 书") + kBreak},
        {.font = QStringLiteral("楷体_GB2312"),
         .size = 16,
         .text = u'(' + texts.term + u')' + kBreak},
        {QStringLiteral("黑体"), 18, true, NoticeAlign::Left, std::nullopt,
         kBreak + notice_name_text(row.value(0))},
        {.font = QStringLiteral("仿宋_GB2312"),
         .bold = false,
         .align = NoticeAlign::Left,
         .text = QStringLiteral("老师：") + kBreak},
        {.text = QStringLiteral("    经学校研究，本学期你所担任的教育教学工作及工作量为：")},
        {.bold = true,
         .text = notice_duty_text(row.mid(2)) + QStringLiteral("，每周总课时") + row.value(1) +
                 QStringLiteral("节。")},
        {.bold = false,
         .text =
             QStringLiteral("请收到本通知后按教务处的课表开展教学工作和本通知上安排的其它工作。") +
             kBreak},
    };
    steps += notice_signature_steps(texts.school, texts.date);
    return steps;
}

int notice_number(const QString& text) {
    qsizetype i = 0;
    // One sign is skipped and reading stops at the first character that is no digit: "12a" gives
    // 12, "-3" gives -3, and a leading space gives 0.
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+')) i = 1;
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // A long run of digits stays at the largest int rather than wrapping to a small one.
        value = std::min<long long>(value * 10 + (text[i].unicode() - u'0'), INT_MAX);
    }
    return static_cast<int>(negative ? -value : value);
}

QList<int> notice_rows(const QList<QStringList>& grid, bool all, int first, int last) {
    const int last_row = static_cast<int>(grid.size()) - 1;
    if (all) {
        first = 1;
        last = last_row;
    }
    QList<int> rows;
    // The bounds are clamped to the teacher rows: 3 to 99 in a grid whose last row is 5 gives 3, 4
    // and 5. A reversed range or an empty grid, where last_row is -1, gives no rows.
    for (int r = std::max(first, 1); r <= std::min(last, last_row); ++r) {
        if (!grid[r].value(0).isEmpty()) rows.append(r);
    }
    return rows;
}

}  // namespace qinghe
