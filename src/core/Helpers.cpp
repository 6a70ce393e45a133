/*
 * Small file, path and text helpers that both faces of the program share. ListFolderFiles produces
 * the entry list that ClearFolder and the folder copy walk. The folder copy makes each folder with
 * MakeFolder and copies each file with CopyFileChecked. CopyFileChecked and WriteFileAtomically
 * write to a file beside the target and then replace the target, so a failed write leaves an
 * existing file whole. Failures are thrown as Error carrying the path and the reason.
 */
#include "core/Helpers.h"

#include "app/AppFolders.h"
#include "core/Error.h"
#include "core/Progress.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUrl>
#include <filesystem>

namespace brivo {

// Hours wrap at 24, so 3725 gives 01:02:05 and 90061 gives 01:01:01.
QString FormatDuration(qint64 seconds) {
  if (seconds < 1) seconds = 0;
  const qint64 h = (seconds / 3600) % 24, m = (seconds / 60) % 60, s = seconds % 60;
  return QStringLiteral("%1:%2:%3")
      .arg(h, 2, 10, QChar(u'0'))
      .arg(m, 2, 10, QChar(u'0'))
      .arg(s, 2, 10, QChar(u'0'));
}

QString FormatDate(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

bool ParseDate(const QString& text, QDate* date) {
  // Whitespace may surround the date, the year may have one to four digits, and the month and day
  // one or two digits.
  static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return false;
  const QDate parsed(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // QDate rejects a month 13, or day 31 in a 30-day month, even though the pattern matched.
  if (!parsed.isValid()) return false;
  *date = parsed;
  return true;
}

namespace {
qsizetype ExtensionDot(const QString& name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  // A dot counts only after the last "/", "\" or ":". "a.b/c" has its dot at 1 and a separator at
  // 3, so it has no extension. "clip.flv" gives 4. ".hidden" gives 0, so its whole name counts as
  // the extension.
  const qsizetype sep = std::max({name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'), name.lastIndexOf(u':')});
  return dot > sep ? dot : -1;
}
}  // namespace

QString RemoveFileExtension(const QString& name) {
  const qsizetype dot = ExtensionDot(name);
  return dot < 0 ? name : name.left(dot);
}

QString FileExtension(const QString& name) {
  const qsizetype dot = ExtensionDot(name);
  return dot < 0 ? QString() : name.mid(dot);
}

qint64 FileSizeOf(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return -1;
  // A folder reports 0, which keeps it apart from a missing path (-1).
  return info.isDir() ? 0 : info.size();
}

QString SanitizeFileName(const QString& text) {
  QString result;
  result.reserve(text.size());
  for (const QChar c : text)
    if (!QStringLiteral("/\\<>*?:|\"").contains(c)) result += c;
  return result;
}

QString UniqueFileName(const QString& name, const QString& folder) {
  const QString dir = WithSlash(folder);
  // Only an existing file counts as taken; a folder of that name does not. If "clip.flv" is taken,
  // the loop tries "clip(2).flv", then "clip(3).flv", and so on with no upper limit.
  if (!QFileInfo(dir + name).isFile()) return name;
  const QString base = RemoveFileExtension(name), ext = FileExtension(name);
  for (int n = 2;; ++n) {
    const QString candidate = QStringLiteral("%1(%2)%3").arg(base).arg(n).arg(ext);
    if (!QFileInfo(dir + candidate).isFile()) return candidate;
  }
}

QString DocumentsFolder() {
  const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (docs.isEmpty()) return {};
  return WithSlash(docs);
}

void ListFolderFiles(const QString& folder, QStringList& list, bool recursive) {
  const QString dir = WithSlash(folder);
  // Hidden and system entries are included, while "." and ".." are not.
  QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    // A symbolic link to a folder is listed as a plain entry and is not entered. The recursion
    // runs before the next sibling, so a folder's contents come right after its own line.
    if (info.isDir() && !info.isSymLink()) {
      list << dir + info.fileName() + u'/';
      if (recursive) ListFolderFiles(dir + info.fileName() + u'/', list, true);
    } else {
      list << dir + info.fileName();
    }
  }
}

void ClearFolder(const QString& folder) {
  QStringList entries;
  // Only the top level is listed; each subfolder is emptied by recursion before its own rmdir.
  ListFolderFiles(folder, entries, false);
  for (const QString& entry : entries) {
    if (entry.endsWith(u'/')) {
      ClearFolder(entry);
      QFile::setPermissions(entry, QFile::permissions(entry) | QFile::WriteOwner | QFile::ExeOwner);
      QDir().rmdir(entry);
    } else {
      // A read-only file can be deleted on this platform, but the folder holding it must be
      // writable; make both so before deleting.
      QFile::setPermissions(entry, QFile::permissions(entry) | QFile::WriteOwner);
      QFile::remove(entry);
    }
  }
}

void MakeFolder(const QString& folder) {
  // An existing folder returns at once. The error_code form keeps std::filesystem from throwing,
  // and success is judged by checking for the folder again.
  if (QFileInfo(folder).isDir()) return;
  std::error_code error;
  std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
  // With no error code but still no folder, the path is taken as blocked by a file.
  if (!QFileInfo(folder).isDir())
    throw Error(QStringLiteral("Cannot create folder \"%1\": %2")
                    .arg(folder, error ? QString::fromLocal8Bit(error.message().c_str())
                                       : QStringLiteral("a file of that name is in the way")));
}

void CopyFileChecked(const QString& source, const QString& target) {
  const auto cannotWrite = [&](const QString& reason) {
    return Error(QStringLiteral("Cannot write file \"%1\": %2").arg(target, reason));
  };
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("Cannot read file \"%1\": %2").arg(source, in.errorString()));
  // A leftover ".copying" file from an earlier run is deleted first; the scope guard deletes the
  // temporary file on every throw until it is dismissed after the rename.
  const QString temp = target + QStringLiteral(".copying");
  QFile::remove(temp);
  QFile out(temp);
  auto discard = qScopeGuard([&] {
    out.close();
    QFile::remove(temp);
  });
  // Unbuffered, so a full disk is reported by the write that meets it and not lost in a close.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
    throw cannotWrite(out.errorString());
  // The copy reads and writes in 256 KiB blocks.
  QByteArray block(256 * 1024, Qt::Uninitialized);
  for (;;) {
    const qint64 got = in.read(block.data(), block.size());
    if (got < 0) throw Error(QStringLiteral("Cannot read file \"%1\": %2").arg(source, in.errorString()));
    if (got == 0) break;
    // A write cut short by a full disk returns what fit; the next one says why.
    for (qint64 done = 0; done < got;) {
      const qint64 put = out.write(block.constData() + done, got - done);
      if (put <= 0) throw cannotWrite(out.errorString());
      done += put;
    }
  }
  out.close();
  // Any error left when closing still counts as a failed write.
  if (out.error() != QFileDevice::NoError) throw cannotWrite(out.errorString());
  std::error_code error;
  // The rename replaces an existing target only after the whole temporary copy was written.
  std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(target).toStdString(), error);
  if (error) throw cannotWrite(QString::fromLocal8Bit(error.message().c_str()));
  discard.dismiss();
}

namespace {
// Lists the whole tree first, then makes or copies one entry at a time. The cancel callback is
// asked before each entry, so entries already done stay in place. Progress moves by i+1 over n:
// with 4 entries, the first pass hands 0.25 and start..end to ScaledPosition.
bool CopyTree(const QString& source, const QString& target, const std::function<bool()>& cancelled,
              Progress* progress, int start, int end) {
  const QString src = WithSlash(source);
  const QString dst = WithSlash(target);
  QStringList entries;
  ListFolderFiles(src, entries, true);
  const qsizetype n = entries.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (cancelled && cancelled()) return false;
    const QString& entry = entries[i];
    // Every entry was listed under src, so the target is dst plus the same relative path.
    const QString to = dst + entry.mid(src.size());
    if (entry.endsWith(u'/')) {
      MakeFolder(to);
    } else {
      // The file's parent is made again; MakeFolder returns at once when it already exists.
      MakeFolder(QFileInfo(to).absolutePath());
      CopyFileChecked(entry, to);
    }
    if (progress) {
      progress->SetPosition(ScaledPosition(double(i + 1) / double(n), start, end));
      progress->ProcessEvents();
    }
  }
  return true;
}
}  // namespace

void CopyFolder(const QString& source, const QString& target, Progress* progress, int start,
                int end) {
  // With no cancel callback, CopyTree either runs to the end or throws, so its result is not
  // needed here.
  CopyTree(source, target, nullptr, progress, start, end);
}

bool CopyFolderCancellable(const QString& source, const QString& target,
                           const std::function<bool()>& cancelled, Progress* progress, int start,
                           int end) {
  return CopyTree(source, target, cancelled, progress, start, end);
}

bool WriteUtf8TextFile(const QString& path, const QString& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw Error(QStringLiteral("Cannot create file \"%1\": %2").arg(path, file.errorString()));
  // The UTF-8 byte order mark is written before the text; the file is closed when `file` goes out
  // of scope.
  QByteArray bytes("\xEF\xBB\xBF");
  bytes += text.toUtf8();
  return file.write(bytes) == bytes.size() && file.flush();
}

void WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw Error(QStringLiteral("Cannot create file \"%1\": %2").arg(path, file.errorString()));
  // If the write comes up short, commit is never reached and QSaveFile discards the temporary
  // file, so the old file at path stays.
  if (file.write(bytes) != bytes.size() || !file.commit())
    throw Error(QStringLiteral("Cannot write file \"%1\": %2").arg(path, file.errorString()));
}

void OpenDocument(const QString& target) {
  const QString t = target.trimmed();
  if (t.isEmpty()) return;
  // An existing path opens as a local file; any other text goes through QUrl::fromUserInput, which
  // turns a bare host name into a web address.
  const QUrl url = QFileInfo::exists(t) ? QUrl::fromLocalFile(t) : QUrl::fromUserInput(t);
  QDesktopServices::openUrl(url);
}

Qt::CaseSensitivity FileNameCaseSensitivity() {
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
  return Qt::CaseInsensitive;
#else
  return Qt::CaseSensitive;
#endif
}

bool SamePath(const QString& a, const QString& b) { return a.compare(b, FileNameCaseSensitivity()) == 0; }

// Equal absolute paths match first, with no disk access. Otherwise std::filesystem::equivalent
// decides, and any error it sets, such as one for a missing file, gives false.
bool IsSameFile(const QString& a, const QString& b) {
  if (SamePath(QFileInfo(a).absoluteFilePath(), QFileInfo(b).absoluteFilePath())) return true;
  std::error_code error;
  return std::filesystem::equivalent(QFile::encodeName(a).toStdString(), QFile::encodeName(b).toStdString(), error) &&
         !error;
}

}  // namespace brivo
