/*
 * Drives the system options window as a user would and checks what reaches the options file, the
 * skin calls and the message prompts. The tests share a fixture that opens windows on a temporary
 * home, finds controls by their object names and reads stored values back through a new
 * OptionsIni. The usual path is to prepare the file, open the window, change controls, press 按钮1
 * to save, then compare keys, whole file bytes or a second window. Answers to dialogs have to be
 * queued before the click that opens them, because that click does not return until the dialog is
 * answered.
 */
#include "app/options_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "app/login.h"
#include "app/login_settings_window.h"
#include "app/options_form.h"
#include "platform/text_codec.h"
#include "store/options_ini.h"
#include "support/gui_steps.h"
#include "support/prompt_recorder.h"
#include "support/recording_skin_kit.h"
#include "support/temp_folder.h"

namespace qinghe {
namespace {

using test::child;

const QString kAttendance = QStringLiteral("考勤数据库");

// Holds one window at a time. Pointers taken from it through the lookup helpers die when a test
// opens the next window, so they are fetched again at each use.
class OptionsWindowTest : public ::testing::Test {
  protected:
    // Can be called repeatedly in a test: the assignment destroys the previous window once the new
    // one has been built. Waiting for activation matters because simulated input may miss a window
    // that is not yet active. A failed ASSERT here leaves only this helper; the calling test goes
    // on.
    void open_window() {
        window = std::make_unique<OptionsWindow>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    template <typename T>
    T* get(const char16_t* name) const {
        return child<T>(*window, QString::fromUtf16(name));
    }
    QCheckBox* check(const char16_t* name) const { return get<QCheckBox>(name); }
    QComboBox* combo(const char16_t* name) const { return get<QComboBox>(name); }
    QLineEdit* edit(const char16_t* name) const { return get<QLineEdit>(name); }
    QListWidget* list() const { return get<QListWidget>(u"列表框1"); }
    // Looks the control up as QAbstractButton, the common base, so that push buttons and the spin
    // arrows can go through one helper.
    void click(const char16_t* name) const {
        QTest::mouseClick(get<QAbstractButton>(name), Qt::LeftButton);
    }
    // Asks a new OptionsIni instead of the window, so an expectation on this value concerns what
    // was stored and not what a control still shows.
    QString read(const QString& section, const char16_t* key) const {
        return OptionsIni().file().read(section, QString::fromUtf16(key));
    }
    // Adds one extra item as a user does: the name typed, type and unit chosen, 添加.
    void add_item(const QString& name, const QString& type, const QString& unit) {
        // findText returns -1 for a text the box does not list, and setCurrentIndex(-1) leaves
        // nothing chosen. Passing an empty type or unit therefore plays the user who forgot to
        // choose one.
        test::replace_text(edit(u"编辑框2"), name);
        combo(u"组合框6")->setCurrentIndex(combo(u"组合框6")->findText(type));
        combo(u"组合框7")->setCurrentIndex(combo(u"组合框7")->findText(unit));
        click(u"按钮4");
    }
    QStringList list_lines() const {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i) out.append(list()->item(i)->text());
        return out;
    }

