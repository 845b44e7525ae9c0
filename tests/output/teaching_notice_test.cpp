// The teaching notice's texts: duties, names, the evened-out signature, the rows a print covers.
#include "output/teaching_notice.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/text_codec.h"
#include "support/qt_printers.h"

namespace qinghe {
namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Spaces are dropped and the duties joined with 、. In a part-time entry (兼) turns into (折合课时, the
// bracket closes after 节, and 任 goes in front; the placeholder class 兼职 is left out, but a real
// class stays. Thus "兼职 图书管理(兼) 4 节" reads 任图书管理(折合课时4节). Only the bracketed mark counts, and the
// first empty entry hides those after it.
TEST(NoticeDutyText, EntriesBecomeOneLineOfDuties) {
    struct Case {
        const char* what;
        QStringList entries;
        const char* duty;
    };
    const Case cases[] = {
        {"a class and a part-time duty",
         {u8("七(1)班 语文 6 节"), u8("兼职 图书管理(兼) 4 节")},
         "七(1)班语文6节、任图书管理(折合课时4节)"},
        {"a part-time subject of a real class keeps the class",
         {u8("七(1)班 劳技(兼) 2 节")},
         "任七(1)班劳技(折合课时2节)"},
        {"every 节 of a part-time entry gets its bracket",
         {u8("兼职 节日活动(兼) 2 节")},
         "任节)日活动(折合课时2节)"},
        {"兼 in a regular subject's name is no part-time mark",
         {u8("七(2)班 兼修 2 节"), u8("七(1)班 数学 5 节")},
         "七(2)班兼修2节、七(1)班数学5节"},
        {"an empty cell ends the list",
         {u8("七(1)班 语文 6 节"), QString(), u8("七(2)班 语文 6 节")},
         "七(1)班语文6节"},
        {"no entries", {}, ""},
        {"an empty first cell", {QString(), u8("七(1)班 语文 6 节")}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(notice_duty_text(c.entries), u8(c.duty)) << c.what;
    }
}

// The measure is GBK bytes, not characters: 李明 and abcd both take four and get two spaces in the
// middle. a李b takes four as well, but its middle falls inside 李, so it stays whole.
TEST(NoticeNameText, OnlyATwoCharacterNameIsSpacedOut) {
    const std::pair<const char*, const char*> cases[] = {
        {"张", "张"}, {"李明", "李  明"}, {"李明华", "李明华"}, {"欧阳明华", "欧阳明华"},
        {"ab", "ab"}, {"abcd", "ab  cd"}, {"a李b", "a李b"},     {"", ""},
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(notice_name_text(u8(name)), u8(shown)) << name;
}

// Zero and below give nothing, 1 and 2 a lone dot. The longer ones are k - 1 spaces and a dot: 5
// gives four spaces, then the dot.
TEST(NoticeFiller, NothingADotOrSpacesAndADot) {
    const std::pair<int, const char*> cases[] = {{-2, ""}, {0, ""},    {1, "."},
                                                 {2, "."}, {3, "  ."}, {5, "    ."}};
    for (const auto& [k, filler] : cases) EXPECT_EQ(notice_filler(k), u8(filler)) << k;
}

// The signature's insertions, white ones in brackets; S stands for the school, D for the date.
QString described(const QList<NoticeStep>& steps, const QString& school, const QString& date) {
    QString out;
    bool white = false;
    for (const NoticeStep& step : steps) {
        // A step that does not set white keeps the colour of the one before, so the colour is
        // carried through the loop.
        if (step.white) white = *step.white;
        QString text = step.text;
        text.replace(school, QStringLiteral("S")).replace(date, QStringLiteral("D"));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("/"));
        // Steps without text only change the format and are left out, so they show no empty
        // brackets.
        if (!text.isEmpty()) out += white ? u'[' + text + u']' : text;
    }
    return out;
}

// Both lines are right-aligned, so a white filler at the end of a line pushes its visible text to
// the left. The filler shares its step with the line end, which is why k = 0 still shows a white
// [/].
TEST(NoticeSignature, TheShorterLineIsEvenedOutByAWhiteFiller) {
    const QString date = notice_date_text(QDate(2017, 9, 18));
    ASSERT_EQ(date, u8("2017年9月18日"));
    // Seven digits of one byte each and 年, 月, 日 of two bytes each make 7 + 6 = 13, the width the
    // school names below are set against.
    ASSERT_EQ(gbk_length(date), 13);
    const std::pair<int, const char*> cases[] = {
        {13, "/S/D/"},       // as long as the date
        {16, "/S/D[./]"},    // k = 1
        {20, "/S/D[  ./]"},  // k = 3
        {14, "/S[./]D/"},    // k = 1, the school line moves
        {15, "/S[/]D/"},     // k = 0
        {10, "/S[  ./]D/"},  // k = 3
    };
    for (const auto& [bytes, expected] : cases) {
        // Chinese characters, and one ASCII letter for an odd length.
        const QString school = QString(bytes / 2, u'校') + (bytes % 2 ? QStringLiteral("A") : "");
        // For 15 bytes the name is seven 校 and an A: 7 × 2 + 1.
        ASSERT_EQ(gbk_length(school), bytes);
        const QList<NoticeStep> steps = notice_signature_steps(school, date);
        EXPECT_EQ(described(steps, school, date), u8(expected)) << bytes;
        ASSERT_FALSE(steps.isEmpty());
        EXPECT_EQ(steps[0].font, u8("黑体"));
        EXPECT_EQ(steps[0].size, 16);
        EXPECT_EQ(steps[0].align, NoticeAlign::Right);
        // Whatever was white, the notice ends black.
        bool white = false;
        // The last step that sets the colour decides. A white left on would carry into text added
        // after the signature.
        for (const NoticeStep& step : steps)
            if (step.white) white = *step.white;
        EXPECT_FALSE(white) << bytes;
    }
}

// Both ends of a range are included, and it is cut to the rows below the header: -3 to 1 gives row
// 1. Row 3 has no name and is passed over, so 2 to 9 gives 2 and 4. A reversed range covers
// nothing, and with all set the two numbers are ignored.
TEST(NoticeRows, OnlyTeacherRowsOfTheGridAreCovered) {
    const QList<QStringList> grid = {
        {u8("教师姓名"), u8("总节数"), u8("任教科目1")},
        {u8("张三"), u8("10"), u8("七(1)班 语文 5 节")},
        {u8("李明"), u8("5"), u8("七(1)班 数学 5 节")},
        {QString(), u8("0"), QString()},  // a row added but never named
        {u8("李明华"), u8("5"), u8("七(2)班 数学 5 节")},
    };
    struct Case {
        bool all;
        int first;
        int last;
        QList<int> rows;
    };
    const Case cases[] = {
        {true, 0, 0, {1, 2, 4}}, {true, 7, 2, {1, 2, 4}}, {false, 0, 0, {}},
        {false, 0, 2, {1, 2}},   {false, -3, 1, {1}},     {false, 2, 9, {2, 4}},
        {false, 5, 6, {}},       {false, 3, 3, {}},       {false, 4, 2, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(notice_rows(grid, c.all, c.first, c.last), c.rows)
            << c.all << " " << c.first << ".." << c.last;
    }
    // A grid with only its header has no teacher to print, even when all are asked for.
    EXPECT_EQ(notice_rows({grid[0]}, true), QList<int>());
}

// An optional sign and the digits after it are read up to the first other character, so 3abc is 3.
// A leading space already ends the reading and gives 0, and a number too large for an int stops at
// INT_MAX.
TEST(NoticeNumber, ReadsAsTheRuntimeReadsAWholeNumber) {
    const std::pair<const char*, int> cases[] = {
        {"", 0},    {"abc", 0},  {"12", 12},
        {"-3", -3}, {"3abc", 3}, {"+4", 4},
        {" 5", 0},  {"-", 0},    {"99999999999", INT_MAX},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(notice_number(u8(text)), value) << text;
}

TEST(NoticeSteps, OneTeacherRowGivesTheLetterInOrder) {
    const NoticeTexts texts{u8("2024-2025学年第一学期"), u8("青禾中学"), u8("2024年9月1日")};
    // The row holds the name, the total of periods and then the duties; the empty last cell ends
    // them.
    const QList<NoticeStep> steps =
        teaching_notice_steps({u8("李明"), u8("5"), u8("七(1)班 数学 5 节"), QString()}, texts);
    QString all;
    for (const NoticeStep& step : steps) all += step.text;
    // 青禾中学 takes 8 GBK bytes and the date 12, so the school line carries the filler. It shows in
    // this joined text because the colour is not looked at here.
    EXPECT_EQ(all, u8("任 课 通 知 书\r\n(2024-2025学年第一学期)\r\n\r\n李  明老师：\r\n"
                      "    经学校研究，本学期你所担任的教育教学工作及工作量为："
                      "七(1)班数学5节，每周总课时5节。"
                      "请收到本通知后按教务处的课表开展教学工作和本通知上安排的其它工作。\r\n"
                      "\r\n青禾中学  .\r\n2024年9月1日\r\n"));
}

}  // namespace
}  // namespace qinghe
