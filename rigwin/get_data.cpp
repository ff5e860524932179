// Reading the rig's replies: collecting the bytes of a reply from the rig port, the reply
// buffer, the choice of parser by rig family and the trimming of what is left.
#include <algorithm>

#include "main/rig_form.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "rigwin/debug_form.h"

namespace rig {

namespace {

// Clears the re-entry guard on every way out of the call that set it.
class BusyScope {
 public:
  explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyScope() { busy_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& busy_;
};

constexpr double kCharacterGap = 0.05;  // a reply is complete after this long without a byte

}  // namespace

void Engine::GetData(std::string_view) {
  mainwin::RigForm& f = F();
  if (GetDataBusy) return;
  BusyScope busy(GetDataBusy);
  if (!RigDef.SendAsHex) PendingSliderId.clear();

  comm::CommPort& port = f.MSComm1;
  port.InputLen(0);  // one read takes everything waiting
  std::string input;
  ui::FormRef<mainwin::RigForm> me(&f);
  const double start = clk::Monotonic();
  while (port.InBufferCount() >= 1) {
    input += port.Input();
    if (!input.empty() && input.back() == ';') break;  // the rest waits for the next event
    if (clk::Monotonic() - start >= kReplyReadLimit) break;  // a rig that never stops
    // more of the reply may be on its way; other events run meanwhile
    clk::Wait(kCharacterGap);
    if (!me || clk::ShuttingDown()) return;
  }
  if (input.empty()) return;
  TakeReply(input);
}

void Engine::TakeReply(std::string_view input) {
  if (auto* monitor = ui::Forms::find<DebugFormF>(); monitor && monitor->Visible()) monitor->DisplayRCV(input);

  if (RigDef.SendAsHex) {
    static const char* digits = "0123456789ABCDEF";
    RcvBuffer.reserve(RcvBuffer.size() + 2 * input.size());
    for (unsigned char c : input) {
      HexPair.assign({digits[c >> 4], digits[c & 15]});
      RcvBuffer += HexPair;
    }
    ParseBuffer();
    return;
  }
  // Text replies one at a time, each up to its ";": the parsing of a status reply cuts the
  // text in front of it, which would lose an S-meter or level reply read in the same go.
  for (size_t from = 0; from < input.size();) {
    const size_t end = std::min(input.find(';', from), input.size() - 1) + 1;
    RcvBuffer.append(input.substr(from, end - from));
    ParseBuffer();
    from = end;
  }
}

void Engine::ParseBuffer() {
  mainwin::RigForm& f = F();
  const std::string family = vb::UCase(RigType);
  if (f.ReplyMuteTicks > 0) {
    RcvBuffer.clear();  // the rig's answers to our own frequency command
  } else if (family == "TEN-TEC") {
    TenTecReplies();
  } else {
    // the first family parser that takes the reply ends the dispatch
    bool taken = false;
    if ((family == "ICOM" || family == "CI-V") && vb::InStr(RcvBuffer, "FD") > 0) taken = CivReplies();
    if (!taken && family == "YAESU") {
      SliderValueReplies();
      taken = BinaryYaesuReplies();
    }
    if (!taken) TextReplies();
  }
  ReplyTail();
}

void Engine::ReplyTail() {
  using vb::InStr;
  using vb::Mid;
  std::string& b = RcvBuffer;
  // never more than one screen of unread bytes; hexadecimal text keeps whole bytes
  if (vb::Len(b) > 255) b = RigDef.SendAsHex ? b.substr(200, 254) : Mid(b, 200, 255);
  // a status reply is taken out whole
  if (long long i = InStr(b, "IF"); i > 0) {
    if (long long q = InStr(b, ";"); q > 0) b = vb::Left(b, i - 1) + Mid(b, q + 1, 1024);
  }
  // only an unfinished reply stays
  if (long long q = vb::InStrRev(b, ";"); q > 0) b = Mid(b, q + 1, 1024);
  SliderEchoLock = false;
}

void Engine::ShowRigFrequency(const std::string& khz) {
  mainwin::RigForm& f = F();
  // the operator's typing in the display is not overwritten while it has the focus
  if (Changes.Superseded(rig::Value::Frequency, Sequence) && f.ActiveControl() == &f.FreqDisp) return;
  {
    rig::OriginScope fromRig(Changes, rig::Value::Frequency, rig::Origin::Rig);
    f.FreqDisp.Text = khz;
  }
  Changes.Reported(rig::Value::Frequency, vb::Val(khz));
}

void Engine::ShowRigMode(const char* caption, bool usb, bool lsb) {
  mainwin::RigForm& f = F();
  f.Mode.Caption = caption;
  f.UpperSideband = usb;
  f.LowerSideband = lsb;
  f.CarrierMode = !usb && !lsb;
}

}  // namespace rig
