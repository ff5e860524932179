// The editor "Editor": send as you type, Esc, Enter, Ctrl+K, function keys, macro buttons
// and Clear, the resize rules, "EditF.pos", the font menu, and printing (one job a press,
// to a PDF file here; the right button picks the printer for the rest of the run).
#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <filesystem>

#include "keying/edit_f.h"
#include "keying/key_screen.h"
#include "platform/ui/qt/view.h"
#include "platform/basic/vb.h"
#include "tests/keying/send_fixture.h"
#include "tests/support/faces.h"

namespace sendtest {
namespace {

using keying::EditF;
using devices::MacroTexts;

class EditFTest : public SendTest {
 protected:
  EditF& OpenWindow() {
    Start();
    auto& e = ui::Forms::get<EditF>();
    e.Show();
    return e;
  }
  static int Press(ui::TextBox& box, int k) { return box.InputKeyPress(k); }
  static int Down(ui::Control& c, int code) {
    c.InputKeyDown(code, 0);
    return code;
  }
  // The output of a tool run on a file; nullopt when the tool is not installed.
  static std::optional<std::string> Run(const QString& tool, const QStringList& args) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) return std::nullopt;
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(bounds::Ms(bounds::kProcessEnd))) return std::string();
    return p.readAllStandardOutput().toStdString();
  }
};

// Unticked, typing only edits the text (no send, no upper-casing, F-keys do nothing), but
// Esc still sets SendAbort and sends the keyer's clear byte. Ticked, "a" shows and goes
// out as "A"; Enter ends the transmission, unticks the box and inserts no line break.
TEST_F(EditFTest, SendAsYouType) {
  EditF& e = OpenWindow();
  mainwin::RigForm& w = f();
  PtyPair& keyer = KeyerOnCom3(true);

  EXPECT_EQ(e.SendSTF.Value(), 0);
  EXPECT_EQ(Press(e.Text1, 'a'), 'a');
  EXPECT_EQ(Press(e.Text1, 13), 13);  // a new line
  devices::MacroTexts[0] = "T1 XYZ";
  Down(e.Text1, 112);
  EXPECT_TRUE(keyer.readMaster(1, 0.05).empty());
  EXPECT_TRUE(devices::StopMacro);
  EXPECT_FALSE(devices::SendAbort);
  Down(e.Text1, 27);
  EXPECT_TRUE(devices::SendAbort);
  EXPECT_EQ(Received(keyer, 1), "\x0A");
  w.MSComm2.PortOpen(false);
  for (auto& line : w.KeyerPorts) line = "LPT1";

  e.SendSTF.InputClick();
  EXPECT_EQ(e.SendSTF.Value(), 1);
  calls.clear();
  EXPECT_EQ(Press(e.Text1, 'a'), 'A');
  EXPECT_EQ(Keyed(), "A");
  EXPECT_TRUE(ReadFace(w.XmitDot1).Visible());
  EXPECT_EQ(UpColour(w.TuneIt), w.LitColor);
  e.SendSTF.Value = 1;
  EXPECT_EQ(Press(e.Text1, 13), 0);  // no line break
  EXPECT_EQ(e.SendSTF.Value(), 0);
  EXPECT_FALSE(ReadFace(w.XmitDot1).Visible());
  EXPECT_EQ(UpColour(w.TuneIt), w.UnlitColor);
  // F1 while ticked sends macro 0 through the keyboard window's SendX
  e.SendSTF.Value = 1;
  calls.clear();
  Down(e.Text1, 112);
  EXPECT_EQ(Keyed(), "XYZ");
  EXPECT_FALSE(devices::MacroShowing);
  // the keyboard window's Audio box queues typed characters here too
  ui::Forms::get<keying::KeyScreen>().LocalCW.Value = 1;
  Press(e.Text1, 'e');
  EXPECT_EQ(devices::LocalCWText, "69");
  // Ctrl+K opens the keyboard window, sends nothing and leaves the key to the text
  calls.clear();
  EXPECT_EQ(Press(e.Text1, 11), 11);
  EXPECT_TRUE(ui::Forms::Visible<keying::KeyScreen>());
  EXPECT_EQ(Keyed(), "");
}

