#pragma once

#include "SecureTestServers.h"
#include "ftp/FtpAccount.h"

#include <QString>
#include <QStringList>

namespace brivo::test {

// A real FTP server (pyftpdlib under /usr/bin/python3) on 127.0.0.1 and a free port, with one
// user whose home is the given folder. Started in the constructor, killed in the destructor;
// it dies with the process that started it, and its output goes to a file so that it never
// holds the test runner's pipes.
class FtpTestServer {
 public:
  struct Options {
    QString User = QStringLiteral("brivo");
    QString Password = QStringLiteral("s3cret pass");
    int ReadLimit = 0;     // bytes per second the server reads from an upload; 0: no limit
    QString NoMkdir;       // a folder below home where MKD is refused
    bool IgnoreCase = false;
  };

  FtpTestServer(const QString& home, const Options& options);
  explicit FtpTestServer(const QString& home) : FtpTestServer(home, Options()) {}

  int Port() const { return m_port; }
  // The account of the server's user; Dir empty.
  TFtpAccount Account(bool passive) const;
  // Every command the server received, one "VERB arg" per entry, passwords left out.
  QStringList Journal() const;
  QStringList JournalOf(const QString& verb) const;
  // SIGKILL, at once: the server vanishes as in a crash.
  void Kill();
  // SIGSTOP and SIGCONT: the server freezes with its connections open, and wakes again.
  void Stop();
  void Resume();

 private:
  Options m_options;
  ServerProcess m_process;
  int m_port = 0;
};

}  // namespace brivo::test
