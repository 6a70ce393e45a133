// The hand-over between a later start of the window program and the running one.

#include "app/InstanceChannel.h"
#include "app/InstanceLock.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <future>

using namespace brivo;
using namespace brivo::test;

namespace {

// Runs the event loop (the server's side) until the blocking call on another thread is done.
template <typename T>
T WhileServing(std::future<T> result) {
  QDeadlineTimer deadline(20000);
  while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready && !deadline.hasExpired())
    QCoreApplication::processEvents();
  return result.get();
}

}  // namespace

TEST(InstanceChannel, MessagesRoundTripAndBadOnesAreRefused) {
  const QStringList names = {QStringLiteral("/home/u/My Projects/trip.vpz"), QStringLiteral("/tmp/a\nb #?%.vpz"),
                             QStringLiteral("/tmp/Müller & Söhne/x.vpz")};
  EXPECT_EQ(DecodeHandOver(EncodeHandOver(names)), names);
  EXPECT_EQ(DecodeHandOver(EncodeHandOver({})), QStringList());

  const QByteArray tooMany = QByteArray("file:///a.vpz\n").repeated(65) + '\n';
  for (const QByteArray& bad : {QByteArray(), QByteArray("file:///a.vpz\n"),  // not closed yet
                                QByteArray("file:///a.vpz\n\nfile:///b.vpz\n\n"),  // something follows
                                QByteArray("\n\n"), QByteArray("relative.vpz\n\n"),
                                QByteArray("http://host/a.vpz\n\n"), QByteArray("file://host/a.vpz\n\n"),
                                QByteArray("file:///a%00b.vpz\n\n"), QByteArray("file:///a.vpz\n\n\n"), tooMany,
                                QByteArray(300 * 1024, 'x') + "\n\n"})
    EXPECT_FALSE(DecodeHandOver(bad).has_value()) << bad.left(60).toStdString();
}

TEST(InstanceChannel, SocketLiesBesideTheLockUnlessThatPathIsTooLong) {
  EXPECT_EQ(InstanceSocketPath(QStringLiteral("/home/u/.local/share/x.lock")),
            u"/home/u/.local/share/x.socket");
  const QString deep = QStringLiteral("/home/u/") + QString(120, u'd') + QStringLiteral("/x.lock");
  const QString other = QStringLiteral("/home/v/") + QString(120, u'd') + QStringLiteral("/x.lock");
  const QString socket = InstanceSocketPath(deep);
  EXPECT_LE(socket.toUtf8().size(), 100);
  EXPECT_EQ(socket, InstanceSocketPath(deep));
  EXPECT_NE(socket, InstanceSocketPath(other));
}

TEST(InstanceChannel, LaterStartHandsItsFilesToTheHolder) {
  TempDir dir;
  InstanceLock first(dir.Path());
  ASSERT_TRUE(first.TryAcquire());
  const QString socketPath = InstanceSocketPath(first.LockFilePath());
  // A socket file left behind by a crashed copy does not stop the new holder.
  dir.Write(QFileInfo(socketPath).fileName(), "stale");
  TInstanceServer server(socketPath);
  ASSERT_TRUE(server.Listen()) << server.ErrorText().toStdString();
  QList<QStringList> received;
  QObject::connect(&server, &TInstanceServer::FilesReceived, [&](const QStringList& f) { received << f; });

  InstanceLock second(dir.Path());
  const QString relative = QStringLiteral("some folder/b.vpz");
  EXPECT_EQ(WhileServing(std::async(std::launch::async,
                                    [&] { return ClaimOrHandOver(second, socketPath, {relative}, 10000); })),
            TStartRole::HandedOver);
  InstanceLock third(dir.Path());
  EXPECT_EQ(WhileServing(std::async(std::launch::async, [&] { return ClaimOrHandOver(third, socketPath, {}, 10000); })),
            TStartRole::HandedOver);
  ASSERT_EQ(received.size(), 2);
  EXPECT_EQ(received[0], QStringList{QFileInfo(relative).absoluteFilePath()});
  EXPECT_TRUE(received[1].isEmpty());

  // A caller that sends rubbish gets no answer and does not break the door for the next one.
  QLocalSocket rogue;
  rogue.connectToServer(socketPath);
  ASSERT_TRUE(rogue.waitForConnected(5000));
  rogue.write("not a file url\n\n");
  rogue.flush();
  QDeadlineTimer deadline(5000);
  while (rogue.state() != QLocalSocket::UnconnectedState && !deadline.hasExpired()) {
    QCoreApplication::processEvents();
    rogue.waitForDisconnected(5);
  }
  EXPECT_EQ(rogue.state(), QLocalSocket::UnconnectedState);
  EXPECT_TRUE(rogue.readAll().isEmpty());
  EXPECT_EQ(WhileServing(std::async(std::launch::async,
                                    [&] { return HandToRunningInstance(socketPath, {QStringLiteral("/c.vpz")}, 5000); })),
            THandOver::Taken);
  EXPECT_EQ(received.size(), 3);
}

TEST(InstanceChannel, HolderThatDoesNotAnswerOrIsGone) {
  TempDir dir;
  auto first = std::make_unique<InstanceLock>(dir.Path());
  ASSERT_TRUE(first->TryAcquire());
  const QString socketPath = InstanceSocketPath(first->LockFilePath());
  InstanceLock second(dir.Path());
  // The holder never listens (hung at start): the later start gives up after its time.
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(ClaimOrHandOver(second, socketPath, {QStringLiteral("/a.vpz")}, 600), TStartRole::NoAnswer);
  EXPECT_GE(clock.elapsed(), 500);
  EXPECT_LT(clock.elapsed(), 5000);
  // Once the holder is gone, the later start becomes the running program itself.
  first.reset();
  EXPECT_EQ(ClaimOrHandOver(second, socketPath, {QStringLiteral("/a.vpz")}, 600), TStartRole::First);
}