// A macro button appends the macro (without its title) to the text and sends only the
// macro, whether send-as-you-type is ticked or not; "Clear" with either button empties the
// text and never edits or sends; the right button edits the macro (Cancel keeps it).
TEST_F(EditFTest, MacroButtonsAndClear) {
  EditF& e = OpenWindow();
  devices::MacroTexts[2] = "M3 CQ TEST";
  e.Text1.Text = "DE K1ABC ";
  e.Command2(2).InputMouseDown(ui::vbLeftButton, 0, 0, 0);
  EXPECT_EQ(e.Text1.Text(), "DE K1ABC CQ TEST");
  EXPECT_EQ(Keyed(), "CQ TEST");
  EXPECT_FALSE(devices::MacroShowing);

  calls.clear();
  e.Command2(12).InputMouseDown(ui::vbRightButton, 0, 0, 0);
  EXPECT_EQ(e.Text1.Text(), "");
  EXPECT_EQ(e.Command2(12).Caption(), "Clear");
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(calls.empty());

  dialogs.inputAnswers = {{"", true}, {"ab1 qrz?", false}};
  e.Command2(2).InputMouseDown(ui::vbRightButton, 0, 0, 0);
  EXPECT_EQ(devices::MacroTexts[2], "M3 CQ TEST");
  e.Command2(2).InputMouseDown(ui::vbRightButton, 0, 0, 0);
  EXPECT_EQ(devices::MacroTexts[2], "AB1 QRZ?");
  EXPECT_EQ(e.Command2(2).Caption(), "AB1");
  EXPECT_TRUE(calls.empty());

  devices::StopMacro = devices::SendAbort = devices::MacroShowing = true;
  int key = 'x';
  e.Command2(4).InputKeyDown(key, 0);
  EXPECT_FALSE(devices::StopMacro || devices::SendAbort || devices::MacroShowing);
  e.Command2(4).InputMouseMove(0, 0, 1, 1);
  EXPECT_EQ(e.Command2(4).ToolTipText(), "Right clck on button to enter the text to be sent");
  e.Command3.InputMouseMove(0, 0, 1, 1);
  EXPECT_EQ(e.Command3.ToolTipText(), "Right click on print button to set default printer");
}

// Resizing moves the buttons and sizes the text only above 2400 twips high and 600 wide.
TEST_F(EditFTest, ResizeRules) {
  EditF& e = OpenWindow();
  const double buttonTop = e.Command2(0).Top(), clearTop = e.Command2(12).Top(), textHeight = e.Text1.Height(),
               textWidth = e.Text1.Width();
  struct Case {
    double width, height;
    double buttons, clear, text, textWide;  // 0: unchanged
  } cases[] = {{9000, 2400, 0, 0, 0, 8500}, {600, 3000, 1800, 1500, 1200, 0}, {5000, 6000, 4800, 4500, 4200, 4500}};
  for (const auto& c : cases) {
    e.Move(0, 0, 9000, 4800);
    e.Command2(0).Top = buttonTop;
    e.Command2(12).Top = clearTop;
    e.Text1.Height = textHeight;
    e.Text1.Width = textWidth;
    e.InputResize(c.width, c.height);
    EXPECT_EQ(e.Command2(0).Top(), c.buttons ? c.buttons : buttonTop) << c.height;
    EXPECT_EQ(e.Command2(11).Top(), c.buttons ? c.buttons : buttonTop) << c.height;
    EXPECT_EQ(e.Command2(12).Top(), c.clear ? c.clear : clearTop) << c.height;
    EXPECT_EQ(e.SendSTF.Top(), e.Command2(12).Top());
    EXPECT_EQ(e.Command1.Top(), e.Command2(12).Top());
    EXPECT_EQ(e.Command3.Top(), e.Command2(12).Top());
    EXPECT_EQ(e.Text1.Height(), c.text ? c.text : textHeight) << c.height;
    EXPECT_EQ(e.Text1.Width(), c.textWide ? c.textWide : textWidth) << c.width;
  }
}

// "EditF.pos": left, top, font name, font size, height, width; a height of 2400 or less and
// a width of 600 or less are not applied. Closed minimised, nothing is written.
TEST_F(EditFTest, PositionAndFontFile) {
  EditF& e = OpenWindow();
  dialogs.fontAnswers = {ui::Font{"DejaVu Sans Mono", 12}};
  e.FN.InputClick();
  EXPECT_EQ(e.Text1.Font().Name, "DejaVu Sans Mono");
  EXPECT_EQ(e.Text1.Font().Size, 12);
  e.Move(-120, 300, 7000, 3600);
  e.Command1.InputClick();
  EXPECT_FALSE(ui::Forms::find<EditF>());
  EXPECT_EQ(Get("EditF.pos"), Crlf({"-120 ", " 300 ", "DejaVu Sans Mono", " 12 ", " 3600 ", " 7000 "}));

  EditF& again = ui::Forms::get<EditF>();
  EXPECT_EQ(again.Left(), -120);
  EXPECT_EQ(again.Top(), 300);
  EXPECT_EQ(again.Height(), 3600);
  EXPECT_EQ(again.Width(), 7000);
  EXPECT_EQ(again.Text1.Font().Name, "DejaVu Sans Mono");
  EXPECT_EQ(again.SendSTF.Value(), 0);
  ui::Forms::Unload(again);

  Put("EditF.pos", Crlf({" 10 ", " 20 ", "Courier", " 9 ", " 2400 ", " 600 "}));
  EditF& small = ui::Forms::get<EditF>();
  EXPECT_EQ(small.Left(), 10);
  EXPECT_EQ(small.Text1.Font().Name, "Courier");
  EXPECT_EQ(small.Height(), 4800);  // the design size stays
  EXPECT_EQ(small.Width(), 9000);
  small.WindowState = ui::vbMaximized;
  ui::Forms::Unload(small);
  EXPECT_EQ(Get("EditF.pos"), Crlf({" 10 ", " 20 ", "Courier", " 9 ", " 2400 ", " 600 "}));

  Put("EditF.pos", Crlf({" 55 "}));
  EXPECT_EQ(ui::Forms::get<EditF>().Left(), 55);
}

