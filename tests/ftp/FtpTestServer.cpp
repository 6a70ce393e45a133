/*
 * Runs the FTP test server script under /usr/bin/python3 through ServerProcess. The script gets a
 * port file, the credentials, the home folder, a journal file in the process's state folder and
 * the optional behaviour flags. Startup waits until the port file exists and then reads the port
 * from it. Kill, Stop and Resume forward signals to the server's process tree, and the journal
 * methods read back the commands the script recorded.
 */
#include "FtpTestServer.h"

#include <QFile>
#include <csignal>

namespace brivo::test {

namespace {
// A missing or unreadable file reads as empty, so a journal not yet written gives no lines.
QByteArray Slurp(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

FtpTestServer::FtpTestServer(const QString& home, const Options& options) : m_options(options) {
  // The script writes its port to the file once it listens.
  const QString portFile = m_process.State() + QStringLiteral("port");
  QStringList args = {QStringLiteral("/usr/bin/python3"), QStringLiteral(BRIVO_SOURCE_DIR "/tests/ftp/ftp_server.py"),
                      portFile, options.User, options.Password, home, QStringLiteral("--journal"),
                      m_process.State() + QStringLiteral("journal")};
  if (options.ReadLimit > 0) args << QStringLiteral("--read-limit") << QString::number(options.ReadLimit);
  if (!options.NoMkdir.isEmpty()) args << QStringLiteral("--no-mkdir") << options.NoMkdir;
  if (options.IgnoreCase) args << QStringLiteral("--ignore-case");
  m_process.StartWithoutPort(args, portFile);
  // trimmed drops the trailing newline before the number is parsed.
  m_port = Slurp(portFile).trimmed().toInt();
}

void FtpTestServer::Kill() { m_process.Kill(); }
void FtpTestServer::Stop() { m_process.Signal(SIGSTOP); }
void FtpTestServer::Resume() { m_process.Signal(SIGCONT); }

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
  // Splitting skips empty parts, so the final newline adds no entry.
  return QString::fromUtf8(Slurp(m_process.State() + QStringLiteral("journal"))).split(u'\n', Qt::SkipEmptyParts);
}

QStringList FtpTestServer::JournalOf(const QString& verb) const {
  QStringList result;
  for (const QString& line : Journal())
    if (line == verb || line.startsWith(verb + u' ')) result << line;
  return result;
}

}  // namespace brivo::test
