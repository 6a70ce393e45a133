#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace brivo {

// The first line of an HTTP request, as far as the preview server reads it.
struct THttpRequestLine {
  bool Valid = false;
  QByteArray Method;  // "GET", "HEAD"
  QByteArray Target;  // "/token/zembra/videoplayer.swf?x=1"
};
// Reads the request line of a request head (up to the blank line); Valid is false for
// anything that is not "METHOD SP origin-form-target SP HTTP/1.x".
THttpRequestLine ParseHttpRequestLine(const QByteArray& head);

// The content type a preview file is served with; the runtime's .wasm must come as
// application/wasm, or the browser refuses to compile it while it streams.
QByteArray PreviewContentType(const QString& path);

// Serves the files of one preview to the embedded browser over http on 127.0.0.1. The player
// runtime refuses to start from file:// pages, and it must not be copied into the scratch or
// working folders, so the server maps its address path onto the installation's copy.
//
// Only the page's folder (under a random token, so other local users cannot guess the
// addresses), the runtime and the listed extra files (the single-video preview's video, which
// the movie asks for by its absolute path) are served; nothing escapes them through "..",
// encoded separators or links.
class TPreviewServer : public QObject {
  Q_OBJECT
 public:
  explicit TPreviewServer(QObject* parent = nullptr);
  ~TPreviewServer() override;

  // Listens on a free loopback port; false when no port can be had.
  bool Start(const QString& rootFolder, const QString& runtimeUrlPath, const QString& runtimeFolder,
             const QStringList& extraFiles = {});
  void Stop();
  bool Listening() const;
  quint16 Port() const;
  // The address of a file of the root folder ("zembra.htm", "zembra/videoplayer.xml").
  QUrl UrlOf(const QString& relativePath) const;

  // The file a request target is answered with, or empty (not served: 404).
  QString ResolveTarget(const QByteArray& target) const;

  // Requests answered so far, with their status (tests and diagnostics).
  struct TServed {
    QByteArray Target;
    int Status = 0;
  };
  const QList<TServed>& Served() const { return m_served; }

 private:
  void Accept();
  void Answer(QTcpSocket* socket, const QByteArray& head);

  QTcpServer* m_server = nullptr;
  QString m_root;            // canonical, ends with "/"
  QString m_runtimeUrlPath;  // "zembra/ruffle/"
  QString m_runtimeFolder;   // canonical, ends with "/"
  QStringList m_extraFiles;  // absolute, canonical
  QByteArray m_token;
  QList<TServed> m_served;
};

}  // namespace brivo
