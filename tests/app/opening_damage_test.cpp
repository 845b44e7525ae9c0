// Opening a timetable whose settings or lessons cannot all be shown: refused, the backup offered
// and restored with the damaged file kept beside it, and every save holding what was shown.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/timetable_backup.h"
#include "board/hand_placement.h"
#include "platform/ini_text.h"
#include "setup/rename.h"
#include "timetable/board_restore.h"
#include "timetable_lifecycle_fixture.h"

namespace qinghe {
namespace {

// The decrypted plain text, read past the store: the cipher and the codec alone.
QString decrypted(const QString& path) {
    const auto plain = decrypt_store_bytes(test::file_bytes(path), kDataPassword);
    return plain ? decode_gbk(*plain) : QStringLiteral("<does not decrypt>");
}

// The item lines of every section of that name, one list per section, in file order.
QList<QStringList> sections_named(const QString& path, const QString& section) {
    QList<QStringList> out;
    bool inside = false;
    for (const QString& line : decrypted(path).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line.startsWith(u'[')) {
            inside = line == u'[' + section + u']';
            if (inside) out.append(QStringList{});
        } else if (inside) {
            out.last().append(line);
        }
    }
    return out;
}

// 课程表 and 未排课程 as the board and the unplaced list show them, in the form a save stores.
QList<QStringList> shown_sections(const OpenTimetable& tt) {
    const ScheduleRecords records = schedule_records(tt.grid);
    QStringList schedule = {QStringLiteral("已排课表=") + records.placed,
                            QStringLiteral("手工排课=") + records.hand_placed,
                            QStringLiteral("已排节数=") + QString::number(records.placed_count)};
    QStringList unplaced;
    for (const LessonEntry& e : tt.lesson_list) unplaced.append(e.teacher + u'=' + e.subject);
    unplaced.append(QStringLiteral("未排总节数=") + QString::number(tt.unplaced_period_count));
    return {schedule, unplaced};
}

QList<QStringList> stored_sections(const QString& path) {
    QList<QStringList> out;
    for (const QString& section : {schedule_keys::kSchedule, schedule_keys::kUnplaced}) {
        const QList<QStringList> copies = sections_named(path, section);
        out.append(copies.size() == 1
                       ? copies[0]
                       : QStringList{QStringLiteral("<%1 copies>").arg(copies.size())});
    }
    return out;
}

// Reseals the file with its plain text changed: what a damaged disk or another tool leaves.
void edit_plain(const QString& path, const std::function<void(IniText&)>& change) {
    IniText doc = IniText::parse(decrypted(path));
    change(doc);
    test::put_file_bytes(path, encrypt_store_bytes(encode_gbk(doc.text()), kDataPassword));
}

std::function<void(IniText&)> set(const char* section, const char* key, const char* value) {
    return [=](IniText& d) {
        d.set_value(QString::fromUtf8(section), QString::fromUtf8(key), QString::fromUtf8(value));
    };
}

std::function<void(IniText&)> drop(const char* section) {
    return [=](IniText& d) { d.remove_section(QString::fromUtf8(section)); };
}

// A second copy of a section at the end of the file, holding other lines.
std::function<void(IniText&)> twice(const char* section, const char* key, const char* value) {
    return [=](IniText& d) {
        const QString text = d.text() + u'[' + QString::fromUtf8(section) +
                             QStringLiteral("]\r\n") + QString::fromUtf8(key) + u'=' +
                             QString::fromUtf8(value) + QStringLiteral("\r\n");
        d = IniText::parse(text);
    };
}

// The plain text changed as text: lines no writer makes, such as a key twice in a section.
std::function<void(IniText&)> text_edit(const char* from, const char* to) {
    return [=](IniText& d) {
        QString text = d.text();
        const QString old_text = QString::fromUtf8(from);
        EXPECT_TRUE(text.contains(old_text)) << from;
        text.replace(old_text, QString::fromUtf8(to));
        d = IniText::parse(text);
    };
}

// A carriage return left at the end of an item's line, before its own line end.
std::function<void(IniText&)> stray_cr(const char* section, const char* key) {
    return [=](IniText& d) {
        const QString s = QString::fromUtf8(section), k = QString::fromUtf8(key);
        d.set_value(s, k, d.value(s, k).value_or(QString()) + u'\r');
    };
}

const QString kNotOpened = QStringLiteral("\r\n未打开课表,课表文件保持不变。");

class OpeningDamage : public TimetableLifecycle {
  protected:
    // Opens `path` as at program start, in a timetable that had nothing open.
    bool start_fresh(const QString& path) {
        fresh = std::make_unique<OpenTimetable>();
        fresh->set_shell(&shell);
        OptionsIni().set_last_timetable(path);
        return load_timetable(*fresh);
    }

