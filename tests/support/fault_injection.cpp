/*
 * Runs changes under forced failures of three sorts. For crashes, a forked child installs a fault
 * point hook, runs the action and either reports the names it passed through a pipe or kills
 * itself at a chosen one. For failing steps, a hook in this process counts steps and decides which
 * fail. For a full disk, the write calls of SQLite's file layer are swapped for versions that
 * refuse paths with a given prefix. The last two change process-wide state, which their
 * destructors undo.
 */
#include "support/fault_injection.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/fault_points.h"

namespace qinghe::test {
namespace {

[[noreturn]] void die() {
    ::kill(::getpid(), SIGKILL);
    // The function must not return, so it waits here until the signal takes effect.
    for (;;) ::pause();
}

// The child's status, or -1 when it could not be started.
int run_in_child(const std::function<void()>& child) {
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        child();
        // No destructors, no flushing of the test program's buffers.
        ::_exit(0);
    }
    int status = 0;
    // A signal handled in the parent can interrupt the wait; without the retry the status would be
    // read before the child ended.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Kept at file scope because the swapped calls are plain function pointers and can carry no state
// of their own; only one prefix can be in force at a time.
std::string full_prefix;

// A write call gets a descriptor and no path, so the path is asked of /proc. The prefix match also
// covers companion files named after the database with a suffix.
bool on_full_disk(int fd) {
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) return false;
    return std::string(target, static_cast<size_t>(n)).starts_with(full_prefix);
}

ssize_t full_write(int fd, const void* bytes, size_t n) {
    if (on_full_disk(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, bytes, n);
}
ssize_t full_pwrite(int fd, const void* bytes, size_t n, off_t at) {
    if (on_full_disk(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return ::pwrite(fd, bytes, n, at);
}
ssize_t full_pwrite64(int fd, const void* bytes, size_t n, off64_t at) {
    if (on_full_disk(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return ::pwrite64(fd, bytes, n, at);
}

// The library's own file layer: its system calls can be swapped, as its own tests do.
sqlite3_vfs* database_file_layer() {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (vfs == nullptr || vfs->iVersion < 3) throw std::runtime_error("no replaceable file layer");
    return vfs;
}

// In the same order as the replacements in the constructor of FullDiskForDatabase, which pairs the
// two by index.
const char* const kWriteCalls[] = {"write", "pwrite", "pwrite64"};

}  // namespace

QStringList fault_points_of(const std::function<void()>& action) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) throw std::runtime_error("pipe failed");
    run_in_child([&] {
        ::close(pipe_ends[0]);
        set_fault_point_hook([&](const char* name) {
            const std::string line = std::string(name) + '\n';
            // Written straight to the pipe, because the child leaves through _exit and buffered
            // output would be lost.
            [[maybe_unused]] const ssize_t n = ::write(pipe_ends[1], line.data(), line.size());
        });
        action();
        ::close(pipe_ends[1]);
    });
    ::close(pipe_ends[1]);
    // Both write ends are closed by now, so read() returns 0 once the names are drained and the
    // loop ends.
    QByteArray names;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0) names.append(buffer, n);
    ::close(pipe_ends[0]);
    QStringList points = QString::fromUtf8(names).split(u'\n');
    points.removeAll(QString());
    return points;
}

bool run_killed_at(int index, const std::function<void()>& action) {
    const int status = run_in_child([&] {
        int passed = 0;
        set_fault_point_hook([&](const char*) {
            // The count is compared before it grows: index 0 dies at the first point, index 2
            // after two points have been passed.
            if (passed++ == index) die();
        });
        action();
    });
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void run_and_kill(const std::function<void(const std::function<void()>& die)>& action) {
    run_in_child([&] { action([] { die(); }); });
}

FailingSteps::FailingSteps(int first, int count) {
    set_step_failure_hook([this, first, count](const char* name) {
        const int index = passed_++;
        // With first 1 and count 2, steps 1 and 2 fail and step 3 succeeds. The index test comes
        // first, so first + count is not computed, and cannot overflow, for the huge first of
        // steps_of().
        const bool fails = index >= first && (count < 0 || index < first + count);
        if (fails) failed_ << QString::fromUtf8(name);
        return fails;
    });
}

// The hook holds a pointer to this object, so it must go with it. It is cleared, not set back to
// an earlier one, so two instances must not overlap.
FailingSteps::~FailingSteps() {
    set_step_failure_hook({});
}

int steps_of(const std::function<void()>& action) {
    const FailingSteps none(std::numeric_limits<int>::max());
    action();
    return none.passed();
}

FullDiskForDatabase::FullDiskForDatabase(const QString& prefix) {
    full_prefix = QFile::encodeName(prefix).toStdString();
    sqlite3_vfs* vfs = database_file_layer();
    const sqlite3_syscall_ptr replacements[] = {
        reinterpret_cast<sqlite3_syscall_ptr>(&full_write),
        reinterpret_cast<sqlite3_syscall_ptr>(&full_pwrite),
        reinterpret_cast<sqlite3_syscall_ptr>(&full_pwrite64)};
    int swapped = 0;
    for (int i = 0; i < 3; ++i) {
        // A build of the library may lack some of these calls, so one successful swap is enough.
        if (vfs->xSetSystemCall(vfs, kWriteCalls[i], replacements[i]) == SQLITE_OK) ++swapped;
    }
    if (swapped == 0) throw std::runtime_error("no write call to replace");
}

FullDiskForDatabase::~FullDiskForDatabase() {
    sqlite3_vfs* vfs = database_file_layer();
    // A null pointer puts the library's default call back.
    for (const char* name : kWriteCalls) vfs->xSetSystemCall(vfs, name, nullptr);
}

}  // namespace qinghe::test
