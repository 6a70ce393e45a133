// The FTP client, Test Connection, the upload session and the command line against a real
// FTP server on 127.0.0.1 that each test starts itself.

#include "FtpTestServer.h"
#include "TestSupport.h"
#include "core/Error.h"
#include "core/Interaction.h"
#include "ftp/FtpAccount.h"
#include "ftp/FtpClient.h"
#include "ftp/FtpUploadSession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

using namespace brivo;
using namespace brivo::test;

namespace {

// Shared by MakeSession and Configure as both the connect and the stall limit, so every session
// and client here gives up after 4 seconds without an answer or progress;
// ServerKilledMidUploadFailsWithinSeconds allows three times this, 12000 ms, after the kill.
constexpr int kShortTimeoutMs = 4000;

// Content is a pure function of size and seed: the same pair always gives the same bytes, so
// Bytes(700, 3) and Bytes(700, 99) have equal size but different content, which
// OnlyChangedDecidesByContent relies on.
QByteArray Bytes(int size, quint32 seed) {
  QByteArray data(size, Qt::Uninitialized);
  QRandomGenerator random(seed);
  // bounded(256) yields 0 to 255, so every byte value can occur, including NUL and line ends.
  for (char& c : data) c = char(random.bounded(256));
  // Line ends and NULs that an ASCII transfer would change.
  if (size >= 4) data.replace(0, 4, QByteArray("\r\n\0\n", 4));
  // With size 0 or fewer than 4 bytes the prefix is skipped, so Bytes(0, 8) stays an empty file.
  return data;
}

// A published folder of 8 files: videoplayer.htm and zembra/ with the player, 3 videos and 2
// thumbnails. fileSize scales the videos.
void WritePublishFolder(const TempDir& dir, int fileSize = 3000) {
  // Tests count on exactly these 8 files: FileCount 8, 8 STOR commands per full upload and "(8 of
  // 8)"; adding or removing one changes all those numbers.
  dir.Write(QStringLiteral("videoplayer.htm"), Bytes(500, 1));
  // Only the player and the three videos follow fileSize, so the throttled tests size four files,
  // e.g. 900000 bytes each at a ReadLimit of 300000 takes about three seconds per file.
  dir.Write(QStringLiteral("zembra/videoplayer.swf"), Bytes(fileSize, 2));
  dir.Write(QStringLiteral("zembra/videoplayer.xml"), Bytes(700, 3));
  dir.Write(QStringLiteral("zembra/Video/clip one.flv"), Bytes(fileSize, 4));
  dir.Write(QStringLiteral("zembra/Video/clip2.flv"), Bytes(fileSize, 5));
  dir.Write(QStringLiteral("zembra/Video/clip3.flv"), Bytes(fileSize, 6));
  dir.Write(QStringLiteral("zembra/Video_Thumb/clip one.jpg"), Bytes(900, 7));
  // A zero-length file checks that an empty upload still arrives as a file on the server.
  dir.Write(QStringLiteral("zembra/Video_Thumb/clip2.jpg"), Bytes(0, 8));
}

// Collects what a session emits: notices holds each FileStarted in order, outcomes each
// UploadFinished, so a single entry there shows the end was reported once.
struct Recorded {
  QList<TFtpFileNotice> notices;
  QList<TFtpUploadState> outcomes;
};

// The session is built with both timeouts short and its signals wired, but not opened; the lambdas
// capture rec by reference, so rec must outlive the session.
std::unique_ptr<TFtpUploadSession> MakeSession(const TFtpAccount& account, const QString& local, Recorded& rec) {
  auto session = std::make_unique<TFtpUploadSession>(account, local);
  session->SetTimeouts(kShortTimeoutMs, kShortTimeoutMs);
  QObject::connect(session.get(), &TFtpUploadSession::FileStarted,
                   [&rec](const TFtpFileNotice& n) { rec.notices << n; });
  QObject::connect(session.get(), &TFtpUploadSession::UploadFinished,
                   [&rec](TFtpUploadState s, const QString&) { rec.outcomes << s; });
  return session;
}

// Runs a whole session: open, upload, wait.
TFtpUploadState Upload(const TFtpAccount& account, const QString& local, Recorded& rec, bool onlyChanged = false) {
  // Failing Open returns Failed at once and never calls Start, so callers see a refused log-in or
  // a missing folder the same way as a failed transfer.
  auto session = MakeSession(account, local, rec);
  session->SetOnlyChanged(onlyChanged);
  if (!session->Open()) return TFtpUploadState::Failed;
  session->Start();
  // A session still running after 60 seconds is reported as a test failure here, and its State is
  // returned as it then stands.
  EXPECT_TRUE(session->WaitForFinished(60000));
  return session->State();
}

// Copies an account onto a bare client for tests that drive TFtpClient directly, with both limits
// short.
void Configure(TFtpClient& client, const TFtpAccount& account) {
  client.Host = account.Host;
  // Port is kept as text in the account; QString::toInt gives 0 for text that is not a number.
  client.Port = account.Port.toInt();
  client.Username = account.User;
  client.Password = account.Password;
  client.Passive = account.Passive();
  client.ConnectTimeoutMs = kShortTimeoutMs;
  client.StallTimeoutMs = kShortTimeoutMs;
}

// The parameter is the passive flag handed to server.Account, so each test runs once in passive
// and once in active mode, named Passive and Active.
class FtpModes : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Ftp, FtpModes, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

}  // namespace

