/*
 * Starts the test program a second time under unshare, limited to the current test, with two
 * nested tmpfs mounts that only the rerun sees, and turns its exit and output into this test's
 * result. An environment variable marks the rerun, so one test body can launch outside it and do
 * the disk work inside. Free space is measured through statvfs, and filling a disk relies on that
 * same measure.
 */
#include "support/small_disks.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

namespace qinghe::test {
namespace {

const char* const kInsideVariable = "QINGHE_SMALL_DISK";
const QString kDiskPath = QStringLiteral("/tmp/disk");
// The rerun's shell says so when it could not make its filesystems.
const int kNoNamespace = 97;

}  // namespace

bool inside_small_disks() {
    return qEnvironmentVariableIsSet(kInsideVariable);
}

QString small_disk() {
    return kDiskPath;
}

void rerun_on_small_disks(SmallDisks disks) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=") +
                           QString::fromUtf8(info->test_suite_name()) + u'.' +
                           QString::fromUtf8(info->name());
    // The program is started from its own folder, entered before the small /tmp hides it: a
    // build that lives under /tmp is still reached through the working folder.
    const QString script = QStringLiteral(
                               "cd \"$(dirname \"$0\")\" && program=\"./$(basename \"$0\")\" && "
                               "mount -t tmpfs -o size=%1k tmpfs /tmp && mkdir %3 && "
                               "mount -t tmpfs -o size=%2k tmpfs %3 || exit %4; "
                               "exec \"$program\" \"$@\"")
                               .arg(disks.tmp_kib)
                               .arg(disks.disk_kib)
                               .arg(kDiskPath)
                               .arg(kNoNamespace);
    // After sh -c and the script, the next argument becomes $0 and the rest "$@", so the program
    // path must come before the filter.
    QStringList args;
    // Without root a user namespace of its own gives the right to mount.
    if (::geteuid() != 0) args << QStringLiteral("-r");
    args << QStringLiteral("-m") << QStringLiteral("sh") << QStringLiteral("-c") << script
         << QCoreApplication::applicationFilePath() << filter;
    QProcess rerun;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kInsideVariable), QStringLiteral("1"));
    // Qt takes TMPDIR ahead of /tmp for temporary files, so a leftover value would lead them past
    // the small filesystem.
    env.remove(QStringLiteral("TMPDIR"));
    rerun.setProcessEnvironment(env);
    rerun.setProcessChannelMode(QProcess::MergedChannels);
    rerun.start(QStringLiteral("unshare"), args);
    if (!rerun.waitForStarted()) GTEST_SKIP() << "unshare cannot be run";
    // Five minutes, since waitForFinished gives up after 30 seconds by default.
    ASSERT_TRUE(rerun.waitForFinished(300000)) << "the rerun did not end";
    const QString output = QString::fromUtf8(rerun.readAll());
    // A refused unshare exits with 1, but so does a failed test; only the absence of a RUN line
    // shows that no test began.
    if (rerun.exitStatus() == QProcess::NormalExit &&
        (rerun.exitCode() == kNoNamespace || rerun.exitCode() == 1) &&
        !output.contains(QStringLiteral("[ RUN      ]"))) {
        GTEST_SKIP() << "no mount namespace: " << output.toStdString();
    }
    EXPECT_EQ(rerun.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(rerun.exitCode(), 0) << output.toStdString();
    // Exit code 0 also covers a skipped test or a filter that matched nothing, so an OK line is
    // demanded as well.
    EXPECT_TRUE(output.contains(QStringLiteral("[       OK ]"))) << output.toStdString();
}

qint64 free_bytes(const QString& folder) {
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0) return -1;
    // f_bavail is what an unprivileged process may use, counted in units of f_frsize.
    return static_cast<qint64>(st.f_bavail) * static_cast<qint64>(st.f_frsize);
}

void fill_disk_leaving(const QString& folder, qint64 keep) {
    QFile filler(folder + QStringLiteral("/filler"));
    // Append lets a later call grow the same filler, and unbuffered writes meet the disk at once,
    // so a short write shows in the loop.
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
    const qint64 need = free_bytes(folder) - keep;
    ASSERT_GE(need, 0) << "the disk is already fuller than asked";
    const QByteArray block(4096, 'f');
    for (qint64 written = 0; written < need; written += block.size())
        ASSERT_EQ(filler.write(block.constData(), std::min<qint64>(block.size(), need - written)),
                  std::min<qint64>(block.size(), need - written));
    filler.close();
    // A tmpfs gives out whole pages, so keep must be a multiple of 4096 to match exactly: keeping
    // 8192 of 20480 free bytes writes three blocks of 4096.
    ASSERT_EQ(free_bytes(folder), keep);
}

}  // namespace qinghe::test
