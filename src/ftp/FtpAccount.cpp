/*
 * Keeps the FTP account in a Settings section of an ini file and checks, formats and tests it. The
 * file is handled line by line: ReadSettings takes the first value of each known key, and
 * WriteSettings replaces known keys where they stand, appends missing ones and creates a new file
 * owner-only. SaveFtpAccount decides whether the password goes to the keyring or to the file, and
 * LoadFtpAccount fetches it from the keyring only when the file holds none. TestFtpConnection
 * connects with the account's settings and turns any failure into a status text.
 */
#include "ftp/FtpAccount.h"

#include "app/AppFolders.h"
#include "app/Localization.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Interaction.h"
#include "ftp/FtpClient.h"
#include "ftp/FtpKeyring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <optional>

namespace brivo {

namespace {

const QString kSection = QStringLiteral("Settings");

[[noreturn]] void ThrowUnableToWrite(const QString& path) {
  throw Error(FillPlaceholders(Msg(QStringLiteral("msgUnableToWrite"), QStringLiteral("Unable to write to %s")),
                               {path}));
}

bool FolderWritable(const QString& folder) {
  const QFileInfo info(folder);
  return info.isDir() && info.isWritable();
}

// The keys in the order of the file: the six of the account, then the ones of the secure
// protocols, the keyring and only-changed uploads.
const char* const kKeys[] = {"defFtpHost",  "defFtpUser",      "defFtpPass",          "defFtpDir",
                             "defFtpPort",  "defTransferMode", "defProtocol",         "defKeyFile",
                             "defRememberPassword", "defOnlyChanged"};
// The keyring entry that holds the account's password.
const QString kKeyringKey = QStringLiteral("FtpPassword");

// Flags are written as 1 and 0; LoadFtpAccount reads the two flag keys back with different
// defaults.
QString Flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// The file is read and written the way private-profile functions do it, not through QSettings:
// QSettings reads an unquoted "a,b" as a list and cuts a value at ";", so a password holding a
// comma or a semicolon, or a folder written with "\", would come back changed from a file
// written by hand or by another program.
QStringList ReadLines(const QString& path, bool* exists) {
  QFile file(path);
  *exists = file.open(QIODevice::ReadOnly);
  if (!*exists) return {};
  QString text = QString::fromUtf8(file.readAll());
  // A leading byte-order mark is dropped so the first section header is still recognized.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  QStringList lines = text.split(u'\n');
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  // The empty piece after a final line break is dropped, so rewriting does not add a blank line
  // each time.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

std::optional<QString> SectionName(const QString& line) {
  const QString t = line.trimmed();
  if (!t.startsWith(u'[')) return std::nullopt;
  const qsizetype close = t.indexOf(u']');
  if (close < 0) return std::nullopt;
  // Text after the closing bracket is ignored and blanks inside are trimmed; "[ Settings ] x"
  // yields "Settings".
  return t.mid(1, close - 1).trimmed();
}

// The key of a "key=value" line, or nothing.
std::optional<QString> KeyOf(const QString& line) {
  const qsizetype eq = line.indexOf(u'=');
  // Lines starting with ';' are comments; only the first '=' splits, so the value may hold more.
  if (eq < 0 || line.trimmed().startsWith(u';')) return std::nullopt;
  return line.left(eq).trimmed();
}

QString ValueOf(const QString& line) {
  QString value = line.mid(line.indexOf(u'=') + 1).trimmed();
  // Blanks around the value are trimmed, then one pair of surrounding quotes is removed, which
  // brings back the blanks EncodeValue protected.
  if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) value = value.mid(1, value.size() - 2);
  return value;
}

QString EncodeValue(QString value) {
  // Line breaks are removed because a value must stay on one line.
  value.remove(u'\r');
  value.remove(u'\n');
  // Quotes keep blanks at either end and a value that is itself quoted.
  if (value != value.trimmed() || (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')))
    value = u'"' + value + u'"';
  return value;
}

}  // namespace

QString FtpAccountFilePath() {
  const QString name = QStringLiteral("BrivoFlashVideoPlayer.ini");
  const QString program = Folders().ProgramFolder;
  // The program folder is used when it is a writable folder, otherwise the per-user configuration
  // location.
  if (FolderWritable(program)) return program + name;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/brivo-vp/") + name;
}

namespace {

// Writes values (key, value, in kKeys order) into section Settings: keys already there are
// replaced where they stand, missing ones go to the section's end, other lines stay.
void WriteSettings(const QString& iniPath, const QStringList& values) {
  bool existed = false;
  QStringList lines = ReadLines(iniPath, &existed);
  // sectionEnd becomes the line after the last non-blank line of the section, so new keys go
  // before blank lines that separate it from the next section.
  qsizetype sectionEnd = -1;
  bool inSection = false;
  // Indices into values and kKeys not yet found; each key is removed when met, so only its first
  // line in the section is replaced.
  QList<qsizetype> missing;
  for (qsizetype k = 0; k < values.size(); ++k) missing << k;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (const auto section = SectionName(lines[i])) {
      // A repeated Settings header continues the section, and missing keys then go to the end of
      // the last one.
      inSection = section->compare(kSection, Qt::CaseInsensitive) == 0;
      if (inSection) sectionEnd = i + 1;
      continue;
    }
    if (!inSection) continue;
    if (!lines[i].trimmed().isEmpty()) sectionEnd = i + 1;
    const auto name = KeyOf(lines[i]);
    if (!name) continue;
    for (qsizetype m = 0; m < missing.size(); ++m) {
      if (name->compare(QLatin1String(kKeys[missing[m]]), Qt::CaseInsensitive) == 0) {
        // The key keeps the spelling found in the file; the line is rewritten as key=value without
        // blanks around '='.
        lines[i] = *name + u'=' + EncodeValue(values[missing[m]]);
        missing.removeAt(m);
        break;
      }
    }
  }
  QStringList added;
  for (qsizetype k : missing) added << QLatin1String(kKeys[k]) + u'=' + EncodeValue(values[k]);
  // Without a Settings section one is appended, after a blank line unless the file already ends in
  // one.
  if (sectionEnd < 0) {
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
    lines << u'[' + kSection + u']';
    sectionEnd = lines.size();
  }
  // Added keys keep kKeys order.
  for (qsizetype k = 0; k < added.size(); ++k) lines.insert(sectionEnd + k, added[k]);

  if (!QDir().mkpath(QFileInfo(iniPath).absolutePath())) ThrowUnableToWrite(iniPath);
  if (!existed) {
    // The file may hold the password: it is its owner's alone from the start.
    QFile fresh(iniPath);
    if (!fresh.open(QIODevice::WriteOnly)) ThrowUnableToWrite(iniPath);
    // The new file gets owner-only read and write while still empty, before WriteFileAtomically
    // fills it.
    fresh.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  }
  try {
    // Lines are joined with CRLF and end with one, in UTF-8; any Error from the write becomes the
    // localized unable-to-write message.
    WriteFileAtomically(iniPath, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
  } catch (const Error&) {
    ThrowUnableToWrite(iniPath);
  }
}

// The values of section Settings by key (the first line of a key counts); a missing key is absent.
QMap<QString, QString> ReadSettings(const QString& iniPath) {
  QMap<QString, QString> values;
  bool exists = false;
  bool inSection = false;
  // A missing file gives an empty map, so every field keeps its default.
  for (const QString& line : ReadLines(iniPath, &exists)) {
    if (const auto section = SectionName(line)) {
      inSection = section->compare(kSection, Qt::CaseInsensitive) == 0;
      continue;
    }
    const auto name = inSection ? KeyOf(line) : std::nullopt;
    if (!name) continue;
    for (const char* key : kKeys) {
      // Keys match without regard to case but are stored under the kKeys spelling, which is how
      // LoadFtpAccount looks them up.
      if (name->compare(QLatin1String(key), Qt::CaseInsensitive) == 0 && !values.contains(QLatin1String(key))) {
        values.insert(QLatin1String(key), ValueOf(line));
        break;
      }
    }
  }
  return values;
}

}  // namespace

QString FtpProtocolKey(TFtpProtocol protocol) {
  switch (protocol) {
    case TFtpProtocol::Ftps: return QStringLiteral("ftps");
    case TFtpProtocol::Sftp: return QStringLiteral("sftp");
    // Ftp leaves the switch so the plain default covers it and any other value.
    case TFtpProtocol::Ftp: break;
  }
  return QStringLiteral("ftp");
}

TFtpProtocol FtpProtocolFromKey(const QString& key) {
  const QString k = key.trimmed().toLower();
  if (k == u"ftps") return TFtpProtocol::Ftps;
  if (k == u"sftp") return TFtpProtocol::Sftp;
  // Unknown or empty text reads as plain FTP.
  return TFtpProtocol::Ftp;
}

// FTP and FTPS share port 21.
int FtpDefaultPort(TFtpProtocol protocol) { return protocol == TFtpProtocol::Sftp ? 22 : 21; }

QString FtpProtocolCaption(TFtpProtocol protocol) {
  switch (protocol) {
    case TFtpProtocol::Ftps: return Str(QStringLiteral("strFtpProtocolFtps"), QStringLiteral("FTPS (explicit TLS)"));
    case TFtpProtocol::Sftp: return Str(QStringLiteral("strFtpProtocolSftp"), QStringLiteral("SFTP (SSH)"));
    case TFtpProtocol::Ftp: break;
  }
  return Str(QStringLiteral("strFtpProtocolFtp"), QStringLiteral("FTP"));
}

TFtpPasswordPlace SaveFtpAccount(const QString& iniPath, const TFtpAccount& account) {
  TFtpPasswordPlace place = TFtpPasswordPlace::None;
  QString filePassword;
  // Not remembering, or an empty password, deletes the keyring entry; otherwise the file gets the
  // password only when the keyring refuses it, and an empty defFtpPass when the keyring takes it.
  if (account.RememberPassword && !account.Password.isEmpty()) {
    if (KeyringWrite(kKeyringKey, account.Password) == TKeyringStatus::Ok) {
      place = TFtpPasswordPlace::Keyring;
    } else {
      place = TFtpPasswordPlace::IniFile;
      filePassword = account.Password;
    }
  } else {
    KeyringDelete(kKeyringKey);
  }
  // The values must follow kKeys order exactly, since WriteSettings pairs them by index.
  WriteSettings(iniPath, {account.Host, account.User, filePassword, account.Dir, account.Port, account.TransferMode,
                          FtpProtocolKey(account.Protocol), account.KeyFile, Flag(account.RememberPassword),
                          Flag(account.OnlyChanged)});
  return place;
}

TFtpAccount LoadFtpAccount(const QString& iniPath, bool create) {
  if (create && !QFile::exists(iniPath)) {
    // "active" rather than an empty mode: the dialog, the file and the upload then agree.
    SaveFtpAccount(iniPath, TFtpAccount{});
  }
  const QMap<QString, QString> values = ReadSettings(iniPath);
  TFtpAccount account;
  const auto take = [&](const char* key, QString& field) {
    if (const auto it = values.find(QLatin1String(key)); it != values.end()) field = *it;
  };
  take("defFtpHost", account.Host);
  take("defFtpUser", account.User);
  take("defFtpPass", account.Password);
  take("defFtpDir", account.Dir);
  take("defFtpPort", account.Port);
  take("defTransferMode", account.TransferMode);
  take("defKeyFile", account.KeyFile);
  account.Protocol = FtpProtocolFromKey(values.value(QStringLiteral("defProtocol")));
  // Remembering is on unless the file says 0, so a missing key means on; only-changed uploads are
  // on only for 1.
  account.RememberPassword = values.value(QStringLiteral("defRememberPassword")).trimmed() != u"0";
  account.OnlyChanged = values.value(QStringLiteral("defOnlyChanged")).trimmed() == u"1";
  // A password in the file wins; the keyring is asked only when the file has none and remembering
  // is on.
  if (account.Password.isEmpty() && account.RememberPassword) {
    QString secret;
    if (KeyringRead(kKeyringKey, &secret) == TKeyringStatus::Ok) account.Password = secret;
  }
  return account;
}

QString FtpHostProblem(const QString& host) {
  // Lowered only so any spelling of the scheme matches; an empty result means no problem.
  const QString lower = host.toLower();
  // Any scheme: "sftp://" and "ftps://" are as wrong here as "ftp://".
  if (lower.contains(QStringLiteral("://")))
    return Msg(QStringLiteral("msgFtpHostWithScheme"),
               QStringLiteral("Please do not fill in any http:// or ftp:// in Ftp Host"));
  return {};
}

QString FtpPortProblem(const QString& portText) {
  bool ok = false;
  // Empty or non-numeric text is reported as no number; e.g. "70000" parses but is out of range.
  const qlonglong port = portText.toLongLong(&ok);
  if (!ok)
    return Msg(QStringLiteral("msgFtpPortNotNumber"), QStringLiteral("This is not a valid ftp port number"));
  if (port < 1 || port > 65535)
    return Msg(QStringLiteral("msgFtpPortRange"),
               QStringLiteral("The ftp port should be a number in between 1 - 65535"));
  return {};
}

bool ValidateFtpAccount(const TFtpAccount& account, Interaction& interaction) {
  // Both checks are computed, but only the first problem, host before port, is shown.
  for (const QString& problem : {FtpHostProblem(account.Host), FtpPortProblem(account.Port)}) {
    if (!problem.isEmpty()) {
      interaction.ShowInformation(problem);
      return false;
    }
  }
  return true;
}

// Replaces each %s or %d in turn with the next value and %% with %; missing values become empty
// text, and a % before any other character or at the end stays. E.g. "Unable to write to %s" with
// {"a.ini"} gives "Unable to write to a.ini".
QString FillPlaceholders(const QString& text, const QStringList& values) {
  QString result;
  qsizetype next = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'%' && i + 1 < text.size()) {
      const QChar kind = text[i + 1];
      if (kind == u'%') {
        result += u'%';
        ++i;
        continue;
      }
      if (kind == u's' || kind == u'd') {
        result += values.value(next++);
        ++i;
        continue;
      }
    }
    result += text[i];
  }
  return result;
}

int FtpPortNumber(const QString& portText, TFtpProtocol protocol) {
  bool ok = false;
  const int port = portText.trimmed().toInt(&ok);
  // Unlike FtpPortProblem this never reports: a bad or empty port becomes the protocol's default,
  // e.g. "" with SFTP gives 22.
  return ok && port >= 1 && port <= 65535 ? port : FtpDefaultPort(protocol);
}

TFtpTestResult TestFtpConnection(const TFtpAccount& account, Interaction* interaction, int connectTimeoutMs,
                                 const QString& acceptFingerprint) {
  TFtpTestResult result;
  TFtpClient client;
  ConfigureFtpClient(client, account);
  client.ConnectTimeoutMs = connectTimeoutMs;
  client.AcceptFingerprint = acceptFingerprint;
  try {
    // ConnectTrusting receives the interaction, which may be null, along with the client's
    // AcceptFingerprint.
    ConnectTrusting(client, interaction);
    // With no folder set, the server's current folder after login is returned as detected.
    if (account.Dir.isEmpty()) {
      result.DetectedFolder = client.CurrentDir();
      result.AutoDetected = true;
    }
    client.Disconnect();
  } catch (const TFtpTrustError& e) {
    result.Status = e.Text();
    result.UntrustedFingerprint = e.Fingerprint;
    return result;
  } catch (const Error& e) {
    result.Status = e.Text();
    return result;
  }
  // Connected is set only after connecting, detecting and disconnecting all passed.
  result.Connected = true;
  result.Status = Str(QStringLiteral("strFtpConnectedSuccessfully"),
                      QStringLiteral("Connected to your server successfully!"));
  return result;
}

}  // namespace brivo
