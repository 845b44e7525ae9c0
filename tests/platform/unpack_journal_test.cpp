// A journal of a move into the tutorial folder that is damaged, cut short or from an earlier
// version is never acted on: nothing beside or inside the folder changes, and everything set
// aside stays for the user.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "platform/archive.h"
#include "support/fault_injection.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "support/zip_files.h"

namespace qinghe {
namespace {

// Every file, folder and link under `path`, with the bytes of each file, sorted.
QString tree(const QString& path) {
    QStringList all;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QFileInfo info(p);
        QString line = QDir(path).relativeFilePath(p);
        if (info.isSymLink()) {
            line += u'@';
        } else if (info.isDir()) {
            line += u'/';
        } else {
            line += u'=' + QString::fromUtf8(test::file_bytes(p).toPercentEncoding());
        }
        all << line;
    }
    all.sort();
    return all.join(u'\n');
}

// The closing line the program ends its journal with, when it has one, made again for the
// text before it: what a journal changed by someone who knew how to seal it would hold.
QByteArray resealed(const QByteArray& journal) {
    const qsizetype end = journal.lastIndexOf("\nend ");
    if (end < 0) return journal;
    const QByteArray body = journal.left(end + 1);
    return body + "end " + QByteArray::number(body.size()) + ' ' +
           QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n';
}

QByteArray replaced(QByteArray text, const QByteArray& from, const QByteArray& to) {
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    return text.replace(from, to);
}

// A journal being taken back, `file_line` changed to `to`.
QByteArray taken_back(const QByteArray& journal, const QByteArray& file_line,
                      const QByteArray& to) {
    return replaced(replaced(journal, "\nforward\n", "\nback\n"), file_line, to);
}

// The program folder of one trial: the user's files beside and inside the tutorial folder, and
// a move of the package into the folder that a crash stopped with a.mp4 moved in (its old copy
// set aside as 0), b.mp4 not yet set aside, c.mp4 still waiting to be moved.
struct StoppedMove {
    StoppedMove() {
        EXPECT_TRUE(test::write_zip(
            zip, {{u"a.mp4"_qs, "a:new"}, {u"b.mp4"_qs, "b:new"}, {u"c.mp4"_qs, "c:new"}}));
        test::put_file_bytes(home.file(u"y"_qs), "the user's y beside the folder");
        EXPECT_TRUE(QDir().mkpath(folder + u"/mine"_qs));
        test::put_file_bytes(folder + u"/mine/note.txt"_qs, "the user's note");
        test::put_file_bytes(folder + u"/d.mp4"_qs, "the user's own d");
        test::put_file_bytes(folder + u"/a.mp4"_qs, "a:old");
        test::put_file_bytes(folder + u"/b.mp4"_qs, "b:old");
        static const int point = second_set_aside();
        stopped = test::run_killed_at(point, [this] { unpack_zip_archive(zip, folder); });
    }

    // The fault point before the second file is set aside, in a trial of its own.
    static int second_set_aside() {
        const test::TempHome scratch;
        const QString z = scratch.file(u"p.zip"_qs);
        const QString f = scratch.file(u"视频教程"_qs);
        EXPECT_TRUE(test::write_zip(
            z, {{u"a.mp4"_qs, "a:new"}, {u"b.mp4"_qs, "b:new"}, {u"c.mp4"_qs, "c:new"}}));
        EXPECT_TRUE(QDir().mkpath(f));
        test::put_file_bytes(f + u"/a.mp4"_qs, "a:old");
        test::put_file_bytes(f + u"/b.mp4"_qs, "b:old");
        const QStringList points = test::fault_points_of([&] { unpack_zip_archive(z, f); });
        const qsizetype first = points.indexOf(u"unpack set aside"_qs);
        return static_cast<int>(points.indexOf(u"unpack set aside"_qs, first + 1));
    }

    QString journal() const { return folder + u".unpacking/move"_qs; }

