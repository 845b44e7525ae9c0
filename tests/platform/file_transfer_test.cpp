#include "platform/file_transfer.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <optional>

#include "platform/archive.h"
#include "support/local_ftp_server.h"
#include "support/read_only_path.h"
#include "support/silent_server.h"
#include "support/temp_folder.h"
#include "support/zip_files.h"

namespace qinghe {
namespace {

using test::file_bytes;
using test::put_file_bytes;

TEST(MlsdListing, KeepsFilesAndFoldersWithTheirSizesInOrder) {
    const QByteArray reply =
        "type=cdir;modify=20240101000000; .\r\n"
        "type=pdir;modify=20240101000000; ..\r\n"
        "type=file;size=1536;modify=20240101000000;perm=r; QHPKSP v2.zip\r\n"
        "Type=File;Size=12; readme.txt\r\n"
        "type=dir;modify=20240101000000; 视频\r\n"
        "garbage-without-blank\r\n"
        // Sizes no file can have are unknown.
        "type=file;size=9223372036854775807; QHPKSP huge.zip\r\n"
        "type=file;size=9007199254740993; QHPKSP big.zip\r\n"
        "type=file;size=-1536; QHPKSP less.zip\r\n"
        "type=file;size=9007199254740992; QHPKSP largest.zip\r\n";
    const QList<FtpEntry> expected = {
        {QStringLiteral("QHPKSP v2.zip"), 1536},
        {QStringLiteral("readme.txt"), 12},
        {QStringLiteral("视频"), 0},
        {QStringLiteral("QHPKSP huge.zip"), 0},
        {QStringLiteral("QHPKSP big.zip"), 0},
        {QStringLiteral("QHPKSP less.zip"), 0},
        {QStringLiteral("QHPKSP largest.zip"), kLargestFileSize},
    };
    EXPECT_EQ(parse_mlsd_listing(reply), expected);
    EXPECT_TRUE(parse_mlsd_listing(QByteArray()).isEmpty());
}

TEST(ListListing, ReadsUnixAndDosLinesWithTheirSizes) {
    const QByteArray reply =
        "total 12\r\n"
        "drwxr-xr-x   2 owner    group        4096 Jan 01 00:00 .\r\n"
        "-rw-r--r--   1 owner    group        1536 Jan 01  2024 QHPKSP v2.zip\r\n"
        "lrwxrwxrwx   1 owner    group          10 Mar 05 12:30 latest -> QHPKSP v2.zip\r\n"
        "drwxr-xr-x   2 owner    group        4096 Jan 01 00:00 视频\r\n"
        "01-01-24  12:00AM                 2048 QHPKSP.zip\r\n"
        "01-01-24  12:00AM       <DIR>          folder\r\n"
        "-rw-r--r--   1 owner    group 9223372036854775807 Jan 01  2024 QHPKSP huge.zip\r\n"
        "01-01-24  12:00AM  9223372036854775807 QHPKSP huge2.zip\r\n"
        "01-01-24  12:00AM                -2048 QHPKSP less.zip\r\n";
    const QList<FtpEntry> expected = {
        {QStringLiteral("QHPKSP v2.zip"), 1536}, {QStringLiteral("latest"), 10},
        {QStringLiteral("视频"), 4096},          {QStringLiteral("QHPKSP.zip"), 2048},
        {QStringLiteral("folder"), 0},           {QStringLiteral("QHPKSP huge.zip"), 0},
        {QStringLiteral("QHPKSP huge2.zip"), 0}, {QStringLiteral("QHPKSP less.zip"), 0},
    };
    EXPECT_EQ(parse_list_listing(reply), expected);
    EXPECT_EQ(
        parse_nlst_listing("./QHPKSP v2.zip\r\nreadme.txt\n.\r\n"),
        (QList<FtpEntry>{{QStringLiteral("QHPKSP v2.zip"), 0}, {QStringLiteral("readme.txt"), 0}}));
}

TEST(FtpAddress, NamesTheServerPortAndAnEncodedName) {
    FtpAccount a;
    a.host = QStringLiteral("127.0.0.1");
    a.port = 2121;
    EXPECT_EQ(ftp_url(a), QStringLiteral("ftp://127.0.0.1:2121/"));
    EXPECT_EQ(ftp_url(a, QStringLiteral("QHPKSP 1#.zip")),
              QStringLiteral("ftp://127.0.0.1:2121/QHPKSP%201%23.zip"));
}

TEST(ZipUnpacking, UnpacksEveryEntryAndRefusesEntriesOutsideTheFolder) {
    const struct {
        const char* entry;
        bool accepted;
    } table[] = {
        {"xxsz.mp4", true},
        {"sub/kmsz.mp4", true},
        {"../escape.mp4", false},
        {"sub/../../escape.mp4", false},
        {"/tmp/escape.mp4", false},
        {"..\\escape.mp4", false},
        // The system ends a name at a NUL; no control character belongs in a video's name.
        {"tab\t.mp4", false},
        {"sub\n/kmsz.mp4", false},
        {"cr\r.mp4", false},
        {"del\x7f.mp4", false},
        {"c1\u0085.mp4", false},
    };
    for (const auto& row : table) {
        test::TempHome home;
        const QString zip = home.file(QStringLiteral("p.zip"));
        const QString folder = home.file(QStringLiteral("out/视频教程"));
        ASSERT_TRUE(test::write_zip(
            zip, {{QStringLiteral("first.mp4"), "one"}, {QString::fromUtf8(row.entry), "two"}}));
        EXPECT_EQ(unpack_zip_archive(zip, folder), row.accepted) << row.entry;
        // A refused archive unpacks nothing, not even the entries before the bad one.
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/first.mp4")), row.accepted)
            << row.entry;
        if (row.accepted) {
            EXPECT_EQ(file_bytes(folder + QStringLiteral("/first.mp4")), "one");
            EXPECT_EQ(file_bytes(folder + u'/' + QString::fromUtf8(row.entry)), "two");
        }
        EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("out/escape.mp4"))));
        EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("escape.mp4"))));
    }
}

