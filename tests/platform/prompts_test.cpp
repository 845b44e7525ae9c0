/*
 * Checks the prompts a program puts to its user, first as an interface and then as real dialogs.
 * With nothing installed, prompts() refuses. A PromptRecorder on the stack takes its place until
 * destroyed, replaying scripted answers and logging what was shown. The QtPrompts tests open real
 * modal dialogs, which block the caller in their own event loop, so a handler must be queued with
 * on_modal before the prompt is called; it inspects and closes the dialog, and a `seen` flag
 * proves that it ran. Translator and default locale belong to the whole process, so tests that
 * change them put them back.
 */
#include "platform/prompts.h"

#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "platform/prompts_qt.h"
#include "platform/translations_qt.h"
#include "platform/window_width_qt.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"

namespace qinghe {
namespace {

using Kind = PromptRecorder::Kind;

// The text alternates description and patterns, split at "|". Semicolons inside one pattern list
// become spaces, and pairs are joined with ";;". A text with no "|" has no description to pair
// with, so "*.txt" comes through unchanged, and an empty text stays empty.
TEST(QtFileFilter, TurnsDescriptionPatternPairsIntoQtFilters) {
    struct Case {
        const char* filter;
        const char* expected;
    } cases[] = {
        {"*.mdb|*.mdb", "*.mdb (*.mdb)"},
        {"课表文件|*.pk|所有文件|*.*", "课表文件 (*.pk);;所有文件 (*.*)"},
        {"图片文件|*.bmp;*.jpg;*.png", "图片文件 (*.bmp *.jpg *.png)"},
        {"文本文件|*.txt;*.csv|所有文件|*.*", "文本文件 (*.txt *.csv);;所有文件 (*.*)"},
        {"*.txt", "*.txt"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qt_file_filter(QString::fromUtf8(c.filter)), QString::fromUtf8(c.expected))
            << c.filter;
    }
}

// With nothing installed the program must never hang on a question nobody can answer.
TEST(Prompts, DefaultRefusesEverything) {
    Prompts& p = prompts();
    // A recorder left installed by another test would also refuse unanswered prompts, so the
    // checks below mean something only once this one holds.
    EXPECT_EQ(dynamic_cast<PromptRecorder*>(&p), nullptr);
    p.information(QStringLiteral("已经保存!"), QStringLiteral("提示"));
    EXPECT_FALSE(p.question(QStringLiteral("确定吗?"), QStringLiteral("提示")));
    // The initial text "x" must not come back as though the user had confirmed it; a refused text
    // prompt is std::nullopt, which a caller can tell from an empty entry.
    EXPECT_EQ(
        p.input_text(QStringLiteral("密码"), QStringLiteral("登录"), QStringLiteral("x"), true),
        std::nullopt);
    // The path prompts have no optional to return, so for them the empty string stands for a
    // refusal.
    EXPECT_EQ(p.open_file(QStringLiteral("打开"), QStringLiteral("*.pk|*.pk"), {}), QString());
    EXPECT_EQ(p.save_file(QStringLiteral("保存"), QStringLiteral("*.pk|*.pk"), {}), QString());
    EXPECT_EQ(p.choose_folder(QStringLiteral("文件夹"), {}), QString());
}

TEST(PromptRecorder, NestedRecordersPutBackWhatWasThere) {
    // The address is kept because the test must show that the very same object is back at the end,
    // not merely another one that refuses.
    Prompts* before = &prompts();
    {
        // Constructing a recorder installs it and leaving its scope restores the previous one, so
        // recorders have to be destroyed in reverse order of creation, as nested scopes do.
        PromptRecorder outer;
        EXPECT_EQ(&prompts(), &outer);
        {
            PromptRecorder inner;
            EXPECT_EQ(&prompts(), &inner);
            prompts().information(QStringLiteral("内层"), {});
        }
        EXPECT_EQ(&prompts(), &outer);
        prompts().information(QStringLiteral("外层"), {});
        // The inner message is absent here: a nested recorder takes the prompts for itself and
        // passes nothing on to the one it covers.
        EXPECT_EQ(outer.messages(), QStringList{QStringLiteral("外层")});
    }
    EXPECT_EQ(&prompts(), before);
    EXPECT_EQ(dynamic_cast<PromptRecorder*>(&prompts()), nullptr);
}

// Questions, texts and paths wait in separate queues, each first in, first out. The script below
// is filled kind by kind and consumed interleaved, so a single shared queue would hand out wrong
// answers at the first prompt.
TEST(PromptRecorder, AnswersEachKindInItsOwnOrder) {
    PromptRecorder rec;
    rec.answer_question(true);
    rec.answer_question(false);
    rec.answer_text(QStringLiteral("第一"));
    rec.answer_text(std::nullopt);
    // A null QString still fills the optional, so this entry is a given answer with no characters,
    // unlike the std::nullopt before it.
    rec.answer_text(QString());
    rec.answer_path(QStringLiteral("/a/一.pk"));
    rec.answer_path(QStringLiteral("/b/二.pk"));
    rec.answer_path(QStringLiteral("/c"));

    // Interleaved prompts of other kinds must not take another kind's answers.
    Prompts& p = prompts();
    EXPECT_EQ(p.input_text(QStringLiteral("名称"), {}, {}, false), QStringLiteral("第一"));
    EXPECT_TRUE(p.question(QStringLiteral("问一"), {}));
    EXPECT_EQ(p.open_file({}, {}, {}), QStringLiteral("/a/一.pk"));
    EXPECT_EQ(p.input_text(QStringLiteral("名称"), {}, {}, false), std::nullopt);
    EXPECT_FALSE(p.question(QStringLiteral("问二"), {}));
    // Opening, saving and choosing a folder draw from one path queue: open_file took "/a/一.pk", so
    // this call gets the second path and choose_folder the third.
    EXPECT_EQ(p.save_file({}, {}, {}), QStringLiteral("/b/二.pk"));
    // An empty answer is an answer, not a cancel.
    EXPECT_EQ(p.input_text(QStringLiteral("名称"), {}, {}, false), QString());
    EXPECT_EQ(p.choose_folder({}, {}), QStringLiteral("/c"));
    // A scripted cancel is still an answer.
    EXPECT_EQ(rec.unanswered(), 0);
}

TEST(PromptRecorder, UnansweredPromptsRefuseAndAreCounted) {
    PromptRecorder rec;
    rec.answer_question(true);
    Prompts& p = prompts();
    EXPECT_TRUE(p.question(QStringLiteral("问一"), {}));
    EXPECT_EQ(rec.unanswered(), 0);
    EXPECT_FALSE(p.question(QStringLiteral("问二"), {}));
    EXPECT_EQ(rec.unanswered(), 1);
    // The offered text "原值" is not used as a fallback answer; with the text queue empty the result
    // is a cancel.
    EXPECT_EQ(p.input_text({}, {}, QStringLiteral("原值"), false), std::nullopt);
    EXPECT_EQ(p.open_file({}, {}, {}), QString());
    EXPECT_EQ(p.save_file({}, {}, {}), QString());
    EXPECT_EQ(p.choose_folder({}, {}), QString());
    // One question, one text and three path prompts found no answer: 1 + 1 + 3 = 5.
    EXPECT_EQ(rec.unanswered(), 5);
    // Messages need no answer.
    p.information(QStringLiteral("好"), {});
    p.question_notice(QStringLiteral("请填入保存的文件名！"), {});
    EXPECT_EQ(rec.unanswered(), 5);
}

// No answers are scripted here, because a prompt is logged in call order whether or not an answer
// is waiting for it.
TEST(PromptRecorder, KeepsWhatWasShown) {
    PromptRecorder rec;
    EXPECT_TRUE(rec.messages().isEmpty());
    EXPECT_EQ(rec.last_message(), QString());

    Prompts& p = prompts();
    p.information(QStringLiteral("已经保存!"), QStringLiteral("提示"));
    p.input_text(QStringLiteral("请输入密码"), QStringLiteral("登录"), QStringLiteral("初值"),
                 true);
    p.open_file(QStringLiteral("打开课表"), QStringLiteral("*.pk|*.pk"), QStringLiteral("/课表"));
    p.question(QStringLiteral("是否删除?"), QStringLiteral("确认"));
    p.question_notice(QStringLiteral("请填入保存的文件名！"), QStringLiteral("导出"));

    // This must stop the test on a mismatch, since the lines below index entries 0 to 4 directly.
    ASSERT_EQ(rec.shown().size(), 5);
    const auto& info = rec.shown()[0];
    EXPECT_EQ(info.kind, Kind::Information);
    EXPECT_EQ(info.text, QStringLiteral("已经保存!"));
    EXPECT_EQ(info.caption, QStringLiteral("提示"));
    const auto& input = rec.shown()[1];
    EXPECT_EQ(input.kind, Kind::InputText);
    EXPECT_EQ(input.text, QStringLiteral("请输入密码"));
    EXPECT_EQ(input.caption, QStringLiteral("登录"));
    EXPECT_EQ(input.initial, QStringLiteral("初值"));
    EXPECT_TRUE(input.masked);
    const auto& open = rec.shown()[2];
    EXPECT_EQ(open.kind, Kind::OpenFile);
    // For file prompts the log's `text` holds the filter and `initial` the starting path; the
    // dialog's title goes to `caption` as with the other kinds.
    EXPECT_EQ(open.text, QStringLiteral("*.pk|*.pk"));
    EXPECT_EQ(open.caption, QStringLiteral("打开课表"));
    EXPECT_EQ(open.initial, QStringLiteral("/课表"));
    EXPECT_EQ(rec.shown()[3].kind, Kind::Question);
    const auto& notice = rec.shown()[4];
    EXPECT_EQ(notice.kind, Kind::QuestionNotice);
    EXPECT_EQ(notice.caption, QStringLiteral("导出"));

    // Only messages and questions count as messages.
    EXPECT_EQ(rec.messages(), (QStringList{QStringLiteral("已经保存!"), QStringLiteral("是否删除?"),
                                           QStringLiteral("请填入保存的文件名！")}));
    EXPECT_EQ(rec.last_message(), QStringLiteral("请填入保存的文件名！"));

    // Clearing brings last_message() back to the empty string it gives on a new recorder, so one
    // recorder can serve several rounds of a test.
    rec.clear();
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_EQ(rec.last_message(), QString());
}

// Runs `act` on the modal dialog once the prompt under test has opened it. The prompt's own
// event loop delivers the zero-delay timer; the retries only cover a dialog not yet shown. A
// dialog that `act` failed to close is rejected so a failing test ends instead of hanging.
void on_modal(std::function<void(QWidget*)> act, int tries = 50) {
    // The call returns at once and the work happens later, inside the prompt's event loop, so it
    // has to come before the prompt. The lambda is mutable so that `act` can be moved on into the
    // next try. With tries = 50 there are at most 51 looks: the first one and 50 retries, the last
    // with tries at 0.
    QTimer::singleShot(0, [act = std::move(act), tries]() mutable {
        if (QWidget* w = QApplication::activeModalWidget()) {
            act(w);
            // A failed ASSERT inside `act` returns only from `act`, so control arrives here with
            // the dialog still open and the prompt still waiting in its event loop.
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                dialog->reject();
            }
        } else if (tries > 0) {
            on_modal(std::move(act), tries - 1);
        } else {
            ADD_FAILURE() << "no modal dialog appeared";
        }
    });
}

// on_modal for a message box: checks its caption and text, sets `seen`, then runs `act` on it.
void on_message_box(const QString& caption, const QString& text, bool& seen,
                    std::function<void(QMessageBox*)> act) {
    // `seen` is captured by reference and must outlive the timer. It does when the caller's flag
    // is a local and the prompt blocks until this handler has closed the box. Caption and text are
    // copied, so temporaries may be passed for them.
    on_modal([caption, text, &seen, act = std::move(act)](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // If another kind of dialog came up, this returns before `seen` is set; on_modal then
        // rejects the dialog and the caller's own check of `seen` fails too.
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_EQ(box->windowTitle(), caption);
        EXPECT_EQ(box->text(), text);
        act(box);
    });
}

TEST(QtPrompts, MessagesShowTextCaptionIconAndOnlyOk) {
    // Without an application name the two cases with a null caption would expect an empty title
    // and so prove nothing about the fallback.
    ASSERT_FALSE(QApplication::applicationName().isEmpty());
    using Show = void (QtPrompts::*)(const QString&, const QString&);
    // A message without a caption of its own carries the program's name.
    const struct {
        // A pointer to member lets one table drive both message methods, which take the same
        // arguments and differ in the icon expected.
        Show show;
        QMessageBox::Icon icon;
        QString caption;
        // The title expected on screen. It equals `caption` when one is given and is the
        // application's name when `caption` is null.
        QString shown;
    } cases[] = {
        {&QtPrompts::information, QMessageBox::Information, QStringLiteral("提示"),
         QStringLiteral("提示")},
        {&QtPrompts::information, QMessageBox::Information, QString(),
         QApplication::applicationName()},
        {&QtPrompts::question_notice, QMessageBox::Question, QStringLiteral("导出"),
         QStringLiteral("导出")},
        {&QtPrompts::question_notice, QMessageBox::Question, QString(),
         QApplication::applicationName()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown.toStdString() << " icon " << c.icon);
        QtPrompts qt;
        bool seen = false;
        on_message_box(c.shown, QStringLiteral("请填入保存的文件名！"), seen,
                       [&](QMessageBox* box) {
                           EXPECT_EQ(box->icon(), c.icon);
                           // The whole button set is compared, so an added second button fails the
                           // test as surely as a missing OK.
                           EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
                           ASSERT_NE(box->button(QMessageBox::Ok), nullptr);
                           // The click ends the box's event loop, which lets the blocked call
                           // below return.
                           box->button(QMessageBox::Ok)->click();
                       });
        (qt.*c.show)(QStringLiteral("请填入保存的文件名！"), c.caption);
        EXPECT_TRUE(seen);
    }
}

TEST(QtPrompts, QuestionIsTrueOnlyForYes) {
    const struct {
        QMessageBox::StandardButton button;
        bool expected;
    } cases[] = {{QMessageBox::Yes, true}, {QMessageBox::No, false}};
    for (const auto& c : cases) {
        QtPrompts qt;
        bool seen = false;
        on_message_box(QStringLiteral("确认"), QStringLiteral("是否删除该班级?"), seen,
                       [&](QMessageBox* box) {
                           EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
                           box->button(c.button)->click();
                       });
        EXPECT_EQ(qt.question(QStringLiteral("是否删除该班级?"), QStringLiteral("确认")),
                  c.expected)
            << c.button;
        EXPECT_TRUE(seen);
    }
}

// Asked before unsaved work is dropped: each button gives its own answer, and a box closed
// any other way calls the step off.
TEST(QtPrompts, QuestionOrCancelAnswersByItsButton) {
    using Answer = Prompts::Answer;
    const struct {
        std::optional<QMessageBox::StandardButton> button;  // none: closed with Escape
        Answer expected;
    } cases[] = {{QMessageBox::Yes, Answer::Yes},
                 {QMessageBox::No, Answer::No},
                 {QMessageBox::Cancel, Answer::Cancel},
                 {std::nullopt, Answer::Cancel}};
    for (const auto& c : cases) {
        QtPrompts qt;
        bool seen = false;
        on_message_box(QStringLiteral("提示"), QStringLiteral("考勤记录已经修改,要保存吗?"), seen,
                       [&](QMessageBox* box) {
                           EXPECT_EQ(box->icon(), QMessageBox::Question);
                           EXPECT_EQ(box->standardButtons(),
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
                           if (c.button) {
                               box->button(*c.button)->click();
                           } else {
                               // Escape clicks none of the buttons directly. QMessageBox takes its
                               // Cancel button as the escape button, which is how closing the box
                               // this way arrives as Answer::Cancel.
                               QTest::keyClick(box, Qt::Key_Escape);
                           }
                       });
        EXPECT_EQ(qt.question_or_cancel(QStringLiteral("考勤记录已经修改,要保存吗?"),
                                        QStringLiteral("提示")),
                  c.expected);
        EXPECT_TRUE(seen);
    }

    // The recorder calls off a question nobody answered, so a test never drops work by chance.
    PromptRecorder rec;
    // One answer is scripted for two questions: the first takes No, the second finds the queue
    // empty and gets Cancel, so unanswered() is 1 while both texts appear among the messages.
    rec.answer_question_or_cancel(Answer::No);
    EXPECT_EQ(prompts().question_or_cancel(QStringLiteral("问"), {}), Answer::No);
    EXPECT_EQ(prompts().question_or_cancel(QStringLiteral("问"), {}), Answer::Cancel);
    EXPECT_EQ(rec.unanswered(), 1);
    EXPECT_EQ(rec.shown().front().kind, PromptRecorder::Kind::QuestionOrCancel);
    EXPECT_EQ(rec.messages(), (QStringList{QStringLiteral("问"), QStringLiteral("问")}));
}

// A button's text as read, without the keyboard shortcut the translation adds ("是(&Y)").
QString button_words(const QAbstractButton* button) {
    // text() returns a copy, so the label on the button is left alone. The pattern is anchored at
    // the end and wants exactly one character after the ampersand: "是(&Y)" gives "是", and "取消" has
    // nothing to remove.
    return button->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
}

// Qt's own button texts come from its translation, loaded as the program loads it at start.
TEST(QtPrompts, TheChineseTranslationGivesButtonsChineseTexts) {
    const std::unique_ptr<QTranslator> chinese = load_qt_chinese_translation();
    ASSERT_NE(chinese, nullptr) << "Qt's Chinese translations are not installed";
    // The translator has to be in place before a box is built, because standard buttons get their
    // texts when they are created. The application does not own it, so `chinese` must live as long
    // as it is installed.
    ASSERT_TRUE(QApplication::installTranslator(chinese.get()));

    // The question as the program asks it, its buttons read on screen.
    QtPrompts qt;
    bool seen = false;
    on_message_box(QStringLiteral("确认"), QStringLiteral("是否删除该班级?"), seen,
                   [](QMessageBox* box) {
                       EXPECT_EQ(button_words(box->button(QMessageBox::Yes)), u"是");
                       EXPECT_EQ(button_words(box->button(QMessageBox::No)), u"否");
                       box->button(QMessageBox::No)->click();
                   });
    EXPECT_FALSE(qt.question(QStringLiteral("是否删除该班级?"), QStringLiteral("确认")));
    EXPECT_TRUE(seen);

    const std::pair<QDialogButtonBox::StandardButton, const char*> texts[] = {
        {QDialogButtonBox::Ok, "确定"},
        {QDialogButtonBox::Cancel, "取消"},
        {QDialogButtonBox::Save, "保存"},
    };
    for (const auto& [button, text] : texts) {
        // This box is never shown; building it is enough to give the button its text, so no
        // on_modal handler is needed.
        QDialogButtonBox box(button);
        EXPECT_EQ(button_words(box.button(button)), QString::fromUtf8(text)) << text;
    }
    // An installed translator affects the whole application, so it comes off here before later
    // tests build their buttons.
    QApplication::removeTranslator(chinese.get());
}

// Each box is as wide as its caption needs beside the title bar's icon and buttons, however
// short its text.
TEST(QtPrompts, BoxesAreAsWideAsTheirCaptionNeeds) {
    // The caption is far longer than the one or two characters of text below, so a box sized by
    // its contents alone would cut it off.
    const QString caption = QStringLiteral("青禾排课系统(登录)");
    const std::function<void(QtPrompts&)> shows[] = {
        [&](QtPrompts& qt) { qt.information(QStringLiteral("好"), caption); },
        [&](QtPrompts& qt) { qt.information(QStringLiteral("好"), QString()); },
        [&](QtPrompts& qt) { qt.question_notice(QStringLiteral("好"), caption); },
        [&](QtPrompts& qt) { qt.question(QStringLiteral("好?"), caption); },
        [&](QtPrompts& qt) { qt.input_text(QStringLiteral("名称"), caption, {}, false); },
    };
    for (const auto& show : shows) {
        QtPrompts qt;
        bool seen = false;
        on_modal([&](QWidget* w) {
            seen = true;
            // The title is read from the window rather than taken from `caption`, so the same
            // check also covers the case with a null caption, where the title is filled in by the
            // prompt.
            const QString title = w->windowTitle();
            EXPECT_FALSE(title.isEmpty());
            // This is a lower bound: the title's width in the application font plus
            // title_bar_margin(). A box may be wider, as its contents require.
            EXPECT_GE(w->width(), QFontMetrics(QApplication::font()).horizontalAdvance(title) +
                                      title_bar_margin())
                << title.toStdString();
            // The cast holds because message boxes and input dialogs are both QDialogs. Rejecting
            // is enough here, since the answers are not looked at.
            static_cast<QDialog*>(w)->reject();
        });
        show(qt);
        EXPECT_TRUE(seen);
    }
}

// A window the program keeps on top (the attendance window) must not cover a prompt of the
// main window: while one is shown every prompt is kept on top as well; with none, no prompt is.
TEST(QtPrompts, PromptsComeAboveAWindowKeptOnTop) {
    QTemporaryDir folder;
    const std::function<void(QtPrompts&)> shows[] = {
        [](QtPrompts& qt) { qt.information(QStringLiteral("好"), QString()); },
        [](QtPrompts& qt) { qt.question_notice(QStringLiteral("好"), QString()); },
        [](QtPrompts& qt) { qt.question(QStringLiteral("好?"), QString()); },
        [](QtPrompts& qt) { qt.question_or_cancel(QStringLiteral("好?"), QString()); },
        [](QtPrompts& qt) { qt.input_text(QStringLiteral("名称"), QString(), {}, false); },
        [&](QtPrompts& qt) { qt.open_file(QStringLiteral("打开"), {}, folder.path()); },
        [&](QtPrompts& qt) { qt.save_file(QStringLiteral("另存为"), {}, folder.path()); },
        [&](QtPrompts& qt) { qt.choose_folder(QStringLiteral("文件夹"), folder.path()); },
    };
    QWidget main_window;
    main_window.show();
    // This window has no parent and no tie to the prompts, so they have to find out for themselves
    // that it is on screen.
    QWidget on_top(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    // The same window is shown for the first round and hidden for the second, though it still
    // exists. The flag must therefore follow what is visible, and must not stick from earlier
    // prompts. Eight prompts in two rounds make 16 dialogs.
    for (const bool kept : {true, false}) {
        on_top.setVisible(kept);
        // Showing the other window can take the activation away, so the main window is made active
        // again before the prompts open.
        main_window.activateWindow();
        for (std::size_t i = 0; i < std::size(shows); ++i) {
            SCOPED_TRACE(testing::Message() << "prompt " << i << (kept ? " beside" : " without")
                                            << " a window on top");
            QtPrompts qt;
            bool seen = false;
            on_modal([&](QWidget* w) {
                seen = true;
                // Comparing with `kept` checks both directions: the flag has to be present in the
                // first round and absent in the second.
                EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint), kept);
                static_cast<QDialog*>(w)->reject();
            });
            shows[i](qt);
            EXPECT_TRUE(seen);
        }
    }
}

TEST(QtPrompts, InputTextGivesTypedTextOrNothing) {
    const struct {
        bool masked;
        bool accept;
        QLineEdit::EchoMode echo;
    } cases[] = {{true, true, QLineEdit::Password},
                 {false, true, QLineEdit::Normal},
                 {true, false, QLineEdit::Password}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "masked " << c.masked << " accept " << c.accept);
        QtPrompts qt;
        bool seen = false;
        on_modal([&](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            seen = true;
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("登录"));
            EXPECT_EQ(dialog->labelText(), QStringLiteral("请输入密码"));
            auto* edit = dialog->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->echoMode(), c.echo);
            // text() gives the real characters even in password mode, so the offered text can be
            // checked whether or not it is masked.
            EXPECT_EQ(edit->text(), QStringLiteral("旧密码"));
            // Selecting first makes the typing replace the offered text; otherwise old and new
            // characters could end up mixed in the result.
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("Secret12"));
            if (c.accept) {
                // A direct call closes the dialog before this handler returns, so on_modal does
                // not find it still visible and report it as left open.
                QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            } else {
                // "Secret12" has been typed by now, so this case shows that a cancel discards the
                // entry instead of returning it.
                dialog->reject();
            }
        });
        const std::optional<QString> got =
            qt.input_text(QStringLiteral("请输入密码"), QStringLiteral("登录"),
                          QStringLiteral("旧密码"), c.masked);
        EXPECT_TRUE(seen);
        if (c.accept) {
            EXPECT_EQ(got, QStringLiteral("Secret12"));
        } else {
            EXPECT_EQ(got, std::nullopt);
        }
    }
}

}  // namespace
}  // namespace qinghe

