#include <gtest/gtest.h>

#include <QFileInfo>

#include "platform/cipher.h"
#include "platform/text_codec.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using test::file_bytes;
using test::put_file_bytes;
using test::s;

// What an independent reader finds in the file: its plain text under the program's password,
// or "(sealed otherwise)" when it does not open with it.
QString plain_of(const QString& path) {
    const std::optional<QByteArray> plain = decrypt_store_bytes(file_bytes(path), kDataPassword);
    return plain ? decode_gbk(*plain) : QStringLiteral("(sealed otherwise)");
}

// No caller hands the open timetable a password: the document must seal and open the file
// with the program's own whatever way it was made or pointed at another file.
TEST(TimetableDocument, ReadsAndWritesTheFileUnderTheProgramsPassword) {
    test::TempHome home;
    const QString path = home.file(QStringLiteral("七年级.PKB"));
    put_file_bytes(path, encrypt_store_bytes(encode_gbk(QStringLiteral("[年级数]\r\n数量=3\r\n")),
                                             kDataPassword));
    OpenTimetable tt;
    EXPECT_FALSE(
        tt.document().write(QStringLiteral("年级数"), QStringLiteral("数量"), QStringLiteral("4")))
        << "without an open file nothing is written";
    tt.set_current_timetable_path(path);
    EXPECT_EQ(tt.document().state(), StoreState::Readable);
    EXPECT_EQ(s(tt.document().read(QStringLiteral("年级数"), QStringLiteral("数量"))), "3");

    StoreBatch batch = tt.document().batch();
    ASSERT_TRUE(batch.write(QStringLiteral("年级数"), QStringLiteral("数量"), QStringLiteral("4")));
    ASSERT_TRUE(batch.write(QStringLiteral("学校名称"), QStringLiteral("名称"),
                            QStringLiteral("青禾中学")));
    ASSERT_TRUE(batch.commit());
    ASSERT_TRUE(tt.document().replace(QStringLiteral("青禾"), QStringLiteral("青苗")));
    EXPECT_EQ(s(plain_of(path)), "[年级数]\r\n数量=4\r\n[学校名称]\r\n名称=青苗中学\r\n");
}

TEST(TimetableDocument, AnotherPathKeepsWhatIsUnsavedAndASaveClearsIt) {
    test::TempHome home;
    OpenTimetable tt;
    tt.set_current_timetable_path(home.file(QStringLiteral("甲.PKB")));
    tt.mark_saved();
    EXPECT_FALSE(tt.changed_since_saved());
    tt.mark_changed();
    // 另存为 copies the file: the work in memory is still not in either file.
    tt.set_current_timetable_path(home.file(QStringLiteral("乙.PKB")));
    EXPECT_TRUE(tt.changed_since_saved());
    tt.mark_saved();
    EXPECT_FALSE(tt.changed_since_saved());
}

TEST(StoreDocument, CreatingReplacesTheFileWholeOrLeavesTheOldOne) {
    test::TempHome home;
    const QString path = home.file(QStringLiteral("新课表.PKB"));
    const StoreDocument document(path);
    ASSERT_TRUE(document.create(QStringLiteral("[排课文件创建信息]\r\n版本号=4.1\r\n")));
    EXPECT_EQ(s(plain_of(path)), "[排课文件创建信息]\r\n版本号=4.1\r\n");
    EXPECT_EQ(s(document.read(QStringLiteral("排课文件创建信息"), QStringLiteral("版本号"))),
              "4.1");

    // A name the folder cannot take: the refusal is said, nothing else is touched.
    const QString no_folder = home.file(QStringLiteral("没有的文件夹/新课表.PKB"));
    EXPECT_FALSE(StoreDocument(no_folder).create(QStringLiteral("[年级数]\r\n")));
    EXPECT_FALSE(QFileInfo::exists(no_folder));
    EXPECT_EQ(s(plain_of(path)), "[排课文件创建信息]\r\n版本号=4.1\r\n");
}

}  // namespace
}  // namespace qinghe
