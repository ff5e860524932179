#pragma once
// Printing text through the desktop's print system (CUPS, through Qt's print support).
//
// The program prints on its own printer for the run: the system's default printer until
// the operator picks another one in the printer dialog (Linux has no system-wide default
// that a program may set). Each PrintText is one job, ended at once.
//
//   print::PrintText("CQ CQ DE ...", "Courier New", 10);   // "" or the reason it failed
//   print::ChoosePrinter();                                // the dialog; the choice stays
//
// A printer named "pdf:PATH" writes a PDF file instead (the dialog's "Print to File").
#include <functional>
#include <optional>
#include <string>

namespace print {

// Prints the text (Latin-1 bytes) followed by a line end, in the font, on the program's
// printer, as one job. "" when the job was handed over, otherwise why not.
std::string PrintText(const std::string& text, const std::string& fontName, double fontSize);

// The program's printer: "" for the system's default.
const std::string& Printer();
void SetPrinter(std::string name);

// Shows the printer dialog preset with the program's printer; the printer chosen there
// becomes the program's printer. False when the dialog was cancelled.
bool ChoosePrinter();

// The dialog ChoosePrinter shows (tests replace it): given the current printer, the
// chosen one, or nullopt when cancelled.
using Chooser = std::function<std::optional<std::string>(const std::string& current)>;
Chooser& PrinterChooser();
void ResetPrinting();  // the system's default printer and the real dialog again

}  // namespace print
