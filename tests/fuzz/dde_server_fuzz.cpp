// The rig service's line protocol from a local client: the bytes a client writes reach
// the service's socket (CONNECT, REQUEST, ADVISE, EXECUTE with its MODE and FREQ parts,
// POKE, anything else), and the main window answers through its callback. The client
// reads what comes back and goes.
#include <QLocalSocket>

#include "main/rig_form.h"
#include "platform/clock/clock.h"
#include "platform/dde/dde.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mainwin::RigForm& f = fuzz::Main();
  static const std::string path = [&] {
    f.INITDDE();
    return dde::SocketPath("HRD_RADIO_000");
  }();
  QLocalSocket client;
  client.connectToServer(QString::fromStdString(path));
  if (!client.waitForConnected(1000)) std::abort();
  client.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  client.flush();
  // the service answers in its turns; give it a few
  for (int round = 0; round < 20; ++round) {
    clk::DoEvents();
    client.waitForReadyRead(1);
    client.readAll();
  }
  client.abort();
  for (int round = 0; round < 3; ++round) clk::DoEvents();
  return 0;
}
