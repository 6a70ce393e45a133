/*
 * Runs real FTP, FTPS and SFTP servers as child processes for network tests. ServerProcess owns
 * one state folder and one child. Launch forks, puts the child in its own process group, ties its
 * life to the test runner and sends its output to a log file, then polls a readiness check until
 * it holds, the child exits or 15 seconds pass. Signals reach the whole process tree, found
 * through /proc parent links. TestSystemUser creates a local account named after the runner's pid,
 * which needs root. The FTPS and SFTP servers write keys and a config into the state folder and
 * listen on a port from FreePort; NewCertificate and NewHostKey restart them with fresh keys.
 */
#include "SecureTestServers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace brivo::test {

namespace {

// A missing file reads as empty, so Log works before either log file exists.
QByteArray Slurp(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed open or short write throws, so a server never starts from a partial config.
void WriteText(const QString& path, const QByteArray& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

// A plain TCP connect to loopback; success means something is listening there. The socket is
// closed either way.
bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(quint16(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// Searches a fixed list of system folders in order, not PATH, and returns the first executable
// match, or an empty string.
QString Tool(const char* name) {
  for (const char* folder : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
    const QString path = QString::fromLatin1(folder) + QLatin1String(name);
    if (QFileInfo(path).isExecutable()) return path;
  }
  return {};
}

// Names the first missing tool, or returns empty when all are present; callers treat empty as "can
// run".
QString Missing(std::initializer_list<const char*> tools) {
  for (const char* tool : tools)
    if (Tool(tool).isEmpty()) return QStringLiteral("%1 is not installed (scripts/deps.sh)").arg(QLatin1String(tool));
  return {};
}

}  // namespace

ServerProcess::ServerProcess() {
  // The pid and the object's address make the folder unique among ServerProcess objects alive at
  // once; a leftover folder of the same name is cleared first.
  m_state = QDir::tempPath() + QStringLiteral("/brivo-server-%1-%2/").arg(getpid()).arg(quintptr(this));
  QDir(m_state).removeRecursively();
  QDir().mkpath(m_state);
  // The servers drop to the test user for some work and must reach their files.
  QFile::setPermissions(m_state, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                     QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
}

ServerProcess::~ServerProcess() {
  // The server is killed before its folder is removed, so it is not writing into it.
  Kill();
  QDir(m_state).removeRecursively();
}

QByteArray ServerProcess::Log() const {
  return Slurp(m_state + QStringLiteral("server.log")) + Slurp(m_state + QStringLiteral("vsftpd.log"));
}

// Ready means a connect to the port succeeds.
void ServerProcess::Start(const QStringList& argv, int port) { Launch(argv, [port] { return Accepts(port); }); }

void ServerProcess::StartWithoutPort(const QStringList& argv, const QString& ready) {
  // An empty ready path counts as ready at once.
  Launch(argv, [ready] { return ready.isEmpty() || QFileInfo::exists(ready); });
}

// argv[0] must be a full path, because execv does not search PATH. All strings are converted
// before fork, and args keeps the bytes that raw points to alive until execv.
void ServerProcess::Launch(const QStringList& argv, const std::function<bool()>& ready) {
  std::vector<std::string> args;
  for (const QString& a : argv) args.push_back(a.toStdString());
  std::vector<char*> raw;
  for (std::string& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  const std::string log = (m_state + QStringLiteral("server.log")).toStdString();
  const pid_t parent = getpid();
  m_pid = fork();
  if (m_pid < 0) throw std::runtime_error("fork failed");
  if (m_pid == 0) {
    // setpgid is called in both child and parent, so the group exists whichever of them runs
    // first.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // PR_SET_PDEATHSIG acts only on a later death of the parent. If the runner already died
    // between fork and prctl, the child was reparented, which this pid comparison catches.
    if (getppid() != parent) _exit(127);
    // Output to a file, never to the test runner's pipes, which an orphan would hold open.
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    // Closes inherited descriptors from 3 up, so the server holds none of the runner's sockets or
    // pipes.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    execv(raw[0], raw.data());
    _exit(127);
  }
  setpgid(m_pid, m_pid);
  QElapsedTimer timer;
  timer.start();
  // Every 20 ms: a child that has already exited is reaped and m_pid is cleared so Kill does
  // nothing later. After 15,000 ms the tree is killed.
  while (!ready()) {
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      throw std::runtime_error("server did not start: " + Log().toStdString());
    }
    if (timer.elapsed() > 15000) {
      Kill();
      throw std::runtime_error("server did not listen: " + Log().toStdString());
    }
    QThread::msleep(20);
  }
}

QList<pid_t> ServerProcess::Tree() const {
  // The servers start a session of their own for each connection, outside the process group:
  // the tree is found through the parent links, read once, before anything is signalled.
  QMultiHash<pid_t, pid_t> children;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool numeric = false;
    const pid_t pid = entry.toInt(&numeric);
    if (!numeric) continue;
    const QByteArray stat = Slurp(QStringLiteral("/proc/%1/stat").arg(pid));
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1) children.insert(pid_t(fields[1].toInt()), pid);
  }
  QList<pid_t> tree{m_pid};
  // The list grows while it is walked, so each added process has its own children appended when
  // its turn comes, giving the whole tree.
  for (qsizetype i = 0; i < tree.size(); ++i) tree += children.values(tree[i]);
  return tree;
}

void ServerProcess::Signal(int signal) {
  // With no running child there is nothing to signal.
  if (m_pid <= 0) return;
  for (pid_t pid : Tree()) ::kill(pid, signal);
}

void ServerProcess::Kill() {
  if (m_pid <= 0) return;
  Signal(SIGKILL);  // a stopped process ends as well
  int status = 0;
  // Only the direct child is reaped; it is waited for so it does not remain as a zombie.
  waitpid(m_pid, &status, 0);
  m_pid = -1;
}

// The zero-initialised address has port 0, so bind lets the kernel choose one, and getsockname
// reads it back. The socket is then closed so the server can bind that port.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("no free port");
  ::close(fd);
  return ntohs(address.sin_port);
}

// Closing the write channel gives the tool end-of-file after the input. Failing to start within 10
// s, running over 60 s (the tool is then killed) or crashing all return -1; otherwise the exit
// code is returned. output gets standard output followed by standard error, not interleaved.
int RunTool(const QString& program, const QStringList& args, const QByteArray& input, QByteArray* output) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForStarted(10000)) return -1;
  process.write(input);
  process.closeWriteChannel();
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return -1;
  }
  if (output) *output = process.readAllStandardOutput() + process.readAllStandardError();
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// --- the user ----------------------------------------------------------------------------------

