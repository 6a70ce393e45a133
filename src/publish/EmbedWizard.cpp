/*
 * Holds the embed page wizard's state across its steps. Begin resets the size. ChooseTargetPage
 * accepts a page only when it contains the embed symbol. Prepare rereads that page, cuts it at the
 * first symbol and fills the player code from the no-script template. Process writes the upper
 * part, player code and lower part as UTF-8 into the publish folder under the target page's name.
 * Process writes whatever m_split holds, so Prepare must run before it.
 */
#include "publish/EmbedWizard.h"

#include "app/AppFolders.h"
#include "app/Localization.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Interaction.h"
#include "publish/PageText.h"

#include <QFileInfo>

namespace brivo {

namespace {
QString NoTargetPage() {
  return Msg(QStringLiteral("msgEmbedNoTargetPage"), QStringLiteral("Please choose the target web page first."));
}
}  // namespace

bool LineHasEmbedSymbol(const QString& line, const QString& symbol) {
  // An empty symbol matches nothing, so with no symbol no page is ever accepted.
  return !symbol.isEmpty() && line.contains(symbol, Qt::CaseInsensitive);
}

bool LinesHaveEmbedSymbol(const QStringList& lines, const QString& symbol) {
  for (const QString& line : lines)
    if (LineHasEmbedSymbol(line, symbol)) return true;
  return false;
}

TEmbedPageSplit SplitEmbedPage(const QStringList& lines, const QString& symbol) {
  TEmbedPageSplit split;
  // Repeated, since taking one symbol out of "{brivo_{brivo_flash_video_player}flash..." joins
  // its halves into another.
  const auto dropSymbols = [&](QString text) {
    // The emptiness check guards the loop; each pass shortens the text, so the loop ends.
    while (!symbol.isEmpty() && text.contains(symbol, Qt::CaseInsensitive))
      text.remove(symbol, Qt::CaseInsensitive);
    return text;
  };
  for (const QString& line : lines) {
    // After the first symbol, every later line goes to the lower part with its symbols removed.
    if (split.SymbolFound) {
      split.LowerPart << dropSymbols(line);
      continue;
    }
    // With no symbol found, all lines land in UpperPart, LowerPart stays empty and SymbolFound
    // stays false.
    const qsizetype at = symbol.isEmpty() ? -1 : line.indexOf(symbol, 0, Qt::CaseInsensitive);
    if (at < 0) {
      split.UpperPart << line;
      continue;
    }
    // For example, "ab{s}cd{s}e" with symbol "{s}" gives upper "ab" and lower "cde".
    split.UpperPart << line.left(at);
    split.LowerPart << dropSymbols(line.mid(at + symbol.size()));
    split.SymbolFound = true;
  }
  return split;
}

QString EmbedPageText(const TEmbedPageSplit& split) {
  return JoinCrLf(split.UpperPart + split.PlayerCode + split.LowerPart);
}

bool CanPreviewEmbedPage(const QString& pageName) {
  const QString name = QFileInfo(pageName).fileName();
  // The extension comes from the file name only, so a dot in a folder name does not count.
  // "Index.HTML" gives ".html"; a name without a dot gives an empty extension.
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString extension = dot < 0 ? QString() : name.mid(dot).toLower();
  return extension == QLatin1String(".htm") || extension == QLatin1String(".html");
}

void TEmbedWizard::Begin(const TEmbedValues& values) {
  m_values = values;
  m_fullSize = false;
  m_width = values.Width;
  m_height = values.Height;
}

void TEmbedWizard::SetFullSize(bool on) {
  m_fullSize = on;
  // Turning the option off restores the handed-in sizes from m_values.
  m_width = on ? QStringLiteral("100%") : m_values.Width;
  m_height = on ? QStringLiteral("100%") : m_values.Height;
}

bool TEmbedWizard::ChooseTargetPage(const QString& path, Interaction& interaction) {
  if (path.isEmpty()) return false;
  // A page that cannot be read leaves no earlier choice behind: the path field is emptied, so
  // Next must not go on with a page the user no longer sees.
  m_targetPath.clear();
  m_targetName.clear();
  m_targetExtension.clear();
  // ReadPageLines throws for an unreadable page after the fields are cleared, so the earlier
  // target stays forgotten.
  if (LinesHaveEmbedSymbol(ReadPageLines(path), m_values.Symbol)) {
    m_targetPath = path;
    m_targetName = QFileInfo(path).fileName();
    const qsizetype dot = m_targetName.lastIndexOf(u'.');
    // The dot and letter case are kept: "Home.Html" gives ".Html".
    m_targetExtension = dot < 0 ? QString() : m_targetName.mid(dot);
    return true;
  }
  interaction.ShowWarning(
      Msg(QStringLiteral("msgNoEmbedSymbol"), QStringLiteral("No embed symbol in source file")));
  return false;
}

const TEmbedPageSplit& TEmbedWizard::Prepare() {
  // Cleared first, so a throw for a missing target or an unreadable page or template leaves no
  // earlier split for OutputText or Process.
  m_split = {};
  if (m_targetPath.isEmpty()) throw Error(NoTargetPage());
  TEmbedPageSplit split = SplitEmbedPage(ReadPageLines(m_targetPath), m_values.Symbol);
  // Uses the size in use (possibly "100%") and the bare folder reference, without any full-path
  // prefix.
  split.PlayerCode = FillEmbedCode(m_values.EmbedPageNoScriptTemplate, m_values, m_width,
                                   m_height, m_values.FolderReference);
  m_split = std::move(split);
  return m_split;
}

QString TEmbedWizard::Process() {
  if (m_targetName.isEmpty() || m_values.PublishFolder.isEmpty())
    throw Error(NoTargetPage());
  const QString path = WithSlash(m_values.PublishFolder) + m_targetName;
  WriteFileAtomically(path, OutputText().toUtf8());
  // Set only after the write returns, so a throwing write keeps the previous WrittenPath.
  m_writtenPath = path;
  return path;
}

QString TEmbedWizard::SampleFolderName() const {
  const QString& reference = m_values.FolderReference;
  // Drops the last character, so "zembra/" gives "zembra".
  return reference.isEmpty() ? QString() : reference.chopped(1);
}

std::optional<QString> TEmbedWizard::PreviewPath(Interaction& interaction) const {
  if (!CanPreviewEmbedPage(m_targetName)) {
    interaction.ShowInformation(
        Msg(QStringLiteral("msgEmbedPreviewHtmlOnly"),
            QStringLiteral("Preview function only support for .htm and .html only")));
    return std::nullopt;
  }
  // The same path Process builds for the written page.
  return WithSlash(m_values.PublishFolder) + m_targetName;
}

}  // namespace brivo
