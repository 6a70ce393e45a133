// ftp-test: Test Connection with the stored FTP account (or the one given by flags).

#include "cli/Cli.h"
#include "cli/FtpOptions.h"
#include "ftp/FtpAccount.h"

namespace brivo::cli {
namespace {

// Parses the account options, prints where it will connect, tests the connection, and prints the
// status with any fingerprint or detected folder. The exit code is kOk only when the test
// connected.
int RunFtpTest(Context& ctx) {
  QCommandLineParser parser;
  parser.addOptions(FtpAccountOptions());
  bool done = false;
  if (int code = Parse(ctx, parser,
                       QStringLiteral("usage: brivo-vp ftp-test [--protocol ftp|ftps|sftp] [--host H] [--port P] "
                                      "[--user U] [--password-file F] [--key-file K] [--dir D] [--passive|--active] "
                                      "[--trust FINGERPRINT]\n\n"
                                      "Connects and logs in with the stored FTP account (values given override "
                                      "it); with an empty default folder it shows the server's initial folder."),
                       &done);
      done)
    return code;
  if (!parser.positionalArguments().isEmpty()) {
    return UsageError(ctx, QStringLiteral("ftp-test takes no arguments"));
  }
  TFtpAccount account;
  // FtpAccountFromOptions has already printed the reason, so only the exit code is returned.
  if (!FtpAccountFromOptions(ctx, parser, account)) return kUsage;

  // The port shown comes from FtpPortNumber applied to the account's port and protocol, not from
  // the raw field.
  ctx.out << "Connecting to " << account.Host << ':' << FtpPortNumber(account.Port, account.Protocol) << " by "
          << FtpProtocolKey(account.Protocol);
  // The passive or active mode is shown only for FTP and FTPS, not for SFTP.
  if (account.Protocol != TFtpProtocol::Sftp) ctx.out << (account.Passive() ? " (passive)" : " (active)");
  ctx.out << " ..." << Qt::endl;
  // --trust answers the trust question ahead; without it an untrusted server is refused.
  const TFtpTestResult result = TestFtpConnection(account, nullptr, 30000, parser.value(QStringLiteral("trust")));
  ctx.out << result.Status << Qt::endl;
  // A refused, untrusted server leaves its fingerprint in the result. The user is told how to
  // accept it on the next run.
  if (!result.UntrustedFingerprint.isEmpty())
    ctx.out << "To trust this server, check the fingerprint and run again with --trust " << result.UntrustedFingerprint
            << Qt::endl;
  // The detected folder is shown only when the test auto-detected it, which the usage text ties to
  // an empty default folder.
  if (result.AutoDetected) ctx.out << "Default Host Directory: " << result.DetectedFolder << "  (Auto Detected)" << Qt::endl;
  return result.Connected ? kOk : kFailed;
}

const Registration reg{{QStringLiteral("ftp-test"), QStringLiteral("Test the FTP connection"), &RunFtpTest}};

}  // namespace
}  // namespace brivo::cli
