#pragma once
// Procedures of the main window for the front panel: colours and button state, screen
// colour and meter faces, function keys and their records, the toggle array, the power
// button, RIT/XIT and the single keys, the level bars, the value lines and shortcuts, and
// the graphic sliders' events.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/panel_state.h"
#include "station_if/hub.h"

namespace rig {
class OriginScope;  // rig/origin.h
enum class Origin : uint8_t;
struct Report;
enum class Toggle;  // rig/toggles.h
}
namespace widgets {
class CandyButton;
}

namespace ui {
class Label;
class ScrollBar;
}

namespace panel {

// One column of a value row (Label2, Label8), in twips from the row's left edge.
struct ValueColumn {
  double from = 0, to = 0;
};
// The columns of a value row as it is drawn: its caption split at the blanks into fields,
// measured in the font the view draws the row with; each column reaches halfway to the
// neighbouring fields, the outer ones to the row's edges. One column a field, left to right.
std::vector<ValueColumn> ValueColumns(const ui::Label& row);

class Panel : public virtual station::Hub {
 public:
  // Draws what a rig report says of the panel: band-scope bar, power, meter, RIT, XIT, F9,
  // levels, VOX, the VFO lamps and split. Levels drawn are held as the rig's: nothing goes
  // back to the rig.
  void DrawPanelReport(const rig::Report& report);

  // ---- colours and button state

  // Applies the body colour and the button colours and style to the window; every panel
  // button then shows the off colour (flags kept elsewhere keep their values). "A Info",
  // "RCV" and "PR" go off with their faces; RIT and XIT keep their lamps.
  void SetBColor();
  // The same colours applied by the colour chooser: what is switched on stays on, drawn in
  // the lit colour. A button with a state of its own (the rig toggles, the two links, zero
  // beat, the VFO keys) is drawn from that state; any other button's face is its state, and
  // a face not painted in an off colour is on (the lit colour may be new since it was lit).
  void RepaintButtons();

  // Draws a rig toggle from its state (the session's Toggles): the face of "A Info", "RCV"
  // or "PR"; the lamp of RIT or XIT with its button's face. Faces are painted only when
  // their colour changes.
  void DrawToggle(rig::Toggle t);
  void DrawToggles();
  // The toggle's state set and drawn; no command goes out.
  void SetToggle(rig::Toggle t, bool on);
  // A program link's state (RigLinkOn: button 9; KeyerLinkOn: button 5) set and drawn on
  // its button; no port opens or closes here.
  void SetRigLink(bool on);
  void SetKeyerLink(bool on);
  // The meter word (Label10), the AGC word (Label14) and the band-scope marker (Shape13)
  // set and drawn.
  // The local tone on or off (SpeakerOn), and the split a rig reported (RigSplit); each
  // draws the lamp SDDe.
  void SetSpeaker(bool on);
  void SetRigSplit(bool on);
  // The lamp SDDe from SDDeShows, SpeakerOn and RigSplit.
  void DrawSDDe();
  // A key lit or dark: every writer of a key's lit face calls Light, which keeps the keys
  // lit (KeyLit reads them: the band memory, the set-up replay, a repaint in new colours).
  void Light(widgets::CandyButton& b, bool on);
  bool KeyLit(const widgets::CandyButton& b) const { return litKeys_.count(&b) != 0; }
  void SetMeterWord(const std::string& word);
  void SetAgcWord(const std::string& word);
  void SetBusyMark(bool on);
  // The station's power state set, and drawn on the power lamp and the power button.
  void SetPower(Power state);

  // ---- screen colour, meter faces, hover highlight, always on top

  // Paints the screen with the powered screen colour (the powered-off look first while it
  // is 0) and names the colour step in the menu.
  void ScreenC(std::string_view unused = {});
  // Shows the meter face numbered by SCREENMETER (0..4); other numbers change nothing.
  void ScreenM(std::string_view unused = {});
  // While the large display is shown: every large label back to its resting colour.
  void SwitchColor(std::string_view unused = {});
  void Front_Click();
  void Front_MouseMove(int Button, int Shift, float X, float Y);

  // ---- function keys and function records (table rigfn)