// Drives the raw client through log-in, folder changes, upload and listing and checks that all of
// it runs over one log-in.
TEST_P(FtpModes, ClientOperationsKeepOneSession) {
  TempDir home, local;
  QDir().mkpath(home.Path() + QStringLiteral("existing"));
  home.Write(QStringLiteral("keep.txt"), "keep");
  FtpTestServer server(home.Path());
  TFtpClient client;
  Configure(client, server.Account(GetParam()));

  // After log-in the client reports the server's starting folder, here the root of the test home.
  client.Connect();
  EXPECT_TRUE(client.Connected());
  EXPECT_EQ(client.CurrentDir(), u"/");
  client.MakeDir(QStringLiteral("new folder"));
  EXPECT_TRUE(client.NameList().contains(u"new folder"));
  EXPECT_TRUE(client.NameList().contains(u"keep.txt"));
  client.ChangeDir(QStringLiteral("new folder"));
  EXPECT_EQ(client.CurrentDir(), u"/new folder");

  // 200000 random bytes starting with CR LF NUL LF: any line-end rewriting during the transfer
  // would make the read-back differ.
  const QByteArray data = Bytes(200000, 42);
  // local.Write returns the written file's path, which becomes Put's source; the remote name
  // carries a non-ASCII letter to check it reaches the server's disk unchanged.
  client.Put(local.Write(QStringLiteral("data.bin"), data), QStringLiteral("data \u00e9.bin"));
  EXPECT_EQ(ReadAll(home.Path() + QStringLiteral("new folder/data \u00e9.bin")), data);

  // List returns raw listing lines; a leading '-' marks a regular file in the Unix-style format
  // the server sends.
  const QStringList lines = client.List();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].startsWith(u'-')) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].endsWith(u"data \u00e9.bin"));

  client.ChangeDirUp();
  EXPECT_EQ(client.CurrentDir(), u"/");
  client.ChangeDir(QStringLiteral("/existing"));
  EXPECT_EQ(client.CurrentDir(), u"/existing");
  // A refused CWD surfaces as an Error whose text carries the server's 550 reply, and CurrentDir
  // keeps the previous folder afterwards.
  try {
    client.ChangeDir(QStringLiteral("/missing"));
    FAIL() << "no error for a missing folder";
  } catch (const Error& e) {
    EXPECT_TRUE(e.Text().contains(u"550")) << e.Text().toStdString();
  }
  EXPECT_EQ(client.CurrentDir(), u"/existing");
  client.ChangeDir(QStringLiteral("/"));

  // A line break in a name must never reach the server as a second command.
  EXPECT_THROW(client.MakeDir(QStringLiteral("x\r\nDELE keep.txt")), Error);
  // The local source exists, so only the line break in the remote name can be the reason Put
  // throws.
  EXPECT_THROW(client.Put(local.Path() + QStringLiteral("data.bin"), QStringLiteral("y\nDELE keep.txt")), Error);
  // The server journals every command it receives; no DELE entry shows neither name was split into
  // two commands.
  EXPECT_TRUE(server.JournalOf(QStringLiteral("DELE")).isEmpty());
  EXPECT_TRUE(QFile::exists(home.Path() + QStringLiteral("keep.txt")));

  // One log-in for the whole run: the control connection stays up across operations.
  EXPECT_EQ(server.JournalOf(QStringLiteral("USER")).size(), 1) << server.Journal().join(u'|').toStdString();
  // Disconnect ends the control connection with exactly one QUIT and leaves the client not
  // connected.
  client.Disconnect();
  EXPECT_FALSE(client.Connected());
  EXPECT_EQ(server.JournalOf(QStringLiteral("QUIT")).size(), 1);
}

// With an empty Dir the test looks for the default folder and reports it; with a Dir set it
// reports no detection.
TEST_P(FtpModes, TestConnectionReportsSuccessAndDetectsTheFolder) {
  TempDir home;
  FtpTestServer server(home.Path());
  TFtpAccount a = server.Account(GetParam());
  TFtpTestResult r = TestFtpConnection(a, nullptr, kShortTimeoutMs);
  EXPECT_TRUE(r.Connected) << r.Status.toStdString();
  EXPECT_EQ(r.Status, u"Connected to your server successfully!");
  EXPECT_TRUE(r.AutoDetected);
  EXPECT_EQ(r.DetectedFolder, u"/");

  // htdocs is never created in the home, yet Connected stays true: the named folder does not make
  // the test fail here.
  a.Dir = QStringLiteral("htdocs");
  r = TestFtpConnection(a, nullptr, kShortTimeoutMs);
  EXPECT_TRUE(r.Connected);
  EXPECT_FALSE(r.AutoDetected);
  EXPECT_TRUE(r.DetectedFolder.isEmpty());
}