    std::unique_ptr<OpenTimetable> fresh;
};

// One rule for every key that shapes the board: a file opens only when its settings read as
// stored (a known type matching its grades' keys, plain numbers in range) and its board holds
// every stored lesson in a cell of its own; a missing key takes its default where the lessons
// fit. A refused file is reported and never written; its good backup comes back whole on 是,
// with the damaged file kept where the message says; and after every opening the board shows
// what 课程表 and 未排课程 hold, as the next save writes them.
TEST_F(OpeningDamage, EveryStoredLessonIsShownOrTheFileIsRefusedAndItsBackupOffered) {
    const QString path = timetable_path(QStringLiteral("甲"));
    const QString backup = timetable_path(QStringLiteral("甲(备份)"));
    const QString copy = timetable_path(QStringLiteral("甲(损坏1)"));
    const struct {
        const char* what;
        std::function<void(IniText&)> change;
        QString damage;  // the report's lines; empty when the file opens
    } cases[] = {
        {"as written", [](IniText&) {}, {}},
        {"an unknown type", set("学校类型", "类型", "abc"), u"学校类型/类型=abc"_qs},
        {"an empty type", set("学校类型", "类型", ""), u"学校类型/类型="_qs},
        {"a type other than the grades' keys", set("学校类型", "类型", "高中"),
         u"班级设置/七年级班级数 不是学校类型“高中”的 1 个年级之一\r\n"
         "每天节数设置/七年级每天节数 不是学校类型“高中”的 1 个年级之一"_qs},
        {"no type on a 初中 file", drop("学校类型"),
         u"班级设置/七年级班级数 不是学校类型“小学”的 1 个年级之一\r\n"
         "每天节数设置/七年级每天节数 不是学校类型“小学”的 1 个年级之一"_qs},
        {"a negative grade count", set("年级数", "数量", "-1"), u"年级数/数量=-1"_qs},
        {"a grade count that is no number", set("年级数", "数量", "abc"), u"年级数/数量=abc"_qs},
        {"a full-width grade count", set("年级数", "数量", "３"), u"年级数/数量=３"_qs},
        {"no grade count: six grades, the lessons fit", drop("年级数"), {}},
        {"a grade count of the grades stored, with blanks", set("年级数", "数量", " 1 "), {}},
        {"no school days for the lessons", set("每周上班天数", "数量", "0"),
         u"课程表/已排课表中有 2 节课在这个学校设置的课表中没有位置\r\n"
         "课程表/手工排课中有 1 节课在这个学校设置的课表中没有位置"_qs},
        {"no grades for the lessons", set("年级数", "数量", "0"),
         u"班级设置/七年级班级数 不是学校类型“初中”的 0 个年级之一\r\n"
         "每天节数设置/七年级每天节数 不是学校类型“初中”的 0 个年级之一"_qs},
        {"negative school days", set("每周上班天数", "数量", "-5"), u"每周上班天数/数量=-5"_qs},
        {"school days that are no number", set("每周上班天数", "数量", "abc"),
         u"每周上班天数/数量=abc"_qs},
        {"no days key: five days", drop("每周上班天数"), {}},
        {"top periods that are no number", set("每天节数设置", "每天最高节数", "abc"),
         u"每天节数设置/每天最高节数=abc"_qs},
        {"top periods of two parts", set("每天节数设置", "每天最高节数", "3+3"),
         u"每天节数设置/每天最高节数=3+3"_qs},
        {"a grade's periods that are no sum", set("每天节数设置", "七年级每天节数", "2+x"),
         u"每天节数设置/七年级每天节数=2+x"_qs},
        {"a grade's periods as one number", set("每天节数设置", "七年级每天节数", "3"), {}},
        {"a class count that is no number", set("班级设置", "七年级班级数", "abc"),
         u"班级设置/七年级班级数=abc"_qs},
        {"a class key of a grade the count has not", set("班级设置", "八年级班级数", "1"),
         u"班级设置/八年级班级数 不是学校类型“初中”的 1 个年级之一"_qs},
        {"too few periods for a hand-placed lesson", set("每天节数设置", "每天最高节数", "1+0+0"),
         u"课程表/已排课表中有 1 节课在这个学校设置的课表中没有位置\r\n"
         "课程表/手工排课中有 1 节课在这个学校设置的课表中没有位置"_qs},
        {"too few classes and days for a lesson",
         [](IniText& d) {
             set("班级设置", "七年级班级数", "1")(d);
             set("每周上班天数", "数量", "1")(d);
         },
         u"课程表/已排课表中有 1 节课在这个学校设置的课表中没有位置\r\n"
         "课程表/手工排课中有 1 节课在这个学校设置的课表中没有位置"_qs},
        {"a lesson record of no cell",
         set("课程表", "已排课表", "2,1,数学,李四|2,x,语文,张三|3,2,语文,张三"),
         u"课程表/已排课表中有 1 节课在这个学校设置的课表中没有位置"_qs},
        {"two lessons in one cell",
         set("课程表", "已排课表", "2,1,数学,李四|2,1,语文,张三|3,2,语文,张三"),
         u"课程表/已排课表中有 1 节课与另一节课在同一格"_qs},
        {"unplaced lessons written twice", twice("未排课程", "张三", "七(2)班 语文 2 节,"),
         u"[未排课程] 在文件中有 2 份"_qs},
        {"the schedule written twice", twice("课程表", "已排课表", "4,9,语文,张三"),
         u"[课程表] 在文件中有 2 份"_qs},
        {"the placed lessons written twice in one section",
         text_edit("[课程表]\r\n", "[课程表]\r\n已排课表=4,9,语文,张三\r\n"),
         u"课程表/已排课表 在文件中写了 2 次"_qs},
        {"the hand-placed lessons written twice in one section",
         text_edit("[课程表]\r\n", "[课程表]\r\n手工排课=4,9,语文,张三\r\n"),
         u"课程表/手工排课 在文件中写了 2 次"_qs},
        {"a teacher's unplaced lessons written twice in one section",
         text_edit("[未排课程]\r\n", "[未排课程]\r\n李四=七(1)班 数学 1 节,\r\n"),
         u"未排课程/李四 在文件中写了 2 次"_qs},
        {"an empty roster section before the real one",
         text_edit("[教师任课设置]\r\n", "[教师任课设置]\r\n[教师任课设置]\r\n"),
         u"[教师任课设置] 在文件中有 2 份"_qs},
        {"a teacher twice in the roster", set("教师任课设置", "教师名单", "张三,李四,张三"),
         u"教师任课设置/教师名单中“张三”写了 2 次"_qs},
        {"a roster ending in a comma, as the save by classes writes it",
         set("教师任课设置", "教师名单", "张三,李四,"),
         {}},
        {"two exclusion sections", twice("排除设置", "排除位置", "2,5|"),
         u"[排除设置] 在文件中有 2 份"_qs},
        {"a carriage return ending the roster's line", stray_cr("教师任课设置", "教师名单"),
         u"教师任课设置/教师名单 这一行中有多余的回车符"_qs},
        {"a carriage return ending a lesson record", stray_cr("课程表", "已排课表"),
         u"课程表/已排课表 这一行中有多余的回车符"_qs},
        {"a carriage return ending a section's header", text_edit("[课程表]\r\n", "[课程表]\r\r\n"),
         u"[课程表] 这一行中有多余的回车符"_qs},
        {"a lesson on an excluded cell", set("排除设置", "排除位置", "2,1|2,3"),
         u"课程表/已排课表中有 1 节课排在排除设置/排除位置的不排节次上"_qs},
        {"a hand-placed lesson on an excluded cell", set("排除设置", "排除位置", "3,2|4,10"),
         u"课程表/已排课表中有 1 节课排在排除设置/排除位置的不排节次上"_qs},
    };
    ASSERT_TRUE(small_school().write(path));
    const QByteArray good_bytes = test::file_bytes(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OptionsIni().set_backup_enabled(false));
        QFile::remove(backup);
        QFile::remove(copy);
        test::put_file_bytes(path, good_bytes);
        edit_plain(path, c.change);
        const QByteArray damaged_bytes = test::file_bytes(path);
        const QList<QStringList> stored = stored_sections(path);
        prompts.clear();

        if (c.damage.isEmpty()) {
            ASSERT_TRUE(start_fresh(path));
            EXPECT_TRUE(prompts.messages().isEmpty());
            EXPECT_EQ(fresh->placed_period_count, 2);
            EXPECT_EQ(shown_sections(*fresh), stored);
            ASSERT_TRUE(save_timetable_menu(*fresh));
            EXPECT_EQ(stored_sections(path), stored);
            continue;
        }
        const QString report = QStringLiteral("课表文件已损坏,打开它会丢失其中的课:\r\n") + path +
                               QStringLiteral("\r\n") + c.damage;

        // No backup: reported, nothing open, nothing saved.
        EXPECT_FALSE(start_fresh(path));
        EXPECT_EQ(prompts.messages(), QStringList{report + kNotOpened});
        EXPECT_FALSE(fresh->is_open());
        EXPECT_FALSE(save_timetable_menu(*fresh));
        EXPECT_EQ(test::file_bytes(path), damaged_bytes);

        // A good backup, 否: both files stay as they are.
        test::put_file_bytes(backup, good_bytes);
        ASSERT_TRUE(OptionsIni().set_backup_enabled(true));
        const QString question = report + QStringLiteral("\r\n它的备份中还有课表:\r\n") + backup +
                                 QStringLiteral(
                                     "\r\n要用备份恢复这个课表吗?\r\n"
                                     "选“是”先把损坏的课表另存一份,再用备份替换它;"
                                     "选“否”不打开这个课表,备份保持不变。");
        prompts.clear();
        prompts.answer_question(false);
        EXPECT_FALSE(start_fresh(path));
        EXPECT_EQ(prompts.messages(), QStringList{question});
        EXPECT_EQ(test::file_bytes(path), damaged_bytes);
        EXPECT_EQ(test::file_bytes(backup), good_bytes);
        EXPECT_FALSE(QFileInfo::exists(copy));

        // 是: the damaged file is kept where the message says, the backup opens whole, and the
        // board and the file agree before and after 保存.
        prompts.clear();
        prompts.answer_question(true);
        ASSERT_TRUE(start_fresh(path));
        EXPECT_EQ(prompts.messages(),
                  (QStringList{question, QStringLiteral("已用备份恢复课表:\r\n") + path +
                                             QStringLiteral("\r\n损坏的课表另存为:\r\n") + copy}));
        EXPECT_EQ(test::file_bytes(copy), damaged_bytes);
        EXPECT_EQ(test::file_bytes(path), good_bytes);
        EXPECT_EQ(fresh->placed_period_count, 2);
        const QList<QStringList> restored = stored_sections(path);
        EXPECT_EQ(shown_sections(*fresh), restored);
        ASSERT_TRUE(save_timetable_menu(*fresh));
        EXPECT_EQ(stored_sections(path), restored);
        EXPECT_EQ(test::file_bytes(copy), damaged_bytes);
    }
}

