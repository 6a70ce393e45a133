#include "ftp/FtpUploadSession.h"

#include "app/AppFolders.h"
#include "app/Localization.h"
#include "core/Error.h"
#include "core/Interaction.h"
#include "ftp/FtpManifest.h"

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

QString FtpSentCountText(int sent, int unchanged) {
  return FillPlaceholders(Str(QStringLiteral("strFtpSentCount"), QStringLiteral("%d sent, %d unchanged")),
                          {QString::number(sent), QString::number(unchanged)});
}

QString FtpUploadInProgressQuestion() {
  return Msg(QStringLiteral("msgFtpUploadInProgress"),
             QStringLiteral("Upload is still in progress.\r\nAre you sure you want to exit?"));
}

TFtpUploadSession::TFtpUploadSession(const TFtpAccount& account, const QString& localRoot, QObject* parent)
    : QObject(parent),
      m_account(account),
      m_localRoot(WithSlash(QDir::cleanPath(QString(localRoot).replace(u'\\', u'/')))),
      m_remoteFolder(NormalizeRemoteFolder(account.Dir)),
      m_onlyChanged(account.OnlyChanged) {
  qRegisterMetaType<TFtpFileNotice>();
  qRegisterMetaType<TFtpUploadState>();
  m_address = DefaultPublishAddress(m_account.Host, AddressFolder());
}

TFtpUploadSession::~TFtpUploadSession() {
  m_cancel = true;
  m_abort = true;
  if (m_worker.joinable()) m_worker.join();
}

void TFtpUploadSession::SetTimeouts(int connectMs, int stallMs) {
  m_connectTimeoutMs = connectMs;
  m_stallTimeoutMs = stallMs;
}

QString TFtpUploadSession::AddressFolder() const {
  // Over SFTP the web server's root is the user's home, as it is the log-in folder over FTP.
  if (!m_loginFolder.isEmpty() && m_remoteFolder.startsWith(m_loginFolder))
    return m_remoteFolder.mid(m_loginFolder.size() - 1);
  return m_remoteFolder;
}

void TFtpUploadSession::SetAddress(const QString& typed) {
  m_address = ProposePublishAddress(typed, false, m_account.Host, AddressFolder());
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

bool TFtpUploadSession::Open(Interaction* interaction) {
  if (m_state != TFtpUploadState::Connecting || m_client) return m_state == TFtpUploadState::Initial;
  m_localFiles.clear();
  CollectLocalFiles(m_localRoot, QString(), m_localFiles);
  auto client = std::make_unique<TFtpClient>();
  ConfigureFtpClient(*client, m_account);
  client->ConnectTimeoutMs = m_connectTimeoutMs;
  client->StallTimeoutMs = m_stallTimeoutMs;
  client->AcceptFingerprint = m_acceptFingerprint;
  client->AbortFlag = &m_abort;
  try {
    ConnectTrusting(*client, interaction);
    if (m_account.Protocol == TFtpProtocol::Sftp) m_loginFolder = WithSlash(client->CurrentDir());
    // SFTP has no log-in folder of its own: "/" is the system's root. There an empty folder is
    // the user's home and a relative one lies below it, as hosts describe their folders.
    const QString typed = QString(m_account.Dir).replace(u'\\', u'/').trimmed();
    const QString target = m_account.Protocol != TFtpProtocol::Sftp ? m_remoteFolder : typed;
    try {
      if (!target.isEmpty()) client->ChangeDir(target);
    } catch (const Error&) {
      if (!m_createRemoteFolder) throw;
      // Walk down part by part, making what is missing; a part that cannot be made fails Open.
      if (target.startsWith(u'/')) client->ChangeDir(QStringLiteral("/"));
      for (const QString& part : target.split(u'/', Qt::SkipEmptyParts)) {
        try {
          client->ChangeDir(part);
        } catch (const Error&) {
          client->MakeDir(part);
          client->ChangeDir(part);
        }
      }
    }
    m_remoteFolder = WithSlash(client->CurrentDir());
    m_address = DefaultPublishAddress(m_account.Host, AddressFolder());
  } catch (const TFtpTrustError& e) {
    m_untrustedFingerprint = e.Fingerprint;
    Fail(e.Text());
    return false;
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
  m_address = DefaultPublishAddress(m_account.Host, AddressFolder());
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
  m_address = DefaultPublishAddress(m_account.Host, AddressFolder());
  m_cancel = false;
  m_sent = m_unchanged = 0;
  SetState(TFtpUploadState::Uploading);
  // From here the worker owns the client; the user-interface thread never sees it again.
  m_worker = std::thread([this, client = std::move(m_client), root = m_localRoot, total = FileCount(),
                          onlyChanged = m_onlyChanged,
                          manifestPath = TFtpManifest::PathFor(m_account, m_remoteFolder)]() mutable {
    std::optional<QList<TFtpListEntry>> entries;
    QString error;
    bool aborted = false, failed = false;
    int counter = 1, sent = 0, unchanged = 0;
    TFtpManifest manifest;
    manifest.Load(manifestPath);
    try {
      const QString remoteRoot = WithSlash(client->CurrentDir());
      const auto walk = [&](auto&& self, const QString& localFolder, const QString& relative) -> void {
        // The remote folder's names, asked for once and only when needed.
        std::optional<QStringList> names;
        const auto remoteNames = [&]() -> const QStringList& {
          if (!names) {
            try {
              names = client->NameList();
            } catch (const Cancelled&) {
              throw;
            } catch (const Error&) {
              names = QStringList();
            }
          }
          return *names;
        };
        for (const QFileInfo& info : LocalEntries(localFolder)) {
          if (m_cancel) return;
          const QString name = info.fileName();
          if (info.isDir()) {
            const QStringList& existing = remoteNames();
            bool entered = false;
            if (!existing.contains(name)) {
              if (existing.contains(name, Qt::CaseInsensitive)) {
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
          const QString path = relative + name;
          TFtpFileNotice notice{root + path, remoteRoot + path, path, counter, total, false};
          if (onlyChanged)
            notice.Skipped = manifest.Matches(path, info.size(), Sha256OfFile(info.filePath())) &&
                             remoteNames().contains(name);
          Post([this, notice] {
            if (m_state == TFtpUploadState::Uploading) emit FileStarted(notice);
          });
          if (notice.Skipped) {
            ++unchanged;
          } else {
            // Forgotten first: a transfer that breaks off leaves a partial file to send again.
            manifest.Remove(path);
            TSha256 hash;
            try {
              client->Put(info.filePath(), name, &hash);
            } catch (const Cancelled&) {
              throw;
            } catch (const Error& e) {
              throw Error(path + QStringLiteral(": ") + e.Text());
            }
            manifest.Set(path, info.size(), hash.Hex());
            ++sent;
          }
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
    // Whatever the outcome, the files that did reach the server are on record. A record that
    // cannot be written only costs the next upload the files it would have skipped.
    try {
      manifest.Save(manifestPath);
    } catch (const Error&) {
    }
    // Released before the outcome is told, so that joining never waits for the network.
    client.reset();
    if (aborted) return;  // the session is being destroyed
    Post([this, entries, error, failed, sent, unchanged] {
      if (m_worker.joinable()) m_worker.join();
      m_sent = sent;
      m_unchanged = unchanged;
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
