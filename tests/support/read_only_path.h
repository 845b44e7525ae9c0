// A file or folder that this test process cannot write, whoever runs it.
#pragma once

#include <QFileDevice>
#include <QString>

namespace qinghe::test {

// An ordinary user loses the write permission. Root writes through permissions, so for root
// the path is mounted over itself read-only, in a mount namespace of this process's own that
// nothing outside sees. Undone when the object goes.
class ReadOnlyPath {
  public:
    explicit ReadOnlyPath(const QString& path);
    ~ReadOnlyPath();
    ReadOnlyPath(const ReadOnlyPath&) = delete;
    ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;

    // Empty once the path is read-only; otherwise why it could not be made so.
    const QString& failure() const { return failure_; }

  private:
    QString path_;
    QString failure_;
    QFileDevice::Permissions old_permissions_;
    bool mounted_ = false;
};

}  // namespace qinghe::test
