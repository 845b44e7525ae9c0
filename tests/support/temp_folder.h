// Test fixtures' scratch folders and file helpers.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace qinghe::test {

// A fresh folder per test; QINGHE_HOME points at it while the object lives.
class TempHome {
  public:
    TempHome();
    ~TempHome();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.path() + u'/' + name; }

  private:
    QTemporaryDir dir_;
    QByteArray old_home_;
};

QByteArray file_bytes(const QString& path);
void put_file_bytes(const QString& path, const QByteArray& bytes);

}  // namespace qinghe::test
