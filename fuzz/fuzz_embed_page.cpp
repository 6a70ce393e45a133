// Feeds arbitrary bytes as a user's page to the embed page wizard's reading and cutting, and
// as a template to the page filling: never a crash, every line kept apart, and the written
// page never holds the symbol again.

#include "publish/EmbedCode.h"
#include "publish/EmbedWizard.h"
#include "publish/PageText.h"
#include "publish/PlayerPage.h"

#include <QByteArray>
#include <cstdlib>

using namespace brivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QStringList lines = DecodePageLines(bytes);
  for (const QString& line : lines)
    if (line.contains(u'\n') || line.contains(u'\r')) std::abort();

  const TEmbedPageSplit split = SplitEmbedPage(lines, EmbedSymbol);
  if (split.SymbolFound != LinesHaveEmbedSymbol(lines, EmbedSymbol)) std::abort();
  if (!split.SymbolFound && split.UpperPart != lines) std::abort();
  TEmbedPageSplit withCode = split;
  withCode.PlayerCode = {QStringLiteral("<object data=\"zembra/videoplayer.swf\"></object>")};
  const QString output = EmbedPageText(withCode);
  if (split.SymbolFound) {
    if (output.contains(EmbedSymbol, Qt::CaseInsensitive)) std::abort();
    // What Process writes reads back as the same lines (UTF-16 input aside: lone surrogates
    // cannot survive UTF-8, and a leading U+FEFF would read as a byte-order mark).
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16 && !output.startsWith(QChar(0xFEFF)) &&
        DecodePageLines(output.toUtf8()) != withCode.UpperPart + withCode.PlayerCode + withCode.LowerPart)
      std::abort();
  }

  // The same bytes as a template: the result only ever uses CR LF.
  const QString text = DecodeTemplateText(bytes);
  const QString page = FillPlayerPage(text, text.left(64), QStringLiteral("<object/>"));
  for (qsizetype i = 0; i < page.size(); ++i) {
    if (page[i] == u'\r' && (i + 1 >= page.size() || page[i + 1] != u'\n')) std::abort();
    if (page[i] == u'\n' && (i == 0 || page[i - 1] != u'\r')) std::abort();
  }
  TEmbedValues values;
  FillEmbedCodeLines(lines, values, QStringLiteral("100%"), QStringLiteral("240"), QStringLiteral("zembra/"));
  return 0;
}
