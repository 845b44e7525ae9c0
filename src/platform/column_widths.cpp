/*
 * Sizes columns by encoded length: 6 GBK bytes give 54.6, rounded to 55.
 */
#include "platform/column_widths.h"

#include <cmath>

#include "platform/text_codec.h"

namespace qinghe {

int column_width_for(const QString& text) {
    return static_cast<int>(std::lround(static_cast<double>(gbk_length(text)) * 9.1));
}

}  // namespace qinghe
