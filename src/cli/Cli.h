#pragma once

#include "core/Interaction.h"
#include "core/Progress.h"

#include <QCommandLineParser>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

namespace brivo {
class TvpVideoItem;
}

namespace brivo::cli {

// Exit codes of every subcommand (documented in docs/cli.md).
enum ExitCode : int {
  kOk = 0,
  kFailed = 1,     // the operation failed; the message names the file and the reason
  kUsage = 2,      // bad arguments
  kCancelled = 3,  // stopped by the user (or a collision answered "cancel")
};

// A bar on the terminal (stderr) while attached to one; plain lines otherwise; nothing in quiet mode.
class TerminalProgress final : public Progress {
 public:
  explicit TerminalProgress(bool quiet);
  void Begin(const QString& caption, const QString& text) override;
  void SetText(const QString& text) override;
  void SetPosition(int percent) override;
  bool CancelRequested() override;
  void ProcessEvents() override {}
  void End() override;

 private:
  void Draw();
  bool m_quiet, m_tty;
  QString m_text;
  int m_position = -1;
  bool m_open = false;
};

// What a subcommand is given.
struct Context {
  QStringList args;  // the subcommand's own arguments (its name first, as QCommandLineParser wants)
  QTextStream& out;
  QTextStream& err;
  bool quiet = false;
  Progress& progress;
  ScriptedInteraction& interaction;  // answers from flags; unexpected questions become errors
  QString usage;  // the command's usage line, once Parse has seen it
};

struct Command {
  QString name;
  QString summary;
  std::function<int(Context&)> run;
};

// Subcommands register themselves from their own file:
//   static const brivo::cli::Registration reg{{"probe", "Show what a media file holds", &RunProbe}};
struct Registration {
  explicit Registration(Command command);
};
const QList<Command>& Commands();

// Shared parsing: adds --help, parses, prints the usage line on error. `usage` starts with that
// line ("usage: brivo-vp probe FILE"), then the description. Returns kOk to continue, or the exit
// code to return at once (--help gives kOk through *done).
int Parse(Context& ctx, QCommandLineParser& parser, const QString& usage, bool* done);
// Bad arguments: prints "brivo-vp: <text>" and the command's usage line; returns kUsage.
int UsageError(Context& ctx, const QString& text);
// One playlist or archive item as the --json outputs give it.
QJsonObject VideoItemJson(const TvpVideoItem& item);
// Prints "brivo-vp: <text>" to stderr.
void PrintError(Context& ctx, const QString& text);

}  // namespace brivo::cli