// A link already in the folder, on the way to an entry or in the entry's own place, is never
// written through: the unpack is refused, names the link (every package would meet it) and
// changes nothing, inside the folder or where the link leads. A link elsewhere in the folder
// stays as it was.
TEST(ZipUnpacking, NothingIsWrittenThroughALinkOnTheWay) {
    const struct {
        const char* what;
        QList<std::pair<QString, QByteArray>> entries;
        QString link;    // under the home folder
        QString points;  // what it points to, under the home folder
        bool accepted;
        QString in_the_way;  // what the refusal names, under the home folder
    } table[] = {
        {"a folder of the entry links outside",
         {{u"first.mp4"_qs, "one"}, {u"sub/kmsz.mp4"_qs, "two"}},
         u"视频教程/sub"_qs,
         u"outside"_qs,
         false,
         u"视频教程/sub"_qs},
        {"a folder deeper on the way links outside",
         {{u"a/b/c.mp4"_qs, "two"}},
         u"视频教程/a/b"_qs,
         u"outside"_qs,
         false,
         u"视频教程/a/b"_qs},
        {"the entry's own name links to a file outside",
         {{u"first.mp4"_qs, "one"}, {u"xxsz.mp4"_qs, "two"}},
         u"视频教程/xxsz.mp4"_qs,
         u"outside/kept.mp4"_qs,
         false,
         u"视频教程/xxsz.mp4"_qs},
        {"a folder entry links outside",
         {{u"sub/"_qs, {}}},
         u"视频教程/sub"_qs,
         u"outside"_qs,
         false,
         u"视频教程/sub"_qs},
        {"a folder links to another inside the folder",
         {{u"alias/kmsz.mp4"_qs, "two"}},
         u"视频教程/alias"_qs,
         u"视频教程/real"_qs,
         false,
         u"视频教程/alias"_qs},
        {"the folder itself links outside",
         {{u"xxsz.mp4"_qs, "two"}},
         u"视频教程"_qs,
         u"outside"_qs,
         false,
         u"视频教程"_qs},
        {"a link off the way stays",
         {{u"xxsz.mp4"_qs, "two"}},
         u"视频教程/other"_qs,
         u"outside"_qs,
         true},
        {"a staging folder left as a link goes as a link",
         {{u"xxsz.mp4"_qs, "two"}},
         u"视频教程.unpacking"_qs,
         u"outside"_qs,
         true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        test::TempHome home;
        const QString zip = home.file(QStringLiteral("p.zip"));
        const QString folder = home.file(QStringLiteral("视频教程"));
        const QString outside = home.file(QStringLiteral("outside"));
        ASSERT_TRUE(test::write_zip(zip, row.entries));
        ASSERT_TRUE(QDir().mkpath(outside));
        put_file_bytes(outside + QStringLiteral("/kept.mp4"), "outside");
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/real")));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(home.file(row.link)).path()));
        if (row.link == u"视频教程"_qs) QDir(folder).removeRecursively();
        ASSERT_TRUE(QFile::link(home.file(row.points), home.file(row.link)));
        const auto listing = [](const QString& path) {
            QStringList all;
            QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) all << it.next();
            return all;
        };
        const QStringList outside_before = listing(outside);
        const QStringList inside_before = listing(folder);

        QString in_the_way = u"not told"_qs;
        EXPECT_EQ(unpack_zip_archive(zip, folder, {}, nullptr, &in_the_way), row.accepted);
        EXPECT_EQ(in_the_way, row.in_the_way.isEmpty() ? QString() : home.file(row.in_the_way));
        EXPECT_EQ(listing(outside), outside_before);
        EXPECT_EQ(file_bytes(outside + QStringLiteral("/kept.mp4")), "outside");
        // The staging folder goes whatever it was; any other link stays.
        EXPECT_EQ(QFileInfo(home.file(row.link)).isSymLink(), !row.link.endsWith(u".unpacking"_qs));
        if (row.accepted) {
            EXPECT_EQ(file_bytes(folder + QStringLiteral("/xxsz.mp4")), "two");
        } else {
            EXPECT_EQ(listing(folder), inside_before);
        }
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral(".unpacking")));
    }
}

