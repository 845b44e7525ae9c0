/*
 * Keeps a text for each status pane; a pane number outside status_ is ignored on writing and reads
 * as empty.
 */
#include "timetable/shell.h"

namespace qinghe {

void Shell::set_status(int pane, const QString& text) {
    if (pane >= 0 && pane < static_cast<int>(status_.size())) status_[pane] = text;
}

QString Shell::status(int pane) const {
    if (pane >= 0 && pane < static_cast<int>(status_.size())) return status_[pane];
    return {};
}

}  // namespace qinghe
