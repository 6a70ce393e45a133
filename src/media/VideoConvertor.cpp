#include "media/VideoConvertor.h"

#include "core/Error.h"
#include "core/Progress.h"
#include "media/Transcoder.h"
#include "media/VideoInfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <algorithm>

namespace brivo {

namespace {

// Runs `call` on the user-interface thread, after every notice posted before it. Without an
// application object (a plain library user) it runs at once.
template <typename F>
void OnUiThread(F call) {
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
  else
    call();
}

// One log entry: "Time Stamp : \t<date time>\r\nMessage : \t\t<message>\r\n".
QString LogEntry(const QString& message) {
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale;
  return QStringLiteral("Time Stamp : \t") + locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral(" ") +
         locale.toString(now.time(), QLocale::LongFormat) + QStringLiteral("\r\n") + QStringLiteral("Message : ") +
         QStringLiteral("\t\t") + message + QStringLiteral("\r\n");
}

}  // namespace

TCustomVideoConvertor::TCustomVideoConvertor(QObject* owner)
    : QObject(owner), m_transcoder(std::make_unique<TTranscoder>()) {
  m_transcoder->OnProgress = [this](int index, int64_t current, int64_t total) { HandleProgress(index, current, total); };
  m_transcoder->OnTerminate = [this](int index, bool finished, bool failed, const QString& message) {
    HandleTermination(index, finished, failed, message);
  };
}

TCustomVideoConvertor::~TCustomVideoConvertor() {
  // Ends and joins the workers before anything they report to goes away.
  m_transcoder.reset();
}

int TCustomVideoConvertor::AddConversion(const TInputOptions& input, const TOutputOptions& output, bool setOutput) {
  try {
    EnsureMediaLibraries();
  } catch (const Error& e) {
    LogError(e.Text());
    return -1;
  }
  // The container must open; the streams are read again by the task itself, so reading them
  // here as well would only cost time.
  if (const QString reason = MediaOpenProblem(input.FileName); !reason.isEmpty()) {
    LogError(QStringLiteral("File load error: ") + reason);
    return -1;
  }
  QString error;
  const int index = m_transcoder->AddTask(input.FileName, input, &error);
  if (index < 0) {
    LogError(QStringLiteral("File open error: ") + error);
    return -1;
  }
  if (setOutput) {
    if (!m_transcoder->SetTaskOutput(index, output.OutputFile, output, &error)) {
      m_transcoder->RemoveTask(index);
      LogError(QStringLiteral("Cannot do convert, error: ") + error);
      return -1;
    }
    ++m_pending;
  }
  std::lock_guard lock(m_mutex);
  // Kept aligned with the task indexes; a task without output has an empty entry.
  while (m_outputFiles.size() < index) m_outputFiles.append(QString());
  m_outputFiles.append(setOutput ? output.OutputFile : QString());
  return index;
}

void TCustomVideoConvertor::Start(int threads) {
  if (threads < 0) threads = Threads;
  // Working before the first task can end, so that a fast task cannot leave it set.
  m_working = true;
  m_transcoder->SetLowPriority(m_priority < TThreadPriority::Normal);
  m_transcoder->Start(threads);
}

void TCustomVideoConvertor::Stop() {
  m_transcoder->Stop();
  m_working = false;
}

QStringList TCustomVideoConvertor::OutputFiles() const {
  std::lock_guard lock(m_mutex);
  return m_outputFiles;
}

QString TCustomVideoConvertor::LastError() const {
  std::lock_guard lock(m_mutex);
  return m_lastError;
}

void TCustomVideoConvertor::SetThreadPriority(TThreadPriority priority) { m_priority = priority; }
int TCustomVideoConvertor::ProgressInterval() const { return m_transcoder->ProgressInterval(); }
void TCustomVideoConvertor::SetProgressInterval(int milliseconds) { m_transcoder->SetProgressInterval(milliseconds); }

void TCustomVideoConvertor::LogError(const QString& message) {
  const QString entry = LogEntry(message);
  {
    std::lock_guard lock(m_mutex);
    m_lastError = entry;
  }
  if (OnError) OnError(this, entry);
}

void TCustomVideoConvertor::HandleProgress(int index, int64_t current, int64_t total) {
  QPointer<TCustomVideoConvertor> self(this);
  OnUiThread([self, index, current, total] {
    if (!self) return;
    const TProgressInfo info{index, current, total};
    if (self->OnProgress) self->OnProgress(self, info);
    if (self && self->ProgressBar && total > 0)
      self->ProgressBar->SetPosition(int(std::clamp<int64_t>(current * 100 / total, 0, 100)));
  });
}

// On a worker thread, one notice at a time and in order. The output of a failed task is
// deleted and the counters settle here, before the owner can see Working() turn false; the
// owner's handlers and the self-release run on the user-interface thread.
void TCustomVideoConvertor::HandleTermination(int index, bool finished, bool failed, const QString& message) {
  QString entry;
  if (index >= 0) {
    if (failed) {
      entry = LogEntry(message);
      std::lock_guard lock(m_mutex);
      m_lastError = entry;
      if (index < m_outputFiles.size() && !m_outputFiles[index].isEmpty()) QFile::remove(m_outputFiles[index]);
    }
    if (--m_pending <= 0) m_working = false;
  } else {
    m_working = false;
  }
  QPointer<TCustomVideoConvertor> self(this);
  OnUiThread([self, index, finished, failed, message, entry] {
    if (!self) return;
    if (self->ProgressBar) self->ProgressBar->SetPosition(0);
    if (self->OnTerminate) self->OnTerminate(self, index, finished, failed, message);
    if (self && failed && index >= 0 && self->OnError) self->OnError(self, entry);
    // Without an application object this runs inside the task runner itself, which must not be
    // destroyed under its own feet: the release needs the event loop.
    if (self && index < 0 && self->FreeWhenDone && QCoreApplication::instance()) delete self.data();
  });
}

}  // namespace brivo
