// info: prints the settings summary and the playlist of a project file.

#include "app/AppFolders.h"
#include "cli/Cli.h"
#include "core/Helpers.h"
#include "core/Preferences.h"
#include "core/RecentItems.h"
#include "model/Documents.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace brivo::cli {
namespace {

// Masks QColor::rgb() to its low 24 bits, which drops the alpha byte, then pads to six upper-case
// hex digits. For example, QColor(255,128,0) gives rgb 0xFFFF8000, masked to 0xFF8000, printed
// "0xFF8000"; QColor(0,0,10) prints "0x00000A".
QString ColorText(const QColor& c) {
  return QStringLiteral("0x") + QStringLiteral("%1").arg(c.rgb() & 0xFFFFFF, 6, 16, QChar(u'0')).toUpper();
}

QString YesNo(bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); }

// Builds the object printed by --json. QJsonObject keeps its keys sorted, so the printed keys come
// out in alphabetical order, not in the order written here.
QJsonObject ToJson(const TvpProject& p) {
  const TvpPlayer& pl = p.Player;
  const TvpSettings& s = pl.Settings;
  QJsonArray colors;
  for (const TvpColor& c : pl.Style.Colors)
    colors.append(QJsonObject{{QStringLiteral("id"), c.Id}, {QStringLiteral("name"), c.Name},
                              {QStringLiteral("value"), ColorText(c.Value)}, {QStringLiteral("opacity"), c.Opacity}});
  QJsonArray videos;
  // Each playlist entry is fetched by position and turned into its own object by VideoItemJson, so
  // the array keeps the playlist order.
  for (int i = 0; i < p.Videos.Count(); ++i) videos.append(VideoItemJson(*p.Videos.Items(i)));
  // The lookup can yield null, so skinInstalled is true only when a template item exists at
  // TemplateIndex and has a non-empty Name.
  const TvpTemplateItem* skin = p.Templates.Items(p.TemplateIndex);
  return QJsonObject{
      {QStringLiteral("file"), p.FileName},
      {QStringLiteral("title"), s.Text.Title},
      {QStringLiteral("author"), s.Text.Author},
      {QStringLiteral("playerId"), pl.Information.PlayerId},
      {QStringLiteral("skinInstalled"), skin != nullptr && !skin->Name.isEmpty()},
      {QStringLiteral("width"), s.Size.Width.SizeText()},
      {QStringLiteral("height"), s.Size.Height.SizeText()},
      {QStringLiteral("playMode"), PlayModeName(s.Play.PlayMode)},
      {QStringLiteral("autoPlay"), s.Play.IsAutoPlay},
      {QStringLiteral("loop"), s.Play.IsLoop},
      {QStringLiteral("volume"), s.Sound.Volume},
      {QStringLiteral("mute"), s.Sound.IsMute},
      {QStringLiteral("colors"), colors},
      {QStringLiteral("copyright"), s.Copyright.Enable ? s.Copyright.Message : QString()},
      {QStringLiteral("totalTime"), double(p.Videos.TotalTime())},
      {QStringLiteral("totalSize"), double(p.Videos.TotalSize())},
      {QStringLiteral("videos"), videos},
  };
}

