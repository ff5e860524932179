// The operating frequency as a value: it is the number the display shows after every kind
// of write, and the readers take it from there.
#include <QApplication>
#include <QLineEdit>
#include <QWheelEvent>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/basic/vb.h"
#include "platform/ui/qt/view.h"
#include "tests/support/key_strokes.h"

#include "rig/frequency.h"
#include "rig/toggles.h"
#include "tests/tuning/tuning_fixture.h"
#include "widgets/frequency.h"
#include "tests/support/faces.h"

namespace tuningtest {
namespace {

using Frequency = TuningTest;

// The display shows the value's text, and its number is that text's.
void ExpectShown(const mainwin::RigForm& f, const std::string& text, double kHz) {
  EXPECT_EQ(ReadFace(f.FreqDisp).Text(), text);
  EXPECT_EQ(f.Frequency.Text(), text);
  EXPECT_EQ(f.Frequency.KHz(), kHz) << text;
}

using rig::FrequencyValue;

// Frequencies to try: 0, 1 Hz, the band edges, 9 and 10 digit values, what a peer may send
// beyond every band and beyond the rig's range, the limit, below 0 (a step under 0 Hz), and
// random ones of every length.
std::vector<int64_t> GeneratedHz() {
  std::vector<int64_t> hz = {0,           1,           9,           10,          999,           1'000,
                             1'001,       30'000,      475'000,     1'700'000,   1'800'000,     2'000'000,
                             3'500'000,   4'000'000,   5'330'500,   5'406'500,   7'000'000,     7'300'000,
                             10'100'000,  10'150'000,  14'000'000,  14'350'000,  18'068'000,    18'168'000,
                             21'000'000,  21'450'000,  24'890'000,  24'990'000,  28'000'000,    29'700'000,
                             50'000'000,  54'000'000,  144'000'000, 148'000'000, 222'000'000,   225'000'000,
                             420'000'000, 450'000'000, 902'000'000, 928'000'000, 1'240'000'000, 1'300'000'000,
                             99'999'999,  100'000'000, 999'999'999, 1'000'000'000, 1'296'000'123, 9'999'999'999,
                             10'000'000'000, 99'999'999'999, 100'000'000'000, FrequencyValue::kLimitHz, -1,
                             -7'050'000,  -FrequencyValue::kLimitHz};
  std::mt19937_64 rng(50);
  for (int i = 0; i < 600; ++i) {
    int64_t top = 1;
    for (int d = static_cast<int>(rng() % 15) + 1; d > 0; --d) top *= 10;
    hz.push_back(static_cast<int64_t>(rng() % static_cast<uint64_t>(top)));
  }
  return hz;
}

// Every writer's digits for a value: the number forms of the steps, the band chart, the
// scan and the link; two decimals (the start-up layout, the band defaults, the rig
// service); the emulated link's nine characters for VFO B; six whole digits with leading
// zeros (a CI-V reply); blanks and a sign as an operator may type them.
std::vector<std::pair<const char*, FrequencyValue>> Forms(int64_t hz) {
  return {{"number", FrequencyValue::Number(hz)},
          {"trimmed", FrequencyValue::Trimmed(hz)},
          {"number-to-text", FrequencyValue::Blank(hz)},
          {"two decimals", FrequencyValue::Fixed(hz, 2)},
          {"nine characters", FrequencyValue::Fixed(hz, 3, 5)},
          {"six whole digits", FrequencyValue::Fixed(hz, 2, 6)},
          {"typed", FrequencyValue(hz, rig::DigitRule{.blanks = 2, .plus = true, .intWidth = 7, .point = true})}};
}

// value -> display text -> the operator's edit of that text -> value: the same value and the
// same text, whatever the writer's digits; every reader of the old text read the same number
// from it; and the number forms are byte for byte the texts the writers wrote before.
TEST(FrequencyValue, EveryWritersDigitsRoundTripThroughAnEdit) {
  for (const int64_t hz : GeneratedHz()) {
    const double kHz = static_cast<double>(hz) / 1000.0;
    for (const auto& [name, v] : Forms(hz)) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(hz));
      ASSERT_EQ(v.Hz(), hz);
      const std::string text = v.Text();
      const FrequencyValue edited = FrequencyValue::Read(text);
      EXPECT_EQ(edited.Hz(), hz) << '"' << text << '"';
      EXPECT_EQ(edited.Text(), text);
      EXPECT_EQ(vb::Val(text), kHz) << '"' << text << '"';
    }
    // the fixed forms as the writers wrote them: whole kHz zero-filled, then the decimals
    if (hz >= 0) {
      auto fixed = [hz](int decimals, size_t width) {
        std::string whole = std::to_string(hz / 1000);
        if (whole.size() < width) whole.insert(0, width - whole.size(), '0');
        const std::string part = std::to_string(1000 + hz % 1000).substr(1);
        return decimals == 0 ? whole : whole + "." + part.substr(0, static_cast<size_t>(decimals));
      };
      EXPECT_EQ(FrequencyValue::Fixed(hz, 3, 5).Text(), fixed(3, 5));
      if (hz % 10 == 0) {
        EXPECT_EQ(FrequencyValue::Fixed(hz, 2, 6).Text(), fixed(2, 6));
      }
      if (hz % 1000 == 0) {
        EXPECT_EQ(FrequencyValue::Fixed(hz, 0).Text(), fixed(0, 1));
      }
    }
    EXPECT_EQ(FrequencyValue::Number(hz).Text(), vb::CStr(kHz));
    EXPECT_EQ(FrequencyValue::Blank(hz).Text(), vb::Str(kHz));
    EXPECT_EQ(FrequencyValue::Trimmed(hz).Text(), vb::Trim(vb::Str(kHz)));
    if (hz >= 0 && hz % 10 == 0) {
      char two[40];
      std::snprintf(two, sizeof two, "%.2f", kHz);
      EXPECT_EQ(FrequencyValue::Fixed(hz, 2).Text(), two);
    }
  }
}

