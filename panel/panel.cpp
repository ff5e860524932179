// Colours and button state of the panel, the screen colour, meter faces, the large labels'
// hover highlight and the always-on-top box.
#include "panel/panel.h"

#include <string>
#include <vector>

#include "rig/toggles.h"
#include "rig/vfo.h"
#include "widgets/layout.h"
#include "station_if/hub.h"
#include "tuning/ldisplay.h"

namespace panel {

namespace {

// The system button-face colour as a colour number.
constexpr vb::Colour SystemButtonFace = -2147483633;
// Colour numbers keep red in the lowest byte, green in the next and blue in the third: 255 is pure
// red, and 16777215 is all three at 255.
constexpr vb::Colour White = 16777215;

}  // namespace

// This one list decides which buttons are recoloured by PaintColours, marked dark by PanelKeysDark
// and restored by RepaintButtons. A button left out keeps its old colours and its mark in
// litKeys_. The pointers refer to the form's own controls, so the caller must not delete them or
// keep them longer than the form.
std::vector<widgets::CandyButton*> PanelButtons(Panel& f) {
  std::vector<widgets::CandyButton*> out = {
      // power and polling
      &f.Command1, &f.Polling,
      // bands
      &f.Command8, &f.Command9, &f.Command10, &f.Command11, &f.Command12, &f.Command13, &f.Sixty, &f.Thirty,
      &f.seventeen, &f.twelve, &f.six, &f.two, &f.Command24, &f.Command23,
      // modes
      &f.USB, &f.LSB, &f.CW, &f.Command32,
      // tuning
      &f.Command27, &f.Command26, &f.Command22, &f.Command28, &f.Command16, &f.Command17, &f.Command18, &f.Command14,
      &f.Command44, &f.Command37, &f.Command35, &f.Command38,
      // VFO
      &f.VFOA, &f.VFOB,
      // RIT and XIT
      &f.Command54, &f.Command58, &f.Command59, &f.Command60, &f.Command61, &f.Command62,
      // function keys
      &f.Command2, &f.Command3, &f.Command4, &f.Command5, &f.Command6, &f.Command7, &f.Command19, &f.Command20,
      &f.Command21, &f.Command25, &f.Command30, &f.Command45,
      // single toggles
      &f.Command41, &f.Command40, &f.Command39, &f.Command42, &f.TuneIt};
  for (int i = 0; i <= 14; ++i) out.push_back(&f.CandyButton1(i));
  return out;
}

namespace {

// The colour settings applied to the window, its labels and every panel button, each button
// painted off.
void PaintColours(Panel& f) {
  // Zero counts as "not set": the field itself is overwritten with the off colour, so later paints
  // see that value too.
  if (f.ButtonBrightColor == 0) f.ButtonBrightColor = f.SavedUnlitColor;
  f.BackColor = f.BodyColor;

  // Listed from port 8 down to port 0, so port n sits at index 8 - n; the loop that marks the
  // selected port relies on this order.
  ui::StateLabel* ports[] = {&f.xRig8, &f.xRig7, &f.xRig6, &f.xRig5, &f.xRig4, &f.xRig3, &f.xRig2, &f.xRig1, &f.xRig0};
  ui::StateLabel* rigs[] = {&f.Rig1, &f.Rig2, &f.Rig3, &f.Rig4, &f.Rig5, &f.Rig6, &f.Rig7};
  for (ui::StateLabel* l : ports) l->BackColor = f.BodyColor;
  // The first five only; Rig6 and Rig7 get the same colour a few lines down.
  for (int i = 0; i < 5; ++i) rigs[i]->BackColor = f.BodyColor;
  f.Front.BackColor = f.BodyColor;
  f.Front.ForeColor = White;
  for (ui::Control* c : std::initializer_list<ui::Control*>{&f.Label9, &f.Label12, &f.Label2}) c->BackColor = f.BodyColor;
  for (ui::StateLabel* l : {&f.Rig6, &f.Rig7}) l->BackColor = f.BodyColor;

  const auto buttons = PanelButtons(f);
  for (widgets::CandyButton* b : buttons) {
    // Lit buttons get the off colour here as well. The callers must therefore clear the lit marks
    // afterwards, and relight whatever is to stay on.
    b->ColorButtonUp = f.SavedUnlitColor;
    b->ColorBright = f.ButtonBrightColor;
  }

  for (ui::Control* c : std::initializer_list<ui::Control*>{&f.Label5, &f.Label8, &f.CWSpeed})
    c->BackColor = f.BodyColor;
  f.Label21.BackColor = f.BodyColor;
  // On the system button face the texts are black (0); on any other body colour they take the lit
  // colour.
  const vb::Colour text = f.BodyColor == SystemButtonFace ? 0 : f.LitColor;
  for (ui::Control* c : std::initializer_list<ui::Control*>{&f.CWSpeed, &f.Label8}) c->ForeColor = text;
  for (ui::StateLabel* l : {&f.Label10, &f.Label14}) {
    l->BackColor = f.BodyColor;
    l->ForeColor = text;
  }

  // the selected port and rig number in red
  for (int n = 0; n <= 8; ++n) ports[8 - n]->ForeColor = n == f.RigPort() ? 255 : White;
  // Addresses start at 1 and the array at 0, hence k - 1: address 3 turns rigs[2] red. An address
  // outside 1..7 leaves all seven white.
  for (int k = 1; k <= 7; ++k) rigs[k - 1]->ForeColor = k == f.RigAddress() ? 255 : White;

  // The control array may have gaps, so each index is tested before it is used.
  for (int i = 1; i <= 400; ++i)
    if (f.Label6.Exists(i)) {
      f.Label6(i).ForeColor = White;
      f.Label6(i).BackColor = White;
    }

  ui::Line* lines[] = {&f.Line1, &f.Line2, &f.Line3, &f.Line4,  &f.Line5,  &f.Line6,
                       &f.Line7, &f.Line8, &f.Line9, &f.Line10, &f.Line11, &f.Line12};
  for (ui::Line* l : lines) l->BorderColor = White;

  for (ui::Control* c : std::initializer_list<ui::Control*>{&f.Label9, &f.Label12, &f.Label2, &f.Label5})
    c->ForeColor = White;
  f.Label21.ForeColor = White;
  for (widgets::CandyButton* b : buttons) b->ForeColor = f.ButtonForeColor;
  for (widgets::CandyButton* b : buttons) b->ButtonStyle = f.ButtonStyle;
}

}  // namespace

// The lamp SDDe is shared by the local tone and the rig's split, and the last setter called
// decides which of the two it shows. After SetSpeaker(true), a SetRigSplit(false) puts the lamp
// out although SpeakerOn stays 1.
void Panel::SetSpeaker(bool on) {
  F().SpeakerOn = on ? 1 : 0;
  F().SDDeShows = PanelState::SDDeState::LocalTone;
  DrawSDDe();
}

void Panel::SetRigSplit(bool on) {
  F().RigSplit = on;
  F().SDDeShows = PanelState::SDDeState::RigSplit;
  DrawSDDe();
}

void Panel::DrawSDDe() {
  auto& f = F();
  // Only the state named by SDDeShows is read; the other one keeps its value unseen.
  f.SDDe.Visible = f.SDDeShows == PanelState::SDDeState::RigSplit ? f.RigSplit : f.SpeakerOn != 0;
}

void Panel::SetMeterWord(const std::string& word) {
  F().MeterWord = word;
  F().Label10.Caption = word;
}

void Panel::SetAgcWord(const std::string& word) {
  F().AgcWord = word;
  F().Label14.Caption = word;
}

void Panel::SetBusyMark(bool on) {
  F().BusyMarkOn = on;
  F().Shape13.Visible = on;
}

void Panel::SetPower(Power state) {
  auto& f = F();
  f.PowerState = state;
  f.Shape2.Visible = state == Power::On;
  // The button is lit for every state but Off, while the lamp above needs exactly On.
  Light(f.Command1, state != Power::Off);
}

void Panel::SetBColor() {
  auto& f = F();
  PaintColours(f);
  // PaintColours has already given the faces the off colour, so only the marks in litKeys_ remain
  // to be cleared.
  PanelKeysDark();
  offPainted_ = f.SavedUnlitColor;
  // the faces just darkened are these toggles' and links' state
  f.Toggles().AutoInfo = f.Toggles().Receive = f.Toggles().Processor = false;
  // Written directly instead of through SetRigLink and SetKeyerLink: the faces are painted
  // already, and those setters would also end the notices of the links.
  f.RigLinkOn = f.KeyerLinkOn = false;
}

void Panel::RepaintButtons() {
  auto& f = F();
  // Collected before anything is painted, because PanelKeysDark empties the marks that KeyLit
  // reads.
  std::vector<widgets::CandyButton*> lit;
  for (widgets::CandyButton* b : PanelButtons(f))
    if (KeyLit(*b)) lit.push_back(b);
  PaintColours(f);
  PanelKeysDark();
  offPainted_ = f.SavedUnlitColor;
  // Light reads LitColor now, so a newly chosen lit colour reaches the buttons that were on.
  for (widgets::CandyButton* b : lit) Light(*b, true);
  // the buttons with a state of their own, from it
  DrawToggles();
  // From here on the stored state wins over the mark restored above: a Polling button marked lit
  // goes dark again if PollingOn() is false.
  Light(f.Command1, f.PowerState != Power::Off);
  Light(f.Polling, f.PollingOn());
  Light(f.CandyButton1(9), f.RigLinkOn);
  Light(f.CandyButton1(5), f.KeyerLinkOn);
  Light(f.CandyButton1(10), f.ZeroBeatOn);
  f.DrawVfo();
}

void Panel::DrawToggle(rig::Toggle t) {
  auto& f = F();
  // Read once from the session's toggles, so a caller must store the new state before drawing, as
  // SetToggle does.
  const bool on = f.Toggles()[t];
  switch (t) {
    case rig::Toggle::AutoInfo: Light(f.CandyButton1(13), on); break;
    case rig::Toggle::Receive: Light(f.CandyButton1(12), on); break;
    case rig::Toggle::Processor: Light(f.CandyButton1(11), on); break;
    case rig::Toggle::Rit:
      f.Shape33.Visible = on;
      Light(f.Command54, on);
      break;
    case rig::Toggle::Xit:
      f.Shape34.Visible = on;
      Light(f.Command58, on);
      break;
  }
}

// The mark and the colour change together. A face coloured without this call would be missed by
// KeyLit and lost at the next RepaintButtons. Lighting a lit key or darkening a dark one leaves
// the set as it is.
void Panel::Light(widgets::CandyButton& b, bool on) {
  auto& f = F();
  if (on)
    litKeys_.insert(&b);
  else
    litKeys_.erase(&b);
  b.ColorButtonUp = on ? f.LitColor : f.UnlitColor;
}

void Panel::PanelKeysDark() {
  // Only marks are removed and no colour is touched, so call it after PaintColours. Keys outside
  // PanelButtons keep their marks.
  for (widgets::CandyButton* b : PanelButtons(F())) litKeys_.erase(b);
}

void Panel::SetRigLink(bool on) {
  F().RigLinkOn = on;
  Light(F().CandyButton1(9), on);
  // Only switching off ends the notice; switching on leaves it alone.
  if (!on) F().EndNotice(tuning::Notice::EmulatedRig);  // its port is not wanted now
}

void Panel::SetKeyerLink(bool on) {
  F().KeyerLinkOn = on;
  Light(F().CandyButton1(5), on);
  if (!on) F().EndNotice(tuning::Notice::KeyerInput);
}

void Panel::DrawToggles() {
  for (rig::Toggle t : rig::kToggles) DrawToggle(t);
}

void Panel::SetToggle(rig::Toggle t, bool on) {
  F().Toggles()[t] = on;
  DrawToggle(t);
}

void Panel::ScreenC(std::string_view) {
  auto& f = F();
  // Zero stands for the powered-off screen. The resets in this branch run on every call while the
  // colour is 0, not just on the first, and the painting below then follows with the same field.
  if (f.ActiveScreenColor == 0) {
    // the powered-off look
    SetPower(Power::Off);
    for (ui::Lamp* s : {&f.Novice, &f.General, &f.Advanced, &f.Extra}) s->Visible = false;
    f.Xnarrow.Value = 0;
    f.Nar1.Visible = false;
    f.PaddleFlag = 0;
    f.Rem1.Visible = false;
    SetToggle(rig::Toggle::Rit, false);
    // RIT and XIT go off through SetToggle, so state, lamp and button face stay in step.
    SetToggle(rig::Toggle::Xit, false);
    f.SetVfo(rig::Vfo::A);
    f.SetGeneralCoverage(false);
    f.SetPolling(false);
  }

  const vb::Colour screen = f.ActiveScreenColor;
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &f.Text4, &f.MsgArea, &f.Shape1, &f.Label13, &f.Mode, &f.VFO, &f.Label1(0),
           &f.Label1(1), &f.Label1(2), &f.RIGGMT, &f.Channel, &f.Shape1, &f.Shape4})
    c->BackColor = screen;
  for (ui::StateLabel* l : {&f.FromF, &f.ToF}) l->BackColor = screen;
  f.FreqDisp.BackColor = screen;
  f.MemEnabled.BackColor = screen;
  for (ui::Lamp* l : {&f.Novice, &f.Extra}) l->BackColor = screen;
  f.Shape1.FillColor = screen;
  f.Extra.BackColor = screen;
  f.Shape4.FillColor = screen;
  // the screen's texts stay readable on every screen colour
  const vb::Colour text = widgets::ScreenTextOn(screen);
  for (ui::Control* c : std::initializer_list<ui::Control*>{&f.Text4, &f.MsgArea, &f.Label13, &f.Mode,
                                                             &f.VFO, &f.Label1(0), &f.Label1(1), &f.Label1(2),
                                                             &f.RIGGMT, &f.Channel})
    c->ForeColor = text;
  for (ui::StateLabel* l : {&f.FromF, &f.ToF}) l->ForeColor = text;
  f.FreqDisp.ForeColor = text;
  f.MemEnabled.ForeColor = text;

  f.SCLR.Caption = "Screen Color " + std::to_string(f.ScreenColorStep);
}

