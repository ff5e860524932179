/*
 * Translates between the ui and vb value types and their Qt counterparts: colours, fonts, strings,
 * and the modifiers, buttons and keys of input events. The functions keep no state between calls,
 * apart from constant font family lists built on first use. System colours and font defaults are
 * read from QApplication at each call, so a result reflects the palette and font in force at that
 * moment. Text crosses the boundary as Latin-1, one byte to a character. A key event can be read
 * in two separate ways: as the character it types, or as the number of the key pressed.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QPalette>

#include "platform/ui/qt/view.h"

namespace ui::qt {

// A plain colour is split into its RGB parts and never touches the palette. A system colour is
// looked up afresh on each call, so a QColor kept by a caller does not follow a later palette
// change.
QColor ToQColor(vb::Colour c) {
  if (!vb::IsSystemColour(c)) {
    vb::Rgb r = vb::ToRgb(c);
    return QColor(r.r, r.g, r.b);
  }
  const QPalette pal = QApplication::palette();
  using S = vb::SystemColour;
  switch (vb::SystemColourOf(c)) {
    case S::ButtonFace: case S::MenuBar: case S::ScrollBars: case S::ActiveBorder: case S::InactiveBorder:
      return pal.color(QPalette::Button);
    case S::WindowBackground: return pal.color(QPalette::Base);
    case S::WindowText: return pal.color(QPalette::Text);
    case S::MenuText: return pal.color(QPalette::WindowText);
    case S::ButtonText: return pal.color(QPalette::ButtonText);
    case S::Highlight: case S::ActiveTitleBar: return pal.color(QPalette::Highlight);
    case S::HighlightText: case S::TitleBarText: return pal.color(QPalette::HighlightedText);
    // Naming the Disabled group selects the greyed variant of the text colour; lookups without a
    // group use the palette's current one.
    case S::GrayText: case S::InactiveCaptionText: return pal.color(QPalette::Disabled, QPalette::Text);
    case S::ButtonShadow: return pal.color(QPalette::Mid);
    case S::ButtonHighlight: return pal.color(QPalette::Light);
    case S::DarkShadow3D: return pal.color(QPalette::Shadow);
    case S::Light3D: return pal.color(QPalette::Midlight);
    case S::InfoText: return pal.color(QPalette::ToolTipText);
    case S::InfoBackground: return pal.color(QPalette::ToolTipBase);
    case S::InactiveTitleBar: return pal.color(QPalette::Inactive, QPalette::Highlight);
    case S::Desktop: case S::ApplicationWorkspace: case S::WindowFrame: return pal.color(QPalette::Dark);
  }
  // Reached only by a system colour that has no case above; ToRgb then supplies the value.
  vb::Rgb r = vb::ToRgb(c);
  return QColor(r.r, r.g, r.b);
}

namespace {

// The Windows fonts the windows are laid out for, and the metric-compatible families that
// stand in for them (Liberation: the widths of Arial, Courier New and Times New Roman, which
// are also close to those of MS Sans Serif and Tahoma at the panel's sizes). The next
// families in each list are taken when the first is not installed.
QStringList FamiliesFor(const QString& lower, const QString& name) {
  static const QStringList sans{"Liberation Sans", "Arimo", "Arial", "DejaVu Sans"};
  static const QStringList mono{"Liberation Mono", "Cousine", "Courier New", "DejaVu Sans Mono"};
  static const QStringList serif{"Liberation Serif", "Tinos", "Times New Roman", "DejaVu Serif"};
  if (lower == "courier new" || lower == "courier" || lower == "terminal" || lower == "fixedsys" ||
      lower == "lucida console" || lower == "consolas")
    return mono;
  if (lower == "times new roman" || lower == "times" || lower == "ms serif") return serif;
  if (lower.isEmpty() || lower == "ms sans serif" || lower == "microsoft sans serif" || lower == "tahoma" ||
      lower == "arial" || lower == "arial black" || lower == "ms shell dlg" || lower == "system" ||
      lower == "small fonts" || lower == "helvetica")
    return sans;
  // An unknown family is tried first under its original spelling, with the sans list behind it. An
  // empty name has already returned above, so no empty family enters the list.
  return QStringList{name} + sans;
}

}  // namespace

// Starts from the application font, so attributes not set here are inherited from it. Name
// matching uses the lower-case copy and is therefore case-insensitive.
QFont ToQFont(const ui::Font& f) {
  QString name = QString::fromLatin1(f.Name.data(), static_cast<qsizetype>(f.Name.size()));
  QString lower = name.toLower();
  QFont q = QApplication::font();
  q.setFamilies(FamiliesFor(lower, name));
  q.setStyleHint(lower == "courier new" || lower == "courier" || lower == "terminal" ? QFont::Monospace
                                                                                     : QFont::SansSerif);
  if (lower == "arial black") q.setWeight(QFont::Black);
  // Qt requires a point size above zero, so a zero or negative size becomes 8.25.
  double size = f.Size > 0 ? f.Size : 8.25;
  // the OEM bitmap fonts have wider cells than a scalable font of the same nominal size:
  // Terminal at 6 points is 7 pixels a letter, the width the windows using it are laid out for
  if (lower == "terminal" || lower == "fixedsys") size *= 1.45;
  q.setPointSizeF(size);
  // Set only when true: setBold(false) would reset the weight to normal and undo the Black weight
  // chosen above.
  if (f.Bold) q.setBold(true);
  q.setItalic(f.Italic);
  q.setUnderline(f.Underline);
  q.setStrikeOut(f.Strikethrough);
  return q;
}

// The explicit length keeps embedded NUL bytes and means the view need not be terminated.
QString ToQString(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// Reverses ToQString without loss for Latin-1 text; characters above 255 have no byte of their own
// and do not survive.
std::string FromQString(const QString& s) {
  QByteArray b = s.toLatin1();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// The bits combine, so Shift with Ctrl sets both masks; other modifiers, such as the keypad flag,
// are dropped.
int ShiftOf(Qt::KeyboardModifiers m) {
  int r = 0;
  if (m & Qt::ShiftModifier) r |= ui::vbShiftMask;
  if (m & Qt::ControlModifier) r |= ui::vbCtrlMask;
  if (m & Qt::AltModifier) r |= ui::vbAltMask;
  return r;
}

// Takes a set of buttons, so several held together give the combined masks, and none gives 0.
int ButtonOf(Qt::MouseButtons b) {
  int r = 0;
  if (b & Qt::LeftButton) r |= ui::vbLeftButton;
  if (b & Qt::RightButton) r |= ui::vbRightButton;
  if (b & Qt::MiddleButton) r |= ui::vbMiddleButton;
  return r;
}

// Returns a character code from 0 to 255, or -1 when the key types no character. The named keys
// are settled first, so their result does not depend on the event's text or modifiers.
int AsciiOf(const QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Delete: return -1;
    default: break;
  }
  const QString t = e->text();
  if (t.isEmpty()) return -1;
  char16_t ch = t.at(0).unicode();
  // Ctrl with a letter types its control code (Ctrl+V 22), whichever text the event carries:
  // X11 gives the code, a synthesised event may give the letter
  const Qt::KeyboardModifiers m = e->modifiers();
  // Keeping the low five bits turns 'v' (0x76) or 'V' (0x56) into 0x16, which is 22. A text that
  // is already a control code lies outside both ranges and passes unchanged. Alt is excluded
  // because AltGr can arrive as Ctrl+Alt and must still type its own character.
  if ((m & Qt::ControlModifier) && !(m & (Qt::AltModifier | Qt::MetaModifier)) && t.size() == 1 &&
      ((ch >= 'a' && ch <= 'z') || (ch >= '@' && ch <= '_')))
    ch = ch & 0x1f;
  // Codes above 255 do not fit Latin-1: the euro sign, U+20AC, gives -1.
  if (ch == 127 || ch > 255) return -1;
  return ch;
}

// Returns the Windows virtual-key code, or 0 for a key with no mapping. Unlike AsciiOf, it gives
// the same code for a letter whether or not Shift is held.
int KeyCodeOf(const QKeyEvent* e) {
  int k = e->key();
  bool keypad = e->modifiers() & Qt::KeypadModifier;
  // Must come before the general ranges, since Qt uses the same key value for both digit blocks: 5
  // gives 101 on the keypad and 53 on the main row. Keypad keys not listed here, such as Enter or
  // the arrows, fall through to the common codes.
  if (keypad) {
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return 96 + (k - Qt::Key_0);
    switch (k) {
      case Qt::Key_Asterisk: return 106;
      case Qt::Key_Plus: return 107;
      case Qt::Key_Minus: return 109;
      case Qt::Key_Period: case Qt::Key_Comma: return 110;
      case Qt::Key_Slash: return 111;
      default: break;
    }
  }
  // These ranges run consecutively in both numberings, so an offset is enough: C gives 67 and F5
  // gives 116.
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 65 + (k - Qt::Key_A);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return 48 + (k - Qt::Key_0);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Help: return 47;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    // Qt reports the symbol typed, so Shift changes the key value; pairing both symbols of a US
    // key gives one code for the physical key.
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: case Qt::Key_Plus: return 187;
    case Qt::Key_Comma: case Qt::Key_Less: return 188;
    case Qt::Key_Minus: case Qt::Key_Underscore: return 189;
    case Qt::Key_Period: case Qt::Key_Greater: return 190;
    case Qt::Key_Slash: case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 222;
    // shifted digits on a US keyboard
    case Qt::Key_Exclam: return 49;
    case Qt::Key_At: return 50;
    case Qt::Key_NumberSign: return 51;
    case Qt::Key_Dollar: return 52;
    case Qt::Key_Percent: return 53;
    case Qt::Key_AsciiCircum: return 54;
    case Qt::Key_Ampersand: return 55;
    // Only the main-row asterisk gets here, as Shift+8; the keypad one has already returned 106.
    case Qt::Key_Asterisk: return 56;
    case Qt::Key_ParenLeft: return 57;
    case Qt::Key_ParenRight: return 48;
    default: return 0;
  }
}

}  // namespace ui::qt
