/*
 * Gives tests real files, folders, small disks and a runnable copy of the program. TempDir owns a
 * throwaway folder, and TestFolders, SmallDisk and TestInstallation each build on one. The
 * mount-based helpers depend on EnterPrivateMountNamespace having set a process-wide flag before
 * any of them is built; without it they record a reason in Why() and do nothing. ReadAll and
 * Snapshot read results back for comparison.
 */
#include "TestSupport.h"

#include "core/Helpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace brivo::test {

TempDir::TempDir() : m_dir(QDir::tempPath() + QStringLiteral("/brivo-test-XXXXXX")) {
  // If the temporary folder cannot be made, this throws rather than handing back an empty path, so
  // no test ends up writing relative to the working directory.
  if (!m_dir.isValid()) throw std::runtime_error("cannot create a temporary folder");
}

QString TempDir::Path() const { return WithSlash(m_dir.path()); }

QString TempDir::Write(const QString& relative, const QByteArray& bytes) const {
  const QString path = Path() + relative;
  // Parent folders are created first, so Write("a/b/c.txt", ...) works in an empty TempDir.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    throw std::runtime_error(("cannot write " + path).toStdString());
  return path;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QMap<QString, QByteArray> Snapshot(const QString& folder) {
  QMap<QString, QByteArray> result;
  const QString root = WithSlash(folder);
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // Keys drop the root prefix, so "/tmp/x/sub/f" under "/tmp/x/" becomes "sub/f". Only files are
    // listed, so empty folders leave no entry.
    result.insert(path.mid(root.size()), ReadAll(path));
  }
  return result;
}

TestFolders::TestFolders(bool copyInstallation) {
  const QString program = m_root.Path() + QStringLiteral("program/");
  QDir().mkpath(program + QStringLiteral("Files/Common"));
  QDir().mkpath(program + QStringLiteral("Files/Publish"));
  QDir().mkpath(program + QStringLiteral("Templates"));
  if (copyInstallation) {
    CopyFolder(BuildProgramFolder() + QStringLiteral("Files/"), program + QStringLiteral("Files/"));
    CopyFolder(BuildProgramFolder() + QStringLiteral("Templates/"), program + QStringLiteral("Templates/"));
  }
  InstallFolders(AppFolders::Compute(program, m_root.Path() + QStringLiteral("appdata"),
                                     m_root.Path() + QStringLiteral("usertemplates")));
}

const AppFolders& TestFolders::Get() const { return Folders(); }

namespace {
// Only EnterPrivateMountNamespace sets this. SmallDisk and ReadOnlyFolder refuse to mount while it
// is false.
bool g_privateMounts = false;
// Reads errno at once, so it must be called straight after the failing call.
std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }
}  // namespace

bool EnterPrivateMountNamespace() {
  // Only root may mount; unshare refuses a process that already has threads, so this runs first.
  if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0) return false;
  // Without this, mounts would still propagate back to the machine's own namespace.
  g_privateMounts = mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return g_privateMounts;
}

bool InPrivateMountNamespace() { return g_privateMounts; }

SmallDisk::SmallDisk(qint64 bytes) {
  if (!g_privateMounts) {
    m_why = "mounting a small disk needs root (tests run as root in CI)";
    return;
  }
  const QByteArray options = "size=" + QByteArray::number(bytes);
  // The tmpfs is mounted over the TempDir's own folder; for bytes 65536 the options read
  // "size=65536".
  m_mounted = mount("tmpfs", QFile::encodeName(m_dir.Path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) == 0;
  if (!m_mounted) m_why = Errno("mount tmpfs");
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH unmounts even while files on the disk are open. The destructor body runs before
  // m_dir is destroyed, so the disk is gone before the temporary folder is removed.
  if (m_mounted) umount2(QFile::encodeName(m_dir.Path()).constData(), MNT_DETACH);
}

void SmallDisk::Fill() const {
  QFile file(Path() + QStringLiteral("filler"));
  // Unbuffered, so each write reaches the file system and the first refused block ends the loop at
  // once.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
  const QByteArray block(4096, 'f');
  while (file.write(block) == block.size()) {
  }
}

ReadOnlyFolder::ReadOnlyFolder(const QString& folder) : m_folder(folder) {
  const QByteArray path = QFile::encodeName(folder);
  if (geteuid() != 0) {
    m_permissions = QFile::permissions(folder);
    m_active = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                 QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    if (!m_active) m_why = "cannot change the folder's permissions";
    return;
  }
  if (!g_privateMounts) {
    m_why = "no private mount namespace for a read-only bind mount";
    return;
  }
  // A bind mount cannot be made read-only in the same call, so the remount below adds MS_RDONLY.
  m_mounted = mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0;
  // If only the remount fails, m_mounted stays true, so the destructor still removes the bind.
  m_active = m_mounted &&
             mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  if (!m_active) m_why = Errno("read-only bind mount");
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (m_mounted) umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
  else if (m_active) QFile::setPermissions(m_folder, m_permissions);
}

void RecordingProgress::Begin(const QString& caption, const QString& text) {
  ++begins;
  cancel = false;
  captions << caption;
  texts << text;
}

void RecordingProgress::SetPosition(int percent) {
  positions << percent;
  // With cancelAt 50, positions 0, 25, 50 set cancel on the third call, and it stays set until the
  // next Begin.
  if (cancelAt >= 0 && percent >= cancelAt) cancel = true;
}

QString BuildProgramFolder() { return QStringLiteral(BRIVO_BINARY_DIR "/bin/"); }
QString SourceFolder() { return QStringLiteral(BRIVO_SOURCE_DIR "/"); }

TestInstallation::TestInstallation() {
  const QString fixtures = SourceFolder() + QStringLiteral("tests/model/fixtures/");
  QDir().mkpath(m_dir.Path() + QStringLiteral("Files/Publish"));
  CopyFolder(fixtures + QStringLiteral("Common/"), m_dir.Path() + QStringLiteral("Files/Common/"));
  CopyFolder(fixtures + QStringLiteral("Templates/"), m_dir.Path() + QStringLiteral("Templates/"));
  QFile::copy(BuildProgramFolder() + QStringLiteral("brivo-vp"), m_dir.Path() + QStringLiteral("brivo-vp"));
}

TestInstallation::Result TestInstallation::Run(const QStringList& args) const {
  QProcess p;
  p.setWorkingDirectory(m_dir.Path());
  // Templates the runs install for the user stay with this installation, not the test's home.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Only the child gets the changed XDG_DATA_HOME; the rest of the test's environment is passed
  // on.
  env.insert(QStringLiteral("XDG_DATA_HOME"), UserData());
  p.setProcessEnvironment(env);
  p.start(m_dir.Path() + QStringLiteral("brivo-vp"), args);
  // Waits up to 300000 ms, which is five minutes. A timeout fails the test, naming the arguments,
  // but still returns whatever was collected.
  EXPECT_TRUE(p.waitForFinished(300000)) << args.join(u' ').toStdString();
  return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

}  // namespace brivo::test
