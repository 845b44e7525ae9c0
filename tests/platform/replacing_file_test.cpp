// Every file the program writes replaces the old one only when whole: workbooks, PDFs and the
// program's own files on a full /tmp, on a nearly full disk and under the longest names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <QDir>
#include <QFileInfo>
#include <QTextDocument>
#include <csignal>
#include <functional>

#include "platform/file_io.h"
#include "platform/printing_qt.h"
#include "platform/workbook.h"
#include "platform/workbook_reader.h"
#include "platform/xlsx_package.h"
#include "support/crashed_write.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/small_disks.h"
#include "support/temp_folder.h"
#include "support/zip_files.h"

namespace qinghe {
namespace {

using test::crash_while_writing;
using test::die_in_child;
using test::fill_disk_leaving;
using test::inside_small_disks;
using test::rerun_on_small_disks;
using test::small_disk;
using Kind = PromptRecorder::Kind;

constexpr qint64 kPage = 4096;

QString lesson_text(int row, int column) {
    return QStringLiteral("语文\r\n\r\n张老师%1-%2").arg(row).arg(column);
}

// Three sheets, the first large enough that its parts pass any small /tmp many times over.
Workbook big_workbook() {
    Workbook book;
    for (int sheet = 1; sheet <= 3; ++sheet) {
        book.select_sheet(sheet);
        const int rows = sheet == 1 ? 80 : 20;
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= 20; ++c) {
                book.set_range(sheet_column_name(c) + QString::number(r));
                book.write_value(lesson_text(r, c));
            }
        }
    }
    return book;
}

Workbook small_workbook() {
    Workbook book;
    book.set_range(QStringLiteral("a1"));
    book.write_value(QStringLiteral("旧的课表"));
    return book;
}

PrintPage page_of(int rows, int columns) {
    PrintPage page;
    page.title = QStringLiteral("青禾中学总课表");
    page.title_font = QStringLiteral("黑体");
    page.grid.rows = rows;
    page.grid.columns = columns;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) page.grid.texts << lesson_text(r, c);
    return page;
}

// A part of a zip package as stored, read with the zip library itself.
QByteArray zip_part(const QString& path, const char* part) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip) return {};
    QByteArray out;
    if (zip_file_t* f = zip_fopen(zip, part, 0)) {
        char buffer[4096];
        zip_int64_t n;
        while ((n = zip_fread(f, buffer, sizeof buffer)) > 0) out.append(buffer, n);
        if (zip_fclose(f) != 0 || n < 0) out.clear();
    }
    zip_discard(zip);
    return out;
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

qint64 pages(qint64 bytes) {
    return (bytes + kPage - 1) / kPage;
}

// Free space to leave for a file of `size` bytes that can never fit: a page short, a few pages
// short, half of it, nothing.
QList<qint64> too_little_for(qint64 size) {
    const qint64 n = pages(size);
    QList<qint64> keep;
    for (qint64 p : {n - 1, n - 2, n / 2, qint64{0}})
        if (p >= 0 && !keep.contains(p * kPage)) keep << p * kPage;
    return keep;
}

// ---- names as long as a name may be --------------------------------------------------------

// How each writer writes a file and how it is known to be whole.
struct Writer {
    const char* what;
    const char* suffix;
    std::function<bool(const QString&)> write;
    std::function<bool(const QString&)> whole;
};

QList<Writer> writers() {
    return {
        {"program file", ".PKB",
         [](const QString& path) { return write_whole_file(path, "课表的内容"); },
         [](const QString& path) { return test::file_bytes(path) == "课表的内容"; }},
        {"workbook", ".xlsx", [](const QString& path) { return small_workbook().save_as(path); },
         [](const QString& path) {
             const auto sheet = read_first_sheet(path);
             return sheet && sheet->cell_text(0, 0) == u"旧的课表";
         }},
        {"page PDF", ".pdf",
         [](const QString& path) { return write_print_pdf(page_of(3, 3), path); },
         [](const QString& path) {
             const QByteArray bytes = test::file_bytes(path);
             return bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF");
         }},
        {"document PDF", ".pdf",
         [](const QString& path) {
             QTextDocument document(QStringLiteral("任课通知书"));
             return write_document_pdf(document, path);
         },
         [](const QString& path) {
             const QByteArray bytes = test::file_bytes(path);
             return bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF");
         }},
    };
}

