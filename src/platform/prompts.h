// Every message, question and file dialog of the program goes through here, so tests can
// read what was shown and answer it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qinghe {

class Prompts {
  public:
    virtual ~Prompts() = default;

    // An information message with its caption.
    virtual void information(const QString& text, const QString& caption) = 0;
    // A message with the question icon and only an OK button: it asks the user to do something
    // before trying again (fill in a file name), so there is nothing to answer. Prompts that
    // show no icons (a log) keep it as any other message.
    virtual void question_notice(const QString& text, const QString& caption) {
        information(text, caption);
    }
    // A question with the buttons Yes and No; true for Yes.
    virtual bool question(const QString& text, const QString& caption) = 0;
    // A question with the buttons Yes, No and Cancel, for a step that can also be called off.
    // Prompts that offer no Cancel answer it as the question above.
    enum class Answer { Yes, No, Cancel };
    virtual Answer question_or_cancel(const QString& text, const QString& caption) {
        return question(text, caption) ? Answer::Yes : Answer::No;
    }
    // A line of text; nothing when cancelled. `masked` hides what is typed.
    virtual std::optional<QString> input_text(const QString& text, const QString& caption,
                                              const QString& initial, bool masked) = 0;
    // File and folder choices give "" when cancelled. Filters are written as pairs
    // "description|pattern|description|pattern", patterns separated by ";".
    virtual QString open_file(const QString& caption, const QString& filter,
                              const QString& folder) = 0;
    virtual QString save_file(const QString& caption, const QString& filter,
                              const QString& initial_path) = 0;
    virtual QString choose_folder(const QString& caption, const QString& folder) = 0;

    // Opens a file with the desktop's program for its kind; false when none could be started.
    virtual bool open_document(const QString& path) = 0;
    // Shows the file in the desktop's file manager (its folder is opened).
    virtual bool reveal_file(const QString& path) = 0;
};

// Answers what a person is not there to answer: every question No, every choice a cancel; the
// default without a display, and a base for programs that answer only some of it.
class SilentPrompts : public Prompts {
  public:
    void information(const QString&, const QString&) override {}
    bool question(const QString&, const QString&) override { return false; }
    std::optional<QString> input_text(const QString&, const QString&, const QString&,
                                      bool) override {
        return std::nullopt;
    }
    QString open_file(const QString&, const QString&, const QString&) override { return {}; }
    QString save_file(const QString&, const QString&, const QString&) override { return {}; }
    QString choose_folder(const QString&, const QString&) override { return {}; }
    bool open_document(const QString&) override { return false; }
    bool reveal_file(const QString&) override { return false; }
};

// The installed prompts; the program installs the Qt ones, tests a recorder.
Prompts& prompts();
// Installs `p` (not owned) and returns the one it replaces; nullptr restores the default,
// which answers every question with No and every choice with a cancel.
Prompts* install_prompts(Prompts* p);

// The one way a file to be written is chosen. The save dialog is told the ending its filter
// names, so it asks itself before a file of the typed name with that ending is replaced; then
// `complete` adds the caller's ending by the caller's rule. When that changed the name and a file
// of the completed name is there, the user is asked before it is replaced, and No shows the
// dialog again. The completed path, or "" when the dialog was cancelled.
QString choose_save_path(const QString& caption, const QString& filter, const QString& initial,
                         const std::function<QString(const QString&)>& complete);

// The name a save dialog is opened with for a file the program names: the non-empty `parts`
// joined by "-", then `suffix`. It holds no folder, so every such dialog opens in the same
// place: the file dialog's working folder, the program's working directory unless a dialog
// moved it since. A character that a file name cannot hold, or that GBK has no code for (the
// office's other programs read the names in GBK), becomes "_".
QString offered_save_name(const QStringList& parts, const QString& suffix);

// The ending a save dialog gives a typed name without one: that of the filter's first pattern
// ("pdf" for "PDF文件|*.pdf"), none when it names no plain ending.
QString default_suffix(const QString& filter);

// Turns "description|pattern|..." into Qt's "description (pattern);;..." form.
QString qt_file_filter(const QString& filter);

}  // namespace qinghe
