// Crashes, failing steps and full disks on demand: a change run in a child process that is
// killed at one of its fault points, steps of a change that fail as on an I/O error, and the
// database library's writes refused as on a full disk.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace qinghe::test {

// Runs `action` in a child process and gives the fault points it passed, in order; the
// child's file changes stay, as after any run.
QStringList fault_points_of(const std::function<void()>& action);

// Runs `action` in a child process that is killed (SIGKILL) when it reaches its `index`-th
// fault point (from 0), leaving the files as a crash there would. True when it was killed
// there, false when it ended before.
bool run_killed_at(int index, const std::function<void()>& action);

// Runs `action` in a child process and kills it with SIGKILL from inside it, wherever it is:
// `action` calls the function it is given at the moment to die.
void run_and_kill(const std::function<void(const std::function<void()>& die)>& action);

// While it lives, the steps that change a file (step_fails) fail from the `first`-th one on
// (from 0), `count` of them (every one after `first` when negative), as on a disk that gives
// I/O errors; it counts every step it sees. A `first` past the last step fails none, so the
// count tells how many steps a change takes.
class FailingSteps {
  public:
    explicit FailingSteps(int first, int count = 1);
    ~FailingSteps();
    FailingSteps(const FailingSteps&) = delete;
    FailingSteps& operator=(const FailingSteps&) = delete;

    int passed() const { return passed_; }
    // The names of the steps that were made to fail, in order.
    const QStringList& failed() const { return failed_; }

  private:
    int passed_ = 0;
    QStringList failed_;
};

// How many steps that change a file `action` takes, run here and failing none.
int steps_of(const std::function<void()>& action);

// While it lives, every write of the database library to a file whose path starts with
// `prefix` fails with ENOSPC, as on a full disk; other files are written as usual.
class FullDiskForDatabase {
  public:
    explicit FullDiskForDatabase(const QString& prefix);
    ~FullDiskForDatabase();
    FullDiskForDatabase(const FullDiskForDatabase&) = delete;
    FullDiskForDatabase& operator=(const FullDiskForDatabase&) = delete;
};

}  // namespace qinghe::test
