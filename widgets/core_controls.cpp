/*
 * Gives the main window's core controls their starting position, caption, colour and visibility.
 * The work is done once, in the constructor, on members that already exist by then. The two
 * numbered selector rows are laid out in loops over pointer arrays on a common column grid, so
 * labels and lamps line up. No event handlers are attached here.
 */
#include "widgets/core_controls.h"

#include "widgets/layout.h"

namespace mainwin {

using widgets::Lamp;
using widgets::Place;
using widgets::ScreenText;

// form_ is declared first in the struct, so it is bound before the other members' initialisers use
// it; keep it there.
CoreControls::CoreControls(ui::Form& f) : form_(f) {
  Timer1.Interval = 0;
  Timer2.Interval = 0;

  // the clock sits on the display screen, right of the "GMT:" caption
  Place(RIGGMT, 6780, 75, 860, 270).Caption = "";
  RIGGMT.Alignment = ui::vbCenter;
  RIGGMT.ForeColor = ScreenText;
  RIGGMT.Font.modify([](ui::Font& ft) { ft.Bold = true; });

  Place(Polling, 5420, 2760, 760, 255).Caption = "Polling";
  Lamp(PollOn, 6210, 2812, 65280, 150);

  // rig port boxes: internal state, not shown
  Rport.Visible = false;
  Rport.Move(0, 0, 400, 285);
  Rport.Text = "0";
  for (ui::TextBox* b : {&Rspeed, &Rstart, &Rstop}) {
    b->Visible = false;
    b->Move(0, 0, 400, 285);
  }

  // selectors, lower right: rig address above, rig port below, each label with its lamp
  constexpr double first = 9420, pitch = 205, addressTop = 2990, portTop = 3380;
  Place(Label9, 8340, addressTop, 1110, 210).Caption = "Antenna / Rig#";
  Place(Label12, 8340, portTop, 1110, 210).Caption = "  Comm Port";
  // The position in the array is the port number, for caption and column alike, so labels and
  // lamps must stay in the same order.
  ui::StateLabel* ports[] = {&xRig0, &xRig1, &xRig2, &xRig3, &xRig4, &xRig5, &xRig6, &xRig7, &xRig8};
  // Written ui::Lamp because plain Lamp names the placing function from widgets here.
  ui::Lamp* portLamps[] = {&xC0, &xC1, &xC2, &xC3, &xC4, &xC5, &xC6, &xC7, &xC8};
  for (int i = 0; i < 9; ++i) {
    Place(*ports[i], first + i * pitch, portTop, 195, 210).Caption = std::to_string(i);
    ports[i]->ForeColor = 16777215;
    ports[i]->Alignment = ui::vbCenter;
    // Port 8 stands at 9420 + 8 * 205 = 11060, with its lamp 52 further right and 225 lower.
    Lamp(*portLamps[i], first + i * pitch + 52, portTop + 225, 65280, 90);
  }
  ui::StateLabel* rigs[] = {&Rig1, &Rig2, &Rig3, &Rig4, &Rig5, &Rig6, &Rig7};
  ui::Lamp* rigLamps[] = {&C1, &C2, &C3, &C4, &C5, &C6, &C7};
  for (int i = 0; i < 7; ++i) {
    // Addresses start at 1, so column 0 stays empty and each rig number stands above the same port
    // number.
    Place(*rigs[i], first + (i + 1) * pitch, addressTop, 195, 210).Caption = std::to_string(i + 1);
    rigs[i]->ForeColor = 16777215;
    rigs[i]->Alignment = ui::vbCenter;
    Lamp(*rigLamps[i], first + (i + 1) * pitch + 52, addressTop + 225, 65280, 90);
  }
  // Takes the column after Rig7, above port 8. It gets no caption here.
  Place(Label15, first + 8 * pitch, addressTop, 195, 210);  // click: next rig address

  Freq.Visible = false;
  Place(Front, 10860, 75, 420, 240).Caption = "F";
  Front.ToolTipText = "Aways on top toggle.";

  SetupMenu.Caption = "Setup";
  ATS.Caption = "Antenna Tunner Settings";
  PSetting.Caption = "Config";
  CmdSetup.Caption = "Command Setup";
  DebugWindow.Caption = "Debug Window";
  SliderSL.Caption = "Slider";
  Buttons.Caption = "Button  and Slide Colors";
  SCLR.Caption = "Secreen Color";
  MTR.Caption = "Meter";
  AMScb.Caption = "Auto Mode";
  SSET.Caption = "Save Setup";
  RSETUP.Caption = "Restore Setup";
  exit.Caption = "Exit";
  Hints.Caption = "Hints";
  SND.Caption = "Sound";
  ViewMenu.Caption = "View";
  AC.Caption = "Analyzer/CW Decoder";
  Antcontrol.Caption = "Antenna Control";
  SSS.Caption = "CW/Rtty Send Box";
  Digit.Caption = "Digital Interface";
  DPort.Caption = "Direct Port Control";
  EDD.Caption = "Editor";
  FND.Caption = "Funtion Definitions";
  Pack.Caption = "Packet Window";
  MMR.Caption = "Memory Edit";
  About.Caption = "About";
  Help.Caption = "Help";
}

}  // namespace mainwin
