#pragma once
// Procedures of the main window for the rig command engine: the rig definition, symbolic
// commands and their expansion into the bytes written to the rig port.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/engine_state.h"
#include "station_if/hub.h"

namespace rig {

class Origins;      // rig/origin.h
class OriginScope;
struct ToggleStates;  // rig/toggles.h
enum class Vfo : unsigned char;  // rig/vfo.h
class Session;
class RigFamily;
class RigFormPort;
struct CommandInputs;
struct FreqInputs;
struct Report;
struct RigDefinition;
struct RigQuirks;
enum class Reach;

// The main window's side of the rig: it holds the session and reaches it through the
// procedures below; what the rig reports reaches tuning/ and panel/ through DrawReport.
class Engine : public virtual station::Hub {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The session itself, for rig/, rigwin/ and the tests (include rig/session.h to use it).
  Session& RigSession() { return *session_; }
  const Session& RigSession() const { return *session_; }

  // ---- the session as the other subsystems see it

  // The selected model's definition (rig/rig_def.h), as loaded.
  const RigDefinition& Definition() const;
  // A definition given whole, as if loaded (the tests' rigs).
  void SetDefinition(const RigDefinition& definition);
  // The family of the rig ("KENWOOD", "YAESU", "ICOM", "TEN-TEC", any case), as rig.ini says.
  const std::string& RigType() const;
  void SetRigType(const std::string& type);
  // The rig's family as LoadRig chose it (rig/family.h): what its protocol asks of the window.
  const RigFamily& Family() const;
  // The quirks of the model RigName (rig/rig_def.h), found again when the model changed.
  const RigQuirks& ModelQuirks();
  // Where the change being made comes from; the operators' requests by value.
  Origins& Changes();
  // "A Info", "RCV", "PR", RIT and XIT.
  ToggleStates& Toggles();
  const ToggleStates& Toggles() const;
  // The VFO in use (SetVfo sets and draws it).
  Vfo VfoInUse() const;
  void SetVfoInUse(Vfo vfo);
  // Split: a split key (a function key captioned "SPLT") is on.
  bool SplitOn() const;
  bool IsSplitKey(int n) const;
  // The on/off flags of F1..F9 (1..9), the "xBand" toggle and "xUSER5".."xUSER8" (5..8).
  bool& FunctionKeyFlag(int n);
  bool& BandToggleFlag();
  bool& UserToggleFlag(int n);
  // The meter selector of the last meter command ("0" none).
  const std::string& MeterNumber() const;
  void SetMeterNumber(const std::string& number);
  // The next byte-coded reply is taken as a frequency.
  void ExpectFrequencyReply();
  // Full scale of the side-tone value.
  double ToneScale() const;
  void SetToneScale(double scale);
  // Hexadecimal pairs to bytes as the session converts them (rig::Session::ConvertHex).
  std::string ConvertHex(std::string& text);
  // Writes bytes to the rig port while it reaches the rig as `reach` (rig/port.h) asks.
  bool Send(std::string_view bytes, Reach reach);
  // A frequency (kHz) the band logic knows.
  static bool ValidFrequency(double kHz);

  // The levels being written now come from the rig (a reply, the slider set-up, the power
  // sequence, the peer's values): the bars show them and send nothing until released. One
  // hold for all of them: whichever releases it releases it.
  void HoldLevels();
  void ReleaseLevels() { levelHold_.reset(); }
  bool LevelsHeld() const { return levelHold_ != nullptr; }

  // Sends the rig command of a symbolic name ("XUSB", "XGETFREQ", "xBand", "ALC" ...),
  // compared exactly. Nothing is sent before the main window has started, while no rig
  // port is selected, or when the rig definition holds no command for the name; the
  // serial monitor shows what goes out, the rig port receives it only when it is open and
  // is the selected rig port.
  void SendData(std::string_view name);

  // Loads the definition of the model RigName from "rigsetup.mdb" into cleared fields and
  // sets up captions, slider titles and ranges and the side-tone scale. The argument is not
  // used. False when nothing was loaded ("NONE", a damaged database, no such row);
  // everything then stays as it was.
  bool SetRig(std::string_view unused = {});
  // Checks the rig database's tables as the program starts; what is wrong is said once
  // (the selected rig's row is SetRig's to check). SetRig also checks the database, and
  // when it cannot read the rig's row it keeps the reason in RigDefProblem and says it once.
  void CheckRigDatabase();
  // Says a message about the rig database in a message box and on standard error, unless
  // it is the message said last.
  void SayRigDatabaseProblem(const std::string& message);


