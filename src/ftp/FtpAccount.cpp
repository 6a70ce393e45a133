#include "ftp/FtpAccount.h"

#include "app/AppFolders.h"
#include "app/Localization.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Interaction.h"
#include "ftp/FtpClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The keys in the order of the file.
struct Key {
  const char* name;
  QString TFtpAccount::*field;
};
const Key kKeys[] = {{"defFtpHost", &TFtpAccount::Host}, {"defFtpUser", &TFtpAccount::User},
                     {"defFtpPass", &TFtpAccount::Password}, {"defFtpDir", &TFtpAccount::Dir},
                     {"defFtpPort", &TFtpAccount::Port}, {"defTransferMode", &TFtpAccount::TransferMode}};

// The file is read and written the way private-profile functions do it, not through QSettings:
// QSettings reads an unquoted "a,b" as a list and cuts a value at ";", so a password holding a
// comma or a semicolon, or a folder written with "\", would come back changed from a file
// written by hand or by another program.
QStringList ReadLines(const QString& path, bool* exists) {
  QFile file(path);
  *exists = file.open(QIODevice::ReadOnly);
  if (!*exists) return {};
  QString text = QString::fromUtf8(file.readAll());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  QStringList lines = text.split(u'\n');
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

std::optional<QString> SectionName(const QString& line) {
  const QString t = line.trimmed();
  if (!t.startsWith(u'[')) return std::nullopt;
  const qsizetype close = t.indexOf(u']');
  if (close < 0) return std::nullopt;
  return t.mid(1, close - 1).trimmed();
}

// The key of a "key=value" line, or nothing.
std::optional<QString> KeyOf(const QString& line) {
  const qsizetype eq = line.indexOf(u'=');
  if (eq < 0 || line.trimmed().startsWith(u';')) return std::nullopt;
  return line.left(eq).trimmed();
}

QString ValueOf(const QString& line) {
  QString value = line.mid(line.indexOf(u'=') + 1).trimmed();
  if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) value = value.mid(1, value.size() - 2);
  return value;
}

QString EncodeValue(QString value) {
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
  if (FolderWritable(program)) return program + name;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/brivo-vp/") + name;
}

void SaveFtpAccount(const QString& iniPath, const TFtpAccount& account) {
  bool existed = false;
  QStringList lines = ReadLines(iniPath, &existed);
  // Keys already there are replaced where they stand; missing ones go to the section's end.
  qsizetype sectionEnd = -1;
  bool inSection = false;
  QList<const Key*> missing;
  for (const Key& key : kKeys) missing << &key;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (const auto section = SectionName(lines[i])) {
      inSection = section->compare(kSection, Qt::CaseInsensitive) == 0;
      if (inSection) sectionEnd = i + 1;
      continue;
    }
    if (!inSection) continue;
    if (!lines[i].trimmed().isEmpty()) sectionEnd = i + 1;
    const auto name = KeyOf(lines[i]);
    if (!name) continue;
    for (qsizetype k = 0; k < missing.size(); ++k) {
      if (name->compare(QLatin1String(missing[k]->name), Qt::CaseInsensitive) == 0) {
        lines[i] = *name + u'=' + EncodeValue(account.*(missing[k]->field));
        missing.removeAt(k);
        break;
      }
    }
  }
  QStringList added;
  for (const Key* key : missing) added << QLatin1String(key->name) + u'=' + EncodeValue(account.*(key->field));
  if (sectionEnd < 0) {
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
    lines << u'[' + kSection + u']';
    sectionEnd = lines.size();
  }
  for (qsizetype k = 0; k < added.size(); ++k) lines.insert(sectionEnd + k, added[k]);

  if (!QDir().mkpath(QFileInfo(iniPath).absolutePath())) ThrowUnableToWrite(iniPath);
  if (!existed) {
    // The password is stored as plain text: the file is its owner's alone from the start.
    QFile fresh(iniPath);
    if (!fresh.open(QIODevice::WriteOnly)) ThrowUnableToWrite(iniPath);
    fresh.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  }
  try {
    WriteFileAtomically(iniPath, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
  } catch (const Error&) {
    ThrowUnableToWrite(iniPath);
  }
}

TFtpAccount LoadFtpAccount(const QString& iniPath, bool create) {
  if (create && !QFile::exists(iniPath)) {
    // "active" rather than an empty mode: the dialog, the file and the upload then agree.
    SaveFtpAccount(iniPath, TFtpAccount{});
  }
  TFtpAccount account;
  bool exists = false;
  const QStringList lines = ReadLines(iniPath, &exists);
  QList<const Key*> unread;
  for (const Key& key : kKeys) unread << &key;
  bool inSection = false;
  for (const QString& line : lines) {
    if (const auto section = SectionName(line)) {
      inSection = section->compare(kSection, Qt::CaseInsensitive) == 0;
      continue;
    }
    const auto name = inSection ? KeyOf(line) : std::nullopt;
    if (!name) continue;
    for (qsizetype k = 0; k < unread.size(); ++k) {
      if (name->compare(QLatin1String(unread[k]->name), Qt::CaseInsensitive) == 0) {
        account.*(unread[k]->field) = ValueOf(line);  // the first line of a key counts
        unread.removeAt(k);
        break;
      }
    }
  }
  return account;
}

QString FtpHostProblem(const QString& host) {
  const QString lower = host.toLower();
  if (lower.contains(QStringLiteral("http://")) || lower.contains(QStringLiteral("ftp://")))
    return Msg(QStringLiteral("msgFtpHostWithScheme"),
               QStringLiteral("Please do not fill in any http:// or ftp:// in Ftp Host"));
  return {};
}

QString FtpPortProblem(const QString& portText) {
  bool ok = false;
  const qlonglong port = portText.toLongLong(&ok);
  if (!ok)
    return Msg(QStringLiteral("msgFtpPortNotNumber"), QStringLiteral("This is not a valid ftp port number"));
  if (port < 1 || port > 65535)
    return Msg(QStringLiteral("msgFtpPortRange"),
               QStringLiteral("The ftp port should be a number in between 1 - 65535"));
  return {};
}

bool ValidateFtpAccount(const TFtpAccount& account, Interaction& interaction) {
  for (const QString& problem : {FtpHostProblem(account.Host), FtpPortProblem(account.Port)}) {
    if (!problem.isEmpty()) {
      interaction.ShowInformation(problem);
      return false;
    }
  }
  return true;
}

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

int FtpPortNumber(const QString& portText) {
  bool ok = false;
  const int port = portText.trimmed().toInt(&ok);
  return ok && port >= 1 && port <= 65535 ? port : 21;
}

TFtpTestResult TestFtpConnection(const QString& host, const QString& portText, const QString& user,
                                 const QString& password, const QString& defaultFolder,
                                 bool passive, int connectTimeoutMs) {
  TFtpTestResult result;
  TFtpClient client;
  client.Host = host;
  client.Port = FtpPortNumber(portText);
  client.Username = user;
  client.Password = password;
  client.Passive = passive;
  client.ConnectTimeoutMs = connectTimeoutMs;
  try {
    client.Connect();
    if (defaultFolder.isEmpty()) {
      result.DetectedFolder = client.CurrentDir();
      result.AutoDetected = true;
    }
    client.Disconnect();
  } catch (const Error& e) {
    result.Status = e.Text();
    return result;
  }
  result.Connected = true;
  result.Status = Str(QStringLiteral("strFtpConnectedSuccessfully"),
                      QStringLiteral("Connected to your server successfully!"));
  return result;
}

}  // namespace brivo
