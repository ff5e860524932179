// The toggle array CandyButton1(0..14): on/off commands switched by the engine, RTTY and
// AM, the meter and AGC cycles, the program links, the zero-beat tone, the VFO B copy and
// the tool tips.
#include "devices/sound_out.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "panel/zero_beat.h"
#include "platform/audio/audio.h"
#include "sound/sound_devices.h"
#include "tests/panel/panel_fixture.h"
#include "tests/support/faces.h"

namespace {

// Presses the buttons of the array through their mouse handler and checks three results: the
// commands sent, the colour of the button and the words on the faces. Wire() hands over what was
// sent since its last call, so a bare call discards earlier output before a press is judged. Some
// buttons take their state from their own colour, the program links from flags of the form, and
// the meter and AGC buttons from the word shown; each test therefore sets up the state that its
// button reads.
class ToggleArray : public PanelTest {
 protected:
  void Press(int index, int button = ui::vbLeftButton) { f->CandyButton1_MouseDown(index, button, 0, 0, 0); }
};

TEST_F(ToggleArray, OnOffButtonsSendTheirHalvesAndFollowTheEngine) {
  struct Case {
    int index;
    const char* on;
    const char* off;
  } cases[] = {{0, "NB1;", "NB0;"}, {1, "IP1;", "IP0;"}, {4, "RA1;", "RA0;"}, {6, "BI1;", "BI0;"},
               {11, "PR1;", "PR0;"}, {12, "RX1;", "RX0;"}, {13, "AI1;", "AI0;"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // The colour decides which half goes out, so each button starts unlit and the first press must
    // send the "on" half.
    f->Light(f->CandyButton1(c.index), false);
    Wire();
    Press(c.index);
    EXPECT_EQ(Wire(), c.on);
    EXPECT_TRUE(Lit(f->CandyButton1(c.index)));
    Press(c.index);
    EXPECT_EQ(Wire(), c.off);
    EXPECT_FALSE(Lit(f->CandyButton1(c.index)));
  }
  // a template without "/" is sent whole and changes no colour; none sends nothing
  f->RigSession().RigDef.Adesc = "RX;";
  // The loop left button 12 unlit, so a template taken for an "on" command would light it here.
  Press(12);
  EXPECT_EQ(Wire(), "RX;");
  EXPECT_FALSE(Lit(f->CandyButton1(12)));
  f->RigSession().RigDef.Adesc = "";
  Press(12);
  EXPECT_EQ(Wire(), "");
  EXPECT_FALSE(Lit(f->CandyButton1(12)));
}

TEST_F(ToggleArray, IpoGoesBackToReceive) {
  // Transmit and tuning are both switched on beforehand; without that the two checks would hold
  // even if the press did nothing.
  f->SetTransmitting(true);
  f->Light(f->TuneIt, true);
  Press(1);
  EXPECT_FALSE(ReadFace(f->XmitDot1).Visible());
  EXPECT_FALSE(Lit(f->TuneIt));
}

TEST_F(ToggleArray, RttyAndAmLightThemselvesAndUnlightTheModeButtons) {
  // All four are lit beforehand, though only one mode can be active, so that each one left out by
  // the handler is caught.
  for (auto* b : {&f->USB, &f->LSB, &f->CW, &f->Command32}) f->Light(*b, true);
  Press(2);
  EXPECT_EQ(Wire(), "MD6;");
  EXPECT_EQ(f->Mode.Caption(), "RTTY");
  for (auto* b : {&f->USB, &f->LSB, &f->CW, &f->Command32}) EXPECT_FALSE(Lit(*b)) << b->Name();
  EXPECT_TRUE(Lit(f->CandyButton1(2)));
  EXPECT_FALSE(Lit(f->CandyButton1(3)));
  Press(3);
  EXPECT_EQ(Wire(), "MD5;");
  EXPECT_TRUE(Lit(f->CandyButton1(3)));
  EXPECT_FALSE(Lit(f->CandyButton1(2)));
  Press(3);
  EXPECT_EQ(Wire(), "MD5;") << "a lit mode button runs again";
  EXPECT_TRUE(Lit(f->CandyButton1(3)));
}

TEST_F(ToggleArray, MeterCycleShowsNumbersForMetersWithoutCommand) {
  auto& d = f->RigSession().RigDef;
  // Only positions 1 (ALC) and 3 (SWR) keep a command. The others are still visited, but show
  // their number and send nothing.
  d.Meter = {};
  d.Meter[1] = "RM1;";
  d.Meter[3] = "RM3;";
  f->SetMeterWord("ALC");
  // The rows depend on their order, as each press starts from the word the one before left: ALC,
  // 2, SWR, 4, 5, 6 and round to ALC. A number shown is thus also understood as the place to go on
  // from.
  struct Step {
    const char* shown;
    const char* sent;
  } steps[] = {{"2", ""}, {"SWR", "RM3;"}, {"4", ""}, {"5", ""}, {"6", ""}, {"ALC", "RM1;"}};
  for (const Step& s : steps) {
    f->RigSession().MeterNumber = "9";
    Press(7);
    EXPECT_EQ(ReadFace(f->Label10).Caption(), s.shown);
    EXPECT_EQ(Wire(), s.sent) << s.shown;
  }
  // "ID" without a template is still sent (and sends nothing, having no template)
  d.Meter[4] = " RM4;";
  f->SetMeterWord("SWR");
  Press(7);
  EXPECT_EQ(ReadFace(f->Label10).Caption(), "4") << "a template beginning with a blank counts as none";
  EXPECT_NE(Wire(), "") << "\"ID\" is asked for all the same";
  // a word not in the table only resets the meter number
  f->SetMeterWord("Label10");
  f->RigSession().MeterNumber = "3";
  Press(7);
  EXPECT_EQ(ReadFace(f->Label10).Caption(), "Label10");
  EXPECT_EQ(f->RigSession().MeterNumber, "0");
  EXPECT_EQ(Wire(), "");

  // every meter present: "Comp" shown while "COMP" is sent
  Definition();
  // VDD stands at position 5, so the next press reaches position 6, and the one after that wraps
  // round to 1.
  f->SetMeterWord("VDD");
  Press(7);
  EXPECT_EQ(ReadFace(f->Label10).Caption(), "Comp");
  EXPECT_EQ(Wire(), "RM6;");
  Press(7);
  EXPECT_EQ(ReadFace(f->Label10).Caption(), "ALC");
}

TEST_F(ToggleArray, AgcCycle) {
  // The order is Off, Auto, Fast, Med, Slow, numbered 1 to 5, and a number counts as its word: "2"
  // and "Auto" both lead to Fast with GT3. An empty word starts at Off. Words are matched by case,
  // so "slow" is unknown and nothing happens. Each row sets its own word, so the rows do not
  // depend on each other.
  struct Step {
    const char* before;
    const char* after;
    const char* sent;
  } steps[] = {{"", "Off", "GT1;"},      {"Slow", "Off", "GT1;"}, {"5", "Off", "GT1;"},  {"Off", "Auto", "GT2;"},
               {"1", "Auto", "GT2;"},    {"Auto", "Fast", "GT3;"}, {"2", "Fast", "GT3;"}, {"Fast", "Med", "GT4;"},
               {"3", "Med", "GT4;"},     {"Med", "Slow", "GT5;"}, {"4", "Slow", "GT5;"}, {"slow", "slow", ""}};
  for (const Step& s : steps) {
    f->SetAgcWord(s.before);
    Press(8);
    EXPECT_EQ(ReadFace(f->Label14).Caption(), s.after) << s.before;
    EXPECT_EQ(Wire(), s.sent) << s.before;
  }
  // Entry 3 belongs to Fast. Without a command its number is shown instead, and as the row for "3"
  // proves, the next press goes on to Med.
  f->RigSession().RigDef.AGC[3] = "";
  f->SetAgcWord("Auto");
  Press(8);
  EXPECT_EQ(ReadFace(f->Label14).Caption(), "3");
  EXPECT_EQ(Wire(), "");
}

TEST_F(ToggleArray, ProgramLinksNeedAPort) {
  // Ports 0 and 19 are refused for both buttons and 12 is accepted for both; 8 is refused for
  // button 5.
  struct Case {
    int index;
    int16_t port;
    bool lights;
  } cases[] = {{9, 0, false}, {9, 19, false}, {9, 12, true}, {5, 8, false}, {5, 0, false},
               {5, 19, false}, {5, 12, true},  {5, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " port " << c.port);
    // The port of the other button is cleared, so a handler that reads the wrong one fails on the
    // accepted rows.
    f->CWSKIMMER = c.index == 9 ? c.port : 0;
    f->WinkeyInPort = c.index == 5 ? c.port : 0;
    auto& b = f->CandyButton1(c.index);
    // A reference, so the checks after each press see the flag as it is then.
    bool& on = c.index == 9 ? f->RigLinkOn : f->KeyerLinkOn;
    c.index == 9 ? f->SetRigLink(false) : f->SetKeyerLink(false);
    b.ColorButtonUp = f->LitColor;  // a face of another state decides nothing
    dialogs.shown.clear();
    Press(c.index);
    EXPECT_EQ(on, c.lights);
    EXPECT_EQ(Lit(b), c.lights) << "drawn from the state";
    EXPECT_EQ(dialogs.shown.size(), c.lights ? 0u : 1u);
    if (!c.lights) {
      EXPECT_EQ(dialogs.shown[0].prompt, c.index == 9
                                               ? "Please select a comm port for N1MM or CWSkimmer in the config menu."
                                               : "Please select a comm port for Winkeyin in the config menu.");
    }
    // on: off without any check
    c.index == 9 ? f->SetRigLink(true) : f->SetKeyerLink(true);
    // Now the face contradicts the state the other way round: linked but unlit. The press must
    // still switch off, and without a message even in the rows whose port is refused.
    f->Light(b, false);
    dialogs.shown.clear();
    Press(c.index);
    EXPECT_FALSE(on);
    EXPECT_FALSE(Lit(b));
    EXPECT_TRUE(dialogs.shown.empty());
  }
}

// Without a sound output the tone cannot play: "Beat" stays unlit.
TEST_F(ToggleArray, ZeroBeatStaysUnlitWithoutASoundOutput) {
  // No OpenSoundDevice follows, unlike in the next test, so the press finds no output to play on.
  devices::ResetSound();
  f->HScroll2.Value = 700;
  Press(10);
  EXPECT_FALSE(f->ZeroBeatOn);
  EXPECT_FALSE(Lit(f->CandyButton1(10)));
  Press(10);
  EXPECT_FALSE(f->ZeroBeatOn) << "a later press tries again, and a stop needs no buffer";
}

TEST_F(ToggleArray, ZeroBeatToneAtThePitch) {
  // the sound output writes what would be heard to a file
  const std::string heard = (folder.path() / "beat.wav").string();
  ::setenv("TORVIN_AUDIO_OUT", ("file:" + heard).c_str(), 1);
  f->SoundOutDevice = 0;
  devices::ResetSound();
  // The output has to be opened while the variable is set; it is removed straight afterwards so
  // that later openings do not write to this file.
  sound::OpenSoundDevice();
  ::unsetenv("TORVIN_AUDIO_OUT");
  ASSERT_TRUE(devices::SoundDevice());
  f->HScroll2.Value = 700;
  Press(10);
  EXPECT_TRUE(f->ZeroBeatOn);
  EXPECT_TRUE(Lit(f->CandyButton1(10)));
  // The lines below dereference the buffer, so the test has to stop here if there is none.
  ASSERT_TRUE(f->ZeroBeatBuffer);
  const panel::ZeroBeatTone& tone = *f->ZeroBeatBuffer;
  EXPECT_TRUE(tone.Playing());
  EXPECT_EQ(tone.Pitch(), 700);
  // Three seconds at 44100 samples a second are 132300 samples; at two bytes each they make 264600
  // bytes.
  ASSERT_EQ(tone.Pcm().size(), 132300u);
  EXPECT_EQ(tone.Bytes().size(), 264600u);
  EXPECT_EQ(tone.Pcm()[0], 0);
  // 10000 * sin(2 * pi * 700 / 44100) is 995.7, rounded to 996.
  EXPECT_EQ(tone.Pcm()[1], 996);
  int peak = 0;
  for (int16_t s : tone.Pcm()) peak = std::max(peak, std::abs(static_cast<int>(s)));
  // A period has 63 samples, so the crest at 15.75 falls between two of them and the highest
  // sample is about 9997, not the full 10000.
  EXPECT_GE(peak, 9990);
  EXPECT_LE(peak, 10000);
  // three seconds hold whole periods: the sample after the last is the first again
  EXPECT_EQ(panel::ZeroBeatSample(700, 132300), 0);
  EXPECT_EQ(tone.Bytes().substr(2, 2), std::string("\xE4\x03", 2)) << "996 little-endian";

  clock.wait(0.5);
  Press(10);
  EXPECT_FALSE(f->ZeroBeatOn);
  EXPECT_FALSE(Lit(f->CandyButton1(10)));
  // Stopping keeps the buffer and only ends its playing, so it can still be asked here.
  EXPECT_FALSE(f->ZeroBeatBuffer->Playing());
  // half a second of the tone was heard
  devices::SoundDevice()->Flush();
  // The file is read only after the flush, so that sound still held by the output is in it.
  const auto wave = audio::ReadWave(heard);
  ASSERT_TRUE(wave);
  float loudest = 0;
  for (float v : wave->samples) loudest = std::max(loudest, std::abs(v));
  // A peak of 10000 is about 0.31 of the 16-bit full scale, so 0.2 tells the tone from silence.
  EXPECT_GT(loudest, 0.2f);
  EXPECT_NEAR(static_cast<double>(wave->samples.size()) / wave->rate, 0.5, 0.05);

  // the pitch the operator moved since (a click on its caption) is the next tone's
  f->HScroll2.Value = 440;
  // The click raises the pitch by one, from 440 to 441. The next press must make a new tone, as
  // the buffer still holds the one at 700.
  f->Label21.InputMouseDown(ui::vbLeftButton, 0, 1, 1);
  EXPECT_EQ(ReadFace(f->Label21).Caption(), "441");
  Press(10);
  EXPECT_TRUE(f->ZeroBeatOn);
  EXPECT_EQ(f->ZeroBeatBuffer->Pitch(), 441);
  Press(10);
  // The output writes into this test's folder, so it is dropped before the test ends.
  devices::ResetSound();
}

TEST_F(ToggleArray, BEqualsACopiesTheDisplayToVfoBOrTwoUp) {
  // The template names VFO A and asks for eleven digits: 14070.00 kHz becomes 00014070000 Hz, and
  // the copy goes out with FB in place of FA.
  f->RigSession().RigDef.SetFreq = "FA<FREQ11>;";
  Display("14070.00");
  Press(14, ui::vbLeftButton);
  EXPECT_EQ(Wire(), "FB00014070000;");
  // Both other buttons add 2 kHz: 14070000 becomes 14072000.
  for (int button : {ui::vbRightButton, ui::vbMiddleButton}) {
    Press(14, button);
    EXPECT_EQ(Wire(), "FB00014072000;") << button;
  }
  // Only the sent frequency is shifted; the display keeps its own.
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14070.00");
  EXPECT_FALSE(f->VfoBCopyFlag);
  EXPECT_FALSE(f->VfoBSplitFlag);

  // nothing can be sent: the flags do not stay armed for the next frequency change
  f->SetRigPort(0);
  // The right button is used because it is the one that arms the split flag.
  Press(14, ui::vbRightButton);
  EXPECT_FALSE(f->VfoBSplitFlag);
  f->SetRigPort(1);
  std::string freq = "14070.00";
  // A flag left over from the failed press would send this ordinary change to VFO B; FA shows that
  // it goes to VFO A.
  f->SendFreq(freq);
  EXPECT_EQ(Wire(), "FA00014070000;");
}

TEST_F(ToggleArray, ToolTips) {
  // The texts are compared whole, including the blank at the end of many. Buttons 2, 3 and 6 have
  // no tip.
  const char* tips[15] = {"Turn Noise Blanker on and off ",
                          "Turn IPO on and off ",
                          "",
                          "",
                          "Turn on RF Attenuation.",
                          "Communicate with Winkeyer through a virtual pair of comm ports. ",
                          "",
                          "Select the meter mode ",
                          "Select the AGC mode ",
                          "Communicate with N1MM or CWSkimmer through a virtual pair of comm ports. ",
                          "Zero beat with the received signal ",
                          "Turn Processing on and off ",
                          "Turn Receive on and off ",
                          "Turn Auto Info on and off",
                          "Left click to transfer freq to VFO B. Right click to transfer freq TWO UP"};
  for (int i = 0; i <= 14; ++i) {
    // Cleared first, so that a tip found afterwards can only come from the mouse move.
    f->CandyButton1(i).ToolTipText = "";
    f->CandyButton1(i).InputMouseMove(0, 0, 5, 5);
    EXPECT_EQ(f->CandyButton1(i).ToolTipText(), tips[i]) << i;
  }
}

}  // namespace
