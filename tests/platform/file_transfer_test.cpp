#include "platform/file_transfer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <atomic>

#include "platform/archive.h"
#include "support/local_ftp_server.h"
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
        "garbage-without-blank\r\n";
    const QList<FtpEntry> expected = {
        {QStringLiteral("QHPKSP v2.zip"), 1536},
        {QStringLiteral("readme.txt"), 12},
        {QStringLiteral("视频"), 0},
    };
    EXPECT_EQ(parse_mlsd_listing(reply), expected);
    EXPECT_TRUE(parse_mlsd_listing(QByteArray()).isEmpty());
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
        {"xxsz.mp4", true},         {"sub/kmsz.mp4", true},
        {"../escape.mp4", false},   {"sub/../../escape.mp4", false},
        {"/tmp/escape.mp4", false}, {"..\\escape.mp4", false},
    };
    for (const auto& row : table) {
        test::TempHome home;
        const QString zip = home.file(QStringLiteral("p.zip"));
        const QString folder = home.file(QStringLiteral("out/视频教程"));
        ASSERT_TRUE(test::write_zip(
            zip, {{QStringLiteral("first.mp4"), "one"}, {QString::fromUtf8(row.entry), "two"}}));
        EXPECT_EQ(unpack_zip_archive(zip, folder), row.accepted) << row.entry;
        EXPECT_EQ(file_bytes(folder + QStringLiteral("/first.mp4")), "one") << row.entry;
        if (row.accepted) {
            EXPECT_EQ(file_bytes(folder + u'/' + QString::fromUtf8(row.entry)), "two");
        }
        EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("out/escape.mp4"))));
        EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("escape.mp4"))));
    }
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
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));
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
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));

    const FtpAccount gone = server.account();
    server.stop();
    EXPECT_FALSE(list_ftp_directory(gone));
    FtpAccount no_host;
    EXPECT_FALSE(list_ftp_directory(no_host));
    EXPECT_FALSE(download.start(no_host, QStringLiteral("QHPKSP.zip"), target, {}));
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
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));
}

}  // namespace
}  // namespace qinghe
