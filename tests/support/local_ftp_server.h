// A local FTP server for the download tests: ftp_server.py on 127.0.0.1, stopped with the object.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include "platform/file_transfer.h"

namespace qinghe::test {

class LocalFtpServer {
  public:
    // Serves `folder` to the account; `bytes_per_second` above 0 slows every transfer down;
    // the listing commands in `unknown` ("MLSD", "LIST", "NLST") are refused as unknown.
    LocalFtpServer(const QString& folder, const QString& user, const QString& password,
                   int bytes_per_second = 0, const QStringList& unknown = {});
    ~LocalFtpServer();
    LocalFtpServer(const LocalFtpServer&) = delete;
    LocalFtpServer& operator=(const LocalFtpServer&) = delete;

    // 0 when the server did not come up.
    int port() const { return port_; }
    // The server's address and the account it was started with.
    FtpAccount account() const { return account_; }
    // Kills the server at once, dropping every connection it holds.
    void stop();

  private:
    QProcess process_;
    int port_ = 0;
    FtpAccount account_;
};

}  // namespace qinghe::test
