#include "main/setup_replay.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "main/rig_form.h"
#include "main/setup_writer.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "rig/frequency.h"
#include "rig/origin.h"
#include "rig/toggles.h"
#include "rig/vfo.h"
#include "setups/digital_link.h"
#include "setups/line_reader.h"
#include "sound/kvovarif.h"
#include "widgets/candy_button.h"

namespace mainwin {

namespace {

// Ends the replay quietly (the chooser closed, the main window unloaded, shutdown).
struct Stopped {};

bool SavedFlag(const std::string& line) { return vb::UCase(line).find("TRUE") != std::string::npos; }

// A slider line: a whole number text, with a point or (from a file written under a comma
// locale) a comma as the decimal separator. Nothing when the line holds no number a level
// can be.
std::optional<float> SliderNumber(const std::string& line) {
  std::optional<double> v = vb::ToDouble(line);
  if (!v) {
    std::string t = line;
    const size_t comma = t.find(',');
    if (comma != std::string::npos && t.find(',', comma + 1) == std::string::npos &&
        t.find('.') == std::string::npos) {
      t[comma] = '.';
      v = vb::ToDouble(t);
    }
  }
  if (!v || !std::isfinite(*v) || std::fabs(*v) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*v);
}

// A line as the message quotes it: "" for an empty one, at most 20 characters.
std::string Quoted(const std::string& line) {
  const std::string t = vb::Trim(line);
  return "\"" + (t.size() > 20 ? t.substr(0, 20) + "..." : t) + "\"";
}

class Replay {
 public:
  Replay(const std::string& path, const std::function<bool()>& keepGoing)
      : f_(mainwin::Main()), main_(&f_), keepGoing_(keepGoing) {
    file_.Open(path);
  }

