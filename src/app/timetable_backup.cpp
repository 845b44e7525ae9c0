#include "app/timetable_backup.h"

#include <QFileInfo>
#include <optional>
#include <utility>

#include "platform/file_io.h"
#include "platform/prompts.h"
#include "store/item_store.h"
#include "timetable/opening_check.h"

namespace qinghe {
namespace {

const QString kSuffix = QStringLiteral(".PKB");

}  // namespace

QString backup_path_of(const QString& path) {
    if (!path.endsWith(kSuffix)) return {};
    return path.left(path.size() - kSuffix.size()) + QStringLiteral("(备份).PKB");
}

QString damaged_copy_path(const QString& path) {
    if (!path.endsWith(kSuffix)) return {};
    const QString stem = path.left(path.size() - kSuffix.size());
    for (int n = 1;; ++n) {
        const QString candidate =
            stem + QStringLiteral("(损坏") + QString::number(n) + u')' + kSuffix;
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink()) return candidate;
    }
}

BackupOffer offer_backup(const QString& path, const QString& why, QStringList* backup_damage) {
    const QString backup = backup_path_of(path);
    if (backup.isEmpty()) return BackupOffer::NoBackup;
    const StoreBatch kept = StoreDocument(backup).batch();
    if (kept.state() != StoreState::Readable || kept.blank()) return BackupOffer::NoBackup;
    // A backup the opening would refuse too would be offered again after every restore, and
    // restoring it would throw away a file that may hold more than it does.
    if (QStringList damage = opening_damage(kept); !damage.isEmpty()) {
        if (backup_damage != nullptr) *backup_damage = std::move(damage);
        return BackupOffer::BackupDamaged;
    }

    // What the damaged file holds since the backup was made is kept beside it, for the user
    // to mend or take lessons from; a file that holds nothing has nothing to keep.
    const StoreBatch damaged(path, kDataPassword);
    const bool keep_damaged = damaged.state() == StoreState::Readable && !damaged.blank();
    const QString keep_line =
        keep_damaged ? QStringLiteral("选“是”先把损坏的课表另存一份,再用备份替换它;") : QString();
    if (!prompts().question(why + QStringLiteral("\r\n它的备份中还有课表:\r\n") + backup +
                                QStringLiteral("\r\n要用备份恢复这个课表吗?\r\n") + keep_line +
                                QStringLiteral("选“否”不打开这个课表,备份保持不变。"),
                            QStringLiteral("打开课表"))) {
        return BackupOffer::Refused;
    }
    QString copy;
    if (keep_damaged) {
        copy = damaged_copy_path(path);
        const std::optional<QByteArray> bytes = read_whole_file(path);
        if (!bytes || !write_whole_file(copy, *bytes)) {
            prompts().information(
                QStringLiteral("无法另存损坏的课表,未用备份恢复,课表文件保持不变:\r\n") + copy,
                QString());
            return BackupOffer::Refused;
        }
    }
    const std::optional<QByteArray> bytes = read_whole_file(backup);
    if (!bytes || !write_whole_file(path, *bytes)) {
        prompts().information(QStringLiteral("无法用备份恢复课表:\r\n") + path, QString());
        return BackupOffer::Refused;
    }
    if (keep_damaged) {
        prompts().information(QStringLiteral("已用备份恢复课表:\r\n") + path +
                                  QStringLiteral("\r\n损坏的课表另存为:\r\n") + copy,
                              QString());
    }
    return BackupOffer::Restored;
}

}  // namespace qinghe