// A refused log-in, a malformed host and a server that is gone each leave Connected false with a
// readable status.
TEST(FtpServer, TestConnectionShowsTheRefusal) {
  TempDir home;
  FtpTestServer server(home.Path());
  TFtpAccount a = server.Account(true);
  // The status passes on the server's 530 reply and its text.
  a.Password = QStringLiteral("wrong");
  const TFtpTestResult r = TestFtpConnection(a, nullptr, kShortTimeoutMs);
  EXPECT_FALSE(r.Connected);
  EXPECT_TRUE(r.Status.contains(u"530")) << r.Status.toStdString();
  EXPECT_TRUE(r.Status.contains(u"Authentication failed")) << r.Status.toStdString();
  EXPECT_FALSE(r.AutoDetected);

  // A host that would smuggle a path or other credentials into the address is refused.
  TFtpAccount smuggling = a;
  // The host carries a user part and a path; the test expects a refusal naming the host before any
  // connection is made.
  smuggling.Host = QStringLiteral("u@127.0.0.1/x");
  const TFtpTestResult bad = TestFtpConnection(smuggling, nullptr, kShortTimeoutMs);
  EXPECT_FALSE(bad.Connected);
  EXPECT_EQ(bad.Status, u"Invalid FTP host name: u@127.0.0.1/x");
  // The count stays at 1, so the malformed host never reached the server.
  EXPECT_TRUE(server.JournalOf(QStringLiteral("USER")).size() == 1);  // only the refused log-in above

  // The port no longer accepts connections, so this is the failure to connect, which must still
  // produce a status text.
  server.Kill();  // nobody listens any more
  const TFtpTestResult gone = TestFtpConnection(server.Account(true), nullptr, kShortTimeoutMs);
  EXPECT_FALSE(gone.Connected);
  EXPECT_FALSE(gone.Status.isEmpty());
}

// Uploads the whole publish folder in both modes and checks the notices, the remote tree and the
// session state at each stage.
TEST_P(FtpModes, UploadsAPublishFolderByteForByte) {
  TempDir home, local;
  WritePublishFolder(local);
  FtpTestServer server(home.Path());
  Recorded rec;
  auto session = MakeSession(server.Account(GetParam()), local.Path(), rec);
  // Before Open the session already shows "/" for an account whose folder is empty.
  EXPECT_EQ(session->RemoteFolder(), u"/");  // an empty default folder starts in "/"
  // A successful Open leaves the session Initial, with the local files counted and the remote
  // folder listed; MayClose is true while nothing runs.
  ASSERT_TRUE(session->Open()) << session->ErrorText().toStdString();
  EXPECT_EQ(session->State(), TFtpUploadState::Initial);
  EXPECT_EQ(session->FileCount(), 8);
  EXPECT_TRUE(session->RemoteEmpty());
  EXPECT_TRUE(session->MayClose());

  // While the upload runs the window may not close.
  session->Start();
  EXPECT_FALSE(session->MayClose());
  ASSERT_TRUE(session->WaitForFinished(60000));
  EXPECT_EQ(session->State(), TFtpUploadState::Complete) << session->ErrorText().toStdString();
  // Exactly one outcome: UploadFinished is emitted once per run.
  EXPECT_EQ(rec.outcomes, QList<TFtpUploadState>{TFtpUploadState::Complete});
  EXPECT_TRUE(session->MayClose());
  EXPECT_TRUE(session->Finished());

  // Counter runs 1 to 8 in the order of LocalFiles; LocalFiles entries start with '/',
  // RelativePath does not, and RemotePath is the remote folder "/" joined with RelativePath.
  ASSERT_EQ(rec.notices.size(), 8);
  for (int i = 0; i < 8; ++i) {
    const TFtpFileNotice& n = rec.notices[i];
    EXPECT_EQ(n.Counter, i + 1);
    EXPECT_EQ(n.Total, 8);
    EXPECT_FALSE(n.Skipped);
    EXPECT_EQ(u'/' + n.RelativePath, session->LocalFiles()[i]);
    EXPECT_EQ(n.LocalPath, local.Path() + n.RelativePath);
    EXPECT_EQ(n.RemotePath, u'/' + n.RelativePath);
  }
  // FtpCounterText builds the progress prefix, e.g. counter 8 and total 8 give "(8 of 8)".
  EXPECT_EQ(FtpCounterText(rec.notices.last().Counter, rec.notices.last().Total), u"(8 of 8)");
  // Snapshot compares both trees, so every file must match byte for byte, the CR LF NUL LF prefix
  // included.
  EXPECT_EQ(Snapshot(home.Path()), Snapshot(local.Path()));

  // The remote pane after the upload, and navigation blocked for good.
  EXPECT_EQ(session->RemoteEntries(),
            (QList<TFtpListEntry>{{QStringLiteral("zembra"), true}, {QStringLiteral("videoplayer.htm"), false}}));
  // After a finished upload EnterFolder is ignored: the folder stays "/" and the address still
  // points at the page in "/".
  EXPECT_FALSE(session->CanNavigate());
  session->EnterFolder({QStringLiteral("zembra"), true});
  EXPECT_EQ(session->RemoteFolder(), u"/");
  // The address is built from the host and the remote folder, ending in videoplayer.htm.
  EXPECT_EQ(session->Address().Full, u"http://127.0.0.1/videoplayer.htm");
}

