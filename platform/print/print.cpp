/*
 * Prints plain text on a printer kept as one process-wide name. An empty name means the default
 * printer, a "pdf:" prefix an output file, and anything else a printer's name. ChoosePrinter()
 * stores what the replaceable chooser returns, and PrintText() reads it for each job.
 */
#include "platform/print/print.h"

#include <QFont>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

namespace print {

namespace {

// Aim() cuts this prefix off with substr(4), so its length and that number must change together.
constexpr const char* kPdf = "pdf:";

std::string& Current() {
  static std::string name;
  return name;
}

bool IsPdf(const std::string& name) { return name.rfind(kPdf, 0) == 0; }

// Points up to the printer: the printer named, a PDF file, or the default.
void Aim(QPrinter& printer, const std::string& name) {
  if (IsPdf(name)) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    // "pdf:/tmp/a.pdf" becomes the file name "/tmp/a.pdf".
    printer.setOutputFileName(QString::fromStdString(name.substr(4)));
  } else if (!name.empty()) {
    printer.setPrinterName(QString::fromStdString(name));
  }
}

std::optional<std::string> DialogChooser(const std::string& current) {
  QPrinter printer;
  Aim(printer, current);
  QPrintDialog dialog(&printer);
  dialog.setWindowTitle(QStringLiteral("Print"));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    return kPdf + printer.outputFileName().toStdString();
  return printer.printerName().toStdString();
}

}  // namespace

// The reference is to the live name, so a later SetPrinter() or ChoosePrinter() changes what its
// holder sees.
const std::string& Printer() { return Current(); }
void SetPrinter(std::string name) { Current() = std::move(name); }

Chooser& PrinterChooser() {
  static Chooser chooser = DialogChooser;
  return chooser;
}

void ResetPrinting() {
  Current().clear();
  PrinterChooser() = DialogChooser;
}

bool ChoosePrinter() {
  auto chosen = PrinterChooser()(Current());
  // A cancelled choice leaves the current printer as it was.
  if (!chosen) return false;
  Current() = *chosen;
  return true;
}

// Returns an empty string on success, otherwise a message saying why nothing could be printed.
std::string PrintText(const std::string& text, const std::string& fontName, double fontSize) {
  const std::string& name = Current();
  if (!IsPdf(name)) {
    if (name.empty() ? QPrinterInfo::defaultPrinter().isNull()
                     : QPrinterInfo::printerInfo(QString::fromStdString(name)).isNull())
      return name.empty() ? "There is no printer." : "There is no printer named " + name + ".";
  }
  QPrinter printer(QPrinter::HighResolution);
  Aim(printer, name);
  if (!printer.isValid()) return "The printer cannot be used.";
  QTextDocument doc;
  QFont font(QString::fromStdString(fontName));
  // Qt accepts only point sizes above zero; zero or less keeps the font's default size.
  if (fontSize > 0) font.setPointSizeF(fontSize);
  doc.setDefaultFont(font);
  // Each byte becomes one character, so 0xE9 prints as é, whereas the printer and font names are
  // read as UTF-8.
  doc.setPlainText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())) + QLatin1Char('\n'));
  doc.print(&printer);  // one job, ended here
  if (printer.printerState() == QPrinter::Error) return "The printer reported an error.";
  return {};
}

}  // namespace print