// Restoring never replaces an earlier copy, and a backup the opening would refuse is not
// offered: the timetable is then said not to open, and neither file changes.
TEST_F(OpeningDamage, EachRestoreKeepsItsOwnCopyAndADamagedBackupIsNeverOffered) {
    const QString path = timetable_path(QStringLiteral("甲"));
    const QString backup = timetable_path(QStringLiteral("甲(备份)"));
    ASSERT_TRUE(OptionsIni().set_backup_enabled(true));
    ASSERT_TRUE(small_school().write(backup));
    const QByteArray good_bytes = test::file_bytes(backup);

    QList<QByteArray> damaged;
    for (const char* classes : {"abc", "-2", "x"}) {
        SCOPED_TRACE(classes);
        ASSERT_TRUE(small_school().write(path));
        edit_plain(path, set("班级设置", "七年级班级数", classes));
        damaged.append(test::file_bytes(path));
        prompts.clear();
        prompts.answer_question(true);
        ASSERT_TRUE(start_fresh(path));
        const QString copy = timetable_path(QStringLiteral("甲(损坏%1)").arg(damaged.size()));
        EXPECT_TRUE(prompts.last_message().endsWith(QStringLiteral("另存为:\r\n") + copy));
        EXPECT_EQ(test::file_bytes(path), good_bytes);
        // The backup is the restored file again, as every opening makes it.
        EXPECT_EQ(test::file_bytes(backup), good_bytes);
    }
    for (int n = 1; n <= damaged.size(); ++n) {
        EXPECT_EQ(test::file_bytes(timetable_path(QStringLiteral("甲(损坏%1)").arg(n))),
                  damaged[n - 1]);
    }
    EXPECT_EQ(damaged_copy_path(path), timetable_path(QStringLiteral("甲(损坏4)")));

    // A class count damaged, the backup's type damaged: nothing offered, nothing replaced.
    ASSERT_TRUE(small_school().write(path));
    edit_plain(path, set("班级设置", "七年级班级数", "abc"));
    const QByteArray damaged_bytes = test::file_bytes(path);
    edit_plain(backup, set("学校类型", "类型", "abc"));
    const QByteArray backup_bytes = test::file_bytes(backup);
    prompts.clear();
    EXPECT_FALSE(start_fresh(path));
    EXPECT_EQ(count_of(prompts, Kind::Question), 0);
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("课表文件已损坏,打开它会丢失其中的课:\r\n") + path +
                          QStringLiteral("\r\n班级设置/七年级班级数=abc"
                                         "\r\n它的备份也已损坏,不能用来恢复:\r\n") +
                          backup +
                          QStringLiteral("\r\n学校类型/类型=abc"
                                         "\r\n这个课表无法打开,课表文件和备份都保持不变。")});
    EXPECT_FALSE(fresh->is_open());
    EXPECT_FALSE(save_timetable_menu(*fresh));
    EXPECT_EQ(test::file_bytes(path), damaged_bytes);
    EXPECT_EQ(test::file_bytes(backup), backup_bytes);
    EXPECT_FALSE(QFileInfo::exists(timetable_path(QStringLiteral("甲(损坏4)"))));
}

