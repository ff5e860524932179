// The rig service's client (the torvin-dde tool and the program's own pokes) against a
// service that answers with fuzzed bytes: the answers to CONNECT, REQUEST, EXECUTE, POKE
// and ADVISE, and advise pushes, in any framing.
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include "platform/clock/clock.h"
#include "platform/dde/client.h"
#include "platform/dde/dde.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A service that answers every line it reads with the next piece of the script. The
// connections it accepted for one input are ended and freed at its end: the server would
// keep every one of them until the process ends.
struct Service {
  QLocalServer server;
  std::vector<QPointer<QLocalSocket>> peers;
  std::vector<std::string> answers;
  size_t next = 0;
  Service() {
    const std::string path = dde::SocketPath("FUZZ_SERVICE");
    QLocalServer::removeServer(QString::fromStdString(path));
    server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server.listen(QString::fromStdString(path))) std::abort();
    QObject::connect(&server, &QLocalServer::newConnection, [this] {
      while (QLocalSocket* s = server.nextPendingConnection()) {
        peers.emplace_back(s);
        QObject::connect(s, &QLocalSocket::readyRead, [this, s] {
          const QByteArray got = s->readAll();
          for (char c : got)
            if (c == '\n' && next < answers.size()) {
              const std::string& a = answers[next++];
              s->write(a.data(), static_cast<qint64>(a.size()));
            }
          s->flush();
        });
      }
    });
  }
  void EndPeers() {
    for (const QPointer<QLocalSocket>& s : peers)
      if (s) {
        s->abort();
        delete s.data();  // outside its own signals: the input has ended
      }
    peers.clear();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Service service;
  FuzzedDataProvider in(data, size);
  service.answers.clear();
  service.next = 0;
  for (int i = 0; i < 6 && in.remaining_bytes() > 0; ++i) service.answers.push_back(in.ConsumeRandomLengthString(256));
  dde::Client client(0.05);
  if (client.connect("FUZZ_SERVICE", "HRD_CAT")) {
    client.request("HRD_HERTZ");
    client.execute("MODE USB");
    client.poke("FREQ", "14025000");
    client.advise("HRD_MODE", [](const std::string&, const std::string&) {});
    for (int round = 0; round < 5; ++round) clk::DoEvents();
    client.unadvise("HRD_MODE");
  }
  client.disconnect();
  for (int round = 0; round < 3; ++round) clk::DoEvents();
  service.EndPeers();
  return 0;
}
