// The program's help page: a short HTML guide written into the program folder when asked for.
#pragma once

#include <QString>

namespace qinghe {

// "帮助.html" in the program folder.
QString help_page_path();

// The page's text: what to do, step by step, from a new timetable to the printed week.
QString help_page_html();

// Writes the page (GBK, as every file of the program); the path, or "" when it could not be
// written.
QString write_help_page();

}  // namespace qinghe
