#pragma once

#include "core/Error.h"
#include "ftp/FtpAccount.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>


namespace brivo {

class Interaction;
class TSha256;

// A transfer, or the wait for a reply, gives up after this long without progress. A long upload
// that keeps moving is never cut.
constexpr int kFtpStallLimitMs = 60000;
// A server's reply may take this many stall limits (after a file, the buffered bytes drain first).
constexpr int kFtpReplyWaitFactor = 5;

// A server whose identity is not confirmed: its certificate does not verify against the system's
// store or differs from the one trusted for it (FTPS), or its host key is missing from
// known_hosts or differs from it (SFTP). The text names the host, the reason and the fingerprint.
class TFtpTrustError : public Error {
 public:
  TFtpTrustError(const QString& text, QString host, QString fingerprint, bool changed)
      : Error(text), Host(std::move(host)), Fingerprint(std::move(fingerprint)), Changed(changed) {}
  QString Host;         // host:port
  QString Fingerprint;  // "SHA256:..." as the client prints it
  bool Changed;         // differs from what was trusted before
};

// The question the window asks before trusting such a server.
QString FtpTrustQuestion(const TFtpTrustError& error);

// The file of certificates the user chose to trust, one "host:port fingerprint" a line, in the
// per-user configuration folder. Lines that do not read as such are passed over.
QString FtpKnownCertificatesPath();
std::optional<QString> KnownCertificate(const QString& file, const QString& hostPort);
// Replaces the host's line or adds one. Throws Error "Unable to write to %s".
void RememberCertificate(const QString& file, const QString& hostPort, const QString& fingerprint);

// An FTP, FTPS or SFTP client over libcurl that keeps one connection across operations. Every
// operation throws Error with the server's reply or libcurl's text when it fails, and
// TFtpTrustError when the server's identity is not confirmed.
//
// The client tracks the current folder itself, as the server reported it after each change,
// and addresses every command by absolute path: libcurl may move the control connection's
// own folder between operations, so a command relative to it would land anywhere. SFTP has no
// current folder at all; there it is the client's alone.
//
// Not thread-safe: one thread at a time (the upload session hands it to its worker).
class TFtpClient {
 public:
  TFtpClient();
  ~TFtpClient();
  TFtpClient(const TFtpClient&) = delete;
  TFtpClient& operator=(const TFtpClient&) = delete;

  TFtpProtocol Protocol = TFtpProtocol::Ftp;
  QString Host;
  int Port = 21;
  QString Username;  // empty: anonymous
  QString Password;  // for SFTP also the key file's passphrase
  QString KeyFile;   // SFTP: a private key tried before the password
  bool Passive = false;  // active mode (PORT/EPRT) otherwise; FTP and FTPS only
  int ConnectTimeoutMs = 30000;
  int StallTimeoutMs = kFtpStallLimitMs;
  // Where trusted identities are kept: OpenSSH's known_hosts for SFTP, our own file for FTPS.
  QString KnownHostsFile;         // default ~/.ssh/known_hosts
  QString KnownCertificatesFile;  // default FtpKnownCertificatesPath()
  // A fingerprint the user agreed to trust: a server presenting exactly this one is accepted
  // and remembered for its host.
  QString AcceptFingerprint;
  // When set and true, the operation in progress stops at once (libcurl's abort).
  const std::atomic<bool>* AbortFlag = nullptr;

  // Connects and logs in; the current folder becomes the server's initial folder.
  void Connect();
  bool Connected() const;
  // Changes to a folder by an absolute or a relative name; the current folder becomes the
  // server's answer (FTP) or the folder, once it was listed (SFTP).
  void ChangeDir(const QString& name);
  // The parent folder; "/" stays "/".
  void ChangeDirUp();
  // The current folder, without a trailing "/" except for "/".
  QString CurrentDir() const { return m_current; }
  // Detailed listing of the current folder: the raw lines, empty lines dropped.
  QStringList List();
  // The names in the current folder ("." and ".." left out).
  QStringList NameList();
  // Makes a folder by a name (in the current folder) or an absolute path.
  void MakeDir(const QString& name);
  // Binary upload streamed from the local file, as remoteName in the current folder, replacing a
  // file of that name. Every byte read is added to hash when given.
  void Put(const QString& localFile, const QString& remoteName, TSha256* hash = nullptr);
  // Closes the connection.
  void Disconnect();

  // The absolute path of a name relative to the current folder.
  QString AbsolutePath(const QString& name) const;

  struct Checks;  // what the identity checks saw (reached from libcurl's and OpenSSL's callbacks)

 private:
  struct Request;
  void Perform(Request& request);
  QString HostPort() const;
  QByteArray UrlFor(const QString& absolutePath, bool folder) const;
  QByteArray Command(const char* verb, const QString& path) const;
  void RunQuoted(const QList<QByteArray>& commands);
  void ChangeWith(const QList<QByteArray>& commands);
  [[noreturn]] void ThrowTrust(const QString& reason);

  int Drive();

  void* m_curl = nullptr;   // CURL*
  void* m_multi = nullptr;  // CURLM*
  bool m_connected = false;
  QString m_current = QStringLiteral("/");
  QList<QByteArray> m_replies;  // server reply lines of the last operation
  std::unique_ptr<Checks> m_checks;  // what the identity checks saw; outlives each operation
};

// Sets the client up from the account: protocol, host, port, user, password, key file, mode.
void ConfigureFtpClient(TFtpClient& client, const TFtpAccount& account);
// Connect; a server whose identity is not trusted is asked about through interaction (when
// given), and trusting it connects again accepting exactly the fingerprint shown.
void ConnectTrusting(TFtpClient& client, Interaction* interaction);

}  // namespace brivo
