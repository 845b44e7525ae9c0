// The one rule by which filled grids widen their columns to fit their texts.
#pragma once

#include <QString>

namespace qinghe {

// The width a cell text asks for: 9.1 per GBK byte, rounded.
int column_width_for(const QString& text);

}  // namespace qinghe
