#pragma once

#include "ftp/FtpAccount.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>

namespace brivo::test {

// A process started for a test: its own folder for configuration and log, killed (with its
// process group) when the object goes, and with the process that started it.
class ServerProcess {
 public:
  ServerProcess();
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Folder for the server's files, with a trailing "/".
  QString State() const { return m_state; }
  // Starts argv (output to State()/server.log) and waits until 127.0.0.1:port accepts.
  // Throws std::runtime_error with the log when it does not.
  void Start(const QStringList& argv, int port);
  // Starts argv and waits until the file ready exists (when given).
  void StartWithoutPort(const QStringList& argv, const QString& ready);
  void Kill();
  // Sends a signal to the server and every process it started (SIGSTOP freezes it whole).
  void Signal(int signal);
  pid_t Pid() const { return m_pid; }
  QByteArray Log() const;

 private:
  QList<pid_t> Tree() const;
  void Launch(const QStringList& argv, const std::function<bool()>& ready);
  QString m_state;
  pid_t m_pid = -1;
};

// A free TCP port on 127.0.0.1, as the system hands it out.
int FreePort();
// Runs a program to its end with input on its standard input; its exit code (-1: did not run).
int RunTool(const QString& program, const QStringList& args, const QByteArray& input = {}, QByteArray* output = nullptr);

// A local user with a password, whose home is the given folder, for the servers that log in
// system users (vsftpd, sshd). Made for the life of the object and removed after; users left by
// a test run that died are removed by the next one. Needs root: see SkipReason().
class TestSystemUser {
 public:
  // Why such users cannot be made here (not root, a tool missing); empty when they can.
  static QString SkipReason();
  explicit TestSystemUser(const QString& home);
  ~TestSystemUser();
  TestSystemUser(const TestSystemUser&) = delete;
  TestSystemUser& operator=(const TestSystemUser&) = delete;
  QString Name;
  QString Password = QStringLiteral("s3cret pass;\"x\"");
};

// vsftpd on 127.0.0.1 with TLS forced on the control and the data connections and a
// self-signed certificate made for it (explicit FTPS).
class FtpsTestServer {
 public:
  static QString SkipReason();
  FtpsTestServer(const QString& home, const TestSystemUser& user);
  int Port() const { return m_port; }
  TFtpAccount Account(bool passive) const;
  // The certificate's SHA-256 fingerprint as the openssl tool prints it ("AB:CD:...").
  QString CertificateFingerprint() const { return m_fingerprint; }
  // Restarts on the same port with a new certificate.
  void NewCertificate();
  ServerProcess& Process() { return m_process; }

 private:
  void Start();
  const TestSystemUser& m_user;
  QString m_home;
  ServerProcess m_process;
  int m_port = 0;
  QString m_fingerprint;
  int m_generation = 0;
};

// OpenSSH's sshd on 127.0.0.1 serving SFTP (internal-sftp) to the user, by password or by a
// key in its authorized keys, with a host key made for it.
class SftpTestServer {
 public:
  static QString SkipReason();
  SftpTestServer(const QString& home, const TestSystemUser& user);
  int Port() const { return m_port; }
  TFtpAccount Account() const;
  // The host key's fingerprint as ssh-keygen prints it ("SHA256:...").
  QString HostKeyFingerprint() const { return m_fingerprint; }
  // Restarts on the same port with a new host key.
  void NewHostKey();
  // Makes a key pair whose public half the server accepts; returns the private key's path.
  QString MakeClientKey(const QString& passphrase);
  ServerProcess& Process() { return m_process; }

 private:
  void Start();
  const TestSystemUser& m_user;
  QString m_home;
  ServerProcess m_process;
  int m_port = 0;
  QString m_fingerprint;
  int m_generation = 0;
};

}  // namespace brivo::test
