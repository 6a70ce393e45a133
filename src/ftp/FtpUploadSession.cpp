#include "ftp/FtpUploadSession.h"

#include "app/AppFolders.h"
#include "app/Localization.h"
#include "core/Error.h"
#include "core/Interaction.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace brivo {

namespace {

// The entries of a local folder in the order the walk takes them. Linked folders are passed
// over so that a link loop cannot make the walk endless; counting and sending use this one
// list, so the counter and the total agree.
QFileInfoList LocalEntries(const QString& folder) {
  QFileInfoList result;
  const QFileInfoList all = QDir(folder).entryInfoList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& info : all) {
    if (info.isDir() ? !info.isSymLink() : info.isFile()) result << info;
  }
  return result;
}

void CollectLocalFiles(const QString& folder, const QString& relative, QStringList& files) {
  for (const QFileInfo& info : LocalEntries(folder)) {
    if (info.isDir())
      CollectLocalFiles(info.filePath(), relative + info.fileName() + u'/', files);
    else
      files << u'/' + relative + info.fileName();
  }
}

}  // namespace

QString FtpConnectingText(const QString& host) {
  return FillPlaceholders(Str(QStringLiteral("strFtpConnecting"), QStringLiteral("Connecting to %s ...")), {host});
}

QString FtpCounterText(int counter, int total) {
  return FillPlaceholders(Str(QStringLiteral("strFtpUploadCounter"), QStringLiteral("(%d of %d)")),
                          {QString::number(counter), QString::number(total)});
}

QString FtpUploadInProgressQuestion() {
  return Msg(QStringLiteral("msgFtpUploadInProgress"),
             QStringLiteral("Upload is still in progress.\r\nAre you sure you want to exit?"));
}

TFtpUploadSession::TFtpUploadSession(const TFtpAccount& account, const QString& localRoot, QObject* parent)
    : QObject(parent),
      m_account(account),
      m_localRoot(WithSlash(QDir::cleanPath(QString(localRoot).replace(u'\\', u'/')))),
      m_remoteFolder(NormalizeRemoteFolder(account.Dir)) {
  qRegisterMetaType<TFtpFileNotice>();
  qRegisterMetaType<TFtpUploadState>();
  m_address = DefaultPublishAddress(m_account.Host, m_remoteFolder);
}

TFtpUploadSession::~TFtpUploadSession() {
  m_cancel = true;
  m_abort = true;
  if (m_worker.joinable()) m_worker.join();
}

void TFtpUploadSession::SetTimeouts(int connectMs, int transferMs) {
  m_connectTimeoutMs = connectMs;
  m_transferTimeoutMs = transferMs;
}

void TFtpUploadSession::SetAddress(const QString& typed) {
  m_address = ProposePublishAddress(typed, false, m_account.Host, m_remoteFolder);
}

void TFtpUploadSession::SetState(TFtpUploadState state) {
  if (m_state == state) return;
  m_state = state;
  emit StateChanged(state);
}

void TFtpUploadSession::Fail(const QString& text) {
  m_errorText = text;
  m_client.reset();
  SetState(TFtpUploadState::Failed);
}