  void Run() {
    auto& f = f_;
    // lines 1 to 11: the levels, set as the operator sets them (shown, sent to the rig); a
    // line that holds no level the slider can take is not sent: that level stays as it is,
    // the rest of the set-up is restored, and the operator is told which lines were passed
    // over
    for (int n = 1; n <= 11; ++n) {
      Next();
      const std::optional<float> v = SliderNumber(line_);
      if (!v)
        Refused.push_back("line " + std::to_string(n) + " holds " + Quoted(line_) + ", which is no level");
      else if (!f.SetLevel(n - 1, *v, rig::Origin::Operator))
        Refused.push_back("line " + std::to_string(n) + " holds " + vb::Trim(vb::StrSingle(*v)) +
                          " (the slider takes " + vb::Trim(vb::Str(f.LevelLow(n - 1))) + " to " +
                          vb::Trim(vb::Str(f.LevelHigh(n - 1))) + ")");
      Check();
      Pause(0.05);
    }
    // 12: side-tone pitch, the same way
    Next();
    {
      const std::optional<int32_t> v = vb::CLng(vb::Val(line_));
      if (!v || !f.HScroll2.Value.set(*v))
        Refused.push_back("line 12 holds " + Quoted(line_) + " (the side-tone slider takes " +
                          vb::Trim(vb::Str(f.HScroll2.Min())) + " to " + vb::Trim(vb::Str(f.HScroll2.Max())) + ")");
    }
    Pause(0.05);
    // 13: polling
    Next();
    if (SavedFlag(line_) != f.PollingOn()) f.Polling_Click();
    Pause(0.05);
    // 14, 15: break-in, automatic information
    for (int i : {6, 13}) {
      Next();
      Toggle(i);
      Pause(0.05);
    }
    // 16: noise reduction
    Next();
    if (f.Command42.Enabled() && Differs(f.Command42)) f.Command42_Click();
    Pause(0.05);
    // 17 to 20: local tone, general coverage, paddle, narrow, each against the state it saves
    Next();
    if (SavedFlag(line_) != mainwin::SavedSwitchesOf(f).localTone) f.Command41_Click();
    Pause(0.05);
    Next();
    if (SavedFlag(line_) != mainwin::SavedSwitchesOf(f).generalCoverage) f.GenClick();
    Pause(0.05);
    Next();
    if (SavedFlag(line_) != mainwin::SavedSwitchesOf(f).paddle) f.Command40_Click();
    Pause(0.05);
    Next();
    if (SavedFlag(line_) != mainwin::SavedSwitchesOf(f).narrow) f.Command39_Click();
    Pause(0.05);
    // 21 to 25: IPO, noise blanker, attenuator, speech processor, receive
    for (int i : {1, 0, 4, 11, 12}) {
      Next();
      Toggle(i);
      Pause(0.05);
    }
    // 26: the frequency, taken over as typed when the display loses the focus
    Next();
    if (IsFrequencyText(line_)) {
      f.ShowFrequency(rig::FrequencyValue::Read(line_));  // with the digits as stored
      Pause(0.1);
      if (!f.FreqDisp.SetFocus()) throw setups::ActionError("Invalid procedure call or argument");
      Pause(0.1);
      if (!f.Command1.SetFocus()) throw setups::ActionError("Invalid procedure call or argument");
      Pause(0.1);
    } else {
      Pause(0.3);  // not a frequency: the display and the rig are left alone
    }
    // 27: VFO A
    Next();
    if (SavedFlag(line_) != (f.VfoInUse() == rig::Vfo::A)) f.VFOA_Click();
    Pause(0.05);
    // 28 to 30: VFO B, RIT, XIT
    Next();
    if (f.VFOB.Enabled() && SavedFlag(line_) != (f.VfoInUse() == rig::Vfo::B)) f.VFOB_Click();
    Pause(0.05);
    Next();
    if (f.Command54.Enabled() && SavedFlag(line_) != f.Toggles().Rit) f.Command54_Click();
    Pause(0.05);
    Next();
    if (f.Command58.Enabled() && SavedFlag(line_) != f.Toggles().Xit) f.Command58_Click();
    Pause(0.05);
    // 31: the meter
    Next();
    {
      const std::string meter = vb::UCase(line_);
      for (const char* name : {"ALC", "PWR", "SWR", "ID", "VDD", "COMP"})
        if (meter == name) {
          f.SetMeterWord(meter);
          f.SendData(meter);
          Check();
          break;
        }
    }
    Pause(0.1);
    // 32: the mode
    Next();
    Mode(vb::Trim(line_));
    Pause(0.05);
    // 33: the digital-mode window shown or closed
    Next();
    if (line_ == "TRUE")
      ui::Forms::get<sound::KVOVARIF>().Show();
    else
      ui::Forms::Unload<sound::KVOVARIF>();
    Check();
    Pause(0.05);
    // 34, 35: its mode and speed boxes, while it is shown (looking creates it hidden)
    Next();
    if (auto& d = ui::Forms::get<sound::KVOVARIF>(); d.Visible() && !d.CBMode(0).Text.set(line_))
      Refused.push_back("line 34 holds " + Quoted(line_) + ", which the digital window's mode box does not list");
    Check();
    Pause(0.05);
    Next();
    if (auto& d = ui::Forms::get<sound::KVOVARIF>(); d.Visible() && !d.CBSpeed(0).Text.set(line_))
      Refused.push_back("line 35 holds " + Quoted(line_) + ", which the digital window's speed box does not list");
    Check();
    Pause(0.05);
    // 36, 37: the receive and transmit sound devices, ticked without running their handlers
    Next();
    Tick(false);
    Pause(0.05);
    Next();
    Tick(true);
    Pause(0.05);
    // 38 to 46: function keys F1 to F9
    widgets::CandyButton* keys[] = {&f.Command2, &f.Command3, &f.Command4, &f.Command5, &f.Command6,
                                    &f.Command7, &f.Command19, &f.Command20, &f.Command21};
    for (int k = 0; k < 9; ++k) {
      Next();
      widgets::CandyButton& key = *keys[k];
      if (key.Enabled()) {
        if (Differs(key)) {
          Press(k);
        } else if (f.KeyLit(key)) {
          Press(k);
          Pause(0.5);
          Press(k);
        }
      }
      Pause(0.05);
    }
    Pause(0.05);
    // 47: the rig number, then the sound devices go to the modem
    Next();
    const double n = vb::Val(line_);
    for (int k = 1; k <= 7; ++k)
      if (n == k) SelectRig(k);
    setups::Digital().SetSound();
  }

 private:
  // The next line; the end of the file ends the replay.
  void Next() {
    if (file_.AtEnd()) throw Stopped{};
    line_ = file_.ReadLine();
  }

  void Pause(double seconds) {
    clk::Wait(seconds);
    Check();
  }

  void Check() {
    if (!main_ || clk::ShuttingDown() || (keepGoing_ && !keepGoing_())) throw Stopped{};
  }

