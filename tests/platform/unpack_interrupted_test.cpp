// Unpacks into the tutorial folder stopped half way by a crash or by steps that fail: the
// folder ends all old or all new, and no file set aside on the way is ever lost.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <atomic>
#include <functional>

#include "platform/archive.h"
#include "support/fault_injection.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "support/zip_files.h"

namespace qinghe {
namespace {

using Files = QList<std::pair<QString, QByteArray>>;

// Every file and folder under `path` with what each file holds, sorted; "" for no folder.
QString contents(const QString& path) {
    QStringList all;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        QString line = QDir(path).relativeFilePath(p);
        if (QFileInfo(p).isDir()) {
            line += u'/';
        } else {
            line += u'=' + QString::fromUtf8(test::file_bytes(p));
        }
        all << line;
    }
    all.sort();
    return all.join(u' ');
}

struct InterruptedUnpackCase {
    const char* what;
    Files old_files;  // what the folder holds first; none: there is no folder yet
    Files package;
};

// One trial's program folder: the package and the tutorial folder as the case has them.
struct Trial {
    explicit Trial(const InterruptedUnpackCase& c) {
        EXPECT_TRUE(test::write_zip(zip, c.package));
        for (const auto& [name, bytes] : c.old_files) {
            QDir().mkpath(QFileInfo(folder + u'/' + name).path());
            test::put_file_bytes(folder + u'/' + name, bytes);
        }
    }
    bool unpack(const std::atomic<bool>* stop = nullptr) const {
        return unpack_zip_archive(zip, folder, {}, stop);
    }
    bool staging_left() const {
        return QFileInfo::exists(folder + QStringLiteral(".unpacking")) ||
               QFileInfo(folder + QStringLiteral(".unpacking")).isSymLink();
    }