QString TestSystemUser::SkipReason() {
  if (geteuid() != 0) return QStringLiteral("making a local user for the server needs root");
  return Missing({"useradd", "userdel", "chpasswd"});
}

TestSystemUser::TestSystemUser(const QString& home) {
  // Users of runs that died: their process is gone.
  static const QRegularExpression ours(QStringLiteral("^brivo(\\d+):"), QRegularExpression::MultilineOption);
  for (auto it = ours.globalMatch(QString::fromUtf8(Slurp(QStringLiteral("/etc/passwd")))); it.hasNext();) {
    const auto match = it.next();
    if (::kill(pid_t(match.captured(1).toInt()), 0) != 0 && errno == ESRCH)
      RunTool(Tool("userdel"), {QStringLiteral("brivo") + match.captured(1)});
  }
  Name = QStringLiteral("brivo%1").arg(getpid());
  // Any user with this name is deleted first; that result is ignored, since usually there is none.
  RunTool(Tool("userdel"), {Name});
  if (RunTool(Tool("useradd"), {QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"), home,
                                QStringLiteral("--shell"), QStringLiteral("/bin/sh"), Name}) != 0)
    throw std::runtime_error("useradd failed");
  // The password through standard input, never as an argument that ps would show.
  if (RunTool(Tool("chpasswd"), {}, (Name + u':' + Password + u'\n').toUtf8()) != 0)
    throw std::runtime_error("chpasswd failed");
  // The home folder already exists, because useradd was told not to create it, so ownership is
  // handed to the new user here.
  if (RunTool(Tool("chown"), {Name + u':' + Name, home}) != 0) throw std::runtime_error("chown failed");
}

