#include "setups/directory.h"

#include <algorithm>
#include <exception>

#include "station_if/station.h"
#include "station_if/window_place.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "setups/digital_link.h"

namespace setups {

std::string FileRequester;

namespace {

constexpr double kSecondsPerCharacter = 0.55;  // allowance of a line
constexpr double kSettle = 1.0;                // quiet time after the modem's queue ran empty

void Place(ui::Control& c, double left, double top, double width, double height, int tab) {
  c.Move(left, top, width, height);
  c.TabIndex = tab;
}

}  // namespace

Directory::Directory() : ui::Form("Directory") {
  Caption = "Directory";
  Move(0, 0, 7890, 4590);
  Place(Dir1, 75, 360, 4245, 3015, 0);
  Place(File1, 4395, 420, 3270, 3015, 1);
  // taller than designed (210 and 225), so that their captions can be read, and raised so
  // that the lower one stays inside the window (its client area is 4125 high)
  Place(Command1, 120, 3765, 1095, 330, 2);
  Command1.Caption = "Close";
  Place(Command2, 120, 3420, 1125, 330, 3);
  Command2.Caption = "Go F2";
  Place(Drive1, 1920, 3720, 2415, 315, 4);
  Place(Filetype, 4320, 3720, 3255, 285, 5);
  Place(FSource, 120, 120, 375, 285, 6);
  FSource.Visible = false;

  Drive1.Change.set([this] { Drive1_Change(); });
  Dir1.Change.set([this] { Dir1_Change(); });
  Filetype.LostFocus.set([this] { Filetype_LostFocus(); });
  Command1.Click.set([this] { Command1_Click(); });
  Command2.Click.set([this] { Command2_Click(); });
  File1.DblClick.set([this] { File1_DblClick(); });
  KeyDown.set([this](int& KeyCode, int Shift) { Form_KeyDown(KeyCode, Shift); });
  // An opener may set the mode right after showing the window: the mode still applies.
  FSource.Change.set([this] {
    if (Visible() && ui::Forms::ActiveForm() == this) Activation();
  });
}

void Directory::Form_Load() {
  ui::SetTopMost(*this, true);
  station::PlaceByMainWindow(*this, station::PlaceSide::Below);
  KeyPreview = true;
  Dir1.Path = files::WorkingFolder().string();
  Drive1.Fill(Dir1.Path());
  File1.Path = Dir1.Path();
}

void Directory::Form_Activate() { Activation(); }

void Directory::Activation() {
  if (FSource.Text() == "SAVESET")
    Filetype.Text = "*.SST";
  else if (FSource.Text() == "txt")
    Filetype.Text = "*.txt";
  // the pattern box loses the focus to the file list, which applies the pattern
  Filetype.SetFocus();
  File1.SetFocus();
}

void Directory::Form_Unload(int&) { FileRequester.clear(); }

void Directory::Drive1_Change() {
  if (Dir1.Path.set(Drive1.Drive())) return;
  ui::MsgBox("Cannot open " + Drive1.Drive(), ui::vbOKOnly | ui::vbExclamation);
  Drive1.Fill(Dir1.Path());
}

void Directory::Dir1_Change() { File1.Path = Dir1.Path(); }

void Directory::Filetype_LostFocus() {
  File1.Pattern = Filetype.Text();
  Dir1.Path = File1.Path();
}

void Directory::Command1_Click() { ui::Forms::Unload(*this); }

void Directory::Command2_Click() { Go(false); }

void Directory::File1_DblClick() { Go(true); }

void Directory::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode == 27)
    ui::Forms::Unload(*this);
  else if (KeyCode == 113)
    Go(false);
}

void Directory::GetSetup() {
  ui::FormRef<Directory> me(this);
  // closing the chooser meanwhile ends the restore after the step that runs
  station::ReplaySetup(JoinPath(File1.Path(), File1.FileName()), [me] { return me.alive(); });
}

