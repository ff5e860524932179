// Bytes from the peers of the keying links, through the program's serial ports: requests
// of a skimmer or logger on the emulated-rig link, status bytes of the keyer device, and
// a logger's keyer traffic on the keyer-input link (relayed to the keyer device and to the
// local Morse player). Each port is one side of a pseudo-terminal.
#include <memory>

#include "keying/key_screen.h"
#include "devices/send_state.h"
#include "main/rig_form.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct Links {
  fuzz::PtyPort rigLink{5}, keyer{6}, keyerIn{7};
  Links() {
    auto& f = fuzz::Main();
    for (auto [port, number] : {std::pair{&f.MSComm3, 5}, std::pair{&f.MSComm2, 6}, std::pair{&f.MSComm4, 7}}) {
      port->CommPortNumber(number);
      port->Settings("19200,N,8,1");
      if (!port->PortOpen(true)) std::abort();
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mainwin::RigForm& f = fuzz::Main();
  static Links links;
  FuzzedDataProvider in(data, size);
  const int which = in.ConsumeIntegralInRange<int>(0, 2);
  // the links are lit (a skimmer or logger is running), the local player on or off
  f.SetKeyerLink(in.ConsumeBool());
  f.SetRigLink(in.ConsumeBool());
  ui::Forms::get<keying::KeyScreen>().LocalCW.Value = in.ConsumeBool() ? 1 : 0;
  const std::string bytes = in.ConsumeRemainingBytesAsString();
  if (bytes.empty()) return 0;
  switch (which) {
    case 0:
      if (links.rigLink.Feed(bytes, [&] { return f.MSComm3.InBufferCount(); })) f.GetDatax();
      break;
    case 1:
      if (links.keyer.Feed(bytes, [&] { return f.MSComm2.InBufferCount(); })) f.KeyBack();
      break;
    default:
      if (links.keyerIn.Feed(bytes, [&] { return f.MSComm4.InBufferCount(); })) f.GetWInkey();
      break;
  }
  // whatever the program wrote to the peers, and what it did not read, is thrown away
  for (comm::CommPort* p : {&f.MSComm2, &f.MSComm3, &f.MSComm4})
    if (p->InBufferCount() > 0) p->Input();
  links.rigLink.Drain();
  links.keyer.Drain();
  links.keyerIn.Drain();
  devices::LocalCWText.clear();
  return 0;
}
