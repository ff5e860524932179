// The main window's state through its files: shut down, start a fresh main window, same
// state. The file procedures run in the order of the main window's load and unload; the
// window's own load runs first without files, so only these procedures read them.
#include <sstream>

#include "accessories/ant_cont_f.h"
#include "rig/session.h"
#include "accessories/direct_pf.h"
#include "cluster/comm_form.h"
#include "keying/edit_f.h"
#include "keying/key_screen.h"
#include "rigwin/debug_form.h"
#include "sound/kvovarif.h"
#include "tests/main/main_fixture.h"
#include "tests/support/faces.h"
#include "tuning/ldisplay.h"

namespace maintest {
namespace {

using mainwin::RigForm;

// The load steps that touch the files, in their order.
void StartUp(RigForm& f) {
  f.ReadFormPos();
  // Copied after ReadFormPos and before SetBColor, so the current colour starts from the saved one
  // and SetBColor runs with it already in place.
  f.UnlitColor = f.SavedUnlitColor;
  f.SetBColor();
  // A starting value only: it is set before GetMem and InitRig, so whatever either of them assigns
  // replaces it.
  f.RIGNUMBER = "1";
  f.GetMem();
  f.InitRig(" ");
}

// The unload steps that write the files, in their order.
void ShutDown(RigForm& f) {
  // At a height of 600 or less the position is not written at all. The test never sets Height, so
  // its new Top and Left come back only if the window is already taller than that.
  if (f.Height() > 600) f.WriteFormPos();
  f.SaveRig(f.RigName);
  f.SaveMem();
}

// Flattens the state into labelled text, so one string comparison covers it all and a mismatch
// shows up on a named line. A setting left out here is not compared.
std::string Dump(RigForm& f) {
  std::ostringstream o;
  o << "pos " << f.Top() << " " << f.Left() << " " << f.Height() << "\n";
  // Channels count from 1. The brackets keep leading spaces visible, as in " USB".
  for (int n = 1; n <= 100; ++n)
    o << "mem " << n << " [" << f.MemoryChannel[n].Freq << "] [" << f.MemoryChannel[n].Mode << "]\n";
  o << "front " << f.Front.Value() << "\n";
  // One digit per window, in this fixed order: with only KeyScreen and DebugFormF open the line
  // reads 01000100.
  o << "windows " << ui::Forms::Visible<accessories::AntContF>() << ui::Forms::Visible<keying::KeyScreen>()
    << ui::Forms::Visible<keying::EditF>() << ui::Forms::Visible<cluster::CommForm>()
    << ui::Forms::Visible<sound::KVOVARIF>() << ui::Forms::Visible<rig::DebugFormF>()
    << ui::Forms::Visible<accessories::DirectPF>() << ui::Forms::Visible<tuning::LDisplay>() << "\n";
  o << "large labels " << f.Red20.Visible() << f.Command11.Visible() << "\n";
  o << "sound " << f.SoundOutDevice << " logger " << f.LoggerProgram << " winkey " << f.WinkeyInPort << "\n";
  o << "style " << f.ButtonStyle << " letter " << f.BodyColourLetter << " set " << f.SliderSet << "\n";
  o << "colours " << f.SavedUnlitColor << " " << f.UnlitColor << " " << f.ButtonForeColor << " " << f.BodyColor << " "
    << f.ButtonBrightColor << " " << f.LitColor << " " << f.SliderColor1 << " " << f.SliderColor2 << "\n";
  o << "pitch " << f.HScroll2.Value() << " " << ReadFace(f.Label21).Caption() << " auto " << ReadFace(f.AMScb).Checked() << "\n";
  o << "operator " << f.OperatorCall << " / " << f.OperatorName << "\n";
  o << "rig " << f.RigName << " / " << f.RigSession().RigType << " caption " << f.Caption() << "\n";
  o << "screen " << f.SCREENCOLOR << " meter " << f.SCREENMETER << " " << f.MTR.Caption() << "\n";
  o << "links " << f.CWSKIMMER << " " << f.PDOFFSET << " " << f.PADDLECOM << " " << f.PADDLELPT << "\n";
  o << "rig port " << f.RigPort() << " " << f.Rspeed.Text() << " " << f.Rstart.Text() << " " << f.Rstop.Text()
    << " number " << f.RIGNUMBER << "\n";
  for (int n = 0; n <= 8; ++n)
    o << "port " << n << " " << f.PortDevices[n] << "|" << f.PortSpeeds[n] << "|" << f.PortStartBits[n] << "|"
      << f.PortStopBits[n] << "|" << f.KeyerPorts[n] << "|" << f.PortRtsOn[n] << f.PortDtrOn[n] << "\n";
  for (int s = 1; s <= 15; ++s)
    o << "band " << s << " [" << f.BandMemory[s].Freq << "] [" << f.BandMemory[s].Mode << "]\n";
  // Pointers let one loop print all four tables without copying them, each as nine rows of nine
  // values.
  const mainwin::CoreState::MemTable* tables[] = {&f.MemTable1, &f.MemTable2, &f.MemTable3, &f.MemTable4};
  for (auto* t : tables)
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 8; ++j) o << (*t)[i][j] << (j == 8 ? "\n" : " ");
  return o.str();
}

class RoundTripTest : public MainWindowTest {};

// Seeds rig.ini, loads it, changes the state, takes a dump, saves, loads into a fresh window and
// expects the same dump.
TEST_F(RoundTripTest, StateSurvivesARestart) {
  // settings the port settings window keeps in rig.ini
  Put("rig.ini", Crlf({"RIG 3=IC-706", "SPEED 3=4800", "STARTBIT 3=1", "STOPBIT 3=2", "KEYERPORT 3=COM5",
                       "RTSON3=1", "DTRON3=0", "RIGPORT=3", "RIGSPEED=4800", "RIGSTART=1", "RIGSTOP=2",
                       "RIGNUMBER=2", "CWSKIMMER=12", "PDOFFSET=1.1", "PADDLECOM=2", "PADDLELPT=1", "XRIG=IC-706",
                       "RIGTYPE=ICOM"}));
  StartUp(f());

  // what the operator changed during the run
  RigForm& m = f();
  m.Top = 900;
  m.Left = 1500;
  m.MemoryChannel[1] = {"14025.000", " USB"};
  m.MemoryChannel[77] = {"7003.25", "  CW"};
  m.Front.Value = 1;
  ui::Forms::Show<keying::KeyScreen>();
  ui::Forms::Show<rig::DebugFormF>();
  tuning::DispLarge(m);
  m.SoundOutDevice = 2;
  m.WinkeyInPort = 11;
  m.LoggerProgram = "wsjtx.exe";
  m.Sliders[1].Value = 31;
  // The fraction is deliberate: the saved slider is expected back as a whole number.
  m.Sliders[3].Value = 640.5f;
  m.ButtonStyle = 4;
  m.BodyColourLetter = "e";
  m.SliderSet = 2;
  // Both are set together because StartUp copies the saved colour over the current one; different
  // values would make the dumps differ.
  m.SavedUnlitColor = m.UnlitColor = 12632256;
  m.ButtonForeColor = 0;
  m.BodyColor = 8388608;
  m.ButtonBrightColor = 16777215;
  m.LitColor = 65535;
  m.SliderColor1 = 33023;
  m.SliderColor2 = 0;
  m.HScroll2.Value = 640;
  m.SetAutoMode(true);
  m.OperatorCall = "DL1XYZ";
  m.OperatorName = "Eva";
  // Differs from the IC-706 in the seeded file, so the new name has to come from the save.
  m.RigName = "TS-850";  // chosen in the port settings window
  m.RigSession().RigType = "KENWOOD";
  m.SCREENCOLOR = 8454016;
  m.SCREENMETER = 3;
  m.BandMemory[2] = {"3525.00", "  CW"};
  m.BandMemory[11] = {"50125.00", " USB"};
  // The last cell of a table, which a loop ending one short would miss.
  m.MemTable2[8][8] = 123456789;
  m.MemTable4[0][3] = -5;
  m.ScreenM("");
  m.Caption = m.RigName;
  // Taken after the last change and before ShutDown, so side effects of saving cannot alter the
  // expected text.
  const std::string before = Dump(m);

  ShutDown(m);
  // m was bound to the earlier window, so the checks below call f() again.
  StartUp(FreshWindow());

  EXPECT_EQ(Dump(f()), before);
  // Dump does not print these three fields, so they are checked separately. 640.5 must come back
  // as 640, not 641.
  EXPECT_EQ(f().SavedSlider1, 31);
  EXPECT_EQ(f().SavedSlider3, 640);
  EXPECT_EQ(f().ActiveScreenColor, 0);
}

}  // namespace
}  // namespace maintest
