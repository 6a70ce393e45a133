/*
 * Turns raw server replies into what the remote pane and the publish step show. ParseFtpListing
 * picks one listing style for the whole reply and reads every line by it: Unix lines are split
 * into fields and the name is taken from the ninth field on, while Windows lines are cut at fixed
 * columns. ParseFtpPwdReply pulls the folder out of a 257 reply. NormalizeRemoteFolder and the two
 * address helpers shape the stored folder and the page address shown after an upload.
 */
#include "ftp/FtpListing.h"

#include <QRegularExpression>
#include <algorithm>

namespace brivo {

namespace {

// Every control character counts as blank, as the space does, so tabs and carriage returns also
// separate fields.
bool IsBlank(QChar c) { return c.unicode() <= u' '; }

bool IsSummaryLine(const QString& line) {
  static const QRegularExpression total(QStringLiteral("^\\s*total\\s+\\d+\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
  return total.match(line).hasMatch();
}

}  // namespace

TFtpListingStyle DetectListingStyle(const QStringList& lines) {
  qsizetype first = 0;
  while (first < lines.size() && IsSummaryLine(lines[first])) ++first;
  // An empty reply, or one with only summary lines, is read as Windows; ParseFtpListing yields no
  // entries for it either way.
  if (first >= lines.size()) return TFtpListingStyle::Windows;
  const QString head = lines[first].left(10);
  // A Unix line keeps its permission string, such as drwxr-xr-x, in these first ten characters.
  if (head.contains(u'r') || head.contains(u'w') || head.contains(u'x')) return TFtpListingStyle::Unix;
  return TFtpListingStyle::Windows;
}

QStringList SplitListingFields(const QString& line) {
  QStringList fields;
  const qsizetype n = line.size();
  qsizetype pos = 0;
  const auto skipBlanks = [&] {
    while (pos < n && IsBlank(line[pos])) ++pos;
  };
  skipBlanks();
  while (pos < n) {
    QString field;
    if (line[pos] == u'"') {
      // A quoted part; a doubled quote inside stands for one quote.
      ++pos;
      while (pos < n) {
        if (line[pos] == u'"') {
          if (pos + 1 < n && line[pos + 1] == u'"') {
            field += u'"';
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        field += line[pos++];
      }
    } else if (line[pos] != u',') {
      const qsizetype start = pos;
      while (pos < n && !IsBlank(line[pos]) && line[pos] != u',') ++pos;
      field = line.mid(start, pos - start);
    }
    fields << field;
    skipBlanks();
    if (pos < n && line[pos] == u',') {
      ++pos;
      skipBlanks();
      // A trailing comma still closes a field, so "a," gives "a" and one empty field.
      if (pos >= n) fields << QString();
    }
  }
  return fields;
}

QList<TFtpListEntry> ParseFtpListing(const QStringList& lines) {
  QList<TFtpListEntry> entries;
  const TFtpListingStyle style = DetectListingStyle(lines);
  for (const QString& line : lines) {
    if (IsSummaryLine(line)) continue;
    TFtpListEntry entry;
    if (style == TFtpListingStyle::Unix) {
      const QStringList fields = SplitListingFields(line);
      entry.IsDirectory = !fields.isEmpty() && fields.first().startsWith(u'd');
      // Fields from the ninth on are joined by single spaces, so a run of blanks inside a name
      // comes back as one space.
      entry.Caption = fields.size() > 8 ? fields.mid(8).join(u' ').trimmed() : QString();
    } else {
      // A Windows line marks a folder with "<DIR>" at column 24 and has its name from column 39.
      entry.IsDirectory = line.mid(24, 5) == u"<DIR>";
      entry.Caption = line.mid(39).trimmed();
    }
    if (entry.Caption == u"." || entry.Caption == u"..") continue;
    entries << entry;
  }
  // Stable, so folders and files each keep the server's order.
  std::stable_partition(entries.begin(), entries.end(),
                        [](const TFtpListEntry& e) { return e.IsDirectory; });
  return entries;
}

std::optional<QString> ParseFtpPwdReply(const QByteArray& line) {
  if (!line.startsWith("257")) return std::nullopt;
  const qsizetype open = line.indexOf('"');
  if (open < 0) return std::nullopt;
  QByteArray path;
  for (qsizetype i = open + 1; i < line.size(); ++i) {
    if (line[i] == '"') {
      if (i + 1 < line.size() && line[i + 1] == '"') {
        path += '"';
        ++i;
        continue;
      }
      // The name ends at the first quote that is not doubled; any text after it is ignored.
      return QString::fromUtf8(path);
    }
    path += line[i];
  }
  return std::nullopt;
}

QString NormalizeRemoteFolder(const QString& folder) {
  QString result = folder;
  result.replace(u'\\', u'/');
  // For example, "web\site" becomes "/web/site/", and an empty folder becomes "/", which already
  // ends with "/".
  if (!result.startsWith(u'/')) result.prepend(u'/');
  if (!result.endsWith(u'/')) result += u'/';
  return result;
}

TPublishAddress ProposePublishAddress(const QString& address, bool appendPage, const QString& host,
                                      const QString& remoteFolder) {
  QString a = address;
  if (a.isEmpty() || a == u"http://") {
    a = QStringLiteral("http://%1%2%3").arg(host, remoteFolder, QStringLiteral("videoplayer.htm"));
    appendPage = true;
  }
  const QString last = a.mid(a.lastIndexOf(u'/') + 1);
  if (!last.contains(u'.') && !a.endsWith(u'/')) a += u'/';
  if (appendPage) a = a.left(a.lastIndexOf(u'/') + 1) + QStringLiteral("videoplayer.htm");
  TPublishAddress result{a, a};
  result.Suggested.remove(QStringLiteral("/public_html"), Qt::CaseSensitive);
  result.Suggested.remove(QStringLiteral("/htdocs"), Qt::CaseSensitive);
  return result;
}

TPublishAddress DefaultPublishAddress(const QString& host, const QString& remoteFolder) {
  return ProposePublishAddress(
      QStringLiteral("http://%1%2%3").arg(host, remoteFolder, QStringLiteral("index.html")), true,
      host, remoteFolder);
}

}  // namespace brivo