// Writes the same facts as ToJson for a reader, with each label padded so the values start in the
// same column.
void PrintText(QTextStream& out, const TvpProject& p) {
  const TvpPlayer& pl = p.Player;
  const TvpSettings& s = pl.Settings;
  const TvpTemplateItem* skin = p.Templates.Items(p.TemplateIndex);
  out << "Title:      " << s.Text.Title << "\n"
      << "Author:     " << s.Text.Author << "\n"
      << "Player:     " << pl.Information.PlayerId
      << (skin && !skin->Name.isEmpty() ? QString() : QStringLiteral(" (not installed)")) << "\n"
      << "Size:       " << s.Size.Width.SizeText() << " x " << s.Size.Height.SizeText() << "\n"
      << "Play:       " << PlayModeName(s.Play.PlayMode) << ", auto play " << YesNo(s.Play.IsAutoPlay) << ", loop "
      << YesNo(s.Play.IsLoop) << "\n"
      << "Sound:      volume " << s.Sound.Volume << ", mute " << YesNo(s.Sound.IsMute) << "\n"
      << "Colours:   ";
  // The "Colours:" label is one character shorter than the others, and the space written before
  // each value makes up for it.
  for (const TvpColor& c : pl.Style.Colors) out << ' ' << ColorText(c.Value);
  out << "\n"
      << "Copyright:  " << (s.Copyright.Enable ? s.Copyright.Message : QStringLiteral("(off)")) << "\n";
  // The code treats the total as seconds: 135 prints "2 min 15 sec". The size is divided by
  // 1024*1024 and printed with one decimal, so 5242880 prints "5.0 MB".
  const qint64 total = p.Videos.TotalTime();
  out << QStringLiteral("Total %1 Videos, %2 MB, %3 min %4 sec\n")
             .arg(p.Videos.Count())
             .arg(double(p.Videos.TotalSize()) / (1024.0 * 1024.0), 0, 'f', 1)
             .arg(total / 60)
             .arg(total % 60);
  for (int i = 0; i < p.Videos.Count(); ++i) {
    const TvpVideoItem& v = *p.Videos.Items(i);
    // One row per video: the Id right-justified to four characters, the formatted time, "remote "
    // for remote items, then the title and the URL in brackets.
    out << QString::number(v.Id).rightJustified(4) << "  " << FormatDuration(v.Time) << "  "
        << (v.VideoRemote ? QStringLiteral("remote ") : QString()) << v.Title << "  (" << v.Url << ")\n";
  }
}

int RunInfo(Context& ctx) {
  QCommandLineParser parser;
  const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print a JSON object."));
  parser.addOption(json);
  parser.addPositionalArgument(QStringLiteral("PROJECT.vpz"), QStringLiteral("The project file."));
  // Parse sets done when it has already finished the command, and its code is then returned
  // unchanged.
  bool done = false;
  if (int code = Parse(ctx, parser,
                       QStringLiteral("usage: brivo-vp info PROJECT.vpz [--json]\n\n"
                                      "Prints the settings summary and the playlist of a project."),
                       &done);
      done)
    return code;
  if (parser.positionalArguments().size() != 1) {
    return UsageError(ctx, QStringLiteral("info needs exactly one PROJECT.vpz"));
  }
  // Relative paths are resolved against the current directory before the model sees them.
  const QString path = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
  // The documents model is built from a freshly loaded template list, default preferences and an
  // empty recent list.
  TvpTemplateList installed;
  installed.LoadInstalled();
  TvpPreferences preferences;
  TRecentItems recent;
  TvpDocuments documents(installed, preferences, recent, ctx.interaction, ctx.progress);
  // On failure the text of the last "Error" event is printed. With no such event the result is
  // kCancelled if cancellation was requested, and kFailed otherwise.
  if (!documents.OpenProject(path)) {
    const auto errors = ctx.interaction.EventsOf(QStringLiteral("Error"));
    if (!errors.isEmpty()) {
      PrintError(ctx, errors.back().text);
      return kFailed;
    }
    return ctx.progress.CancelRequested() ? kCancelled : kFailed;
  }
  // Project() is dereferenced only after OpenProject has reported success.
  const TvpProject& project = *documents.Project();
  if (parser.isSet(json))
    ctx.out << QJsonDocument(ToJson(project)).toJson(QJsonDocument::Indented);
  else
    PrintText(ctx.out, project);
  documents.CloseProject();
  return kOk;
}

// Binds the command name "info" and its one-line description to RunInfo.
const Registration reg{{QStringLiteral("info"), QStringLiteral("Show a project's settings and playlist"), &RunInfo}};

}  // namespace
}  // namespace brivo::cli
