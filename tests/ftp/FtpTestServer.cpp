#include "FtpTestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace brivo::test {

namespace {
QString ServerScript() { return QStringLiteral(BRIVO_SOURCE_DIR "/tests/ftp/ftp_server.py"); }

QByteArray Slurp(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

FtpTestServer::FtpTestServer(const QString& home, const Options& options)
    : m_home(home), m_options(options) {
  // A folder of its own for the port file, the journal and the log.
  m_state = QDir::tempPath() + QStringLiteral("/brivo-ftpd-%1-%2").arg(getpid()).arg(quintptr(this));
  QDir(m_state).removeRecursively();
  QDir().mkpath(m_state);
  const QString portFile = m_state + QStringLiteral("/port"), log = m_state + QStringLiteral("/server.log");

  std::vector<std::string> args = {"/usr/bin/python3",
                                   ServerScript().toStdString(),
                                   portFile.toStdString(),
                                   options.User.toStdString(),
                                   options.Password.toStdString(),
                                   home.toStdString(),
                                   "--journal",
                                   (m_state + QStringLiteral("/journal")).toStdString()};
  if (options.ReadLimit > 0) args.insert(args.end(), {"--read-limit", std::to_string(options.ReadLimit)});
  if (!options.NoMkdir.isEmpty()) args.insert(args.end(), {"--no-mkdir", options.NoMkdir.toStdString()});
  if (options.IgnoreCase) args.emplace_back("--ignore-case");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string logPath = log.toStdString();

  const pid_t parent = getpid();
  m_pid = fork();
  if (m_pid < 0) throw std::runtime_error("fork failed");
  if (m_pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    execv(argv[0], argv.data());
    _exit(127);
  }

  QElapsedTimer timer;
  timer.start();
  while (!QFile::exists(portFile)) {
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      throw std::runtime_error("FTP test server did not start: " + Slurp(log).toStdString());
    }
    if (timer.elapsed() > 15000) {
      Kill();
      throw std::runtime_error("FTP test server did not report its port: " + Slurp(log).toStdString());
    }
    QThread::msleep(20);
  }
  m_port = Slurp(portFile).trimmed().toInt();
}

FtpTestServer::~FtpTestServer() {
  Kill();
  QDir(m_state).removeRecursively();
}

void FtpTestServer::Kill() {
  if (m_pid <= 0) return;
  ::kill(m_pid, SIGCONT);
  ::kill(m_pid, SIGKILL);
  int status = 0;
  waitpid(m_pid, &status, 0);
  m_pid = -1;
}

void FtpTestServer::Stop() {
  if (m_pid > 0) ::kill(m_pid, SIGSTOP);
}

void FtpTestServer::Resume() {
  if (m_pid > 0) ::kill(m_pid, SIGCONT);
}

TFtpAccount FtpTestServer::Account(bool passive) const {
  TFtpAccount account;
  account.Host = QStringLiteral("127.0.0.1");
  account.Port = QString::number(m_port);
  account.User = m_options.User;
  account.Password = m_options.Password;
  account.TransferMode = passive ? QStringLiteral("passive") : QStringLiteral("active");
  return account;
}

QStringList FtpTestServer::Journal() const {
  return QString::fromUtf8(Slurp(m_state + QStringLiteral("/journal"))).split(u'\n', Qt::SkipEmptyParts);
}

QStringList FtpTestServer::JournalOf(const QString& verb) const {
  QStringList result;
  for (const QString& line : Journal())
    if (line == verb || line.startsWith(verb + u' ')) result << line;
  return result;
}

}  // namespace brivo::test
