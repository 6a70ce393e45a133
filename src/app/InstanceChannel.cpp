/*
 * Lets a second start hand its file list to the first over a local socket. ClaimOrHandOver
 * alternates between taking the lock and HandToRunningInstance, which connects to the path from
 * InstanceSocketPath, sends the message built by EncodeHandOver and waits for the answer. On the
 * running side, TInstanceServer accepts each connection and collects its bytes until
 * DecodeHandOver can judge them. It then replies and emits FilesReceived. Both sides share the
 * limits and the answer text defined below.
 */
#include "app/InstanceChannel.h"

#include "app/InstanceLock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <unistd.h>

namespace brivo {

namespace {
constexpr qsizetype MaxMessageBytes = 256 * 1024;
constexpr int MaxFiles = 64;
constexpr int ReadTimeoutMs = 5000;
// sun_path holds 108 bytes with its closing zero; keep a margin.
constexpr qsizetype MaxSocketPathBytes = 100;
const QByteArray Answer = QByteArrayLiteral("OK\n");
}  // namespace

// "/run/user/1000/x.lock" gives "/run/user/1000/x.socket". A path longer than 100 UTF-8 bytes
// moves to the temporary folder, named by user id and the first 16 hex digits of the lock path's
// SHA-1.
QString InstanceSocketPath(const QString& lockFilePath) {
  QString path = lockFilePath;
  if (path.endsWith(QStringLiteral(".lock"))) path.chop(5);
  path += QStringLiteral(".socket");
  if (path.toUtf8().size() <= MaxSocketPathBytes) return path;
  // Still one socket per lock: the name comes from the lock's path.
  const QByteArray hash = QCryptographicHash::hash(lockFilePath.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QDir::tempPath() + QStringLiteral("/brivo-vp-%1-%2.socket").arg(getuid()).arg(QString::fromLatin1(hash));
}

QByteArray EncodeHandOver(const QStringList& files) {
  QByteArray message;
  // toEncoded percent-encodes the path, so a line break in a file name cannot end its line early.
  for (const QString& file : files) message += QUrl::fromLocalFile(file).toEncoded() + '\n';
  return message + '\n';
}

std::optional<QStringList> DecodeHandOver(const QByteArray& message) {
  if (message.size() > MaxMessageBytes) return std::nullopt;
  const qsizetype end = message == "\n" ? 0 : message.indexOf("\n\n");
  if (end < 0) return std::nullopt;
  if (end + (end == 0 ? 1 : 2) != message.size()) return std::nullopt;  // nothing may follow
  QStringList files;
  if (end == 0) return files;
  for (const QByteArray& line : message.left(end).split('\n')) {
    const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty()) return std::nullopt;
    const QString path = url.toLocalFile();
    if (!QDir::isAbsolutePath(path) || path.contains(QChar(0))) return std::nullopt;
    files << path;
    // The count is checked after appending, so 64 files pass and a 65th refuses the whole message.
    if (files.size() > MaxFiles) return std::nullopt;
  }
  return files;
}

TInstanceServer::TInstanceServer(QString socketPath, QObject* parent)
    : QObject(parent), m_path(std::move(socketPath)), m_server(new QLocalServer(this)) {
  // Only the current user may connect to the socket.
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_server, &QLocalServer::newConnection, this, &TInstanceServer::Accept);
}

TInstanceServer::~TInstanceServer() { m_server->close(); }

bool TInstanceServer::Listen() {
  QLocalServer::removeServer(m_path);
  return m_server->listen(m_path);
}

QString TInstanceServer::ErrorText() const { return m_server->errorString(); }

void TInstanceServer::Accept() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    // Parenting to the server deletes any sockets still open when the server is destroyed.
    socket->setParent(this);
    // The "received" property carries partial bytes from one readyRead to the next.
    socket->setProperty("received", QByteArray());
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A caller that never finishes its message does not keep a connection forever.
    QTimer::singleShot(ReadTimeoutMs, socket, [socket] { socket->abort(); });
    // Bytes may already be buffered before the readyRead connection existed, so they are read once
    // at once.
    Read(socket);
  }
}

void TInstanceServer::Read(QLocalSocket* socket) {
  QByteArray received = socket->property("received").toByteArray() + socket->readAll();
  socket->setProperty("received", received);
  const bool complete = received == "\n" || received.contains("\n\n");
  // An incomplete message waits for more bytes until it passes the size limit; DecodeHandOver then
  // refuses it.
  if (!complete && received.size() <= MaxMessageBytes) return;
  const std::optional<QStringList> files = DecodeHandOver(received);
  // Cuts this socket's connections to the server, so no later readyRead re-enters Read.
  socket->disconnect(this);
  if (!files) {
    socket->abort();
    return;
  }
  // The answer is flushed before the signal is emitted, so slots that take long do not delay the
  // sender's wait.
  socket->write(Answer);
  socket->flush();
  socket->disconnectFromServer();
  emit FilesReceived(*files);
}

THandOver HandToRunningInstance(const QString& socketPath, const QStringList& files, int timeoutMs) {
  QStringList absolute;
  // Paths are made absolute here because the running program has its own current folder.
  for (const QString& file : files) absolute << QFileInfo(file).absoluteFilePath();
  // One deadline covers both the connect wait and the answer wait, so the whole call stays within
  // timeoutMs.
  QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(int(deadline.remainingTime()))) return THandOver::NotListening;
  socket.write(EncodeHandOver(absolute));
  QByteArray answer;
  // Reads until at least three bytes have come or the deadline passes; a connection that never
  // says "OK\n" counts as NoAnswer.
  while (answer.size() < Answer.size() && socket.waitForReadyRead(int(deadline.remainingTime())))
    answer += socket.readAll();
  return answer.startsWith(Answer) ? THandOver::Taken : THandOver::NoAnswer;
}

TStartRole ClaimOrHandOver(InstanceLock& lock, const QString& socketPath, const QStringList& files,
                           int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    if (lock.TryAcquire()) return TStartRole::First;
    // Once the holder has the message, asking again could open the files twice.
    switch (HandToRunningInstance(socketPath, files, int(deadline.remainingTime()))) {
      case THandOver::Taken: return TStartRole::HandedOver;
      case THandOver::NoAnswer: return TStartRole::NoAnswer;
      case THandOver::NotListening: break;
    }
    // Neither the lock nor a listener was found; the loop retries every 100 ms until the shared
    // deadline.
    if (deadline.hasExpired()) return TStartRole::NoAnswer;
    QThread::msleep(100);
  }
}

}  // namespace brivo
