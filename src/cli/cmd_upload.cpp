// upload: sends a published folder to the stored FTP account (or the one given by flags).

#include "cli/Cli.h"
#include "ftp/FtpAccount.h"
#include "ftp/FtpUploadSession.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace brivo::cli {
namespace {

// Flags over the stored account; false (after printing why) when a value is unusable.
bool AccountFromFlags(Context& ctx, QCommandLineParser& parser, TFtpAccount& account) {
  account = LoadFtpAccount(FtpAccountFilePath(), false);
  const auto take = [&](const char* name, QString& field) {
    if (parser.isSet(QLatin1String(name))) field = parser.value(QLatin1String(name));
  };
  take("host", account.Host);
  take("port", account.Port);
  take("user", account.User);
  take("dir", account.Dir);
  if (parser.isSet(QStringLiteral("password-file"))) {
    // A password never on the command line, where every user of the machine can read it.
    QFile file(parser.value(QStringLiteral("password-file")));
    const bool ok = file.fileName() == u"-" ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    if (!ok) {
      PrintError(ctx, QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
      return false;
    }
    QByteArray bytes = file.readAll();
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    account.Password = QString::fromUtf8(bytes);
  }
  if (parser.isSet(QStringLiteral("passive")) && parser.isSet(QStringLiteral("active"))) {
    PrintError(ctx, QStringLiteral("--passive and --active exclude each other"));
    return false;
  }
  if (parser.isSet(QStringLiteral("passive"))) account.TransferMode = QStringLiteral("passive");
  if (parser.isSet(QStringLiteral("active"))) account.TransferMode = QStringLiteral("active");
  for (const QString& problem : {FtpHostProblem(account.Host), FtpPortProblem(account.Port)}) {
    if (!problem.isEmpty()) {
      PrintError(ctx, problem);
      return false;
    }
  }
  return true;
}

int RunUpload(Context& ctx) {
  QCommandLineParser parser;
  parser.addPositionalArgument(QStringLiteral("PUBLISHED_DIR"), QStringLiteral("The published folder to send."));
  parser.addOptions({
      {QStringLiteral("host"), QStringLiteral("FTP host, without ftp://."), QStringLiteral("H")},
      {QStringLiteral("port"), QStringLiteral("FTP port."), QStringLiteral("P")},
      {QStringLiteral("user"), QStringLiteral("Login."), QStringLiteral("U")},
      {QStringLiteral("password-file"), QStringLiteral("Read the password from this file ('-': standard input)."),
       QStringLiteral("F")},
      {QStringLiteral("dir"), QStringLiteral("Remote folder to upload into."), QStringLiteral("D")},
      {QStringLiteral("passive"), QStringLiteral("Passive transfer mode.")},
      {QStringLiteral("active"), QStringLiteral("Active transfer mode.")},
      {QStringLiteral("all"), QStringLiteral("Send every file, also those the server already has unchanged.")},
      {QStringLiteral("mkdir"), QStringLiteral("Make the remote folder and its parents when missing.")},
      {QStringLiteral("timeout"), QStringLiteral("Give up after this many seconds without progress (default 3600)."),
       QStringLiteral("S")},
  });
  bool done = false;
  if (int code = Parse(ctx, parser,
                       QStringLiteral("usage: brivo-vp upload PUBLISHED_DIR [--host H] [--port P] [--user U] "
                                      "[--password-file F] [--dir D] [--mkdir] [--passive|--active] [--all]\n\n"
                                      "Uploads a published folder by FTP into the remote folder, one line per "
                                      "file. Values not given come from the stored FTP account. Files the "
                                      "server already holds with the same size and a time not older than the "
                                      "local one are skipped unless --all is given."),
                       &done);
      done)
    return code;
  if (parser.positionalArguments().size() != 1) {
    return UsageError(ctx, QStringLiteral("give exactly one PUBLISHED_DIR"));
  }
  const QString folder = parser.positionalArguments().first();
  if (!QFileInfo(folder).isDir()) {
    return UsageError(ctx, QStringLiteral("not a folder: %1").arg(folder));
  }
  TFtpAccount account;
  if (!AccountFromFlags(ctx, parser, account)) return kUsage;

  TFtpUploadSession session(account, QFileInfo(folder).absoluteFilePath());
  session.SetSkipUnchanged(!parser.isSet(QStringLiteral("all")));
  session.SetCreateRemoteFolder(parser.isSet(QStringLiteral("mkdir")));
  if (parser.isSet(QStringLiteral("timeout"))) {
    bool ok = false;
    const int seconds = parser.value(QStringLiteral("timeout")).toInt(&ok);
    if (!ok || seconds < 1) {
      return UsageError(ctx, QStringLiteral("--timeout wants a number of seconds"));
    }
    session.SetTimeouts(seconds * 1000, seconds * 1000);
  }

  if (!ctx.quiet) ctx.out << FtpConnectingText(account.Host) << Qt::endl;
  if (!session.Open()) {
    ctx.err << "Connection Failed\nReason : " << session.ErrorText() << Qt::endl;
    return kFailed;
  }
  if (!ctx.quiet) ctx.out << "Remote Folder: " << session.RemoteFolder() << Qt::endl;
  int sent = 0, skipped = 0;
  QObject::connect(&session, &TFtpUploadSession::FileStarted, [&](const TFtpFileNotice& n) {
    (n.Skipped ? skipped : sent)++;
    if (!ctx.quiet)
      ctx.out << FtpCounterText(n.Counter, n.Total) << ' ' << n.LocalPath << " -> " << n.RemotePath
              << (n.Skipped ? "  (unchanged, skipped)" : "") << Qt::endl;
  });
  // Ctrl+C stops the walk before its next file.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (ctx.progress.CancelRequested()) session.Cancel();
  });
  poll.start(100);
  session.Start();
  session.WaitForFinished();
  switch (session.State()) {
    case TFtpUploadState::Complete:
      if (!ctx.quiet)
        ctx.out << "Upload Complete: " << sent << " sent, " << skipped << " unchanged\n"
                << "Possible URL : " << session.Address().Suggested << "\n"
                << session.Address().Full << Qt::endl;
      return kOk;
    case TFtpUploadState::Cancelled:
      PrintError(ctx, QStringLiteral("upload cancelled; the files sent so far stay on the server"));
      return kCancelled;
    default:
      ctx.err << "Connection Failed\nReason : " << session.ErrorText() << Qt::endl;
      return kFailed;
  }
}

const Registration reg{{QStringLiteral("upload"), QStringLiteral("Upload a published folder by FTP"), &RunUpload}};

}  // namespace
}  // namespace brivo::cli