namespace qinghe {
namespace {

// The save dialog adds the filter's ending to a typed name before it looks for the file, so
// its own question about replacing comes for the file that will be written.
TEST(QtPrompts, TheSaveDialogEndsATypedNameAsItsFilterAndAsksBeforeReplacingIt) {
    QTemporaryDir dir;
    // With its trailing slash the string serves both as the folder the dialog starts in and as the
    // prefix of the expected paths.
    const QString folder = dir.path() + u'/';
    QtPrompts qt;
    // Queues a handler that enters `name` in the next save dialog and accepts it. `then` is an
    // optional extra step run between the two.
    auto type_name = [](const QString& name, std::function<void()> then = {}) {
        on_modal([name, then](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->defaultSuffix(), u"xlsx");
            dialog->selectFile(name);
            // This must run before the accept below: accepting a name that exists opens the
            // replace question in a nested event loop, and the handler that answers it has to be
            // queued by then.
            if (then) then();
            // QFileDialog::accept is protected, so it is reached by name through the meta-object.
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        });
    };
    // The folder is new and empty, so no question is expected in this first round; typing "课表"
    // simply yields "课表.xlsx".
    type_name(QStringLiteral("课表"));
    EXPECT_EQ(qt.save_file(QStringLiteral("导出Excel"), QStringLiteral("*.xlsx|*.xlsx"), folder),
              folder + QStringLiteral("课表.xlsx"));

