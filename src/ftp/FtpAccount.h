#pragma once

#include <QString>
#include <QStringList>

namespace brivo {

class Interaction;

// The one stored FTP account, the default for every upload. Six texts kept as typed.
struct TFtpAccount {
  QString Host;                                     // defFtpHost, without scheme
  QString User;                                     // defFtpUser
  QString Password;                                 // defFtpPass, plain text
  QString Dir;                                      // defFtpDir, may be empty
  QString Port = QStringLiteral("21");              // defFtpPort, as text
  QString TransferMode = QStringLiteral("active");  // defTransferMode: "active" or "passive"

  // Uploads switch to passive mode only for exactly "passive".
  bool Passive() const { return TransferMode == u"passive"; }
  // The dialog checks "Active" only for exactly "active".
  bool ShowsActive() const { return TransferMode == u"active"; }
  bool operator==(const TFtpAccount&) const = default;
};

// Where BrivoFlashVideoPlayer.ini lives: beside the program when that folder is writable (a
// portable copy, the build tree), otherwise in the per-user configuration folder
// (<config>/brivo-vp/), since an installed program folder is read-only.
QString FtpAccountFilePath();

// Load: creates the file with the six keys when it is missing (unless create is false: the
// command line only reads), then reads them (defaults for missing keys: port "21", mode
// "active", others empty). Throws Error "Unable to write to %s" when the file has to be
// created and cannot be.
TFtpAccount LoadFtpAccount(const QString& iniPath, bool create = true);
// Writes the six keys to section Settings at once. Throws Error "Unable to write to %s".
void SaveFtpAccount(const QString& iniPath, const TFtpAccount& account);

// The host check: the message when the lower-cased host holds "http://" or "ftp://", else empty.
QString FtpHostProblem(const QString& host);
// The port check of OK: the message for a text that is not an integer or lies outside
// 1..65535, else empty.
QString FtpPortProblem(const QString& portText);
// Host check then port check, each failure shown as an information box; true when both pass.
bool ValidateFtpAccount(const TFtpAccount& account, Interaction& interaction);

// Fills the "%s" and "%d" placeholders of a localized text in order ("%%" gives "%"); a text
// with too few or too many placeholders never reads past the values.
QString FillPlaceholders(const QString& text, const QStringList& values);
// The port a connection uses: the text as a number, 21 when it is not one or lies outside
// 1..65535 (the number the upload window shows).
int FtpPortNumber(const QString& portText);

// What Test Connection shows.
struct TFtpTestResult {
  bool Connected = false;
  QString Status;          // "Connected to your server successfully!" or the error's text
  QString DetectedFolder;  // the server's initial folder, when the default folder was empty
  bool AutoDetected = false;
};

// Test Connection with the dialog's values (host check done by the caller): connect and log
// in, ask for the initial folder when defaultFolder is empty, close the session.
TFtpTestResult TestFtpConnection(const QString& host, const QString& portText, const QString& user,
                                 const QString& password, const QString& defaultFolder,
                                 bool passive, int connectTimeoutMs = 30000);

}  // namespace brivo
