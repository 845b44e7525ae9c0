/*
 * Takes the place of the program's prompts while it lives, noting each request and answering from
 * queues filled beforehand. Every prompt is recorded first and answered second. When a queue is
 * empty, the prompt counts as unanswered and gets the reply that declines: no, cancel, no text or
 * an empty path.
 */
#include "support/prompt_recorder.h"

#include <QStringList>
#include <utility>

namespace qinghe {

PromptRecorder::PromptRecorder() : previous_(install_prompts(this)) {}

// Puts back the prompts found at construction, so nested recorders must end in reverse order.
PromptRecorder::~PromptRecorder() {
    install_prompts(previous_);
}

QStringList PromptRecorder::messages() const {
    QStringList out;
    // Path requests are left out because their text field holds the file filter or nothing; text
    // inputs are left out too.
    for (const auto& s : shown_) {
        if (s.kind == Kind::Information || s.kind == Kind::QuestionNotice ||
            s.kind == Kind::Question || s.kind == Kind::QuestionOrCancel) {
            out.append(s.text);
        }
    }
    return out;
}

void PromptRecorder::record(Shown shown) {
    shown_.append(std::move(shown));
    // The callback runs before the caller looks at its queue, so it can still supply the answer to
    // the very prompt it is told about.
    if (on_shown_) on_shown_(shown_.last());
}

QString PromptRecorder::last_message() const {
    const QStringList all = messages();
    return all.isEmpty() ? QString() : all.last();
}

void PromptRecorder::information(const QString& text, const QString& caption) {
    record({Kind::Information, text, caption, {}});
}

void PromptRecorder::question_notice(const QString& text, const QString& caption) {
    record({Kind::QuestionNotice, text, caption, {}});
}

bool PromptRecorder::question(const QString& text, const QString& caption) {
    record({Kind::Question, text, caption, {}});
    if (questions_.empty()) {
        ++unanswered_;
        return false;
    }
    bool yes = questions_.front();
    questions_.pop_front();
    return yes;
}

Prompts::Answer PromptRecorder::question_or_cancel(const QString& text, const QString& caption) {
    record({Kind::QuestionOrCancel, text, caption, {}});
    if (three_way_.empty()) {
        ++unanswered_;
        return Answer::Cancel;
    }
    const Answer answer = three_way_.front();
    three_way_.pop_front();
    return answer;
}

std::optional<QString> PromptRecorder::input_text(const QString& text, const QString& caption,
                                                  const QString& initial, bool masked) {
    record({Kind::InputText, text, caption, initial, masked});
    if (texts_.empty()) {
        ++unanswered_;
        return std::nullopt;
    }
    // An entry without a value is a planned cancel and does not count as unanswered, while an
    // empty string is a real answer. Both are read before pop_front() destroys the entry.
    const bool cancelled = !texts_.front().has_value();
    QString answer = texts_.front().value_or(QString());
    texts_.pop_front();
    if (cancelled) return std::nullopt;
    return answer;
}

// Opening, saving and choosing a folder share this one queue, so paths must be queued in the order
// the prompts come: with A and B queued, an open followed by a folder choice gets A, then B.
QString PromptRecorder::next_path() {
    if (paths_.empty()) {
        ++unanswered_;
        return {};
    }
    QString p = paths_.front();
    paths_.pop_front();
    return p;
}

QString PromptRecorder::open_file(const QString& caption, const QString& filter,
                                  const QString& folder) {
    record({Kind::OpenFile, filter, caption, folder});
    return next_path();
}

QString PromptRecorder::save_file(const QString& caption, const QString& filter,
                                  const QString& initial_path) {
    record({Kind::SaveFile, filter, caption, initial_path});
    return next_path();
}

QString PromptRecorder::choose_folder(const QString& caption, const QString& folder) {
    record({Kind::ChooseFolder, {}, caption, folder});
    return next_path();
}

}  // namespace qinghe

namespace qinghe {

// Nothing is opened: the path is recorded and the reply is a fixed setting, not a queued answer,
// so repeated calls agree until it is changed.
bool PromptRecorder::open_document(const QString& path) {
    record({Kind::OpenDocument, {}, {}, path});
    return document_viewer_;
}

bool PromptRecorder::reveal_file(const QString& path) {
    record({Kind::RevealFile, {}, {}, path});
    return file_manager_;
}

}  // namespace qinghe
