/*
 * Carries settings between the lines of rig.ini and the fields of the main window. InitRig hands
 * the lines to ApplyRigLine in file order; one line may hold several keys, a later line overrides
 * an earlier one, and a missing key leaves its field as it was. The port tables filled by
 * ApplyPortKeys stay in the form and feed the rig port boxes once a port number is given. SaveRig
 * goes the other way, with a rewrite plan built from some of these fields.
 */
#include "main/settings_file.h"

#include "settings/number_forms.h"
#include "main/rig_form.h"
#include "settings/rig_ini.h"
#include "platform/basic/vb.h"

namespace mainwin {

using rigini::ValueOf;

namespace {

// The leading decimal number of a value as a 16-bit integer; nullopt when it does not fit.
std::optional<int16_t> LeadingInt(std::string_view value) { return vb::CInt(vb::Val(value)); }

// The whole value as a number, rounded down; nullopt when it is not a number (an empty
// value included) or does not fit 16 bits.
std::optional<int16_t> WholeNumberDown(std::string_view value) {
  auto d = vb::ToDouble(value);
  if (!d) return std::nullopt;
  // Int rounds down before the 16-bit check, so 2.7 gives 2 and -2.5 gives -3.
  return vb::CInt(vb::Int(*d));
}

}  // namespace

void SettingsFile::ApplyPortKeys(const std::string& line, int n) {
  auto& f = F();
  if (auto v = ValueOf(line, rigini::PortKey("KEYERPORT", n))) f.KeyerPorts[n] = vb::Trim(*v);
  // Only the first four characters count, and only the value 1 sets the flag: "1" gives true, "0"
  // or "-1" false. Without the key the flag keeps its state.
  if (auto v = ValueOf(line, rigini::PortKeyNoBlank("RTSON", n))) f.PortRtsOn[n] = vb::Val(vb::Mid(*v, 1, 4)) == 1;
  if (auto v = ValueOf(line, rigini::PortKeyNoBlank("DTRON", n))) f.PortDtrOn[n] = vb::Val(vb::Mid(*v, 1, 4)) == 1;
  if (auto v = ValueOf(line, rigini::PortKey("RIG", n))) f.PortDevices[n] = vb::Trim(*v);
  if (auto v = ValueOf(line, rigini::PortKey("SPEED", n))) f.PortSpeeds[n] = vb::Trim(*v);
  if (auto v = ValueOf(line, rigini::PortKey("STARTBIT", n))) f.PortStartBits[n] = vb::Trim(*v);
  if (auto v = ValueOf(line, rigini::PortKey("STOPBIT", n))) f.PortStopBits[n] = vb::Trim(*v);
}

// A value that does not fit its target skips that key only; the line's other keys and
// the later lines are still read.
void SettingsFile::ApplyRigPortKeys(const std::string& line) {
  auto& f = F();
  if (auto v = ValueOf(line, "RIGSPEED=")) f.Rspeed.Text = *v;
  if (auto v = ValueOf(line, "RIGPORT=")) f.SetRigPort(PortSelector::RigPortOfText(*v));
  if (auto v = ValueOf(line, "RIGSTART=")) f.Rstart.Text = *v;
  if (auto v = ValueOf(line, "RIGSTOP=")) f.Rstop.Text = *v;
  if (auto v = ValueOf(line, "RIGNUMBER=")) {
    f.RIGNUMBER = vb::Trim(*v);
    f.MarkRigAddress();
  }
}

void SettingsFile::ApplyRigLine(const std::string& line, std::string_view port) {
  auto& f = F();
  if (auto v = ValueOf(line, "BODYCOLOR=")) {
    if (auto c = rigini::ColourOf(vb::Val(*v))) f.BodyColor = *c;
  }
  if (auto v = ValueOf(line, "SCREENCOLOR=")) {
    if (auto c = rigini::ColourOf(vb::Val(*v))) {
      f.SCREENCOLOR = *c;
      f.ActiveScreenColor = 0;
    }
  }
  if (auto v = ValueOf(line, "SCREENMETER=")) {
    if (auto n = LeadingInt(*v)) f.SCREENMETER = *n;
  }
  if (auto v = ValueOf(line, "CWSKIMMER=")) {
    // Two characters are read, so "123" counts as 12.
    if (auto n = LeadingInt(vb::Mid(*v, 1, 2))) f.CWSKIMMER = *n;
  }
  if (auto v = ValueOf(line, "PDOFFSET=")) f.PDOFFSET = *v;
  if (auto v = ValueOf(line, "XRIG=")) f.RigName = vb::Trim(*v);
  if (auto v = ValueOf(line, "PADDLECOM=")) {
    if (auto n = WholeNumberDown(*v)) f.PADDLECOM = *n;
  }
  if (auto v = ValueOf(line, "PADDLELPT=")) {
    if (auto n = WholeNumberDown(*v)) f.PADDLELPT = *n;
  }
  if (auto v = ValueOf(line, "RIGTYPE=")) f.SetRigType(vb::Trim(*v));
  // The text DIRECTINVERT= also contains INVERT=, so a line holding the longer key is passed over
  // here. Any non-zero number is stored as 1.
  if (auto v = ValueOf(line, "INVERT="); v && vb::InStr(line, "DIRECTINVERT=") == 0) f.INVERT = vb::Val(*v) != 0 ? 1 : 0;

  // Only the start-up value " " takes the boxes from the file's own rig port keys. A port from 0
  // to 8 fills them from its profile and replaces a RigName just set by XRIG=; other text does
  // neither.
  if (port == " ") {
    ApplyRigPortKeys(line);
  } else if (auto n = vb::CInt(port); n && *n >= 0 && *n <= 8) {
    // the profile of the selected port, as the tables stand before this line's port keys
    f.Rspeed.Text = f.PortSpeeds[*n];
    f.SetRigPort(*n);
    f.Rstart.Text = f.PortStartBits[*n];
    f.Rstop.Text = f.PortStopBits[*n];
    f.RigName = f.PortDevices[*n];
  }

  // All eight ports are stored whatever port was asked for, so a later InitRig("3") begins with
  // the tables of the start-up reading.
  for (int n = 1; n <= 8; ++n) ApplyPortKeys(line, n);

  for (int slot = 1; slot <= 15; ++slot) {
    if (auto v = ValueOf(line, rigini::BandKey("BANDREM", slot))) f.BandMemory[slot].Freq = *v;
    if (auto v = ValueOf(line, rigini::BandKey("BANDMODE", slot))) f.BandMemory[slot].Mode = *v;
  }
}

void SettingsFile::InitRig(std::string_view port) {
  auto& f = F();
  if (auto lines = rigini::ReadLines()) {
    for (const auto& line : *lines) ApplyRigLine(line, port);
  }
  // Runs even when rig.ini gave no lines, and after the loop because the caption shows the RigName
  // settled there.
  f.Caption = f.RigName;
  f.SetMeterWord("ALC");
  f.SendData("ALC");
  f.SetRig();
  f.ScreenC("");
  f.ScreenM("");
}

bool SettingsFile::SaveRig(std::string_view rigName) {
  auto& f = F();
  rigini::WaitForTemp();
  // Must precede the plan, which copies RigName into its XRIG= line.
  if (!rigName.empty()) f.RigName = std::string(rigName);

  rigini::RewritePlan plan;
  plan.keys = {
      {"SCREENMETER", "SCREENMETER=" + vb::Str(f.SCREENMETER), {}},
      {"BODYCOLOR", "BODYCOLOR=" + vb::Str(static_cast<double>(f.BodyColor)), {}},
      {"XRIG=", "XRIG=" + f.RigName, {}},
      {"RIGTYPE", "RIGTYPE=" + f.RigType(), {}},
      {"SCREENCOLOR", "SCREENCOLOR=" + vb::Str(static_cast<double>(f.SCREENCOLOR)), {}},
  };
  for (int slot = 1; slot <= 15; ++slot) {
    std::string rem = rigini::BandKey("BANDREM", slot), mode = rigini::BandKey("BANDMODE", slot);
    plan.keys.push_back({rem, rem + f.BandMemory[slot].Freq, "BANDREM"});
    plan.keys.push_back({mode, mode + f.BandMemory[slot].Mode, "BANDMODE"});
  }
  // appended: XRIG, RIGTYPE, SCREENCOLOR, SCREENMETER, BODYCOLOR, all BANDREM, all BANDMODE
  plan.appendOrder = {2, 3, 4, 0, 1};
  // These are positions in plan.keys: five fixed keys, then a BANDREM and BANDMODE pair per slot.
  // Slot 0 gives 5 and 6, slot 14 gives 33 and 34, so another fixed key would shift both formulas.
  for (size_t slot = 0; slot < 15; ++slot) plan.appendOrder.push_back(5 + 2 * slot);
  for (size_t slot = 0; slot < 15; ++slot) plan.appendOrder.push_back(6 + 2 * slot);

  if (!rigini::RewriteNow(plan)) return false;

  f.Caption = f.RigName;
  f.SetMeterWord("ALC");
  f.SendData("ALC");
  f.SetRig();
  return true;
}

}  // namespace mainwin
