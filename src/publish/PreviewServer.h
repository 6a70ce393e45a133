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
// working folders, so the server maps an address path onto the installation's copy.
//
// Only the page's folder, the mapped folders and the mapped files are served, all under a
// random token (so other local users cannot guess the addresses); nothing escapes them through
// "..", encoded separators or links.
class TPreviewServer : public QObject {
  Q_OBJECT
 public:
  explicit TPreviewServer(QObject* parent = nullptr);
  ~TPreviewServer() override;

  // Listens on a free loopback port and serves rootFolder (which must exist); false when no
  // port can be had.
  bool Start(const QString& rootFolder);
  // Serves folder under urlPath ("zembra/ruffle/"), before the root's own files.
  void MapFolder(const QString& urlPath, const QString& folder);
  // Serves one file under urlPath ("video/clip.flv"): the single-video preview's video, which
  // lies outside the page's folder.
  void MapFile(const QString& urlPath, const QString& file);
  void Stop();
  bool Listening() const;
  quint16 Port() const;
  // The address of a served path ("zembra.htm", "video/clip.flv").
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
  QString m_root;  // canonical, ends with "/"
  struct TMapping {
    QString UrlPath;  // "zembra/ruffle/" (folder) or "video/clip.flv" (file)
    QString Target;   // canonical; a folder ends with "/"
    bool Folder = false;
  };
  QList<TMapping> m_mappings;
  QByteArray m_token;
  QList<TServed> m_served;
};

}  // namespace brivo