// Every entry lands, whatever its name: one named like a temporary of the program (today's or
// an earlier version's form) is never swept out of the staging folder, and an unpack is never
// reported whole with an entry missing.
TEST(ZipUnpacking, AnEntryNamedLikeATemporaryIsUnpackedWithTheRest) {
    const char* const names[] = {".qinghe-abc123", ".qinghe-notes1", "sub/.qinghe-Ab12Cd",
                                 ".qinghe-t12-Ab12Cd", ".qinghe-nAb12Cd"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        test::TempHome home;
        const QString zip = home.file(QStringLiteral("p.zip"));
        const QString folder = home.file(QStringLiteral("视频教程"));
        const QString entry = QString::fromUtf8(name);
        const QString beside = QFileInfo(entry).path() == u'.'
                                   ? u"xxsz.mp4"_qs
                                   : QFileInfo(entry).path() + u"/xxsz.mp4"_qs;
        // The look-alike first, so the entries after it are written beside it.
        ASSERT_TRUE(test::write_zip(
            zip, {{entry, "notes"}, {beside, "video"}, {u"zz/kmsz.mp4"_qs, "video 2"}}));
        EXPECT_TRUE(unpack_zip_archive(zip, folder));
        EXPECT_EQ(file_bytes(folder + u'/' + entry), "notes");
        EXPECT_EQ(file_bytes(folder + u'/' + beside), "video");
        EXPECT_EQ(file_bytes(folder + u"/zz/kmsz.mp4"_qs), "video 2");
    }
}

