/*
 * Recolours the cluster terminal as the operator clicks swatches, and writes the result to the
 * colour file on close. A click goes straight into the terminal's two text boxes; Remember then
 * copies their four colours back into colours_, which is what Form_Unload writes. Clicks and
 * Remember look the terminal up afresh, since it may be gone before this window closes.
 */
#include "cluster/set_color.h"

#include "cluster/comm_form.h"
#include "widgets/layout.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"

namespace cluster {

SETCOLOR::SETCOLOR()
    : ui::Form("SETCOLOR"),
      swatches_{&Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7, &Text8, &Text9, &Text10, &Text11} {
  Caption = "Set Color";
  Move(0, 0, 4380, 1800);
  BorderStyle = 3;
  for (int n = 1; n <= 11; ++n) {
    ui::TextBox& t = Swatch(n);
    // Steps of 375 leave 60 between the boxes; the eleventh starts at 3870 and ends at 4185,
    // inside the window's width of 4380.
    widgets::Place(t, 120 + 375 * (n - 1), 120, 315, 315);
    t.BackColor = kSwatchColours[static_cast<size_t>(n - 1)];
    t.Locked = true;
    t.Click.set([this, n] { Swatch_Click(n); });
  }
  widgets::Place(Option1, 120, 600, 1455, 255).Caption = "Background";
  widgets::Place(Option2, 120, 900, 1455, 255).Caption = "Foreground";
  widgets::Place(Command2, 3000, 900, 1095, 375).Caption = "Close";
  Command2.Click.set([this] { Command2_Click(); });
}

void SETCOLOR::Form_Load() {
  Option1.Value = true;
  auto& term = ui::Forms::get<CommForm>();
  term.PacketRCV.Text = "This is a test";
  Remember();
}

void SETCOLOR::Remember() {
  // With no terminal, colours_ keeps the last colours seen.
  if (auto* term = ui::Forms::find<CommForm>())
    colours_ = {term->Packetxmt.BackColor(), term->Packetxmt.ForeColor(), term->PacketRCV.BackColor(),
                term->PacketRCV.ForeColor()};
}

void SETCOLOR::Swatch_Click(int n) {
  const vb::Colour c = Swatch(n).BackColor();
  auto* term = ui::Forms::find<CommForm>();
  if (!term) return;
  if (Option1.Value()) {
    term->PacketRCV.BackColor = c;
    term->Packetxmt.BackColor = c;
  } else {
    term->PacketRCV.ForeColor = c;
    term->Packetxmt.ForeColor = c;
  }
  Remember();
}

void SETCOLOR::Command2_Click() { ui::Forms::Unload(*this); }

void SETCOLOR::Form_Unload(int& Cancel) {
  Remember();
  files::TextWriter w(CommForm::ColourFile);
  // One decimal number a line, in the order of colours_.
  for (vb::Colour c : colours_) w.Line(std::to_string(c));
  std::string error;
  if (!w.Close(&error) && !files::SaveReport::Open())
    ui::MsgBox(std::string("Cannot write ") + CommForm::ColourFile + ": " + error, ui::vbOKOnly | ui::vbExclamation);
}

}  // namespace cluster