  // Loads the record of the current rig and displayed frequency: mode, the nine values,
  // and presses the keys flagged for automatic press, 0.05 s apart.
  void GetFN();
  // Stores the nine values, the mode and the pending note as the record of the current rig
  // and displayed frequency; KeyText "1".."9" also flags that key for automatic press.
  void UpdateRig(std::string_view KeyText);
  // Empties and hides the value boxes and deletes the record of the displayed frequency.
  void DelFN();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  void Command7_Click();
  void Command19_Click();
  void Command20_Click();
  void Command21_Click();
  // Key n (1..9): its click, right press and hover.
  void FunctionKey_Click(int n);
  void FunctionKey_MouseDown(int n, int Button, int Shift, float X, float Y);
  void FunctionKey_MouseMove(int n, int Button, int Shift, float X, float Y);
  void Text5_KeyDown(int Index, int& KeyCode, int Shift);
  void Command25_MouseDown(int Button, int Shift, float X, float Y);
  void Command25_MouseMove(int Button, int Shift, float X, float Y);
  void Command30_MouseDown(int Button, int Shift, float X, float Y);
  void Command30_MouseMove(int Button, int Shift, float X, float Y);
  void Command45_Click();
  void Command45_MouseMove(int Button, int Shift, float X, float Y);
  // The nine lines "caption = description" that the "Func" key shows.
  std::string FunctionKeyList();

  // ---- toggle array

  void CandyButton1_MouseDown(int Index, int Button, int Shift, float X, float Y);
  void CandyButton1_MouseMove(int Index, int Button, int Shift, float X, float Y);

  // ---- power button

  // Station on (power lamp Shape2 hidden) or off (lamp shown).
  void Command1_Click();

  // ---- RIT, XIT and single keys

  void Command40_Click();  // paddle
  void Command41_Click();  // computer speaker
  void Command42_Click();  // noise reduction
  void Command54_Click();  // RIT
  void Command58_Click();  // XIT
  // The four step keys: k 59..62 (RIT down, RIT up, XIT down, XIT up).
  void StepKey_MouseDown(int k, int Button, int Shift, float X, float Y);
  void StepKey_MouseUp(int k, int Button, int Shift, float X, float Y);
  void Command40_MouseMove(int Button, int Shift, float X, float Y);
  void Command41_MouseMove(int Button, int Shift, float X, float Y);
  void Command42_MouseMove(int Button, int Shift, float X, float Y);

  // ---- levels
  //
  // A level is one value, the slider record's (Sliders[record].Value, records 0..10): what
  // the value boxes, the status line, the knob and the level bar show, what the rig is sent
  // and what a set-up saves. Every path that changes a level sets it through SetLevel.

  // How a knob is brought to a new value: placed as the refresh places it (upward from the
  // bottom, or from its last drag position upward or downward), or left where it is drawn
  // already (a drag, the arrow keys).
  using Knob = panel::Knob;
  // Sets level `record` to `value` made whole (halves to even), draws it and, unless it comes from
  // the rig, sends it to the rig (also a value equal to the one shown: it was asked for).
  // A value outside the record's range is refused: false, and nothing changes. A value
  // from the rig is shown at the nearer end instead, and does not move a level the operator
  // is holding (its knob or its bar's thumb): his setting stands. The side tone's level
  // also reloads the local side tone.
  bool SetLevel(int record, double value, rig::Origin from, Knob knob = Knob::Place);
  // The operator holds the level: its knob is held or its bar's thumb is dragged.
  bool LevelHeld(int record);
  // The level bar of a record.
  ui::ScrollBar& LevelBar(int record);
  // A query for level `record` went out as command number `sequence`: the rig's answer to
  // it is older than a setting sent after it, and does not move the level.
  void LevelAsked(int record, uint64_t sequence);
  // The CW speed box (record 1) or the tone box (record 3) lost the focus: a level typed
  // into it is set; anything else gives way to the level.
  void LevelBoxLostFocus(int record);

  // ---- level bars

