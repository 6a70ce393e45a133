#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace brivo {

class Progress;

// "hh:mm:ss"; below 1 counts as 0; hours are the hour of the day (86400 s shows 00:00:00).
QString FormatDuration(qint64 seconds);
// "yyyy-mm-dd" both ways; ParseDate accepts exactly that order with "-" separators.
QString FormatDate(const QDate& date);
bool ParseDate(const QString& text, QDate* date);

// The name without the extension that follows the last "." after the last "/", "\" or ":".
QString RemoveFileExtension(const QString& name);
// The extension with its dot, or empty.
QString FileExtension(const QString& name);
// Size in bytes; -1 when nothing of that name exists. 64-bit: videos pass 2 GiB.
qint64 FileSizeOf(const QString& path);
// Removes each of / \ < > * ? : | " from the text.
QString SanitizeFileName(const QString& text);
// A name not taken by a file in the folder: name, else name(2).ext, name(3).ext, ...
QString UniqueFileName(const QString& name, const QString& folder);
// The user's documents folder with a trailing "/", or empty.
QString DocumentsFolder();

// One line per entry in enumeration order; folders with a trailing "/"; when recursive, a
// folder's entries follow its own line (depth first). Hidden entries included.
void ListFolderFiles(const QString& folder, QStringList& list, bool recursive);
// Deletes everything inside the folder (read-only files too) and keeps the folder.
void ClearFolder(const QString& folder);
// Creates the folder with its missing parents; throws Error naming it and the reason.
void MakeFolder(const QString& folder);
// Copies one file over target through a temporary file beside it, so a failed copy leaves an
// existing target as it was. Throws Error naming the file that could not be read or written
// and the reason (a full disk, a read-only folder).
void CopyFileChecked(const QString& source, const QString& target);
// Copies the tree under source into target, overwriting files. A folder or file that cannot be
// written stops the copy with CopyFileChecked's Error: a partial copy never passes for a whole
// one. With a progress, the bar moves from start to end over the entries.
void CopyFolder(const QString& source, const QString& target, Progress* progress = nullptr,
                int start = 0, int end = 100);
// As CopyFolder, but asks `cancelled` before each entry and stops at once when it says so;
// true when the copy ran to the end.
bool CopyFolderCancellable(const QString& source, const QString& target,
                           const std::function<bool()>& cancelled, Progress* progress = nullptr,
                           int start = 0, int end = 100);

// Writes EF BB BF and the text as UTF-8; throws Error when the file cannot be created; false
// when not every byte was written.
bool WriteUtf8TextFile(const QString& path, const QString& text);
// Writes bytes to a temporary file beside path and renames it over path, so a crash or full
// disk leaves the old file whole. Throws Error naming the file and the reason.
void WriteFileAtomically(const QString& path, const QByteArray& bytes);
// Asks the desktop to open a file, folder or web address; the outcome is ignored.
void OpenDocument(const QString& target);

// The one rule for comparing file names: as the file system does, case-sensitive here, so
// clip.flv and Clip.flv are two files, two entries and two names.
Qt::CaseSensitivity FileNameCaseSensitivity();
bool SamePath(const QString& a, const QString& b);
// True when both paths name one file: the same path, or one existing file reached twice (a
// case-insensitive mount, a link).
bool IsSameFile(const QString& a, const QString& b);

}  // namespace brivo
