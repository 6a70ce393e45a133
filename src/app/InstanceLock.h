#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace brivo {

// The per-user single-instance lock of the GUI program. Held for the life of the object; a
// lock left by a crashed process is taken over (QLockFile checks the owner's pid).
class InstanceLock {
 public:
  // lockFolder: where the lock file lives (the per-user runtime or data folder).
  explicit InstanceLock(const QString& lockFolder);
  // True when this process now holds the lock; false when another live instance has it.
  bool TryAcquire();
  QString LockFilePath() const { return m_path; }

 private:
  QString m_path;
  std::unique_ptr<QLockFile> m_lock;
};

}  // namespace brivo
