// The school frame as every reader loads it, and the one naming of grades and classes.
#include "timetable/school_structure.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "store/item_store.h"
#include "support/qt_printers.h"
#include "support/stored_file.h"
#include "timetable/school_frame.h"

namespace qinghe {
namespace {

using namespace Qt::StringLiterals;

// Table-driven checks of two things: the names grades and classes get from a school type and a
// grade's position, and the frame built from the text of a timetable file. The naming tests call
// the functions directly. The loader tests write each row's lines to a stored file, load it, and
// compare either the school type, grades and periods or the list of counts that were cut. Expected
// values for odd input are spelled out in the rows, so a changed rule shows up as a failing row.
struct NamingCase {
    const char* type;
    // Position within the school counted from 1, not the numeral in the name: 初中 grade 1 is 七.
    int grade;
    const char* name;   // in the keys of the file
    const char* label;  // as users see it
};

// Key and label differ only in the 小学(有学前班) rows, where the label runs one behind: grade 2 is
// stored as 二 but shown as 一, because grade 1 is 学前. The row with an empty type expects the 小学
// numerals.
TEST(SchoolNaming, GradesAreNamedByTypeAndTheSeniorGradesKeepTheirNames) {
    const NamingCase cases[] = {
        {"小学", 1, "一", "一"},
        {"小学", 6, "六", "六"},
        {"小学(无学前班)", 3, "三", "三"},
        {"小学(有学前班)", 1, "一", "学前"},
        {"小学(有学前班)", 2, "二", "一"},
        {"小学(有学前班)", 7, "七", "六"},
        {"九年制学校", 9, "九", "九"},
        {"初中", 1, "七", "七"},
        {"初中", 3, "九", "九"},
        {"完全中学", 4, "高一", "高一"},
        {"完全中学", 6, "高三", "高三"},
        // Past the six grades a school of the type offers the names still differ.
        {"完全中学", 7, "高一三", "高一三"},
        {"高中", 1, "高一", "高一"},
        {"高中", 3, "高三", "高三"},
        {"职业高中", 2, "高二", "高二"},
        {"", 2, "二", "二"},
    };
    for (const NamingCase& c : cases) {
        const QString type = QString::fromUtf8(c.type);
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.grade));
        EXPECT_EQ(grade_name(type, c.grade), QString::fromUtf8(c.name));
        EXPECT_EQ(grade_label(type, c.grade), QString::fromUtf8(c.label));
        // Class names are built on the label, not the key, so grade 2 of 小学(有学前班) gives 一(12)班.
        EXPECT_EQ(class_name(type, c.grade, 12), QString::fromUtf8(c.label) + u"(12)班"_s);
    }
}

TEST(SchoolNaming, TheClassesComeGradeByGradeAndGradesWithoutClassesAddNone) {
    // The empty middle grade adds no class but still holds its place: the last entry stays the
    // third grade, 二 with a 学前班 and 高三 in a 高中.
    const QList<GradeRecord> grades = {{2}, {0}, {1}};
    EXPECT_EQ(all_class_names(u"小学(有学前班)"_s, grades),
              (QStringList{u"学前(1)班"_s, u"学前(2)班"_s, u"二(1)班"_s}));
    EXPECT_EQ(all_class_names(u"高中"_s, grades),
              (QStringList{u"高一(1)班"_s, u"高一(2)班"_s, u"高三(1)班"_s}));
}

struct LoadCase {
    const char* what;
    QStringList lines;  // the file's plain text, line ends added
    QString type;
    QList<GradeRecord> grades;
    // The day's total comes first, then its three parts: 4+3+1 is {8, 4, 3, 1}.
    PeriodsOfDay top;
};

