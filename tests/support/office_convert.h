// Converting a file with the office suite, headless, for tests that read our workbooks back.
#pragma once

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace qinghe::test {

struct OfficeConversion {
    bool ok = false;
    QString output;  // what the office suite printed on its last attempt
};

// The suite's program, or empty where it is not installed.
inline QString office_program() {
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// Converts each of `paths` into `filter` in `out_folder`, all in one start of the suite (which
// costs more than a conversion), each attempt with a fresh profile of its own so that no user
// setting or running instance plays a part. The suite now and then dies on start-up when many
// tests run at once; such a crash says nothing of our file, so it is tried again.
inline OfficeConversion convert_with_office(const QStringList& paths, const QString& filter,
                                            const QString& out_folder) {
    OfficeConversion result;
    QDir().mkpath(out_folder);
    for (int attempt = 0; attempt < 3 && !result.ok; ++attempt) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        const QString profile =
            QUrl::fromLocalFile(out_folder + QStringLiteral("/profile-") + QString::number(attempt))
                .toString();
        QStringList arguments{QStringLiteral("-env:UserInstallation=") + profile,
                              QStringLiteral("--headless"),
                              QStringLiteral("--norestore"),
                              QStringLiteral("--convert-to"),
                              filter,
                              QStringLiteral("--outdir"),
                              out_folder};
        process.start(office_program(), arguments + paths);
        // A generous bound against a hung conversion, not a measure of speed.
        if (!process.waitForFinished(180000 + 5000 * static_cast<int>(paths.size()))) {
            process.kill();
            process.waitForFinished();
            result.output = QStringLiteral("the conversion did not end");
            return result;
        }
        result.output = QString::fromUtf8(process.readAll());
        result.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    return result;
}

inline OfficeConversion convert_with_office(const QString& path, const QString& filter,
                                            const QString& out_folder) {
    return convert_with_office(QStringList{path}, filter, out_folder);
}

}  // namespace qinghe::test
