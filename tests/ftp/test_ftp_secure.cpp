// FTPS against vsftpd and SFTP against OpenSSH's sshd, both started by the test on 127.0.0.1
// with a local user made for the run: trust, browsing, the uploaded tree, only-changed uploads,
// a frozen server, key files and the command line.

#include "SecureTestServers.h"
#include "TestSupport.h"
#include "core/Interaction.h"
#include "ftp/FtpClient.h"
#include "ftp/FtpUploadSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>
#include <memory>

using namespace brivo;
using namespace brivo::test;

namespace {

constexpr int kTimeoutMs = 10000;

QByteArray Bytes(int size, quint32 seed) {
  QByteArray data(size, Qt::Uninitialized);
  QRandomGenerator random(seed);
  for (char& c : data) c = char(random.bounded(256));
  return data;
}

void WritePublishFolder(const TempDir& dir) {
  dir.Write(QStringLiteral("videoplayer.htm"), Bytes(500, 1));
  dir.Write(QStringLiteral("zembra/videoplayer.swf"), Bytes(30000, 2));
  dir.Write(QStringLiteral("zembra/videoplayer.xml"), Bytes(700, 3));
  dir.Write(QStringLiteral("zembra/Video/clip one.flv"), Bytes(300000, 4));
  dir.Write(QStringLiteral("zembra/Video/clip2.flv"), Bytes(0, 5));
  dir.Write(QStringLiteral("zembra/Video_Thumb/clip one.jpg"), Bytes(900, 7));
}

// One server of the protocol under test, with its own user and home.
class Secure : public ::testing::TestWithParam<TFtpProtocol> {
 protected:
  void SetUp() override {
    const QString reason = Sftp() ? SftpTestServer::SkipReason() : FtpsTestServer::SkipReason();
    if (!reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
    user = std::make_unique<TestSystemUser>(home.Path());
    if (Sftp())
      sftp = std::make_unique<SftpTestServer>(home.Path(), *user);
    else
      ftps = std::make_unique<FtpsTestServer>(home.Path(), *user);
  }
  bool Sftp() const { return GetParam() == TFtpProtocol::Sftp; }
  TFtpAccount Account() const { return Sftp() ? sftp->Account() : ftps->Account(true); }
  // As the client prints it.
  QString Fingerprint() const {
    return Sftp() ? sftp->HostKeyFingerprint() : QStringLiteral("SHA256:") + ftps->CertificateFingerprint();
  }
  void NewIdentity() { Sftp() ? sftp->NewHostKey() : ftps->NewCertificate(); }
  ServerProcess& Process() { return Sftp() ? sftp->Process() : ftps->Process(); }
  // The uploaded tree, wherever the server puts the user: "/" of a chroot (FTPS) or the home (SFTP).
  QString HostPort() const { return QStringLiteral("127.0.0.1:") + Account().Port; }

  std::unique_ptr<TFtpUploadSession> Session(bool trusted = true) {
    auto session = std::make_unique<TFtpUploadSession>(Account(), local.Path());
    session->SetTimeouts(kTimeoutMs, kTimeoutMs);
    if (trusted) session->SetAcceptFingerprint(Fingerprint());
    return session;
  }

  TempDir home, local;
  std::unique_ptr<TestSystemUser> user;
  std::unique_ptr<FtpsTestServer> ftps;
  std::unique_ptr<SftpTestServer> sftp;
};

INSTANTIATE_TEST_SUITE_P(Ftp, Secure, ::testing::Values(TFtpProtocol::Ftps, TFtpProtocol::Sftp),
                         [](const auto& info) { return info.param == TFtpProtocol::Sftp ? "Sftp" : "Ftps"; });

}  // namespace

// An unknown server is refused with its host and fingerprint; trusted once, it is remembered;
// a server presenting another identity later is refused again as changed.
TEST_P(Secure, RefusesAnUntrustedServerUntilTrusted) {
  TFtpTestResult r = TestFtpConnection(Account(), nullptr, kTimeoutMs);
  EXPECT_FALSE(r.Connected);
  EXPECT_TRUE(r.Status.contains(HostPort())) << r.Status.toStdString();
  EXPECT_TRUE(r.Status.contains(Fingerprint())) << r.Status.toStdString() << " / " << Fingerprint().toStdString();
  EXPECT_EQ(r.UntrustedFingerprint, Fingerprint());

  // The window's question shows the fingerprint; No leaves the session failed, Yes connects.
  ScriptedInteraction ui;
  ui.Then(false).Then(true);
  auto refused = Session(false);
  EXPECT_FALSE(refused->Open(&ui));
  EXPECT_TRUE(refused->ErrorText().contains(HostPort()));
  auto trusting = Session(false);
  ASSERT_TRUE(trusting->Open(&ui)) << trusting->ErrorText().toStdString();
  ASSERT_EQ(ui.EventsOf(QStringLiteral("YesNo")).size(), 2);
  EXPECT_TRUE(ui.Events().last().text.contains(Fingerprint()));
  EXPECT_TRUE(ui.Events().last().text.contains(QStringLiteral("remember it for ") + HostPort()));
  trusting.reset();

  r = TestFtpConnection(Account(), nullptr, kTimeoutMs);
  EXPECT_TRUE(r.Connected) << r.Status.toStdString();

  const QString before = Fingerprint();
  NewIdentity();
  ASSERT_NE(Fingerprint(), before);
  TFtpClient client;
  ConfigureFtpClient(client, Account());
  client.ConnectTimeoutMs = kTimeoutMs;
  try {
    client.Connect();
    FAIL() << "a changed identity was accepted";
  } catch (const TFtpTrustError& e) {
    EXPECT_TRUE(e.Changed);
    EXPECT_EQ(e.Fingerprint, Fingerprint());
    EXPECT_TRUE(e.Text().contains(u"changed")) << e.Text().toStdString();
    EXPECT_TRUE(e.Text().contains(HostPort()));
  }
  // A fingerprint named ahead (the command line's --trust) is taken only when it is the one shown.
  r = TestFtpConnection(Account(), nullptr, kTimeoutMs, before);
  EXPECT_FALSE(r.Connected);
  r = TestFtpConnection(Account(), nullptr, kTimeoutMs, Fingerprint());
  EXPECT_TRUE(r.Connected) << r.Status.toStdString();
  r = TestFtpConnection(Account(), nullptr, kTimeoutMs);
  EXPECT_TRUE(r.Connected) << r.Status.toStdString();

  TFtpAccount wrong = Account();
  wrong.Password = QStringLiteral("wrong");
  r = TestFtpConnection(wrong, nullptr, kTimeoutMs);
  EXPECT_FALSE(r.Connected);
  EXPECT_TRUE(r.UntrustedFingerprint.isEmpty());
  EXPECT_FALSE(r.Status.isEmpty());
}

// Browsing, Create Directory and the upload work as over FTP; the tree arrives byte for byte,
// and with only changed files a republish of the same tree sends nothing.
TEST_P(Secure, BrowsesUploadsAndRepublishesNothing) {
  WritePublishFolder(local);
  QDir().mkpath(home.Path() + QStringLiteral("www"));
  home.Write(QStringLiteral("www/old.txt"), "old");
  RunTool(QStringLiteral("/usr/bin/chown"), {QStringLiteral("-R"), user->Name, home.Path() + QStringLiteral("www")});

  auto session = Session();
  ASSERT_TRUE(session->Open()) << session->ErrorText().toStdString();
  const QString top = session->RemoteFolder();
  EXPECT_TRUE(session->RemoteEntries().contains(TFtpListEntry{QStringLiteral("www"), true}));
  session->EnterFolder({QStringLiteral("www"), true});
  EXPECT_EQ(session->RemoteFolder(), top + QStringLiteral("www/"));
  // The page's address starts at the log-in folder, over SFTP as over FTP.
  EXPECT_EQ(session->Address().Full, u"http://127.0.0.1/www/videoplayer.htm");
  EXPECT_EQ(session->RemoteEntries(), (QList<TFtpListEntry>{TFtpListEntry{QStringLiteral("old.txt"), false}}));
  EXPECT_THROW(session->EnterFolder({QStringLiteral("missing"), true}), Error);
  ScriptedInteraction ui;
  EXPECT_TRUE(session->CreateDirectory(QStringLiteral("my site"), ui));
  EXPECT_FALSE(session->CreateDirectory(QStringLiteral("my site"), ui));
  EXPECT_EQ(ui.EventsOf(QStringLiteral("Information")).size(), 1);
  session->UpOneLevel();
  EXPECT_EQ(session->RemoteFolder(), top);
  session->EnterFolder({QStringLiteral("www"), true});
  session->EnterFolder({QStringLiteral("my site"), true});
  EXPECT_TRUE(session->RemoteEmpty());

  const QString target = home.Path() + QStringLiteral("www/my site");
  session->SetOnlyChanged(true);
  session->Start();
  ASSERT_TRUE(session->WaitForFinished(60000));
  ASSERT_EQ(session->State(), TFtpUploadState::Complete) << session->ErrorText().toStdString();
  EXPECT_EQ(session->SentCount(), 6);
  EXPECT_EQ(Snapshot(target), Snapshot(local.Path()));
  // One log-in for the whole session: browsing and every file share the connection.
  const QByteArray log = Process().Log();
  EXPECT_EQ(log.count(Sftp() ? "Accepted password" : "\"USER "), 1) << log.toStdString();

  TFtpAccount again = Account();
  again.Dir = top + QStringLiteral("www/my site");
  again.OnlyChanged = true;
  for (const int expectSent : {0, 1}) {
    if (expectSent) local.Write(QStringLiteral("zembra/videoplayer.xml"), Bytes(700, 33));
    TFtpUploadSession republish(again, local.Path());
    republish.SetTimeouts(kTimeoutMs, kTimeoutMs);
    ASSERT_TRUE(republish.Open()) << republish.ErrorText().toStdString();
    republish.Start();
    ASSERT_TRUE(republish.WaitForFinished(60000));
    ASSERT_EQ(republish.State(), TFtpUploadState::Complete) << republish.ErrorText().toStdString();
    EXPECT_EQ(republish.SentCount(), expectSent);
    EXPECT_EQ(republish.UnchangedCount(), 6 - expectSent);
    EXPECT_EQ(Snapshot(target), Snapshot(local.Path()));
  }
}

// A server frozen in the middle of a file is given up after the stall limit, naming the file.
TEST_P(Secure, FrozenServerGivesUpWithinTheStallLimit) {
  local.Write(QStringLiteral("a.htm"), Bytes(500, 1));
  // Far more than the socket buffers take in before the frozen server stops reading.
  local.Write(QStringLiteral("b.flv"), QByteArray(120 * 1000 * 1000, 'v'));
  auto session = Session();
  constexpr int kStallMs = 2000;
  session->SetTimeouts(kTimeoutMs, kStallMs);
  ASSERT_TRUE(session->Open()) << session->ErrorText().toStdString();
  QElapsedTimer sinceFreeze;
  QObject::connect(session.get(), &TFtpUploadSession::FileStarted, [&](const TFtpFileNotice& n) {
    if (n.RelativePath == u"b.flv") {
      Process().Signal(SIGSTOP);
      sinceFreeze.start();
    }
  });
  session->Start();
  ASSERT_TRUE(session->WaitForFinished(60000));
  ASSERT_TRUE(sinceFreeze.isValid());
  EXPECT_EQ(session->State(), TFtpUploadState::Failed);
  // The bytes already on their way keep moving for a moment after the freeze.
  EXPECT_LT(sinceFreeze.elapsed(), kStallMs + 5000);
  EXPECT_TRUE(session->ErrorText().startsWith(u"b.flv: ")) << session->ErrorText().toStdString();
  EXPECT_EQ(session->ErrorText(), u"b.flv: The server stopped answering: no progress for 2 seconds");
  Process().Signal(SIGCONT);
}

// SFTP with a key file: the passphrase in the password field unlocks the key, and the key
// logs in although that text is not the user's password.
TEST_P(Secure, SftpLogsInWithAKeyFile) {
  if (!Sftp()) GTEST_SKIP() << "SFTP only";
  TFtpAccount account = Account();
  account.KeyFile = sftp->MakeClientKey(QStringLiteral("key phrase"));
  account.Password = QStringLiteral("key phrase");
  TFtpTestResult r = TestFtpConnection(account, nullptr, kTimeoutMs, Fingerprint());
  EXPECT_TRUE(r.Connected) << r.Status.toStdString() << Process().Log().toStdString();
  account.KeyFile.clear();
  r = TestFtpConnection(account, nullptr, kTimeoutMs);
  EXPECT_FALSE(r.Connected);
}

// The command line: refused with the fingerprint and how to trust it; --trust uploads.
TEST_P(Secure, CommandLineTrustsOnlyWhatItIsTold) {
  WritePublishFolder(local);
  const TFtpAccount a = Account();
  const auto run = [&](const QStringList& extra, QString* out) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRIVO_FTP_PASSWORD"), a.Password);
    process.setProcessEnvironment(env);
    process.start(BuildProgramFolder() + QStringLiteral("brivo-vp"),
                  QStringList{QStringLiteral("upload"), local.Path(), QStringLiteral("--protocol"),
                              FtpProtocolKey(a.Protocol), QStringLiteral("--host"), a.Host, QStringLiteral("--port"),
                              a.Port, QStringLiteral("--user"), a.User, QStringLiteral("--passive")} +
                      extra);
    EXPECT_TRUE(process.waitForFinished(60000));
    *out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitCode();
  };
  QString out;
  EXPECT_EQ(run({}, &out), 1);
  EXPECT_TRUE(out.contains(HostPort()) && out.contains(QStringLiteral("--trust ") + Fingerprint())) << out.toStdString();
  EXPECT_EQ(run({QStringLiteral("--trust"), Fingerprint(), QStringLiteral("--only-changed")}, &out), 0)
      << out.toStdString();
  EXPECT_TRUE(out.contains(u"Upload Complete: 6 sent, 0 unchanged")) << out.toStdString();
  // Remembered: no --trust needed any more, and nothing changed.
  EXPECT_EQ(run({QStringLiteral("--only-changed")}, &out), 0) << out.toStdString();
  EXPECT_TRUE(out.contains(u"Upload Complete: 0 sent, 6 unchanged")) << out.toStdString();
}
