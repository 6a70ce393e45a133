#pragma once

#include <QString>
#include <QStringList>

namespace brivo {

class Interaction;

// How the upload talks to the host. FTPS is explicit TLS (AUTH TLS) on the control and the data
// connections; SFTP runs over SSH.
enum class TFtpProtocol { Ftp, Ftps, Sftp };

// The texts of defProtocol: "ftp", "ftps", "sftp". Anything else, a missing key included, reads
// as ftp, so files written before the key existed behave as they did.
QString FtpProtocolKey(TFtpProtocol protocol);
TFtpProtocol FtpProtocolFromKey(const QString& key);
// The port a protocol proposes: 21 for FTP and FTPS, 22 for SFTP.
int FtpDefaultPort(TFtpProtocol protocol);
// "FTP", "FTPS (explicit TLS)", "SFTP (SSH)": as the dialog and the upload window name them.
QString FtpProtocolCaption(TFtpProtocol protocol);

// The one stored FTP account, the default for every upload. The texts are kept as typed.
struct TFtpAccount {
  QString Host;                                     // defFtpHost, without scheme
  QString User;                                     // defFtpUser
  QString Password;                                 // the keyring, else defFtpPass
  QString Dir;                                      // defFtpDir, may be empty
  QString Port = QStringLiteral("21");              // defFtpPort, as text
  QString TransferMode = QStringLiteral("active");  // defTransferMode: "active" or "passive"
  TFtpProtocol Protocol = TFtpProtocol::Ftp;        // defProtocol
  QString KeyFile;                                  // defKeyFile: SFTP private key, optional
  bool RememberPassword = true;                     // defRememberPassword
  bool OnlyChanged = false;                         // defOnlyChanged: skip files sent unchanged before

  // Uploads switch to passive mode only for exactly "passive".
  bool Passive() const { return TransferMode == u"passive"; }
  // The dialog checks "Active" only for exactly "active".
  bool ShowsActive() const { return TransferMode == u"active"; }
  bool operator==(const TFtpAccount&) const = default;
};

// Where SaveFtpAccount put the password.
enum class TFtpPasswordPlace { None, Keyring, IniFile };

// Where BrivoFlashVideoPlayer.ini lives: beside the program when that folder is writable (a
// portable copy, the build tree), otherwise in the per-user configuration folder
// (<config>/brivo-vp/), since an installed program folder is read-only.
QString FtpAccountFilePath();

// Load: creates the file with its keys when it is missing (unless create is false: the command
// line only reads), then reads them (defaults for missing keys: port "21", mode "active",
// protocol ftp, password remembered, others empty). A password in defFtpPass (older files, or
// the fallback when no keyring answered) is taken as it stands; otherwise a remembered password
// comes from the system keyring. Throws Error "Unable to write to %s" when the file has to be
// created and cannot be.
TFtpAccount LoadFtpAccount(const QString& iniPath, bool create = true);
// Writes the keys to section Settings at once. A remembered password goes to the system keyring
// and defFtpPass is emptied; when no keyring answers it stays in defFtpPass (the file is its
// owner's alone). A password not remembered is removed from both. Throws Error
// "Unable to write to %s".
TFtpPasswordPlace SaveFtpAccount(const QString& iniPath, const TFtpAccount& account);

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
// The port a connection uses: the text as a number, the protocol's default when it is not one
// or lies outside 1..65535 (the number the upload window shows).
int FtpPortNumber(const QString& portText, TFtpProtocol protocol = TFtpProtocol::Ftp);

// What Test Connection shows.
struct TFtpTestResult {
  bool Connected = false;
  QString Status;          // "Connected to your server successfully!" or the error's text
  QString DetectedFolder;  // the server's initial folder, when the default folder was empty
  bool AutoDetected = false;
  QString UntrustedFingerprint;  // of a server refused as not trusted
};

// Test Connection with the dialog's values (host check done by the caller): connect and log
// in, ask for the initial folder when the account's folder is empty, close the session. A
// server whose certificate or host key is not trusted is asked about through interaction (when
// given) showing its fingerprint; trusting it, or naming its fingerprint in acceptFingerprint,
// remembers it for the host.
TFtpTestResult TestFtpConnection(const TFtpAccount& account, Interaction* interaction = nullptr,
                                 int connectTimeoutMs = 30000, const QString& acceptFingerprint = QString());

}  // namespace brivo
