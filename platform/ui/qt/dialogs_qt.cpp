// The dialogs of the running program.
#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include "platform/ui/qt/internal.h"

namespace ui::qt::detail {

namespace {

// Puts the program's message, input, file, colour, font and popup menu requests on screen as modal
// Qt dialogs and turns the results back into the model's types. Each call converts its arguments,
// blocks in Qt's own event loop until the operator answers, then converts the answer, so other
// program code can run before it returns. The dialogs other than the popup menu belong to the
// active form's window, or to none when no form is active or it has no window yet.
QWidget* Owner() {
  ui::Form* f = ui::Forms::ActiveForm();
  return f ? WindowOf(*f) : nullptr;
}

QString Title(std::string_view title) {
  if (!title.empty()) return ToQString(title);
  QString app = QCoreApplication::applicationName();
  return app.isEmpty() ? QStringLiteral("Torvin") : app;
}

// "Setup files (*.SST)|*.SST|All files (*.*)|*.*" -> "Setup files (*.SST);;All files (*.*)"
QString Filter(std::string_view filter) {
  QStringList parts = ToQString(filter).split('|');
  QStringList out;
  // Walks the description and pattern pairs; a last part without a partner is dropped.
  // "Logs|*.txt;*.log" becomes "Logs (*.txt *.log)", since Qt separates patterns by blanks and
  // reads them from the parentheses.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i].trimmed(), pattern = parts[i + 1].trimmed();
    pattern.replace(';', ' ');
    out << (desc.contains('(') ? desc : desc + " (" + pattern + ")");
  }
  // A filter without any bar goes to Qt as it stands, and an empty one stays empty.
  if (parts.size() == 1 && !parts[0].isEmpty()) out << parts[0];
  return out.join(";;");
}

class QtDialogService : public ui::Dialogs {
 public:
  int MsgBox(std::string_view prompt, int buttons, std::string_view title) override {
    QMessageBox box(Owner());
    box.setWindowTitle(Title(title));
    box.setText(ToQString(prompt));
    // The icon and the button set share one number: 36 gives 36 & 0x70 = 32 for the icon and 36 &
    // 7 = 4 for the buttons.
    int icon = buttons & 0x70;
    box.setIcon(icon == ui::vbCritical      ? QMessageBox::Critical
                : icon == ui::vbQuestion    ? QMessageBox::Question
                : icon == ui::vbExclamation ? QMessageBox::Warning
                : icon == ui::vbInformation ? QMessageBox::Information
                                            : QMessageBox::NoIcon);
    struct B { QMessageBox::StandardButton qt; int answer; };
    std::vector<B> set;
    switch (buttons & 7) {
      case ui::vbOKCancel: set = {{QMessageBox::Ok, ui::vbOK}, {QMessageBox::Cancel, ui::vbCancel}}; break;
      case ui::vbAbortRetryIgnore:
        set = {{QMessageBox::Abort, ui::vbAbort}, {QMessageBox::Retry, ui::vbRetry}, {QMessageBox::Ignore, ui::vbIgnore}};
        break;
      case ui::vbYesNoCancel:
        set = {{QMessageBox::Yes, ui::vbYes}, {QMessageBox::No, ui::vbNo}, {QMessageBox::Cancel, ui::vbCancel}};
        break;
      case ui::vbYesNo: set = {{QMessageBox::Yes, ui::vbYes}, {QMessageBox::No, ui::vbNo}}; break;
      case ui::vbRetryCancel: set = {{QMessageBox::Retry, ui::vbRetry}, {QMessageBox::Cancel, ui::vbCancel}}; break;
      // Any other value of the low three bits shows a lone OK.
      default: set = {{QMessageBox::Ok, ui::vbOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (auto& b : set) all |= b.qt;
    box.setStandardButtons(all);
    // This is an answer code, not a button position, so it is looked up in the set.
    int def = ui::DefaultAnswer(buttons);
    for (auto& b : set)
      if (b.answer == def) box.setDefaultButton(b.qt);
    int r = box.exec();
    for (auto& b : set)
      if (b.qt == r) return b.answer;
    // closed with the window's close button: Cancel where there is one, else the default
    for (auto& b : set)
      if (b.answer == ui::vbCancel) return ui::vbCancel;
    return def;
  }

  ui::InputAnswer InputBox(std::string_view prompt, std::string_view title, std::string_view preset) override {
    bool ok = false;
    QString t = QInputDialog::getText(Owner(), Title(title), ToQString(prompt), QLineEdit::Normal, ToQString(preset), &ok);
    // The flag tells a cancelled box from an empty text confirmed with OK.
    if (!ok) return {"", true};
    return {FromQString(t), false};
  }

  std::string FileOpen(std::string_view title, std::string_view filter, std::string_view folder) override {
    return FromQString(QFileDialog::getOpenFileName(Owner(), Title(title), ToQString(folder), Filter(filter)));
  }

  std::string FileSave(std::string_view title, std::string_view filter, std::string_view folder) override {
    return FromQString(QFileDialog::getSaveFileName(Owner(), Title(title), ToQString(folder), Filter(filter)));
  }

  std::optional<vb::Colour> ChooseColor(vb::Colour initial) override {
    QColor c = QColorDialog::getColor(ToQColor(initial), Owner());
    // Qt reports a cancelled colour dialog as an invalid colour.
    if (!c.isValid()) return std::nullopt;
    return vb::RGB(c.red(), c.green(), c.blue());
  }

  std::optional<ui::Font> ChooseFont(const ui::Font& initial) override {
    bool ok = false;
    QFont q = QFontDialog::getFont(&ok, ToQFont(initial), Owner());
    if (!ok) return std::nullopt;
    ui::Font f;
    f.Name = FromQString(q.family());
    f.Size = q.pointSizeF();
    f.Bold = q.bold();
    f.Italic = q.italic();
    f.Underline = q.underline();
    f.Strikethrough = q.strikeOut();
    return f;
  }

  void PopupMenu(ui::Form& form, ui::Menu& menu) override {
    QMenu popup(WindowOf(form));
    std::vector<std::pair<QAction*, ui::Menu*>> map;
    for (ui::Menu* item : menu.Items()) {
      if (!item->Visible()) continue;
      if (item->IsSeparator()) {
        popup.addSeparator();
        continue;
      }
      QAction* a = popup.addAction(ToQString(item->Caption()));
      a->setEnabled(item->Enabled());
      // Checkable must come first, because Qt ignores setChecked on an action that is not
      // checkable.
      a->setCheckable(item->Checked());
      a->setChecked(item->Checked());
      map.emplace_back(a, item);
    }
    // The form can be unloaded while the popup is open; its items are then not touched.
    ui::FormRef<ui::Form> alive(&form);
    QAction* chosen = popup.exec(QCursor::pos());
    if (!chosen || !alive) return;
    for (auto& [a, item] : map)
      if (a == chosen) item->InputClick();
  }
};

}  // namespace

// Every call returns the same static object, which callers must not delete; RemoveView and
// LeaveDisplay compare against this address before unsetting the dialogs.
ui::Dialogs* QtDialogs() {
  static QtDialogService d;
  return &d;
}

}  // namespace ui::qt::detail