// A move into the folder that fails half way (a read-only subfolder, another mount, a folder
// that cannot be made) puts back every file it moved and removes the folders it made: the
// folder holds exactly what it held, never some files old and some new, and nothing of the
// attempt is left beside it.
TEST(ZipUnpacking, AMoveThatFailsHalfWayLeavesTheFolderAsItWas) {
    const struct {
        const char* what;
        QList<std::pair<QString, QByteArray>> entries;  // in the package's order
    } table[] = {
        {"a file in a read-only subfolder",
         {{u"1.mp4"_qs, "1:new"},
          {u"2.mp4"_qs, "2:new"},
          {u"新/a.mp4"_qs, "a:new"},
          {u"ro/3.mp4"_qs, "3:new"},
          {u"4.mp4"_qs, "4:new"},
          {u"5.mp4"_qs, "5:new"}}},
        {"a folder to make in a read-only subfolder",
         {{u"1.mp4"_qs, "1:new"},
          {u"新/深/a.mp4"_qs, "a:new"},
          {u"ro/深/b.mp4"_qs, "b:new"},
          {u"4.mp4"_qs, "4:new"}}},
        {"a folder entry in a read-only subfolder",
         {{u"2.mp4"_qs, "2:new"}, {u"ro/空/"_qs, {}}, {u"5.mp4"_qs, "5:new"}}},
    };
    const auto contents = [](const QString& path) {
        QStringList all;
        QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            all << QDir(path).relativeFilePath(p) + u'=' + QString::fromUtf8(file_bytes(p));
        }
        all.sort();
        return all.join(u' ').toStdString();
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        test::TempHome home;
        const QString zip = home.file(QStringLiteral("p.zip"));
        const QString folder = home.file(QStringLiteral("视频教程"));
        ASSERT_TRUE(test::write_zip(zip, row.entries));
        ASSERT_TRUE(QDir().mkpath(folder + u"/ro"_qs));
        for (const char* name : {"1.mp4", "2.mp4", "3.mp4", "4.mp4", "5.mp4", "ro/3.mp4"}) {
            put_file_bytes(folder + u'/' + QString::fromUtf8(name),
                           QByteArray(name).left(1) + ":old");
        }
        const std::string before = contents(folder);
        bool unpacked = true;
        QString in_the_way = u"not told"_qs;
        {
            const test::ReadOnlyPath read_only(folder + u"/ro"_qs);
            ASSERT_TRUE(read_only.failure().isEmpty()) << read_only.failure().toStdString();
            unpacked = unpack_zip_archive(zip, folder, {}, nullptr, &in_the_way);
        }
        EXPECT_FALSE(unpacked);
        EXPECT_TRUE(in_the_way.isEmpty());
        EXPECT_EQ(contents(folder), before);
        EXPECT_EQ(
            QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList{u"p.zip"_qs, u"视频教程"_qs}));
    }
}

// What a package may unpack to is capped in its total, its entry count and how far it
// expands: past a cap nothing lands in the folder, what was there stays, and nothing of the
// attempt is left beside it.
TEST(ZipUnpacking, APackageAskingForTooMuchChangesNothing) {
    QList<std::pair<QString, QByteArray>> many;
    for (int i = 0; i < 1001; ++i) many.append({QStringLiteral("f%1.mp4").arg(i), "x"});
    UnpackLimits small;
    small.total_bytes = 1000;
    std::atomic<bool> stopped{true};
    const struct {
        const char* what;
        QList<std::pair<QString, QByteArray>> entries;
        bool deflate;
        UnpackLimits limits;
        const std::atomic<bool>* stop;
        bool accepted;
    } table[] = {
        {"a bomb: 64 MiB of zeros deflated",
         {{u"xxsz.mp4"_qs, QByteArray(64 << 20, '\0')}},
         true,
         {},
         nullptr,
         false},
        {"a thousand and one entries", many, false, {}, nullptr, false},
        {"more than the total",
         {{u"a.mp4"_qs, QByteArray(600, 'a')}, {u"b.mp4"_qs, QByteArray(600, 'b')}},
         false,
         small,
         nullptr,
         false},
        {"stopped", {{u"a.mp4"_qs, "a"}}, false, {}, &stopped, false},
        {"within every cap",
         {{u"a.mp4"_qs, QByteArray(600, 'a')}, {u"sub/xxsz.mp4"_qs, "new"}},
         true,
         {},
         nullptr,
         true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        test::TempHome home;
        const QString zip = home.file(QStringLiteral("p.zip"));
        const QString folder = home.file(QStringLiteral("视频教程"));
        ASSERT_TRUE(test::write_zip(zip, row.entries, row.deflate));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
        put_file_bytes(folder + QStringLiteral("/sub/xxsz.mp4"), "old");
        EXPECT_EQ(unpack_zip_archive(zip, folder, row.limits, row.stop), row.accepted);
        EXPECT_EQ(file_bytes(folder + QStringLiteral("/sub/xxsz.mp4")),
                  row.accepted ? "new" : "old");
        const QStringList in_folder =
            QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        EXPECT_EQ(in_folder,
                  row.accepted ? (QStringList{u"a.mp4"_qs, u"sub"_qs}) : QStringList{u"sub"_qs});
        EXPECT_EQ(
            QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList{u"p.zip"_qs, u"视频教程"_qs}));
    }
}