    // Members are destroyed in reverse order, so the window at the end goes first, while the
    // folder and the recorders above it still exist. Keep it last.
    test::TempHome home;
    PromptRecorder prompts;
    test::RecordingSkinKit skins;
    // Tests here close their only visible window, and Qt by default quits the application when the
    // last window closes.
    test::ScopedNoQuitOnLastWindow keep_running;
    std::unique_ptr<OptionsWindow> window;
};

// The expectations are the starting values a new user meets, so changing a default in the window
// or in the first start keys means changing them here too.
TEST_F(OptionsWindowTest, WithOnlyTheFirstStartKeysTheWindowShowsItsInitialState) {
    ASSERT_TRUE(OptionsIni().write_first_start_style());
    open_window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("系统选项"));
    EXPECT_TRUE(check(u"选择框1")->isChecked());
    EXPECT_FALSE(check(u"选择框3")->isChecked());
    EXPECT_EQ(combo(u"组合框1")->currentText(), QStringLiteral("风格1"));
    EXPECT_EQ(combo(u"组合框1")->count(), 20);
    EXPECT_EQ(combo(u"组合框1")->itemText(19), QStringLiteral("风格20"));
    EXPECT_EQ(edit(u"色调框")->text(), QStringLiteral("10"));
    EXPECT_TRUE(get<QRadioButton>(u"启动显示首页")->isChecked());
    EXPECT_FALSE(get<QRadioButton>(u"启动显示课表")->isChecked());
    EXPECT_TRUE(check(u"启动最大化")->isChecked());
    EXPECT_FALSE(check(u"选择框2")->isChecked());
    EXPECT_FALSE(check(u"总课表里调整")->isChecked());
    EXPECT_FALSE(check(u"选择框4")->isChecked());
    const struct {
        const char16_t* font_box;
        const char16_t* font;
        const char16_t* size_box;
        const char16_t* size;
    } rows[] = {
        {u"字体组合框1", u"黑体", u"组合框2", u"30"},
        {u"字体组合框2", u"黑体", u"组合框3", u"20"},
        {u"字体组合框3", u"楷体_GB2312", u"组合框4", u"18"},
        {u"字体组合框4", u"宋体", u"组合框5", u"14"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(combo(r.font_box)->currentText(), QString::fromUtf16(r.font));
        // The box is drawn in the font it names, so both its text and its own font family are
        // compared.
        EXPECT_EQ(combo(r.font_box)->font().family(), QString::fromUtf16(r.font));
        EXPECT_EQ(combo(r.size_box)->currentText(), QString::fromUtf16(r.size));
        EXPECT_EQ(combo(r.size_box)->count(), 70);
    }
    EXPECT_EQ(list()->count(), 0);
    EXPECT_TRUE(edit(u"编辑框1")->text().isEmpty());
    EXPECT_EQ(combo(u"组合框6")->currentIndex(), -1);
    EXPECT_EQ(combo(u"组合框7")->currentIndex(), -1);
    EXPECT_TRUE(skins.calls.isEmpty()) << "opening applies nothing";
}

// Moves the controls away from their initial state before saving, so that a key not written or not
// read back shows up as the old value in the second half.
TEST_F(OptionsWindowTest, EveryControlIsSavedAndReadBack) {
    ASSERT_TRUE(OptionsIni().write_first_start_style());
    open_window();
    check(u"选择框1")->setChecked(false);
    check(u"选择框3")->setChecked(true);
    // setEditText types into the box without choosing an entry, so the value need not be in its
    // list. This also lets the test use a font that is not installed.
    combo(u"组合框1")->setEditText(QStringLiteral("风格7"));
    test::replace_text(edit(u"色调框"), QStringLiteral("-35"));
    QTest::mouseClick(get<QRadioButton>(u"启动显示课表"), Qt::LeftButton);
    check(u"启动最大化")->setChecked(false);
    combo(u"字体组合框1")->setEditText(QStringLiteral("仿宋_GB2312"));
    combo(u"组合框2")->setEditText(QStringLiteral("44"));
    combo(u"字体组合框4")->setEditText(QString());
    combo(u"组合框5")->setEditText(QStringLiteral("9"));
    check(u"选择框2")->setChecked(true);
    check(u"总课表里调整")->setChecked(true);
    check(u"选择框4")->setChecked(true);
    // The path holds a blank on purpose: it has to come back whole from the file and into the edit
    // box.
    prompts.answer_path(home.file(QStringLiteral("自选 考勤.db")));
    click(u"按钮3");
    add_item(QStringLiteral("值班"), QStringLiteral("缺旷"), QStringLiteral("次"));
    add_item(QStringLiteral("调课"), QStringLiteral("请假"), QStringLiteral("节"));
    EXPECT_EQ(list_lines(), (QStringList{QStringLiteral("值班 类型 缺旷 单位 次"),
                                         QStringLiteral("调课 类型 请假 单位 节")}));
    click(u"按钮1");
    EXPECT_FALSE(window->isVisible());

    const QString style = QStringLiteral("界面风格");
    const QString fonts = QStringLiteral("导出课表");
    // The keys do not share one spelling of yes and no: the style and backup keys hold 是 or 否,
    // while the start, adjustment and attendance keys hold 真 or 假. A reader that mixes them up
    // fails here.
    EXPECT_EQ(read(style, u"是否启用"), QStringLiteral("否"));
    EXPECT_EQ(read(style, u"启用阴影"), QStringLiteral("是"));
    EXPECT_EQ(read(style, u"风格类型"), QStringLiteral("风格7"));
    EXPECT_EQ(read(style, u"色调值"), QStringLiteral("-35"));
    EXPECT_EQ(read(QStringLiteral("系统设置"), u"启动显示主页"), QStringLiteral("假"));
    EXPECT_EQ(read(QStringLiteral("系统设置"), u"启动最大化"), QStringLiteral("假"));
    EXPECT_EQ(read(fonts, u"标题字体"), QStringLiteral("仿宋_GB2312"));
    EXPECT_EQ(read(fonts, u"标题字体大小"), QStringLiteral("44"));
    EXPECT_EQ(read(fonts, u"课程字体"), QStringLiteral("黑体"));
    // An emptied font name is stored empty and comes back empty, unlike an emptied size, which is
    // replaced by a fallback.
    EXPECT_EQ(read(fonts, u"表头字体"), QString());
    EXPECT_EQ(read(fonts, u"表头字体大小"), QStringLiteral("9"));
    EXPECT_EQ(read(QStringLiteral("自动备份课表"), u"是否备份"), QStringLiteral("是"));
    EXPECT_EQ(read(QStringLiteral("课程调整"), u"允许在总课表里调课"), QStringLiteral("真"));
    EXPECT_EQ(read(kAttendance, u"使用自选数据库"), QStringLiteral("真"));
    EXPECT_EQ(read(kAttendance, u"数据库路径"), home.file(QStringLiteral("自选 考勤.db")));
    // The list line “值班 类型 缺旷 单位 次” is stored as 值班|缺旷|次: bars between the three parts, commas
    // between items, in list order.
    EXPECT_EQ(read(kAttendance, u"补充项目"), QStringLiteral("值班|缺旷|次,调课|请假|节"));

    open_window();
    EXPECT_FALSE(check(u"选择框1")->isChecked());
    EXPECT_TRUE(check(u"选择框3")->isChecked());
    EXPECT_EQ(combo(u"组合框1")->currentText(), QStringLiteral("风格7"));
    EXPECT_EQ(edit(u"色调框")->text(), QStringLiteral("-35"));
    EXPECT_TRUE(get<QRadioButton>(u"启动显示课表")->isChecked());
    EXPECT_FALSE(get<QRadioButton>(u"启动显示首页")->isChecked());
    EXPECT_FALSE(check(u"启动最大化")->isChecked());
    EXPECT_EQ(combo(u"字体组合框1")->currentText(), QStringLiteral("仿宋_GB2312"));
    EXPECT_EQ(combo(u"组合框2")->currentText(), QStringLiteral("44"));
    EXPECT_EQ(combo(u"字体组合框4")->currentText(), QString());
    EXPECT_TRUE(check(u"选择框2")->isChecked());
    EXPECT_TRUE(check(u"总课表里调整")->isChecked());
    EXPECT_TRUE(check(u"选择框4")->isChecked());
    EXPECT_EQ(edit(u"编辑框1")->text(), home.file(QStringLiteral("自选 考勤.db")));
    EXPECT_EQ(list_lines(), (QStringList{QStringLiteral("值班 类型 缺旷 单位 次"),
                                         QStringLiteral("调课 类型 请假 单位 节")}));

    // Removing the selected item, then the other, stores an empty list.
    list()->setCurrentRow(0);
    click(u"按钮5");
    EXPECT_EQ(list_lines(), QStringList{QStringLiteral("调课 类型 请假 单位 节")});
    // The remaining item has moved up to row 0, so the same row is selected again.
    list()->setCurrentRow(0);
    click(u"按钮5");
    click(u"按钮1");
    EXPECT_EQ(read(kAttendance, u"补充项目"), QString());
}

// The fallbacks 60 and 40 differ from the 30 and 20 that the window shows after the first start
// keys, so an emptied size does not simply return to the initial one. Each row empties one box,
// saves, and checks both the key and a newly opened window.
TEST_F(OptionsWindowTest, AnEmptySizeIsStoredAsItsFallback) {
    const struct {
        const char16_t* box;
        const char16_t* key;
        const char16_t* stored;
    } table[] = {
        {u"组合框2", u"标题字体大小", u"60"},
        {u"组合框3", u"课程字体大小", u"40"},
        {u"组合框4", u"教师字体大小", u"18"},
        {u"组合框5", u"表头字体大小", u"14"},
    };
    for (const auto& row : table) {
        open_window();
        combo(row.box)->setEditText(QString());
        click(u"按钮1");
        EXPECT_EQ(read(QStringLiteral("导出课表"), row.key), QString::fromUtf16(row.stored));
        open_window();
        EXPECT_EQ(combo(row.box)->currentText(), QString::fromUtf16(row.stored));
    }
}

// From 178, five clicks up give 179, 180 and then 180 three more times. Text that is no number
// counts as 0, so “abc” goes to 1 with one click and an empty box reaches -2 with two clicks down.
// The row without clicks shows that typed text is left alone.
TEST_F(OptionsWindowTest, TheHueSpinStopsAt180EitherWay) {
    const struct {
        const char16_t* start;
        int direction;
        int clicks;
        const char16_t* shown;
    } table[] = {
        {u"178", 1, 5, u"180"}, {u"-178", -1, 5, u"-180"}, {u"180", -1, 1, u"179"},
        {u"abc", 1, 1, u"1"},   {u"", -1, 2, u"-2"},       {u"10", 1, 0, u"10"},
    };
    open_window();
    for (const auto& row : table) {
        test::replace_text(edit(u"色调框"), QString::fromUtf16(row.start));
        for (int i = 0; i < row.clicks; ++i) {
            click(row.direction > 0 ? u"调节器1_上" : u"调节器1_下");
        }
        EXPECT_EQ(edit(u"色调框")->text(), QString::fromUtf16(row.shown))
            << QString::fromUtf16(row.start).toStdString();
    }
    // Typed text is not checked: a number beyond the range stays until spun.
    EXPECT_EQ(step_hue_text(QStringLiteral("500"), 1), QStringLiteral("500"));
    // The limit stops only a step leading further out. From 500 a step down gives 499 and does not
    // jump to 180.
    EXPECT_EQ(step_hue_text(QStringLiteral("500"), -1), QStringLiteral("499"));
}

// The call order is part of the expectation. The hue is set once even with the style off, and
// twice with it on; “风格5” attaches style 5, and a hue of “x” is applied as 0. With the shadow box
// off there is no shadow call at all.
TEST_F(OptionsWindowTest, SavingPutsTheStyleOnAndTheHueAlways) {
    const struct {
        bool style_on;
        bool shadow_on;
        const char16_t* hue;
        QStringList calls;
    } table[] = {
        {false, false, u"35", {u"hue 35 0 0"_qs}},
        {false, true, u"x", {u"hue 0 0 0"_qs, u"shadow on"_qs}},
        {true, false, u"-20", {u"attach 5"_qs, u"hue -20 0 0"_qs, u"hue -20 0 0"_qs}},
        {true,
         true,
         u"7",
         {u"attach 5"_qs, u"shadow on"_qs, u"hue 7 0 0"_qs, u"hue 7 0 0"_qs, u"shadow on"_qs}},
    };
    for (const auto& row : table) {
        open_window();
        check(u"选择框1")->setChecked(row.style_on);
        check(u"选择框3")->setChecked(row.shadow_on);
        combo(u"组合框1")->setEditText(QStringLiteral("风格5"));
        test::replace_text(edit(u"色调框"), QString::fromUtf16(row.hue));
        // Clears the record just before the save, so the comparison covers only the calls made by
        // that click.
        skins.calls.clear();
        click(u"按钮1");
        EXPECT_EQ(skins.calls, row.calls) << row.style_on << row.shadow_on;
    }
}

// Compares the bytes of the whole file, so an edit that slipped through to any key, or a mere
// rewrite of the layout, would fail.
TEST_F(OptionsWindowTest, ClosingByTheFrameKeepsTheFile) {
    ASSERT_TRUE(OptionsIni().write_first_start_style());
    const QByteArray before = test::file_bytes(OptionsIni().file().path());
    open_window();
    check(u"选择框1")->setChecked(false);
    add_item(QStringLiteral("值班"), QStringLiteral("缺旷"), QStringLiteral("次"));
    window->close();
    EXPECT_EQ(test::file_bytes(OptionsIni().file().path()), before);
    EXPECT_TRUE(skins.calls.isEmpty());
}

// What the window did not change is written back as it was read: hand-written extra items the
// list cannot show, and the bytes and line ends of every line, whatever editor wrote them.
TEST_F(OptionsWindowTest, AnUnchangedSaveWritesBackWhatItRead) {
    const QString path = OptionsIni().file().path();
    ASSERT_TRUE(OptionsIni().write_first_start_style());
    // The first save adds the keys that the first start does not write. Without it, the later
    // saves would add them and the bytes could not match.
    open_window();
    click(u"按钮1");
    const QByteArray every_key = test::file_bytes(path);
    QByteArray bare = every_key;
    bare.replace("\r\n", "\n");
    bare.chop(1);
    // The extra items as written by hand in place of the empty list the first save stored.
    QByteArray hand_items = every_key;
    // A replace that finds nothing changes nothing, and the hand-written case would then pass
    // without testing anything.
    ASSERT_TRUE(hand_items.contains(encode_gbk(QStringLiteral("补充项目=\r\n"))));
    hand_items.replace(
        encode_gbk(QStringLiteral("补充项目=\r\n")),
        encode_gbk(QStringLiteral("补充项目=调课|请假|节,值班|缺旷,外出|缺旷|次|x\r\n")));
    const struct {
        const char* what;
        QByteArray stored;
    } table[] = {
        {"hand-written extra items", hand_items},
        {"bare line ends, none after the last line", bare},
        {"a comment and a line of another encoding", "; \xE5\xBC\xA0\xFF\r\n" + every_key},
        {"UTF-8 after a byte order mark", "\xEF\xBB\xBF" + decode_gbk(hand_items).toUtf8()},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        test::put_file_bytes(path, row.stored);
        open_window();
        click(u"按钮1");
        // A refused save would leave the bytes unchanged as well; the closed window shows that the
        // save went through.
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(test::file_bytes(path), row.stored);
    }

    // Items the window shows can still be changed around the ones it cannot show.
    test::put_file_bytes(path, hand_items);
    open_window();
    // Only elements of exactly three parts are shown: 值班|缺旷 has two and 外出|缺旷|次|x has four, so
    // both stay hidden.
    EXPECT_EQ(list_lines(), QStringList{QStringLiteral("调课 类型 请假 单位 节")});
    list()->setCurrentRow(0);
    click(u"按钮5");
    add_item(QStringLiteral("病假"), QStringLiteral("请假"), QStringLiteral("天"));
    click(u"按钮1");
    // The removed item is gone, the two hidden ones keep their text and order, and the new one
    // follows them.
    EXPECT_EQ(read(kAttendance, u"补充项目"),
              QStringLiteral("值班|缺旷,外出|缺旷|次|x,病假|请假|天"));
}

TEST_F(OptionsWindowTest, AFailedWriteIsReportedWithThePathAndTheWindowStaysOpen) {
    ASSERT_TRUE(OptionsIni().write_first_start_style());
    const QString path = OptionsIni().file().path();
    const QByteArray before = test::file_bytes(path);
    open_window();
    check(u"选择框3")->setChecked(true);
    add_item(QStringLiteral("值班"), QStringLiteral("缺旷"), QStringLiteral("次"));
    // A folder in the file's place stops the write, for any user.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    skins.calls.clear();
    click(u"按钮1");
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("系统选项未能保存,配置文件无法写入!\r\n") + path});
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(check(u"选择框3")->isChecked());
    EXPECT_EQ(list_lines(), QStringList{QStringLiteral("值班 类型 缺旷 单位 次")});
    // The style is put on only after the file was written, so a failed save leaves the running
    // program's look as it was.
    EXPECT_TRUE(skins.calls.isEmpty());

