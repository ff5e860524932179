#include "panel/panel.h"

#include <string>
#include <vector>

#include "main/rig_form.h"

namespace panel {

namespace {

// The system button-face colour as a colour number.
constexpr vb::Colour SystemButtonFace = -2147483633;

std::vector<CandyButton*> PanelButtons(mainwin::RigForm& f) {
  std::vector<CandyButton*> out;
  for (ui::Control* c : f.Controls())
    if (auto* b = dynamic_cast<CandyButton*>(c)) out.push_back(b);
  return out;
}

}  // namespace

void Panel::SetBColor() {
  auto& f = F();
  if (f.ButtonBrightColor == 0) f.ButtonBrightColor = f.SavedUnlitColor;
  f.BackColor = f.BodyColor;

  ui::Label* ports[] = {&f.xRig8, &f.xRig7, &f.xRig6, &f.xRig5, &f.xRig4, &f.xRig3, &f.xRig2, &f.xRig1, &f.xRig0};
  ui::Label* rigs[] = {&f.Rig1, &f.Rig2, &f.Rig3, &f.Rig4, &f.Rig5, &f.Rig6, &f.Rig7};
  for (ui::Label* l : ports) l->BackColor = f.BodyColor;
  for (int i = 0; i < 5; ++i) rigs[i]->BackColor = f.BodyColor;
  f.Front.BackColor = f.BodyColor;
  f.Front.ForeColor = 16777215;
  for (ui::Control* c : std::initializer_list<ui::Control*>{&f.Rig6, &f.Rig7, &f.Label9, &f.Label12, &f.Label2})
    c->BackColor = f.BodyColor;

  auto buttons = PanelButtons(f);
  for (CandyButton* b : buttons) {
    b->ColorButtonUp = f.SavedUnlitColor;
    b->ColorBright = f.ButtonBrightColor;
  }

  for (ui::Control* c : std::initializer_list<ui::Control*>{&f.Label5, &f.Label10, &f.Label8, &f.CWSpeed,
                                                             &f.Label14, &f.Label21})
    c->BackColor = f.BodyColor;
  vb::Colour text = f.BodyColor == SystemButtonFace ? 0 : f.LitColor;
  for (ui::Control* c : std::initializer_list<ui::Control*>{&f.Label14, &f.CWSpeed, &f.Label10, &f.Label8})
    c->ForeColor = text;

  // the selected port and rig number keep their red
  for (ui::Label* l : ports)
    if (l->ForeColor() != 255) l->ForeColor = 16777215;
  for (ui::Label* l : rigs)
    if (l->ForeColor() != 255) l->ForeColor = 16777215;

  for (int i = 1; i <= 400; ++i)
    if (f.Label6.Exists(i)) {
      f.Label6(i).ForeColor = 16777215;
      f.Label6(i).BackColor = 16777215;
    }

  for (ui::Control* c : std::initializer_list<ui::Control*>{&f.Label9, &f.Label12, &f.Label2, &f.Label21, &f.Label5})
    c->ForeColor = 16777215;
  for (CandyButton* b : buttons) b->ForeColor = f.ButtonForeColor;
  for (CandyButton* b : buttons) b->ButtonStyle = f.ButtonStyle;
}

void Panel::ScreenC(std::string_view) {
  auto& f = F();
  if (f.ActiveScreenColor == 0) {
    // the powered-off look
    f.Shape2.Visible = false;
    f.Command1.ColorButtonUp = f.UnlitColor;
    for (ui::Shape* s : {&f.Novice, &f.General, &f.Advanced, &f.Extra}) s->Visible = false;
    f.Xnarrow.Value = 0;
    f.Nar1.Visible = false;
    f.PaddleFlag = 0;
    f.Rem1.Visible = false;
    f.Shape33.Visible = false;
    f.Command54.ColorButtonUp = f.UnlitColor;
    f.Shape34.Visible = false;
    f.Command58.ColorButtonUp = f.UnlitColor;
    f.Shape30.Visible = false;
    f.VFOB.ColorButtonUp = f.UnlitColor;
    f.Shape29.Visible = true;
    f.VFOA.ColorButtonUp = f.LitColor;
    f.GenDot.Visible = false;
    f.PollOn.Visible = false;
    f.Polling.ColorButtonUp = f.UnlitColor;
  }

  const vb::Colour screen = f.ActiveScreenColor;
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &f.Text4, &f.MsgArea, &f.Shape1, &f.Label13, &f.Novice, &f.MemEnabled, &f.Mode, &f.VFO, &f.Label1(0),
           &f.Label1(1), &f.Label1(2), &f.RIGGMT, &f.Channel, &f.FreqDisp, &f.FromF, &f.ToF, &f.Shape1, &f.Shape4,
           &f.Extra})
    c->BackColor = screen;
  f.Shape1.FillColor = screen;
  f.Extra.BackColor = screen;
  f.Shape4.FillColor = screen;

  f.SCLR.Caption = "Screen Color " + std::to_string(f.ScreenColorStep);
}

void Panel::ScreenM(std::string_view) {
  auto& f = F();
  ui::PictureBox* faces[] = {&f.Picture1, &f.Picture2, &f.Picture3, &f.Picture4, &f.Picture5};
  int face = f.SCREENMETER;
  if (face < 0 || face > 4) return;
  f.Gauge1.Picture = faces[face]->Picture();
  f.MTR.Caption = "Meter " + std::to_string(face);
}

}  // namespace panel
