// The account's password in a real keyring: a private D-Bus session bus with gnome-keyring's
// Secret Service on it, started by the test; and the account file as the fallback without one.

#include "SecureTestServers.h"
#include "TestSupport.h"
#include "ftp/FtpAccount.h"
#include "ftp/FtpKeyring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <memory>

using namespace brivo;
using namespace brivo::test;

namespace {

// A session bus of the test's own (no service activation, so nothing else starts) with the
// keyring daemon on it, unlocked. It stays for the rest of the test program: GLib ends a process
// whose session bus goes away, and it keeps the connection once made. Both die with the program.
class KeyringSession {
 public:
  static QString SkipReason() {
    for (const char* tool : {"/usr/bin/dbus-daemon", "/usr/bin/gnome-keyring-daemon"})
      if (!QFileInfo(QString::fromLatin1(tool)).isExecutable())
        return QStringLiteral("%1 is not installed (scripts/deps.sh)").arg(QLatin1String(tool));
    return {};
  }

  static void Start() { static const KeyringSession* const session = new KeyringSession; (void)session; }

 private:
  KeyringSession() {
    const QString state = m_bus.State();
    const QString socket = state + QStringLiteral("bus");
    QFile config(state + QStringLiteral("bus.conf"));
    if (!config.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write bus.conf");
    config.write(QStringLiteral("<busconfig><type>session</type><listen>unix:path=%1</listen>"
                                "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                     .arg(socket)
                     .toUtf8());
    config.close();
    m_bus.StartWithoutPort({QStringLiteral("/usr/bin/dbus-daemon"), QStringLiteral("--nofork"),
                            QStringLiteral("--config-file=") + config.fileName()},
                           socket);
    const QByteArray address = "unix:path=" + QFile::encodeName(socket);
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    // The keyring is created and unlocked with the password on standard input.
    m_keyring.StartWithoutPort({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                QStringLiteral("echo -n test-unlock | exec /usr/bin/gnome-keyring-daemon --foreground "
                                               "--unlock --components=secrets")},
                               {});
    // Ready once the Secret Service answers.
    for (int i = 0; i < 100; ++i) {
      QString ignored;
      if (KeyringRead(QStringLiteral("probe"), &ignored) != TKeyringStatus::Unavailable) return;
      QThread::msleep(100);
    }
    throw std::runtime_error("the keyring did not come up: " + m_keyring.Log().toStdString());
  }

  ServerProcess m_bus, m_keyring;
};

TFtpAccount WithPassword(bool remember) {
  TFtpAccount account;
  account.Host = QStringLiteral("ftp.example.org");
  account.User = QStringLiteral("me");
  account.Password = QStringLiteral("p;a=ss \"w\u00f6rd\"");
  account.RememberPassword = remember;
  return account;
}

}  // namespace

TEST(FtpKeyring, WithoutAKeyringTheOwnersFileKeepsIt) {
  // The test runs on a session bus address where nobody listens.
  QString secret;
  ASSERT_EQ(KeyringRead(QStringLiteral("FtpPassword"), &secret), TKeyringStatus::Unavailable);
  TempDir dir;
  const QString ini = dir.Path() + QStringLiteral("BrivoFlashVideoPlayer.ini");
  const TFtpAccount account = WithPassword(true);
  EXPECT_EQ(SaveFtpAccount(ini, account), TFtpPasswordPlace::IniFile);
  EXPECT_EQ(QFileInfo(ini).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  EXPECT_EQ(LoadFtpAccount(ini), account);
  EXPECT_EQ(SaveFtpAccount(ini, WithPassword(false)), TFtpPasswordPlace::None);
  EXPECT_TRUE(LoadFtpAccount(ini).Password.isEmpty());
}

// Runs last: from here on the program has a keyring.
TEST(FtpKeyring, PasswordLivesInTheKeyringNotInTheFile) {
  if (const QString reason = KeyringSession::SkipReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
  TempDir dir;
  const QString ini = dir.Path() + QStringLiteral("BrivoFlashVideoPlayer.ini");
  // A file of an older version, the password in it as plain text.
  dir.Write(QStringLiteral("BrivoFlashVideoPlayer.ini"), "[Settings]\r\ndefFtpHost=ftp.example.org\r\ndefFtpPass=old pass\r\n");
  KeyringSession::Start();
  TFtpAccount account = LoadFtpAccount(ini);
  EXPECT_EQ(account.Password, u"old pass");

  // Saved again, it moves into the keyring and out of the file.
  EXPECT_EQ(SaveFtpAccount(ini, account), TFtpPasswordPlace::Keyring);
  EXPECT_FALSE(ReadAll(ini).contains("old pass"));
  EXPECT_TRUE(ReadAll(ini).contains("defFtpPass=\r\n"));
  EXPECT_EQ(LoadFtpAccount(ini).Password, u"old pass");

  const TFtpAccount next = WithPassword(true);
  EXPECT_EQ(SaveFtpAccount(ini, next), TFtpPasswordPlace::Keyring);
  EXPECT_EQ(LoadFtpAccount(ini), next);
  EXPECT_FALSE(ReadAll(ini).contains("w\xc3\xb6rd"));

  // Not remembered: gone from the keyring and the file alike.
  EXPECT_EQ(SaveFtpAccount(ini, WithPassword(false)), TFtpPasswordPlace::None);
  QString secret;
  EXPECT_EQ(KeyringRead(QStringLiteral("FtpPassword"), &secret), TKeyringStatus::NotFound);
  const TFtpAccount forgotten = LoadFtpAccount(ini);
  EXPECT_TRUE(forgotten.Password.isEmpty());
  EXPECT_FALSE(forgotten.RememberPassword);
}