    // Once the file can be written again, 保存 writes everything and closes.
    ASSERT_TRUE(QDir().rmdir(path));
    test::put_file_bytes(path, before);
    prompts.clear();
    click(u"按钮1");
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_FALSE(window->isVisible());
    // The edits made before the failure are stored now, without being entered again.
    EXPECT_EQ(read(QStringLiteral("界面风格"), u"启用阴影"), QStringLiteral("是"));
    EXPECT_EQ(read(kAttendance, u"补充项目"), QStringLiteral("值班|缺旷|次"));
}

// Commas and bars would split the stored value, and “ 类型 ” or “ 单位 ” with blanks around it would
// split the list line. A name of blanks alone counts as empty.
TEST_F(OptionsWindowTest, ExtraItemsThatWouldBreakTheListAreRefused) {
    const struct {
        const char16_t* name;
        const char16_t* type;
        const char16_t* unit;
        QString message;
    } table[] = {
        {u"", u"请假", u"天", kExtraItemNameEmpty},
        {u"  ", u"请假", u"天", kExtraItemNameEmpty},
        {u"值,班", u"请假", u"天", kExtraItemNameBad},
        {u"值|班", u"请假", u"天", kExtraItemNameBad},
        {u"值 类型 班", u"请假", u"天", kExtraItemNameBad},
        {u"值 单位 班", u"请假", u"天", kExtraItemNameBad},
        {u"值班", u"", u"天", kExtraItemUnchosen},
        {u"值班", u"缺旷", u"", kExtraItemUnchosen},
    };
    open_window();
    for (const auto& row : table) {
        prompts.clear();
        add_item(QString::fromUtf16(row.name), QString::fromUtf16(row.type),
                 QString::fromUtf16(row.unit));
        EXPECT_EQ(prompts.messages(), QStringList{row.message})
            << QString::fromUtf16(row.name).toStdString();
        EXPECT_EQ(list()->count(), 0);
    }
    // A name holding a label word without its blanks is a name like any other.
    add_item(QStringLiteral("类型a"), QStringLiteral("请假"), QStringLiteral("天"));
    click(u"按钮1");
    EXPECT_EQ(read(kAttendance, u"补充项目"), QStringLiteral("类型a|请假|天"));
}

