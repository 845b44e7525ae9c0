// Runs the current test again where /tmp and a scratch disk are tiny filesystems of their own,
// so a write meets a full /tmp or a nearly full disk for real.
#pragma once

#include <QString>

namespace qinghe::test {

// Sizes in KiB; a tmpfs counts whole pages of 4 KiB.
struct SmallDisks {
    int tmp_kib = 16;
    int disk_kib = 4096;
};

// True inside the rerun: the test then does its work on small_disk().
bool inside_small_disks();
// The scratch disk inside the rerun, a tmpfs mounted below the small /tmp.
QString small_disk();

// Reruns the running test in a mount namespace of its own, /tmp and small_disk() mounted as
// tmpfs of the given sizes; whatever fails in the rerun fails this test. Skips the test where
// no mount namespace can be had.
void rerun_on_small_disks(SmallDisks disks);

// Free bytes on the filesystem of `folder`.
qint64 free_bytes(const QString& folder);
// Fills the filesystem of `folder` with a file of its own until only `keep` bytes are free.
void fill_disk_leaving(const QString& folder, qint64 keep);

}  // namespace qinghe::test
