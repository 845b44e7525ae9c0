// A Prompts that keeps everything shown and gives scripted answers, for tests.
#pragma once

#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <optional>

#include "platform/prompts.h"

namespace qinghe {

class PromptRecorder final : public Prompts {
  public:
    enum class Kind {
        Information,
        QuestionNotice,
        Question,
        InputText,
        OpenFile,
        SaveFile,
        ChooseFolder,
        OpenDocument,
        RevealFile,
        QuestionOrCancel,
    };
    struct Shown {
        Kind kind;
        QString text;     // the message, or the dialog's filter
        QString caption;  // the caption, or the dialog's caption
        QString initial;  // the input's initial text, or the dialog's folder or path
        bool masked = false;
    };

    // Installs itself for its lifetime and puts back what was there before.
    PromptRecorder();
    ~PromptRecorder() override;
    PromptRecorder(const PromptRecorder&) = delete;
    PromptRecorder& operator=(const PromptRecorder&) = delete;

    // Answers are taken in order, each by the first prompt of its kind. A prompt without an
    // answer gets No or a cancel and is counted in unanswered().
    void answer_question(bool yes) { questions_.push_back(yes); }
    void answer_question_or_cancel(Answer answer) { three_way_.push_back(answer); }
    void answer_text(std::optional<QString> text) { texts_.push_back(std::move(text)); }
    void answer_path(QString path) { paths_.push_back(std::move(path)); }

    const QList<Shown>& shown() const { return shown_; }
    // The texts of every message and question, in order.
    QStringList messages() const;
    QString last_message() const;
    int unanswered() const { return unanswered_; }
    void clear() { shown_.clear(); }
    // Runs `hook` on everything shown from now on, once it is recorded and before it is
    // answered: the moment a person would see it.
    void on_shown(std::function<void(const Shown&)> hook) { on_shown_ = std::move(hook); }

    void information(const QString& text, const QString& caption) override;
    void question_notice(const QString& text, const QString& caption) override;
    bool question(const QString& text, const QString& caption) override;
    // Unanswered, it is called off: a test that did not expect it loses nothing.
    Answer question_or_cancel(const QString& text, const QString& caption) override;
    std::optional<QString> input_text(const QString& text, const QString& caption,
                                      const QString& initial, bool masked) override;
    QString open_file(const QString& caption, const QString& filter,
                      const QString& folder) override;
    QString save_file(const QString& caption, const QString& filter,
                      const QString& initial_path) override;
    QString choose_folder(const QString& caption, const QString& folder) override;
    // Recorded with the path in `initial`; they report success, opening a document only while
    // a program to show it is there, revealing a file only while a file manager is.
    void set_document_viewer(bool present) { document_viewer_ = present; }
    void set_file_manager(bool present) { file_manager_ = present; }
    bool open_document(const QString& path) override;
    bool reveal_file(const QString& path) override;

  private:
    void record(Shown shown);
    QString next_path();

    Prompts* previous_;
    QList<Shown> shown_;
    std::deque<bool> questions_;
    std::deque<Answer> three_way_;
    std::deque<std::optional<QString>> texts_;
    std::deque<QString> paths_;
    int unanswered_ = 0;
    bool document_viewer_ = true;
    bool file_manager_ = true;
    std::function<void(const Shown&)> on_shown_;
};

}  // namespace qinghe
