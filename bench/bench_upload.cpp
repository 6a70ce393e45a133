// bench_upload: uploads a published folder (about 200 MB by default) to a local FTP server with
// the upload session, against a loop of `curl -T` over the same files (one curl per file, as a
// script would do it), then uploads the unchanged folder a second time.
//
//   bench_upload [--mb N] [--videos K] [--active]
//
// Needs /usr/bin/python3 with pyftpdlib (scripts/deps.sh) and curl on PATH.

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
#include <QThread>
#include <QUrl>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace brivo;

namespace {

const char* kUser = "bench";
const char* kPassword = "bench-pass";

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

// The server (the test suite's script) on a free port; it dies with this process.
struct Server {
  pid_t pid = -1;
  int port = 0;

  Server(const QString& home, const QString& state) {
    const QString script =
        QStringLiteral(BRIVO_SOURCE_DIR "/tests/ftp/ftp_server.py");
    const QString portFile = state + QStringLiteral("/port");
    std::vector<std::string> args = {"/usr/bin/python3", script.toStdString(), portFile.toStdString(), kUser,
                                     kPassword, home.toStdString()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string log = (state + QStringLiteral("/server.log")).toStdString();
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      dup2(out, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    for (int i = 0; i < 500 && !QFile::exists(portFile); ++i) QThread::msleep(20);
    QFile file(portFile);
    if (!file.open(QIODevice::ReadOnly)) qFatal("the FTP server did not start (see %s)", log.c_str());
    port = file.readAll().trimmed().toInt();
  }
  ~Server() {
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
};

struct Run {
  double seconds = 0;
  int sent = 0, skipped = 0;
};

Run UploadWithSession(const TFtpAccount& account, const QString& local) {
  TFtpUploadSession session(account, local);
  Run run;
  QObject::connect(&session, &TFtpUploadSession::FileStarted,
                   [&](const TFtpFileNotice& n) { (n.Skipped ? run.skipped : run.sent)++; });
  QElapsedTimer timer;
  timer.start();
  if (!session.Open()) qFatal("connect: %s", qPrintable(session.ErrorText()));
  session.Start();
  session.WaitForFinished();
  run.seconds = timer.nsecsElapsed() / 1e9;
  if (session.State() != TFtpUploadState::Complete) qFatal("upload: %s", qPrintable(session.ErrorText()));
  return run;
}

Run UploadWithCurlLoop(const QStringList& files, const QString& local, int port, bool active, const QString& netrc) {
  Run run;
  QElapsedTimer timer;
  timer.start();
  for (const QString& relative : files) {
    QStringList segments;
    for (const QString& s : relative.split(u'/', Qt::SkipEmptyParts))
      segments << QString::fromLatin1(QUrl::toPercentEncoding(s));
    QStringList args = {QStringLiteral("-sS"), QStringLiteral("--netrc-file"), netrc, QStringLiteral("--ftp-create-dirs"),
                        QStringLiteral("-T"), local + relative.mid(1),
                        QStringLiteral("ftp://127.0.0.1:%1/%2").arg(port).arg(segments.join(u'/'))};
    if (active) args << QStringLiteral("-P") << QStringLiteral("-");
    if (QProcess::execute(QStringLiteral("curl"), args) != 0) qFatal("curl failed on %s", qPrintable(relative));
    ++run.sent;
  }
  run.seconds = timer.nsecsElapsed() / 1e9;
  return run;
}

qint64 TreeBytes(const QString& folder) {
  qint64 total = 0;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) total += QFileInfo(it.next()).size();
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int megabytes = 200, videos = 20;
  bool active = false;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == u"--mb" && i + 1 < args.size()) megabytes = args[++i].toInt();
    else if (args[i] == u"--videos" && i + 1 < args.size()) videos = args[++i].toInt();
    else if (args[i] == u"--active") active = true;
    else {
      std::fprintf(stderr, "usage: bench_upload [--mb N] [--videos K] [--active]\n");
      return 2;
    }
  }
  if (megabytes < 1 || videos < 1) return 2;

  QTemporaryDir local, home, state;
  const QString root = local.path() + u'/';
  WriteFile(root + QStringLiteral("videoplayer.htm"), 4000, 1);
  WriteFile(root + QStringLiteral("zembra/videoplayer.swf"), 60000, 2);
  WriteFile(root + QStringLiteral("zembra/videoplayer.xml"), 8000, 3);
  const qint64 videoBytes = qint64(megabytes) * 1000 * 1000 / videos;
  for (int i = 0; i < videos; ++i) {
    WriteFile(root + QStringLiteral("zembra/Video/clip%1.flv").arg(i, 2, 10, QChar(u'0')), videoBytes, 10 + i);
    WriteFile(root + QStringLiteral("zembra/Video_Thumb/clip%1.jpg").arg(i, 2, 10, QChar(u'0')), 12000, 100 + i);
  }
  const qint64 bytes = TreeBytes(root);

  Server server(home.path(), state.path());
  TFtpAccount account;
  account.Host = QStringLiteral("127.0.0.1");
  account.Port = QString::number(server.port);
  account.User = QString::fromLatin1(kUser);
  account.Password = QString::fromLatin1(kPassword);
  account.TransferMode = active ? QStringLiteral("active") : QStringLiteral("passive");
  const QString netrc = state.path() + QStringLiteral("/netrc");
  {
    QFile file(netrc);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(netrc));
    file.write(QStringLiteral("machine 127.0.0.1 login %1 password %2\n").arg(kUser, kPassword).toUtf8());
  }

  const Run first = UploadWithSession(account, root);
  if (TreeBytes(home.path()) != bytes) qFatal("the server did not receive every byte");
  const Run again = UploadWithSession(account, root);

  QStringList files;
  {
    // The same files in the same order as the session sends them.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << u'/' + it.next().mid(root.size());
    files.sort();
  }
  QDir(home.path()).removeRecursively();
  QDir().mkpath(home.path());
  const Run curl = UploadWithCurlLoop(files, root, server.port, active, netrc);
  if (TreeBytes(home.path()) != bytes) qFatal("curl did not deliver every byte");

  const double mb = bytes / 1e6;
  std::printf("folder: %d files, %.1f MB, %s mode, server pyftpdlib on 127.0.0.1\n", int(files.size()), mb,
              active ? "active" : "passive");
  std::printf("upload session (first upload): %7.2f s  %7.1f MB/s  (%d sent)\n", first.seconds, mb / first.seconds,
              first.sent);
  std::printf("curl -T loop (one per file):    %7.2f s  %7.1f MB/s  (%d sent)\n", curl.seconds, mb / curl.seconds,
              curl.sent);
  std::printf("ratio session / curl loop:      %7.2f  (below 1: the session is faster)\n", first.seconds / curl.seconds);
  std::printf("second upload, unchanged:       %7.2f s  (%d skipped, %d sent; %.1f%% of the first)\n", again.seconds,
              again.skipped, again.sent, 100.0 * again.seconds / first.seconds);
  return 0;
}