// Print: each press is one job, ended at once; to a PDF printer it gives a one-page PDF
// holding the text. The right button picks the printer for the presses that follow; a
// printer that is not there is reported.
TEST_F(EditFTest, PrintsOneJobAPress) {
  EditF& e = OpenWindow();
  const std::string first = (folder.path() / "first.pdf").string(), second = (folder.path() / "second.pdf").string();
  print::SetPrinter("pdf:" + first);
  e.Text1.Text = "CQ CQ DE K1ABC K";
  e.Command3.InputMouseDown(ui::vbLeftButton, 0, 0, 0);
  ASSERT_TRUE(std::filesystem::exists(first));
  EXPECT_TRUE(dialogs.prompts().empty());

  std::string asked;
  print::PrinterChooser() = [&](const std::string& current) -> std::optional<std::string> {
    asked = current;
    return "pdf:" + second;
  };
  e.Command3.InputMouseDown(ui::vbRightButton, 0, 0, 0);
  EXPECT_EQ(asked, "pdf:" + first);
  EXPECT_FALSE(std::filesystem::exists(second));  // choosing prints nothing
  e.Text1.Text = "TU 73";
  e.Command3.InputMouseDown(ui::vbLeftButton, 0, 0, 0);
  ASSERT_TRUE(std::filesystem::exists(second));

  const auto text1 = Run("pdftotext", {QString::fromStdString(first), "-"});
  if (!text1) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  EXPECT_NE(text1->find("CQ CQ DE K1ABC K"), std::string::npos) << *text1;
  EXPECT_EQ(Run("pdftotext", {QString::fromStdString(second), "-"})->find("CQ"), std::string::npos);
  EXPECT_NE(Run("pdftotext", {QString::fromStdString(second), "-"})->find("TU 73"), std::string::npos);
  const auto info = Run("pdfinfo", {QString::fromStdString(first)});
  ASSERT_TRUE(info);
  const auto pages = info->find("Pages:");
  ASSERT_NE(pages, std::string::npos) << *info;
  EXPECT_EQ(vb::Val(info->substr(pages + 6)), 1) << *info;

  print::PrinterChooser() = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
  e.Command3.InputMouseDown(ui::vbRightButton, 0, 0, 0);  // cancelled: the printer stays
  EXPECT_EQ(print::Printer(), "pdf:" + second);
  print::SetPrinter("no-such-printer-7x");
  e.Command3.InputMouseDown(ui::vbLeftButton, 0, 0, 0);
  EXPECT_EQ(dialogs.prompts(),
            std::vector<std::string>{"Cannot print: There is no printer named no-such-printer-7x. A right click on "
                                     "Print chooses another printer or a PDF file."});
}

// Drawn through the Qt view with send-as-you-type ticked: keys typed into the real text
// box go out upper-cased; the window is rendered to editf.png.
TEST_F(EditFTest, RealWidgetsOnScreen) {
  EditF& e = OpenWindow();
  devices::MacroTexts[0] = "CQ CQ";
  ui::qt::InstallView();
  e.Show();
  e.InputActivate();
  e.SendSTF.Value = 1;
  auto* box = qobject_cast<QPlainTextEdit*>(ui::qt::WidgetOf(e.Text1));
  ASSERT_TRUE(box);
  TypeInto(box, "tu");
  EXPECT_EQ(Keyed(), "TU");
  EXPECT_EQ(box->toPlainText(), "TU");
  const auto png = (std::filesystem::current_path() / "editf.png").string();
  ASSERT_TRUE(ui::qt::RenderToPng(e, QString::fromStdString(png)));
  EXPECT_FALSE(QImage(QString::fromStdString(png)).isNull());
  ui::Forms::Reset();
  ui::qt::RemoveView();
}

}  // namespace
}  // namespace sendtest
