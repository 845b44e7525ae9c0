// The program's icon, drawn rather than loaded so the program needs no image files beside it.
#pragma once

#include <QIcon>

namespace qinghe {

QIcon program_icon();

}  // namespace qinghe