void TFtpUploadSession::Post(std::function<void()> work) {
  QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

bool TFtpUploadSession::Open() {
  if (m_state != TFtpUploadState::Connecting || m_client) return m_state == TFtpUploadState::Initial;
  m_localFiles.clear();
  CollectLocalFiles(m_localRoot, QString(), m_localFiles);
  auto client = std::make_unique<TFtpClient>();
  client->Host = m_account.Host;
  client->Port = PortNumber();
  client->Username = m_account.User;
  client->Password = m_account.Password;
  client->Passive = m_account.Passive();
  client->ConnectTimeoutMs = m_connectTimeoutMs;
  client->TransferTimeoutMs = m_transferTimeoutMs;
  client->AbortFlag = &m_abort;
  try {
    client->Connect();
    try {
      client->ChangeDir(m_remoteFolder);
    } catch (const Error&) {
      if (!m_createRemoteFolder) throw;
      // Walk down part by part, making what is missing; a part that cannot be made fails Open.
      if (m_remoteFolder.startsWith(u'/')) client->ChangeDir(QStringLiteral("/"));
      for (const QString& part : m_remoteFolder.split(u'/', Qt::SkipEmptyParts)) {
        try {
          client->ChangeDir(part);
        } catch (const Error&) {
          client->MakeDir(part);
          client->ChangeDir(part);
        }
      }
    }
  } catch (const Error& e) {
    Fail(e.Text());
    return false;
  }
  m_client = std::move(client);
  ListRemote();
  SetState(TFtpUploadState::Initial);
  return true;
}

void TFtpUploadSession::ListRemote() {
  QStringList lines;
  try {
    lines = m_client->List();
  } catch (const Error&) {
    // An unreadable folder shows as empty.
  }
  m_entries = ParseFtpListing(lines);
  emit RemoteListChanged();
}

void TFtpUploadSession::AfterNavigation() {
  m_remoteFolder = WithSlash(m_client->CurrentDir());
  m_address = DefaultPublishAddress(m_account.Host, m_remoteFolder);
  emit RemoteFolderChanged(m_remoteFolder);
  ListRemote();
}

void TFtpUploadSession::EnterFolder(const TFtpListEntry& entry) {
  if (!CanNavigate() || !entry.IsDirectory) return;
  m_client->ChangeDir(entry.Caption);
  AfterNavigation();
}

void TFtpUploadSession::UpOneLevel() {
  if (!CanNavigate()) return;
  try {
    m_client->ChangeDirUp();
  } catch (const Error&) {
  }
  AfterNavigation();
}

void TFtpUploadSession::Refresh() {
  if (CanNavigate()) ListRemote();
}

bool TFtpUploadSession::CreateDirectory(const QString& name, Interaction& interaction) {
  const QString folder = name.trimmed();
  if (!CanNavigate() || folder.isEmpty()) return false;
  for (const TFtpListEntry& entry : m_entries) {
    if (entry.IsDirectory && entry.Caption == folder) {
      interaction.ShowInformation(Msg(QStringLiteral("msgFtpDirectoryExists"),
                                      QStringLiteral("Directory already exist, please select another directory name!")));
      return false;
    }
  }
  try {
    m_client->MakeDir(folder);
  } catch (const Error&) {
    interaction.ShowInformation(Msg(QStringLiteral("msgFtpCreateDirectoryFailed"),
                                    QStringLiteral("Fail to create directory, please check your account permission!")));
    return false;
  }
  ListRemote();
  return true;
}

void TFtpUploadSession::Start() {
  if (m_state != TFtpUploadState::Initial || !m_client || m_worker.joinable()) return;
  m_address = DefaultPublishAddress(m_account.Host, m_remoteFolder);
  m_cancel = false;
  SetState(TFtpUploadState::Uploading);
  // From here the worker owns the client; the user-interface thread never sees it again.
  m_worker = std::thread([this, client = std::move(m_client), root = m_localRoot, total = FileCount(),
                          skipUnchanged = m_skipUnchanged]() mutable {
    std::optional<QList<TFtpListEntry>> entries;
    QString error;
    bool aborted = false, failed = false;
    int counter = 1;
    try {
      const QString remoteRoot = WithSlash(client->CurrentDir());
      const auto walk = [&](auto&& self, const QString& localFolder, const QString& relative) -> void {
        for (const QFileInfo& info : LocalEntries(localFolder)) {
          if (m_cancel) return;
          const QString name = info.fileName();
          if (info.isDir()) {
            QStringList names;
            try {
              names = client->NameList();
            } catch (const Cancelled&) {
              throw;
            } catch (const Error&) {
            }
            bool entered = false;
            if (!names.contains(name)) {
              if (names.contains(name, Qt::CaseInsensitive)) {
                // A server that ignores letter case takes the folder as it is. One that
                // does not gets the exact name the published page refers to.
                try {
                  client->ChangeDir(name);
                  entered = true;
                } catch (const Cancelled&) {
                  throw;
                } catch (const Error&) {
                }
              }
              if (!entered) {
                try {
                  client->MakeDir(name);
                } catch (const Cancelled&) {
                  throw;
                } catch (const Error&) {
                  // The change into it decides.
                }
              }
            }
            if (!entered) client->ChangeDir(name);
            self(self, info.filePath(), relative + name + u'/');
            client->ChangeDirUp();
            continue;
          }
          TFtpFileNotice notice{root + relative + name, remoteRoot + relative + name, relative + name,
                                counter, total, false};
          if (skipUnchanged) {
            const auto remote = client->Stat(name);
            const QDateTime local = QDateTime::fromSecsSinceEpoch(info.lastModified().toSecsSinceEpoch(), Qt::UTC);
            notice.Skipped = remote && remote->Size == info.size() && remote->Modified >= local;
          }
          Post([this, notice] {
            if (m_state == TFtpUploadState::Uploading) emit FileStarted(notice);
          });
          if (!notice.Skipped) client->Put(info.filePath(), name);
          ++counter;
        }
      };
      walk(walk, root, QString());
      if (!m_cancel) {
        QStringList lines;
        try {
          lines = client->List();
        } catch (const Cancelled&) {
          throw;
        } catch (const Error&) {
        }
        entries = ParseFtpListing(lines);
      }
      client->Disconnect();
    } catch (const Cancelled&) {
      aborted = true;
    } catch (const Error& e) {
      failed = true;
      error = e.Text();
    } catch (const std::exception& e) {
      failed = true;
      error = QString::fromUtf8(e.what());
    }
    // Released before the outcome is told, so that joining never waits for the network.
    client.reset();
    if (aborted) return;  // the session is being destroyed
    Post([this, entries, error, failed] {
      if (m_worker.joinable()) m_worker.join();
      TFtpUploadState outcome;
      if (failed) {
        m_errorText = error;
        outcome = TFtpUploadState::Failed;
      } else if (!entries) {
        outcome = TFtpUploadState::Cancelled;
      } else {
        m_entries = *entries;
        emit RemoteListChanged();
        outcome = TFtpUploadState::Complete;
      }
      SetState(outcome);
      emit UploadFinished(outcome, m_errorText);
    });
  });
}

bool TFtpUploadSession::WaitForFinished(int timeoutMs) {
  if (!Running()) return true;
  QEventLoop loop;
  connect(this, &TFtpUploadSession::UploadFinished, &loop, &QEventLoop::quit);
  if (timeoutMs >= 0) QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
  return !Running();
}

}  // namespace brivo