// Of the six stored elements only 调课|请假|节 has three parts. The others have two, two, four, one
// empty part and one.
TEST_F(OptionsWindowTest, StoredElementsWithoutThreePartsAreLeftOut) {
    OptionsIni options;
    ASSERT_TRUE(options.file().write(kAttendance, QStringLiteral("补充项目"),
                                     QStringLiteral("值班|缺旷,调课|请假|节,|,a|b|c|d,,病假")));
    open_window();
    EXPECT_EQ(list_lines(), QStringList{QStringLiteral("调课 类型 请假 单位 节")});
}

TEST_F(OptionsWindowTest, ADatabaseChoiceFillsThePathOnlyWhenOneWasChosen) {
    open_window();
    test::replace_text(edit(u"编辑框1"), QStringLiteral("/old.db"));
    // An empty path is what a cancelled file dialog returns; the path already in the box has to
    // survive it.
    prompts.answer_path(QString());
    click(u"按钮3");
    EXPECT_EQ(edit(u"编辑框1")->text(), QStringLiteral("/old.db"));
    // Has to stop the test when nothing was shown, because back() on an empty list is undefined.
    ASSERT_FALSE(prompts.shown().isEmpty());
    EXPECT_EQ(prompts.shown().back().kind, PromptRecorder::Kind::OpenFile);
    EXPECT_FALSE(check(u"选择框4")->isChecked());
}