// A grade's periods and the day's top periods treat damaged text differently. For a grade, 上午+3+0
// keeps the part 3 but gives a total of 0, and 4+4 gives a total of 8 with no parts. For the top,
// -3+2+0 drops the negative part and totals the rest, 2.
TEST(LoadSchoolStructure, EveryTypeAndEveryOddTextReadsAsTheLoaderSays) {
    // Class count, total periods, then the three parts, so 6 must equal 3+3+0.
    const GradeRecord plain{1, 6, 3, 3, 0};
    const GradeRecord defaults{0, 6, 3, 3, 0};
    QList<GradeRecord> most(kMostGrades, defaults);
    // Only the first grade has a class count in that row's text; the other grades stay at the
    // defaults.
    most[0].class_count = kMostClassesPerGrade;
    const LoadCase cases[] = {
        {"an empty file: 小学 with six grades of no classes and 3+3+0",
         {},
         u"小学"_s,
         QList<GradeRecord>(6, defaults),
         {6, 3, 3, 0}},
        {"a missing type is 小学 and names grades as 小学 does",
         {u"[年级数]"_s, u"数量=2"_s, u"[班级设置]"_s, u"一年级班级数=1"_s, u"二年级班级数=1"_s},
         u"小学"_s,
         {plain, plain},
         {6, 3, 3, 0}},
        {"初中 grades are 七 to 九",
         {u"[学校类型]"_s, u"类型=初中"_s, u"[年级数]"_s, u"数量=1"_s, u"[班级设置]"_s,
          u"七年级班级数=4"_s, u"[每天节数设置]"_s, u"七年级每天节数=4+3+1"_s,
          u"每天最高节数=4+3+1"_s},
         u"初中"_s,
         {{4, 8, 4, 3, 1}},
         {8, 4, 3, 1}},
        {"高中 grades are 高一 to 高三",
         {u"[学校类型]"_s, u"类型=高中"_s, u"[年级数]"_s, u"数量=3"_s, u"[班级设置]"_s,
          u"高一年级班级数=1"_s, u"高二年级班级数=1"_s, u"高三年级班级数=1"_s},
         u"高中"_s,
         {plain, plain, plain},
         {6, 3, 3, 0}},
        {"完全中学 reaches 高一 at its fourth grade",
         {u"[学校类型]"_s, u"类型=完全中学"_s, u"[年级数]"_s, u"数量=4"_s, u"[班级设置]"_s,
          u"高一年级班级数=2"_s},
         u"完全中学"_s,
         {defaults, defaults, defaults, {2, 6, 3, 3, 0}},
         {6, 3, 3, 0}},
        {"小学(有学前班) keys grades by the bare numeral",
         {u"[学校类型]"_s, u"类型=小学(有学前班)"_s, u"[年级数]"_s, u"数量=1"_s, u"[班级设置]"_s,
          u"一年级班级数=3"_s},
         u"小学(有学前班)"_s,
         {{3, 6, 3, 3, 0}},
         {6, 3, 3, 0}},
        {"odd period texts: two parts, words, blanks",
         {u"[年级数]"_s, u"数量=3"_s, u"[每天节数设置]"_s, u"一年级每天节数=4+4"_s,
          u"二年级每天节数=上午+3+0"_s, u"三年级每天节数= 2 + 2 + 1 "_s, u"每天最高节数=5+x"_s},
         u"小学"_s,
         {{0, 8, 0, 0, 0}, {0, 0, 0, 3, 0}, {0, 5, 2, 2, 1}},
         {5, 5, 0, 0}},
        {"negative and damaged counts read as none",
         {u"[年级数]"_s, u"数量=-2"_s, u"[每天节数设置]"_s, u"每天最高节数=-3+2+0"_s},
         u"小学"_s,
         {},
         {2, 0, 2, 0}},
        {"counts past any school are held to what a grid can take",
         {u"[年级数]"_s, u"数量=999999999"_s, u"[班级设置]"_s, u"一年级班级数=99999"_s,
          u"[每天节数设置]"_s, u"每天最高节数=500+500+500"_s},
         u"小学"_s,
         most,
         {3 * kMostPeriodsPerPart, kMostPeriodsPerPart, kMostPeriodsPerPart, kMostPeriodsPerPart}},
        {"a grade's period parts are held like the top ones and never overflow",
         {u"[年级数]"_s, u"数量=2"_s, u"[每天节数设置]"_s, u"一年级每天节数=2147483647+1+0"_s,
          u"二年级每天节数=500+2+1"_s},
         u"小学"_s,
         // A part past what any count reads is no count, so that text is no sum at all.
         {{0, 0, 0, 1, 0}, {0, kMostPeriodsPerPart + 3, kMostPeriodsPerPart, 2, 1}},
         {6, 3, 3, 0}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const test::StoredFile stored(test::crlf(c.lines));
        const SchoolFrame s = load_school_structure(stored.open());
        EXPECT_EQ(s.school_type, c.type);
        // Compares the whole list, so a wrong number of grades fails as well as a wrong record.
        EXPECT_EQ(s.grades, c.grades);
        EXPECT_EQ(s.periods_per_day, c.top);
    }
}

// Every count a bound cuts is named with the item, its value and the bound; counts within the
// bounds, and damaged ones read as none, are no cut.
TEST(LoadSchoolStructure, CountsBeyondTheBoundsAreNamedWithTheirBound) {
    // The expected messages spell the bounds as digits (1000, 20, 7, 24), so changing a bound
    // means changing these texts and the rows that sit exactly on it.
    const struct {
        const char* what;
        QStringList lines;
        QStringList cuts;
    } cases[] = {
        {"a school of 253 classes in a grade is no cut",
         {u"[学校类型]"_s, u"类型=初中"_s, u"[年级数]"_s, u"数量=1"_s, u"[班级设置]"_s,
          u"七年级班级数=253"_s},
         {}},
        {"the bounds themselves are no cut",
         {u"[学校类型]"_s, u"类型=初中"_s, u"[年级数]"_s, u"数量=1"_s, u"[班级设置]"_s,
          u"七年级班级数=1000"_s, u"[每天节数设置]"_s, u"七年级每天节数=24+24+24"_s,
          u"每天最高节数=24+24+24"_s},
         {}},
        {"negative and damaged counts",
         {u"[年级数]"_s, u"数量=-2"_s, u"[每天节数设置]"_s, u"每天最高节数=-3+x+0"_s},
         {}},
        {"classes of a grade",
         {u"[学校类型]"_s, u"类型=初中"_s, u"[年级数]"_s, u"数量=2"_s, u"[班级设置]"_s,
          u"七年级班级数=5"_s, u"八年级班级数=1001"_s},
         {u"班级设置/八年级班级数=1001,本程序每个年级最多排 1000 个班"_s}},
        {"grades", {u"[年级数]"_s, u"数量=25"_s}, {u"年级数/数量=25,本程序最多排 20 个年级"_s}},
        {"school days",
         {u"[每周上班天数]"_s, u"数量=9"_s},
         {u"每周上班天数/数量=9,本程序每周最多排 7 天"_s}},
        {"a week of seven days is no cut", {u"[每周上班天数]"_s, u"数量=7"_s}, {}},
        {"periods of a grade and of the day",
         {u"[年级数]"_s, u"数量=1"_s, u"[每天节数设置]"_s, u"一年级每天节数=3+25+0"_s,
          u"每天最高节数=30+3+0"_s},
         {u"每天节数设置/一年级每天节数=3+25+0,本程序每段最多排 24 节"_s,
          u"每天节数设置/每天最高节数=30+3+0,本程序每段最多排 24 节"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::StoredFile stored(test::crlf(c.lines));
        // The order of the cuts counts too: the grade's periods come before the day's. A cut
        // quotes the whole text, 3+25+0, even though only one part is over the bound.
        EXPECT_EQ(load_school_structure(stored.open()).cuts, c.cuts);
    }
}

}  // namespace
}  // namespace qinghe
