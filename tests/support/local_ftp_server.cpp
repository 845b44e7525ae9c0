/*
 * Runs the server as a child process and blocks until it has printed its port, which then
 * completes the account for clients. Callers check port() before connecting.
 */
#include "support/local_ftp_server.h"

#include <QStringList>

namespace qinghe::test {

LocalFtpServer::LocalFtpServer(const QString& folder, const QString& user, const QString& password,
                               int bytes_per_second, const QStringList& unknown) {
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(QStringLiteral(QINGHE_SYSTEM_PYTHON),
                   {QStringLiteral(QINGHE_TEST_DIR "/support/ftp_server.py"), folder, user,
                    password, QString::number(bytes_per_second), unknown.join(u',')});
    // Leaves port_ at 0 and the account unfilled.
    if (!process_.waitForStarted(10000)) return;
    // The port comes as the first line; bounded in total to about ten seconds.
    QByteArray out;
    for (int i = 0; i < 100 && !out.contains('\n'); ++i) {
        if (process_.waitForReadyRead(100)) out += process_.readAllStandardOutput();
        if (process_.state() != QProcess::Running) break;
    }
    // Output that is not just a number gives 0.
    port_ = out.trimmed().toInt();
    account_.host = QStringLiteral("127.0.0.1");
    account_.port = port_;
    account_.user = user;
    account_.password = password;
}

LocalFtpServer::~LocalFtpServer() {
    stop();
}

void LocalFtpServer::stop() {
    // Makes a second stop harmless, as when the destructor follows an explicit call. The port
    // keeps its value afterwards.
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
}

}  // namespace qinghe::test
