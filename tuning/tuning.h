#pragma once
// Procedures of the main window for frequency, bands and tuning.
//
// The operating frequency is a value in Hz of the tuning state (Frequency), which the
// frequency display FreqDisp draws; readers read the value, never the display. Whatever
// changes the frequency shows it through ShowFrequency (or the operator types it: each edit
// is read once into the value), and the display's change event
// (FreqDisp_Change, running inside the write) re-detects the band, runs the band plan and
// sends the new frequency to the rig. Writes whose origin is the rig (frequencies read from
// it) do nothing.
#include <cstdint>
#include <string>
#include <string_view>

#include "widgets/frequency.h"
#include "station_if/hub.h"


namespace rig {
struct Report;
enum class Vfo : unsigned char;  // rig/vfo.h
}

namespace tuning {

enum class Notice : uint8_t;  // tuning/tuning_state.h

class Tuning : public virtual station::Hub {
 public:
  // ---- the frequency display and the road of a change
  // Sets the frequency and the display draws it with its digits: the change event runs as
  // for any change, also when the display showed that text already (except for the rig's
  // own values). The frequency shown counts as asked for: it goes to the rig even when it
  // equals the rig's last report (the rig's dial may have moved).
  void ShowFrequency(const FrequencyValue& value);
  // Change of the frequency display. When the change comes from the rig (a frequency read
  // from it, shown without going back to it) the band follows it (FollowBand) and nothing is
  // sent; otherwise the change goes to the rig (FChange) unless the RIT or XIT lamp is
  // shown; DDE clients are advised and, while VFO B alone is lit, the display is copied
  // into MemEnabled.
  void FreqDisp_Change();
  // A frequency shown without being sent: band, band plan, edges, band lamps, chart ruler
  // and slider, and the large display follow it.
  void FollowBand();
  // Draws what a rig report says of the tuning: frequency, clarifier, mode, narrow filter
  // and VFO B's frequency. Nothing goes back to the rig. A frequency answering an older
  // query than the operator's newest setting, or one that would overwrite the operator's
  // typing, is not shown.
  void DrawTuningReport(const rig::Report& report);
  // A key typed into the display: Enter sends the displayed frequency once; any other key
  // marks the display as being typed into (rig replies then leave it alone).
  void FreqDisp_KeyPress(int& KeyAscii);
  // An operator's change of the displayed frequency: band detection, band plan and edges,
  // large display, knob dot, chart slider, dial box; the frequency is sent to the rig.
  void FChange();
  // Dial box and sending: DialValue, the dial reading in VFO, SendFreq.
  void CIt();
  // Kept for its callers; does nothing.
  void Calculate(std::string_view unused = {});
  // The display lost the focus: dial reading with the sideband offset, then SendFreq.
  void FreqDisp_LostFocus();
  // Double click: the display's text becomes the base frequency of this rig and port.
  void FreqDisp_DblClick();
  // "Base": recalls the base frequency of this rig and port.
  void Command38_Click();

  // ---- knob dot: one position anticlockwise (CircleLeft) or clockwise (CircleRight)
  void CircleLeft();
  void CircleRight();

  // ---- band plan: band memory and lamp of the current band, band-plan text in MsgArea,
  // licence-class indicators. Nothing but hiding the indicators while the screen is dark.
  void SetPriv(std::string_view unused = {});

  // ---- notices in the message area: a port or device that is away is said there, once, for
  // as long as it is away (the full reason in the area's tip); the newest notice standing
  // shows, and the band plan's text comes back when none is left.
  void ShowNotice(Notice which, const std::string& text, const std::string& detail = {});
  void EndNotice(Notice which);
  bool NoticeStands(Notice which);
  // The band plan's text for the frequency: shown unless a notice stands.
  void ShowBandPlan(const std::string& text);

  // ---- bands
  // Band edges of the current band code into BandLow/BandHigh, FromF and ToF (not while
  // general coverage is on).
  void SetLimits(std::string_view unused = {});
  // The band's edges (BandEdgeLow, BandEdgeHigh) drawn on FromF and ToF in the print form
  // given (vb::Str, or vb::CStr at load).
  void SetBandEdges(double low, double high, std::string (*print)(double) = nullptr);
  void setband160();
  void SetBand80();
  void SetBand40();
  void SetBand20();
  void SetBand15();
  void setband10();
  void setband60();
  void setband30();
  void setband17();
  void setband12();
  void setband6();
  void setband2();
  void setband220();
  void setband440();

