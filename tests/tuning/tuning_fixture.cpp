// The fixture's steps, compiled once for the tuning tests.
#include "tests/tuning/tuning_fixture.h"

#include "rig/origin.h"
#include "rig/rig_def.h"
#include "tests/support/faces.h"

namespace tuningtest {

// Starts each tuning test with the main window marked as started, its two timers off, a text rig
// defined and the monitor open to log what is sent.
void TuningTest::SetUp() {
  clock.processQtEvents = false;
  f = &ui::Forms::get<mainwin::RigForm>();
  f->Timer1.Enabled = false;
  f->Timer2.Enabled = false;
  f->StartedFlag = true;
  f->SetRigPort(1);
  f->RIGNUMBER = "1";
  f->RigName = "TEST-RIG";
  f->SetRigType("KENWOOD");
  rig::RigDefinition d;
  d.USB = "U;";
  d.LSB = "L;";
  d.CWw = "CW;";
  d.CWn = "CN;";
  d.FMw = "FM;";
  d.FMn = "FN;";
  d.AM = "AM;";
  d.RTTY = "RT;";
  d.VFOA = "VA;";
  d.VFOB = "VB;";
  d.GetFreq = "FA;";
  d.ReadFreq = "FB;";
  d.GenON = "GEN;";
  // Eleven digits follow the F, so 14025 kHz goes out as F00014025000; and Sends() can count by
  // "F0".
  d.SetFreq = "F<FREQ11>;";
  f->SetDefinition(d);
  f->ActiveScreenColor = 0x400000;  // the panel is on
  monitor = &ui::Forms::get<rig::DebugFormF>();
  monitor->Show();
  Clear();
  dialogs.shown.clear();
}

void TuningTest::Display(const std::string& khz) {
  // While this scope lives, the change counts as the rig's own.
  rig::OriginScope fromRig(f->Changes(), rig::Value::Frequency, rig::Origin::Rig);
  ReadFace(f->FreqDisp).Text = khz;
}

}  // namespace tuningtest
