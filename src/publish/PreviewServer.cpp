/*
 * Serves preview files to the embedded browser over HTTP/1.x on the loopback interface. Start
 * takes a free port and a fresh random token; MapFolder and MapFile add address paths that
 * ResolveTarget checks before falling back to the root folder. Each accepted socket buffers bytes
 * up to the blank line, then Answer parses the request line, resolves the file, writes status and
 * headers, and for GET hands the open file to a FileSender that streams it and closes the
 * connection. Every answer is appended to m_served.
 */
#include "publish/PreviewServer.h"

#include "app/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace brivo {

namespace {
// A head that grows past this without a blank line is answered with 400.
constexpr qsizetype MaxHeadBytes = 16 * 1024;
// The sender reads 64 KiB at a time and stops reading while 256 KiB or more wait in the socket,
// which bounds the memory each connection uses.
constexpr qint64 ChunkBytes = 64 * 1024;
constexpr qint64 QueueBytes = 256 * 1024;

// Canonical paths resolve links and "." or ".." parts; a missing folder gives an empty string,
// which every caller treats as not served.
QString CanonicalFolder(const QString& folder) {
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  return canonical.isEmpty() ? QString() : WithSlash(canonical);
}

// The folder ends with "/", so "/a/bc/x" does not count as inside "/a/b/".
bool Inside(const QString& canonicalFile, const QString& canonicalFolder) {
  return !canonicalFolder.isEmpty() && canonicalFile.startsWith(canonicalFolder);
}

QByteArray StatusLine(int status) {
  switch (status) {
    case 200: return "200 OK";
    case 400: return "400 Bad Request";
    case 404: return "404 Not Found";
    case 405: return "405 Method Not Allowed";
    // Answer only produces 200, 400, 404 and 405; any other code reads as 500.
    default: return "500 Internal Server Error";
  }
}

// Sends a file in chunks as the socket drains, so a large video is never read whole.
class FileSender : public QObject {
 public:
  // Parented to the socket, so it is deleted along with the socket; the first Pump starts sending
  // at once.
  FileSender(QTcpSocket* socket, std::unique_ptr<QFile> file) : QObject(socket), m_socket(socket), m_file(std::move(file)) {
    connect(socket, &QTcpSocket::bytesWritten, this, [this] { Pump(); });
    Pump();
  }

 private:
  void Pump() {
    // Each bytesWritten signal refills the queue up to the limit.
    while (m_file && m_socket->bytesToWrite() < QueueBytes) {
      const QByteArray chunk = m_file->read(ChunkBytes);
      // An empty read ends the file; disconnectFromHost closes the connection once the queued data
      // has been written.
      if (chunk.isEmpty()) {
        m_file.reset();
        m_socket->disconnectFromHost();
        return;
      }
      m_socket->write(chunk);
    }
  }
  QTcpSocket* m_socket;
  std::unique_ptr<QFile> m_file;
};
}  // namespace

