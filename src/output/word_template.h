// The template the notices are printed on: the program's own template put in the place of the
// word processor's default one, with a backup, and put back afterwards.
#pragma once

#include <QString>

namespace qinghe {

// There is no shared word-processor template on this system: the "word processor's" template
// folder is one the program owns, so an exchange never touches another program's files.
struct WordTemplatePaths {
    QString normal;   // the default template every new notice document is made from
    QString backup;   // the displaced default while the program's template stands in
    QString program;  // the program's own template
};

// "文字处理模板/Normal.dot" and "Normal2.dot" beside it, and "Normal.dot" in the program folder.
WordTemplatePaths word_template_paths();

// Puts the program's template in the place of the default one, keeping the default as the
// backup. A backup already there is the real default from an exchange not yet undone, so it is
// never overwritten; without a backup nothing is replaced. True when the program's template
// now stands in place.
bool install_word_normal_template(const WordTemplatePaths& paths = word_template_paths());

// Undoes the exchange: the backup is written over the default template (whole, or not at all)
// and removed only once that write succeeded, so the backed-up template is never lost. True
// when the default is back and the backup gone.
bool restore_word_normal_template(const WordTemplatePaths& paths = word_template_paths());

// What every caller of the restore does: restores only when a backup exists.
void restore_word_template_if_backed_up(const WordTemplatePaths& paths = word_template_paths());

}  // namespace qinghe
