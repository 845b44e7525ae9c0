// The prompts shown to a person: Qt message boxes, input dialogs and file dialogs.
#pragma once

#include "platform/prompts.h"

namespace qinghe {

class QtPrompts final : public Prompts {
  public:
    void information(const QString& text, const QString& caption) override;
    void question_notice(const QString& text, const QString& caption) override;
    // No is the default button, so an Enter pressed without reading gives false.
    bool question(const QString& text, const QString& caption) override;
    Answer question_or_cancel(const QString& text, const QString& caption) override;
    // Cancelling gives nullopt, while accepting an empty field gives an empty string; callers must
    // tell the two apart.
    std::optional<QString> input_text(const QString& text, const QString& caption,
                                      const QString& initial, bool masked) override;
    QString open_file(const QString& caption, const QString& filter,
                      const QString& folder) override;
    // `initial_path` may be a folder to start in, a full path, or a bare name; cancelling gives an
    // empty string.
    QString save_file(const QString& caption, const QString& filter,
                      const QString& initial_path) override;
    QString choose_folder(const QString& caption, const QString& folder) override;
    bool open_document(const QString& path) override;
    // Opens the folder that holds `path`, without selecting the file in it.
    bool reveal_file(const QString& path) override;
};

}  // namespace qinghe