// Uploads into a named folder, refuses a missing one unless asked to create it, and refuses to
// start after a failed log-in.
TEST(FtpServer, UploadGoesIntoTheDefaultFolder) {
  TempDir home, local;
  local.Write(QStringLiteral("videoplayer.htm"), "page");
  local.Write(QStringLiteral("zembra/videoplayer.xml"), "xml");
  local.Write(QStringLiteral(".hidden"), "dot");
  // An empty local folder, checked below to be created on the server as well.
  QDir().mkpath(local.Path() + QStringLiteral("zembra/Video/empty"));
  QDir().mkpath(home.Path() + QStringLiteral("public_html/site"));
  FtpTestServer server(home.Path());
  TFtpAccount account = server.Account(true);
  // A backslash-separated folder without a leading slash ends up as "/public_html/site/" on the
  // server, as the remote path checked below shows.
  account.Dir = QStringLiteral("public_html\\site");
  Recorded rec;
  EXPECT_EQ(Upload(account, local.Path(), rec), TFtpUploadState::Complete);
  EXPECT_EQ(Snapshot(home.Path() + QStringLiteral("public_html/site")), Snapshot(local.Path()));
  EXPECT_TRUE(QFileInfo(home.Path() + QStringLiteral("public_html/site/zembra/Video/empty")).isDir());
  EXPECT_EQ(rec.notices.last().RemotePath, u"/public_html/site/zembra/videoplayer.xml");

  // Without SetCreateRemoteFolder a missing folder fails Open with the server's 550 and nothing is
  // created.
  account.Dir = QStringLiteral("missing");
  // rec is reused, so its notices keep growing; the checks after this point do not read them.
  auto session = MakeSession(account, local.Path(), rec);
  EXPECT_FALSE(session->Open());
  EXPECT_EQ(session->State(), TFtpUploadState::Failed);
  EXPECT_TRUE(session->ErrorText().contains(u"550")) << session->ErrorText().toStdString();
  EXPECT_FALSE(QFileInfo::exists(home.Path() + QStringLiteral("missing")));
  // Asked to, the session makes the missing folder and its missing parents, then uploads there.
  account.Dir = QStringLiteral("/public_html/new/deeper");
  session = MakeSession(account, local.Path(), rec);
  // Must be set before Open, which is where the folder is entered or, with this set, made with its
  // parents.
  session->SetCreateRemoteFolder(true);
  ASSERT_TRUE(session->Open()) << session->ErrorText().toStdString();
  // The entered folder is shown with a trailing slash.
  EXPECT_EQ(session->RemoteFolder(), u"/public_html/new/deeper/");
  session->Start();
  // Called without a limit here, so a hang stalls the test instead of failing it.
  session->WaitForFinished();
  EXPECT_EQ(session->State(), TFtpUploadState::Complete);
  EXPECT_EQ(Snapshot(home.Path() + QStringLiteral("public_html/new/deeper")), Snapshot(local.Path()));

  // A fresh account with a wrong password: Open fails with 530.
  account = server.Account(true);
  account.Password = QStringLiteral("wrong");
  session = MakeSession(account, local.Path(), rec);
  EXPECT_FALSE(session->Open());
  EXPECT_TRUE(session->ErrorText().contains(u"530")) << session->ErrorText().toStdString();
  session->Start();  // refused: the Upload button is disabled in this state
  // Start after a failed Open does nothing, so the session never runs.
  EXPECT_FALSE(session->Running());
}

// Entering folders, ignoring file entries, a missing folder, going above the root and refreshing,
// with RemoteFolderChanged counted throughout.
TEST(FtpServer, NavigatesTheRemoteTree) {
  TempDir home, local;
  QDir().mkpath(home.Path() + QStringLiteral("www/empty"));
  home.Write(QStringLiteral("www/index.html"), "x");
  FtpTestServer server(home.Path());
  Recorded rec;
  auto session = MakeSession(server.Account(true), local.Path(), rec);
  int folderChanges = 0;
  // Counts every folder change the session reports, checked below to be at least 4.
  QObject::connect(session.get(), &TFtpUploadSession::RemoteFolderChanged, [&] { ++folderChanges; });
  ASSERT_TRUE(session->Open());
  ASSERT_EQ(session->RemoteEntries(), (QList<TFtpListEntry>{TFtpListEntry{QStringLiteral("www"), true}}));

  // An entry flagged as a file is ignored before any server command.
  session->EnterFolder({QStringLiteral("index.html"), false});  // a file: nothing happens
  EXPECT_EQ(session->RemoteFolder(), u"/");
  session->EnterFolder(session->RemoteEntries().first());
  EXPECT_EQ(session->RemoteFolder(), u"/www/");
  // Folders are listed before files, as in the upload test where zembra precedes videoplayer.htm.
  EXPECT_EQ(session->RemoteEntries(), (QList<TFtpListEntry>{{QStringLiteral("empty"), true}, {QStringLiteral("index.html"), false}}));
  // The page address follows the current remote folder.
  EXPECT_EQ(session->Address().Full, u"http://127.0.0.1/www/videoplayer.htm");
  session->EnterFolder(session->RemoteEntries().first());
  EXPECT_TRUE(session->RemoteEmpty());
  // The throw leaves the folder at /www/empty/, which is why two UpOneLevel calls below bring it
  // back to "/".
  EXPECT_THROW(session->EnterFolder({QStringLiteral("gone"), true}), Error);
  session->UpOneLevel();
  session->UpOneLevel();
  EXPECT_EQ(session->RemoteFolder(), u"/");
  // At the root UpOneLevel leaves the folder at "/".
  session->UpOneLevel();  // above the top: the server stays in "/"
  EXPECT_EQ(session->RemoteFolder(), u"/");
  // www, empty and the two steps up make 4 changes at least.
  EXPECT_GE(folderChanges, 4);

  // A folder made behind the session's back shows only after Refresh re-lists: www and later make
  // 2 entries.
  QDir().mkpath(home.Path() + QStringLiteral("later"));
  session->Refresh();
  EXPECT_EQ(session->RemoteEntries().size(), 2);
}

