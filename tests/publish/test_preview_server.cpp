// The preview server: what it answers over a real loopback socket, and what it refuses.

#include "publish/PreviewServer.h"
#include "TestSupport.h"

#include <QFile>
#include <QTcpSocket>
#include <QTest>

using namespace brivo;
using namespace brivo::test;

// ParseHttpRequestLine reads only the first line of the head, so the Host line is ignored. A valid
// line needs an uppercase GET or HEAD, one space on each side of an origin-form target starting
// with '/', and HTTP/1.0 or 1.1. An invalid line must also leave Method and Target empty.
// Lowercase methods, absolute URLs, extra spaces, control bytes, NUL, HTTP/2, a blank head and an
// oversized head are all rejected.
TEST(PreviewServer, RequestLine) {
  struct Case {
    QByteArray head;
    bool valid;
    QByteArray method, target;
  };
  const Case cases[] = {
      {"GET /a/b.js?x=1 HTTP/1.1\r\nHost: 127.0.0.1", true, "GET", "/a/b.js?x=1"},
      {"HEAD / HTTP/1.0", true, "HEAD", "/"},
      {"", false, {}, {}},
      {"GET", false, {}, {}},
      {"GET /a", false, {}, {}},
      {"GET a HTTP/1.1", false, {}, {}},                 // not an origin-form path
      {"GET http://x/a HTTP/1.1", false, {}, {}},
      {"get /a HTTP/1.1", false, {}, {}},
      {"GET /a b HTTP/1.1", false, {}, {}},
      {"GET  /a HTTP/1.1", false, {}, {}},
      {"GET /a\x01 HTTP/1.1", false, {}, {}},
      {QByteArray("GET /a\0b HTTP/1.1", 17), false, {}, {}},
      {"GET /a HTTP/2", false, {}, {}},
      {"\r\n\r\n", false, {}, {}},
      {QByteArray(20000, 'A'), false, {}, {}},
  };
  for (const Case& c : cases) {
    const THttpRequestLine line = ParseHttpRequestLine(c.head);
    // Only 40 bytes go into the message, so the 20000-byte case stays readable.
    EXPECT_EQ(line.Valid, c.valid) << c.head.left(40).toStdString();
    EXPECT_EQ(line.Method, c.method);
    EXPECT_EQ(line.Target, c.target);
  }
}

namespace {
// Builds the served folder with a page and an XML file, and a runtime folder outside it that is
// mapped under zembra/ruffle. It also maps one video, whose name has a space and '#', as a single
// file. secret.txt sits outside the folder, and link.txt inside it points to that file. dir is
// declared before server, so the server is destroyed first.
struct Site {
  TempDir dir;
  QString root, runtime, video, outside;
  TPreviewServer server;

  Site() {
    root = dir.Path() + QStringLiteral("PreviewPlayer/");
    dir.Write(QStringLiteral("PreviewPlayer/zembra.htm"), "<html>page</html>");
    dir.Write(QStringLiteral("PreviewPlayer/zembra/videoplayer.xml"), "<xml/>");
    runtime = dir.Path() + QStringLiteral("install/ruffle/");
    dir.Write(QStringLiteral("install/ruffle/ruffle.js"), "// runtime");
    dir.Write(QStringLiteral("install/ruffle/core.wasm"), QByteArray("\0asm\1\0\0\0", 8));
    video = dir.Write(QStringLiteral("My Videos/clip #1.flv"), "FLV1");
    outside = dir.Write(QStringLiteral("secret.txt"), "secret");
    QFile::link(outside, root + QStringLiteral("link.txt"));
    // The server starts on the root before the folder and file mappings are added.
    EXPECT_TRUE(server.Start(root));
    server.MapFolder(QStringLiteral("zembra/ruffle"), runtime);
    server.MapFile(QStringLiteral("video/clip.flv"), video);
  }
  // UrlOf with an empty name gives a URL whose path is the access token between two slashes. Every
  // served target must start with that token.
  QByteArray Token() const { return server.UrlOf(QString()).path().toUtf8(); }  // "/<token>/"
};

// One request over a real socket; the reply until the server closes the connection.
QByteArray Fetch(quint16 port, const QByteArray& request) {
  QTcpSocket socket;
  QByteArray reply;
  // Bytes are collected as they arrive, because the reply may come in several chunks.
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] { reply += socket.readAll(); });
  socket.connectToHost(QStringLiteral("127.0.0.1"), port);
  EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000));
  socket.write(request);
  // The reply is complete only once the server closes the connection. The last readAll picks up
  // anything still buffered at that point.
  EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
  reply += socket.readAll();
  return reply;
}
}  // namespace

