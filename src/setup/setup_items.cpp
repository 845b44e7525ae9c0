/*
 * Writes one setup value directly through the open timetable's document and passes back whether it
 * worked, telling the user in a message when it did not.
 */
#include "setup/setup_items.h"

#include "platform/prompts.h"
#include "store/item_store.h"
#include "timetable/open_timetable.h"

namespace qinghe {

bool write_setup_item(const OpenTimetable& tt, const QString& section, const QString& key,
                      const QString& value) {
    if (tt.document().write(section, key, value)) return true;
    prompts().information(QStringLiteral("课表文件无法写入,设置没有保存!"), QString());
    return false;
}

}  // namespace qinghe
