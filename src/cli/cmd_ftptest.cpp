// ftp-test: Test Connection with the stored FTP account (or the one given by flags).

#include "cli/Cli.h"
#include "ftp/FtpAccount.h"

#include <QFile>

namespace brivo::cli {
namespace {

int RunFtpTest(Context& ctx) {
  QCommandLineParser parser;
  parser.addOptions({
      {QStringLiteral("host"), QStringLiteral("FTP host, without ftp://."), QStringLiteral("H")},
      {QStringLiteral("port"), QStringLiteral("FTP port."), QStringLiteral("P")},
      {QStringLiteral("user"), QStringLiteral("Login."), QStringLiteral("U")},
      {QStringLiteral("password-file"), QStringLiteral("Read the password from this file ('-': standard input)."),
       QStringLiteral("F")},
      {QStringLiteral("dir"), QStringLiteral("Default host directory; empty asks the server."), QStringLiteral("D")},
      {QStringLiteral("passive"), QStringLiteral("Passive transfer mode.")},
      {QStringLiteral("active"), QStringLiteral("Active transfer mode.")},
  });
  bool done = false;
  if (int code = Parse(ctx, parser,
                       QStringLiteral("usage: brivo-vp ftp-test [--host H] [--port P] [--user U] "
                                      "[--password-file F] [--dir D] [--passive|--active]\n\n"
                                      "Connects and logs in with the stored FTP account (values given override "
                                      "it); with an empty default folder it shows the server's initial folder."),
                       &done);
      done)
    return code;
  if (!parser.positionalArguments().isEmpty()) {
    return UsageError(ctx, QStringLiteral("ftp-test takes no arguments"));
  }
  TFtpAccount account = LoadFtpAccount(FtpAccountFilePath(), false);
  const auto take = [&](const char* name, QString& field) {
    if (parser.isSet(QLatin1String(name))) field = parser.value(QLatin1String(name));
  };
  take("host", account.Host);
  take("port", account.Port);
  take("user", account.User);
  take("dir", account.Dir);
  if (parser.isSet(QStringLiteral("password-file"))) {
    QFile file(parser.value(QStringLiteral("password-file")));
    const bool ok = file.fileName() == u"-" ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    if (!ok) {
      return UsageError(ctx, QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
    }
    QByteArray bytes = file.readAll();
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    account.Password = QString::fromUtf8(bytes);
  }
  if (parser.isSet(QStringLiteral("passive"))) account.TransferMode = QStringLiteral("passive");
  if (parser.isSet(QStringLiteral("active"))) account.TransferMode = QStringLiteral("active");
  if (const QString problem = FtpHostProblem(account.Host); !problem.isEmpty()) {
    return UsageError(ctx, problem);
  }

  ctx.out << "Connecting to " << account.Host << ':' << FtpPortNumber(account.Port)
          << (account.Passive() ? " (passive)" : " (active)") << " ..." << Qt::endl;
  const TFtpTestResult result = TestFtpConnection(account.Host, account.Port, account.User, account.Password,
                                                  account.Dir, account.Passive());
  ctx.out << result.Status << Qt::endl;
  if (result.AutoDetected) ctx.out << "Default Host Directory: " << result.DetectedFolder << "  (Auto Detected)" << Qt::endl;
  return result.Connected ? kOk : kFailed;
}

const Registration reg{{QStringLiteral("ftp-test"), QStringLiteral("Test the FTP connection"), &RunFtpTest}};

}  // namespace
}  // namespace brivo::cli
