/*
 * Shows rig traffic in two rows, received above sent, with each byte appended as two hexadecimal
 * digits on the left and as the raw character on the right.
 */
#include "rig/debug_form.h"

#include "main/layout.h"
#include "platform/basic/vb.h"

namespace rig {

namespace {
// The unsigned parameter keeps c >> 4 within 0..15, the bounds of the digit table; 0xFE gives
// "FE".
std::string HexPair(unsigned char c) {
  static const char* digits = "0123456789ABCDEF";
  return {digits[c >> 4], digits[c & 15]};
}
}  // namespace

DebugFormF::DebugFormF() : ui::Form("DebugFormF") {
  Caption = "Debug Window";
  Move(0, 0, 7000, 5000);
  mainwin::Place(Label1, 120, 60, 1500, 240).Caption = "Received";
  mainwin::Place(PacketRCV, 120, 300, 3300, 1800).MultiLine = true;
  mainwin::Place(AscText, 3500, 300, 3300, 1800).MultiLine = true;
  mainwin::Place(Label2, 120, 2160, 1500, 240).Caption = "Sent";
  mainwin::Place(PacketSend, 120, 2400, 3300, 1500).MultiLine = true;
  mainwin::Place(AscSend, 3500, 2400, 3300, 1500).MultiLine = true;
  mainwin::Place(Check1, 120, 4000, 1200, 285).Caption = "Pause";
}

void DebugFormF::DisplayTX(std::string_view text) {
  // Bytes that come during a pause are dropped, not shown later.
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
    // A line feed also breaks the line in the hexadecimal box, after its own "0A".
    if (pair == "0A") pair += "\r\n";
    PacketRCV.Text = PacketRCV.Text() + pair;
    AscText.Text = AscText.Text() + c;
  }
}

}  // namespace rig