  void AFGain_Change();
  void RFGain_Change();
  void PGain_Change();
  void Filter_Change();
  void Knotch_Change();
  void VOX_Change();
  void VScroll2_Change();
  void VScroll1_Change(int Index);
  void LevelBar_LostFocus();  // every bar but VScroll2
  void VScroll2_LostFocus();
  void VOX_Scroll();
  // The status line: the value texts in column order, joined by blanks.
  std::string SliderStatusLine();

  // ---- value lines and shortcuts

  void Label2_MouseDown(int Button, int Shift, float X, float Y);
  void Label8_MouseDown(int Button, int Shift, float X, float Y);
  void Label2_MouseMove(int Button, int Shift, float X, float Y);
  void Label8_MouseMove(int Button, int Shift, float X, float Y);
  void Label12_MouseDown(int Button, int Shift, float X, float Y);
  void Label15_Click();
  void Label16_Click();
  void Label21_MouseDown(int Button, int Shift, float X, float Y);
  void HScroll2_Change();

  // ---- graphic sliders and the slider set

  void Picture6_MouseDown(int Index, int Button, int Shift, float X, float Y);
  void Picture6_MouseMove(int Index, int Button, int Shift, float X, float Y);
  void Picture6_MouseUp(int Index, int Button, int Shift, float X, float Y);
  void Picture6_KeyDown(int Index, int& KeyCode, int Shift);
  void Picture6_LostFocus(int Index);
  // Shows the other slider set; the menu entry names the set shown.
  void selslidert();
  // Draws the levels after a slider value was set by code: CW speed and side-tone boxes,
  // value texts, status line, slider k's knob (1..11) and its level bar, which follows (its
  // change acts on no level meanwhile). Failures end it quietly.
  void UpdateSliderTexts(int k);
  // The same, placing the knob upward (after a raise) or downward (after a lowering) from its
  // last drag position. Failures go to the caller.
  void UpdateSliderTexts2(int k);
  void UpdateSliderTexts3(int k);
  // Steps 1 to 5 of the refresh alone: the CW speed and side-tone boxes, the value texts
  // and the status line, from the records.
  void WriteLevelTexts();

 protected:
  Panel& F() { return *this; }

 private:
  void LevelBarChange(int record, bool filter);
  // Draws level `record` from its value: value boxes, status line, knob, level bar (the bar
  // follows: its change does nothing while it is drawn).
  void DrawLevel(int record, Knob knob);
  // The refresh of slider k (UpdateSliderTexts and its twins by the knob's way) without
  // letting other events run. Failures go to the caller.
  void RefreshLevel(int k, Knob knob);
  void ValueLineClick(bool shortNames, int Button, float X);
  void PowerOn();
  void PowerOff();

  bool powerRunning_ = false;   // a power sequence is running
  int drawingLevels_ = 0;       // the level bars are being drawn from their levels
  int valueBoxRecord_ = -1;     // the level the floating value box Text6 shows
  uint64_t levelSets_[11] = {}; // counts the settings of each level (a nested one is newer)
  // per level: the command number of its query not yet answered (0: none), and of the last
  // setting sent
  uint64_t levelAsked_[11] = {}, levelSent_[11] = {};
  // The rig's report of a level answers a query older than the last setting sent: it does
  // not move the level (the query is answered either way).
  bool LevelReportSuperseded(int record);
  // from a press of the power button until the rig's frequency is asked for (and for good
  // when it switches off): the frequency display only shows, nothing is sent
  std::shared_ptr<rig::OriginScope> powerFreqHold_;  // shared: it goes without rig/origin.h here
  long long getFnRound_ = 0;    // counts GetFN calls; an older one stops pressing keys
  std::set<const widgets::CandyButton*> litKeys_;  // the keys Light lit
  // The panel's keys painted off (PaintColours) are dark.
  void PanelKeysDark();
  int64_t offPainted_ = -1;     // the off colour the last SetBColor painted (-1: none yet)
};

// The 72 panel buttons in the order of their groups: power and polling, bands, modes,
// tuning, VFO, RIT and XIT, function keys, single toggles, then CandyButton1(0..14).
std::vector<widgets::CandyButton*> PanelButtons(Panel& f);

// Connects the event procedures of the front panel (the main window's load).
void WirePanel(Panel& f);

// The main window's panel, made and loaded on first use.
Panel& Main();

}  // namespace panel