// ResolveTarget returns the local file for a target, or an empty string when it refuses. A query
// and fragment are stripped. A mapped folder resolves below it, and a mapped file resolves only
// for its exact name. Refused: traversal written raw, percent-encoded or with backslashes, an
// encoded NUL, a symlink leading outside the folder, the token alone, a folder, a missing file, a
// missing or wrong token, and absolute filesystem paths.
TEST(PreviewServer, ResolvesOnlyWhatThePreviewShows) {
  Site site;
  const QByteArray t = site.Token();
  ASSERT_TRUE(t.size() > 20 && t.startsWith('/') && t.endsWith('/'));
  struct Case {
    QByteArray target;
    QString file;  // empty: refused
  };
  const QString root = site.root;
  const Case cases[] = {
      {t + "zembra.htm", root + "zembra.htm"},
      {t + "zembra/videoplayer.xml?v=2#top", root + "zembra/videoplayer.xml"},
      {t + "zembra/ruffle/ruffle.js", site.runtime + "ruffle.js"},
      {t + "zembra/ruffle/core.wasm", site.runtime + "core.wasm"},
      {t + "video/clip.flv", site.video},  // a mapped file outside the folder
      {t + "video/clip.flv/x", {}},
      {t + "video/other.flv", {}},
      {t + "../secret.txt", {}},
      {t + "%2e%2e/secret.txt", {}},
      {t + "zembra/..%2F..%2Fsecret.txt", {}},
      {t + "zembra/ruffle/../../../secret.txt", {}},
      {t + "zembra\\..\\..\\secret.txt", {}},
      {t + "zembra.htm%00.png", {}},
      {t + "link.txt", {}},  // a link inside the folder that leads out of it
      {t, {}},
      {t + "zembra", {}},   // a folder
      {t + "missing.htm", {}},
      {"/zembra.htm", {}},  // no token
      {"/0123456789abcdef0123456789abcdef/zembra.htm", {}},
      {QUrl::toPercentEncoding(site.video, "/"), {}},  // absolute paths name nothing
      {QUrl::toPercentEncoding(site.outside, "/"), {}},
      {"/etc/passwd", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(site.server.ResolveTarget(c.target), c.file) << c.target.toStdString();
}

TEST(PreviewServer, AnswersOverLoopback) {
  Site site;
  const QByteArray t = site.Token();
  const quint16 port = site.server.Port();
  // A port of 0 would mean the server never started listening.
  ASSERT_NE(port, 0);
  EXPECT_EQ(site.server.UrlOf(QStringLiteral("zembra.htm")).host(), u"127.0.0.1");

  const QByteArray wasm = Fetch(port, "GET " + t + "zembra/ruffle/core.wasm HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_TRUE(wasm.startsWith("HTTP/1.1 200 OK\r\n")) << wasm.toStdString();
  EXPECT_TRUE(wasm.contains("Content-Type: application/wasm\r\n"));
  EXPECT_TRUE(wasm.contains("Content-Length: 8\r\n"));
  // The body follows the blank line byte for byte, including the NUL. The explicit length 12 keeps
  // the string from being cut at that NUL.
  EXPECT_TRUE(wasm.endsWith(QByteArray("\r\n\r\n\0asm\1\0\0\0", 12)));

  const QByteArray page = Fetch(port, "GET " + t + "zembra.htm HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(page.contains("Content-Type: text/html; charset=utf-8\r\n"));
  EXPECT_TRUE(page.endsWith("<html>page</html>"));
  const QByteArray head = Fetch(port, "HEAD " + t + "zembra.htm HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(head.startsWith("HTTP/1.1 200 OK\r\n"));
  // A HEAD reply carries headers only, so it ends at the blank line.
  EXPECT_TRUE(head.endsWith("\r\n\r\n"));

  EXPECT_TRUE(Fetch(port, "GET " + t + "../secret.txt HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 404 "));
  EXPECT_TRUE(Fetch(port, "POST " + t + "zembra.htm HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 405 "));
  EXPECT_TRUE(Fetch(port, "nonsense\r\n\r\n").startsWith("HTTP/1.1 400 "));
  // A head that never ends is cut off instead of filling memory.
  EXPECT_TRUE(Fetch(port, "GET /" + QByteArray(40000, 'a')).startsWith("HTTP/1.1 400 "));

  // A file larger than the socket queue arrives whole.
  const QByteArray big(3 * 1024 * 1024 + 7, 'v');
  QFile file(site.video);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(big);
  file.close();
  const QByteArray reply = Fetch(port, "GET " + t + "video/clip.flv HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(reply.contains("Content-Type: video/x-flv\r\n"));
  EXPECT_TRUE(reply.endsWith(big));
  // The header length plus the 4-byte blank line is subtracted from the total, so exactly 3 MiB +
  // 7 body bytes must remain.
  EXPECT_EQ(reply.size() - reply.indexOf("\r\n\r\n") - 4, big.size());
}
