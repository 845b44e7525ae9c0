/*
 * Points QINGHE_HOME at a fresh folder for an object's lifetime, and reads or writes whole files.
 */
#include "support/temp_folder.h"

#include <QFile>
#include <stdexcept>

namespace qinghe::test {

TempHome::TempHome() : old_home_(qgetenv("QINGHE_HOME")) {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    qputenv("QINGHE_HOME", dir_.path().toUtf8());
}

TempHome::~TempHome() {
    // Each object puts back the value it found, so nested ones must end in reverse order.
    qputenv("QINGHE_HOME", old_home_);
}

QByteArray file_bytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads the same as an empty one.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void put_file_bytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write test file");
    }
}

}  // namespace qinghe::test
