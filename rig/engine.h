#pragma once
// Procedures of the main window for the rig command engine: the rig definition, symbolic
// commands and their expansion into the bytes written to the rig port.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rig/engine_state.h"

namespace mainwin {
class RigForm;
}

namespace rig {

struct CommandEntry;  // how a symbolic name chooses its template

class Engine : public EngineState {
 public:
  // Sends the rig command of a symbolic name ("XUSB", "XGETFREQ", "xBand", "ALC" ...),
  // compared exactly. Nothing is sent before the main window has started, while no rig
  // port is selected, or when the rig definition holds no command for the name; the
  // serial monitor shows what goes out, the rig port receives it only when it is open and
  // is the selected rig port.
  void SendData(std::string_view name);

  // Loads the definition of the model RigName from "rigsetup.mdb" into cleared fields and
  // sets up captions, slider titles and ranges and the side-tone scale. The argument is not
  // used. False when nothing was loaded ("NONE", no database, no such row); everything then
  // stays as it was.
  bool SetRig(std::string_view unused = {});

  // One pair of hexadecimal digits to the byte it stands for ("FE" gives "\xFE"); a longer
  // text gives its pairs from the last to the first. "" on failure, with MessageText set.
  // Outside the KENWOOD family the argument is trimmed, padded and stripped of blanks in
  // place; for KENWOOD rigs the text comes back unchanged.
  std::string ConvertHex(std::string& text);
  // The value of a text of hexadecimal digits (other characters count as 0); 0 for texts
  // longer than 12 characters; nothing for an empty text.
  std::optional<double> ConvertDec(std::string_view text);

 protected:
  mainwin::RigForm& F();

 private:
  // Chooses the template of a known name; false when the call ends there.
  bool SelectTemplate(const CommandEntry& e, std::string& cmd, std::string& tpl);
  // Reply description, blanks, address, slider values, meter and AGC texts, bytes.
  void Expand(const CommandEntry* e, const std::string& cmd, std::string& tpl);
  // Echo, rig port, FT-DX VFO swap, Ten-Tec clean-up.
  void Transmit(const std::string& out);
};

// Every symbolic name the engine knows, spelt as callers pass it.
const std::vector<std::string_view>& SymbolicNames();

}  // namespace rig