  // ---- tuning steps: one step up (AdjLeft) or down (AdjRight) inside the band edges; the
  // argument goes to SendFreq (callers pass "").
  void AdjLeft(std::string_view freq = {});
  void AdjRight(std::string_view freq = {});
  // step buttons: 100, .05, 1.0, 10 kHz
  void Command14_Click();
  void Command16_Click();
  void Command17_Click();
  void Command18_Click();

  // ---- tuning arrows, knob and wheel
  // Hold-to-repeat arrows "<" (up) and ">" (down): step until released or at the band edge.
  void RepeatUp(int Button);
  void RepeatDown(int Button);
  void Label17_MouseMove(int Button, int Shift, float X, float Y);  // knob drag
  void Label17_MouseUp();                                           // knob release: step .05
  void MouseWheel1_Wheel(int16_t rotation);  // one step up (> 0) or down
  void MouseWheel1_Toggle();                 // step .05 <-> 1

  // ---- VFO A/B and split
  void VFOA_Click();
  void VFOB_Click();
  // The VFO in use (the session's VfoInUse) set and drawn: its lamp shown, its button lit,
  // the other's dark (both dark for None). No command goes out.
  void SetVfo(rig::Vfo vfo);
  void DrawVfo();
  // The split hook of the transmit and receive paths. With split on (a split key on, the
  // session's SplitOn): while transmitting (XmitDot1 shown) the display takes the transmit frequency
  // kept in MemEnabled; afterwards the rig is asked for its frequency again.
  void Switch();

  // ---- band chart
  void ChartLines();       // ruler of the current band; spot labels hidden
  void HScroll1_Change();  // the pointer follows the slider
  void HScroll1_Scroll();  // dragging the thumb tunes
  void NXTSpot();          // "<": sweep towards the upper edge
  void Command50_Click();  // ">": sweep towards the lower edge
  double PointerLeft();    // where the pointer stands for the slider's value

  // ---- scan presets: "Scan" opens the band-scan window prepared for the current band
  void Command37_MouseDown(int Button, int Shift, float X, float Y);

  // ---- general coverage on/off
  void GenClick();
  // General coverage on or off (GeneralCoverage); the lamp GenDot is drawn from it. The
  // band limits and the rig are GenClick's.
  void SetGeneralCoverage(bool on);

  // ---- large display
  void DispLarge();       // opens or closes the large display window
  void Mode_Change();     // mirrors the mode into it
  void MsgArea_Change();  // mirrors the band-plan text into it

  std::string SplitRxFreq;    // the receive frequency kept at the first split transmission

 protected:
  Tuning& F() { return *this; }
  // Connects the event procedures of the tuning controls (the main window's load).
  void WireTuning();

 private:
  void Adjust(int sign, std::string_view freq);
  // A frequency the rig reported, shown without going back to it (kHz text; the request
  // the report answers).
  void ShowRigFrequency(const std::string& khz, uint64_t request);
  // Band detection of a frequency and what follows from it: band code, band-plan pass and
  // edges, chart slider, and the ruler when the band changed.
  void DetectAndFollow(double F, int16_t heldBand);
  // True when a step of the given sign from F would only carry the display further beyond
  // the band edge it already lies past (it is not taken).
  bool BeyondEdge(int sign, double F);
  unsigned vfoClicks_ = 0;  // counts VFO clicks: an older click yields to a newer one
  void Repeat(int sign, int Button);
  void SwitchBand(int row);
  void SelectVfo(bool b);
  void Sweep(int direction);
  void Dot(int direction);
  void WireBandKeys();
  void WireTuningKeys();
  void WireDisplay();
};

// The same procedures for callers that hold the window.
void ChartLines(station::Hub& f);
void DispLarge(station::Hub& f);

// Band code of a frequency (kHz) by the ranges of the change road; 0 outside every band.
int16_t DetectBand(double kHz);
// Chart slider mapping of a band code: kHz = value * factor + base.
double ScrollBase(int bandCode);
double ScrollFactor(int bandCode);

}  // namespace tuning
