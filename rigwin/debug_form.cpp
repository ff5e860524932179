/*
 * Builds a window that monitors the rig link and sends typed commands. Bytes handed to the two
 * display methods are appended one at a time, first as hexadecimal and then as the character
 * itself. Writing a hexadecimal box drives its Change handler, which keeps both boxes of that
 * direction bounded. A typed command travels the other way, through the session of the loaded
 * station window.
 */
#include "rigwin/debug_form.h"

#include "rig/session.h"
#include "widgets/layout.h"
#include "station_if/hub.h"
#include "rigwin/engine.h"
#include "platform/basic/vb.h"

namespace rig {

namespace {

// Takes an unsigned char so that the shift cannot give a negative index: 0xFE gives 15 and 14,
// hence "FE".
std::string HexPair(unsigned char c) {
  static const char* digits = "0123456789ABCDEF";
  return {digits[c >> 4], digits[c & 15]};
}

// The slider whose value the reply to a typed command carries, by its number in the
// "Slider #" box.
const char* SliderTag(double n) {
  // The match is exact: 7 gives "SL1", while 7.5 or a number outside 3 to 11 gives the empty tag.
  struct Tag {
    int number;
    const char* tag;
  };
  static const Tag tags[] = {{3, "SL3a"}, {4, "SL11a"}, {5, "SL1a"}, {6, "SL6"}, {7, "SL1"},
                             {8, "SL2"},  {9, "SL3"},   {10, "SL4"}, {11, "SL5"}};
  for (const Tag& t : tags)
    if (n == t.number) return t.tag;
  return "";
}

}  // namespace

DebugFormF::DebugFormF() : ui::Form("DebugFormF") {
  Caption = "Debug Window";
  Move(0, 0, 7200, 5700);
  BorderStyle = 1;
  MaxButton = false;
  const ui::Font terminal{"Terminal", 9, false};
  widgets::Place(Label1, 120, 60, 1500, 240).Caption = "Received";
  widgets::Place(PacketRCV, 120, 300, 3360, 1800);
  widgets::Place(AscText, 3600, 300, 3360, 1800);
  widgets::Place(Label2, 120, 2160, 1500, 240).Caption = "Sent";
  widgets::Place(PacketSend, 120, 2400, 3360, 1500);
  widgets::Place(AscSend, 3600, 2400, 3360, 1500);
  for (ui::TextBox* box : {&PacketRCV, &AscText, &PacketSend, &AscSend}) {
    box->MultiLine = true;
    box->ScrollBars = 2;
    box->Font = terminal;
  }
  widgets::Place(Text1, 120, 4020, 3360, 285);
  widgets::Place(Label3, 3600, 4050, 720, 240).Caption = "Slider #";
  widgets::Place(Text2, 4380, 4020, 600, 285);
  widgets::Place(Command3, 5100, 3990, 900, 345).Caption = "Send";
  widgets::Place(Check1, 120, 4560, 1200, 285).Caption = "Pause";
  widgets::Place(Command2, 3600, 4500, 1400, 345).Caption = "Clear Screen";
  widgets::Place(Command1, 5100, 4500, 900, 345).Caption = "Close";

  PacketRCV.Change.set([this] { PacketRCV_Change(); });
  PacketSend.Change.set([this] { PacketSend_Change(); });
  Command1.Click.set([this] { Command1_Click(); });
  Command2.Click.set([this] { Command2_Click(); });
  Command3.Click.set([this] { Command3_Click(); });
}

void DebugFormF::DisplayTX(std::string_view text) {
  // Bytes that come while paused are dropped, not kept for later.
  if (Check1.Value() == 1) return;
  for (char c : text) {
    PacketSend.Text = PacketSend.Text() + HexPair(static_cast<unsigned char>(c));
    AscSend.Text = AscSend.Text() + c;
  }
}

void DebugFormF::DisplayRCV(std::string_view text) {
  if (Check1.Value() == 1) return;
  for (char c : text) {
    std::string pair = HexPair(static_cast<unsigned char>(c));
    // A line feed therefore adds four characters to the box, which count towards kReceivedLimit.
    if (pair == "0A") pair += "\r\n";
    PacketRCV.Text = PacketRCV.Text() + pair;
    AscText.Text = AscText.Text() + c;
  }
}

void DebugFormF::PacketRCV_Change() {
  if (PacketRCV.Text().size() <= kReceivedLimit) return;
  PacketRCV.Text = "";
  AscText.Text = "";
}

void DebugFormF::PacketSend_Change() {
  // At two digits a byte, 500 bytes just fit; the next makes 1002 characters and empties both
  // boxes.
  if (PacketSend.Text().size() <= kSentLimit) return;
  PacketSend.Text = "";
  AscSend.Text = "";
}

void DebugFormF::Command1_Click() { ui::Forms::Unload(*this); }

void DebugFormF::Command2_Click() {
  PacketRCV.Text = "";
  PacketSend.Text = "";
  AscText.Text = "";
  AscSend.Text = "";
}

void DebugFormF::Command3_Click() {
  auto* main = station::Loaded();
  // The tag and the text go into the session before SendData, which is given only the command's
  // name. An empty slider box reads as 0 and so clears the tag.
  if (main) main->RigSession().PendingSliderId = SliderTag(vb::Val(Text2.Text()));
  Text1.Text = vb::UCase(Text1.Text());
  if (!main) return;
  main->RigSession().ManualCommand = Text1.Text();
  main->SendData("ManString");
}

}  // namespace rig
