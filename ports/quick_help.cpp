/*
 * Shows a fixed help text in a small window that stays in front until its button closes it. The
 * constructor does all the building: it sizes the form, copies the text into a scrolling box and
 * ties the button to its handler. Loading the form then only raises it above the others, and the
 * button unloads it. HelpText gives out the same constant that the box is filled from, so both
 * have one source.
 */
#include "ports/quick_help.h"


namespace ports {

namespace {

// Lines of about 60 characters (the width of the box), CR LF between them; the first
// indented by a tab.
constexpr std::string_view kHelp =
    "\tTo determine what device is assigned to what\r\n"
    "com port: pick the device of each com port in its drop down\r\n"
    "list: a rig name, ANTENNA for the rotator, PACKET for the\r\n"
    "TNC, PADDLE for a paddle, or Winkey for the keyer. Then set\r\n"
    "the speed, start bits and stop bits of that port (not needed\r\n"
    "for the Winkey). To change the keying line of a rig, click\r\n"
    "its device in the drop down list and then click the keying\r\n"
    "line in the Keyer frame. To change the speed or bits of a\r\n"
    "port, click its device and then change them. The parallel\r\n"
    "port of the antenna switch is chosen with LPT1 or LPT2 on\r\n"
    "the right, and a paddle on a parallel port with its Lpt1 or\r\n"
    "Lpt2 option. To use the Winkey, choose Winkey as the device\r\n"
    "of the com port it sits on, make that com port the keying\r\n"
    "line of the rig, and choose its output KEY1 or KEY2.\r\n"
    "\r\n"
    "Remote operation: when the station is run through a remote\r\n"
    "control program, you hear neither the Winkey nor the rig's\r\n"
    "side tone, and Torvin and the keyer of the logger would both\r\n"
    "need the rig. Torvin solves this with two pairs of virtual\r\n"
    "serial ports. On Linux a pair is made with socat (for\r\n"
    "example: socat pty,link=/tmp/com15,raw\r\n"
    "pty,link=/tmp/com16,raw) and each end is given a port number\r\n"
    "in comports.ini (COM15=/tmp/com15); a logger that runs under\r\n"
    "Wine reaches the other end through a link in its dosdevices\r\n"
    "folder. One pair links CW Skimmer or N1MM to Torvin, the\r\n"
    "other carries the keyer traffic of the logger. Example:\r\n"
    "pairs COM13/COM14 and COM15/COM16. The skimmer or logger\r\n"
    "uses COM15 as its rig port with a rig type of Kenwood, and\r\n"
    "the CWSkimmer or N1MM port of Torvin is set to 15 (Com 15\r\n"
    "above): Torvin talks to the rig and passes the traffic on.\r\n"
    "Set the Winkey up as usual for its output, for example on\r\n"
    "COM3: Winkey as the device of COM3 and COM3 as the keying\r\n"
    "line of the rig. The logger drives its keyer on COM13 and\r\n"
    "the Winkey In port of Torvin is COM14. The keyer traffic of\r\n"
    "the logger then reaches the Winkey, and after you switch on\r\n"
    "the Speaker button of the main window Torvin plays the sent\r\n"
    "Morse as audio, which the remote operator can hear.";

}  // namespace

QuickHelp::QuickHelp() : ui::Form("QuickHelp") {
  Caption = "Quick Help";
  // The outer size is the client area plus 120 for the width and 465 for the height, so 6780 x
  // 5280. The controls are placed in client units: the button ends at 4470 + 285 = 4755, inside
  // the 4815.
  Move(0, 0, 6660 + 120, 4815 + 465);  // client area 6660 x 4815
  Text1.Move(345, 240, 5850, 4095);
  // Needed for the CR LF pairs in the text to break the lines.
  Text1.MultiLine = true;
  Text1.ScrollBars = 2;
  Text1.Text = std::string(kHelp);
  Command1.Move(5280, 4470, 870, 285);
  Command1.Caption = "Quit";
  Command1.Click.set([this] { Command1_Click(); });
}

// The view points at a constant with static storage, so it stays valid after any window is gone,
// and no window is needed to get it.
std::string_view QuickHelp::HelpText() { return kHelp; }

void QuickHelp::Form_Load() { ui::SetTopMost(*this, true); }

// The unload is the last step; nothing of the form is touched after it.
void QuickHelp::Command1_Click() { ui::Forms::Unload(*this); }

}  // namespace ports