THttpRequestLine ParseHttpRequestLine(const QByteArray& head) {
  THttpRequestLine line;
  // Only the first line is read; a head without CRLF is taken whole as that line.
  const qsizetype end = head.indexOf("\r\n");
  const QByteArray first = end < 0 ? head : head.left(end);
  // Exactly single spaces: "GET  /x HTTP/1.1" splits into four parts and is refused.
  const QList<QByteArray> parts = first.split(' ');
  if (parts.size() != 3) return line;
  const QByteArray& method = parts[0];
  const QByteArray& target = parts[1];
  if (method.isEmpty() || target.isEmpty() || !target.startsWith('/')) return line;
  // The method must be uppercase ASCII letters, so "get" is refused.
  for (char c : method)
    if (c < 'A' || c > 'Z') return line;
  // Spaces, control characters and DEL in the target make the line invalid.
  for (char c : target)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return line;
  if (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0") return line;
  line.Valid = true;
  line.Method = method;
  line.Target = target;
  return line;
}

QByteArray PreviewContentType(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  // Types the runtime and player depend on are fixed here; the database is asked by extension
  // only, without reading the file.
  if (suffix == u"wasm") return "application/wasm";
  if (suffix == u"js" || suffix == u"mjs") return "text/javascript";
  if (suffix == u"htm" || suffix == u"html") return "text/html; charset=utf-8";
  if (suffix == u"xml") return "text/xml";
  if (suffix == u"swf") return "application/x-shockwave-flash";
  if (suffix == u"flv") return "video/x-flv";
  const QByteArray type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
  return type.isEmpty() ? QByteArray("application/octet-stream") : type;
}

TPreviewServer::TPreviewServer(QObject* parent) : QObject(parent) {}

TPreviewServer::~TPreviewServer() { Stop(); }

bool TPreviewServer::Start(const QString& rootFolder) {
  // Stopping first makes Start repeatable; mappings are cleared and a new token replaces the old
  // one, so earlier addresses stop resolving.
  Stop();
  m_root = CanonicalFolder(rootFolder);
  m_mappings.clear();
  // Two random 64-bit numbers in hex, up to 32 characters, form the first path segment of every
  // address.
  m_token = QByteArray::number(QRandomGenerator::system()->generate64(), 16) +
            QByteArray::number(QRandomGenerator::system()->generate64(), 16);
  m_server = new QTcpServer(this);
  connect(m_server, &QTcpServer::newConnection, this, &TPreviewServer::Accept);
  if (!m_server->listen(QHostAddress::LocalHost, 0)) {
    delete m_server;
    m_server = nullptr;
    return false;
  }
  return true;
}

void TPreviewServer::MapFolder(const QString& urlPath, const QString& folder) {
  QString path = urlPath;
  // The trailing slash makes a folder mapping match whole segments only: "zembra/ruffle" does not
  // catch "zembra/rufflex".
  if (!path.endsWith(u'/')) path += u'/';
  const QString target = CanonicalFolder(folder);
  // A folder that does not exist is ignored without notice; mappings are tried in the order they
  // were added.
  if (!target.isEmpty()) m_mappings.append({path, target, true});
}

void TPreviewServer::MapFile(const QString& urlPath, const QString& file) {
  const QString target = QFileInfo(file).canonicalFilePath();
  // Only an existing file with a non-empty path is mapped.
  if (!target.isEmpty() && !urlPath.isEmpty()) m_mappings.append({urlPath, target, false});
}

void TPreviewServer::Stop() {
  if (!m_server) return;
  m_server->close();
  delete m_server;  // its pending sockets go with it
  m_server = nullptr;
}

bool TPreviewServer::Listening() const { return m_server && m_server->isListening(); }
// 0 before Start succeeds or after Stop.
quint16 TPreviewServer::Port() const { return m_server ? m_server->serverPort() : 0; }

QUrl TPreviewServer::UrlOf(const QString& relativePath) const {
  QUrl url;
  url.setScheme(QStringLiteral("http"));
  url.setHost(QStringLiteral("127.0.0.1"));
  url.setPort(Port());
  url.setPath(u'/' + QString::fromLatin1(m_token) + u'/' + relativePath);
  return url;
}

QString TPreviewServer::ResolveTarget(const QByteArray& target) const {
  QByteArray path = target;
  // Query and fragment are cut before decoding, so an encoded "%3F" stays part of the file name.
  const qsizetype cut = path.indexOf('?');
  if (cut >= 0) path.truncate(cut);
  if (const qsizetype hash = path.indexOf('#'); hash >= 0) path.truncate(hash);
  const QString decoded = QUrl::fromPercentEncoding(path);
  // Encoded separators, NUL and back slashes never name a file here; ".." and "." segments are
  // refused rather than folded, so no address climbs out of a served folder.
  if (decoded.contains(QChar(0)) || decoded.contains(u'\\') || !decoded.startsWith(u'/')) return {};
  // Dot segments are checked over the whole decoded path, before the token check.
  const QStringList segments = decoded.mid(1).split(u'/');
  for (const QString& segment : segments)
    if (segment == u".." || segment == u".") return {};

  const QString prefix = u'/' + QString::fromLatin1(m_token) + u'/';
  // The token is compared after decoding; an empty root means Start was given a missing folder.
  if (!decoded.startsWith(prefix) || m_root.isEmpty()) return {};
  const QString relative = decoded.mid(prefix.size());
  // An empty relative path or an empty segment such as "a//b" is refused.
  if (relative.isEmpty() || relative.contains(QStringLiteral("//"))) return {};
  QString file = m_root + relative;
  QString folder = m_root;
  // Mappings are tried in order. A file mapping must equal the whole relative path and answers at
  // once; the first folder mapping whose prefix matches replaces the root, so
  // "zembra/ruffle/core.wasm" under "zembra/ruffle/" becomes Target + "core.wasm".
  for (const TMapping& mapping : m_mappings) {
    if (!mapping.Folder) {
      // The file target was canonical when it was mapped, so no containment check follows.
      if (relative == mapping.UrlPath) return QFileInfo(mapping.Target).isFile() ? mapping.Target : QString();
      continue;
    }
    if (relative.startsWith(mapping.UrlPath)) {
      folder = mapping.Target;
      file = mapping.Target + relative.mid(mapping.UrlPath.size());
      break;
    }
  }
  const QFileInfo info(file);
  if (!info.isFile()) return {};
  // A link inside the folder must not lead out of it.
  const QString canonical = info.canonicalFilePath();
  // Checked against the folder that matched, not the root.
  if (!Inside(canonical, folder)) return {};
  return canonical;
}

void TPreviewServer::Accept() {
  while (QTcpSocket* socket = m_server->nextPendingConnection()) {
    // Deleting the socket later also deletes its FileSender child.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Shared so the buffer lives exactly as long as the readyRead connection that uses it.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      buffer->append(socket->readAll());
      const qsizetype end = buffer->indexOf("\r\n\r\n");
      if (end < 0) {
        // An empty head parses as invalid, so Answer replies with 400 and closes.
        if (buffer->size() > MaxHeadBytes) Answer(socket, QByteArray());  // 400
        return;
      }
      // One request per connection: the answer closes it.
      disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
      Answer(socket, buffer->left(end));
    });
  }
}

