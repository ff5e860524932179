/*
 * Runs the editor window: its layout, its saved place and font, and the ways its text gets sent.
 * Typed characters go through SendWindowKeyPress while the box is ticked; macro buttons copy their
 * text into Text1 and send it through KeyScreen::SendX. The StopMacro, SendAbort and MacroShowing
 * flags in devices are shared with KeyScreen, so a key pressed here can end a macro running there.
 * Sending can run other events, so handlers hold a FormRef and check it before touching the form
 * again.
 */
#include "keying/edit_f.h"

#include "keying/key_screen.h"
#include "devices/send_state.h"
#include "keying/send_windows.h"
#include "station_if/window_place.h"
#include "station_if/hub.h"
#include "keying/keying.h"
#include "platform/basic/vb.h"
#include "platform/files/files.h"
#include "platform/print/print.h"
#include "platform/ui/dialogs.h"

namespace keying {

namespace {
// KeyScreen's constructor makes that window 2010 high, so this leaves a gap of 90.
constexpr double kBelowKeyboardWindow = 2100;  // the keyboard window's height and a little
constexpr const char* kChoosePrinterHint = "A right click on Print chooses another printer or a PDF file.";
}  // namespace

EditF::EditF() : ui::Form("EditF") {
  Caption = "Editor";
  Label2.Move(120, 30, 4000, 255);
  Label2.Caption = "Touch Enter to stop transmitting";
  Text1.MultiLine = true;
  Text1.ScrollBars = 2;
  Text1.Move(120, 300, 8500, 3000);
  Command3.Move(120, 3300, 900, 315);
  Command3.Caption = "Print";
  Command2(12).Move(1140, 3300, 900, 315);
  Command2(12).Caption = "Clear";
  SendSTF.Move(2160, 3300, 2000, 315);
  SendSTF.Caption = "Send as you type";
  Command1.Move(4280, 3300, 900, 315);
  Command1.Caption = "Close";
  // A step of 720 with a width of 690 leaves gaps of 30; the last button ends at 120 + 11 * 720 +
  // 690 = 8730, inside the form's 9000.
  for (int i = 0; i < 12; ++i) Command2(i).Move(120 + i * 720, 3600, 690, 375);
  FN.Caption = "Font";
  Move(0, 0, 9000, 4800);

  Text1.KeyPress.set([this](int& k) { Text1_KeyPress(k); });
  Text1.KeyDown.set([this](int& c, int s) { Text1_KeyDown(c, s); });
  Command2.WireEach([this](ui::CommandButton& b) {
    const int i = b.Index();
    b.MouseDown.set([this, i](int button, int shift, float x, float y) { Command2_MouseDown(i, button, shift, x, y); });
    b.KeyDown.set([this, i](int& c, int s) { Command2_KeyDown(i, c, s); });
    b.MouseMove.set([this, i](int button, int shift, float x, float y) { Command2_MouseMove(i, button, shift, x, y); });
  });
  Command3.MouseDown.set([this](int b, int s, float x, float y) { Command3_MouseDown(b, s, x, y); });
  Command3.MouseMove.set([this](int b, int s, float x, float y) { Command3_MouseMove(b, s, x, y); });
  FN.Click.set([this] { FN_Click(); });
  SendSTF.Click.set([this] { SendSTF_Click(); });
  Command1.Click.set([this] { Command1_Click(); });
  KeyPress.set([this](int& k) { Form_KeyPress(k); });
}

void EditF::Form_Load() {
  ui::SetTopMost(*this, true);
  // under the keyboard window's first place; a saved place replaces it
  station::PlaceByMainWindow(*this, station::PlaceSide::Below, kBelowKeyboardWindow);
  auto lines = files::ReadLines(PosFile);
  if (!lines) return;
  const auto& l = *lines;
  ui::Font font = Text1.Font();
  // Lines are told apart by position alone, in the order Form_Unload writes them. A shorter file
  // leaves the remaining settings as they were.
  for (size_t i = 0; i < l.size() && i < 6; ++i) {
    const double v = vb::Val(l[i]);
    const bool empty = vb::Trim(l[i]).empty();  // a place line of a window never shown
    switch (i) {
      case 0: if (!empty) Left = v; break;
      case 1: if (!empty) Top = v; break;
      case 2: font.Name = l[i]; break;
      case 3: font.Size = v; break;
      // The limits here and for the width match those in Form_Resize, so a saved size too small to
      // lay out is ignored.
      case 4: if (v > 2400) Height = v; break;
      case 5: if (v > 600) Width = v; break;
    }
    if (i == 2 || i == 3) Text1.Font = font;
    if (i < 2 && !empty) station::PlaceReadFromFile(*this);
  }
}

void EditF::Form_Activate() {
  if (!Visible()) return;
  Text1.SetFocus();
  Text1.SelStart = static_cast<int>(Text1.Text().size());
  // A macro's first three characters are its button label and the text to send starts at the
  // fourth: "CQ CQ TEST" shows "CQ " and sends "CQ TEST". An empty macro leaves the caption alone.
  for (int i = 0; i < 12; ++i)
    if (!devices::MacroTexts[static_cast<size_t>(i)].empty()) Command2(i).Caption = vb::Left(devices::MacroTexts[static_cast<size_t>(i)], 3);
}

// Keeps the constructor's proportions: a height of 4800 puts the macro row at 3600, the Print and
// Clear row at 3300 and makes the text 3000 high. At or below either limit that dimension is left
// alone, which keeps the text box from shrinking to nothing or below.
void EditF::Form_Resize() {
  const double h = Height(), w = Width();
  if (h > 2400) {
    for (int i = 0; i < 12; ++i) Command2(i).Top = h - 1200;
    Command2(12).Top = h - 1500;
    SendSTF.Top = Command2(12).Top();
    Command1.Top = Command2(12).Top();
    Command3.Top = Command2(12).Top();
    Text1.Height = h - 1800;
  }
  if (w > 600) Text1.Width = w - 500;
}

void EditF::Form_Unload(int&) {
  // A minimized or maximized window saves nothing, not even its font, so the earlier file stays.
  if (WindowState() != ui::vbNormal) return;
  const auto place = station::PlaceLines(*this, PosFile, {vb::PrintNumber(Left()), vb::PrintNumber(Top())});
  files::TextWriter out(PosFile);
  out.Line(place[0]);
  out.Line(place[1]);
  out.Line(Text1.Font().Name);
  out.Line(vb::PrintNumber(Text1.Font().Size));
  out.Line(vb::PrintNumber(Height()));
  out.Line(vb::PrintNumber(Width()));
  std::string why;
  if (!out.Close(&why) && !files::SaveReport::Open()) ui::MsgBox(std::string("Cannot write ") + PosFile + ": " + why);
}

void EditF::Text1_KeyPress(int& KeyAscii) {
  ui::FormRef<EditF> me(this);
  // Ctrl+K moves to the keyboard window whether or not the box is ticked, and returns before
  // StopMacro is set, so it doesn't interrupt a running macro.
  if (KeyAscii == 11) {
    auto& keys = ui::Forms::get<KeyScreen>();
    keys.Show();
    keys.CWText.SetFocus();
    return;
  }
  // SendX tests this after each Morse character, so typing here ends a Morse macro even with the
  // box clear.
  devices::StopMacro = true;
  if (SendSTF.Value() != 1) return;
  if (!SendWindowKeyPress(KeyAscii, [&] { return static_cast<bool>(me); })) return;
  if (KeyAscii == 5) {
    KeyAscii = 0;
    Show();
    Text1.SetFocus();
  }
  if (KeyAscii == 13) {
    // Puts a digital transmission back to receive; it does nothing unless the digital window is
    // shown. It comes before the general end of transmission below.
    ui::Forms::get<KeyScreen>().ShutIt();
    if (!me) return;
    EndKeyedTransmission();
    SendSTF.Value = 0;  // its click handler runs
    if (Visible()) {
      Text1.SetFocus();
      // Swallows the Enter, so ending a transmission adds no line break to the text.
      KeyAscii = 0;
    }
  }
}

void EditF::Text1_KeyDown(int& KeyCode, int) {
  // With the box clear, only Esc (27) is passed on, so sending can still be stopped while other
  // keys just edit.
  if (SendSTF.Value() != 1 && KeyCode != 27) return;
  ui::FormRef<EditF> me(this);
  SendWindowKeyDown(KeyCode, [&](int m) {
    ui::Forms::get<KeyScreen>().SendX(m);
    return static_cast<bool>(me);
  });
}

void EditF::Command2_MouseDown(int Index, int Button, int, float, float) {
  ui::FormRef<EditF> me(this);
  Command2(Index).SetFocus();
  // Cleared before sending: a leftover StopMacro would end a Morse macro after one character, and
  // a leftover SendAbort would end a digital one before its first.
  devices::MacroShowing = devices::StopMacro = devices::SendAbort = false;
  // Tested before the mouse button, so a right click on Clear empties the text too.
  if (Index == 12) {
    Text1.Text = "";
    return;
  }
  if (Button == ui::vbRightButton) {
    if (EditMacro(Index) && !devices::MacroTexts[static_cast<size_t>(Index)].empty())
      Command2(Index).Caption = vb::Left(devices::MacroTexts[static_cast<size_t>(Index)], 3);
    return;
  }
  // Both must be set before SendX: if CWText gains the focus meanwhile, its handler shows this
  // macro's text instead of emptying the box.
  devices::MacroShowing = true;
  devices::MacroIndex = static_cast<int16_t>(Index);
  Text1.SetFocus();
  Text1.Text = Text1.Text() + vb::Mid(devices::MacroTexts[static_cast<size_t>(Index)], 4, 1024);
  Text1.SelStart = static_cast<int>(Text1.Text().size());
  ui::Forms::get<KeyScreen>().SendX(Index);
  if (!me) return;
  Text1.SetFocus();
  MacroPause();
  if (!me) return;
  devices::MacroShowing = false;
}

void EditF::Command2_KeyDown(int, int&, int) { devices::MacroShowing = devices::StopMacro = devices::SendAbort = false; }

void EditF::Command2_MouseMove(int Index, int, int, float, float) {
  Command2(Index).ToolTipText = "Right clck on button to enter the text to be sent";
}

void EditF::Command3_MouseDown(int Button, int, float, float) {
  // Any button but the left one picks a printer and prints nothing.
  if (Button != ui::vbLeftButton) {
    print::ChoosePrinter();  // kept as the program's printer for this run
    return;
  }
  // one job per press, ended at once
  const std::string why = print::PrintText(Text1.Text(), Text1.Font().Name, Text1.Font().Size);
  // the way to another printer (or a PDF file) is not in sight: say it
  if (!why.empty()) ui::MsgBox("Cannot print: " + why + " " + kChoosePrinterHint);
}

void EditF::Command3_MouseMove(int, int, float, float) {
  Command3.ToolTipText = "Right click on print button to set default printer";
}

void EditF::FN_Click() {
  ui::Font font = Text1.Font();
  auto chosen = ui::dialogs().ChooseFont(font);
  if (!chosen) return;
  // Only name and size are taken from the dialog; the other font properties stay as they were. A
  // cancelled dialog changes nothing.
  font.Name = chosen->Name;
  font.Size = chosen->Size;
  Text1.Font = font;
}

// Also runs when Text1_KeyPress clears the box after Enter, so both ways of unticking it switch
// the transmit state off.
void EditF::SendSTF_Click() {
  Text1.SetFocus();
  if (SendSTF.Value() == 0) {
    if (auto* f = keying::Loaded()) f->SetTransmitting(false);
  }
}

void EditF::Command1_Click() { ui::Forms::Unload(*this); }

void EditF::Form_KeyPress(int& KeyAscii) {
  if (KeyAscii == 11) ui::Forms::Show<KeyScreen>();
}

}  // namespace keying