// The tables a save rewrites replace every copy of their sections: a file that gained second
// copies of 课程表 and 未排课程 behind the open timetable holds, after 保存, one of each, with
// exactly what the board and the unplaced list show.
TEST_F(OpeningDamage, ASaveLeavesOneCopyOfEachTableItRewrites) {
    const QString path = write_school(QStringLiteral("甲"));
    ASSERT_TRUE(start_with(path));
    const QList<QStringList> shown = shown_sections(tt);
    ASSERT_EQ(stored_sections(path), shown);

    edit_plain(path, twice("未排课程", "王五", "七(1)班 数学 1 节,"));
    edit_plain(path, twice("课程表", "已排课表", "4,9,语文,王五"));
    ASSERT_EQ(sections_named(path, QStringLiteral("未排课程")).size(), 2);
    ASSERT_EQ(sections_named(path, QStringLiteral("课程表")).size(), 2);

    ASSERT_TRUE(save_timetable_menu(tt));
    EXPECT_EQ(prompts.last_message(), kSaved);
    EXPECT_EQ(shown_sections(tt), shown);
    EXPECT_EQ(stored_sections(path), shown);
    prompts.clear();
    ASSERT_TRUE(start_fresh(path));
    EXPECT_EQ(shown_sections(*fresh), shown);
}

