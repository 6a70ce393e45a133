// bench_upload: uploads a published folder to a local server with the upload session and with
// one curl process sending the same files over one connection (curl -T f1 url1 -T f2 url2 ...),
// alternating, and prints the medians and their ratio; then uploads the unchanged folder again
// with only changed files.
//
//   bench_upload [--protocol ftp|ftps|sftp] [--mb N] [--videos K] [--runs R]
//
// ftp uses pyftpdlib (tests/ftp/ftp_server.py); ftps vsftpd and sftp sshd as the tests start
// them, with a local user made for the run (needs root). curl must be on PATH.

#include "FtpTestServer.h"
#include "SecureTestServers.h"
#include "ftp/FtpAccount.h"
#include "ftp/FtpUploadSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace brivo;
using namespace brivo::test;

namespace {

// Writes size bytes of pseudo-random data in 1 MiB blocks, cutting the last block short: for 4000
// bytes one pass writes the first 4000 bytes of the block. The seed makes each file's content the
// same on every run, and missing parent folders are made first.
void WriteFile(const QString& path, qint64 size, quint32 seed) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  QRandomGenerator random(seed);
  QByteArray block(1 << 20, Qt::Uninitialized);
  for (qint64 left = size; left > 0; left -= block.size()) {
    for (char& c : block) c = char(random.bounded(256));
    file.write(block.constData(), std::min<qint64>(left, block.size()));
  }
}

// Sums the sizes of the regular files under folder and its subfolders; this total is what each
// upload must reproduce on the server side.
qint64 TreeBytes(const QString& folder) {
  qint64 total = 0;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) total += QFileInfo(it.next()).size();
  return total;
}

// Removes every entry of the folder, hidden ones included, but keeps the folder itself, so the
// server's home stays in place between uploads.
void Empty(const QString& folder) {
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
    info.isDir() ? (void)QDir(info.filePath()).removeRecursively() : (void)QFile::remove(info.filePath());
}

// For an even count it averages the two middle values: {1, 2, 3, 4} gives 2.5. The callers always
// pass at least one value, since runs is at least 1.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Run {
  double seconds = 0;
  int sent = 0, unchanged = 0;
};

// The timer starts before Open, so connecting and logging in count toward the time, as curl's
// start-up does on the other side. A failed connection or any end state other than Complete stops
// the program.
Run UploadWithSession(const TFtpAccount& account, const QString& local, const QString& fingerprint) {
  TFtpUploadSession session(account, local);
  session.SetAcceptFingerprint(fingerprint);
  QElapsedTimer timer;
  timer.start();
  if (!session.Open()) qFatal("connect: %s", qPrintable(session.ErrorText()));
  session.Start();
  session.WaitForFinished();
  Run run{timer.nsecsElapsed() / 1e9, session.SentCount(), session.UnchangedCount()};
  if (session.State() != TFtpUploadState::Complete) qFatal("upload: %s", qPrintable(session.ErrorText()));
  return run;
}