// A disk that fills up while an entry is written fails the unpack, even when only the last
// flush of the file finds the disk full, and the folder keeps what it had.
TEST(ZipUnpacking, AFullDiskFailsTheUnpackAndChangesNothing) {
    test::TempHome home;
    const QString zip = home.file(QStringLiteral("p.zip"));
    const QString folder = home.file(QStringLiteral("视频教程"));
    // Smaller than the write buffer of a file, so the bytes reach the disk only at its flush.
    ASSERT_TRUE(test::write_zip(zip, {{QStringLiteral("xxsz.mp4"), QByteArray(10000, 'v')}}));
    ASSERT_TRUE(QDir().mkpath(folder));
    put_file_bytes(folder + QStringLiteral("/xxsz.mp4"), "old");
    bool unpacked = true;
    {
        // Files may grow to 4 KiB from here on, as on a disk with that much room left.
        const auto old_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old_limit{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
        rlimit small = old_limit;
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        unpacked = unpack_zip_archive(zip, folder);
        setrlimit(RLIMIT_FSIZE, &old_limit);
        std::signal(SIGXFSZ, old_signal);
    }
    EXPECT_FALSE(unpacked);
    EXPECT_EQ(file_bytes(folder + QStringLiteral("/xxsz.mp4")), "old");
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{u"p.zip"_qs, u"视频教程"_qs}));
}

TEST(ZipUnpacking, ADamagedArchiveIsRefused) {
    test::TempHome home;
    const QString zip = home.file(QStringLiteral("p.zip"));
    ASSERT_TRUE(test::write_zip(zip, {{QStringLiteral("a.mp4"), QByteArray(4000, 'a')}}));
    const QByteArray whole = file_bytes(zip);
    put_file_bytes(zip, whole.left(whole.size() / 2));
    EXPECT_FALSE(unpack_zip_archive(zip, home.file(QStringLiteral("out"))));
    EXPECT_FALSE(unpack_zip_archive(home.file(QStringLiteral("missing.zip")),
                                    home.file(QStringLiteral("out"))));
}

// Waits, in short steps bounded in total, until `done` holds.
template <typename F>
bool wait_until(F done, int steps = 3000) {
    for (int i = 0; i < steps && !done(); ++i) QTest::qWait(10);
    return done();
}

class FileDownloadTest : public ::testing::Test {
  protected:
    // The files beside the target: the target when it is there, and nothing of a transfer.
    QStringList files_beside_target() const {
        return QDir(home.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(served));
        put_file_bytes(served + QStringLiteral("/QHPKSP.zip"), payload);
    }
    test::TempHome home;
    QString served = home.file(QStringLiteral("served"));
    QString target = home.file(QStringLiteral("视频教程.zip"));
    QByteArray payload = QByteArray(100 * 1024, 'q') + QByteArray("end");
};

TEST_F(FileDownloadTest, ListsAndFetchesAFileWhole) {
    test::LocalFtpServer server(served, QStringLiteral("qh"), QStringLiteral("kmtq472"));
    ASSERT_GT(server.port(), 0);
    const auto listing = list_ftp_directory(server.account());
    ASSERT_TRUE(listing);
    EXPECT_EQ(*listing, (QList<FtpEntry>{{QStringLiteral("QHPKSP.zip"), payload.size()}}));

    FileDownload download;
    std::atomic<int> finished{-1};
    ASSERT_TRUE(download.start(server.account(), QStringLiteral("QHPKSP.zip"), target,
                               [&](FileDownload::State s) { finished = static_cast<int>(s); }));
    ASSERT_TRUE(wait_until([&] { return finished.load() >= 0; }));
    EXPECT_EQ(finished.load(), static_cast<int>(FileDownload::State::Done));
    EXPECT_EQ(download.received(), payload.size());
    EXPECT_EQ(file_bytes(target), payload);
    EXPECT_EQ(files_beside_target(), QStringList{u"视频教程.zip"_qs});
}

