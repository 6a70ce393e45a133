/*
 * Shared parts of the command-line subcommands. Static Registration objects add each Command to a
 * list that Commands sorts by name. Parse adds --help, folds the help text and sends argument
 * errors through UsageError and PrintError. TerminalProgress reports a running operation on stderr
 * and turns Ctrl+C into a cancel flag that the operation polls. VideoItemJson gives the JSON form
 * of one item.
 */
#include "cli/Cli.h"

#include "core/Helpers.h"
#include "model/VideoList.h"

#include <QElapsedTimer>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace brivo::cli {

namespace {
// volatile sig_atomic_t is the type a signal handler may write to with defined results.
volatile std::sig_atomic_t g_interrupted = 0;
extern "C" void OnInterrupt(int) { g_interrupted = 1; }

// A function-local static exists before the first Registration uses it, whatever order the files'
// statics are initialized in.
QList<Command>& Registry() {
  static QList<Command> commands;
  return commands;
}
}  // namespace

Registration::Registration(Command command) { Registry().append(std::move(command)); }

const QList<Command>& Commands() {
  // Sorted on every call, since registrations arrive in no fixed order.
  std::sort(Registry().begin(), Registry().end(),
            [](const Command& a, const Command& b) { return a.name < b.name; });
  return Registry();
}

TerminalProgress::TerminalProgress(bool quiet) : m_quiet(quiet), m_tty(isatty(STDERR_FILENO)) {
  // Ctrl+C asks the running operation to stop cleanly (it polls CancelRequested).
  std::signal(SIGINT, OnInterrupt);
}

void TerminalProgress::Begin(const QString& caption, const QString& text) {
  // Clearing the flag per operation keeps an earlier Ctrl+C from cancelling the next one.
  g_interrupted = 0;
  m_open = true;
  // -1 differs from every clamped value, so the SetPosition(0) below always draws.
  m_position = -1;
  // Without a terminal, captions and texts are written as plain lines instead of a bar.
  if (!m_quiet && !m_tty) std::fprintf(stderr, "%s\n", qUtf8Printable(caption));
  m_text = text;
  SetPosition(0);
}

void TerminalProgress::SetText(const QString& text) {
  if (text == m_text) return;
  m_text = text;
  if (!m_quiet && !m_tty && !text.isEmpty()) std::fprintf(stderr, "%s\n", qUtf8Printable(text));
  Draw();
}

void TerminalProgress::SetPosition(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (percent == m_position) return;
  m_position = percent;
  Draw();
}

void TerminalProgress::Draw() {
  if (m_quiet || !m_tty || !m_open) return;
  // At 45% the bar has 45*30/100 = 13 "#" and 17 "-".
  const int width = 30, filled = std::max(m_position, 0) * width / 100;
  const QString bar = QString(filled, u'#') + QString(width - filled, u'-');
  // "\r" redraws the same line; the text is padded or cut to 40 bytes so a shorter text overwrites
  // a longer one.
  std::fprintf(stderr, "\r[%s] %3d%% %-40.40s", qUtf8Printable(bar), std::max(m_position, 0),
               qUtf8Printable(m_text));
  std::fflush(stderr);
}

bool TerminalProgress::CancelRequested() { return g_interrupted != 0; }

void TerminalProgress::End() {
  if (!m_open) return;
  m_open = false;
  // Ends the bar's line so later output starts on a new one.
  if (!m_quiet && m_tty) std::fprintf(stderr, "\n");
}

namespace {
// Folds a help text to the terminal's customary width: usage lines continue under the command
// name, descriptions start flush left.
QString Fold(const QString& text) {
  constexpr int kWidth = 79;
  QStringList out;
  bool inUsage = true;
  for (const QString& line : text.split(u'\n')) {
    // The first empty line ends the usage part; every line before it is usage.
    if (line.isEmpty()) inUsage = false;
    qsizetype lead = 0;
    while (lead < line.size() && line[lead] == u' ') ++lead;
    // Wrapped usage lines continue under the command name at nine spaces; description lines
    // continue at their own indent.
    const QString indent = inUsage ? QString(9, u' ') : QString(lead, u' ');
    QString current = line.left(lead);
    for (const QString& word : line.split(u' ', Qt::SkipEmptyParts)) {
      const bool blank = current.trimmed().isEmpty();
      // A word longer than 79 characters still goes on a line by itself, since a line holding only
      // indent takes any word.
      if (!blank && current.size() + 1 + word.size() > kWidth) {
        out << current;
        current = indent;
      } else if (!blank) {
        current += u' ';
      }
      current += word;
    }
    out << current;
  }
  return out.join(u'\n');
}
}  // namespace

int Parse(Context& ctx, QCommandLineParser& parser, const QString& usage, bool* done) {
  *done = false;
  parser.setApplicationDescription(Fold(usage));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help."));
  parser.addOption(help);
  // Only the first line is kept, for UsageError to repeat.
  ctx.usage = usage.section(u'\n', 0, 0);
  if (!parser.parse(ctx.args)) {
    *done = true;
    return UsageError(ctx, parser.errorText());
  }
  if (parser.isSet(help)) {
    // Qt's own first line names the executable's path and not the subcommand; our usage says both.
    QString text = parser.helpText();
    // Drops Qt's "Usage:" line, which names the executable's path.
    if (text.startsWith(QStringLiteral("Usage:"))) text = text.section(u'\n', 1);
    ctx.out << text;
    *done = true;
  }
  return kOk;
}

QJsonObject VideoItemJson(const TvpVideoItem& v) {
  return QJsonObject{{QStringLiteral("id"), v.Id},
                     {QStringLiteral("title"), v.Title},
                     {QStringLiteral("comment"), v.Comment},
                     {QStringLiteral("url"), v.Url},
                     {QStringLiteral("thumbs"), v.Thumbs},
                     {QStringLiteral("time"), v.Time},
                     {QStringLiteral("size"), double(v.Size)},
                     {QStringLiteral("addDate"), FormatDate(v.AddDate.date())},
                     {QStringLiteral("width"), v.Width},
                     {QStringLiteral("height"), v.Height},
                     {QStringLiteral("remote"), v.VideoRemote},
                     {QStringLiteral("videoFrameRate"), v.VideoFrameRate},
                     {QStringLiteral("videoBitRate"), v.VideoBitRate},
                     {QStringLiteral("audioSampleRate"), v.AudioSampleRate},
                     {QStringLiteral("audioBitRate"), v.AudioBitRate}};
}

void PrintError(Context& ctx, const QString& text) { ctx.err << "brivo-vp: " << text << Qt::endl; }

int UsageError(Context& ctx, const QString& text) {
  PrintError(ctx, text);
  if (!ctx.usage.isEmpty()) ctx.err << ctx.usage << Qt::endl;
  return kUsage;
}

}  // namespace brivo::cli