// A text read once: its value in Hz and the text drawn from it again.
TEST(FrequencyValue, ReadsATextOnceAndDrawsItAgain) {
  struct Case {
    const char* text;
    int64_t hz;
    const char* drawn;
  };
  for (const Case& c : {Case{"14070.5", 14'070'500, "14070.5"}, Case{" 14070", 14'070'000, " 14070"},
                        Case{"7050.00", 7'050'000, "7050.00"}, Case{"014250.00", 14'250'000, "014250.00"},
                        Case{"14124.048", 14'124'048, "14124.048"}, Case{"14070.", 14'070'000, "14070."},
                        Case{".5", 500, ".5"}, Case{"0", 0, "0"}, Case{"", 0, ""}, Case{"+7", 7'000, "+7"},
                        Case{"-5.25", -5'250, "-5.25"}, Case{"14025.1299", 14'025'129, "14025.129"},
                        Case{"14.1abc", 14'100, "14.1"}, Case{"1.4025E4", 14'025'000, "14025"},
                        Case{" 14 070", 14'070'000, "14070"}, Case{"abc", 0, "0"}, Case{"-", 0, "0"},
                        Case{"1e19", rig::FrequencyValue::kLimitHz, "999999999999.999"},
                        Case{"9999999999999", rig::FrequencyValue::kLimitHz, "999999999999.999"}}) {
    const rig::FrequencyValue v = rig::FrequencyValue::Read(c.text);
    EXPECT_EQ(v.Hz(), c.hz) << '"' << c.text << '"';
    EXPECT_EQ(v.Text(), c.drawn) << '"' << c.text << '"';
  }
}

// Keys typed into the display and an edit of its text (a paste): the value follows every
// keystroke, and the change road already reads the new value (the band follows it).
TEST_F(Frequency, FollowsTypedKeysAndEdits) {
  ShowWindow();
  f->FreqDisp.SetFocus();
  f->ShowFrequency(rig::FrequencyValue::Read(""));
  std::string typed;
  for (char c : std::string("7050")) {
    f->FreqDisp.InputKeyPress(c);
    typed += c;
    ExpectShown(*f, typed, vb::Val(typed));
  }
  EXPECT_EQ(f->BandCode, 40);
  f->FreqDisp.InputText("14025.5", 7);
  ExpectShown(*f, "14025.5", 14025.5);
  EXPECT_EQ(f->BandCode, 20);
  f->FreqDisp.InputKeyPress(8);  // backspace
  ExpectShown(*f, "14025.", 14025);
}

// A new frequency typed over the one shown, the caret where a click left it (before the
// right-aligned number): the first digit starts a new number, with RIT lit as without it,
// and the digits after it follow on; an edit that begins with another key keeps the number.
TEST_F(Frequency, TypedDigitsReplaceTheNumberShown) {
  ShowWindow();
  for (const bool rit : {true, false}) {
    SCOPED_TRACE(rit ? "RIT lit" : "RIT dark");
    f->SetToggle(rig::Toggle::Rit, rit);
    f->VFO.SetFocus();
    f->ShowFrequency(rig::FrequencyValue::Read("14025"));
    f->FreqDisp.SetFocus();
    ReadFace(f->FreqDisp).SelStart = 0;
    ReadFace(f->FreqDisp).SelLength = 0;
    for (char c : std::string("14070")) f->FreqDisp.InputKeyPress(c);
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14070");
    f->FreqDisp.InputKeyPress(13);
    // Backspace first: an edit of the number shown
    ReadFace(f->FreqDisp).SelStart = 5;
    f->FreqDisp.InputKeyPress(8);
    f->FreqDisp.InputKeyPress('5');
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14075");
  }
  f->SetToggle(rig::Toggle::Rit, false);
}

// Written by the program: through ShowFrequency, straight into the display, and into a
// display whose change event is not wired; each keeps its text as written.
TEST_F(Frequency, FollowsEveryProgrammaticWrite) {
  f->ShowFrequency(rig::FrequencyValue::Read(" 14070"));
  ExpectShown(*f, " 14070", 14070);
  EXPECT_EQ(f->BandCode, 20) << "the change road ran";
  EXPECT_EQ(Sent(), "F00014070000;");
  ReadFace(f->FreqDisp).Text = "7050.00";
  ExpectShown(*f, "7050.00", 7050);
  f->FreqDisp.Change.clear();
  ReadFace(f->FreqDisp).Text = "21010";
  ExpectShown(*f, "21010", 21010);
  f->ShowFrequency(rig::FrequencyValue::Read("21010"));  // the same text: no change event, the value stands
  ExpectShown(*f, "21010", 21010);
}

// A write inside the change event (a handler that rewrites what was shown): the value ends
// equal to the final text, and the handlers after the inner write read the final value.
TEST_F(Frequency, ANestedWriteLeavesTheFinalText) {
  std::vector<std::string> seen;
  f->FreqDisp.Change.connect([&] {
    seen.push_back(f->Frequency.Text());
    if (f->Frequency.Text() == "7050") f->ShowFrequency(rig::FrequencyValue::Read("7050.00"));
    seen.push_back(f->Frequency.Text());
  });
  f->ShowFrequency(rig::FrequencyValue::Read("7050"));
  ExpectShown(*f, "7050.00", 7050);
  EXPECT_EQ(seen, (std::vector<std::string>{"7050", "7050.00", "7050.00", "7050.00"}));
  EXPECT_EQ(f->PreviousFreqHz, 7'050'000);
}

// The rig's frequency report is shown and becomes the value; nothing is sent back.
TEST_F(Frequency, FollowsTheRigsReport) {
  Display("14000.00");
  Clear();
  f->TakeReply("FA00014070500;");
  ExpectShown(*f, "14070.5", 14070.5);
  EXPECT_EQ(f->BandCode, 20);
  EXPECT_EQ(Sends(), 0) << Sent();
}

// Readers that took the display's text take the value: the set-frequency command, the
// the rig service's answer, here on a display whose change
// event is not wired.
TEST_F(Frequency, ReadersTakeTheValue) {
  f->FreqDisp.Change.clear();
  ReadFace(f->FreqDisp).Text = " 7050.5";
  Clear();
  std::string none;
  f->SendFreq(none);
  EXPECT_EQ(Sent(), "F00007050500;");
  dde::Transaction request;
  request.type = dde::Xtyp::Request;
  request.item = "HRD_HERTZ";
  EXPECT_EQ(f->HandleDDECallback(request).data, std::optional<std::string>("07050500"));
}

// The main window on the real Qt view: the operator types into the frequency box, leaves it
// and comes back, turns the wheel, and the rig reports while the operator types.
class FrequencyBox : public TuningTest {
 protected:
  void SetUp() override {
    TuningTest::SetUp();
    ui::qt::InstallView();
    ui::SetDialogs(&dialogs);
    ShowWindow();
    box = qobject_cast<QLineEdit*>(ui::qt::WidgetOf(ReadFace(f->FreqDisp)));
    ASSERT_NE(box, nullptr);
  }
  void TearDown() override {
    ui::qt::RemoveView();
    TuningTest::TearDown();
  }
  // The keys typed into the box as the window system hands them over.
  void Type(const std::string& keys) {
    keystrokes::Send(box, keystrokes::StrokesOf(QString::fromStdString(keys)), [](size_t i) { return quint64{4000 + i}; });
  }
  void Enter() {
    keystrokes::Send(box, {{true, Qt::Key_Return, {}, "\r"}, {false, Qt::Key_Return, {}, "\r"}},
                     [](size_t) { return quint64{5000}; });
  }
  // What the test rig is sent for a frequency: 11 digits of Hz (10 Hz from 100 MHz to 1 GHz),
  // nothing outside 30 kHz to 10 GHz.
  static std::string Command(int64_t hz) {
    if (hz < 30'000 || hz >= 10'000'000'000) return "";
    char digits[32];
    std::snprintf(digits, sizeof digits, "F%011lld;",
                  static_cast<long long>(hz >= 100'000'000 && hz < 1'000'000'000 ? hz / 10 * 10 : hz));
    return digits;
  }
  std::string Shown() const { return box->text().toStdString(); }

  QLineEdit* box = nullptr;
};

TEST_F(FrequencyBox, WhatTheOperatorTypesIsTheValueEveryReaderTakes) {
  for (const int64_t hz : GeneratedHz()) {
    if (hz < 0 || hz % 7 != 0) continue;  // a sample of every length
    const FrequencyValue v = FrequencyValue::Number(hz);
    SCOPED_TRACE(v.Text());
    // drawn by the program while the focus is elsewhere
    f->VFO.SetFocus();
    f->ShowFrequency(v);
    EXPECT_EQ(Shown(), v.Text());
    // typed over another: the first digit starts a new number; Enter sends the value once
    f->ShowFrequency(FrequencyValue::Fixed(hz == 14'000'000 ? 7'000'000 : 14'000'000, 2));
    f->FreqDisp.SetFocus();
    Clear();
    Type(v.Text());
    EXPECT_EQ(Shown(), v.Text());
    EXPECT_EQ(f->Frequency.Hz(), hz);
    Clear();
    Enter();
    EXPECT_EQ(Sent(), Command(hz));
    // focus away: the lost focus sends it again, the value and the box stay
    Clear();
    f->VFO.SetFocus();
    EXPECT_EQ(Sent(), Command(hz));
    EXPECT_EQ(f->Frequency.Hz(), hz);
    EXPECT_EQ(Shown(), v.Text());
  }
}

// Text that is no frequency, pasted or typed over the number shown, is not taken: the
// frequency, the band and the rig keep what they had, the message area says so, and Enter
// or leaving the box shows the frequency in use again. A number begun ("", ".") is not yet
// said to be none; the next frequency ends the word.
TEST_F(FrequencyBox, TextThatIsNoFrequencyIsNotTaken) {
  struct Case {
    const char* text;
    bool said;
  };
  const Case cases[] = {{"14,07a!", true}, {"abc", true},    {"14070x", true}, {"1.4E4", true}, {"14 070", true},
                        {"14.0.7", true},  {"7,050", true},  {"", false},      {".", false},    {"-", false}};
  auto said = [this] { return f->MsgArea.Text().find("is not a frequency") != std::string::npos; };
  for (const bool enter : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(enter ? "Enter after " : "focus away after ") + '"' + c.text + '"');
      f->VFO.SetFocus();
      f->ShowFrequency(FrequencyValue::Read("14025.5"));
      f->FreqDisp.SetFocus();
      Clear();
      box->selectAll();
      box->insert(QString::fromUtf8(c.text));  // as a paste puts it in
      EXPECT_EQ(Shown(), c.text);
      EXPECT_EQ(f->Frequency.Text(), "14025.5");
      EXPECT_EQ(f->BandCode, 20);
      EXPECT_EQ(Sent(), "") << "nothing goes to the rig for it";
      EXPECT_EQ(said(), c.said) << f->MsgArea.Text();
      if (enter)
        Enter();
      else
        f->VFO.SetFocus();
      EXPECT_EQ(Shown(), "14025.5");
      EXPECT_EQ(f->Frequency.Text(), "14025.5");
      EXPECT_EQ(Sent(), Command(14'025'500)) << "Enter and leaving send the frequency in use, as ever";
    }
  }
  // typed key by key: the number typed stands (the rig follows the typing), what follows it
  // is not taken
  f->ShowFrequency(FrequencyValue::Read("14025.5"));
  f->FreqDisp.SetFocus();
  Type("7050,5a!");
  EXPECT_EQ(Shown(), "7050,5a!");
  EXPECT_EQ(f->Frequency.Text(), "7050");
  EXPECT_EQ(f->BandCode, 40);
  EXPECT_TRUE(said());
  Enter();
  EXPECT_EQ(Shown(), "7050");
  EXPECT_TRUE(said()) << "the word stays until the next frequency";
  Type("7051");
  EXPECT_FALSE(said());
  EXPECT_EQ(f->Frequency.Text(), "7051");
}

TEST_F(FrequencyBox, ARigReportWhileTheOperatorTypesWaitsForTheEdit) {
  f->VFO.SetFocus();
  f->ShowFrequency(FrequencyValue::Fixed(14'000'000, 2));
  f->FreqDisp.SetFocus();
  Type("70");
  EXPECT_EQ(f->Frequency.Hz(), 70'000);
  f->TakeReply("FA00014070500;");  // the rig's dial, reported while the operator types
  EXPECT_EQ(Shown(), "70") << "the typing stands";
  EXPECT_EQ(f->Frequency.Hz(), 70'000);
  Type("25.5");
  Clear();
  Enter();
  EXPECT_EQ(Sent(), "F00007025500;");
  EXPECT_EQ(f->Frequency.Hz(), 7'025'500);
  // away and back: the next digit starts a new number
  f->VFO.SetFocus();
  f->FreqDisp.SetFocus();
  Type("14");
  EXPECT_EQ(Shown(), "14");
  EXPECT_EQ(f->Frequency.Hz(), 14'000);
  f->VFO.SetFocus();
  // with the focus elsewhere the rig's report is shown with its digits and is the value
  f->TakeReply("FA00014070500;");
  EXPECT_EQ(Shown(), "14070.5");
  EXPECT_EQ(f->Frequency.Hz(), 14'070'500);
}

TEST_F(FrequencyBox, TheWheelStepsFromTheValue) {
  f->BandCode = 20;
  f->BandLow = 14000;
  f->BandHigh = 14350;
  f->TuneStep = 0.05;
  f->VFO.SetFocus();
  f->ShowFrequency(FrequencyValue::Read("14070.50"));
  auto wheel = [&](int notches) {
    QWidget* at = ui::qt::WidgetOf(f->VFO);
    const QPointF p(at->width() / 2.0, at->height() / 2.0);
    QWheelEvent e(p, at->mapToGlobal(p), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(at, &e);
  };
  Clear();
  wheel(1);
  EXPECT_EQ(f->Frequency.Hz(), 14'070'550);
  EXPECT_EQ(Shown(), "14070.55");
  EXPECT_EQ(Sent().find("F00014070550;") != std::string::npos, true) << Sent();
  wheel(-1);
  wheel(-1);
  EXPECT_EQ(f->Frequency.Hz(), 14'070'450);
  EXPECT_EQ(Shown(), "14070.45");
  // a step onto the edge stops there, drawn as the number-to-text form
  f->ShowFrequency(FrequencyValue::Read("14349.98"));
  wheel(1);
  EXPECT_EQ(f->Frequency.Hz(), 14'350'000);
  EXPECT_EQ(Shown(), " 14350");
}

// The rig service reads the same value the box shows, for every frequency it answers.
TEST_F(Frequency, TheRigServiceReadsTheValueTheBoxShows) {
  dde::Transaction request;
  request.type = dde::Xtyp::Request;
  request.item = "HRD_HERTZ";
  for (const int64_t hz : GeneratedHz()) {
    if (hz % 3 != 0) continue;
    const FrequencyValue v = FrequencyValue::Blank(hz);
    ReadFace(f->FreqDisp).Text = v.Text();  // as typed
    ASSERT_EQ(f->Frequency.Hz(), hz);
    const auto answer = f->HandleDDECallback(request).data;
    if (hz >= 1'000'000 && hz < 99'000'000) {
      char want[24];
      std::snprintf(want, sizeof want, "%08lld", static_cast<long long>(hz / 10 * 10));
      EXPECT_EQ(answer, std::optional<std::string>(want)) << v.Text();
    } else {
      EXPECT_FALSE(answer.has_value()) << v.Text();
    }
  }
}

}  // namespace
}  // namespace tuningtest
