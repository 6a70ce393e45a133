#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace brivo {

// A later start of the window program hands its files to the running one through a local
// socket beside the single-instance lock; an empty list only brings the running window forward.
//
// The message is one line per file, each a file URL (so a name holding a line break survives),
// closed by an empty line; the running program answers "OK\n" once it has taken the files.

// The socket of the lock at lockFilePath: beside it, or in the temporary folder when that
// path is too long for a socket address.
QString InstanceSocketPath(const QString& lockFilePath);

QByteArray EncodeHandOver(const QStringList& files);
// The files of a complete message; nullopt while the closing empty line is missing or when
// the message is malformed (no file URL, too long, too many files).
std::optional<QStringList> DecodeHandOver(const QByteArray& message);

class TInstanceServer : public QObject {
  Q_OBJECT
 public:
  explicit TInstanceServer(QString socketPath, QObject* parent = nullptr);
  ~TInstanceServer() override;
  // Call while holding the lock: a socket file left there by a crashed copy is removed first.
  bool Listen();
  QString ErrorText() const;

 signals:
  // Absolute paths as sent; empty for a plain second start.
  void FilesReceived(const QStringList& files);

 private:
  void Accept();
  void Read(QLocalSocket* socket);

  QString m_path;
  QLocalServer* m_server;
};

enum class THandOver { NotListening, Taken, NoAnswer };
// Sends the files (made absolute against the current folder) to the running program and waits
// for its answer.
THandOver HandToRunningInstance(const QString& socketPath, const QStringList& files, int timeoutMs);

class InstanceLock;
enum class TStartRole {
  First,       // this process holds the lock and is the running program now
  HandedOver,  // the running program took the files
  NoAnswer,    // another process holds the lock but took nothing within the time
};
// Takes the lock or hands the files to its holder, trying both until timeoutMs: the holder may
// be starting (not listening yet) or ending (lock not yet free).
TStartRole ClaimOrHandOver(InstanceLock& lock, const QString& socketPath, const QStringList& files,
                           int timeoutMs);

}  // namespace brivo