TestSystemUser::~TestSystemUser() { RunTool(Tool("userdel"), {Name}); }

// --- FTPS --------------------------------------------------------------------------------------

QString FtpsTestServer::SkipReason() {
  // The user's reason comes first, since without root the tools are irrelevant.
  const QString user = TestSystemUser::SkipReason();
  return user.isEmpty() ? Missing({"vsftpd", "openssl"}) : user;
}

FtpsTestServer::FtpsTestServer(const QString& home, const TestSystemUser& user) : m_user(user), m_home(home) {
  m_port = FreePort();
  // The empty folder is named by secure_chroot_dir in the config that Start writes.
  QDir().mkpath(m_process.State() + QStringLiteral("empty"));
  Start();
}

void FtpsTestServer::Start() {
  const QString state = m_process.State();
  // The generation number in the file names lets NewCertificate make new files instead of
  // overwriting the running server's.
  const QString cert = state + QStringLiteral("cert%1.pem").arg(m_generation);
  const QString key = state + QStringLiteral("key%1.pem").arg(m_generation);
  if (RunTool(Tool("openssl"), {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                                QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
                                QStringLiteral("-subj"), QStringLiteral("/CN=localhost")}) != 0)
    throw std::runtime_error("openssl req failed");
  QByteArray printed;
  RunTool(Tool("openssl"), {QStringLiteral("x509"), QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                            QStringLiteral("-sha256"), QStringLiteral("-in"), cert},
          {}, &printed);
  // The fingerprint line has the form name=value; section keeps what follows the first '='.
  m_fingerprint = QString::fromLatin1(printed).trimmed().section(u'=', 1);
  const QString config = state + QStringLiteral("vsftpd.conf");
  // state ends with '/', so "%2empty" and "%2vsftpd.log" lie inside the state folder. The second
  // arg call fills %2, %3 and %4, because %1 was already replaced by the port.
  WriteText(config, QStringLiteral("listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=%1\n"
                                   "background=NO\nanonymous_enable=NO\nlocal_enable=YES\nwrite_enable=YES\n"
                                   "local_umask=022\nchroot_local_user=YES\nallow_writeable_chroot=YES\n"
                                   "pasv_enable=YES\npasv_address=127.0.0.1\nport_enable=YES\nseccomp_sandbox=NO\n"
                                   "secure_chroot_dir=%2empty\npam_service_name=vsftpd\n"
                                   "ssl_enable=YES\nrsa_cert_file=%3\nrsa_private_key_file=%4\n"
                                   "force_local_logins_ssl=YES\nforce_local_data_ssl=YES\nrequire_ssl_reuse=NO\n"
                                   "allow_anon_ssl=NO\nxferlog_enable=YES\nlog_ftp_protocol=YES\nvsftpd_log_file=%2vsftpd.log\n")
                           .arg(m_port)
                           .arg(state, cert, key)
                           .toUtf8());
  // Start returns only once the port accepts connections.
  m_process.Start({Tool("vsftpd"), config}, m_port);
}

// The restart reuses m_port, so accounts made earlier still point at the server.
void FtpsTestServer::NewCertificate() {
  m_process.Kill();
  ++m_generation;
  Start();
}

TFtpAccount FtpsTestServer::Account(bool passive) const {
  TFtpAccount account;
  account.Protocol = TFtpProtocol::Ftps;
  account.Host = QStringLiteral("127.0.0.1");
  account.Port = QString::number(m_port);
  account.User = m_user.Name;
  account.Password = m_user.Password;
  account.TransferMode = passive ? QStringLiteral("passive") : QStringLiteral("active");
  return account;
}

