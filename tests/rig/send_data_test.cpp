// Symbolic commands from the main window: the guards, toggles and function keys as the
// window shows them, the transmit switch. The expansion itself is tested on the session
// (tests/rig/session/send_data_test.cpp).
#include "tests/rig/rig_fixture.h"
#include "rig/origin.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "rig/toggles.h"
#include "tests/support/faces.h"

namespace {

// Asks for commands by their symbolic names and compares the text that goes out with the templates
// each test has put into the rig definition. Beside the text it reads what a request leaves
// behind: toggle flags, button colours, the transmit dot, the message dialogs. Requests within a
// test build on one another, because the state one leaves decides which half of a toggle the next
// one sends, so their order matters.
class SendData : public RigLinkFixture {};

// ---- guards and names --------------------------------------------------------------------

TEST_F(SendData, NothingBeforeStartOrWithoutRigPortAndNamesAreExact) {
  auto& d = TextRig();
  // Each field holds a text, so an empty result further down comes from a guard or a name and not
  // from an empty template.
  d.USB = "MD2;";
  d.Band = "BI1;/BI0;";
  d.Function[1] = "NB1;/NB0;";
  f->RigSession().ManualCommand = "ID;";

  f->StartedFlag = false;
  EXPECT_EQ(Sent("XUSB"), "");
  EXPECT_EQ(Sent("xBand"), "");
  EXPECT_FALSE(f->RigSession().BandToggleOn) << "no toggle flips before the start";

  f->StartedFlag = true;
  // The window counts as started again, which leaves port 0 as the one guard that can stop these
  // requests.
  f->SetRigPort(0);
  EXPECT_EQ(Sent("XUSB"), "");
  EXPECT_EQ(Sent("ManString"), "");

  f->SetRigPort(1);
  // Both guards are now open, so the spelling alone decides. The exact names mix their cases, XUSB
  // beside xBand; a comparison that ignored case would send BI1; for XBAND and flip the flags
  // checked below.
  for (const char* wrongCase : {"xusb", "XBAND", "xband", "xfn1", "Xfn1", "manstring", "alc"}) {
    EXPECT_EQ(Sent(wrongCase), "") << wrongCase;
  }
  EXPECT_FALSE(f->RigSession().BandToggleOn);
  EXPECT_FALSE(f->RigSession().FunctionKeyOn[1]);
  EXPECT_EQ(Sent("XUSB"), "MD2;");
  EXPECT_EQ(Sent("ManString"), "ID;");
}

// ---- toggles -----------------------------------------------------------------------------

TEST_F(SendData, TogglesSendTheirHalvesByFlagColourOrLamp) {
  auto& d = TextRig();
  d.Band = "BI1;/BI0;";
  // The slash parts the on half from the off half. user5 has none and user6 has nothing before it,
  // the two edge cases tested below.
  d.user5 = "NB1;";
  d.user6 = "/PA1;";
  d.GENOFF = "AI1;/AI0;";
  d.RITON = "RT1;/RT0;";
  const auto lit = f->LitColor, unlit = f->UnlitColor;
  auto& brk = f->CandyButton1(6);

  EXPECT_EQ(Sent("xBand"), "BI1;");
  EXPECT_TRUE(f->RigSession().BandToggleOn);
  EXPECT_EQ(UpColour(brk), lit);
  EXPECT_EQ(Sent("xBand"), "BI0;");
  EXPECT_FALSE(f->RigSession().BandToggleOn);
  EXPECT_EQ(UpColour(brk), unlit);

  // A colour set by hand: still 123 after two sends, it shows that a field without a slash leaves
  // the button alone.
  f->CandyButton1(0).ColorButtonUp = 123;
  EXPECT_EQ(Sent("xUSER5"), "NB1;") << "without / the whole field, every time";
  EXPECT_EQ(Sent("xUSER5"), "NB1;");
  EXPECT_FALSE(f->RigSession().UserToggleOn[5]);
  EXPECT_EQ(UpColour(f->CandyButton1(0)), 123);

  EXPECT_EQ(Sent("xUSER6"), "") << "an empty on half sends nothing";
  EXPECT_TRUE(f->RigSession().UserToggleOn[6]) << "but the flag flips";
  EXPECT_EQ(Sent("xUSER6"), "PA1;");

  auto& info = f->CandyButton1(13);
  info.ColorButtonUp = unlit;
  EXPECT_EQ(Sent("XAUTOINFO"), "AI1;");
  EXPECT_EQ(UpColour(info), lit);
  info.ColorButtonUp = 255;  // a face of another colour: the state decides
  EXPECT_EQ(Sent("XAUTOINFO"), "AI0;");
  EXPECT_EQ(UpColour(info), unlit);

  // The toggle is set before each request and the half sent follows it: on gives RT1;, off gives
  // RT0;.
  f->SetToggle(rig::Toggle::Rit, true);
  EXPECT_EQ(Sent("XRIT"), "RT1;");
  f->SetToggle(rig::Toggle::Rit, false);
  EXPECT_EQ(Sent("XRIT"), "RT0;");
  EXPECT_EQ(UpColour(f->Command54), unlit) << "the lamp toggles change no colour";
}

// ---- function keys -----------------------------------------------------------------------

TEST_F(SendData, FunctionKeysToggleAndTakeTheirValues) {
  auto& d = TextRig();
  d.Function[1] = "NB1;/NB0;";
  d.Function[2] = "<F?VAL>;";
  d.Function[3] = "EX<F?VAL>;";
  d.Function[4] = "AB<F?VAL>C";
  d.Function[5] = "FEFE<ADDR>/X";
  // Key n takes its value from box n - 1, so key 2 reads Text5(1) and sends 123;. The value goes
  // in as text, which keeps the leading zero of 0450.
  f->Text5(1).Text = "123";
  f->Text5(2).Text = "0450";
  f->Text5(3).Text = "7";

  EXPECT_EQ(Sent("XFN1"), "NB1;");
  EXPECT_EQ(UpColour(f->Command2), f->LitColor);
  EXPECT_TRUE(f->RigSession().FunctionKeyOn[1]);
  EXPECT_EQ(Sent("XFN1"), "NB0;");
  EXPECT_EQ(UpColour(f->Command2), f->UnlitColor);

  EXPECT_EQ(Sent("XFN2"), "123;") << "the marker at the start";
  EXPECT_EQ(Sent("XFN3"), "EX0450;") << "the text behind the marker stays";
  EXPECT_EQ(Sent("XFN4"), "AB7C");
  EXPECT_TRUE(dialogs.shown.empty());

  // a "<" with an empty value box: the message, nothing sent, the toggle already flipped
  EXPECT_EQ(Sent("XFN5"), "");
  EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{"Value not set. Right click on button and enter the value to be sent"});
  EXPECT_EQ(dialogs.shown.at(0).buttons, ui::vbOKOnly);
  EXPECT_TRUE(f->RigSession().FunctionKeyOn[5]);
  EXPECT_EQ(UpColour(f->Command6), f->LitColor);
}

