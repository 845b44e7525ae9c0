/*
 * Each helper forks a child meant to end by SIGKILL, so its destructors and clean-up never run,
 * and the parent confirms that signal from the wait status.
 */
#include "support/crashed_write.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/file_io.h"

namespace qinghe::test {

bool die_in_child(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        work();
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}

bool crash_while_writing(const QString& target) {
    return die_in_child([&] {
        ReplacingFile file(target);
        // The flush hands the bytes to the system before the kill, so the temporary really holds
        // them.
        if (file.open() && file.device().write("half a file") > 0 && file.device().flush()) {
            ::raise(SIGKILL);
        }
        ::_exit(1);
    });
}

}  // namespace qinghe::test