// Checks the messages CreateDirectory shows through the interaction and which MKD commands
// actually reach the server.
TEST(FtpServer, CreateDirectoryMessages) {
  TempDir home, local;
  QDir().mkpath(home.Path() + QStringLiteral("site"));
  QDir().mkpath(home.Path() + QStringLiteral("locked"));
  home.Write(QStringLiteral("file.txt"), "x");
  // NoMkdir makes the test server refuse MKD inside the named folder.
  FtpTestServer::Options options;
  options.NoMkdir = QStringLiteral("locked");
  FtpTestServer server(home.Path(), options);
  Recorded rec;
  auto session = MakeSession(server.Account(true), local.Path(), rec);
  ASSERT_TRUE(session->Open());
  ScriptedInteraction ui;

  // An existing name is caught from the listing: one Information message and no MKD sent.
  EXPECT_FALSE(session->CreateDirectory(QStringLiteral("site"), ui));
  ASSERT_EQ(ui.EventsOf(QStringLiteral("Information")).size(), 1);
  EXPECT_EQ(ui.Events().last().text, u"Directory already exist, please select another directory name!");
  EXPECT_TRUE(server.JournalOf(QStringLiteral("MKD")).isEmpty());

  // A blank name is turned down without any message, so the event count stays 1.
  EXPECT_FALSE(session->CreateDirectory(QStringLiteral("   "), ui));
  EXPECT_EQ(ui.Events().size(), 1);

  // Matching against the listing is case-sensitive, so "Site" is made although "site" exists; MKD
  // carries the absolute path.
  EXPECT_TRUE(session->CreateDirectory(QStringLiteral("Site"), ui));  // letter case counts
  EXPECT_TRUE(QFileInfo(home.Path() + QStringLiteral("Site")).isDir());
  EXPECT_TRUE(session->RemoteEntries().contains(TFtpListEntry{QStringLiteral("Site"), true}));
  EXPECT_EQ(server.JournalOf(QStringLiteral("MKD")), QStringList{QStringLiteral("MKD /Site")});

  // The refused MKD inside locked becomes the permission message, the second event in all.
  session->EnterFolder({QStringLiteral("locked"), true});
  EXPECT_FALSE(session->CreateDirectory(QStringLiteral("new"), ui));
  EXPECT_EQ(ui.Events().last().text, u"Fail to create directory, please check your account permission!");
  EXPECT_FALSE(QFileInfo::exists(home.Path() + QStringLiteral("locked/new")));
  EXPECT_EQ(ui.Events().size(), 2);
}

// On a server that ignores case the session uses the folders as the server spells them and sends
// MKD only for Video_Thumb.
TEST(FtpServer, ExistingFolderInAnotherCaseIsEnteredWithoutMkd) {
  TempDir home, local;
  WritePublishFolder(local);
  QDir().mkpath(home.Path() + QStringLiteral("ZEMBRA/video"));
  FtpTestServer::Options options;
  options.IgnoreCase = true;  // as a Windows host
  FtpTestServer server(home.Path(), options);
  Recorded rec;
  ASSERT_EQ(Upload(server.Account(true), local.Path(), rec), TFtpUploadState::Complete);
  const QStringList mkd = server.JournalOf(QStringLiteral("MKD"));
  EXPECT_EQ(mkd, QStringList{QStringLiteral("MKD /ZEMBRA/Video_Thumb")});  // only the one really missing
  EXPECT_FALSE(QFileInfo::exists(home.Path() + QStringLiteral("zembra")));
  // clip2.flv lands in the server's ZEMBRA/video, not in a new lower-case tree.
  EXPECT_EQ(ReadAll(home.Path() + QStringLiteral("ZEMBRA/video/clip2.flv")), ReadAll(local.Path() + QStringLiteral("zembra/Video/clip2.flv")));
}

// On a case-sensitive server ZEMBRA does not count as zembra, so zembra is created and ZEMBRA
// stays empty.
TEST(FtpServer, CaseSensitiveServerGetsTheExactFolderName) {
  TempDir home, local;
  local.Write(QStringLiteral("zembra/videoplayer.xml"), "xml");
  QDir().mkpath(home.Path() + QStringLiteral("ZEMBRA"));
  FtpTestServer server(home.Path());
  Recorded rec;
  ASSERT_EQ(Upload(server.Account(true), local.Path(), rec), TFtpUploadState::Complete);
  // The page refers to "zembra/": a server that tells letter cases apart gets that folder.
  EXPECT_EQ(ReadAll(home.Path() + QStringLiteral("zembra/videoplayer.xml")), "xml");
  EXPECT_TRUE(QDir(home.Path() + QStringLiteral("ZEMBRA")).isEmpty());
}