// ---- transmit, receive and split ---------------------------------------------------------

TEST_F(SendData, TransmitAndReceiveSwitchLampAndSplitHook) {
  // a rig port that is open: what the rig is sent keys it
  ASSERT_NO_FATAL_FAILURE(LoadOnPty("TS-2000"));
  ASSERT_NO_FATAL_FAILURE(OpenRigPort());
  auto& d = TextRig();
  d.Alpha = "TX;";
  d.Bravo = "RX;";
  d.GetFreq = "FA;";
  d.SetFreq = "FA<FREQ11>;";

  // A leftover character in the reply buffer; the transmit command must have emptied it by the
  // check below.
  f->RigSession().RcvBuffer = "x";
  EXPECT_EQ(Sent("XSETALPHA"), "TX;");
  EXPECT_TRUE(ReadFace(f->XmitDot1).Visible());
  EXPECT_EQ(UpColour(f->TuneIt), f->LitColor);
  EXPECT_EQ(f->RigSession().RcvBuffer, "");
  EXPECT_EQ(Sent("XSETBRAVO"), "RX;") << "no split key: the hook does nothing";
  EXPECT_FALSE(ReadFace(f->XmitDot1).Visible());
  EXPECT_EQ(UpColour(f->TuneIt), f->UnlitColor);

  // a split key (captioned "splt") that is on makes the display show the transmit frequency
  f->RigSession().RigDef.Cap[9] = "splt";
  f->Command21.Caption = "splt";
  f->RigSession().FunctionKeyOn[9] = true;
  // The display holds the receive frequency and MemEnabled the transmit one. The transmit command
  // shows 14025.00 and keeps 14020.00 in SplitRxFreq.
  Display("14020.00");
  f->MemEnabled.Show(rig::FrequencyValue::Read("14025.00"));
  EXPECT_EQ(Sent("XSETALPHA"), "TX;") << "no set-frequency command goes out";
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14025.00");
  EXPECT_EQ(f->SplitRxFreq, "14020.00");
  EXPECT_FALSE(f->RigSession().Changes.FromRig(rig::Value::Frequency));
  EXPECT_EQ(Sent("XSETBRAVO"), "FA;RX;") << "the frequency query reaches the rig before the receive command";

  EXPECT_EQ(Sent("XAL"), "TX;") << "the plain names send the same texts";
  EXPECT_FALSE(ReadFace(f->XmitDot1).Visible()) << "without lamp or hook";
}

}  // namespace
