#include "app/InstanceLock.h"

#include "app/AppFolders.h"
#include "app/Identity.h"

#include <QDir>
#include <QFileInfo>

namespace brivo {

InstanceLock::InstanceLock(const QString& lockFolder)
    : m_path(WithSlash(lockFolder) + InstanceMutexName + QStringLiteral(".lock")) {}

bool InstanceLock::TryAcquire() {
  QDir().mkpath(QFileInfo(m_path).absolutePath());
  m_lock = std::make_unique<QLockFile>(m_path);
  m_lock->setStaleLockTime(0);  // only a dead owner makes a lock stale, never its age
  if (m_lock->tryLock(0)) return true;
  m_lock.reset();
  return false;
}

}  // namespace brivo