// Killing the server while the second file starts must end the upload as Failed within 12000 ms,
// with the first file intact.
TEST(FtpServer, ServerKilledMidUploadFailsWithinSeconds) {
  TempDir home, local;
  WritePublishFolder(local, 900000);
  FtpTestServer::Options options;
  options.ReadLimit = 300000;  // three seconds per video: the kill lands in the middle of one
  FtpTestServer server(home.Path(), options);
  Recorded rec;
  auto session = MakeSession(server.Account(true), local.Path(), rec);
  ASSERT_TRUE(session->Open());
  QElapsedTimer sinceKill;
  QObject::connect(session.get(), &TFtpUploadSession::FileStarted, [&](const TFtpFileNotice& n) {
    // Counter 2 fires when the second file starts, so exactly one file has been fully sent before
    // the kill.
    if (n.Counter == 2) {
      server.Kill();
      sinceKill.start();
    }
  });
  session->Start();
  ASSERT_TRUE(session->WaitForFinished(30000));
  ASSERT_TRUE(sinceKill.isValid());
  EXPECT_LT(sinceKill.elapsed(), 3 * kShortTimeoutMs);
  EXPECT_EQ(session->State(), TFtpUploadState::Failed);
  EXPECT_EQ(rec.outcomes, QList<TFtpUploadState>{TFtpUploadState::Failed});
  EXPECT_FALSE(session->ErrorText().isEmpty());
  // After the failure the window may close and navigation stays blocked.
  EXPECT_TRUE(session->MayClose());
  EXPECT_FALSE(session->CanNavigate());
  // No third file was started after the failure.
  ASSERT_EQ(rec.notices.size(), 2);
  // The file sent before stays whole on the server.
  EXPECT_EQ(ReadAll(home.Path() + rec.notices[0].RelativePath), ReadAll(local.Path() + rec.notices[0].RelativePath));
}

// A cancel during the second file lets that file finish and sends nothing after it.
TEST(FtpServer, CancelStopsAtTheNextEntry) {
  TempDir home, local;
  // Two seconds per video: the cancel surely lands while the second file is being sent.
  WritePublishFolder(local, 400000);
  FtpTestServer::Options options;
  // 400000-byte videos at a ReadLimit of 200000 take two seconds each.
  options.ReadLimit = 200000;
  FtpTestServer server(home.Path(), options);
  Recorded rec;
  auto session = MakeSession(server.Account(true), local.Path(), rec);
  ASSERT_TRUE(session->Open());
  QObject::connect(session.get(), &TFtpUploadSession::FileStarted, [&](const TFtpFileNotice& n) {
    // Cancel is called from inside the FileStarted handler of the second file.
    if (n.Counter == 2) session->Cancel();
  });
  session->Start();
  ASSERT_TRUE(session->WaitForFinished(30000));
  EXPECT_EQ(session->State(), TFtpUploadState::Cancelled);
  EXPECT_EQ(rec.outcomes, QList<TFtpUploadState>{TFtpUploadState::Cancelled});
  ASSERT_EQ(rec.notices.size(), 2);
  // The file in progress was finished, nothing after it was sent.
  EXPECT_EQ(server.JournalOf(QStringLiteral("STOR")).size(), 2);
  // Both started files arrived whole, so the file in progress was not cut off.
  for (const TFtpFileNotice& n : rec.notices)
    EXPECT_EQ(ReadAll(home.Path() + n.RelativePath), ReadAll(n.LocalPath));
  EXPECT_TRUE(session->MayClose());
}

// Destroying a session in the middle of a 40-second file must return within 3 seconds and report
// no outcome.
TEST(FtpServer, DestroyingARunningSessionAbortsPromptly) {
  TempDir home, local;
  local.Write(QStringLiteral("big.flv"), Bytes(4000000, 9));
  FtpTestServer::Options options;
  options.ReadLimit = 100000;  // 40 seconds for the file
  FtpTestServer server(home.Path(), options);
  Recorded rec;
  auto session = MakeSession(server.Account(true), local.Path(), rec);
  ASSERT_TRUE(session->Open());
  session->Start();
  QElapsedTimer timer;
  timer.start();
  while (rec.notices.isEmpty() && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_EQ(rec.notices.size(), 1);
  timer.restart();
  session.reset();
  // Destruction must not wait for the transfer to end: 4000000 bytes at 100000 would take 40
  // seconds.
  EXPECT_LT(timer.elapsed(), 3000);
  // No UploadFinished is emitted when the session is destroyed mid-run.
  EXPECT_TRUE(rec.outcomes.isEmpty());
}

// Only changed files decides by content: new times on unchanged files (a republish) send
// nothing, a same-size edit with an older time is sent, a file gone from the server is sent again.
TEST(FtpServer, OnlyChangedDecidesByContent) {
  TempDir home, local;
  WritePublishFolder(local);
  FtpTestServer server(home.Path());
  // Active mode for every run in this test.
  const TFtpAccount account = server.Account(false);
  // The file is opened ReadWrite only to set its modification time; its content is untouched.
  const auto setTime = [](const QString& path, const QDateTime& time) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
  };
  Recorded first, second, third, replace;
  // With only changed files on and an empty server, all 8 files are sent.
  ASSERT_EQ(Upload(account, local.Path(), first, true), TFtpUploadState::Complete);
  EXPECT_EQ(server.JournalOf(QStringLiteral("STOR")).size(), 8);

  // A time 10 minutes ahead with unchanged content must not trigger a send.
  setTime(local.Path() + QStringLiteral("videoplayer.htm"), QDateTime::currentDateTimeUtc().addSecs(600));
  ASSERT_EQ(Upload(account, local.Path(), second, true), TFtpUploadState::Complete);
  ASSERT_EQ(second.notices.size(), 8);
  // Skipped files still get a notice each, counting up to 8, while the STOR count stays at 8.
  for (const TFtpFileNotice& n : second.notices) EXPECT_TRUE(n.Skipped) << n.RelativePath.toStdString();
  EXPECT_EQ(second.notices.last().Counter, 8);
  EXPECT_EQ(server.JournalOf(QStringLiteral("STOR")).size(), 8);

  // Same size, 700 bytes, new content and a time 30 days back: only the content can show the
  // change.
  const QString xml = local.Write(QStringLiteral("zembra/videoplayer.xml"), Bytes(700, 99));
  setTime(xml, QDateTime::currentDateTimeUtc().addDays(-30));
  // A file missing on the server is sent again although the local copy is unchanged.
  ASSERT_TRUE(QFile::remove(home.Path() + QStringLiteral("zembra/Video/clip2.flv")));
  ASSERT_EQ(Upload(account, local.Path(), third, true), TFtpUploadState::Complete);
  // Journal entries from index 8 on are this run's: exactly the two files, in this order.
  EXPECT_EQ(QStringList(server.JournalOf(QStringLiteral("STOR")).mid(8)),
            (QStringList{QStringLiteral("STOR /zembra/Video/clip2.flv"), QStringLiteral("STOR /zembra/videoplayer.xml")}));
  EXPECT_EQ(Snapshot(home.Path()), Snapshot(local.Path()));

  // Off, as by default: every file is sent and replaces the server's.
  ASSERT_EQ(Upload(account, local.Path(), replace), TFtpUploadState::Complete);
  // 8 + 0 + 2 from the three runs above plus 8 now make 18.
  EXPECT_EQ(server.JournalOf(QStringLiteral("STOR")).size(), 18);
}

