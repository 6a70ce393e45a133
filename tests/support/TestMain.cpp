// Every test program starts here: HOME and the XDG folders point into a fresh temporary folder,
// so no test ever reads or writes the real user's settings, documents or data; mounts the tests
// make stay inside the process.

#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  brivo::test::EnterPrivateMountNamespace();
  QTemporaryDir home(QDir::tempPath() + QStringLiteral("/brivo-home-XXXXXX"));
  if (!home.isValid()) return 1;
  const QByteArray root = QFile::encodeName(home.path());
  qputenv("HOME", root);
  qputenv("XDG_CONFIG_HOME", root + "/.config");
  qputenv("XDG_DATA_HOME", root + "/.local/share");
  qputenv("XDG_CACHE_HOME", root + "/.cache");
  qputenv("XDG_RUNTIME_DIR", root + "/runtime");
  QDir().mkpath(QString::fromLocal8Bit(root + "/runtime"));
  QFile::setPermissions(QString::fromLocal8Bit(root + "/runtime"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QDir().mkpath(QString::fromLocal8Bit(root + "/Documents"));
  // A session bus where nobody listens: no test reaches the real user's keyring.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + root + "/runtime/no-bus");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  ::testing::InitGoogleTest(&argc, argv);
  // A full application object: GUI tests need it, and it costs core tests little offscreen.
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