// A server that knows no MLSD is listed by LIST, and one that knows neither by NLST (names
// only); one that lists nothing gives nothing.
TEST_F(FileDownloadTest, ListsByWhatTheServerKnows) {
    put_file_bytes(served + QStringLiteral("/read me.txt"), "12345");
    const auto sorted = [](QList<FtpEntry> entries) {
        std::sort(entries.begin(), entries.end(),
                  [](const FtpEntry& a, const FtpEntry& b) { return a.name < b.name; });
        return entries;
    };
    const QList<FtpEntry> with_sizes = {{QStringLiteral("QHPKSP.zip"), payload.size()},
                                        {QStringLiteral("read me.txt"), 5}};
    const QList<FtpEntry> names_only = {{QStringLiteral("QHPKSP.zip"), 0},
                                        {QStringLiteral("read me.txt"), 0}};
    const struct {
        QStringList unknown;
        std::optional<QList<FtpEntry>> expected;
    } table[] = {
        {{}, with_sizes},
        {{u"MLSD"_qs}, with_sizes},
        {{u"MLSD"_qs, u"LIST"_qs}, names_only},
        {{u"MLSD"_qs, u"LIST"_qs, u"NLST"_qs}, std::nullopt},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.unknown.join(u',').toStdString());
        test::LocalFtpServer server(served, QStringLiteral("qh"), QStringLiteral("kmtq472"), 0,
                                    row.unknown);
        ASSERT_GT(server.port(), 0);
        const auto listing = list_ftp_directory(server.account());
        ASSERT_EQ(listing.has_value(), row.expected.has_value());
        if (listing) {
            EXPECT_EQ(sorted(*listing), *row.expected);
        }
    }
}

// A server that takes the connection and says nothing holds up only the listing's own thread,
// and stopping the listing ends that thread at once, reporting nothing.
TEST_F(FileDownloadTest, AListingOfASilentServerStopsWhenCancelled) {
    test::SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    FtpAccount account;
    account.host = QStringLiteral("127.0.0.1");
    account.port = silent.port();
    // Longer than any test may run: only the stop can end it.
    account.listing_timeout_ms = 3600 * 1000;
    std::atomic<int> reported{0};
    {
        FtpListing listing;
        ASSERT_TRUE(listing.start(account, 2, [&](auto) { ++reported; }));
        EXPECT_TRUE(listing.running());
        ASSERT_TRUE(silent.accept());
        listing.cancel();
        EXPECT_FALSE(listing.running());
        EXPECT_EQ(FileDownload::running_threads(), 0);
        EXPECT_TRUE(silent.closed_by_peer());
    }
    EXPECT_EQ(reported.load(), 0);
}

TEST_F(FileDownloadTest, AWrongPasswordOrAStoppedServerGivesNothing) {
    test::LocalFtpServer server(served, QStringLiteral("qh"), QStringLiteral("kmtq472"));
    ASSERT_GT(server.port(), 0);
    FtpAccount wrong = server.account();
    wrong.password = QStringLiteral("nope");
    EXPECT_FALSE(list_ftp_directory(wrong));

    FileDownload download;
    std::atomic<int> finished{-1};
    ASSERT_TRUE(download.start(wrong, QStringLiteral("QHPKSP.zip"), target,
                               [&](FileDownload::State s) { finished = static_cast<int>(s); }));
    ASSERT_TRUE(wait_until([&] { return finished.load() >= 0; }));
    EXPECT_EQ(finished.load(), static_cast<int>(FileDownload::State::Failed));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(files_beside_target().isEmpty()) << files_beside_target().join(u',').toStdString();

    const FtpAccount gone = server.account();
    server.stop();
    EXPECT_FALSE(list_ftp_directory(gone));
    FtpAccount no_host;
    EXPECT_FALSE(list_ftp_directory(no_host));
    EXPECT_FALSE(download.start(no_host, QStringLiteral("QHPKSP.zip"), target, {}));
}

