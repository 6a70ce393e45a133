#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace brivo {

// One entry of the remote pane: folders show icon 0, files icon 1.
struct TFtpListEntry {
  QString Caption;
  bool IsDirectory = false;
  int ImageIndex() const { return IsDirectory ? 0 : 1; }
  bool operator==(const TFtpListEntry&) const = default;
};

enum class TFtpListingStyle { Unix, Windows };

// The style of a detailed listing, decided from its first line: Unix when the first ten
// characters hold "r", "w" or "x". A leading "total N" summary line is passed over, since
// Unix servers that print it would otherwise have their whole listing read as Windows lines.
TFtpListingStyle DetectListingStyle(const QStringList& lines);

// The fields of a Unix listing line: runs of blanks or a comma with blanks around it
// separate fields, a part in double quotes is one field.
QStringList SplitListingFields(const QString& line);

// Entries of a raw LIST reply: "." and ".." dropped, folders before files, otherwise in the
// server's order.
QList<TFtpListEntry> ParseFtpListing(const QStringList& lines);

// The folder named by a PWD reply: 257 "/a ""b"" c" is current names /a "b" c. Nothing for
// another reply or an unterminated name.
std::optional<QString> ParseFtpPwdReply(const QByteArray& line);

// The stored default folder as the session starts in it: "\" turned into "/", with a leading
// and a trailing "/"; empty gives "/".
QString NormalizeRemoteFolder(const QString& folder);

// The two addresses shown after an upload: the full one and the suggested one (the full one
// without "/public_html" and "/htdocs").
struct TPublishAddress {
  QString Full;
  QString Suggested;
};

// The address proposal: address is what the window computed ("http://" host remote-folder
// "index.html", with appendPage set) or what the user typed (appendPage clear).
TPublishAddress ProposePublishAddress(const QString& address, bool appendPage, const QString& host,
                                      const QString& remoteFolder);
// The address the window computes itself, then proposed with appendPage set.
TPublishAddress DefaultPublishAddress(const QString& host, const QString& remoteFolder);

}  // namespace brivo
