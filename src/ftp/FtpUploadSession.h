#pragma once

#include "ftp/FtpAccount.h"
#include "ftp/FtpClient.h"
#include "ftp/FtpListing.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace brivo {

class Interaction;

// The page the upload window shows.
enum class TFtpUploadState { Connecting, Initial, Uploading, Complete, Failed, Cancelled };

// One file of the tree upload, as the window shows it.
struct TFtpFileNotice {
  QString LocalPath;     // local root + relative path
  QString RemotePath;    // remote folder + relative path
  QString RelativePath;  // e.g. zembra/Video/clip.flv
  int Counter = 0;       // 1-based
  int Total = 0;
  bool Skipped = false;  // sent unchanged before and still on the server: not sent again
};

// One upload of a published folder: connects with the account, lets the user browse the
// remote tree, then copies the local tree into the current remote folder on a worker thread.
//
// The object lives on the user-interface thread and every signal is emitted there: the worker
// posts its notices through the event loop, so a window connects to the signals directly.
// The FTP client belongs to the user-interface thread until Start() and to the worker after:
// navigation is refused while the worker runs and after an upload has ended.
class TFtpUploadSession : public QObject {
  Q_OBJECT

 public:
  TFtpUploadSession(const TFtpAccount& account, const QString& localRoot, QObject* parent = nullptr);
  // Cancels a running upload, aborts the transfer in progress and waits for the worker.
  ~TFtpUploadSession() override;

  // The connection time-out and the stall limit (no progress for that long ends the upload;
  // kFtpStallLimitMs unless set: tests, the command line's --timeout).
  void SetTimeouts(int connectMs, int stallMs);
  // Only changed files: a file whose size and SHA-256 equal what the last upload to this account
  // and remote folder sent, and whose name the server still lists, is not sent again. Off (the
  // account's choice, off unless set) sends and replaces every file. Set before Start().
  void SetOnlyChanged(bool onlyChanged) { m_onlyChanged = onlyChanged; }
  bool OnlyChanged() const { return m_onlyChanged; }
  // A fingerprint the user trusts ahead (the command line's --trust): a server presenting it is
  // accepted and remembered for its host.
  void SetAcceptFingerprint(const QString& fingerprint) { m_acceptFingerprint = fingerprint; }
  // When set, Open() makes a missing remote folder and its missing parents instead of failing
  // (the command line's --mkdir; the window lets the user browse and create folders instead).
  void SetCreateRemoteFolder(bool create) { m_createRemoteFolder = create; }

  // Account values as the window shows them.
  const TFtpAccount& Account() const { return m_account; }
  int PortNumber() const { return FtpPortNumber(m_account.Port, m_account.Protocol); }
  QString LocalRoot() const { return m_localRoot; }
  // With a trailing "/": the normalized default folder, then the server's current folder.
  QString RemoteFolder() const { return m_remoteFolder; }
  // Paths relative to the local root with a leading "/", in upload order; known after Open().
  const QStringList& LocalFiles() const { return m_localFiles; }
  int FileCount() const { return int(m_localFiles.size()); }

  TFtpUploadState State() const { return m_state; }
  QString ErrorText() const { return m_errorText; }
  // When Open() failed on a server whose identity is not trusted: the fingerprint it presented.
  QString UntrustedFingerprint() const { return m_untrustedFingerprint; }
  bool MayClose() const { return m_state != TFtpUploadState::Uploading; }
  bool Finished() const { return m_state == TFtpUploadState::Complete; }
  // Remote navigation is possible: connected, not uploading, no upload ended.
  bool CanNavigate() const { return m_state == TFtpUploadState::Initial && m_client != nullptr; }
  const QList<TFtpListEntry>& RemoteEntries() const { return m_entries; }
  bool RemoteEmpty() const { return m_entries.isEmpty(); }
  // The two addresses of the "Complete" page.
  TPublishAddress Address() const { return m_address; }
  // "Click Here": the address the user typed (or kept), proposed without appending the page.
  void SetAddress(const QString& typed);

  // Opening: counts the local files, connects, changes to the remote folder and lists it.
  // True on state Initial; false on Failed with ErrorText(). A server whose identity is not
  // trusted is asked about through interaction when given (see ConnectTrusting).
  bool Open(Interaction* interaction = nullptr);
  // Double click on a folder entry: change into it and list. Throws Error.
  void EnterFolder(const TFtpListEntry& entry);
  // "Up one level": errors are ignored.
  void UpOneLevel();
  // "Refresh".
  void Refresh();
  // "Create Directory": information boxes for a duplicate name and a refusal; true when made.
  bool CreateDirectory(const QString& name, Interaction& interaction);

  // Starts the worker (state Uploading; the window shows its "Connecting" page until the first
  // FileStarted). Nothing happens unless the state is Initial.
  void Start();
  // Stops the walk before its next entry; the file in progress is finished first.
  void Cancel() { m_cancel = true; }
  bool Running() const { return m_worker.joinable(); }
  // Runs a local event loop until the upload ends or timeoutMs passes (-1: no limit), for
  // callers without an event loop of their own; true when it ended.
  bool WaitForFinished(int timeoutMs = -1);
  // Of the last upload: files sent, and files left alone as unchanged.
  int SentCount() const { return m_sent; }
  int UnchangedCount() const { return m_unchanged; }

 signals:
  void StateChanged(brivo::TFtpUploadState state);
  void RemoteListChanged();
  void RemoteFolderChanged(const QString& folder);
  void FileStarted(const brivo::TFtpFileNotice& notice);
  // Complete, Failed or Cancelled; errorText for Failed.
  void UploadFinished(brivo::TFtpUploadState outcome, const QString& errorText);

 private:
  void SetState(TFtpUploadState state);
  void Fail(const QString& text);
  void ListRemote();
  void AfterNavigation();
  void Post(std::function<void()> work);  // runs work on the session's thread
  QString AddressFolder() const;           // the remote folder as seen from the web

  TFtpAccount m_account;
  QString m_localRoot;
  QString m_remoteFolder;
  QString m_loginFolder;  // SFTP: the home, with a trailing "/"
  QStringList m_localFiles;
  TFtpUploadState m_state = TFtpUploadState::Connecting;
  QString m_errorText;
  QString m_untrustedFingerprint;
  QList<TFtpListEntry> m_entries;
  TPublishAddress m_address;
  bool m_onlyChanged = false;
  bool m_createRemoteFolder = false;
  QString m_acceptFingerprint;
  int m_connectTimeoutMs = 30000, m_stallTimeoutMs = kFtpStallLimitMs;
  int m_sent = 0, m_unchanged = 0;

  std::unique_ptr<TFtpClient> m_client;
  std::thread m_worker;
  std::atomic<bool> m_cancel{false}, m_abort{false};
};

// The texts of the upload window that carry values.
QString FtpConnectingText(const QString& host);               // "Connecting to %s ..."
QString FtpCounterText(int counter, int total);               // "(%d of %d)"
QString FtpUploadInProgressQuestion();                        // asked on closing while uploading
QString FtpSentCountText(int sent, int unchanged);            // "%d sent, %d unchanged"

}  // namespace brivo

Q_DECLARE_METATYPE(brivo::TFtpFileNotice)
Q_DECLARE_METATYPE(brivo::TFtpUploadState)