// A download over an older file replaces it in one rename, so the name never goes missing in
// between, and the new file keeps the old one's permissions; a failed one leaves it as it was.
TEST_F(FileDownloadTest, TheNewFileReplacesTheOldOneInOneStep) {
    test::LocalFtpServer server(served, QStringLiteral("qh"), QStringLiteral("kmtq472"));
    ASSERT_GT(server.port(), 0);
    FtpAccount wrong = server.account();
    wrong.password = QStringLiteral("nope");
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "whole" : "failed");
        put_file_bytes(target, "old package");
        ASSERT_TRUE(
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(home.path()).constData(),
                                    IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO),
                  0);
        FileDownload download;
        std::atomic<int> finished{-1};
        ASSERT_TRUE(download.start(whole ? server.account() : wrong, QStringLiteral("QHPKSP.zip"),
                                   target,
                                   [&](FileDownload::State s) { finished = static_cast<int>(s); }));
        ASSERT_TRUE(wait_until([&] { return finished.load() >= 0; }));
        // What happened to the target's name, in order.
        QStringList events;
        alignas(inotify_event) char buffer[16 * 1024];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len > 0 && QFile::decodeName(e->name) == u"视频教程.zip"_qs) {
                    events << ((e->mask & IN_DELETE)       ? u"deleted"_qs
                               : (e->mask & IN_MOVED_FROM) ? u"moved away"_qs
                                                           : u"moved in"_qs);
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        ::close(watch);
        EXPECT_EQ(events, whole ? QStringList{u"moved in"_qs} : QStringList{});
        EXPECT_EQ(file_bytes(target), whole ? payload : QByteArray("old package"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        EXPECT_EQ(files_beside_target(), QStringList{u"视频教程.zip"_qs});
    }
}

// A link in the target's place is not written through: the package takes the link's place
// and what it led to stays as it was.
TEST_F(FileDownloadTest, ALinkInTheTargetsPlaceIsReplacedNotWrittenThrough) {
    test::LocalFtpServer server(served, QStringLiteral("qh"), QStringLiteral("kmtq472"));
    ASSERT_GT(server.port(), 0);
    const QString elsewhere = home.file(QStringLiteral("elsewhere/mine.bin"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(elsewhere).path()));
    put_file_bytes(elsewhere, "mine");
    ASSERT_TRUE(QFile::link(elsewhere, target));
    FileDownload download;
    std::atomic<int> finished{-1};
    ASSERT_TRUE(download.start(server.account(), QStringLiteral("QHPKSP.zip"), target,
                               [&](FileDownload::State s) { finished = static_cast<int>(s); }));
    ASSERT_TRUE(wait_until([&] { return finished.load() >= 0; }));
    EXPECT_EQ(finished.load(), static_cast<int>(FileDownload::State::Done));
    EXPECT_EQ(file_bytes(elsewhere), "mine");
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(file_bytes(target), payload);
}

TEST_F(FileDownloadTest, CancellingStopsTheWorkerAndLeavesNoFile) {
    test::LocalFtpServer server(served, QStringLiteral("qh"), QStringLiteral("kmtq472"), 8192);
    ASSERT_GT(server.port(), 0);
    {
        FileDownload download;
        ASSERT_TRUE(download.start(server.account(), QStringLiteral("QHPKSP.zip"), target, {}));
        ASSERT_TRUE(wait_until([&] { return download.received() > 0; }));
        EXPECT_EQ(download.state(), FileDownload::State::Running);
        download.cancel();
        EXPECT_EQ(download.state(), FileDownload::State::Cancelled);
        EXPECT_EQ(FileDownload::running_threads(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(files_beside_target().isEmpty()) << files_beside_target().join(u',').toStdString();
}

}  // namespace
}  // namespace qinghe
