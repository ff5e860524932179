// Setting every face, directly, through a helper and in a loop, and reading what is not a face.
#include "station.h"

template <class S>
static void Light(S& lamp, bool on) {
  lamp.Visible = on;
}

double Set(Station& f, bool on) {
  f.XmitDot1.Visible = on;
  Light(f.Shape29, !on);
  for (auto* lamp : {&f.Shape30, &f.SDDe}) lamp->Visible = on;
  f.SDDe.FillColor = 65280;
  f.Label10.Caption = on ? "SWR" : "ALC";
  f.Label10.ForeColor = 255;
  f.Command4.Caption = on ? "Stop" : "Scan";
  f.Command4.BackColor = 255;
  f.FreqDisp.Draw(on ? "14070.5" : " 7050");
  f.FreqDisp.BackColor = 0;
  f.FreqDisp.SetFocus();
  f.Rport.Text = on ? "3" : "0";
  f.Cport.Text = on ? "4" : "0";
  f.MemEnabled.Draw(on ? "14025" : "");
  for (auto* tick : {&f.DF, &f.S0, &f.S1}) tick->Checked = tick == &f.S0;
  f.BtnTX.Caption = on ? "RX" : "TX";
  f.BtnTX.Pressed = on ? 1 : 0;
  f.BtnTX.Move(0, 0, 510, 300);
  f.AMScb.Checked = on;
  f.CR.Caption = on ? "Hide Scope" : "View Scope";
  f.Command16.ColorButtonUp = on ? 65280 : 8421504;
  f.XmitDot1.Move(100, 200, 150, 150);
  return f.XmitDot1.Left() + f.Command4.Width();
}