    test::TempHome home;
    QString zip = home.file(u"视频教程.zip"_qs);
    QString folder = home.file(u"视频教程"_qs);
    bool stopped = false;
};

struct DamagedJournalCase {
    const char* what;
    std::function<QByteArray(const QByteArray&)> damage;  // the program's journal → the damaged
};

const DamagedJournalCase kDamagedJournals[] = {
    {"a NUL hides a '..' step: c.mp4 would overwrite y beside the folder",
     [](const QByteArray& j) {
         return resealed(replaced(j, "file 2 c.mp4\n", "file 2 c.mp4%00/..%00/..%00/y\n"));
     }},
    {"a NUL hides a '..' step in a move taken back: y would be moved in and deleted",
     [](const QByteArray& j) {
         return resealed(taken_back(j, "file 2 c.mp4\n", "file 2 mine%00/..%00/..%00/y\n"));
     }},
    {"a NUL hides a '..' step in a folder line: a folder would be made beside the folder",
     [](const QByteArray& j) {
         return resealed(replaced(j, "\nforward\n", "\nforward\nfolder mine%00/..%00/..%00/z\n"));
     }},
    {"a control character in a name",
     [](const QByteArray& j) {
         return resealed(replaced(j, "file 2 c.mp4\n", "file 2 c.mp4%0D\n"));
     }},
    {"one digit changed in a move taken back: a's old copy would go",
     [](const QByteArray& j) { return taken_back(j, "file 0 a.mp4\n", "file 5 a.mp4\n"); }},
    {"a file the move never touched, in a move taken back: d.mp4 would go",
     [](const QByteArray& j) { return taken_back(j, "file 0 a.mp4\n", "file 0 d.mp4\n"); }},
    {"the set-aside names out of their order, sealed again",
     [](const QByteArray& j) {
         return resealed(taken_back(j, "file 0 a.mp4\n", "file 5 a.mp4\n"));
     }},
    {"a name twice, sealed again",
     [](const QByteArray& j) { return resealed(replaced(j, "file 2 c.mp4\n", "file 2 b.mp4\n")); }},
    {"cut after a whole line: c.mp4 would be lost",
     [](const QByteArray& j) { return j.left(j.indexOf("file 2 ")); }},
    {"the closing line lost",
     [](const QByteArray& j) {
         const qsizetype end = j.lastIndexOf("\nend ");
         return end < 0 ? j : j.left(end + 1);
     }},
    {"a line lost before the closing line",
     [](const QByteArray& j) { return replaced(j, "file 2 c.mp4\n", ""); }},
    {"a closing line whose length disagrees",
     [](const QByteArray& j) {
         QByteArray sealed = resealed(j);
         const qsizetype end = sealed.lastIndexOf("\nend ");
         if (end >= 0) sealed.insert(end + 5, '1');
         return sealed;
     }},
    {"a closing line whose digest disagrees",
     [](const QByteArray& j) {
         QByteArray sealed = resealed(j);
         if (sealed.lastIndexOf("\nend ") >= 0) {
             const qsizetype digit = sealed.size() - 2;
             sealed[digit] = sealed[digit] == '0' ? '1' : '0';
         }
         return sealed;
     }},
    {"written by the previous version, with no closing line",
     [](const QByteArray& j) {
         const qsizetype end = j.lastIndexOf("\nend ");
         QByteArray body = end < 0 ? j : j.left(end + 1);
         return body.replace(0, body.indexOf('\n'), "qinghe unpack move 1");
     }},
};

// Neither the start's settling nor the next unpack acts on such a journal: every file beside
// and inside the tutorial folder keeps its bytes, and so does what the move set aside.
TEST(DamagedUnpackJournal, IsNeverActedOnAndEverythingSetAsideStays) {
    for (const DamagedJournalCase& c : kDamagedJournals) {
        SCOPED_TRACE(c.what);
        const StoppedMove move;
        ASSERT_TRUE(move.stopped);
        const QByteArray journal = test::file_bytes(move.journal());
        ASSERT_FALSE(journal.isEmpty());
        test::put_file_bytes(move.journal(), c.damage(journal));
        const QString before = tree(move.home.path());

        EXPECT_FALSE(settle_interrupted_unpack(move.folder));
        EXPECT_EQ(tree(move.home.path()), before);
        EXPECT_FALSE(unpack_zip_archive(move.zip, move.folder));
        EXPECT_EQ(tree(move.home.path()), before);
    }
}

// A move taken back while something the journal does not name lies among the files set aside:
// the folder is as it was, and the staging folder stays, with what lies in it, until the user
// has looked; no later settling or unpack removes it.
TEST(DamagedUnpackJournal, ATakeBackKeepsTheStagingFolderWhileAnythingIsSetAside) {
    const StoppedMove move;
    ASSERT_TRUE(move.stopped);
    const QString stray = move.folder + u".unpacking/old/7"_qs;
    test::put_file_bytes(stray, "set aside, named nowhere");
    test::put_file_bytes(move.journal(), resealed(replaced(test::file_bytes(move.journal()),
                                                           "\nforward\n", "\nback\n")));
    const QByteArray beside = test::file_bytes(move.home.file(u"y"_qs));

    EXPECT_FALSE(settle_interrupted_unpack(move.folder));
    EXPECT_EQ(tree(move.folder),
              u"a.mp4=a%3Aold\nb.mp4=b%3Aold\nd.mp4=the%20user%27s%20own%20d\nmine/\n"
              "mine/note.txt=the%20user%27s%20note"_qs);
    EXPECT_EQ(test::file_bytes(stray), "set aside, named nowhere");
    EXPECT_EQ(test::file_bytes(move.home.file(u"y"_qs)), beside);

    const QString settled = tree(move.home.path());
    EXPECT_FALSE(settle_interrupted_unpack(move.folder));
    EXPECT_FALSE(unpack_zip_archive(move.zip, move.folder));
    EXPECT_EQ(tree(move.home.path()), settled);
}

// A whole journal as the program seals it, for a move of the given files.
QByteArray sealed_journal(bool forward, const QList<QByteArray>& files) {
    QByteArray body =
        QByteArrayLiteral("qinghe unpack move 2\n") + (forward ? "forward" : "back") + '\n';
    for (qsizetype i = 0; i < files.size(); ++i)
        body += "file " + QByteArray::number(i) + ' ' + files[i].toPercentEncoding() + '\n';
    return body + "end " + QByteArray::number(body.size()) + ' ' +
           QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n';
}

// A sealed journal whose staged files lie behind a link that was put into the staging folder
// after it was written: the link leads out of the program folder. Settling finishes the move
// or takes it back only through real folders, so no file crosses the link either way: nothing
// outside is moved in, nothing of the tutorial folder is moved out, and the journal stays.
TEST(DamagedUnpackJournal, ALinkAmongTheStagedFoldersIsNeverFollowed) {
    const struct {
        const char* what;
        bool forward;
        QByteArray staged;     // the file the journal names, under the tutorial folder
        const char16_t* link;  // the link's place under the staged files, to the outside folder
    } cases[] = {
        {"finished: the outside file would be moved in", true, "d/f.mp4", u"d"},
        {"taken back: the folder's file would be moved out", false, "d/f.mp4", u"d"},
        {"finished, the link a step further in", true, "d/e/f.mp4", u"d/e"},
        {"taken back, the link a step further in", false, "d/e/f.mp4", u"d/e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempHome home;
        const QString program = home.file(u"程序"_qs);
        const QString folder = program + u"/视频教程"_qs;
        const QString staging = folder + u".unpacking"_qs;
        const QString outside = home.file(u"别处"_qs);
        const QString staged = QString::fromUtf8(c.staged);
        const QString link = QString::fromUtf16(c.link);

        // Outside: a file of the user's, and when the move is being finished the file the link
        // leads to under the name the journal gives the staged one.
        ASSERT_TRUE(QDir().mkpath(outside));
        test::put_file_bytes(outside + u"/note.txt"_qs, "the user's note");
        if (c.forward)
            test::put_file_bytes(outside + staged.mid(link.size()), "outside the program folder");
        // The tutorial folder holds the file where the journal puts it when taking the move back.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(folder + u'/' + staged).path()));
        if (!c.forward) test::put_file_bytes(folder + u'/' + staged, "the tutorial's file");
        ASSERT_TRUE(QDir().mkpath(staging + u"/old"_qs));
        const QString link_place = staging + u"/new/"_qs + link;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(link_place).path()));
        ASSERT_TRUE(QFile::link(outside, link_place));
        test::put_file_bytes(staging + u"/move"_qs, sealed_journal(c.forward, {c.staged}));
        const QString outside_before = tree(outside);
        const QString folder_before = tree(folder);

        EXPECT_FALSE(settle_interrupted_unpack(folder));
        EXPECT_EQ(tree(outside), outside_before);
        EXPECT_EQ(tree(folder), folder_before);
        EXPECT_TRUE(QFileInfo::exists(staging + u"/move"_qs)) << "the journal stays";
        EXPECT_TRUE(QFileInfo(link_place).isSymLink());
    }
}

}  // namespace
}  // namespace qinghe