  // ---- the rig port

  // Opens the rig port MSComm1 on the rig port (RigPort()) with the speed in Rspeed and the stop
  // bits in Rstop (no parity, 8 data bits), RTS and DTR as the port's profile says, and
  // then sets up the sliders. Nothing for the rig "NONE", a hidden main window or port
  // "0"; a port that does not open stays closed without a message. The argument is not
  // used.
  void InitComm(std::string_view unused = {});
  // Receive event of the rig port: reads the reply, or throws the input away while
  // DropRepliesFlag is set.
  void MSComm1_OnComm();
  // The rig port went away under the program (cable pulled, device gone): the power and
  // polling lamps go out and the message area says so until the port is open again.
  void MSComm1_OnLost();
  // Puts a notice about the rig port into the message area (the full reason in its tool
  // tip) and keeps it there; an empty notice ends it.
  void ShowRigPortNotice(const std::string& notice, const std::string& detail);
  // Fits the slider panel to the rig definition (ranges, enabled controls, the "A Info"
  // lamp) and asks the rig for the value of each slider it has a query for, one query at a
  // time, each waiting up to kSliderQueryWait seconds for its reply while other events run.
  // Nothing while the power button is off.
  void InitSlides();
  // How long a slider query waits for its reply (seconds).
  static constexpr double kSliderQueryWait = 2.5;

  // ---- replies

  // Reads what the rig sent until a reply looks complete (a ";", or no further byte for
  // 0.05 s; at most kReplyReadLimit seconds in all), shows it in the serial monitor, adds
  // it to RcvBuffer and parses it into the main window. Returns at once when a call is
  // already running. The argument is not used.
  void GetData(std::string_view unused = {});
  // The part of GetData after the reading: the serial monitor's echo, then the session's
  // parse (TakeBytes), each report drawn as it comes. Text replies are parsed one at a
  // time; while ReplyMuteTicks runs, what came is dropped unread.
  void TakeReply(std::string_view input);
  // Draws what the rig reported: the tuning display's part, then the panel's (each drawn in
  // one place, DrawTuningReport and DrawPanelReport). Nothing goes back to the rig.
  void DrawReport(const Report& report);

  // The rig's split as it reported it: every split key's state set and its face drawn;
  // nothing is sent.
  void SetSplit(bool on);

  // ---- set-frequency command

  // Tells the rig the station's frequency (with the "B = A" flags: freq, or freq + 2 kHz,
  // into VFO B), then pushes it to the emulated-rig link and reloads the function keys.
  // Nothing before the main window has started or while no rig port is selected.
  void SendFreq(std::string& freq);
  void SendFreq(std::string&& freq) { SendFreq(freq); }
  // The bytes SendFreq writes for the current definition and display ("" when none, and
  // for every frequency ValidFrequency refuses).
  std::string BuildFreqCommand(const std::string& freq);
  // The "PEGASUS" rig: writes its initialisation and receive command for the frequency
  // (kHz) to the open rig port and returns its transmit command ("" when the frequency
  // cannot be expressed).
  std::string PegasusCommand(double kHz);


  // How long one GetData call reads at most, however the rig keeps sending (seconds).
  static constexpr double kReplyReadLimit = 2.0;

 protected:
  friend class RigFormPort;
  Engine& F() { return *this; }
  // Connects the rig port's receive and lost events (the main window's load).
  void WireRigPort();
  Session& S() { return *session_; }
  const Session& S() const { return *session_; }

 private:
  // What a command is expanded from, as the main window shows it now.
  CommandInputs CommandInputsNow();
  // The frequency of the set-frequency command in kHz (the "B = A" flags choose freq or
  // freq + 2 kHz), after the blanks left the stored template.
  double SetFreqKHz(const std::string& freq);
  // The set-frequency command's inputs besides the frequency, as the main window shows them.
  FreqInputs FreqInputsNow();
  // Slider set-up and queries, under the flags InitSlides holds.
  void SetUpSliders();
  std::shared_ptr<OriginScope> levelHold_;  // shared: it goes without rig/origin.h here

  std::unique_ptr<Session> session_;
  std::unique_ptr<RigFormPort> port_;  // the session's RigPort once the port is wired
};

}  // namespace rig