    test::TempHome home;
    QString zip = home.file(QStringLiteral("视频教程.zip"));
    QString folder = home.file(QStringLiteral("视频教程"));
};

const InterruptedUnpackCase kCases[] = {
    {"the first unpack",
     {},
     {{u"xxsz.mp4"_qs, "xxsz:new"}, {u"kmsz.mp4"_qs, "kmsz:new"}, {u"深/rksz.mp4"_qs, "rksz:new"}}},
    {"every video replaced",
     {{u"xxsz.mp4"_qs, "xxsz:old"}, {u"kmsz.mp4"_qs, "kmsz:old"}, {u"深/rksz.mp4"_qs, "rksz:old"}},
     {{u"xxsz.mp4"_qs, "xxsz:new"}, {u"kmsz.mp4"_qs, "kmsz:new"}, {u"深/rksz.mp4"_qs, "rksz:new"}}},
    {"some replaced, some added, folders made",
     {{u"xxsz.mp4"_qs, "xxsz:old"}, {u"说明.txt"_qs, "kept"}, {u"深/rksz.mp4"_qs, "rksz:old"}},
     {{u"xxsz.mp4"_qs, "xxsz:new"},
      {u"新/深/tjsz.mp4"_qs, "tjsz:new"},
      {u"深/rksz.mp4"_qs, "rksz:new"},
      {u"空/"_qs, {}},
      {u"kmsz.mp4"_qs, "kmsz:new"}}},
};

// What the folder holds before the unpack and after a whole one.
std::pair<QString, QString> before_and_after(const InterruptedUnpackCase& c) {
    const Trial trial(c);
    const QString before = contents(trial.folder);
    EXPECT_TRUE(trial.unpack());
    EXPECT_FALSE(trial.staging_left());
    return {before, contents(trial.folder)};
}

// A crash at any step of the move leaves the folder to be finished or undone before anything
// else touches it: at the next start, or first thing in the next unpack, even one that goes no
// further. The package unpacks whole afterwards.
TEST(InterruptedUnpack, ACrashAtAnyStepIsFinishedOrUndoneBeforeTheFolderIsUsed) {
    for (const InterruptedUnpackCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const auto [before, after] = before_and_after(c);
        int points = 0;
        {
            const Trial trial(c);
            points = static_cast<int>(test::fault_points_of([&] { trial.unpack(); }).size());
        }
        EXPECT_GE(points, 6);
        QStringList settled;
        for (int i = 0; i < points; ++i) {
            SCOPED_TRACE(i);
            for (const bool next_start : {true, false}) {
                SCOPED_TRACE(next_start ? "next start" : "next unpack, stopped");
                const Trial trial(c);
                ASSERT_TRUE(test::run_killed_at(i, [&] { trial.unpack(); }));
                if (next_start) {
                    EXPECT_TRUE(settle_interrupted_unpack(trial.folder));
                    EXPECT_FALSE(trial.staging_left());
                } else {
                    const std::atomic<bool> stop{true};
                    EXPECT_FALSE(trial.unpack(&stop));
                }
                settled << contents(trial.folder);
                EXPECT_TRUE(settled.last() == before || settled.last() == after)
                    << test::s(settled.last());
                EXPECT_TRUE(trial.unpack());
                EXPECT_EQ(contents(trial.folder), after);
                EXPECT_FALSE(trial.staging_left());
            }
        }
        EXPECT_TRUE(settled.contains(before));
        EXPECT_TRUE(settled.contains(after));
    }
}

// A crash while a crash is being settled is settled the same way at the start after.
TEST(InterruptedUnpack, ACrashWhileSettlingIsSettledAtTheNextStart) {
    const InterruptedUnpackCase& c = kCases[2];
    const auto [before, after] = before_and_after(c);
    int points = 0;
    {
        const Trial trial(c);
        points = static_cast<int>(test::fault_points_of([&] { trial.unpack(); }).size());
    }
    for (int i = 0; i < points; ++i) {
        int settling = 0;
        {
            const Trial trial(c);
            ASSERT_TRUE(test::run_killed_at(i, [&] { trial.unpack(); }));
            settling = static_cast<int>(
                test::fault_points_of([&] { settle_interrupted_unpack(trial.folder); }).size());
        }
        for (int j = 0; j < settling; ++j) {
            SCOPED_TRACE(testing::Message() << "unpack killed at " << i << ", settling at " << j);
            const Trial trial(c);
            ASSERT_TRUE(test::run_killed_at(i, [&] { trial.unpack(); }));
            ASSERT_TRUE(test::run_killed_at(j, [&] { settle_interrupted_unpack(trial.folder); }));
            EXPECT_TRUE(settle_interrupted_unpack(trial.folder));
            const QString left = contents(trial.folder);
            EXPECT_TRUE(left == before || left == after) << test::s(left);
            EXPECT_FALSE(trial.staging_left());
        }
    }
}

// A step that fails (an I/O error), alone or with every step after it, the putting back of
// what was set aside included: an unpack reported whole left every new file in place, one
// that failed with only that step failing left the folder as it was, and whatever the failing
// steps left is settled all old or all new at the next start. No file set aside goes.
TEST(InterruptedUnpack, FailingStepsLeaveAFolderThatIsSettledAllOldOrAllNew) {
    for (const InterruptedUnpackCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const auto [before, after] = before_and_after(c);
        int steps = 0;
        {
            const Trial trial(c);
            steps = test::steps_of([&] { trial.unpack(); });
        }
        EXPECT_GE(steps, 6);
        for (const int count : {1, -1}) {
            for (int i = 0; i < steps; ++i) {
                SCOPED_TRACE(testing::Message() << "from step " << i << ", " << count);
                const Trial trial(c);
                bool unpacked = false;
                {
                    const test::FailingSteps failing(i, count);
                    unpacked = trial.unpack();
                    ASSERT_FALSE(failing.failed().isEmpty());
                }
                const QString left = contents(trial.folder);
                if (unpacked) {
                    EXPECT_EQ(left, after);
                } else if (count == 1) {
                    EXPECT_EQ(left, before);
                }
                EXPECT_TRUE(settle_interrupted_unpack(trial.folder));
                const QString settled = contents(trial.folder);
                EXPECT_TRUE(settled == before || settled == after) << test::s(settled);
                if (unpacked || count == 1) {
                    EXPECT_EQ(settled, left);
                }
                EXPECT_FALSE(trial.staging_left());
                EXPECT_TRUE(trial.unpack());
                EXPECT_EQ(contents(trial.folder), after);
            }
        }
    }
}

}  // namespace
}  // namespace qinghe