// A file name of exactly `bytes` bytes as the file system counts them.
QString name_of_bytes(int bytes, const char* suffix) {
    const QString start = QStringLiteral("课表");
    const int used = static_cast<int>(QFile::encodeName(start).size() + qstrlen(suffix));
    return start + QString(bytes - used, u'a') + QString::fromLatin1(suffix);
}

TEST(ReplacingFile, NamesAsLongAsAFileNameMayBeAreWrittenAndReplaced) {
    for (const Writer& w : writers()) {
        for (int bytes : {248, 255}) {
            SCOPED_TRACE(std::string(w.what) + " " + std::to_string(bytes));
            test::TempHome home;
            const QString name = name_of_bytes(bytes, w.suffix);
            ASSERT_EQ(QFile::encodeName(name).size(), bytes);
            const QString path = home.file(name);
            test::put_file_bytes(path, "older");
            EXPECT_TRUE(w.write(path));
            EXPECT_TRUE(w.whole(path));
            EXPECT_EQ(entries(home.path()), QStringList{name});
        }
    }
}

// ---- what crashed writes leave ----------------------------------------------------------------

QStringList temporaries(const QString& folder) {
    return QDir(folder).entryList({u".qinghe-*"_qs}, QDir::AllEntries | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

// Leftovers of crashed writes go with the next write beside them, whatever writes it; what is
// not such a leftover stays: a temporary a write still holds (in this process or another),
// names that only look alike, a link and a folder.
TEST(ReplacingFile, TheNextWriteBesideATargetRemovesWhatCrashedWritesLeft) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.what);
        test::TempHome home;
        const QString target = home.file(u"课表"_qs + QString::fromLatin1(w.suffix));
        test::put_file_bytes(target, "older");
        ASSERT_TRUE(crash_while_writing(target));
        const QStringList first = temporaries(home.path());
        ASSERT_EQ(first.size(), 1);
        // The next write, crashed too, removed the first one's before it left its own.
        ASSERT_TRUE(crash_while_writing(target));
        const QStringList crashed = temporaries(home.path());
        ASSERT_EQ(crashed.size(), 1);
        EXPECT_NE(crashed, first);
        // Another process's write under way holds its temporary's lock as this one does: the
        // crashed write's temporary, locked anew; the next crash leaves one beside it.
        const int held = ::open(QFile::encodeName(home.file(crashed.first())), O_RDONLY);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        ASSERT_TRUE(crash_while_writing(target));
        QStringList last = temporaries(home.path());
        last.removeAll(crashed.first());
        ASSERT_EQ(last.size(), 1);

        const QStringList look_alike = {u".qinghe-abc12"_qs, u".qinghe-abc1234"_qs,
                                        u".qinghe-ab_123"_qs};
        for (const QString& name : look_alike) test::put_file_bytes(home.file(name), "x");
        test::put_file_bytes(home.file(u"kept.txt"_qs), "x");
        ASSERT_TRUE(QFile::link(home.file(u"kept.txt"_qs), home.file(u".qinghe-link12"_qs)));
        ASSERT_TRUE(QDir().mkpath(home.file(u".qinghe-dir123"_qs)));
        // And one of this process, not yet committed.
        ReplacingFile live(home.file(u"另一个.ini"_qs));
        ASSERT_TRUE(live.open());
        ASSERT_EQ(live.device().write("[A]\r\n"), 5);

        EXPECT_TRUE(w.write(target));
        EXPECT_TRUE(w.whole(target));
        QStringList left = temporaries(home.path());
        EXPECT_FALSE(left.contains(last.first()));
        QStringList expected = look_alike;
        expected << u".qinghe-link12"_qs << u".qinghe-dir123"_qs << crashed.first()
                 << QFileInfo(live.temp_path()).fileName();
        expected.sort();
        left.sort();
        EXPECT_EQ(left, expected);
        EXPECT_TRUE(QFileInfo::exists(home.file(u"kept.txt"_qs)));

        // The write under way still lands.
        EXPECT_TRUE(live.commit());
        EXPECT_EQ(test::file_bytes(home.file(u"另一个.ini"_qs)), "[A]\r\n");
        ::close(held);
    }
}