  // A colour line differs from the button's face colour.
  bool Differs(const widgets::CandyButton& b) const {
    return vb::Val(line_) != static_cast<double>(widgets::FaceColour(b));
  }

  // A toggle of the array: one press when enabled and its colour differs.
  void Toggle(int index) {
    auto& b = f_.CandyButton1(index);
    if (b.Enabled() && Differs(b)) {
      f_.CandyButton1_MouseDown(index, 1, 0, 0, 0);
      Check();
    }
  }

  void Press(int key) {
    switch (key) {
      case 0: f_.Command2_Click(); break;
      case 1: f_.Command3_Click(); break;
      case 2: f_.Command4_Click(); break;
      case 3: f_.Command5_Click(); break;
      case 4: f_.Command6_Click(); break;
      case 5: f_.Command7_Click(); break;
      case 6: f_.Command19_Click(); break;
      case 7: f_.Command20_Click(); break;
      case 8: f_.Command21_Click(); break;
      default: return;
    }
    Check();
  }

  void SelectRig(int n) {
    switch (n) {
      case 1: f_.Rig1_Click(); break;
      case 2: f_.Rig2_Click(); break;
      case 3: f_.Rig3_Click(); break;
      case 4: f_.Rig4_Click(); break;
      case 5: f_.Rig5_Click(); break;
      case 6: f_.Rig6_Click(); break;
      case 7: f_.Rig7_Click(); break;
      default: return;
    }
    Check();
  }

  void Mode(const std::string& text) {
    auto& f = f_;
    widgets::CandyButton* lit = nullptr;
    if (text == "USB") {
      f.SetUpper();
      lit = &f.USB;
    } else if (text == "LSB") {
      f.SetLower();
      lit = &f.LSB;
    } else if (text == "CW" || text == "CW R") {
      f.SetCW();
      lit = &f.CW;
    } else if (text == "FM") {
      f.SetFM();
      lit = &f.Command32;
    } else if (text == "AM") {
      f.SetAM();
      lit = &f.CandyButton1(3);
    } else if (text == "RTTY" || text == "FSK") {
      f.SetRTTY();
      lit = &f.CandyButton1(2);
    } else {
      return;
    }
    Check();
    for (widgets::CandyButton* b : {&f.USB, &f.LSB, &f.CW, &f.Command32, &f.CandyButton1(3), &f.CandyButton1(2)})
      f.Light(*b, b == lit);
  }

  // The digital window's sound device of a family becomes the item the line names, or none
  // (the last item, S9 or TXS9, is never named).
  void Tick(bool transmit) {
    auto& digital = ui::Forms::get<sound::KVOVARIF>();
    const auto items = transmit ? digital.TxItems() : digital.RxItems();
    int entry = -1;
    for (size_t i = 0; i + 1 < items.size(); ++i)
      if (items[i]->Name() == line_) entry = static_cast<int>(i);
    digital.ChooseSound(transmit, entry);
  }

 public:
  // the lines passed over, as the operator is told of them
  std::vector<std::string> Refused;
  // the replay went on to its end (or the file's), not stopped from outside
  bool Done() const { return main_ && !clk::ShuttingDown() && (!keepGoing_ || keepGoing_()); }

 private:
  mainwin::RigForm& f_;
  ui::FormRef<mainwin::RigForm> main_;
  std::function<bool()> keepGoing_;
  setups::LineReader file_;
  std::string line_;
};

}  // namespace

bool IsFrequencyText(const std::string& text) {
  const std::string t = vb::Trim(text);
  int points = 0, digits = 0;
  for (char c : t) {
    if (c == '.') ++points;
    else if (c >= '0' && c <= '9') ++digits;
    else return false;
  }
  return digits > 0 && points <= 1 && t.size() <= 16 && vb::Val(t) > 0;
}

void ReplaySetup(const std::string& path, const std::function<bool()>& keepGoing) {
  Replay replay(path, keepGoing);
  try {
    replay.Run();
  } catch (const Stopped&) {
  }
  if (replay.Refused.empty() || !replay.Done()) return;
  std::string said;
  for (const std::string& r : replay.Refused) said += (said.empty() ? "" : "; ") + r;
  const size_t slash = path.find_last_of("/\\");
  ui::MsgBox(path.substr(slash == std::string::npos ? 0 : slash + 1) +
                 ": lines that could not be restored were passed over, and what they set stays as it was: " + said +
                 ".",
             ui::vbOKOnly | ui::vbExclamation);
}

}  // namespace mainwin
