/*
 * Makes a path unwritable while an object lives. An ordinary user loses the write bits; root gets
 * a read-only bind mount, after the process has moved to its own mount namespace. A failing step
 * leaves its reason in failure_, and the destructor undoes whichever way was taken.
 */
#include "support/read_only_path.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace qinghe::test {
namespace {

QString system_error(const char* what) {
    return QString::fromLatin1(what) + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(errno));
}

// A mount namespace of the process's own, entered once; mounts made in it stay private.
QString own_mount_namespace() {
    // Runs once per process; later objects get the same result, a failure included. Without
    // MS_PRIVATE the new mounts could still spread to the namespace the process came from.
    static const QString failure = []() -> QString {
        if (::unshare(CLONE_NEWNS) != 0) return system_error("unshare(CLONE_NEWNS)");
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return system_error("mount(MS_PRIVATE)");
        return QString();
    }();
    return failure;
}

}  // namespace

ReadOnlyPath::ReadOnlyPath(const QString& path)
    : path_(path), old_permissions_(QFile::permissions(path)) {
    if (::geteuid() != 0) {
        const QFileDevice::Permissions writes = QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                                QFileDevice::WriteGroup | QFileDevice::WriteOther;
        if (!QFile::setPermissions(path, old_permissions_ & ~writes))
            failure_ = QStringLiteral("cannot change the permissions of ") + path;
        return;
    }
    failure_ = own_mount_namespace();
    if (!failure_.isEmpty()) return;
    const QByteArray native = QFile::encodeName(path);
    if (::mount(native.constData(), native.constData(), nullptr, MS_BIND, nullptr) != 0) {
        failure_ = system_error("mount(MS_BIND)");
        return;
    }
    // Set before the remount, so the destructor detaches the bind mount even if the next step
    // fails.
    mounted_ = true;
    // A second call is needed because Linux ignores MS_RDONLY when a bind mount is first made.
    if (::mount(nullptr, native.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
        0) {
        failure_ = system_error("mount(MS_REMOUNT | MS_RDONLY)");
    }
}

ReadOnlyPath::~ReadOnlyPath() {
    if (mounted_) {
        ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    } else if (::geteuid() != 0) {
        QFile::setPermissions(path_, old_permissions_);
    }
}

}  // namespace qinghe::test