// What the sweep removes it must know to be a temporary of ours that nobody holds: a user's
// file whose name merely looks like one (an earlier version's form included), a copy, or a
// link stays, whatever writes beside it next.
TEST(ReplacingFile, OnlyWhatIsProvablyALeftoverIsSwept) {
    // The one temporary a crash just left in `folder`.
    const auto left_by_crash = [](const QString& folder, const std::function<bool()>& crash) {
        const QStringList before = temporaries(folder);
        if (!crash()) return QString();
        QStringList after = temporaries(folder);
        for (const QString& name : before) after.removeAll(name);
        return after.size() == 1 ? folder + u'/' + after.first() : QString();
    };
    const auto crashed_write = [&](const test::TempHome& home) {
        return left_by_crash(home.path(),
                             [&] { return crash_while_writing(home.file(u"甲.ini"_qs)); });
    };
    const struct {
        const char* what;
        std::function<QString(const test::TempHome&)> make;  // the path to look at afterwards
        bool swept;
    } table[] = {
        {"a crashed write's temporary", crashed_write, true},
        {"a killed export's scratch folder with the library's part in it",
         [&](const test::TempHome& home) {
             return left_by_crash(home.path(), [&] {
                 return die_in_child([&] {
                     TemporaryFolder parts(home.path());
                     if (!parts.make()) ::_exit(1);
                     test::put_file_bytes(parts.path() + u"/tmp.Ab12Cd34Ef"_qs, "<worksheet>");
                     ::raise(SIGKILL);
                 });
             });
         },
         true},
        {"a user's file named like a temporary of an earlier version",
         [](const test::TempHome& home) {
             test::put_file_bytes(home.file(u".qinghe-notes1"_qs), "笔记");
             return home.file(u".qinghe-notes1"_qs);
         },
         false},
        {"an earlier version's name, whoever made it",
         [](const test::TempHome& home) {
             test::put_file_bytes(home.file(u".qinghe-Ab12Cd"_qs), "half a file");
             ::chmod(QFile::encodeName(home.file(u".qinghe-Ab12Cd"_qs)).constData(), 0600);
             return home.file(u".qinghe-Ab12Cd"_qs);
         },
         false},
        {"today's form carrying another file's number",
         [](const test::TempHome& home) {
             test::put_file_bytes(home.file(u"other.txt"_qs), "x");
             struct stat st {};
             ::stat(QFile::encodeName(home.file(u"other.txt"_qs)).constData(), &st);
             const QString name = u".qinghe-t"_qs + QString::number(st.st_ino) + u"-Ab12Cd"_qs;
             test::put_file_bytes(home.file(name), "笔记");
             return home.file(name);
         },
         false},
        {"a copy put in a crashed write's place",
         [&](const test::TempHome& home) {
             const QString leftover = crashed_write(home);
             const QString copy = home.file(u"copy"_qs);
             if (leftover.isEmpty() || !QFile::copy(leftover, copy) || !QFile::remove(leftover) ||
                 !QFile::rename(copy, leftover))
                 return QString();
             return leftover;
         },
         false},
        {"a link in a crashed write's place",
         [&](const test::TempHome& home) {
             const QString leftover = crashed_write(home);
             const QString moved = home.file(u"moved"_qs);
             if (leftover.isEmpty() || !QFile::rename(leftover, moved) ||
                 !QFile::link(moved, leftover))
                 return QString();
             return leftover;
         },
         false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        test::TempHome home;
        const QString path = row.make(home);
        ASSERT_FALSE(path.isEmpty());
        ASSERT_TRUE(write_whole_file(home.file(u"课表.PKB"_qs), "课表的内容"));
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st) == 0, !row.swept);
        if (!row.swept) {
            EXPECT_FALSE(test::file_bytes(path).isEmpty());
        }
    }
}

