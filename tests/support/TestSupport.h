#pragma once

#include "app/AppFolders.h"
#include "core/Progress.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace brivo::test {

// A fresh temporary folder; its path ends with "/".
class TempDir {
 public:
  TempDir();
  QString Path() const;
  // Writes a file (creating its folders) and returns its full path.
  QString Write(const QString& relative, const QByteArray& bytes) const;

 private:
  QTemporaryDir m_dir;
};

QByteArray ReadAll(const QString& path);
// Every file under folder as "relative/path" -> bytes, for whole-tree comparisons.
QMap<QString, QByteArray> Snapshot(const QString& folder);

// Installs application folders rooted in a temporary folder: a program folder (with Files/,
// Templates/ copied from the build's installation tree when copyInstallation), a scratch root
// and a per-user templates folder. Keeps them for the life of the object.
class TestFolders {
 public:
  explicit TestFolders(bool copyInstallation = false);
  const AppFolders& Get() const;
  const TempDir& Root() const { return m_root; }

 private:
  TempDir m_root;
};

// Mounts made by tests live in a mount namespace of the test process's own, so they go with the
// process even when it crashes. TestMain enters it while the process is still one thread
// (root only); without it the classes below make no mount and say so.
bool EnterPrivateMountNamespace();
bool InPrivateMountNamespace();

// A folder on a small file system of its own (tmpfs of `bytes`), to meet a real full disk.
// Mounted() is false, with the reason in Why(), where this machine cannot mount one.
class SmallDisk {
 public:
  explicit SmallDisk(qint64 bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return m_mounted; }
  const std::string& Why() const { return m_why; }
  QString Path() const { return m_dir.Path(); }
  // Fills the disk with one file until the file system refuses more.
  void Fill() const;

 private:
  TempDir m_dir;
  bool m_mounted = false;
  std::string m_why;
};

// Makes a folder read-only as the file system sees it, for root too: permission bits do not
// stop root, so root gets a read-only bind mount of the folder over itself; other users get
// the bits. Undone by the destructor.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& folder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  bool Active() const { return m_active; }
  const std::string& Why() const { return m_why; }

 private:
  QString m_folder;
  bool m_mounted = false, m_active = false;
  QFile::Permissions m_permissions;
  std::string m_why;
};

// Records every call; cancels once the bar passes cancelAt (when >= 0).
class RecordingProgress : public Progress {
 public:
  int cancelAt = -1;
  QStringList captions, texts;
  QList<int> positions;
  int begins = 0, ends = 0, events = 0;
  bool cancel = false;

  void Begin(const QString& caption, const QString& text) override;
  void SetText(const QString& text) override { texts << text; }
  void SetPosition(int percent) override;
  bool CancelRequested() override { return cancel; }
  void ProcessEvents() override { ++events; }
  void End() override { ++ends; }
};

// A copy of the command-line program beside Files/ and Templates/ holding the model's fixture
// templates and common videos, so that it runs as installed; Run starts it there.
class TestInstallation {
 public:
  TestInstallation();
  struct Result {
    int code;
    QByteArray out, err;
  };
  Result Run(const QStringList& args) const;
  QString Path() const { return m_dir.Path(); }
  // The runs' XDG_DATA_HOME: the per-user templates are under brivo-vp/Templates/ there.
  QString UserData() const { return m_dir.Path() + QStringLiteral("userdata/"); }

 private:
  TempDir m_dir;
};

// The installation tree of the build (bin/ beside the executables).
QString BuildProgramFolder();
// The source tree, for checked-in fixtures.
QString SourceFolder();

}  // namespace brivo::test
