#include "ftp/FtpKeyring.h"

#include "app/Identity.h"

#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>

namespace brivo {

namespace {

constexpr int kWaitMs = 10000;

struct Outcome {
  bool done = false;
  QKeychain::Error error = QKeychain::OtherError;
  QString text;
};

// Runs a job to its end in a local event loop. The job deletes itself when it finishes, so one
// that outlives the wait (a keyring that never answers) cannot call back into this frame.
std::shared_ptr<Outcome> Run(QKeychain::Job* job) {
  auto outcome = std::make_shared<Outcome>();
  QEventLoop loop;
  job->setAutoDelete(true);
  QObject::connect(job, &QKeychain::Job::finished, &loop, [outcome, &loop](QKeychain::Job* finished) {
    outcome->done = true;
    outcome->error = finished->error();
    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) outcome->text = read->textData();
    loop.quit();
  });
  QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
  job->start();
  if (!outcome->done) loop.exec();
  return outcome;
}

TKeyringStatus StatusOf(const Outcome& outcome) {
  if (!outcome.done) return TKeyringStatus::Unavailable;
  switch (outcome.error) {
    case QKeychain::NoError: return TKeyringStatus::Ok;
    case QKeychain::EntryNotFound: return TKeyringStatus::NotFound;
    default: return TKeyringStatus::Unavailable;
  }
}

}  // namespace

TKeyringStatus KeyringRead(const QString& key, QString* secret) {
  auto* job = new QKeychain::ReadPasswordJob(ProductTitle);
  job->setKey(key);
  const auto outcome = Run(job);
  const TKeyringStatus status = StatusOf(*outcome);
  if (status == TKeyringStatus::Ok) *secret = outcome->text;
  return status;
}

TKeyringStatus KeyringWrite(const QString& key, const QString& secret) {
  auto* job = new QKeychain::WritePasswordJob(ProductTitle);
  job->setKey(key);
  job->setTextData(secret);
  return StatusOf(*Run(job));
}

TKeyringStatus KeyringDelete(const QString& key) {
  auto* job = new QKeychain::DeletePasswordJob(ProductTitle);
  job->setKey(key);
  return StatusOf(*Run(job));
}

}  // namespace brivo
