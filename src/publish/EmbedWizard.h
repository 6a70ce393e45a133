#pragma once

#include "publish/EmbedCode.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace brivo {

class Interaction;

// A user's page cut at the embed symbol, with the player code that takes its place.
struct TEmbedPageSplit {
  QStringList UpperPart;
  QStringList PlayerCode;
  QStringList LowerPart;
  bool SymbolFound = false;
};

// Whether a line holds the symbol, letter case ignored.
bool LineHasEmbedSymbol(const QString& line, const QString& symbol);
bool LinesHaveEmbedSymbol(const QStringList& lines, const QString& symbol);
// Cuts the page at the first symbol: the text before it ends the upper part, the text after it
// starts the lower part (either may be an empty line). Every later symbol is dropped, so the
// page keeps its order and the output never holds a symbol that would show as text.
TEmbedPageSplit SplitEmbedPage(const QStringList& lines, const QString& symbol);
// Upper part, player code, lower part, every line followed by CR LF.
QString EmbedPageText(const TEmbedPageSplit& split);
// Only pages ending in .htm or .html (any letter case) are opened for a preview.
bool CanPreviewEmbedPage(const QString& pageName);

// The embed page wizard without its window: the window shows the pages and calls these steps.
class TEmbedWizard {
 public:
  // On each showing: takes the values, width and height back to the handed-in ones, full size
  // off. The chosen page stays from the previous showing.
  void Begin(const TEmbedValues& values);
  // The full-size option: both dimensions "100%" while on.
  void SetFullSize(bool on);
  bool FullSize() const { return m_fullSize; }
  const QString& WidthInUse() const { return m_width; }
  const QString& HeightInUse() const { return m_height; }
  const TEmbedValues& Values() const { return m_values; }

  // Step 2, Browse: true when the page holds the symbol (the page is then the target); else
  // warns "No embed symbol in source file", forgets the target and returns false. Throws
  // Error when the page cannot be read.
  bool ChooseTargetPage(const QString& path, Interaction& interaction);
  bool CanGoNext() const { return !m_targetPath.isEmpty(); }
  const QString& TargetPagePath() const { return m_targetPath; }
  const QString& TargetPageName() const { return m_targetName; }
  const QString& TargetPageExtension() const { return m_targetExtension; }

  // Step 2, Next: reads the target page again, cuts it and fills the player code from the
  // no-script embed template with the size in use and "zembra/".
  const TEmbedPageSplit& Prepare();
  const TEmbedPageSplit& Split() const { return m_split; }
  // The page text Process writes.
  QString OutputText() const { return EmbedPageText(m_split); }
  // Step 3, Process: writes the page as UTF-8 without byte-order mark to PublishFolder + the
  // target page name, replacing a file of that name; returns the written path. Throws Error.
  QString Process();
  const QString& WrittenPath() const { return m_writtenPath; }
  // Step 4: the player folder name for the sample trees ("zembra").
  QString SampleFolderName() const;
  // Step 4, Preview: the page to open, or nothing after telling the user that only .htm and
  // .html pages can be previewed.
  std::optional<QString> PreviewPath(Interaction& interaction) const;

 private:
  TEmbedValues m_values;
  QString m_width, m_height;
  bool m_fullSize = false;
  QString m_targetPath, m_targetName, m_targetExtension;
  TEmbedPageSplit m_split;
  QString m_writtenPath;
};

}  // namespace brivo