// The opening loads the unplaced lessons of the roster's teachers only, so a save writes no
// other: a lesson of a teacher the roster does not name (the assignments went to others) that
// leaves the board is nobody's to place, while a teacher renamed since the last save keeps his.
TEST_F(OpeningDamage, ASaveWritesOnlyUnplacedLessonsTheOpeningLoads) {
    test::FixtureSchool school = small_school();
    school.hand_placed.append({4, 1, QStringLiteral("数学"), QStringLiteral("钱伟")});
    const QString path = write_school(QStringLiteral("甲"), school);
    ASSERT_TRUE(start_with(path));
    ASSERT_TRUE(prompts.messages().isEmpty());

    rename_in_timetable(tt, RenameKind::Teacher, QStringLiteral("张三"), QStringLiteral("张伟"));
    EXPECT_EQ(remove_all_hand_placed_lessons(tt), 2);
    ASSERT_TRUE(save_timetable_menu(tt));
    EXPECT_EQ(prompts.last_message(), kSaved);
    const QList<LessonEntry> kept = {
        unplaced(QStringLiteral("张伟"), QStringLiteral("七(1)班 语文 4 节,七(2)班 语文 1 节")),
        unplaced(QStringLiteral("李四"), QStringLiteral("七(2)班 数学 3 节,"))};
    EXPECT_EQ(tt.lesson_list, kept);
    EXPECT_EQ(tt.unplaced_period_count, 8);
    const QList<QStringList> shown = shown_sections(tt);
    EXPECT_EQ(stored_sections(path), shown);

    prompts.clear();
    ASSERT_TRUE(start_fresh(path));
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join(u'\n').toStdString();
    EXPECT_EQ(shown_sections(*fresh), shown);
}

}  // namespace
}  // namespace qinghe
