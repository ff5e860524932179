// Saving the port settings: the unload after a Save button applies the default rig port to
// the main window, rewrites rig.ini with every key of this window and reopens the ports.
#include <string>
#include <utility>
#include <vector>

#include "accessories/ant_cont_f.h"
#include "cluster/comm_form.h"
#include "station_if/hub.h"
#include "settings/rig_ini.h"
#include "platform/basic/resume.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "ports/port_tables.h"
#include "ports/rig_speed_f.h"

namespace ports {

namespace rigini = rigini;

void RigSpeedF::Form_Unload(int&) {
  if (DiscardOnClose) {
    DiscardOnClose = false;
    return;
  }
  SaveAndApply();
}

void RigSpeedF::SaveAndApply() {
  auto& f = station::Main();

  // the default rig port
  const std::pair<ui::OptionButton*, int> defaults[] = {{&Option7, 1},  {&Option8, 2},  {&Option9, 3},
                                                                {&Option10, 4}, {&Option12, 5}, {&Option13, 6},
                                                                {&Option14, 7}, {&Option15, 8}};
  for (const auto& [option, port] : defaults)
    if (option->Value()) f.SetRigPort(port);
  clk::DoEvents();

  // Its speed: the speed stored for the default rig port. (The speed options show the port
  // whose list was used last, which need not be the rig's.) Without such a port, the
  // option shown.
  int p = f.RigPort();
  const std::string* portSpeed = p >= 1 && p <= 8 ? &f.PortSpeeds[static_cast<size_t>(p)] : nullptr;
  if (portSpeed && !vb::Trim(*portSpeed).empty()) {
    f.Rspeed.Text = *portSpeed;
  } else {
    const auto& speeds = Speeds();
    auto options = SpeedOptions();
    for (size_t k = 0; k < speeds.size(); ++k)
      if (options[k]->Value()) f.Rspeed.Text = speeds[k];
  }

  p = f.RigPort();
  if (p > 0 && p <= 8) ComPort(p - 1).SetFocus();  // recalls port p unless the page-0 Save runs
  CurrentPort = static_cast<int16_t>(p >= -32768 && p <= 32767 ? p : 0);
  clk::DoEvents();

  // the device on the default rig port is the rig model; an emptied list means no rig
  if (p >= 1 && p <= 8) {
    const std::string model = ComPort(p - 1).Text();
    f.RigName = vb::Trim(model).empty() ? std::string("NONE") : model;
  }
  vb::ResumeNext([&] { f.SetRig(); });
  clk::DoEvents();

  rigini::WaitForTemp();
  std::string error;
  if (!RewriteRigIni(&error))
    ui::MsgBox("The port settings could not be written to rig.ini: " + error, ui::vbOKOnly);

  vb::ResumeNext([&] { f.InitComm(); });
  const int keyerPort = f.KeyerPortNumber(p);
  if (OpenKeyerOnSave && keyerPort != 0) vb::ResumeNext([&] { f.OpenPort(keyerPort); });
  SaveInProgress = false;
  vb::ResumeNext([&] { f.InitComm1(); });

  for (int i = 8; i <= 18; ++i)
    if (Option42(i).Value()) f.WinkeyInPort = static_cast<int16_t>(i);
}

namespace {

std::string Signed(int v) { return vb::Str(v); }  // " 3", "-1"
std::string Flag(bool on) { return on ? "True" : "False"; }

struct SaveKey {
  std::string match;  // searched in the upper-cased line
  std::string line;   // the line written
};

}  // namespace

// The rewrite goes line by line, each line tested against every key in the table's order
// with the values of the moment: a line taken for the start or stop bits of the current
// port sets the main window's bit box, which the later "RIGSTART"/"RIGSTOP" lines carry.
bool RigSpeedF::RewriteRigIni(std::string* error) {
  auto& f = station::Main();
  auto& comm = ui::Forms::get<cluster::CommForm>();
  auto& ant = ui::Forms::get<accessories::AntContF>();

  auto keys = [&] {
    std::vector<SaveKey> k;
    k.push_back({"INVERT=", "INVERT=" + Signed(f.INVERT)});
    k.push_back({"RIGPORT", "RIGPORT=" + std::to_string(f.RigPort())});
    k.push_back({"RIGSPEED", "RIGSPEED=" + f.Rspeed.Text()});
    for (int n = 1; n <= 8; ++n) {
      const std::string dtr = rigini::PortKeyNoBlank("DTRON", n), rts = rigini::PortKeyNoBlank("RTSON", n);
      k.push_back({dtr, dtr + (f.PortDtrOn[n] ? "1" : "0")});
      k.push_back({rts, rts + (f.PortRtsOn[n] ? "1" : "0")});
    }
    k.push_back({"RIGSTART", "RIGSTART=" + f.Rstart.Text()});
    k.push_back({"XRIG=", "XRIG=" + f.RigName});
    k.push_back({"PADDLECOM=", "PADDLECOM=" + Signed(f.PADDLECOM)});
    k.push_back({"WINKEY1=", "WINKEY1=" + Signed(f.WINKEY1)});
    k.push_back({"WINKEY2=", "WINKEY2=" + Signed(f.WINKEY2)});
    k.push_back({"PADDLELPT=", "PADDLELPT=" + Signed(f.PADDLELPT)});
    k.push_back({"RIGTYPE", "RIGTYPE=" + f.RigType()});
    k.push_back({"COMMSPEED=", "COMMSPEED=" + comm.Cspeed.Text()});
    k.push_back({"COMMPORT=", "COMMPORT=" + std::to_string(comm.TncPort())});
    k.push_back({"ANTPORT", "ANTPORT=" + std::to_string(ant.RotatorPort())});
    k.push_back({"ANTSPEED", "ANTSPEED=" + ant.Rspeed.Text()});
    k.push_back({"ANTSTART", "ANTSTART=" + ant.Rstart.Text()});
    k.push_back({"ANTSTOP", "ANTSTOP=" + ant.Rstop.Text()});
    k.push_back({"ANTLPT1=", "ANTLPT1=" + Flag(Option16.Value())});
    k.push_back({"ANTLPT2=", "ANTLPT2=" + Flag(Option17.Value())});
    k.push_back({"XPADJUST=", "XPADJUST=NO"});  // no control sets it; kept for the file's readers
    k.push_back({"CWSKIMMER=", "CWSKIMMER=" + std::to_string(f.CWSKIMMER)});
    k.push_back({"KYMODX=", "KYMODX=" + KEYMODEx.Text()});
    k.push_back({"POT2=", "POT2=" + Flag(TwoLeads.Value() == 1)});
    k.push_back({"PIN5=", "PIN5=" + PIN5x.Text()});
    k.push_back({"SIDETONE=", "SIDETONE=" + SideToneF.Text()});
    k.push_back({"REVPADDLE=", "REVPADDLE=" + Flag(RevPaddlex.Value() == 1)});
    k.push_back({"IGNOREPOT=", "IGNOREPOT=" + Flag(IgnoreSpeedPot.Value() == 1)});
    k.push_back({"HANGTIME=", "HANGTIME=" + HangTimex.Text()});
    k.push_back({"XLEADTIME=", "XLEADTIME=" + LeadTimex.Text()});
    k.push_back({"XTAILTIME=", "XTAILTIME=" + TailTimex.Text()});
    k.push_back({"PTTLEADTIME=", "PTTLEADTIME=" + PTTLead.Text()});
    k.push_back({"PTTTAILTIME=", "PTTTAILTIME=" + PTTtail.Text()});
    k.push_back({"FIRSTCHARZ=", "FIRSTCHARZ=" + FirstCharz.Text()});
    k.push_back({"KEYINGCOMPX=", "KEYINGCOMPX=" + KeyingCompx.Text()});
    k.push_back({"SIDETONE2=", "SIDETONE2=" + Flag(Sidetone2x.Value() == 1)});
    k.push_back({"USE2ND=", "USE2ND=" + Flag(SecOutput.Value() == 1)});
    k.push_back({"PADONLYSIDE=", "PADONLYSIDE=" + Flag(PaddleOnly.Value() == 1)});
    k.push_back({"RIGSTOP", "RIGSTOP=" + f.Rstop.Text()});
    k.push_back({"RIGNUMBER", "RIGNUMBER=" + f.RIGNUMBER});
    for (int n = 1; n <= 8; ++n) {
      const std::string rig = rigini::PortKey("RIG", n), keyer = rigini::PortKey("KEYERPORT", n),
                        speed = rigini::PortKey("SPEED", n), start = rigini::PortKey("STARTBIT", n),
                        stop = rigini::PortKey("STOPBIT", n);
      k.push_back({rig, rig + f.PortDevices[n]});
      k.push_back({keyer, keyer + f.KeyerPorts[n]});
      k.push_back({speed, speed + f.PortSpeeds[n]});
      k.push_back({start, start + f.PortStartBits[n]});
      k.push_back({stop, stop + f.PortStopBits[n]});
    }
    return k;
  };
  auto indexOf = [](const std::vector<SaveKey>& k, const std::string& match) {
    for (size_t i = 0; i < k.size(); ++i)
      if (k[i].match == match) return i;
    return k.size();
  };

  auto lines = rigini::ReadLinesAsWritten();  // copied as they stand
  if (!lines) {
    if (error) *error = "rig.ini cannot be read";
    return false;
  }
  // entries without a keying line are stored as "NONE" (while a file is copied)
  if (!lines->empty())
    for (int n = 1; n <= 8; ++n)
      if (f.KeyerPorts[n].empty()) f.KeyerPorts[n] = "NONE";

  const int current = CurrentPort;
  const std::string startKey = rigini::PortKey("STARTBIT", current), stopKey = rigini::PortKey("STOPBIT", current);
  auto bitBox = [](ui::TextBox& box, const std::string& bits) {
    const double v = vb::Val(bits);
    if (v < 2) box.Text = "1";
    else if (v == 2) box.Text = "2";
  };

  std::vector<bool> found(keys().size(), false);
  std::vector<std::string> out;
  for (const auto& line : *lines) {
    const std::vector<SaveKey> now = keys();
    // the direct port window's "DIRECTINVERT=" is not this window's "INVERT=" (a key in
    // small letters never matches the upper-cased line)
    const bool direct = vb::InStr(vb::UCase(line), "DIRECTINVERT=") > 0;
    rigini::RewritePlan plan;
    for (size_t i = 0; i < now.size(); ++i)
      plan.keys.push_back({direct && i == 0 ? std::string("(not here)") : now[i].match, now[i].line, {}});
    // every key not held on this line is appended behind it, in key order: what is missing
    // there tells which keys the line held
    std::vector<std::string> result = rigini::ApplyRewrite({line}, plan);
    out.push_back(result.front());
    size_t tail = 1;
    for (size_t i = 0; i < now.size(); ++i) {
      if (tail < result.size() && result[tail] == plan.keys[i].line) {
        ++tail;
        continue;
      }
      found[i] = true;
      if (current >= 1 && current <= 8) {
        if (now[i].match == startKey) bitBox(f.Rstart, f.PortStartBits[current]);
        if (now[i].match == stopKey) bitBox(f.Rstop, f.PortStopBits[current]);
      }
    }
  }

  // the current port's bit lines that will be appended apply to the bit boxes as well, so
  // that the rig port opens with its own bits also from a new file
  if (current >= 1 && current <= 8) {
    const std::vector<SaveKey> before = keys();
    if (!found[indexOf(before, startKey)]) bitBox(f.Rstart, f.PortStartBits[current]);
    if (!found[indexOf(before, stopKey)]) bitBox(f.Rstop, f.PortStopBits[current]);
  }

  // the keys no line held, in this order; the RTSON and DTRON lines only as whole blocks
  const std::vector<SaveKey> now = keys();
  auto append = [&](const std::string& match) {
    const size_t i = indexOf(now, match);
    if (i < now.size() && !found[i]) out.push_back(now[i].line);
  };
  auto anyFound = [&](const char* word) {
    for (int n = 1; n <= 8; ++n)
      if (found[indexOf(now, rigini::PortKeyNoBlank(word, n))]) return true;
    return false;
  };
  for (const char* key : {"INVERT=", "ANTPORT", "ANTSPEED", "ANTSTART", "ANTSTOP", "ANTLPT1=", "ANTLPT2=", "PADDLECOM=",
                          "PADDLELPT=", "XPADJUST=", "RIGPORT", "RIGSPEED", "RIGSTART", "RIGSTOP", "RIGNUMBER", "XRIG=",
                          "RIGTYPE", "COMMSPEED=", "COMMPORT=", "CWSKIMMER=", "KYMODX=", "POT2=", "PIN5=", "SIDETONE=",
                          "REVPADDLE=", "IGNOREPOT=", "HANGTIME=", "XLEADTIME=", "XTAILTIME=", "FIRSTCHARZ=",
                          "KEYINGCOMPX=", "SIDETONE2=", "USE2ND="})
    append(key);
  const bool rtsFound = anyFound("RTSON"), dtrFound = anyFound("DTRON");
  if (!rtsFound)
    for (int n = 1; n <= 8; ++n) out.push_back(now[indexOf(now, rigini::PortKeyNoBlank("RTSON", n))].line);
  if (!dtrFound)
    for (int n = 1; n <= 8; ++n) out.push_back(now[indexOf(now, rigini::PortKeyNoBlank("DTRON", n))].line);
  for (const char* key : {"PADONLYSIDE=", "WINKEY1=", "WINKEY2=", "PTTLEADTIME=", "PTTTAILTIME="}) append(key);
  for (int n = 1; n <= 8; ++n)
    for (const char* word : {"RIG", "SPEED", "STARTBIT", "STOPBIT", "KEYERPORT"}) append(rigini::PortKey(word, n));

  // the wait for other writers is done; a temporary file still there is a leftover
  return files::ReplaceThrough(rigini::FileName, rigini::TempName, files::JoinLines(out), 0.0, error);
}

}  // namespace ports
