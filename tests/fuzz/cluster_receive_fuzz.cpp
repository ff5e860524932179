// The cluster terminal's receive path with what a node, a TNC or the emulated-rig link
// hands it, piece by piece; afterwards the line buffer and the receive box stay bounded.
#include <cstdlib>

#include "cluster/comm_form.h"
#include "main/rig_form.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Main();
  auto& t = ui::Forms::get<cluster::CommForm>();
  t.Timer1.Enabled = false;
  FuzzedDataProvider in(data, size);
  t.PacketRCV.Text = in.ConsumeRandomLengthString(9000);
  t.LineBuffer = in.ConsumeRandomLengthString(100);
  t.SetBell(in.ConsumeBool());
  while (in.remaining_bytes() > 0) {
    const bool rigLink = in.ConsumeBool();
    std::string piece = in.ConsumeRandomLengthString(20000);
    t.UseRig.Value = rigLink ? 1 : 0;
    if (rigLink) {
      t.DisplayRCV(piece);
    } else {
      t.TelnetBuffer = piece;
      t.DisplayRCV();
    }
    if (t.LineBuffer.size() > 26000 || t.PacketRCV.Text().size() > 8000 + 8000 || t.ReceiveBusy) std::abort();
  }
  return 0;
}