// A program started while a write lasts (the desktop's opener, the .xls helper) may outlive a
// crash of the write; it must not keep the temporary's lock, or the leftover is never swept.
TEST(ReplacingFile, AProgramStartedDuringAWriteTakesNeitherTheTemporaryNorItsLock) {
    test::TempHome home;
    int gate[2];
    ASSERT_EQ(::pipe2(gate, O_CLOEXEC), 0);
    // The program waits on the gate until the test closes it.
    ASSERT_TRUE(die_in_child([&] {
        ReplacingFile file(home.file(u"课表.PKB"_qs));
        if (!file.open() || file.device().write("half a file") <= 0 || !file.device().flush())
            ::_exit(1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, gate[0], STDIN_FILENO);
        char cat[] = "cat";
        char* argv[] = {cat, nullptr};
        pid_t program = 0;
        if (::posix_spawnp(&program, "cat", &actions, nullptr, argv, environ) != 0) ::_exit(1);
        ::raise(SIGKILL);
    }));
    ::close(gate[0]);
    ASSERT_EQ(temporaries(home.path()).size(), 1);

    remove_stale_temporaries(home.path());
    EXPECT_TRUE(temporaries(home.path()).isEmpty());
    ::close(gate[1]);
}

// The workbook library keeps each part in a file of its own until it packs them; a killed
// export left them in the export folder, where nothing ever removed them. They go into a
// scratch folder of ours instead, which the write removes and a sweep takes after a crash.
TEST(ReplacingFile, AWorkbookKeepsTheLibrarysPartsInAScratchFolderOfItsOwn) {
    test::TempHome home;
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(home.path()).constData(),
                                  IN_CREATE | IN_MOVED_TO),
              0);
    ASSERT_TRUE(big_workbook().save_as(home.file(u"课表.xlsx"_qs)));
    QStringList made;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            if (event->len > 0) made << QFile::decodeName(event->name);
            p += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    ASSERT_FALSE(made.isEmpty());
    for (const QString& name : made) {
        EXPECT_TRUE(name.startsWith(u".qinghe-"_qs) || name == u"课表.xlsx"_qs)
            << name.toStdString();
    }
    EXPECT_EQ(entries(home.path()), QStringList{u"课表.xlsx"_qs});
}

// At start the whole program folder is swept, the folders below it included; a link to a folder
// elsewhere is not followed.
TEST(ReplacingFile, ASweepOfAFolderReachesTheFoldersBelowItButNotThroughLinks) {
    test::TempHome home;
    test::TempHome elsewhere;
    const QString deep = home.file(u"课表文件/旧"_qs);
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_TRUE(crash_while_writing(home.file(u"配置.ini"_qs)));
    ASSERT_TRUE(crash_while_writing(deep + u"/甲.PKB"_qs));
    ASSERT_TRUE(crash_while_writing(elsewhere.file(u"外.xlsx"_qs)));
    ASSERT_TRUE(QFile::link(elsewhere.path(), home.file(u"链接"_qs)));
    ASSERT_EQ(temporaries(home.path()).size(), 1);
    ASSERT_EQ(temporaries(deep).size(), 1);

    remove_stale_temporaries(home.path());
    EXPECT_TRUE(temporaries(home.path()).isEmpty());
    EXPECT_EQ(temporaries(deep).size(), 1);

    remove_stale_temporaries(home.path(), true);
    EXPECT_TRUE(temporaries(deep).isEmpty());
    EXPECT_EQ(temporaries(elsewhere.path()).size(), 1);
}

// ---- a full /tmp and a nearly full disk ------------------------------------------------------

// The writer library keeps each part in a temporary file until it packs them: with /tmp full
// those parts were cut and the cut workbook replaced the user's.
TEST(ReplacingFileOnSmallDisks, AWorkbookThroughAFullTmpIsWrittenWhole) {
    if (!inside_small_disks()) return rerun_on_small_disks({.tmp_kib = 16, .disk_kib = 8192});
    fill_disk_leaving(QStringLiteral("/tmp"), 0);
    const QString path = small_disk() + QStringLiteral("/课表.xlsx");
    test::put_file_bytes(path, "an older workbook");

    ASSERT_TRUE(big_workbook().save_as(path));
    const auto sheet = read_first_sheet(path);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->cell_text(79, 19), lesson_text(80, 20));
    for (const char* part : {"xl/worksheets/sheet2.xml", "xl/worksheets/sheet3.xml"})
        EXPECT_TRUE(zip_part(path, part).trimmed().endsWith("</worksheet>")) << part;
    EXPECT_EQ(entries(small_disk()), QStringList{QStringLiteral("课表.xlsx")});
}

