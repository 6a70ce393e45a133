// upload: sends a published folder to the stored FTP account (or the one given by flags).

#include "cli/Cli.h"
#include "cli/FtpOptions.h"
#include "ftp/FtpAccount.h"
#include "ftp/FtpUploadSession.h"

#include <QFileInfo>
#include <QTimer>

namespace brivo::cli {
namespace {

// Parses the upload flags, fills an account from the flags and the stored account, opens a session
// and then runs it to the end. It returns kUsage for bad arguments, kFailed when connecting or
// sending fails, kCancelled on Ctrl+C and kOk when every file was handled.
int RunUpload(Context& ctx) {
  QCommandLineParser parser;
  parser.addPositionalArgument(QStringLiteral("PUBLISHED_DIR"), QStringLiteral("The published folder to send."));
  parser.addOptions(FtpAccountOptions());
  parser.addOptions({
      {QStringLiteral("only-changed"),
       QStringLiteral("Send only files whose content differs from what the last upload here sent.")},
      {QStringLiteral("all"), QStringLiteral("Send and replace every file (the default, unless the account says otherwise).")},
      {QStringLiteral("mkdir"), QStringLiteral("Make the remote folder and its parents when missing.")},
      {QStringLiteral("timeout"), QStringLiteral("Give up after this many seconds without progress (default 60)."),
       QStringLiteral("S")},
  });
  bool done = false;
  // When Parse sets done, the command ends at once with the code Parse gives. Otherwise it goes on
  // to check the arguments.
  if (int code = Parse(ctx, parser,
                       QStringLiteral("usage: brivo-vp upload PUBLISHED_DIR [--protocol ftp|ftps|sftp] [--host H] "
                                      "[--port P] [--user U] [--password-file F] [--key-file K] [--dir D] [--mkdir] "
                                      "[--passive|--active] [--only-changed|--all] [--trust FINGERPRINT] "
                                      "[--timeout S]\n\n"
                                      "Uploads a published folder by FTP, FTPS or SFTP into the remote folder, one "
                                      "line per file, replacing files already there. Values not given come from "
                                      "the stored account. With --only-changed, files sent before with the same "
                                      "content are left alone."),
                       &done);
      done)
    return code;
  if (parser.positionalArguments().size() != 1) {
    return UsageError(ctx, QStringLiteral("give exactly one PUBLISHED_DIR"));
  }
  const QString folder = parser.positionalArguments().first();
  // Only an existing folder is accepted; a file path or a missing path is a usage error, so
  // nothing is contacted.
  if (!QFileInfo(folder).isDir()) {
    return UsageError(ctx, QStringLiteral("not a folder: %1").arg(folder));
  }
  TFtpAccount account;
  // FtpAccountFromOptions reports its own problem, so only the usage code is returned here.
  if (!FtpAccountFromOptions(ctx, parser, account)) return kUsage;
  // This check runs after the account is built, so a bad account flag is reported before this
  // conflict.
  if (parser.isSet(QStringLiteral("only-changed")) && parser.isSet(QStringLiteral("all"))) {
    return UsageError(ctx, QStringLiteral("--only-changed and --all exclude each other"));
  }

  // The session gets the absolute folder path, so a relative PUBLISHED_DIR does not depend on the
  // working directory after this point.
  TFtpUploadSession session(account, QFileInfo(folder).absoluteFilePath());
  // Each setter is called only when its flag is given; with neither flag the session keeps
  // whatever setting it already had.
  if (parser.isSet(QStringLiteral("only-changed"))) session.SetOnlyChanged(true);
  if (parser.isSet(QStringLiteral("all"))) session.SetOnlyChanged(false);
  // An empty value is passed when --trust is absent.
  session.SetAcceptFingerprint(parser.value(QStringLiteral("trust")));
  session.SetCreateRemoteFolder(parser.isSet(QStringLiteral("mkdir")));
  if (parser.isSet(QStringLiteral("timeout"))) {
    bool ok = false;
    const int seconds = parser.value(QStringLiteral("timeout")).toInt(&ok);
    if (!ok || seconds < 1) {
      return UsageError(ctx, QStringLiteral("--timeout wants a number of seconds"));
    }
    // The first value is capped at 30 seconds and the second is the full timeout; both are in
    // milliseconds. For example, --timeout 90 passes 30000 and 90000, and --timeout 10 passes
    // 10000 and 10000.
    session.SetTimeouts(std::min(seconds, 30) * 1000, seconds * 1000);
  }

  if (!ctx.quiet) ctx.out << FtpConnectingText(account.Host) << Qt::endl;
  if (!session.Open()) {
    ctx.err << "Connection Failed\nReason : " << session.ErrorText() << Qt::endl;
    // A failed open that left a fingerprint behind gets a hint to rerun with --trust and that
    // fingerprint.
    if (!session.UntrustedFingerprint().isEmpty())
      ctx.err << "To trust this server, check the fingerprint and run again with --trust "
              << session.UntrustedFingerprint() << Qt::endl;
    return kFailed;
  }
  if (!ctx.quiet) ctx.out << "Remote Folder: " << session.RemoteFolder() << Qt::endl;
  // Connected before Start, so the notice for the first file is printed too. Skipped files are
  // listed with a note but are not sent.
  QObject::connect(&session, &TFtpUploadSession::FileStarted, [&](const TFtpFileNotice& n) {
    if (!ctx.quiet)
      ctx.out << FtpCounterText(n.Counter, n.Total) << ' ' << n.LocalPath << " -> " << n.RemotePath
              << (n.Skipped ? "  (unchanged, not sent)" : "") << Qt::endl;
  });
  // Ctrl+C stops the walk before its next file.
  QTimer poll;
  // Every 100 ms, a pending cancel request on the terminal progress is turned into
  // session.Cancel().
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (ctx.progress.CancelRequested()) session.Cancel();
  });
  poll.start(100);
  session.Start();
  session.WaitForFinished();
  // The final state picks the message and the exit code.
  switch (session.State()) {
    case TFtpUploadState::Complete:
      if (!ctx.quiet)
        ctx.out << "Upload Complete: " << FtpSentCountText(session.SentCount(), session.UnchangedCount()) << "\n"
                << "Possible URL : " << session.Address().Suggested << "\n"
                << session.Address().Full << Qt::endl;
      return kOk;
    case TFtpUploadState::Cancelled:
      PrintError(ctx, QStringLiteral("upload cancelled; the files sent so far stay on the server"));
      return kCancelled;
    // Every state other than Complete and Cancelled is reported as a failure, with the counts
    // reached before it.
    default:
      ctx.err << "Connection Failed\nReason : " << session.ErrorText() << "\n"
              << FtpSentCountText(session.SentCount(), session.UnchangedCount()) << " before it failed" << Qt::endl;
      return kFailed;
  }
}

// A namespace-scope object, built before main runs, that pairs the name "upload" and its summary
// with RunUpload.
const Registration reg{{QStringLiteral("upload"), QStringLiteral("Upload a published folder by FTP"), &RunUpload}};

}  // namespace
}  // namespace brivo::cli
