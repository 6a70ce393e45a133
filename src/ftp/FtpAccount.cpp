#include "ftp/FtpAccount.h"

#include "app/AppFolders.h"
#include "app/Localization.h"
#include "core/Error.h"
#include "core/Interaction.h"
#include "ftp/FtpClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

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

}  // namespace

QString FtpAccountFilePath() {
  const QString name = QStringLiteral("BrivoFlashVideoPlayer.ini");
  const QString program = Folders().ProgramFolder;
  if (FolderWritable(program)) return program + name;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/brivo-vp/") + name;
}

void SaveFtpAccount(const QString& iniPath, const TFtpAccount& account) {
  if (!QDir().mkpath(QFileInfo(iniPath).absolutePath())) ThrowUnableToWrite(iniPath);
  const bool existed = QFile::exists(iniPath);
  {
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(kSection);
    ini.setValue(QStringLiteral("defFtpHost"), account.Host);
    ini.setValue(QStringLiteral("defFtpUser"), account.User);
    ini.setValue(QStringLiteral("defFtpPass"), account.Password);
    ini.setValue(QStringLiteral("defFtpDir"), account.Dir);
    ini.setValue(QStringLiteral("defFtpPort"), account.Port);
    ini.setValue(QStringLiteral("defTransferMode"), account.TransferMode);
    ini.endGroup();
    ini.sync();
    if (ini.status() != QSettings::NoError) ThrowUnableToWrite(iniPath);
  }
  // The password is stored as plain text: keep the file to its owner.
  if (!existed) QFile::setPermissions(iniPath, QFile::ReadOwner | QFile::WriteOwner);
}

TFtpAccount LoadFtpAccount(const QString& iniPath, bool create) {
  if (create && !QFile::exists(iniPath)) {
    // "active" rather than an empty mode: the dialog, the file and the upload then agree.
    SaveFtpAccount(iniPath, TFtpAccount{});
  }
  TFtpAccount account;
  QSettings ini(iniPath, QSettings::IniFormat);
  ini.beginGroup(kSection);
  const auto read = [&](const char* key, QString& field) {
    field = ini.value(QLatin1String(key), field).toString();
  };
  read("defFtpHost", account.Host);
  read("defFtpUser", account.User);
  read("defFtpPass", account.Password);
  read("defFtpDir", account.Dir);
  read("defFtpPort", account.Port);
  read("defTransferMode", account.TransferMode);
  ini.endGroup();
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