TEST(ReplacingFileOnSmallDisks, AWorkbookThatCannotFitFailsAndKeepsTheOldOne) {
    if (!inside_small_disks()) return rerun_on_small_disks({.tmp_kib = 16384, .disk_kib = 1024});
    const QString measure = QStringLiteral("/tmp/measure.xlsx");
    ASSERT_TRUE(big_workbook().save_as(measure));
    const qint64 size = QFileInfo(measure).size();
    const QString path = small_disk() + QStringLiteral("/课表.xlsx");
    ASSERT_TRUE(small_workbook().save_as(path));
    const QByteArray before = test::file_bytes(path);

    for (qint64 keep : too_little_for(size)) {
        SCOPED_TRACE("free bytes " + std::to_string(keep));
        fill_disk_leaving(small_disk(), keep);
        EXPECT_FALSE(big_workbook().save_as(path));
        EXPECT_EQ(test::file_bytes(path), before);
        EXPECT_EQ(entries(small_disk()),
                  (QStringList{QStringLiteral("filler"), QStringLiteral("课表.xlsx")}));
        QFile::remove(small_disk() + QStringLiteral("/filler"));
    }
}

// A print into a PDF that does not fit is reported and never replaces the older PDF, nor is
// anything opened; notices are refused the same way.
TEST(ReplacingFileOnSmallDisks, APdfThatCannotFitIsReportedAndKeepsTheOldOne) {
    if (!inside_small_disks()) return rerun_on_small_disks({.tmp_kib = 16384, .disk_kib = 2048});
    PromptRecorder prompts;
    QtPrinting printing(false);
    const PrintPage big = page_of(30, 20);
    const QString measure = QStringLiteral("/tmp/measure.pdf");
    ASSERT_TRUE(write_print_pdf(big, measure));
    const QString path = small_disk() + QStringLiteral("/总课表.pdf");
    ASSERT_TRUE(write_print_pdf(page_of(1, 1), path));
    const QByteArray before = test::file_bytes(path);

    for (qint64 keep : too_little_for(QFileInfo(measure).size())) {
        SCOPED_TRACE("free bytes " + std::to_string(keep));
        fill_disk_leaving(small_disk(), keep);
        prompts.clear();
        prompts.answer_path(path);
        EXPECT_EQ(printing.print(big, QStringLiteral("总课表")), PrintOutcome::failed);
        EXPECT_EQ(prompts.messages(),
                  QStringList{QStringLiteral("打印失败,无法写入文件:\r\n") + path});
        for (const auto& shown : prompts.shown()) EXPECT_NE(shown.kind, Kind::OpenDocument);
        EXPECT_EQ(test::file_bytes(path), before);
        EXPECT_EQ(entries(small_disk()),
                  (QStringList{QStringLiteral("filler"), QStringLiteral("总课表.pdf")}));
        QFile::remove(small_disk() + QStringLiteral("/filler"));
    }

    QString letter;
    for (int i = 0; i < 400; ++i) letter += lesson_text(i, i) + u'\n';
    QTextDocument document(letter);
    ASSERT_TRUE(write_document_pdf(document, measure));
    const QString notice = small_disk() + QStringLiteral("/张三.pdf");
    ASSERT_TRUE(write_document_pdf(QTextDocument(QStringLiteral("旧通知")), notice));
    const QByteArray old_notice = test::file_bytes(notice);
    for (qint64 keep : too_little_for(QFileInfo(measure).size())) {
        SCOPED_TRACE("notice, free bytes " + std::to_string(keep));
        fill_disk_leaving(small_disk(), keep);
        prompts.clear();
        prompts.answer_path(small_disk());
        prompts.answer_question(true);
        EXPECT_EQ(
            printing.print_documents({{&document, QStringLiteral("张三")}}, DocumentPaper::a4),
            PrintOutcome::failed);
        EXPECT_EQ(prompts.last_message(), QStringLiteral("打印失败,无法写入文件:\r\n") + notice);
        EXPECT_EQ(test::file_bytes(notice), old_notice);
        EXPECT_EQ(entries(small_disk()),
                  (QStringList{QStringLiteral("filler"), QStringLiteral("张三.pdf"),
                               QStringLiteral("总课表.pdf")}));
        QFile::remove(small_disk() + QStringLiteral("/filler"));
    }
}

