// Lesson records as the file and the kept runs hold them, against a plain split of the text.
#include <gtest/gtest.h>

#include <QStringList>
#include <climits>

#include "timetable/master_grid.h"

namespace qinghe {
namespace {

// The reference parser: exactly four comma-separated fields, the first two readable by toInt.
// Empty names are allowed, so "2,1,," is a record, while ",,," fails on its empty row and a
// trailing comma fails by adding a fifth field.
std::optional<LessonRecord> split_record(const QString& text) {
    const QStringList f = text.split(u',');
    if (f.size() != 4) return std::nullopt;
    bool row_ok = false, col_ok = false;
    const int row = f[0].toInt(&row_ok);
    const int col = f[1].toInt(&col_ok);
    if (!row_ok || !col_ok) return std::nullopt;
    return LessonRecord{row, col, Lesson{f[2], f[3]}};
}

// Only agreement with split_record is asserted, so Qt's own number reading decides the difficult
// texts: 99999999999 does not fit an int and is refused, while the signs in -3 and +4 are
// accepted. A line break inside a field is ordinary text.
TEST(LessonRecord, ParsesAsAPlainSplitDoes) {
    const char16_t* const texts[] = {u"2,1,语文,李明",
                                     u"12,240,应用数学,李明华",
                                     u"2,1,,",
                                     u",1,语文,李明",
                                     u"2,,语文,李明",
                                     u"2,1,语文",
                                     u"2,1,语文,李,明",
                                     u"2,1,语文,李明,",
                                     u"x,1,语文,李明",
                                     u"2,1y,语文,李明",
                                     u" 2,1 ,语文,李明",
                                     u"-3,+4,语文,李明",
                                     u"99999999999,1,a,b",
                                     u"",
                                     u",,,",
                                     u"2,1,语文\r\n,李明"};
    for (const char16_t* t : texts) {
        const QString text = QString::fromUtf16(t);
        const auto parsed = parse_lesson_record(text);
        const auto expected = split_record(text);
        // Must be an ASSERT, since the lines below dereference both results.
        ASSERT_EQ(parsed.has_value(), expected.has_value()) << text.toStdString();
        if (!parsed) continue;
        EXPECT_EQ(parsed->row, expected->row) << text.toStdString();
        EXPECT_EQ(parsed->col, expected->col) << text.toStdString();
        EXPECT_EQ(parsed->lesson, expected->lesson) << text.toStdString();
    }
}

// Each of the nine numbers is used as row with each as column, 81 records in all. INT_MIN is the
// hard one: its negation does not fit an int, so a writer that flips the sign before it emits
// digits would overflow.
TEST(LessonRecord, WritesNumbersAsQStringDoesAndReadsThemBack) {
    const int numbers[] = {0, 1, 9, 10, 2397, -1, -45, INT_MAX, INT_MIN};
    const Lesson lesson{QStringLiteral("数学"), QStringLiteral("王建国")};
    for (const int row : numbers) {
        for (const int col : numbers) {
            const QString text = lesson_record_text(row, col, lesson);
            EXPECT_EQ(text, QString::number(row) + u',' + QString::number(col) +
                                QStringLiteral(",数学,王建国"));
            const auto back = parse_lesson_record(text);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->row, row);
            EXPECT_EQ(back->col, col);
            EXPECT_EQ(back->lesson, lesson);
        }
    }
}

}  // namespace
}  // namespace qinghe
