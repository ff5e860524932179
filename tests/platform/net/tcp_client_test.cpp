// The TCP client control against a server on the loopback interface made in the test.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/tcp_client.h"
#include "tests/support/bounds.h"

namespace {

// Serves events until cond() holds or the time is up.
bool Spin(const std::function<bool()>& cond, int ms = bounds::Ms(bounds::kEvent)) {
  QElapsedTimer t;
  t.start();
  while (!cond()) {
    // The condition is tested before the clock, so one met by the last round of events still
    // counts, and one already true returns without serving any events.
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Client and server share one thread, so neither side gets on unless the test serves events; that
// is why the tests wait through Spin instead of sleeping.
class TcpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system pick a free port, which ConnectClient then asks the server for.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server.nextPendingConnection()) {
        peer = s;
        QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
          const QByteArray b = s->readAll();
          received.append(b.constData(), static_cast<size_t>(b.size()));
        });
      }
    });
  }
  // Connects the client to the test server.
  void ConnectClient() {
    c.RemoteHost("127.0.0.1");
    ASSERT_TRUE(c.RemotePort(server.serverPort()));
    ASSERT_TRUE(c.Connect());
    // The client may be connected before the server has handed over its socket, so both are
    // awaited; PeerSends uses peer without a null check.
    ASSERT_TRUE(Spin([&] { return c.State() == net::sckConnected && peer; })) << c.LastError();
  }
  void PeerSends(const std::string& bytes) {
    peer->write(bytes.data(), static_cast<qint64>(bytes.size()));
    peer->flush();
  }

  QTcpServer server;
  // The server owns its accepted sockets; QPointer turns null if one is deleted, which the last
  // wait on a closed peer relies on.
  QPointer<QTcpSocket> peer;
  std::string received;
  net::TcpClient c;
};

TEST_F(TcpClientTest, ConnectsAndCarriesBytesBothWays) {
  EXPECT_EQ(c.State(), net::sckClosed);
  ConnectClient();

  // every byte value passes unchanged, also BEL, CR LF and bytes above 127
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  ASSERT_TRUE(c.SendData(all));
  // TCP may deliver the 256 bytes in several pieces, so the wait is for the total size, not for
  // one arrival.
  ASSERT_TRUE(Spin([&] { return received.size() >= all.size(); }));
  EXPECT_EQ(received, all);

  std::string got;
  std::vector<long> announced;
  c.DataArrival.connect([&](long n) {
    announced.push_back(n);
    got += c.GetData();
  });
  PeerSends("DX de K1ABC: 14025.0 \a\xff\r\n");
  // 25 is the full length of the text sent: 21 characters up to the last space, then BEL, 0xFF, CR
  // and LF.
  ASSERT_TRUE(Spin([&] { return got.size() >= 25; }));
  EXPECT_EQ(got, "DX de K1ABC: 14025.0 \a\xff\r\n");
  ASSERT_FALSE(announced.empty());
  EXPECT_GT(announced.front(), 0);
  EXPECT_EQ(c.BytesReceived(), 0);
}

TEST_F(TcpClientTest, BytesLeftUnreadWaitUntilTaken) {
  ConnectClient();
  int calls = 0;
  c.DataArrival.connect([&](long) { ++calls; });  // reads nothing
  PeerSends("ABC");
  // Waiting for the first 3 bytes before sending 2 more makes the count of 5 prove that unread
  // bytes add up.
  ASSERT_TRUE(Spin([&] { return c.BytesReceived() == 3; }));
  PeerSends("DE");
  ASSERT_TRUE(Spin([&] { return c.BytesReceived() == 5; }));
  EXPECT_GE(calls, 1);
  EXPECT_EQ(c.GetData(), "ABCDE");
  EXPECT_EQ(c.GetData(), "");
}

TEST_F(TcpClientTest, PeerClosingLeavesTheConnectedState) {
  ConnectClient();
  PeerSends("BYE\r\n");
  peer->flush();
  peer->disconnectFromHost();
  ASSERT_TRUE(Spin([&] { return c.State() != net::sckConnected; }));
  // A close by the peer stops at closing; the closed state comes only with the client's own Close
  // below.
  EXPECT_EQ(c.State(), net::sckClosing);
  EXPECT_FALSE(c.SendData("X"));
  // what arrived before the close can still be read
  EXPECT_EQ(c.GetData(), "BYE\r\n");
  c.Close();
  EXPECT_EQ(c.State(), net::sckClosed);
  // and the client connects again afterwards
  peer = nullptr;
  // With the old socket still in peer, the wait inside could end before the server accepted the
  // new connection.
  ConnectClient();
}

TEST_F(TcpClientTest, RefusedConnectionEndsInTheErrorState) {
  // Taken before the close, since a server that no longer listens reports port 0.
  const quint16 port = server.serverPort();
  server.close();  // nobody listens on the port now
  c.RemoteHost("127.0.0.1");
  ASSERT_TRUE(c.RemotePort(port));
  // Connect succeeds here because it only starts the attempt; the refusal shows up later, while
  // events are served.
  ASSERT_TRUE(c.Connect());
  ASSERT_TRUE(Spin([&] { return c.State() == net::sckError; }));
  EXPECT_FALSE(c.LastError().empty());
  c.Close();
  EXPECT_EQ(c.State(), net::sckClosed);
}

TEST_F(TcpClientTest, RefusesBadPortsAndConnectsOnlyWhenClosed) {
  struct Case {
    int port;
    bool taken;
  };
  for (Case k : {Case{0, false}, Case{-1, false}, Case{65536, false}, Case{1, true}, Case{23, true},
                 Case{65535, true}}) {
    net::TcpClient t;
    EXPECT_EQ(t.RemotePort(k.port), k.taken) << k.port;
    // A refused port is not stored: 65536, one past the 16-bit range, leaves the port at 0.
    EXPECT_EQ(t.RemotePort(), k.taken ? k.port : 0) << k.port;
  }
  net::TcpClient noHost;
  noHost.RemotePort(23);
  EXPECT_FALSE(noHost.Connect());
  EXPECT_EQ(noHost.State(), net::sckClosed);

  ConnectClient();
  EXPECT_FALSE(c.Connect());  // already connected
  EXPECT_EQ(c.State(), net::sckConnected);
  c.Close();
  EXPECT_EQ(c.State(), net::sckClosed);
  EXPECT_FALSE(c.SendData("X"));
  ASSERT_TRUE(Spin([&] { return !peer || peer->state() != QAbstractSocket::ConnectedState; }));
}

TEST_F(TcpClientTest, HostNamesAreResolved) {
  c.RemoteHost("localhost");
  ASSERT_TRUE(c.RemotePort(server.serverPort()));
  ASSERT_TRUE(c.Connect());
  EXPECT_TRUE(Spin([&] { return c.State() == net::sckConnected; })) << c.LastError();
  EXPECT_EQ(c.RemoteHost(), "localhost");
}

}  // namespace
