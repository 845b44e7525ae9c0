// The template exchange on the program's own template folder: installed with a backup, put back
// without ever losing the backed-up template.
#include "output/word_template.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "store/program_paths.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace qinghe {
namespace {

using test::file_bytes;
using test::put_file_bytes;

class WordTemplateTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(QFileInfo(paths_.normal).path())); }

    // What each of the three files holds; "-" for a missing one.
    QStringList state() const {
        QStringList out;
        for (const QString& path : {paths_.normal, paths_.backup, paths_.program})
            out.append(QFileInfo::exists(path) ? QString::fromLatin1(file_bytes(path)) : "-");
        return out;
    }

    test::TempHome home_;
    WordTemplatePaths paths_ = word_template_paths();
};

TEST_F(WordTemplateTest, LivesInTheProgramFolder) {
    EXPECT_EQ(paths_.program, program_folder() + QStringLiteral("/Normal.dot"));
    EXPECT_EQ(QFileInfo(paths_.normal).path(), QFileInfo(paths_.backup).path());
    EXPECT_TRUE(paths_.normal.startsWith(home_.path() + u'/'));
    EXPECT_TRUE(QFileInfo(paths_.normal).fileName() == QStringLiteral("Normal.dot"));
    EXPECT_TRUE(QFileInfo(paths_.backup).fileName() == QStringLiteral("Normal2.dot"));
}

TEST_F(WordTemplateTest, InstallThenRestoreGivesBackTheDefaultAndRemovesTheBackup) {
    put_file_bytes(paths_.normal, "word");
    put_file_bytes(paths_.program, "ours");
    EXPECT_TRUE(install_word_normal_template(paths_));
    EXPECT_EQ(state(), QStringList({"ours", "word", "ours"}));
    EXPECT_TRUE(restore_word_normal_template(paths_));
    EXPECT_EQ(state(), QStringList({"word", "-", "ours"}));
}

TEST_F(WordTemplateTest, AnInstallNeverOverwritesABackupLeftFromBefore) {
    // An exchange never undone: the default in place is already the program's.
    put_file_bytes(paths_.normal, "ours-old");
    put_file_bytes(paths_.backup, "word");
    put_file_bytes(paths_.program, "ours");
    EXPECT_TRUE(install_word_normal_template(paths_));
    EXPECT_EQ(state(), QStringList({"ours", "word", "ours"}));
    restore_word_template_if_backed_up(paths_);
    EXPECT_EQ(state(), QStringList({"word", "-", "ours"}));
}

TEST_F(WordTemplateTest, WithoutABackupTheInstallReplacesNothing) {
    put_file_bytes(paths_.normal, "word");
    put_file_bytes(paths_.program, "ours");
    // The backup's place is taken by a folder, so no backup can be written.
    ASSERT_TRUE(QDir().mkpath(paths_.backup));
    EXPECT_FALSE(install_word_normal_template(paths_));
    EXPECT_EQ(file_bytes(paths_.normal), "word");
}

TEST_F(WordTemplateTest, TheRestoreNeverLosesTheBackedUpTemplate) {
    // The default template gone: the backup still comes back to its place.
    put_file_bytes(paths_.backup, "word");
    EXPECT_TRUE(restore_word_normal_template(paths_));
    EXPECT_EQ(state(), QStringList({"word", "-", "-"}));

    // The default cannot be written: the backup stays until a restore succeeds.
    put_file_bytes(paths_.backup, "word");
    ASSERT_TRUE(QFile::remove(paths_.normal));
    ASSERT_TRUE(QDir().mkpath(paths_.normal));
    EXPECT_FALSE(restore_word_normal_template(paths_));
    EXPECT_EQ(file_bytes(paths_.backup), "word");
    ASSERT_TRUE(QDir().rmdir(paths_.normal));
    restore_word_template_if_backed_up(paths_);
    EXPECT_EQ(state(), QStringList({"word", "-", "-"}));
}

TEST_F(WordTemplateTest, WithoutABackupTheCallersChangeNothing) {
    put_file_bytes(paths_.normal, "ours");
    put_file_bytes(paths_.program, "ours");
    restore_word_template_if_backed_up(paths_);
    EXPECT_EQ(state(), QStringList({"ours", "-", "ours"}));
}

}  // namespace
}  // namespace qinghe
