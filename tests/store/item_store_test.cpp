/*
 * Runs an encrypted, INI-like store of sections and key=value lines through single calls, batches
 * and documents, and checks both what they return and the bytes left on disk. Most tests seal a
 * known plain text into a temporary folder, act on it, then decrypt the file again and compare the
 * whole text. The single calls take a path and password each time, a batch collects changes until
 * commit, and a document keeps the text it last read or wrote. Failure tests compare raw bytes
 * before and after, and the last tests exchange files with a separate Python reader and writer.
 */
#include "store/item_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/cipher.h"
#include "platform/text_codec.h"
#include "support/qt_printers.h"
#include "support/read_only_path.h"
#include "support/temp_folder.h"

namespace qinghe {
namespace {

using test::file_bytes;
using test::put_file_bytes;
using test::TempHome;

// Turns a literal's bytes into a QString as UTF-8, so the Chinese literals here come out right
// only if the compiler stores narrow strings as UTF-8. The length is found from the terminating
// NUL, so a literal with an embedded NUL would be cut there.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}
using test::s;

// The file's plain text as the cipher opens it; a file that does not open fails the test.
QString plain_of(const QString& path) {
    // Decrypts the raw file directly rather than through the store's read calls, so a reading
    // error in the store cannot hide a writing error. EXPECT is needed because gtest's ASSERT
    // macros return without a value and do not compile in a function returning QString. After a
    // failed decryption the caller goes on with an empty text.
    const std::optional<QByteArray> plain = decrypt_store_bytes(file_bytes(path), kDataPassword);
    EXPECT_TRUE(plain.has_value()) << s(path) << " does not open";
    return plain ? decode_gbk(*plain) : QString();
}

// Bypasses the store's own write path, so a test can start from texts the store would not produce
// itself, such as duplicate sections or a header without its closing bracket. Lines must carry
// their own \r\n, because nothing is added here. The edge-case test asserts that an empty text
// gives a 0-byte file.
void seal_plain(const QString& path, const QString& plain) {
    put_file_bytes(path, encrypt_store_bytes(encode_gbk(plain), kDataPassword));
}

// Hidden and system entries are included so that a leftover temporary file shows up even when its
// name begins with a dot. Tests compare this list after failed writes to prove that only the
// original file remains.
QStringList folder_entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// ---------------------------------------------------------------------------------------------
// Edge cases of the three operations, each run through the single calls and through a batch.

struct Op {
    // The kind decides what the four strings mean. A write uses a, b, c as section, key and value;
    // a replace uses a and b as old and new text; a read uses a, b, c as section, key and
    // fallback, with d as the expected answer. The defaults let the shorter kinds leave out the
    // rest. Only pointers are held, so the strings must outlive the Op, as literals do.
    enum Kind { kWrite, kReplace, kRead } kind;
    const char* a;
    const char* b = "";
    const char* c = "";
    const char* d = "";
};

Op put(const char* section, const char* key, const char* value) {
    return {Op::kWrite, section, key, value};
}
// Deletion has no kind of its own: it is a write whose key is empty. An empty value with a real
// key is something else, since it stores "key=" and keeps the item.
Op drop(const char* section) {
    return {Op::kWrite, section, "", ""};
}
Op rename_text(const char* old_text, const char* new_text) {
    return {Op::kReplace, old_text, new_text};
}
Op expect(const char* section, const char* key, const char* fallback, const char* value) {
    return {Op::kRead, section, key, fallback, value};
}

// One scenario: the starting text, the operations in order, and the whole text expected at the
// end. Comparing the whole text rather than single items also catches moved lines, lost sections
// and stray line ends. Both texts spell out \r\n, and a missing pair counts as a difference.
struct EdgeCase {
    const char* name;
    const char* start;  // plain text; "" is a 0-byte file
    std::vector<Op> ops;
    const char* result;  // plain text afterwards; "" must be a 0-byte file
};

// The table fixes the text rules of the store. Matches are exact, the first duplicate wins for
// reads and writes, and a new key goes at the end of its section. For example, 一年级每天节数 is the tail
// of 高一年级每天节数, so a search for the bare text would hit the wrong line; the read must return its
// fallback 3+3+0, and the put must append a new line and leave the longer key at 4+4+2.
const std::vector<EdgeCase>& edge_cases() {
    // Being a function-local static, the table is built once on the first call and the returned
    // reference stays valid for the rest of the process. Replacement order shows in 张张张,张张 with 张张
    // becoming 张三: the scan takes the first two characters, leaves the third, and then matches
    // after the comma, giving 张三张,张三. Deleting a section that is absent appends its bare header,
    // while deleting one that exists removes all its copies.
    static const std::vector<EdgeCase> cases = {
        {"first write into a new 0-byte file",
         "",
         {put("课程表", "已排节数", "0")},
         "[课程表]\r\n已排节数=0\r\n"},
        {"deleting a missing section leaves its empty header at the end",
         "[学校名称]\r\n名称=青禾中学\r\n",
         {drop("课程表")},
         "[学校名称]\r\n名称=青禾中学\r\n[课程表]\r\n"},
        {"deleting a missing section of an empty file",
         "",
         {drop("各科周课时设置")},
         "[各科周课时设置]\r\n"},
        {"a later write lands under the empty header, wherever it is",
         "[学校名称]\r\n名称=青禾中学\r\n",
         {drop("科目设置"), put("学期设置", "学期", "上学期"), put("科目设置", "科目1", "语文"),
          put("科目设置", "科目数", "1")},
         "[学校名称]\r\n名称=青禾中学\r\n[科目设置]\r\n科目1=语文\r\n科目数=1\r\n"
         "[学期设置]\r\n学期=上学期\r\n"},
        {"rewriting a key keeps its line, its items and its sections in place",
         "[学校类型]\r\n类型=小学\r\n[年级数]\r\n数量=6\r\n[班级设置]\r\n一年级班级数=4\r\n"
         "二年级班级数=3\r\n三年级班级数=5\r\n",
         {put("班级设置", "二年级班级数", "8"), put("学校类型", "类型", "初中"),
          expect("班级设置", "二年级班级数", "", "8")},
         "[学校类型]\r\n类型=初中\r\n[年级数]\r\n数量=6\r\n[班级设置]\r\n一年级班级数=4\r\n"
         "二年级班级数=8\r\n三年级班级数=5\r\n"},
        {"a new key goes directly before the next section's header",
         "[科目设置]\r\n科目1=语文\r\n科目2=数学\r\n[各科周课时设置]\r\n一年级语文节数=8\r\n"
         "[兼职科目]\r\n",
         {put("科目设置", "科目3", "英语"), put("各科周课时设置", "一年级数学节数", "5")},
         "[科目设置]\r\n科目1=语文\r\n科目2=数学\r\n科目3=英语\r\n[各科周课时设置]\r\n"
         "一年级语文节数=8\r\n一年级数学节数=5\r\n[兼职科目]\r\n"},
        {"an empty section before another takes its item right under its header",
         "[科目设置]\r\n[兼职科目]\r\n",
         {put("科目设置", "科目1", "语文")},
         "[科目设置]\r\n科目1=语文\r\n[兼职科目]\r\n"},
        {"a key that is the tail of another key is a key of its own",
         "[每天节数设置]\r\n高一年级每天节数=4+4+2\r\n每天最高节数=4+4+2\r\n",
         {expect("每天节数设置", "一年级每天节数", "3+3+0", "3+3+0"),
          expect("每天节数设置", "高一年级", "无", "无"),
          put("每天节数设置", "一年级每天节数", "4+3+0"),
          expect("每天节数设置", "高一年级每天节数", "", "4+4+2"),
          expect("每天节数设置", "一年级每天节数", "3+3+0", "4+3+0")},
         "[每天节数设置]\r\n高一年级每天节数=4+4+2\r\n每天最高节数=4+4+2\r\n"
         "一年级每天节数=4+3+0\r\n"},
        {"values holding =, [ and their own key read back unchanged",
         "",
         {put("登录设置", "用户", "管理员=老师"), put("登录设置", "备注", "[课程表]"),
          put("登录设置", "口令", "口令=40918"), put("登录设置", "边界", " [x]= "),
          expect("登录设置", "用户", "", "管理员=老师"), expect("登录设置", "备注", "", "[课程表]"),
          expect("登录设置", "口令", "", "口令=40918"), expect("登录设置", "边界", "", " [x]= "),
          expect("课程表", "已排节数", "无", "无"), put("登录设置", "口令", "口令="),
          expect("登录设置", "口令", "", "口令=")},
         "[登录设置]\r\n用户=管理员=老师\r\n备注=[课程表]\r\n口令=口令=\r\n边界= [x]= \r\n"},
        {"a stored empty value reads as the default",
         "[学期设置]\r\n学期=\r\n开学日期=2024-09-01\r\n",
         {expect("学期设置", "学期", "上学期", "上学期"), expect("学期设置", "学期", "", ""),
          put("学期设置", "开学日期", ""),
          expect("学期设置", "开学日期", "2024-02-26", "2024-02-26")},
         "[学期设置]\r\n学期=\r\n开学日期=\r\n"},
        {"the first of duplicate sections and items is read and changed",
         "[班级设置]\r\n高一年级班级数=3\r\n高一年级班级数=4\r\n[年级数]\r\n数量=3\r\n"
         "[班级设置]\r\n高二年级班级数=5\r\n",
         {expect("班级设置", "高一年级班级数", "", "3"),
          expect("班级设置", "高二年级班级数", "0", "0"), put("班级设置", "高一年级班级数", "6"),
          put("班级设置", "高二年级班级数", "2")},
         "[班级设置]\r\n高一年级班级数=6\r\n高一年级班级数=4\r\n高二年级班级数=2\r\n"
         "[年级数]\r\n数量=3\r\n[班级设置]\r\n高二年级班级数=5\r\n"},
        {"deleting a duplicated section removes every copy: what is written again stands alone",
         "[未排课程]\r\n张三=七(1)班 语文 1 节,\r\n[年级数]\r\n数量=3\r\n[未排课程]\r\n"
         "李四=七(2)班 数学 2 节,\r\n未排总节数=3\r\n",
         {drop("未排课程"), expect("未排课程", "李四", "无", "无"),
          put("未排课程", "张三", "七(1)班 语文 1 节,"), put("未排课程", "未排总节数", "1"),
          expect("未排课程", "李四", "无", "无")},
         "[年级数]\r\n数量=3\r\n[未排课程]\r\n张三=七(1)班 语文 1 节,\r\n未排总节数=1\r\n"},
        {"a subject rename reaches the keys and values built from its name",
         "[科目设置]\r\n科目1=语文\r\n科目2=数学\r\n科目数=2\r\n[各科周课时设置]\r\n"
         "兼职语文节数=2\r\n一年级语文节数=8\r\n一年级数学节数=5\r\n[兼职科目]\r\n"
         "语文=语文,数学,语文\r\n",
         {rename_text("语文", "国文"), expect("各科周课时设置", "一年级国文节数", "", "8"),
          expect("各科周课时设置", "一年级语文节数", "无", "无")},
         "[科目设置]\r\n科目1=国文\r\n科目2=数学\r\n科目数=2\r\n[各科周课时设置]\r\n"
         "兼职国文节数=2\r\n一年级国文节数=8\r\n一年级数学节数=5\r\n[兼职科目]\r\n"
         "国文=国文,数学,国文\r\n"},
        {"a rename never touches section headers",
         "[科目设置]\r\n科目1=语文\r\n科目数=1\r\n[设置科目]\r\n",
         {rename_text("科目", "学科"), expect("科目设置", "学科1", "", "语文")},
         "[科目设置]\r\n学科1=语文\r\n学科数=1\r\n[设置科目]\r\n"},
        {"a rename works left to right without overlaps",
         "[老师分组]\r\n组1=张张张,张张\r\n",
         {rename_text("张张", "张三")},
         "[老师分组]\r\n组1=张三张,张三\r\n"},
        {"a rename of a text that is nowhere changes nothing",
         "[科目设置]\r\n科目1=语文\r\n",
         {rename_text("物理", "化学")},
         "[科目设置]\r\n科目1=语文\r\n"},
        {"a section deleted and written again moves to the end",
         "[课程表]\r\n已排节数=3\r\n1=语文\r\n[未排课程]\r\n1=数学\r\n",
         {drop("课程表"), put("课程表", "已排节数", "5"), put("课程表", "1", "英语")},
         "[未排课程]\r\n1=数学\r\n[课程表]\r\n已排节数=5\r\n1=英语\r\n"},
        {"deleting the only section empties the file",
         "[课程表]\r\n已排节数=3\r\n",
         {drop("课程表"), expect("课程表", "已排节数", "0", "0")},
         ""},
        {"any line beginning with [ ends the section before it",
         "[课程表]\r\n已排节数=1\r\n[未排课程\r\n1=数学\r\n",
         {expect("课程表", "1", "无", "无"), put("课程表", "1", "语文")},
         "[课程表]\r\n已排节数=1\r\n1=语文\r\n[未排课程\r\n1=数学\r\n"},
        {"section names and keys are compared exactly",
         "[登录设置]\r\nUser=admin\r\n",
         {expect("登录设置", "user", "无", "无"), expect("登录设置 ", "User", "无", "无"),
          expect("登录", "User", "无", "无"), put("登录设置", "user", "guest")},
         "[登录设置]\r\nUser=admin\r\nuser=guest\r\n"},
    };
    return cases;
}

// Each scenario runs twice in step, once through single calls that rewrite the file at each change
// and once through a batch that touches its file only at commit. Both must return the same values
// on the way and end with the same plain text.
TEST(ItemStore, EdgeCasesGiveTheExpectedPlainText) {
    TempHome home;
    for (const EdgeCase& c : edge_cases()) {
        SCOPED_TRACE(c.name);
        const QString single = home.file(QStringLiteral("single.PZ"));
        const QString batched = home.file(QStringLiteral("batched.PZ"));
        // Both files are sealed again for each scenario, since they keep their names in the shared
        // temporary folder and would otherwise still hold the previous result.
        for (const QString& path : {single, batched}) seal_plain(path, u(c.start));
        // Sealing adds 40 bytes for nonce and tag. The text [课程表]\r\n已排节数=3\r\n is 10 + 12 = 22
        // GBK bytes, so its file must be 62 bytes long. An empty text is the exception and must
        // leave a 0-byte file, without nonce or tag.
        ASSERT_EQ(QFileInfo(single).size(), *c.start ? 40 + encode_gbk(u(c.start)).size() : 0);

        // The batch is opened once, before the first operation, and serves the whole scenario. Its
        // reads must therefore see its own uncommitted writes, while the single calls find theirs
        // by opening the file again.
        StoreBatch batch(batched, kDataPassword);
        ASSERT_EQ(batch.state(), StoreState::Readable);
        for (size_t i = 0; i < c.ops.size(); ++i) {
            SCOPED_TRACE("operation " + std::to_string(i));
            const Op& op = c.ops[i];
            switch (op.kind) {
                case Op::kWrite:
                    EXPECT_TRUE(write_store_item(single, kDataPassword, u(op.a), u(op.b), u(op.c)));
                    EXPECT_TRUE(batch.write(u(op.a), u(op.b), u(op.c)));
                    break;
                case Op::kReplace:
                    EXPECT_TRUE(replace_in_store(single, kDataPassword, u(op.a), u(op.b)));
                    EXPECT_TRUE(batch.replace(u(op.a), u(op.b)));
                    break;
                case Op::kRead:
                    EXPECT_EQ(s(read_store_item(single, kDataPassword, u(op.a), u(op.b), u(op.c))),
                              op.d);
                    EXPECT_EQ(s(batch.read(u(op.a), u(op.b), u(op.c))), op.d);
                    break;
            }
        }
        EXPECT_EQ(s(plain_of(single)), c.result);
        // The batch text is checked before the commit and the file after it, so a failure tells
        // whether the editing or the saving went wrong.
        EXPECT_EQ(s(batch.plain_text()), c.result);
        EXPECT_TRUE(batch.commit());
        EXPECT_EQ(s(plain_of(batched)), c.result);
        // The plain text alone cannot tell a 0-byte file from a sealed empty text, since both
        // could decrypt to nothing. The size check settles that removing the last section leaves
        // no bytes at all.
        if (!*c.result) {
            EXPECT_EQ(QFileInfo(single).size(), 0);
            EXPECT_EQ(QFileInfo(batched).size(), 0);
        }
    }
}

// The expected bytes are written out by hand instead of coming from encode_gbk, so an encoding
// error shared by the store and the test helper would still be caught. The test also shows that a
// 0-byte file counts as readable and accepts its first write, whereas an absent file does not.
TEST(ItemStore, FirstWriteIntoANewFileGivesExactGbkLines) {
    TempHome home;
    const QString path = home.file(QStringLiteral("新课表.PZ"));
    put_file_bytes(path, QByteArray());
    ASSERT_EQ(store_state(path, kDataPassword), StoreState::Readable);
    ASSERT_TRUE(write_store_item(path, kDataPassword, u("课程表"), u("已排节数"), u("0")));
    const std::optional<QByteArray> plain = decrypt_store_bytes(file_bytes(path), kDataPassword);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(*plain,
              QByteArray("[\xBF\xCE\xB3\xCC\xB1\xED]\r\n\xD2\xD1\xC5\xC5\xBD\xDA\xCA\xFD=0\r\n"));
}

TEST(ItemStore, EveryWriteSealsTheWholeTextAfresh) {
    // What one call writes the next reads; nothing is cached between calls, so a file changed
    // behind the store's back is what the next call sees.
    TempHome home;
    const QString path = home.file(QStringLiteral("课表.PZ"));
    seal_plain(path, u("[年级数]\r\n数量=6\r\n"));
    EXPECT_EQ(s(read_store_item(path, kDataPassword, u("年级数"), u("数量"))), "6");
    seal_plain(path, u("[年级数]\r\n数量=3\r\n"));
    EXPECT_EQ(s(read_store_item(path, kDataPassword, u("年级数"), u("数量"))), "3");
    const QByteArray before = file_bytes(path);
    ASSERT_TRUE(write_store_item(path, kDataPassword, u("年级数"), u("数量"), u("3")));
    // Same text, fresh nonce: the file was rewritten.
    EXPECT_NE(file_bytes(path), before);
    EXPECT_EQ(s(plain_of(path)), "[年级数]\r\n数量=3\r\n");
}

// ---------------------------------------------------------------------------------------------
// Files that are not stores, or not this password's.

TEST(ItemStore, MissingFileReadsDefaultsAndIsNeverCreated) {
    TempHome home;
    const QString path = home.file(QStringLiteral("无此文件.PZ"));
    EXPECT_EQ(store_state(path, kDataPassword), StoreState::Missing);
    EXPECT_EQ(s(read_store_item(path, kDataPassword, u("课程表"), u("已排节数"), u("0"))), "0");
    EXPECT_EQ(s(read_store_item(path, kDataPassword, u("课程表"), u("已排节数"))), "");
    EXPECT_FALSE(write_store_item(path, kDataPassword, u("课程表"), u("已排节数"), u("1")));
    EXPECT_FALSE(write_store_item(path, kDataPassword, u("课程表")));
    EXPECT_FALSE(replace_in_store(path, kDataPassword, u("语文"), u("国文")));

    StoreBatch batch(path, kDataPassword);
    EXPECT_EQ(batch.state(), StoreState::Missing);
    EXPECT_FALSE(batch.write(u("课程表"), u("已排节数"), u("1")));
    // The batch has nothing to save, but commit must still report false, so a caller that checks
    // only the commit learns that nothing was stored.
    EXPECT_FALSE(batch.commit());

    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(folder_entries(home.path()).isEmpty());
}

// A file that does not decrypt could be a valid store under another password, so overwriting it
// would destroy data. Reads act as if the store were empty, while each kind of change is refused,
// both by single calls and by a batch.
TEST(ItemStore, FileThatDoesNotOpenIsReadAsEmptyAndNeverOverwritten) {
    TempHome home;
    const QByteArray plain =
        encode_gbk(u("[课程表]\r\n已排节数=12\r\n[登录设置]\r\n用户=管理员\r\n"));
    const QByteArray sealed = encrypt_store_bytes(plain, kDataPassword);
    QByteArray flipped = sealed;
    // XOR with 0x20 changes the byte whatever its value is, so this case always differs from the
    // valid file. Index 30 exists in any non-empty sealed file, since nonce and tag alone take 40
    // bytes.
    flipped[30] = static_cast<char>(flipped[30] ^ 0x20);
    // The lengths sit on the edges of the format: one byte short of the full file, 39 bytes where
    // nonce and tag need 40, and a single byte. A length of 0 is left out because an empty file is
    // a readable store.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"another password", encrypt_store_bytes(plain, QStringLiteral("40919"))},
        {"a damaged byte", flipped},
        {"cut short", sealed.chopped(1)},
        {"shorter than nonce and tag", sealed.left(39)},
        {"a single byte", sealed.left(1)},
        {"plain text never sealed", plain},
    };
    const QString path = home.file(QStringLiteral("课表.PZ"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put_file_bytes(path, c.bytes);
        EXPECT_EQ(store_state(path, kDataPassword), StoreState::Unreadable);
        EXPECT_EQ(s(read_store_item(path, kDataPassword, u("课程表"), u("已排节数"), u("0"))), "0");
        EXPECT_EQ(s(read_store_item(path, kDataPassword, u("登录设置"), u("用户"))), "");
        EXPECT_FALSE(write_store_item(path, kDataPassword, u("课程表"), u("已排节数"), u("1")));
        EXPECT_FALSE(write_store_item(path, kDataPassword, u("课程表")));
        // This section does not occur in the file, so a store that treated the unreadable text as
        // empty would find nothing in the way and write a new file over the old one.
        EXPECT_FALSE(write_store_item(path, kDataPassword, u("新节"), u("键"), u("值")));
        EXPECT_FALSE(replace_in_store(path, kDataPassword, u("课程"), u("课目")));

        StoreBatch batch(path, kDataPassword);
        EXPECT_EQ(batch.state(), StoreState::Unreadable);
        EXPECT_EQ(s(batch.read(u("课程表"), u("已排节数"), u("0"))), "0");
        EXPECT_FALSE(batch.write(u("课程表"), u("已排节数"), u("1")));
        EXPECT_FALSE(batch.replace(u("课程"), u("课目")));
        EXPECT_FALSE(batch.commit());

        // Checked after the single calls and the batch commit have all been tried, so one
        // comparison covers each of them. The bytes are compared because the content cannot be
        // decrypted with this password.
        EXPECT_EQ(file_bytes(path), c.bytes);
        EXPECT_EQ(folder_entries(home.path()), QStringList{QStringLiteral("课表.PZ")});
    }
}

// ---------------------------------------------------------------------------------------------
// Writes that would break the file's lines are refused whole.

TEST(ItemStore, RefusesKeysAndValuesThatWouldBreakTheLines) {
    // A refused input would be read back as something else. With the key 用户=名 the line would be
    // 用户=名=管理员, and since the first = ends the key, it would read as key 用户. The value \r\n[课程表]
    // would put a header of its own into the file. Even a deletion is refused for a section name
    // with a line end, because deleting an absent section writes its header.
    const struct {
        const char* section;
        const char* key;
        const char* value;
        bool accepted;
    } cases[] = {
        {"登录设置", "用户=名", "管理员", false},
        {"登录设置", "用户\r", "管理员", false},
        {"登录设置", "用\n户", "管理员", false},
        {"登录设置", "\r\n", "管理员", false},
        {"登录设置", "[课程表]", "管理员", false},
        {"登录设置", "[", "", false},
        {"登录设置", "用户", "管理\r员", false},
        {"登录设置", "用户", "管理员\n", false},
        {"登录设置", "用户", "\r\n[课程表]", false},
        {"登录\r\n设置", "用户", "管理员", false},
        {"登录\n设置", "", "", false},
        // Near misses that are fine: "[" or "]" inside a key, anything but line ends in a value.
        {"登录设置", "用户[1]", "管理员", true},
        {"登录设置", "]", "x", true},
        {"登录设置", "用户", "=[课程表]=", true},
        {"[登录设置]", "用户", "管理员", true},
    };
    TempHome home;
    const QString path = home.file(QStringLiteral("dlsz.PZ"));
    const QString start = u("[登录设置]\r\n用户=老师\r\n[课程表]\r\n已排节数=0\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key + " / " + c.value);
        // Accepted cases change the file, so each case starts from a freshly sealed text. The
        // bytes are taken after sealing because each sealing uses a new nonce.
        seal_plain(path, start);
        const QByteArray before = file_bytes(path);

        // The batch must be opened before the single call below, which changes the file in the
        // accepted cases. Both then start from the same text and can be compared.
        StoreBatch batch(path, kDataPassword);
        EXPECT_EQ(batch.write(u(c.section), u(c.key), u(c.value)), c.accepted);
        EXPECT_EQ(write_store_item(path, kDataPassword, u(c.section), u(c.key), u(c.value)),
                  c.accepted);
        if (c.accepted) {
            EXPECT_EQ(s(read_store_item(path, kDataPassword, u(c.section), u(c.key))), c.value);
            EXPECT_EQ(plain_of(path), batch.plain_text());
        } else {
            EXPECT_EQ(file_bytes(path), before);
            EXPECT_EQ(batch.plain_text(), start);
            // Committing a batch whose only write was refused succeeds but must not rewrite the
            // file. A rewrite would show in the next comparison even with the same text, because a
            // fresh nonce changes the bytes.
            EXPECT_TRUE(batch.commit());
            EXPECT_EQ(file_bytes(path), before);
        }
    }
}

// A character whose bytes read back as another ("?") is refused wherever text enters the file,
// and the document then shows what the file holds: nothing is lost at the next opening.
TEST(ItemStore, RefusesTextTheFileWouldNotGiveBack) {
    using Way = std::function<bool(const StoreDocument&, const QString&)>;
    const struct {
        const char* name;
        Way enter;
    } ways[] = {
        {"value", [](const StoreDocument& d,
                     const QString& t) { return d.write(u("课程表"), u("名称"), t); }},
        {"key",
         [](const StoreDocument& d, const QString& t) { return d.write(u("课程表"), t, u("1")); }},
        {"section",
         [](const StoreDocument& d, const QString& t) { return d.write(t, u("名称"), u("1")); }},
        {"replace",
         [](const StoreDocument& d, const QString& t) { return d.replace(u("老师"), t); }},
        {"renamed key",
         [](const StoreDocument& d, const QString& t) {
             StoreBatch b = d.batch();
             // The callback settles the value when the new key is already taken. That does not
             // happen here, as the section holds only 用户 and none of the texts equals it, so
             // returning the first argument merely satisfies the signature.
             return b.rename_key(u("登录设置"), u("用户"), t, [](const QString& a, const QString&) {
                 return a;
             }) && b.commit();
         }},
        {"batch",
         [](const StoreDocument& d, const QString& t) {
             StoreBatch b = d.batch();
             return b.write(u("课程表"), u("名称"), t) && b.commit();
         }},
        {"new file",
         [](const StoreDocument& d, const QString& t) {
             return d.create(u("[课程表]\r\n名称=") + t + u("\r\n"));
         }},
    };
    // The last two texts must be accepted. They stop a check from being too broad: refusing the
    // whole private-use area would fail on U+E000, and refusing whatever lies outside two-byte GBK
    // would fail on 𠀋. The test is whether the bytes decode to the same character again.
    const struct {
        QString text;
        bool kept;
    } texts[] = {
        {u("甲") + QChar(0xE78D) + u("乙"), false},  // the first of the private-use run
        {QString(QChar(0xE864)), false},             // the last of them
        {u("甲") + QChar(0xD800), false},            // a lone surrogate
        {QString(QChar(0xE000)), true},              // private use that GB18030 does hold
        {u("𠀋"), true},                             // a four-byte code
    };
    TempHome home;
    const QString path = home.file(QStringLiteral("t.PKB"));
    const QString start = u("[登录设置]\r\n用户=老师\r\n[课程表]\r\n已排节数=0\r\n");
    for (const auto& way : ways) {
        for (const auto& t : texts) {
            SCOPED_TRACE(std::string(way.name) + " " + s(t.text));
            seal_plain(path, start);
            const QByteArray before = file_bytes(path);
            const StoreDocument document(path);
            // The read comes first so that the document already keeps the starting text. Before
            // any read it keeps nothing, and the later check could not tell whether a refusal left
            // the kept text alone.
            ASSERT_EQ(document.read(u("课程表"), u("已排节数")), u("0"));
            EXPECT_EQ(way.enter(document, t.text), t.kept);
            if (!t.kept) {
                EXPECT_EQ(file_bytes(path), before);
            }
            EXPECT_TRUE(plain_of(path).contains(t.text) == t.kept);
            // There is no read between the change and this check, so the kept text must already
            // match the file. That holds for changes committed through a batch taken from the
            // document as well, and after a refusal it must still be the starting text.
            EXPECT_EQ(document.kept_text().value_or(u("(nothing)")), plain_of(path));
            // A newly opened document is compared with the old one instead of with a fixed value,
            // because the outcome depends on the way. Creating the file anew drops 已排节数, so both
            // must then read an empty string, while the other ways leave it at 0.
            EXPECT_EQ(StoreDocument(path).read(u("课程表"), u("已排节数")),
                      document.read(u("课程表"), u("已排节数")));
        }
    }
}

TEST(ItemStore, ReplaceKeepsTheLinesWhole) {
    TempHome home;
    const QString path = home.file(QStringLiteral("课表.PZ"));
    const QString start =
        u("[科目设置]\r\n科目1=语文\r\n科目数=1\r\n[各科周课时设置]\r\n一年级语文节数=8\r\n");
    seal_plain(path, start);
    const QByteArray before = file_bytes(path);

    // An empty old text, or one found nowhere, leaves the file as it was, byte for byte.
    EXPECT_TRUE(replace_in_store(path, kDataPassword, QString(), u("国文")));
    EXPECT_TRUE(replace_in_store(path, kDataPassword, u("物理"), u("化学")));
    EXPECT_EQ(file_bytes(path), before);

    // A new text that would split a line, re-key an item or open a section is refused.
    for (const char* bad : {"国\r\n文", "国\n文", "国\r文", "国=文", "[国文"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(replace_in_store(path, kDataPassword, u("语文"), u(bad)));
        EXPECT_EQ(file_bytes(path), before);
        StoreBatch batch(path, kDataPassword);
        EXPECT_FALSE(batch.replace(u("语文"), u(bad)));
        EXPECT_EQ(batch.plain_text(), start);
    }

    // Nor may a rename make an item line begin with "[" and so turn it into a header.
    seal_plain(path, u("[分组设置]\r\n甲[一组]=2\r\n乙=3\r\n"));
    const QByteArray grouped = file_bytes(path);
    // Removing 甲 would turn the line 甲[一组]=2 into [一组]=2. Any line beginning with [ counts as a
    // header, so 乙 would drop out of 分组设置. The new text is harmless by itself, so the resulting
    // lines have to be checked too.
    EXPECT_FALSE(replace_in_store(path, kDataPassword, u("甲"), QString()));
    EXPECT_EQ(file_bytes(path), grouped);
    EXPECT_EQ(s(read_store_item(path, kDataPassword, u("分组设置"), u("乙"))), "3");
}

TEST(ItemStore, RenamedKeysKeepTheirPlaceAndJoinAKeyThatIsTaken) {
    TempHome home;
    const QString path = home.file(QStringLiteral("课表.PZ"));
    seal_plain(path, u("[甲]\r\na=1\r\nb=2\r\nc=3\r\n[乙]\r\nb=9\r\n"));
    StoreBatch batch(path, kDataPassword);
    // Builds a value that shows the argument order: the value already stored under the new key
    // comes first, then that of the renamed key.
    const auto joined = [](const QString& kept, const QString& renamed) {
        return kept + u'+' + renamed;
    };

    // The first rename finds x free, so the line keeps its place and its value 1. The second finds
    // c taken: b's line goes away, c stays where it is, and 3 and 2 are joined to 3+2. Renaming or
    // removing an absent key succeeds and changes nothing. The key b in the section 乙 stays at 9,
    // because a rename works within one section.
    EXPECT_TRUE(batch.rename_key(u("甲"), u("a"), u("x"), joined));
    EXPECT_TRUE(batch.rename_key(u("甲"), u("b"), u("c"), joined));
    EXPECT_TRUE(batch.rename_key(u("甲"), u("无"), u("y"), joined));
    EXPECT_TRUE(batch.remove_key(u("甲"), u("无")));
    const QString renamed = u("[甲]\r\nx=1\r\nc=3+2\r\n[乙]\r\nb=9\r\n");
    EXPECT_EQ(batch.plain_text(), renamed);

    // A key that would break its line is refused and changes nothing.
    for (const char* bad : {"", "x=y", "[x", "x\r\ny"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(batch.rename_key(u("甲"), u("x"), u(bad), joined));
        EXPECT_EQ(batch.plain_text(), renamed);
    }

    EXPECT_TRUE(batch.remove_key(u("甲"), u("x")));
    ASSERT_TRUE(batch.commit());
    EXPECT_EQ(plain_of(path), u("[甲]\r\nc=3+2\r\n[乙]\r\nb=9\r\n"));

    // On an absent file the same calls report false, unlike an absent key in a readable file,
    // which counts as success.
    StoreBatch missing(home.file(QStringLiteral("无.PZ")), kDataPassword);
    EXPECT_FALSE(missing.rename_key(u("甲"), u("c"), u("d"), joined));
    EXPECT_FALSE(missing.remove_key(u("甲"), u("c")));
}

// ---------------------------------------------------------------------------------------------
// A failed write leaves the old file as it was.

// Lowers the largest file this process may write, as a full disk would; SIGXFSZ would kill the
// process, so it is ignored while the limit holds and the write sees EFBIG instead.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        // The signal is ignored before the limit is lowered, and the destructor goes the other way
        // round. At no point is the low limit in force while SIGXFSZ can still end the process.
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lowered = old_;
        // Only the soft limit is lowered. The hard limit keeps its old value, since an ordinary
        // process may raise its soft limit up to the hard one but cannot raise the hard one again,
        // and the destructor has to undo the change.
        lowered.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_handler_);
    }
    bool ok() const { return ok_; }