// No progress for the stall limit ends the upload with the file's name; an upload that keeps
// moving, however slowly, is never cut.
TEST(FtpServer, StallLimitEndsAFrozenUploadOnly) {
  // Runs the same upload slow and then frozen: only the frozen one may fail.
  TempDir home, local;
  local.Write(QStringLiteral("videoplayer.htm"), Bytes(500, 1));
  // 3000000 bytes at a ReadLimit of 500000 take six seconds, twice the 3-second stall limit.
  local.Write(QStringLiteral("zembra/Video/clip.flv"), Bytes(3000000, 2));
  FtpTestServer::Options options;
  // Six seconds for the video, twice the stall limit, yet bytes keep moving all along.
  options.ReadLimit = 500000;
  FtpTestServer server(home.Path(), options);
  constexpr int kStallMs = 3000;
  // The slow pass runs first; the frozen pass then replaces clip.flv with a much larger file.
  for (const bool freeze : {false, true}) {
    SCOPED_TRACE(freeze ? "frozen" : "slow");
    // The home is emptied so each pass is compared against a fresh server tree.
    QDir(home.Path()).removeRecursively();
    QDir().mkpath(home.Path());
    // Frozen, the file is far larger than what the network buffers take in: the client sees
    // its bytes stop moving in the middle of the file.
    if (freeze) local.Write(QStringLiteral("zembra/Video/clip.flv"), QByteArray(60 * 1000 * 1000, 'v'));
    Recorded rec;
    auto session = MakeSession(server.Account(true), local.Path(), rec);
    // Connect limit stays short; the stall limit is 3000 ms, which the error text below reports as
    // 3 seconds.
    session->SetTimeouts(kShortTimeoutMs, kStallMs);
    ASSERT_TRUE(session->Open());
    QElapsedTimer sinceFreeze;
    QObject::connect(session.get(), &TFtpUploadSession::FileStarted, [&](const TFtpFileNotice& n) {
      if (freeze && n.RelativePath.endsWith(u"clip.flv")) {
        // The 300 ms pause inside the handler lets part of the file move before the server stops
        // reading.
        QThread::msleep(300);  // in the middle of the file
        server.Stop();
        sinceFreeze.start();
      }
    });
    session->Start();
    ASSERT_TRUE(session->WaitForFinished(30000));
    if (!freeze) {
      EXPECT_EQ(session->State(), TFtpUploadState::Complete) << session->ErrorText().toStdString();
      EXPECT_EQ(Snapshot(home.Path()), Snapshot(local.Path()));
      continue;
    }
    ASSERT_TRUE(sinceFreeze.isValid());
    EXPECT_EQ(session->State(), TFtpUploadState::Failed);
    // The bytes already on their way keep moving for a moment after the freeze.
    EXPECT_LT(sinceFreeze.elapsed(), kStallMs + 5000);
    // The error text starts with the relative path of the file in progress.
    EXPECT_EQ(session->ErrorText(), u"zembra/Video/clip.flv: The server stopped answering: no progress for 3 seconds")
        << session->ErrorText().toStdString();
    // The file sent before the freeze stays whole.
    EXPECT_EQ(ReadAll(home.Path() + QStringLiteral("videoplayer.htm")), ReadAll(local.Path() + QStringLiteral("videoplayer.htm")));
    // Lets the server read again before it is torn down.
    server.Resume();
  }
}