// --- SFTP --------------------------------------------------------------------------------------

QString SftpTestServer::SkipReason() {
  const QString user = TestSystemUser::SkipReason();
  return user.isEmpty() ? Missing({"sshd", "ssh-keygen"}) : user;
}

SftpTestServer::SftpTestServer(const QString& home, const TestSystemUser& user) : m_user(user), m_home(home) {
  m_port = FreePort();
  // Created before sshd starts, since sshd refuses to run without it.
  QDir().mkpath(QStringLiteral("/run/sshd"));  // privilege separation needs it
  // An empty authorized_keys exists from the start, before MakeClientKey appends to it.
  WriteText(m_process.State() + QStringLiteral("authorized_keys"), {});
  Start();
}

void SftpTestServer::Start() {
  const QString state = m_process.State();
  const QString hostKey = state + QStringLiteral("host%1").arg(m_generation);
  if (RunTool(Tool("ssh-keygen"), {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                                   QStringLiteral("-N"), QString(), QStringLiteral("-f"), hostKey}) != 0)
    throw std::runtime_error("ssh-keygen failed");
  QByteArray printed;
  RunTool(Tool("ssh-keygen"), {QStringLiteral("-l"), QStringLiteral("-E"), QStringLiteral("sha256"),
                               QStringLiteral("-f"), hostKey + QStringLiteral(".pub")},
          {}, &printed);
  // ssh-keygen -l prints "bits fingerprint comment (type)"; the second blank-separated field is
  // the fingerprint.
  m_fingerprint = QString::fromLatin1(printed).section(u' ', 1, 1);
  const QString config = state + QStringLiteral("sshd_config");
  WriteText(config, QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2\nPidFile %3sshd.pid\n"
                                   "UsePAM no\nPasswordAuthentication yes\nKbdInteractiveAuthentication no\n"
                                   "PubkeyAuthentication yes\nAuthorizedKeysFile %3authorized_keys\nStrictModes no\n"
                                   "PermitRootLogin no\nAllowUsers %4\nSubsystem sftp internal-sftp\n")
                           .arg(m_port)
                           .arg(hostKey, state, m_user.Name)
                           .toUtf8());
  // -D keeps sshd in the foreground as the tracked child, and -e sends its log to standard error,
  // which goes to server.log.
  m_process.Start({Tool("sshd"), QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config}, m_port);
}

void SftpTestServer::NewHostKey() {
  m_process.Kill();
  ++m_generation;
  Start();
}

// Old key files are removed first, since ssh-keygen would otherwise stop at an overwrite question.
// Each call appends its public key, so keys from earlier calls stay authorized.
QString SftpTestServer::MakeClientKey(const QString& passphrase) {
  const QString key = m_process.State() + QStringLiteral("client%1").arg(m_generation);
  QFile::remove(key);
  QFile::remove(key + QStringLiteral(".pub"));
  if (RunTool(Tool("ssh-keygen"), {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                                   QStringLiteral("-N"), passphrase, QStringLiteral("-f"), key}) != 0)
    throw std::runtime_error("ssh-keygen failed");
  QFile authorized(m_process.State() + QStringLiteral("authorized_keys"));
  if (!authorized.open(QIODevice::Append)) throw std::runtime_error("cannot write authorized_keys");
  authorized.write(Slurp(key + QStringLiteral(".pub")));
  return key;
}

TFtpAccount SftpTestServer::Account() const {
  TFtpAccount account;
  account.Protocol = TFtpProtocol::Sftp;
  account.Host = QStringLiteral("127.0.0.1");
  account.Port = QString::number(m_port);
  account.User = m_user.Name;
  account.Password = m_user.Password;
  return account;
}

}  // namespace brivo::test
