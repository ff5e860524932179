#pragma once
// Procedures of the main window for the rig command engine: the rig definition, symbolic
// commands and their expansion into the bytes written to the rig port.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rigwin/engine_state.h"

namespace mainwin {
class RigForm;
}
namespace widgets {
class CandyButton;
}

namespace rig {

class Engine;

// The rig port as the session sees it: MSComm1, ready while it is the selected rig port
// (Rport) and open; paced writes wait for its line (OutputLatest).
class RigFormPort : public Port {
 public:
  explicit RigFormPort(Engine& engine) : engine_(engine) {}
  bool Ready() const override;
  bool IsOpen() const override;
  void Write(std::string_view bytes) override;
  void WriteLatest(std::string_view key, std::string_view bytes, std::function<void()> written) override;

 private:
  Engine& engine_;
};

class Engine : public Session, public EngineState {
 public:
  // The levels being written now come from the rig (a reply, the slider set-up, the power
  // sequence, the peer's values): the bars show them and send nothing until released. One
  // hold for all of them: whichever releases it releases it.
  void HoldLevels();
  void ReleaseLevels() { levelHold_.reset(); }
  bool LevelsHeld() const { return levelHold_.has_value(); }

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

  // Opens the rig port MSComm1 on the port in Rport with the speed in Rspeed and the stop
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

  // ---- set-frequency command

  // Tells the rig the frequency of FreqDisp (with the "B = A" flags: freq, or freq + 2 kHz,
  // into VFO B), then pushes it to the emulated-rig link and reloads the function keys.
  // Nothing before the main window has started or while no rig port is selected.
  void SendFreq(std::string& freq);
  void SendFreq(std::string&& freq) { SendFreq(freq); }
  // The bytes SendFreq writes for the current definition and display ("" when none, and
  // for every frequency ValidFrequency refuses).
  std::string BuildFreqCommand(const std::string& freq);
  // The "PEGASUS" rig: writes its initialisation and receive command for the frequency
  // text (kHz) to the open rig port and returns its transmit command ("" when the
  // frequency cannot be expressed).
  std::string PegasusCommand(const std::string& freqText);


  // How long one GetData call reads at most, however the rig keeps sending (seconds).
  static constexpr double kReplyReadLimit = 2.0;

 protected:
  friend class RigFormPort;
  mainwin::RigForm& F();
  // Connects the rig port's receive and lost events (the main window's load).
  void WireRigPort();

 private:
  // What a command is expanded from, as the main window shows it now.
  CommandInputs CommandInputsNow();
  // The button of a flag toggle a command changed.
  widgets::CandyButton& ToggleButtonOf(ToggleButton button, int index);
  // The frequency text of the set-frequency command (kHz, shortest form; the "B = A"
  // flags choose freq or freq + 2 kHz), after the blanks left the stored template.
  std::string SetFreqText(const std::string& freq);
  // The set-frequency command's inputs besides the frequency, as the main window shows them.
  FreqInputs FreqInputsNow();
  // Slider set-up and queries, under the flags InitSlides holds.
  void SetUpSliders();
  std::optional<OriginScope> levelHold_;

  RigFormPort port_{*this};  // the session's RigPort once the port is wired
};

}  // namespace rig
