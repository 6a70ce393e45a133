#pragma once

#include "cli/Cli.h"
#include "ftp/FtpAccount.h"

#include <QCommandLineOption>
#include <QList>

namespace brivo::cli {

// The account options shared by upload and ftp-test: --protocol, --host, --port, --user,
// --password-file, --key-file, --dir, --passive/--active, --trust.
QList<QCommandLineOption> FtpAccountOptions();

// The stored account (password from the keyring or the account file) with the options given
// over it. The password comes from --password-file (a file, or "-" for standard input), else
// from the environment variable BRIVO_FTP_PASSWORD, else from the stored account: never from
// the command line, where every user of the machine can read it. False, after printing why,
// when a value is unusable.
bool FtpAccountFromOptions(Context& ctx, const QCommandLineParser& parser, TFtpAccount& account);

}  // namespace brivo::cli