TEST_F(OptionsWindowTest, AFontChosenInItsBoxShowsInThatFont) {
    open_window();
    QComboBox* box = combo(u"字体组合框2");
    ASSERT_GT(box->count(), 1);
    const QString other = box->itemText(box->count() - 1);
    box->setCurrentIndex(box->count() - 1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand.
    Q_EMIT box->activated(box->count() - 1);
    EXPECT_EQ(box->font().family(), other);
}

TEST_F(OptionsWindowTest, TheLoginSwitchedOffInTheLoginSettingsStaysOffAtTheNextStart) {
    ASSERT_TRUE(login_needed());
    open_window();
    bool shown = false;
    // The handler is set up before the click on 按钮2, since the modal window keeps that click from
    // returning until it is closed. The flag proves the handler ran; otherwise the checks below
    // could not tell which window changed the login.
    test::answer_modal<LoginSettingsWindow>([&](LoginSettingsWindow& w) {
        shown = true;
        QTest::mouseClick(child<QPushButton>(w, QStringLiteral("按钮2")), Qt::LeftButton);
    });
    click(u"按钮2");
    EXPECT_TRUE(shown);
    EXPECT_EQ(login_file_state(), LoginFileState::Disabled);
    EXPECT_FALSE(login_needed());
    EXPECT_TRUE(window->isVisible()) << "the options window stays open";
}

}  // namespace
}  // namespace qinghe
