/*
 * Builds the FTP account for a subcommand. The saved account is loaded first, and each option
 * given replaces one field. The password comes from a file, from standard input or from
 * BRIVO_FTP_PASSWORD. Host and port are checked last. Every problem is printed through UsageError
 * and ends in false.
 */
#include "cli/FtpOptions.h"

#include <QFile>

namespace brivo::cli {

// Options given a value name take an argument; passive and active are plain flags.
QList<QCommandLineOption> FtpAccountOptions() {
  return {
      {QStringLiteral("protocol"), QStringLiteral("ftp, ftps (explicit TLS) or sftp."), QStringLiteral("ftp|ftps|sftp")},
      {QStringLiteral("host"), QStringLiteral("Host, without a scheme."), QStringLiteral("H")},
      {QStringLiteral("port"), QStringLiteral("Port (default 21, 22 for sftp)."), QStringLiteral("P")},
      {QStringLiteral("user"), QStringLiteral("Login."), QStringLiteral("U")},
      {QStringLiteral("password-file"), QStringLiteral("Read the password from this file ('-': standard input)."),
       QStringLiteral("F")},
      {QStringLiteral("key-file"), QStringLiteral("SFTP: a private key tried before the password."), QStringLiteral("K")},
      {QStringLiteral("dir"), QStringLiteral("Remote folder."), QStringLiteral("D")},
      {QStringLiteral("passive"), QStringLiteral("Passive transfer mode (ftp, ftps).")},
      {QStringLiteral("active"), QStringLiteral("Active transfer mode (ftp, ftps).")},
      {QStringLiteral("trust"),
       QStringLiteral("Trust the server presenting this certificate or host key fingerprint, and remember it."),
       QStringLiteral("FINGERPRINT")},
  };
}

bool FtpAccountFromOptions(Context& ctx, const QCommandLineParser& parser, TFtpAccount& account) {
  account = LoadFtpAccount(FtpAccountFilePath(), false);
  if (parser.isSet(QStringLiteral("protocol"))) {
    const QString protocol = parser.value(QStringLiteral("protocol")).toLower();
    // The text is lower-cased, so "SFTP" is accepted. It passes only when mapping it to a protocol
    // and back gives the same text.
    if (protocol != FtpProtocolKey(FtpProtocolFromKey(protocol))) {
      UsageError(ctx, QStringLiteral("--protocol wants ftp, ftps or sftp, not %1").arg(protocol));
      return false;
    }
    const TFtpProtocol chosen = FtpProtocolFromKey(protocol);
    // A stored port that is only the old protocol's default follows the new protocol.
    if (!parser.isSet(QStringLiteral("port")) && account.Protocol != chosen &&
        account.Port.trimmed() == QString::number(FtpDefaultPort(account.Protocol)))
      account.Port = QString::number(FtpDefaultPort(chosen));
    account.Protocol = chosen;
  }
  const auto take = [&](const char* name, QString& field) {
    if (parser.isSet(QLatin1String(name))) field = parser.value(QLatin1String(name));
  };
  take("host", account.Host);
  take("port", account.Port);
  take("user", account.User);
  take("dir", account.Dir);
  take("key-file", account.KeyFile);
  if (parser.isSet(QStringLiteral("password-file"))) {
    QFile file(parser.value(QStringLiteral("password-file")));
    // "-" reads the password from standard input.
    const bool ok = file.fileName() == u"-" ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    if (!ok) {
      UsageError(ctx, QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
      return false;
    }
    QByteArray bytes = file.readAll();
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    account.Password = QString::fromUtf8(bytes);
  } else if (qEnvironmentVariableIsSet("BRIVO_FTP_PASSWORD")) {
    account.Password = qEnvironmentVariable("BRIVO_FTP_PASSWORD");
  }
  if (parser.isSet(QStringLiteral("passive")) && parser.isSet(QStringLiteral("active"))) {
    UsageError(ctx, QStringLiteral("--passive and --active exclude each other"));
    return false;
  }
  if (parser.isSet(QStringLiteral("passive"))) account.TransferMode = QStringLiteral("passive");
  if (parser.isSet(QStringLiteral("active"))) account.TransferMode = QStringLiteral("active");
  // Checked after every override, so a bad saved value is refused too.
  for (const QString& problem : {FtpHostProblem(account.Host), FtpPortProblem(account.Port)}) {
    if (!problem.isEmpty()) {
      UsageError(ctx, problem);
      return false;
    }
  }
  return true;
}

}  // namespace brivo::cli