// The check before a workbook replaces the old one: each part read to its end, each XML part
// ending with its root, the workbook and every sheet there. Parts both shorter and longer than
// what the check keeps of their ends.
TEST(XlsxPackage, AWorkbookIsWholeOnlyWithEveryPartEndedAndEverySheet) {
    const auto sheet_xml = [](int rows) {
        QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                         "\n<worksheet xmlns=\"x\"><sheetData>";
        for (int r = 1; r <= rows; ++r) xml += "<row r=\"" + QByteArray::number(r) + "\"/>";
        return xml + "</sheetData></worksheet>";
    };
    const QByteArray types = "<Types><Default Extension=\"xml\"/></Types>";
    const QByteArray workbook = "<workbook><sheets/></workbook>";
    const QByteArray big = sheet_xml(2000);
    ASSERT_GT(big.size(), 3 * 4096);
    struct Case {
        const char* name;
        QList<std::pair<QString, QByteArray>> parts;
        int sheets;
        bool whole;
    };
    const Case cases[] = {
        {"small parts",
         {{"[Content_Types].xml", types},
          {"xl/workbook.xml", workbook},
          {"xl/worksheets/sheet1.xml", sheet_xml(3)}},
         1,
         true},
        {"a long sheet",
         {{"[Content_Types].xml", types},
          {"xl/workbook.xml", workbook},
          {"xl/worksheets/sheet1.xml", big},
          {"xl/worksheets/sheet2.xml", big}},
         2,
         true},
        {"an empty root closes itself",
         {{"[Content_Types].xml", types},
          {"xl/workbook.xml", "<workbook/>"},
          {"xl/worksheets/sheet1.xml", sheet_xml(1)}},
         1,
         true},
        {"a long sheet cut short",
         {{"[Content_Types].xml", types},
          {"xl/workbook.xml", workbook},
          {"xl/worksheets/sheet1.xml", big.left(big.size() - 9000)}},
         1,
         false},
        {"a long sheet cut just before its end",
         {{"[Content_Types].xml", types},
          {"xl/workbook.xml", workbook},
          {"xl/worksheets/sheet1.xml", big.chopped(3)}},
         1,
         false},
        {"an empty part",
         {{"[Content_Types].xml", types},
          {"xl/workbook.xml", workbook},
          {"xl/worksheets/sheet1.xml", {}}},
         1,
         false},
        {"a sheet missing",
         {{"[Content_Types].xml", types},
          {"xl/workbook.xml", workbook},
          {"xl/worksheets/sheet1.xml", sheet_xml(3)}},
         2,
         false},
        {"a sheet of another number",
         {{"[Content_Types].xml", types},
          {"xl/workbook.xml", workbook},
          {"xl/worksheets/sheet12.xml", sheet_xml(3)}},
         1,
         false},
        {"no workbook part",
         {{"[Content_Types].xml", types}, {"xl/worksheets/sheet1.xml", big}},
         1,
         false},
    };
    const test::TempHome folder;
    for (const bool deflate : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (deflate ? ", deflated" : ", stored"));
            const QString path = folder.file(QStringLiteral("book.xlsx"));
            QFile::remove(path);
            ASSERT_TRUE(test::write_zip(path, c.parts, deflate));
            EXPECT_EQ(xlsx_package_is_whole(path, c.sheets), c.whole);
        }
    }
}

}  // namespace
}  // namespace qinghe