void Panel::ScreenM(std::string_view) {
  auto& f = F();
  ui::PictureBox* faces[] = {&f.Picture1, &f.Picture2, &f.Picture3, &f.Picture4, &f.Picture5};
  const int face = f.SCREENMETER;
  // Checked before the array is indexed: faces has five entries, 0..4, and any other number leaves
  // picture, face and menu caption as they were.
  if (face < 0 || face > 4) return;
  f.Gauge1.Picture = faces[face]->Picture();
  f.Gauge1.Face = face;  // the face drawn on that picture
  f.MTR.Caption = "Meter " + std::to_string(face);
}

void Panel::SwitchColor(std::string_view) {
  auto& f = F();
  // The labels are touched only while the large display is visible; the mouse-move handlers call
  // this often, so the early return keeps them cheap.
  if (!ui::Forms::Visible<tuning::LDisplay>()) return;
  struct Large {
    ui::Label* label;
    vb::Colour resting;
  };
  // With red in the lowest byte, 65535 is red plus green, 16776960 is green plus blue, and
  // 16744703 is red 255, green 128, blue 255.
  const vb::Colour yellow = 65535, violet = 16744703, blue = 16776960, red = 255;
  // Built anew on each call, so the green labels rest in the current LitColor even after it has
  // changed.
  const Large labels[] = {
      {&f.LabelTwo, yellow},   {&f.LabelSix, yellow},      {&f.LabelTwelve, yellow}, {&f.LabelSeventeen, yellow},
      {&f.LabelThirty, yellow}, {&f.LabelSixty, yellow},   {&f.VioletUp, violet},    {&f.VioletRight, violet},
      {&f.BlueLeft, blue},     {&f.BlueRight, blue},       {&f.Red10, red},          {&f.Red15, red},
      {&f.Red20, red},         {&f.Red40, red},            {&f.Red80, red},          {&f.Red160, red},
      {&f.GreenUSB, f.LitColor}, {&f.GreenCW, f.LitColor}, {&f.GreenAM, f.LitColor}, {&f.GreenRtty, f.LitColor},
      {&f.GreenFM, f.LitColor}, {&f.GreenLSB, f.LitColor}, {&f.YellowGen, yellow},
  };
  for (const Large& l : labels)
    if (l.label->BackColor() != l.resting) l.label->BackColor = l.resting;
}

void Panel::Front_Click() {
  auto& f = F();
  if (!f.StartedFlag) return;  // the first activation applies the stored tick
  // unticking leaves the window on top
  if (f.Front.Value() == 1) ui::SetTopMost(f, true);
}

void Panel::Front_MouseMove(int, int, float, float) { F().Front.ToolTipText = "Aways on top toggle."; }

}  // namespace panel

namespace panel {

// Hub is a virtual base of Panel, so static_cast cannot go down to it. The reference form throws
// std::bad_cast if the main window is no Panel, so callers have no null to test for.
Panel& Main() { return dynamic_cast<Panel&>(station::Main()); }

}  // namespace panel
