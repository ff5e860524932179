// Start-up, first activation and shutdown of the main window, which are the program's.
#include <QCoreApplication>

#include <cerrno>
#include <filesystem>

#include "accessories/ant_cont_f.h"
#include "rig/session.h"
#include "keying/edit_f.h"
#include "keying/key_screen.h"
#include "devices/sound_out.h"
#include "platform/audio/audio.h"
#include "ports/rig_speed_f.h"
#include "tests/main/core_fixture.h"
#include "tests/support/faces.h"

namespace coretest {
namespace {

using mainwin::RigForm;

class LifecycleTest : public CoreTest {};

// With no files in the working folder the program starts with its built-in defaults and
// writes nothing while it starts.
TEST_F(LifecycleTest, FreshStartHasTheDefaults) {
  RigForm& w = f();
  EXPECT_EQ(w.SavedUnlitColor, 8421504);
  EXPECT_EQ(w.UnlitColor, 8421504);
  EXPECT_EQ(w.ButtonBrightColor, 8421504);
  EXPECT_EQ(w.ButtonForeColor, 16777215);
  EXPECT_EQ(w.BodyColor, 4210752);
  EXPECT_EQ(w.LitColor, 65280);
  EXPECT_EQ(w.ButtonStyle, 7);
  EXPECT_EQ(w.SliderColor1, 8421504);
  EXPECT_EQ(w.SliderColor2, 4210752);
  EXPECT_EQ(w.RigSession().ToneScale, 1000);
  for (int n = 1; n <= 100; ++n) ASSERT_EQ(w.MemoryChannel[n].Freq, "0000") << n;
  EXPECT_EQ(w.LoggerProgram, "N1MMLogger.net.exe");  // also without a state file
  EXPECT_EQ(w.BodyColourLetter, "d");
  EXPECT_EQ(w.SliderValueText[1], "   0");
  EXPECT_EQ(w.SliderValueText[0], "      0");
  EXPECT_EQ(w.SliderValueText[10], "      0");
  EXPECT_EQ(w.HScroll2.Value(), 700);
  EXPECT_EQ(ReadFace(w.Label21).Caption(), "700");
  EXPECT_EQ(w.RepeatInterval, "50");
  EXPECT_TRUE(w.EmulatedRigEnabled);
  EXPECT_EQ(ReadFace(w.Rig1).ForeColor(), 255);
  EXPECT_EQ(ReadFace(w.xRig1).ForeColor(), 255);
  EXPECT_TRUE(ReadFace(w.C1).Visible());
  EXPECT_TRUE(ReadFace(w.xC1).Visible());
  EXPECT_TRUE(w.KeyPreview());
  EXPECT_EQ(w.BandCode, 20);
  EXPECT_EQ(ReadFace(w.FromF).Caption(), "14000");
  EXPECT_EQ(ReadFace(w.ToF).Caption(), "14350");
  EXPECT_EQ(w.VFO.Text(), "5500");
  EXPECT_EQ(w.Channel.Text(), "0.05");
  EXPECT_EQ(w.Timer1.Interval(), 10);
  EXPECT_EQ(w.Timer2.Interval(), 1000);
  EXPECT_FALSE(ReadFace(w.Shape2).Visible());
  EXPECT_EQ(UpColour(w.Command1), 8421504);
  EXPECT_FALSE(w.StartedFlag);  // nothing is sent before the first activation
  EXPECT_FALSE(files::Exists("rig.ini"));
  EXPECT_FALSE(files::Exists("RIGform.Pos"));
  EXPECT_FALSE(files::Exists("RIGMEM.MEM"));
}

TEST_F(LifecycleTest, FirstActivationRunsOnce) {
  RigForm& w = f();
  w.Sliders[3].TopValue = 999;  // the side-tone range of a rig definition (the default 5..50 would hold 50 at most)
  w.Sliders[3].BottomValue = 0;
  w.Show();
  EXPECT_TRUE(w.StartedFlag);
  EXPECT_EQ(w.CatPttMode, 1);
  EXPECT_EQ(w.VScroll1(0).Min(), 50);
  EXPECT_EQ(w.VScroll1(0).Max(), 0);
  EXPECT_EQ(w.VScroll2.Min(), 1000);
  EXPECT_EQ(w.VScroll2.Max(), 0);
  EXPECT_EQ(w.Sliders[1].Value, 24);
  EXPECT_EQ(w.Sliders[3].Value, 500);
  EXPECT_EQ(w.SliderValueText[1], "24");
  EXPECT_EQ(w.SliderValueText[3], "500");
  EXPECT_EQ(w.CWSpeed.Text(), "24");
  EXPECT_EQ(w.SendTone.Text(), "500");
  EXPECT_EQ(w.Label8.Caption(), std::string(35, ' '));
  EXPECT_EQ(w.Channel.Text(), ".05");
  EXPECT_FALSE(w.Text6.Visible());
  EXPECT_EQ(UpColour(w.Command16), w.LitColor);
  EXPECT_EQ(UpColour(w.Command17), w.UnlitColor);
  EXPECT_EQ(UpColour(w.Command14), w.UnlitColor);

  // switching to another window and back changes nothing
  w.Channel.Text = "1";
  ui::Forms::Show<keying::KeyScreen>();
  w.InputActivate();
  EXPECT_EQ(ui::Forms::ActiveForm(), &w);
  EXPECT_EQ(w.Channel.Text(), "1");
}

TEST_F(LifecycleTest, SavedSliderValuesNeedBoth) {
  struct Case {
    int16_t saved1, saved3;
    float want1, want3;
  } cases[] = {{0, 0, 24, 500}, {30, 0, 24, 500}, {0, 700, 24, 500}, {30, 700, 30, 700}};
  for (const Case& c : cases) {
    ui::Forms::Reset();
    RigForm& w = f();
    w.SavedSlider1 = c.saved1;
    w.SavedSlider3 = c.saved3;
    w.Sliders[3].TopValue = 999;  // a rig definition's side-tone range
    w.Sliders[3].BottomValue = 0;
    w.Show();
    EXPECT_EQ(w.Sliders[1].Value, c.want1) << c.saved1 << "/" << c.saved3;
    EXPECT_EQ(w.Sliders[3].Value, c.want3) << c.saved1 << "/" << c.saved3;
  }
}

// Closing writes rig.ini, RIGform.Pos and RIGMEM.MEM and unloads every window; the next
// start finds what the first one left.
TEST_F(LifecycleTest, CloseWritesTheStateAndTheNextStartRestoresIt) {
  {
    RigForm& w = f();
    w.Show();
    ui::Forms::Show<keying::EditF>();
    w.Move(1200, 900);
    w.MemoryChannel[7] = {"7025.50", "  CW"};
    w.MemTable2[1][2] = 123456;  // 12.3456
    w.BandMemory[4] = {"14025.00", " USB"};
    w.RigName = "TS-2000";
    ASSERT_TRUE(ui::Forms::Unload(w));
  }
  EXPECT_TRUE(ui::Forms::Loaded().empty());
  EXPECT_TRUE(files::Exists("rig.ini"));
  EXPECT_TRUE(files::Exists("RIGform.Pos"));
  EXPECT_TRUE(files::Exists("RIGMEM.MEM"));
  ui::Forms::Collect();

  RigForm& again = f();
  EXPECT_EQ(again.Left(), 1200);
  EXPECT_EQ(again.Top(), 900);
  EXPECT_EQ(again.Height(), 4545);
  EXPECT_EQ(again.MemoryChannel[7].Freq, "7025.50");
  EXPECT_EQ(again.MemoryChannel[7].Mode, "  CW");
  EXPECT_EQ(again.MemoryChannel[8].Freq, "0000");
  EXPECT_EQ(again.MemTable2[1][2], 123456);
  EXPECT_EQ(again.BandMemory[4].Freq, "14025.00");
  EXPECT_EQ(again.BandMemory[4].Mode, " USB");
  EXPECT_EQ(again.RigName, "TS-2000");
  EXPECT_EQ(again.Caption(), "TS-2000");
  EXPECT_EQ(again.LoggerProgram, "N1MMLogger.net.exe");  // a state file now exists
  EXPECT_TRUE(ui::Forms::Visible<keying::EditF>());      // it was open at the close
}

// On a full disk the close says in one message every file it could not write, and why;
// the files as they were stay whole, and no temporary file is left behind for the next
// close to wait for.
TEST_F(LifecycleTest, CloseOnAFullDiskSaysOnceWhichFilesWereNotWritten) {
  const std::pair<std::string, std::string> before[] = {{"rig.ini", Crlf({"XRIG=IC-706"})},
                                                        {"RIGform.Pos", Crlf({"100", "200"})},
                                                        {"RIGMEM.MEM", Crlf({" 0"})},
                                                        {"KeyScreen.pos", Crlf({"300", "400"})}};
  for (const auto& [name, text] : before) Put(name, text);
  RigForm& w = f();
  w.Show();
  ui::Forms::Show<keying::KeyScreen>();
  dialogs.shown.clear();
  files::SetWriteFaultHook([](files::WriteStep step, const std::filesystem::path&) {
    return step == files::WriteStep::Write ? ENOSPC : 0;
  });
  ASSERT_TRUE(ui::Forms::Unload(w));
  files::SetWriteFaultHook(nullptr);

  const auto said = dialogs.prompts();
  ASSERT_EQ(said.size(), 1u) << (said.empty() ? "" : said[0]);
  for (const auto& [name, text] : before) {
    EXPECT_NE(said[0].find("Cannot write " + name + ": No space left on device"), std::string::npos) << said[0];
    EXPECT_EQ(Get(name), text) << name;
  }
  EXPECT_FALSE(files::Exists("Rig.$$$"));

  ui::Forms::Collect();
  RigForm& again = f();
  const double start = clk::Monotonic();
  EXPECT_TRUE(again.SaveRig(""));
  EXPECT_LT(clk::Monotonic() - start, 1.0) << "no leftover to wait for";
}

// A minimised window is restored before the state file is written, so the file gets the
// normal position.
TEST_F(LifecycleTest, ClosingWhileMinimisedSavesTheNormalPosition) {
  {
    RigForm& w = f();
    w.Show();
    w.Move(1500, 750);
    w.WindowState = ui::vbMinimized;
    ASSERT_TRUE(ui::Forms::Unload(w));
  }
  ui::Forms::Collect();
  RigForm& again = f();
  EXPECT_EQ(again.Left(), 1500);
  EXPECT_EQ(again.Top(), 750);
  EXPECT_EQ(again.WindowState(), ui::vbNormal);
}

// A window no higher than 600 twips keeps the old state file; the rest is saved.
TEST_F(LifecycleTest, LowWindowKeepsTheOldPosFile) {
  Put("RIGform.Pos", "old\r\n");
  RigForm& w = f();
  w.Show();
  w.RigName = "IC-7300";
  w.Height = 600;
  ui::Forms::Unload(w);
  EXPECT_EQ(Get("RIGform.Pos").value_or(""), "old\r\n");
  EXPECT_NE(Get("rig.ini").value_or("").find("XRIG=IC-7300"), std::string::npos);
  EXPECT_TRUE(files::Exists("RIGMEM.MEM"));
}

TEST_F(LifecycleTest, CloseStopsTheTimers) {
  RigForm& w = f();
  w.Show();
  auto& keys = ui::Forms::get<keying::KeyScreen>();
  keys.Timer1.Interval = 1;
  ui::FormRef<keying::KeyScreen> keyScreen(&keys);
  // the unload of the first window that goes runs while the timers are already off
  keys.Unload.connect([&](int&) {
    EXPECT_FALSE(w.Timer1.Enabled());
    EXPECT_FALSE(w.Timer2.Enabled());
    EXPECT_FALSE(keys.Timer1.Enabled());
  });
  ui::Forms::Unload(w);
  EXPECT_FALSE(keyScreen);
  EXPECT_FALSE(w.StartedFlag);
  EXPECT_TRUE(w.AnalyserStopFlag);
}

// UnloadStuff pauses half a second after each visible window only, on the monotonic clock,
// so that a pause across midnight ends too.
TEST_F(LifecycleTest, UnloadStuffPausesAfterVisibleWindows) {
  for (float day : {12 * 3600.0f, 86399.8f}) {
    ui::Forms::Reset();
    clk::TestClock local(day);
    RigForm& w = f();
    ui::Forms::Show<keying::EditF>();
    ui::Forms::Show<keying::KeyScreen>();
    ui::Forms::get<accessories::AntContF>();  // loaded, hidden
    const double start = local.monotonic();
    w.UnloadStuff();
    EXPECT_NEAR(local.monotonic() - start, 1.0, 0.01) << day;
    ASSERT_EQ(ui::Forms::Loaded().size(), 1u) << day;
    EXPECT_EQ(ui::Forms::Loaded()[0], &w);
  }
}

TEST_F(LifecycleTest, KeysOpenTheEditorAndTheSendWindow) {
  RigForm& w = f();
  w.Show();
  w.VFO.InputKeyPress(65);
  EXPECT_FALSE(ui::Forms::Visible<keying::EditF>());
  EXPECT_FALSE(ui::Forms::Visible<keying::KeyScreen>());
  w.VFO.InputKeyPress(5);  // Ctrl+E
  EXPECT_TRUE(ui::Forms::Visible<keying::EditF>());
  w.InputActivate();
  w.VFO.InputKeyPress(11);  // Ctrl+K
  EXPECT_TRUE(ui::Forms::Visible<keying::KeyScreen>());
}

TEST_F(LifecycleTest, MouseOverTheWindowHidesTheValueBox) {
  RigForm& w = f();
  w.Show();
  w.Text6.Visible = true;
  w.InputMouseMove(0, 0, 100, 100);
  EXPECT_FALSE(w.Text6.Visible());
}

TEST_F(LifecycleTest, MaxAllFormsRestoresEveryWindow) {
  RigForm& w = f();
  w.WindowState = ui::vbMinimized;
  ui::Forms::get<keying::EditF>().WindowState = ui::vbMaximized;
  w.MaxAllForms();
  EXPECT_EQ(w.WindowState(), ui::vbNormal);
  EXPECT_EQ(ui::Forms::get<keying::EditF>().WindowState(), ui::vbNormal);
}

// The side tone is loaded at start, looping and silent; a ticked local-tone box of the
// keyboard window loads it anew at the side-tone slider's rate and switches the digital
// poke and the computer speaker on.
TEST_F(LifecycleTest, SideToneAndTheLocalToneBox) {
  const char* outputs = std::getenv("TORVIN_AUDIO_OUT");
  const std::string before = outputs ? outputs : "";
  ::setenv("TORVIN_AUDIO_OUT", "null", 1);  // device 0: plays nothing, needs no sound card
  for (int localCW : {0, 1}) {
    ui::Forms::Reset();
    devices::ResetSound();
    Put("CW.WAV", audio::MakeWave({0, 8000, 0, -8000}, 22050));  // found whatever its case
    if (localCW) ui::Forms::get<keying::KeyScreen>().LocalCW.Value = 1;
    RigForm& w = f();
    ASSERT_TRUE(w.SideTone) << localCW;
    EXPECT_EQ(w.SideTone, devices::SideToneBuffer(1)) << localCW;
    EXPECT_NE(w.SideTone->File().find("CW.WAV"), std::string::npos) << w.SideTone->File();
    // the slider record is 0 right after the load: Val(Trim(Str(0 x 1))) x 70.5
    EXPECT_DOUBLE_EQ(w.SideTone->Rate(), localCW ? 0.0 : 22050 * 1.8) << localCW;
    EXPECT_TRUE(w.SideTone->Playing()) << localCW;
    EXPECT_TRUE(w.SideTone->Looping()) << localCW;
    EXPECT_EQ(w.SideTone->Volume(), -10000) << localCW;
    // reading the box made the keyboard window, hidden
    ASSERT_NE(ui::Forms::find<keying::KeyScreen>(), nullptr);
    EXPECT_FALSE(ui::Forms::Visible<keying::KeyScreen>());
    EXPECT_EQ(w.DigitalPokeOn, localCW == 1);
    EXPECT_EQ(w.SpeakerOn, localCW);
    EXPECT_EQ(ReadFace(w.SDDe).Visible(), localCW == 1);
    EXPECT_EQ(w.DigitalPokeOffset, localCW ? "0" : "");
  }
  EXPECT_TRUE(dialogs.prompts().empty());
  ::setenv("TORVIN_AUDIO_OUT", before.c_str(), 1);
  devices::ResetSound();
}

// The keyer device gets its host-close bytes 00 03 when the keying line of the rig port
// leads to it, or to no port of the port list.
TEST_F(LifecycleTest, CloseSendsTheKeyerCloseBytes) {
  struct Case {
    const char* keyingLine;
    const char* device;  // on COM3
    bool keyerOpen;
    std::string want;
  } cases[] = {
      {"NONE", "PADDLE", true, std::string("\x00\x03", 2)},
      {"COM3", "Winkey", true, std::string("\x00\x03", 2)},
      {"COM3", "PADDLE", true, ""},
      {"COM3", "Winkey", false, ""},
      {"NONE", "NONE", false, ""},
      {"COM12", "PADDLE", true, std::string("\x00\x03", 2)},  // a port beyond the list
  };
  for (const Case& c : cases) {
    ui::Forms::Reset();
    PtyPair& keyer = Pty(5);
    RigForm& w = f();
    w.Show();
    w.SetRigPort(2);
    w.KeyerPorts[2] = c.keyingLine;
    ui::Forms::get<ports::RigSpeedF>().ComPort(2).Text = c.device;  // the device list of COM3
    if (c.keyerOpen) {
      ASSERT_TRUE(Open(w.MSComm2, 5, "1200,N,8,1"));
    }
    ui::Forms::Unload(w);
    EXPECT_EQ(Received(keyer, 2, c.want.empty() ? 0.2 : bounds::kEvent), c.want)
        << c.keyingLine << " " << c.device << " " << c.keyerOpen;
  }
}

}  // namespace
}  // namespace coretest