// One curl process, one connection, every file: the standard tool at its best.
double UploadWithCurl(const QStringList& files, const QString& local, const QString& base, const QStringList& options) {
  // The shared options come first, so the silent mode, folder creation and the login file apply to
  // every transfer after them.
  QStringList args = options;
  for (const QString& relative : files) {
    QStringList segments;
    // Each path segment is percent-encoded on its own so that the slashes stay separators;
    // SkipEmptyParts drops the empty segment before the leading slash, so
    // "/zembra/Video/clip00.flv" becomes base + "zembra/Video/clip00.flv".
    for (const QString& s : relative.split(u'/', Qt::SkipEmptyParts))
      segments << QString::fromLatin1(QUrl::toPercentEncoding(s));
    args << QStringLiteral("-T") << local + relative.mid(1) << base + segments.join(u'/');
  }
  QElapsedTimer timer;
  timer.start();
  QProcess curl;
  // curl's error output goes straight to the terminal, so a failure shows its own message before
  // the fatal one.
  curl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  curl.start(QStringLiteral("curl"), args);
  if (!curl.waitForFinished(-1) || curl.exitCode() != 0) qFatal("curl failed (%d)", curl.exitCode());
  return timer.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int megabytes = 100, videos = 10, runs = 5;
  QString protocol = QStringLiteral("ftp");
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == u"--mb" && i + 1 < args.size()) megabytes = args[++i].toInt();
    else if (args[i] == u"--videos" && i + 1 < args.size()) videos = args[++i].toInt();
    else if (args[i] == u"--runs" && i + 1 < args.size()) runs = args[++i].toInt();
    else if (args[i] == u"--protocol" && i + 1 < args.size()) protocol = args[++i];
    else {
      std::fprintf(stderr, "usage: bench_upload [--protocol ftp|ftps|sftp] [--mb N] [--videos K] [--runs R]\n");
      return 2;
    }
  }
  // Only a protocol key that maps to a protocol and back to the same text passes, so any other
  // name ends with status 2.
  if (megabytes < 1 || videos < 1 || runs < 1 || FtpProtocolKey(FtpProtocolFromKey(protocol)) != protocol) return 2;

  // Three folders: the tree to publish, the server's home where uploads land, and one for curl's
  // configuration; all are removed on exit.
  QTemporaryDir local, homeDir, state;
  const QString root = local.path() + u'/';
  const QString home = homeDir.path() + u'/';
  WriteFile(root + QStringLiteral("videoplayer.htm"), 4000, 1);
  WriteFile(root + QStringLiteral("zembra/videoplayer.swf"), 60000, 2);
  WriteFile(root + QStringLiteral("zembra/videoplayer.xml"), 8000, 3);
  // Megabytes are decimal and split evenly with integer division: 100 MB over 10 videos gives 10
  // 000 000 bytes per clip.
  const qint64 videoBytes = qint64(megabytes) * 1000 * 1000 / videos;
  for (int i = 0; i < videos; ++i) {
    // The number is zero-padded to two digits (clip00 to clip09), and every file gets its own
    // seed.
    WriteFile(root + QStringLiteral("zembra/Video/clip%1.flv").arg(i, 2, 10, QChar(u'0')), videoBytes, 10 + i);
    WriteFile(root + QStringLiteral("zembra/Video_Thumb/clip%1.jpg").arg(i, 2, 10, QChar(u'0')), 12000, 100 + i);
  }
  const qint64 bytes = TreeBytes(root);
  QStringList files;
  {
    // Paths are kept relative with a leading slash and sorted; the count of this list is what the
    // session must report as sent.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << u'/' + it.next().mid(root.size());
    files.sort();
  }

  // The server, the account, and curl's options for the same protocol and login.
  std::unique_ptr<FtpTestServer> ftp;
  std::unique_ptr<TestSystemUser> user;
  std::unique_ptr<FtpsTestServer> ftps;
  std::unique_ptr<SftpTestServer> sftp;
  TFtpAccount account;
  QString fingerprint, base;
  // The login in a curl configuration file: never on its command line.
  QStringList curlOptions = {QStringLiteral("-sS"), QStringLiteral("--ftp-create-dirs"), QStringLiteral("-K"),
                             state.path() + QStringLiteral("/curlrc")};
  QString remoteRoot = home;  // where the uploaded tree lands on disk
  if (protocol == u"ftp") {
    FtpTestServer::Options options;
    options.User = QStringLiteral("bench");
    options.Password = QStringLiteral("bench-pass");
    ftp = std::make_unique<FtpTestServer>(home, options);
    account = ftp->Account(true);
    base = QStringLiteral("ftp://127.0.0.1:%1/").arg(ftp->Port());
  } else {
    // The ftps and sftp servers need a prepared system, so a non-empty skip reason stops the
    // benchmark with that reason.
    const QString reason = protocol == u"ftps" ? FtpsTestServer::SkipReason() : SftpTestServer::SkipReason();
    if (!reason.isEmpty()) qFatal("%s", qPrintable(reason));
    user = std::make_unique<TestSystemUser>(home);
    if (protocol == u"ftps") {
      ftps = std::make_unique<FtpsTestServer>(home, *user);
      account = ftps->Account(true);
      // The session compares the server's certificate against this value, which carries the
      // SHA256: prefix.
      fingerprint = QStringLiteral("SHA256:") + ftps->CertificateFingerprint();
      base = QStringLiteral("ftp://127.0.0.1:%1/").arg(ftps->Port());
      // --ssl-reqd makes curl fail rather than fall back to plain FTP; --insecure lets it accept
      // the test server's certificate.
      curlOptions << QStringLiteral("--ssl-reqd") << QStringLiteral("--insecure");
    } else {
      sftp = std::make_unique<SftpTestServer>(home, *user);
      account = sftp->Account();
      fingerprint = sftp->HostKeyFingerprint();
      // sftp URLs carry absolute paths on disk, so the home folder, which already ends with a
      // slash, follows the port.
      base = QStringLiteral("sftp://127.0.0.1:%1%2").arg(sftp->Port()).arg(home);
      curlOptions << QStringLiteral("--insecure");
    }
  }
  {
    QFile config(state.path() + QStringLiteral("/curlrc"));
    if (!config.open(QIODevice::WriteOnly)) qFatal("cannot write the curl configuration");
    QString login = account.User + u':' + account.Password;
    // Backslashes and double quotes are escaped so that the quoted value in curl's file reads back
    // as the same login: a"b becomes a\"b.
    login.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    config.write("user = \"" + login.toUtf8() + "\"\n");
  }

  std::vector<double> session, curl;
  // The remote folder is emptied before each side, so both always upload the whole tree; a short
  // byte total stops the program.
  for (int i = 0; i < runs; ++i) {
    Empty(remoteRoot);
    const Run run = UploadWithSession(account, root, fingerprint);
    if (TreeBytes(remoteRoot) != bytes || run.sent != files.size()) qFatal("the session did not deliver every byte");
    session.push_back(run.seconds);
    Empty(remoteRoot);
    curl.push_back(UploadWithCurl(files, root, base, curlOptions));
    if (TreeBytes(remoteRoot) != bytes) qFatal("curl did not deliver every byte");
  }
  // The last curl run has left the full tree on the server, so this upload with OnlyChanged
  // measures a republish where every file already matches.
  TFtpAccount again = account;
  again.OnlyChanged = true;
  const Run unchanged = UploadWithSession(again, root, fingerprint);

  const double mb = bytes / 1e6;
  const double s = Median(session), c = Median(curl);
  std::printf("folder: %d files, %.1f MB, %s on 127.0.0.1, %d alternating runs each\n", int(files.size()), mb,
              qPrintable(protocol), runs);
  std::printf("upload session, median:      %7.2f s  %7.1f MB/s\n", s, mb / s);
  std::printf("curl, one process, median:   %7.2f s  %7.1f MB/s\n", c, mb / c);
  // Medians of decimal megabytes give the rates; the ratio compares the two median times.
  std::printf("ratio session / curl:        %7.2f  (below 1: the session is faster)\n", s / c);
  std::printf("republish, only changed:     %7.2f s  (%d unchanged, %d sent)\n", unchanged.seconds,
              unchanged.unchanged, unchanged.sent);
  return 0;
}