  private:
    rlimit old_{};
    sighandler_t old_handler_;
    // Tells whether the limit was really lowered. Without that check, a failed setrlimit would let
    // the writes succeed and look like an error in the store.
    bool ok_ = false;
};

// Builds a valid store text of at least the given number of GBK bytes by adding whole lines, so it
// may overshoot by less than one line. For 600 the header takes 10 bytes, items 1 to 9 take 27
// each and later ones 28, which reaches 617 after item 22. Bytes are counted with gbk_length
// because QString's size counts UTF-16 units.
QString plain_of_size(qsizetype bytes) {
    QString text = u("[课程表]\r\n");
    qsizetype size = gbk_length(text);
    for (int i = 1; size < bytes; ++i) {
        const QString line = QString::number(i) + u("=高一年级(1)班 语文 李明\r\n");
        text += line;
        size += gbk_length(line);
    }
    return text;
}

TEST(ItemStore, FullDiskLeavesTheOldFileUntouched) {
    // A small file goes through the write buffer and fails when it is flushed; a large one
    // fails in the write itself.
    const struct {
        // The limits 639 and 200039 are each one byte below the smallest possible sealed size, 600
        // + 40 and 200000 + 40. They make the write fail near its end, after most bytes have been
        // taken, while 100 and 65536 make it fail early.
        qsizetype plain_size;
        rlim_t limit;
    } cases[] = {{600, 100}, {600, 639}, {200000, 65536}, {200000, 200039}};
    TempHome home;
    const QString path = home.file(QStringLiteral("课表.PZ"));
    for (const auto& c : cases) {
        SCOPED_TRACE("plain " + std::to_string(c.plain_size) + ", limit " +
                     std::to_string(c.limit));
        const QString start = plain_of_size(c.plain_size);
        seal_plain(path, start);
        const QByteArray before = file_bytes(path);
        // Makes sure the limit can bite. The changes below either lengthen the text or, as with 语文
        // to 国文, keep its length, so if the old file is above the limit the new one is too.
        ASSERT_GT(before.size(), static_cast<qsizetype>(c.limit));

        // The flags start as true, so a call that never ran would fail the checks. They are
        // checked only after the block because the limit applies to any file the process writes,
        // which would include a test log redirected to a file.
        bool wrote = true, deleted = true, replaced = true, committed = true;
        StoreBatch batch(path, kDataPassword);
        ASSERT_TRUE(batch.write(u("课程表"), u("已排节数"), u("12")));
        {
            FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.ok());
            wrote = write_store_item(path, kDataPassword, u("课程表"), u("已排节数"), u("12"));
            deleted = write_store_item(path, kDataPassword, u("未排课程"));
            replaced = replace_in_store(path, kDataPassword, u("语文"), u("国文"));
            committed = batch.commit();
        }
        EXPECT_FALSE(wrote);
        EXPECT_FALSE(deleted);
        EXPECT_FALSE(replaced);
        EXPECT_FALSE(committed);
        EXPECT_EQ(file_bytes(path), before);
        EXPECT_EQ(folder_entries(home.path()), QStringList{QStringLiteral("课表.PZ")});

        // Room again: the same write goes through.
        EXPECT_TRUE(write_store_item(path, kDataPassword, u("课程表"), u("已排节数"), u("12")));
        EXPECT_EQ(s(read_store_item(path, kDataPassword, u("课程表"), u("已排节数"))), "12");
    }
}

