/*
 * Gives the main window's core controls their starting state: positions, captions, colours and
 * hidden boxes. Everything happens once, in the constructor, and no event handlers are attached
 * here. Place returns the control it positions, so that its caption can be set in the same
 * statement. Numbered rows are laid out by loops over pointer arrays, each label paired with the
 * lamp of the same index.
 */
#include "main/core_controls.h"

#include "main/layout.h"

namespace mainwin {

CoreControls::CoreControls(ui::Form& f) : form_(f) {
  // An interval of 0 keeps a timer from ticking, so neither runs until an interval is set.
  Timer1.Interval = 0;
  Timer2.Interval = 0;
  // More than a display: ClockWatch writes the time here, and the change of text drives its
  // polling.
  Place(RIGGMT, 6700, 60, 1000, 300).Caption = "";
  RIGGMT.Alignment = ui::vbCenter;
  Place(Polling, 5150, 3180, 700, 240).Caption = "Polling";
  Lamp(PollOn, 5880, 3225);

  // rig port boxes: internal state, not shown
  for (ui::TextBox* b : {&Rport, &Rspeed, &Rstart, &Rstop}) {
    b->Visible = false;
    b->Move(0, 0, 400, 285);
  }

  Place(Label12, 8300, 3450, 900, 200).Caption = "  Comm Port";
  // The order matters: index i gives the caption, the position and the matching lamp, so both
  // arrays must stay in step. Box 8 lands at 9200 + 8 x 220 = 10960.
  ui::Label* ports[] = {&xRig0, &xRig1, &xRig2, &xRig3, &xRig4, &xRig5, &xRig6, &xRig7, &xRig8};
  ui::Shape* portLamps[] = {&xC0, &xC1, &xC2, &xC3, &xC4, &xC5, &xC6, &xC7, &xC8};
  for (int i = 0; i < 9; ++i) {
    Place(*ports[i], 9200 + i * 220, 3450, 200, 200).Caption = std::to_string(i);
    ports[i]->ForeColor = 16777215;
    ports[i]->Alignment = ui::vbCenter;
    Lamp(*portLamps[i], 9240 + i * 220, 3660, 65280, 100);
  }
  Place(Label9, 8300, 3150, 900, 200).Caption = "Antenna / Rig#";
  ui::Label* rigs[] = {&Rig1, &Rig2, &Rig3, &Rig4, &Rig5, &Rig6, &Rig7};
  ui::Shape* rigLamps[] = {&C1, &C2, &C3, &C4, &C5, &C6, &C7};
  for (int i = 0; i < 7; ++i) {
    // Captions start at 1 here, unlike the port row above. The same 220 step lines both rows up,
    // so rig 1 stands above port 0.
    Place(*rigs[i], 9200 + i * 220, 3150, 200, 200).Caption = std::to_string(i + 1);
    rigs[i]->ForeColor = 16777215;
    rigs[i]->Alignment = ui::vbCenter;
    Lamp(*rigLamps[i], 9240 + i * 220, 3355, 65280, 80);
  }
  Place(Label15, 10800, 3150, 200, 200);

  Freq.Visible = false;
  Place(Front, 10800, 60, 400, 240).Caption = "F";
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
  // Inside this class the name means the menu entry and hides the C library function exit.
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
