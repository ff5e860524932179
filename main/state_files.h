#pragma once
// Procedures of the main window for the window state files RIGform.Pos (position, memory
// channel texts, open tool windows, colours, options: 231 lines) and RIGMEM.MEM (the four
// memory tables: 324 lines).

namespace mainwin {
class RigForm;
}

namespace mainwin {

class StateFiles {
 public:
  // Reads RIGform.Pos when it exists (a load step) and reopens the tool windows flagged in
  // it; afterwards an empty LoggerProgram and body-colour letter get their defaults, on a
  // first start too. False when the file does not exist or cannot be read.
  bool ReadFormPos();
  // Writes RIGform.Pos (a shutdown step); asks the tool windows for their visibility.
  // False when it was not saved (an open files::SaveReport learns why).
  bool WriteFormPos();
  // Reads RIGMEM.MEM into the four memory tables; a file that ends early or a number that
  // does not fit ends the reading, entries read so far keep their new values.
  void GetMem();
  // Writes the four memory tables to RIGMEM.MEM; false when it was not saved.
  bool SaveMem();

 protected:
  mainwin::RigForm& F();

 private:
  void ApplyPosDefaults();
};

}  // namespace mainwin