// On POSIX, creating or renaming a file needs write permission on its folder, so a write that goes
// through a new file must fail here even if the old file itself may be written. The test is
// skipped where the folder could not be made read-only, since the write would then succeed.
TEST(ItemStore, ReadOnlyFolderLeavesTheOldFileUntouched) {
    TempHome home;
    const QString folder = home.file(QStringLiteral("只读"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + u("/课表.PZ");
    seal_plain(path, u("[课程表]\r\n已排节数=3\r\n"));
    const QByteArray before = file_bytes(path);
    bool wrote = true;
    {
        const test::ReadOnlyPath read_only(folder);
        if (!read_only.failure().isEmpty()) GTEST_SKIP() << read_only.failure().toStdString();
        wrote = write_store_item(path, kDataPassword, u("课程表"), u("已排节数"), u("4"));
    }
    EXPECT_FALSE(wrote);
    EXPECT_EQ(file_bytes(path), before);
    EXPECT_EQ(folder_entries(folder), QStringList{QStringLiteral("课表.PZ")});
}

// The folder is removed between the batch's edit and its commit. Both the commit and a single
// write must fail without making the folder again, or a store deleted or moved away meanwhile
// would come back as a stray copy.
TEST(ItemStore, FolderThatVanishedIsNotRecreated) {
    TempHome home;
    const QString folder = home.file(QStringLiteral("课表"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + u("/课表.PZ");
    seal_plain(path, u("[课程表]\r\n已排节数=3\r\n"));

    StoreBatch batch(path, kDataPassword);
    ASSERT_EQ(batch.state(), StoreState::Readable);
    ASSERT_TRUE(batch.write(u("课程表"), u("已排节数"), u("4")));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_FALSE(batch.commit());
    EXPECT_FALSE(write_store_item(path, kDataPassword, u("课程表"), u("已排节数"), u("4")));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(ItemStore, WriteReplacesTheFileRatherThanRewritingIt) {
    // A second name for the old file keeps the old bytes: the new text went to a new file that
    // was renamed over the old one, never into the old file itself.
    TempHome home;
    const QString path = home.file(QStringLiteral("课表.PZ"));
    const QString other = home.file(QStringLiteral("旧课表.PZ"));
    seal_plain(path, u("[课程表]\r\n已排节数=3\r\n"));
    const QByteArray before = file_bytes(path);
    // A hard link gives the same file a second name. Writing in place would change the bytes under
    // both names, whereas a rename over the first name leaves the second on the old file. The
    // names go through encodeName because link takes the file system's bytes, not a QString.
    ASSERT_EQ(link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);

    ASSERT_TRUE(write_store_item(path, kDataPassword, u("课程表"), u("已排节数"), u("4")));
    EXPECT_EQ(file_bytes(other), before);
    EXPECT_EQ(s(plain_of(path)), "[课程表]\r\n已排节数=4\r\n");
    EXPECT_EQ(folder_entries(home.path()).size(), 2);
}

TEST(ItemStore, AFileChangedBehindTheStoreIsReadAfresh) {
    // A document keeps what it last read or wrote; whatever else changes the file (another
    // program, a restored backup, a copy of the same size) must be what is read.
    TempHome home;
    const QString path = home.file(QStringLiteral("课表.PKB"));
    const QString other = home.file(QStringLiteral("另一个.PKB"));
    seal_plain(path, u("[课程表]\r\n已排节数=3\r\n"));
    seal_plain(other, u("[课程表]\r\n已排节数=8\r\n"));
    const QByteArray first = file_bytes(path);
    const StoreDocument document(path);
    EXPECT_EQ(s(document.read(u("课程表"), u("已排节数"))), "3");

    // 3 and 5 are both one byte, so the file keeps its size, and a document that looked only at
    // the size would go on answering 3.
    seal_plain(path, u("[课程表]\r\n已排节数=5\r\n"));  // same size, new bytes
    EXPECT_EQ(s(document.read(u("课程表"), u("已排节数"))), "5");

    ASSERT_TRUE(document.write(u("课程表"), u("已排节数"), u("6")));
    EXPECT_EQ(s(document.read(u("课程表"), u("已排节数"))), "6");
    // These bytes are the very ones the document read at first, but it now keeps the text with 6
    // that it wrote since. It must compare against its latest state, not recognise bytes it has
    // seen before.
    put_file_bytes(path, first);  // the old file put back
    EXPECT_EQ(s(document.read(u("课程表"), u("已排节数"))), "3");

    // Another file's bytes under this name, and this file's bytes read with another password.
    put_file_bytes(path, file_bytes(other));
    EXPECT_EQ(s(document.read(u("课程表"), u("已排节数"))), "8");
    const StoreDocument other_password(path, QStringLiteral("12345"));
    EXPECT_EQ(other_password.state(), StoreState::Unreadable);
    EXPECT_EQ(s(other_password.read(u("课程表"), u("已排节数"))), "");
    // The failed opening with the other password belongs to that document alone, so this one must
    // still give its value.
    EXPECT_EQ(s(document.read(u("课程表"), u("已排节数"))), "8");

    // A batch holds its own document: what it writes is seen by the next read only once it is
    // committed, and a batch opened before another write commits over it as single calls would.
    StoreBatch batch = document.batch();
    ASSERT_TRUE(batch.write(u("课程表"), u("已排节数"), u("9")));
    EXPECT_EQ(s(document.read(u("课程表"), u("已排节数"))), "8");
    // This write reaches the file after the batch took its text, so the batch knows nothing of
    // 手工排课. Its commit saves its whole text rather than merging single changes, and the item is
    // gone afterwards: the last commit wins for the entire file. The read further down also proves
    // that the document does not answer from its own outdated text.
    ASSERT_TRUE(document.write(u("课程表"), u("手工排课"), u("x")));
    ASSERT_TRUE(batch.commit());
    EXPECT_EQ(s(plain_of(path)), "[课程表]\r\n已排节数=9\r\n");
    EXPECT_EQ(s(document.read(u("课程表"), u("手工排课"))), "");
    EXPECT_EQ(s(read_store_item(path, kDataPassword, u("课程表"), u("已排节数"))), "9");
}

TEST(ItemStore, TwoDocumentsNeverShareOrDropWhatTheyKeep) {
    // Each document keeps what it last read or wrote of its own file; nothing another document
    // reads, writes or drops, nor a single call, takes it away or puts something else there.
    TempHome home;
    const QString one_path = home.file(QStringLiteral("甲.PKB"));
    const QString two_path = home.file(QStringLiteral("乙.PKB"));
    seal_plain(one_path, u("[年级数]\r\n数量=3\r\n"));
    seal_plain(two_path, u("[年级数]\r\n数量=6\r\n"));
    StoreDocument one(one_path);
    StoreDocument two(two_path);
    // Constructing a document reads nothing, so there is no kept text until the first read or
    // write.
    EXPECT_FALSE(one.kept_text());

    EXPECT_EQ(s(one.read(u("年级数"), u("数量"))), "3");
    EXPECT_EQ(s(two.read(u("年级数"), u("数量"))), "6");
    EXPECT_EQ(s(read_store_item(two_path, kDataPassword, u("年级数"), u("数量"))), "6");
    EXPECT_EQ(s(one.kept_text().value_or(u("(nothing)"))), "[年级数]\r\n数量=3\r\n");
    EXPECT_EQ(s(two.kept_text().value_or(u("(nothing)"))), "[年级数]\r\n数量=6\r\n");

    // A second document of the same file: its write is its own, and the first one, whose kept
    // bytes no longer match the file, reads the file afresh.
    StoreDocument same(one_path);
    ASSERT_TRUE(same.write(u("年级数"), u("数量"), u("4")));
    // Asking for the kept text does not look at the file, so the first document still shows 3
    // after the second one wrote 4. Only the read below compares with the file and moves on to 4.
    EXPECT_EQ(s(one.kept_text().value_or(u("(nothing)"))), "[年级数]\r\n数量=3\r\n");
    EXPECT_EQ(s(same.kept_text().value_or(u("(nothing)"))), "[年级数]\r\n数量=4\r\n");
    EXPECT_EQ(s(one.read(u("年级数"), u("数量"))), "4");

    // A copy starts from what the original keeps and goes its own way.
    StoreDocument copy = two;
    EXPECT_EQ(s(copy.kept_text().value_or(u("(nothing)"))), "[年级数]\r\n数量=6\r\n");
    ASSERT_TRUE(copy.write(u("年级数"), u("数量"), u("7")));
    EXPECT_EQ(s(two.kept_text().value_or(u("(nothing)"))), "[年级数]\r\n数量=6\r\n");
    // Assignment replaces what the copy kept from the other file. The expected value is 4 rather
    // than 3, because the first document has read its file again in the meantime.
    copy = one;
    EXPECT_EQ(s(copy.kept_text().value_or(u("(nothing)"))), "[年级数]\r\n数量=4\r\n");

    // Dropping or destroying one document leaves the others' alone.
    two.forget();
    EXPECT_FALSE(two.kept_text());
    EXPECT_EQ(s(one.kept_text().value_or(u("(nothing)"))), "[年级数]\r\n数量=4\r\n");
    {
        const StoreDocument passing(two_path);
        EXPECT_EQ(s(passing.read(u("年级数"), u("数量"))), "7");
    }
    EXPECT_EQ(s(one.kept_text().value_or(u("(nothing)"))), "[年级数]\r\n数量=4\r\n");
    EXPECT_EQ(s(two.read(u("年级数"), u("数量"))), "7");
}

// ---------------------------------------------------------------------------------------------
// A batch writes what the single calls would have written.

TEST(ItemStore, BatchGivesTheSameTextAsSingleCalls) {
    const QStringList sections = {u("课程表"),         u("未排课程"),     u("科目设置"),
                                  u("各科周课时设置"), u("教师任课设置"), u("登录设置")};
    const QStringList keys = {u("已排节数"),
                              u("科目1"),
                              u("科目2"),
                              u("一年级语文节数"),
                              u("高一年级数学节数"),
                              u("李明"),
                              u("王芳"),
                              u("𠀋"),
                              u("口令")};
    // Values are joined from zero to three of these pieces. No piece yields an empty value, which
    // reads back as the fallback, while =, [ and a=b are allowed inside values. 𠀋 and 😀 lie
    // outside the basic plane, so they take two UTF-16 units each.
    const QStringList pieces = {u("语文"), u("数学"), u("0"),  u("12"), u("="), u("["),
                                u("a=b"),  u("李明"), u("𠀋"), u("😀"),  u(" "), u(",")};
    const QStringList old_names = {u("语文"), u("数学"), u("李明"), u("王芳"), u("科目")};
    const QStringList new_names = {u("国文"), u("算术"), u("李明华"),
                                   u("王"),   u("学科"), u("语文")};

    TempHome home;
    const QString single = home.file(QStringLiteral("single.PZ"));
    const QString batched = home.file(QStringLiteral("batched.PZ"));
    const QString start = u("[课程表]\r\n已排节数=0\r\n[科目设置]\r\n科目1=语文\r\n");
    seal_plain(single, start);
    seal_plain(batched, start);
    const QByteArray batched_before = file_bytes(batched);

    // The fixed seed makes a failure repeat, and the operation number in the trace then leads to
    // the same step. The standard fixes the generator's numbers but not how the distributions map
    // them, so another standard library may give another sequence.
    std::mt19937 rng(4711);
    auto pick = [&rng](const QStringList& list) {
        // Both bounds are inclusive, hence size() - 1, and the list must not be empty. For the six
        // sections the index runs from 0 to 5.
        return list[std::uniform_int_distribution<qsizetype>(0, list.size() - 1)(rng)];
    };
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> piece_count(0, 3);

    StoreBatch batch(batched, kDataPassword);
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE("operation " + std::to_string(i));
        const int p = percent(rng);
        const QString section = pick(sections);
        QString key = pick(keys);
        QString value;
        for (int n = piece_count(rng); n > 0; --n) value += pick(pieces);
        // With p from 0 to 99 the branches get 45 percent writes, 13 percent deletions, 8 percent
        // replacements, 4 percent refused writes and 30 percent reads. Writes outweigh deletions
        // so that the sections fill up between them.
        if (p < 45) {
            EXPECT_EQ(write_store_item(single, kDataPassword, section, key, value),
                      batch.write(section, key, value));
        } else if (p < 58) {
            EXPECT_EQ(write_store_item(single, kDataPassword, section), batch.write(section));
        } else if (p < 66) {
            const QString old_text = pick(old_names), new_text = pick(new_names);
            EXPECT_EQ(replace_in_store(single, kDataPassword, old_text, new_text),
                      batch.replace(old_text, new_text));
        } else if (p < 70) {
            // Refused on both sides alike.
            if (p % 2) {
                key += u("=");
            } else {
                value += u("\r\n");
            }
            EXPECT_FALSE(write_store_item(single, kDataPassword, section, key, value));
            EXPECT_FALSE(batch.write(section, key, value));
        } else {
            EXPECT_EQ(s(read_store_item(single, kDataPassword, section, key, u("默认"))),
                      s(batch.read(section, key, u("默认"))));
        }
        // The whole texts are compared after operations 49, 99 and so on up to 399. ASSERT stops
        // at the first difference, which narrows the cause to the last 50 operations instead of
        // reporting each later mismatch.
        if (i % 50 == 49) {
            ASSERT_EQ(s(plain_of(single)), s(batch.plain_text()));
        }
    }
    const QString expected = plain_of(single);
    EXPECT_EQ(s(batch.plain_text()), s(expected));
    // Guards against an empty success: if both sides had ignored the writes, the texts would still
    // agree, but they would not have grown.
    EXPECT_GT(expected.size(), start.size());

    EXPECT_EQ(file_bytes(batched), batched_before);  // untouched until the commit
    ASSERT_TRUE(batch.commit());
    EXPECT_EQ(s(plain_of(batched)), s(expected));
    for (const QString& section : sections) {
        for (const QString& key : keys) {
            EXPECT_EQ(s(read_store_item(batched, kDataPassword, section, key, u("默认"))),
                      s(read_store_item(single, kDataPassword, section, key, u("默认"))));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The file format, checked by a reader that knows nothing but the format.

struct PythonRun {
    // Holds the script's own exit code, or -1 when Python did not start or ended by a crash, so a
    // comparison with 0 covers those cases too.
    int exit_code;
    QByteArray out;
    QByteArray err;
};

PythonRun run_format_script(const QString& mode, const QString& path, const QString& password,
                            const QByteArray& input = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Puts Python into UTF-8 mode whatever the locale is, so the Chinese file names and passwords
    // in the arguments do not depend on the machine's settings.
    env.insert(QStringLiteral("PYTHONUTF8"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    // Both macros must expand to string literals, as QStringLiteral and the joining with the
    // script's path need them at compile time. The arguments go in as a list without a shell, so
    // spaces or brackets in them need no quoting.
    process.start(QStringLiteral(QINGHE_SYSTEM_PYTHON),
                  {QStringLiteral(QINGHE_TEST_DIR "/store/read_store.py"), mode, path, password});
    if (!process.waitForStarted()) return {-1, {}, "python did not start"};
    process.write(input);
    // Closing the channel gives the script its end of input. The wait below has no time limit, so
    // a script that reads its input to the end would otherwise hang the test.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, process.readAllStandardOutput(), process.readAllStandardError()};
}

// The store and the C++ helpers share one cipher and one codec, so an error in either could cancel
// itself out in the other tests. Here the file goes through a first write, a deletion, a rewrite
// and a replacement before the script opens it, and the script's output must match byte for byte.
TEST(ItemStoreFormat, AnIndependentReaderOpensWhatTheStoreWrote) {
    TempHome home;
    const QString path = home.file(QStringLiteral("课表.PZ"));
    put_file_bytes(path, QByteArray());
    ASSERT_TRUE(write_store_item(path, kDataPassword, u("排课文件创建信息"), u("创建时间"),
                                 u("2024-09-01 08:00:00")));
    ASSERT_TRUE(write_store_item(path, kDataPassword, u("课程表"), u("已排节数"), u("0")));
    ASSERT_TRUE(write_store_item(path, kDataPassword, u("课程表")));
    ASSERT_TRUE(write_store_item(path, kDataPassword, u("课程表"), u("已排节数"), u("35")));
    ASSERT_TRUE(write_store_item(path, kDataPassword, u("教师任课设置"), u("𠀋老师"),
                                 u("高一年级(1)班 语文 5 节")));
    ASSERT_TRUE(replace_in_store(path, kDataPassword, u("语文"), u("国文")));

    const PythonRun run = run_format_script(QStringLiteral("open"), path, kDataPassword);
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, encode_gbk(u("[排课文件创建信息]\r\n创建时间=2024-09-01 08:00:00\r\n"
                                    "[课程表]\r\n已排节数=35\r\n"
                                    "[教师任课设置]\r\n𠀋老师=高一年级(1)班 国文 5 节\r\n")));
    // The outside-GBK name is four GB18030 bytes, as any GB18030 reader expects.
    EXPECT_TRUE(run.out.contains(QByteArray("\x95\x32\x83\x37")));

    // The key comes from the password's GBK bytes.
    const QString login = home.file(QStringLiteral("dlsz.PZ"));
    // The Chinese characters matter here. An ASCII password has the same bytes in GBK and UTF-8,
    // so it could not show which encoding goes into the key.
    const QString password = u("青禾40918");
    put_file_bytes(login, QByteArray());
    ASSERT_TRUE(write_store_item(login, password, u("登录设置"), u("用户"), u("管理员")));
    const PythonRun login_run = run_format_script(QStringLiteral("open"), login, password);
    ASSERT_EQ(login_run.exit_code, 0) << login_run.err.toStdString();
    EXPECT_EQ(login_run.out, encode_gbk(u("[登录设置]\r\n用户=管理员\r\n")));
}

// The opposite direction: the script seals a text the store has never seen, and the store must
// read it, change one item and leave the rest as it was. A store that could open only its own
// files would fail here.
TEST(ItemStoreFormat, TheStoreOpensWhatAnIndependentWriterSealed) {
    TempHome home;
    const QString path = home.file(QStringLiteral("课表.PZ"));
    const QString plain =
        u("[学校名称]\r\n名称=青禾中学\r\n[每天节数设置]\r\n"
          "高一年级每天节数=4+4+2\r\n每天最高节数=4+4+2\r\n");
    const PythonRun run =
        run_format_script(QStringLiteral("seal"), path, kDataPassword, encode_gbk(plain));
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    ASSERT_EQ(store_state(path, kDataPassword), StoreState::Readable);
    EXPECT_EQ(s(read_store_item(path, kDataPassword, u("每天节数设置"), u("高一年级每天节数"))),
              "4+4+2");
    EXPECT_EQ(s(read_store_item(path, kDataPassword, u("学校名称"), u("名称"))), "青禾中学");
    ASSERT_TRUE(write_store_item(path, kDataPassword, u("学校名称"), u("名称"), u("青禾一中")));
    EXPECT_EQ(s(plain_of(path)), s(u("[学校名称]\r\n名称=青禾一中\r\n[每天节数设置]\r\n"
                                     "高一年级每天节数=4+4+2\r\n每天最高节数=4+4+2\r\n")));

    // Another password's file stays unread; an empty text seals to an empty file.
    const QString other = home.file(QStringLiteral("别的.PZ"));
    ASSERT_EQ(
        run_format_script(QStringLiteral("seal"), other, u("40919"), encode_gbk(plain)).exit_code,
        0);
    EXPECT_EQ(store_state(other, kDataPassword), StoreState::Unreadable);
    const QString empty = home.file(QStringLiteral("空.PZ"));
    // No input is passed, so the script seals an empty text. Its result must follow the store's
    // rule for that case, a 0-byte file that counts as readable.
    ASSERT_EQ(run_format_script(QStringLiteral("seal"), empty, kDataPassword).exit_code, 0);
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    EXPECT_EQ(store_state(empty, kDataPassword), StoreState::Readable);
}

}  // namespace
}  // namespace qinghe
