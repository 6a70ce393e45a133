// brivo-vp: the command-line face of the core library.

#include "app/AppFolders.h"
#include "app/Identity.h"
#include "app/Localization.h"
#include "cli/Cli.h"
#include "core/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

using namespace brivo;
using namespace brivo::cli;

namespace {

// Each command name is padded to 14 columns; a longer name is not cut, so its summary is pushed to
// the right.
void PrintUsage(QTextStream& out) {
  out << "usage: brivo-vp [--quiet] COMMAND [ARGS...]\n"
         "       brivo-vp --help | --version\n\n"
         "Builds web video players from the command line: the same operations as the\n"
         "Brivo Flash Video Player window. 'brivo-vp COMMAND --help' describes a command.\n\n"
         "Commands:\n";
  for (const Command& c : Commands()) out << "  " << c.name.leftJustified(14) << c.summary << "\n";
  out << "\nExit codes: 0 done, 1 failed, 2 bad arguments, 3 cancelled.\n";
  out.flush();
}

}  // namespace

// Reads the global flags, finds the command by its name, gives the run a private scratch folder,
// and turns the command's result or its exception into the exit code.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("brivo-vp"));
  QCoreApplication::setApplicationVersion(ProductVersion);
  Localization();  // before anything that looks up a default text

  QTextStream out(stdout), err(stderr);
  // mid(1) drops the program's own path.
  QStringList args = app.arguments().mid(1);
  bool quiet = false;
  // Only flags before the command are global. The first word that does not start with "-" ends the
  // loop. For example, "-q upload dir --all" sets quiet and leaves ["upload", "dir", "--all"] for
  // the command.
  while (!args.isEmpty() && args.first().startsWith(u'-')) {
    const QString flag = args.takeFirst();
    if (flag == u"--help" || flag == u"-h") {
      PrintUsage(out);
      return kOk;
    }
    if (flag == u"--version") {
      out << ProductTitle << ' ' << ProductVersion << Qt::endl;
      return kOk;
    }
    if (flag == u"--quiet" || flag == u"-q") {
      quiet = true;
      continue;
    }
    err << "brivo-vp: unknown option " << flag << Qt::endl;
    err << "usage: brivo-vp [--quiet] COMMAND [ARGS...]" << Qt::endl;
    return kUsage;
  }
  // With no command left, the usage goes to standard error and the exit code marks bad arguments.
  if (args.isEmpty()) {
    PrintUsage(err);
    return kUsage;
  }

  const QString name = args.first();
  const Command* command = nullptr;
  // The search does not stop at the first match, so with two commands of one name the last one
  // wins.
  for (const Command& c : Commands())
    if (c.name == name) command = &c;
  if (!command) {
    err << "brivo-vp: unknown command '" << name << "'" << Qt::endl;
    err << "usage: brivo-vp [--quiet] COMMAND [ARGS...]  (brivo-vp --help lists the commands)" << Qt::endl;
    return kUsage;
  }

  // A private scratch folder per run, never the window program's, so both can run at once.
  QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/brivo-vp-XXXXXX"));
  // No command runs without its scratch folder; QTemporaryDir removes the folder again when main
  // returns.
  if (!scratch.isValid()) {
    err << "brivo-vp: cannot create a scratch folder in " << QDir::tempPath() << ": "
        << scratch.errorString() << Qt::endl;
    return kFailed;
  }
  InstallFolders(AppFolders::Compute(AppFolders::LocateProgramFolder(), scratch.path()));

  TerminalProgress progress(quiet);
  ScriptedInteraction interaction;
  // args still starts with the command name.
  Context ctx{args, out, err, quiet, progress, interaction, {}};
  // Cancelled is caught before Error because it derives from Error; in the other order a cancel
  // would be reported as a failure. std::exception comes last to catch everything else.
  try {
    const int code = command->run(ctx);
    out.flush();
    return code;
  } catch (const Cancelled&) {
    // Standard output is flushed first, so text already written is not held back behind the error
    // report.
    out.flush();
    PrintError(ctx, QStringLiteral("cancelled"));
    return kCancelled;
  } catch (const Error& e) {
    out.flush();
    PrintError(ctx, e.Text());
    return kFailed;
  } catch (const std::exception& e) {
    out.flush();
    PrintError(ctx, QString::fromUtf8(e.what()));
    return kFailed;
  }
}