// Drives the brivo-vp program: ftp-test and upload, password from a file or the environment, and
// the exit codes 0, 1 and 2.
TEST(FtpServer, CommandLineUploadAndTest) {
  TempDir home, local, secrets;
  WritePublishFolder(local);
  FtpTestServer server(home.Path());
  const TFtpAccount a = server.Account(true);
  // The password file ends in a newline, yet the ftp-test run with it succeeds.
  const QString passwordFile = secrets.Write(QStringLiteral("pw"), a.Password.toUtf8() + "\n");
  const QString wrongFile = secrets.Write(QStringLiteral("wrong"), "nope\n");
  const QString programIni = BuildProgramFolder() + QStringLiteral("BrivoFlashVideoPlayer.ini");
  // Recorded so the last check can show the command line left the program's ini file as it found
  // it.
  const bool iniWasThere = QFile::exists(programIni);
  // Runs brivo-vp and returns its exit code, with stdout and stderr joined into out.
  const auto run = [&](const QStringList& args, QString* out) {
    QProcess process;
    process.start(BuildProgramFolder() + QStringLiteral("brivo-vp"), args);
    EXPECT_TRUE(process.waitForFinished(60000));
    *out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitCode();
  };
  // An empty --dir lets ftp-test detect the default folder, reported as "/".
  const QStringList account = {QStringLiteral("--host"), a.Host, QStringLiteral("--port"), a.Port,
                               QStringLiteral("--user"), a.User, QStringLiteral("--dir"), QString()};
  QString out;
  EXPECT_EQ(run(QStringList{QStringLiteral("ftp-test"), QStringLiteral("--password-file"), passwordFile, QStringLiteral("--active")} + account, &out), 0)
      << out.toStdString();
  EXPECT_TRUE(out.contains(u"Connected to your server successfully!"));
  EXPECT_TRUE(out.contains(u"Default Host Directory: /"));
  // A refused log-in exits with 1 and passes on the server's 530.
  EXPECT_EQ(run(QStringList{QStringLiteral("ftp-test"), QStringLiteral("--password-file"), wrongFile} + account, &out), 1);
  EXPECT_TRUE(out.contains(u"530")) << out.toStdString();
  // Exit code 2 marks input refused before connecting; the other cases are the conflicting flags
  // and the missing local folder below.
  EXPECT_EQ(run(QStringList{QStringLiteral("ftp-test"), QStringLiteral("--host"), QStringLiteral("ftp://x")}, &out), 2);
  EXPECT_TRUE(out.contains(u"Please do not fill in any http:// or ftp:// in Ftp Host"));

  const QStringList upload = QStringList{QStringLiteral("upload"), local.Path(), QStringLiteral("--password-file"),
                                         passwordFile, QStringLiteral("--passive")} + account;
  EXPECT_EQ(run(upload, &out), 0) << out.toStdString();
  // Progress is printed per file with the counter prefix.
  EXPECT_TRUE(out.contains(u"(1 of 8) "));
  EXPECT_TRUE(out.contains(u"(8 of 8) "));
  EXPECT_TRUE(out.contains(u"Upload Complete: 8 sent, 0 unchanged"));
  EXPECT_EQ(Snapshot(home.Path()), Snapshot(local.Path()));
  // Files already there are replaced unless only changed ones are asked for.
  EXPECT_EQ(run(upload, &out), 0);
  // Without --only-changed the second run sends all 8 again.
  EXPECT_TRUE(out.contains(u"Upload Complete: 8 sent, 0 unchanged")) << out.toStdString();
  EXPECT_EQ(run(upload + QStringList{QStringLiteral("--only-changed")}, &out), 0);
  EXPECT_TRUE(out.contains(u"Upload Complete: 0 sent, 8 unchanged")) << out.toStdString();
  // Unchanged files are still listed with their counter.
  EXPECT_TRUE(out.contains(u"(8 of 8) ") && out.contains(u"(unchanged, not sent)"));
  // --only-changed together with --all is refused with 2, and no STOR is sent: 8 + 8 from the
  // first two uploads make 16.
  EXPECT_EQ(run(upload + QStringList{QStringLiteral("--only-changed"), QStringLiteral("--all")}, &out), 2);
  EXPECT_EQ(server.JournalOf(QStringLiteral("STOR")).size(), 16);

  // The password from the environment, never from the command line.
  QProcess withEnv;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // No --password-file is given, so the password can only come from BRIVO_FTP_PASSWORD.
  env.insert(QStringLiteral("BRIVO_FTP_PASSWORD"), a.Password);
  withEnv.setProcessEnvironment(env);
  withEnv.start(BuildProgramFolder() + QStringLiteral("brivo-vp"), QStringList{QStringLiteral("ftp-test")} + account);
  ASSERT_TRUE(withEnv.waitForFinished(60000));
  // readAll reads the current read channel, standard output by default.
  EXPECT_EQ(withEnv.exitCode(), 0) << withEnv.readAll().toStdString();
  // A local folder that does not exist exits with 2, even without account arguments.
  EXPECT_EQ(run({QStringLiteral("upload"), local.Path() + QStringLiteral("nothing")}, &out), 2);
  // A wrong password file fails the upload at log-in with 1 and the 530 reply.
  EXPECT_EQ(run(QStringList{QStringLiteral("upload"), local.Path(), QStringLiteral("--password-file"), wrongFile} + account, &out), 1);
  EXPECT_TRUE(out.contains(u"530")) << out.toStdString();
  EXPECT_EQ(QFile::exists(programIni), iniWasThere);  // the command line reads the account, never writes it
}