void Directory::Go(bool fromDoubleClick) {
  if (busy_) return;  // one action at a time; the window closes at its end
  ui::DispatchScope scope;  // this window outlives the action even when it unloads
  ui::FormRef<Directory> me(this);
  busy_ = true;
  std::string failure;
  try {
    if (FSource.Text() == "SAVESET") {
      GetSetup();
      if (me) ui::Forms::Unload(*this);
    } else if (FSource.Text() == "txt") {
      SendTextFile(fromDoubleClick);
    }
  } catch (const std::exception& e) {
    failure = e.what();
  }
  busy_ = false;
  if (failure.empty()) return;
  textFile_.Close();
  ui::MsgBox(std::string(fromDoubleClick ? "Error 23 " : "Error 22 ") + failure +
                 ". If the error is Permission Denied you might try closing KVO and starting over.",
             ui::vbOKOnly);
  if (me) ui::Forms::Unload(*this);
}

void Directory::SendTextFile(bool fromDoubleClick) {
  const std::string name = File1.FileName();
  if (vb::InStr(name, "txt") == 0 && vb::InStr(name, "TXT") == 0) {
    ui::MsgBox("Can only retrieve files with an extent of '.txt'", ui::vbOKOnly);
    ui::Forms::Unload(*this);
    return;
  }
  textFile_.Close();
  textFile_.Open(JoinPath(Dir1.Path(), name));

  ui::FormRef<Directory> me(this);
  ui::FormRef<ui::Form> main(station::Window());
  DigitalLink& modem = Digital();
  modem.Begin();
  if (station::PttByCommand()) station::SendData("XSETALPHA");
  // from here on the rig and the modem go back to receive whatever happens
  bool stop = false;
  try {
    if (me) Hide();
    modem.Transmit(true);
    while (!stop && !textFile_.AtEnd()) {
      std::string line = textFile_.ReadLine();
      if (line.empty()) line = fromDoubleClick ? "    " : "   ";
      line += '\r';
      modem.SendText(line);
      const double start = clk::Monotonic();
      // text typed into the digital window before the line goes ahead of it: its time too
      const double allowance =
          static_cast<double>(std::max<long long>(static_cast<long long>(line.size()), modem.TxPending())) *
          kSecondsPerCharacter;
      double settled = clk::Monotonic() + kSettle;
      while (true) {
        if (modem.TxPending() <= 0 && clk::Monotonic() >= settled) break;  // line done
        if (modem.TxPending() > 0) settled = clk::Monotonic() + kSettle;
        if (clk::Monotonic() > start + allowance || modem.SendAbort()) {
          stop = true;
          break;
        }
        clk::DoEvents();
        // the chooser or the digital-mode window closed, or the program ends
        if (!me || !main || clk::ShuttingDown() || !modem.Available()) {
          stop = true;
          break;
        }
      }
    }
  } catch (...) {
    EndSending(false);
    throw;
  }
  EndSending(!stop);
  if (me) ui::Forms::Unload(*this);
}

void Directory::EndSending(bool whole) {
  DigitalLink& modem = Digital();
  if (modem.Available()) {
    try {
      modem.RxRequest(true);
      // a file sent whole: what the receive request handed over (typed into the digital
      // window meanwhile) goes out before the modem is stopped
      if (whole) {
        ui::FormRef<Directory> me(this);
        const double end = clk::Monotonic() + static_cast<double>(modem.TxPending()) * kSecondsPerCharacter;
        while (modem.TxPending() > 0 && clk::Monotonic() < end && !modem.SendAbort() && !clk::ShuttingDown()) {
          clk::DoEvents();
          if (!me || !modem.Available()) break;
        }
      }
      if (modem.Available()) modem.Transmit(false);
    } catch (...) {
    }
  }
  station::SendData("XSETBRAVO");
  station::SendData("XSETBRAVO");
  textFile_.Close();
}

}  // namespace setups