    // Only the file's existence matters for the second round, so it is created empty and closed at
    // once.
    QFile existing(folder + QStringLiteral("课表.xlsx"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    bool asked = false;
    type_name(QStringLiteral("课表"), [&asked] {
        on_modal([&asked](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            // The typed name was "课表" alone. Finding "课表.xlsx" in the question shows that the
            // ending was added before the dialog looked for an existing file.
            asked = box->text().contains(QStringLiteral("课表.xlsx"));
            box->button(QMessageBox::Yes)->click();
        });
    });
    EXPECT_EQ(qt.save_file(QStringLiteral("导出Excel"), QStringLiteral("*.xlsx|*.xlsx"), folder),
              folder + QStringLiteral("课表.xlsx"));
    EXPECT_TRUE(asked);
}

// A save dialog given no path lists the folder a dialog given a bare name opens in, its working
// folder, not the top of the file system; the bare name is filled in.
TEST(QtPrompts, TheSaveDialogWithoutAFolderOpensInItsWorkingFolder) {
    QtPrompts qt;
    // Opens the save dialog with `initial`, returns the folder it lists and cancels it. `selected`
    // may be null when the filled-in name is of no interest.
    const auto shown_folder = [&qt](const QString& initial, QString* selected) {
        QString folder;
        on_modal([&folder, selected](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            auto* files = dialog->findChild<QFileSystemModel*>();
            ASSERT_NE(files, nullptr);
            folder = files->rootPath();
            // value(0) gives an empty string if nothing is selected, where plain indexing would be
            // out of range.
            if (selected) *selected = dialog->selectedFiles().value(0);
            dialog->reject();
        });
        EXPECT_TRUE(
            qt.save_file(QStringLiteral("导出Excel"), QStringLiteral("*.xlsx|*.xlsx"), initial)
                .isEmpty());
        return folder;
    };
    QString selected;
    // The working folder depends on where the tests are run, so the folder shown for a bare name
    // is taken as the reference instead of a fixed path.
    const QString named = shown_folder(QStringLiteral("课表-所有课表.xlsx"), &selected);
    EXPECT_FALSE(named.isEmpty());
    EXPECT_EQ(QFileInfo(selected).fileName(), QStringLiteral("课表-所有课表.xlsx"));
    // The added slash makes QFileInfo take `named` as a folder: for "/x/build/" absolutePath() is
    // "/x/build", while for "/x/build" it would be the parent "/x".
    EXPECT_EQ(QFileInfo(selected).absolutePath(), QFileInfo(named + u'/').absolutePath());
    EXPECT_EQ(shown_folder(QString(), nullptr), named);
}

// What the program offers as a file name keeps to what a file name and GBK can hold.
TEST(OfferedSaveName, JoinsItsPartsAndReplacesWhatAFileNameCannotHold) {
    // Parts are joined with "-", and an empty part is dropped together with its dash, so the
    // second case does not begin with one. Each character that cannot be held becomes one "_",
    // control characters such as the tab included. The character beyond the basic plane takes two
    // UTF-16 units yet gives a single "_", which is why that case ends as "课表_-_.pdf".
    const struct {
        QStringList parts;
        const char* suffix;
        QString offered;
    } cases[] = {
        {{QStringLiteral("课表"), QStringLiteral("所有课表")},
         ".xlsx",
         QStringLiteral("课表-所有课表.xlsx")},
        {{QString(), QStringLiteral("考勤统计")}, ".xlsx", QStringLiteral("考勤统计.xlsx")},
        {{QStringLiteral("a/b\\c:d*e?f\"g<h>i|j")},
         ".pdf",
         QStringLiteral("a_b_c_d_e_f_g_h_i_j.pdf")},
        {{QStringLiteral("初一\t课表")}, ".pdf", QStringLiteral("初一_课表.pdf")},
        // No GBK code: a Korean syllable, a character beyond the basic plane.
        {{QStringLiteral("课表\uD55C"), QString::fromUcs4(U"\U00020000")},
         ".pdf",
         QStringLiteral("课表_-_.pdf")},
        {{QStringLiteral("七(1)班课程表")}, ".pdf", QStringLiteral("七(1)班课程表.pdf")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(offered_save_name(c.parts, QString::fromLatin1(c.suffix)), c.offered)
            << c.parts.join(u'|').toStdString();
    }
}

TEST(DefaultSuffix, IsTheEndingOfTheFiltersFirstPlainPattern) {
    // Only the first pattern counts, so "*.pk;*.pkb" gives "pk", and its letter case is kept, as
    // "PKB" shows. A bare "*" has no ending and gives an empty suffix, as does an empty filter.
    const std::pair<const char*, const char*> cases[] = {
        {"*.xlsx|*.xlsx", "xlsx"}, {"PDF文件|*.pdf", "pdf"}, {"*.PKB|*.PKB", "PKB"},
        {"课表|*.pk;*.pkb", "pk"}, {"所有文件|*", ""},       {"", ""},
    };
    for (const auto& [filter, suffix] : cases)
        EXPECT_EQ(default_suffix(QString::fromUtf8(filter)), QString::fromUtf8(suffix)) << filter;
}

}  // namespace
}  // namespace qinghe

namespace qinghe {
namespace {

// The file dialogs name kinds of file in the program's locale; the translation alone leaves
// them English ("PDF document").
TEST(QtPrompts, FileDialogsNameKindsOfFileInChinese) {
    QTemporaryDir dir;
    // The file stays empty, so its kind can only be told from the ending of its name.
    QFile pdf(dir.path() + QStringLiteral("/课表.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    use_chinese_locale();
    EXPECT_EQ(QLocale().name(), u"zh_CN");
    QFileSystemModel model;
    model.setRootPath(dir.path());
    QModelIndex kind;
    // QFileSystemModel reads folders in the background, so the row may not exist yet. The index is
    // fetched anew on each poll until column 2, the kind of file, has a text.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        kind = model.index(pdf.fileName(), 2);
        return kind.isValid() && !model.data(kind).toString().isEmpty();
    }));
    EXPECT_EQ(model.data(kind).toString(), u"PDF 文档");
    // The default locale holds for the whole process; putting the system's back keeps later tests
    // independent of this one.
    QLocale::setDefault(QLocale::system());
}

// Qt's file model dates its entries in the system's locale; every dialog of the program lists
// them in the program's own.
TEST(QtPrompts, FileDialogsDateEntriesInTheProgramsLocale) {
    QTemporaryDir dir;
    // The entry is a folder because all three dialogs must list it: a file of this name would be
    // left out by the "*.PKB" and "*.xlsx" filters and by a dialog that chooses folders.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("课表文件")));
    const QString entry = dir.path() + QStringLiteral("/课表文件");
    use_chinese_locale();
    QtPrompts qt;
    const std::pair<const char*, std::function<void()>> dialogs[] = {
        {"open",
         [&] {
             qt.open_file(QStringLiteral("打开课表"), QStringLiteral("*.PKB|*.PKB"), dir.path());
         }},
        {"save",
         [&] {
             qt.save_file(QStringLiteral("导出Excel"), QStringLiteral("*.xlsx|*.xlsx"),
                          dir.path() + u'/');
         }},
        {"folder", [&] { qt.choose_folder(QStringLiteral("选择文件夹"), dir.path()); }},
    };
    for (const auto& [name, show] : dialogs) {
        SCOPED_TRACE(name);
        // Both texts are kept outside the handler, since the view and the file model they are read
        // from belong to the dialog and are gone once the prompt returns.
        QString shown;
        QString expected;
        on_modal([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            auto* view = dialog->findChild<QTreeView*>();
            ASSERT_NE(view, nullptr);
            auto* files = dialog->findChild<QFileSystemModel*>();
            ASSERT_NE(files, nullptr);
            // The view's entries, through whatever stands between it and the file model.
            const auto shown_index = [&](const QModelIndex& source) {
                auto* proxy = qobject_cast<QAbstractProxyModel*>(view->model());
                return proxy ? proxy->mapFromSource(source) : source;
            };
            QModelIndex date;
            // The wait runs events inside the dialog's own loop until the entry has been read;
            // column 3 is the modification date. A timeout is noted without returning, so the
            // handler still goes on to reject the dialog.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                date = shown_index(files->index(entry, 3));
                return date.isValid() && files->lastModified(files->index(entry, 0)).isValid();
            }));
            shown = view->model()->data(date).toString();
            // The expected text comes from an explicitly named Chinese locale, not from the
            // default one, so a default that was never changed cannot make both sides agree.
            expected =
                QLocale(QLocale::Chinese, QLocale::China)
                    .toString(files->lastModified(files->index(entry, 0)), QLocale::ShortFormat);
            dialog->reject();
        });
        show();
        // Without this check two empty texts would compare equal and the dialog would pass with no
        // date shown.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(shown, expected);
    }
    QLocale::setDefault(QLocale::system());
}

}  // namespace
}  // namespace qinghe