void TPreviewServer::Answer(QTcpSocket* socket, const QByteArray& head) {
  const THttpRequestLine request = ParseHttpRequestLine(head);
  int status = 200;
  QString file;
  if (!request.Valid) status = 400;
  else if (request.Method != "GET" && request.Method != "HEAD") status = 405;
  else if ((file = ResolveTarget(request.Target)).isEmpty()) status = 404;
  // Created even for failing requests, but opened only when the status is still 200.
  auto source = std::make_unique<QFile>(file);
  // A file that disappeared or cannot be read after resolution still gets 404.
  if (status == 200 && !source->open(QIODevice::ReadOnly)) status = 404;
  // Recorded with its final status, before any bytes go out.
  m_served.append({request.Target, status});

  QByteArray reply = "HTTP/1.1 " + StatusLine(status) + "\r\n";
  // no-store makes the browser fetch a rebuilt preview page again instead of reusing an old copy.
  reply += "Connection: close\r\nCache-Control: no-store\r\n";
  if (status == 200) {
    reply += "Content-Type: " + PreviewContentType(file) + "\r\n";
    reply += "Content-Length: " + QByteArray::number(source->size()) + "\r\n\r\n";
  } else {
    reply += "Content-Length: 0\r\n\r\n";
  }
  socket->write(reply);
  // HEAD gets the headers only; for GET the sender takes ownership of the open file.
  if (status == 200 && request.Method == "GET") new FileSender(socket, std::move(source));
  else socket->disconnectFromHost();
}

}  // namespace brivo
