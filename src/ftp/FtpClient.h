#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>

namespace brivo {

// What the server knows of a remote file (for skipping unchanged files).
struct TFtpRemoteFile {
  qint64 Size = -1;
  QDateTime Modified;  // UTC
};

// An FTP client over libcurl that keeps one control connection across operations. Every
// operation throws Error with the server's reply or libcurl's text when it fails.
//
// The client tracks the current folder itself, as the server reported it after each change,
// and addresses every command by absolute path: libcurl may move the control connection's
// own folder between operations, so a command relative to it would land anywhere.
//
// Not thread-safe: one thread at a time (the upload session hands it to its worker).
class TFtpClient {
 public:
  TFtpClient();
  ~TFtpClient();
  TFtpClient(const TFtpClient&) = delete;
  TFtpClient& operator=(const TFtpClient&) = delete;

  QString Host;
  int Port = 21;
  QString Username;  // empty: anonymous
  QString Password;
  bool Passive = false;  // active mode (PORT/EPRT) otherwise
  int ConnectTimeoutMs = 30000;
  // A transfer or a reply may stall this long before the client gives up.
  int TransferTimeoutMs = 3600000;
  // When set and true, the operation in progress stops at once (libcurl's abort).
  const std::atomic<bool>* AbortFlag = nullptr;

  // Connects and logs in; the current folder becomes the server's initial folder.
  void Connect();
  bool Connected() const;
  // CWD with an absolute or a relative name; the current folder becomes the server's answer.
  void ChangeDir(const QString& name);
  // CDUP.
  void ChangeDirUp();
  // The current folder as the server reported it (PWD), without a trailing "/" except for "/".
  QString CurrentDir() const { return m_current; }
  // LIST of the current folder: the raw reply lines, empty lines dropped.
  QStringList List();
  // NLST of the current folder: the names.
  QStringList NameList();
  // MKD with a name (in the current folder) or an absolute path.
  void MakeDir(const QString& name);
  // STOR in binary mode, streamed from the local file, as remoteName in the current folder,
  // replacing a file of that name.
  void Put(const QString& localFile, const QString& remoteName);
  // Size and time of a file in the current folder; nothing when the server cannot tell.
  std::optional<TFtpRemoteFile> Stat(const QString& remoteName);
  // Closes the control connection.
  void Disconnect();

  // The absolute path of a name relative to the current folder.
  QString AbsolutePath(const QString& name) const;

 private:
  struct Request;
  void Perform(Request& request);
  QByteArray UrlFor(const QString& absolutePath, bool folder) const;
  QByteArray Command(const char* verb, const QString& path) const;
  void RunQuoted(const QList<QByteArray>& commands);
  void ChangeWith(const QList<QByteArray>& commands);

  int Drive();

  void* m_curl = nullptr;   // CURL*
  void* m_multi = nullptr;  // CURLM*
  bool m_connected = false;
  QString m_current = QStringLiteral("/");
  QList<QByteArray> m_replies;  // server reply lines of the last operation
};

}  // namespace brivo
