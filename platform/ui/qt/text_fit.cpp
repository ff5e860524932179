// Captions that must fit their control. The windows are laid out in twips for the fonts of
// their time; where a caption is wider than its control in the stand-in font, the view
// shows it without the blanks around it and, if need be, in a smaller font down to a
// readable size, then shortened (ui::FitText), so that no caption is cut off. The model's text measure is the view's, so code that
// works out where a text stands (the panel's value lines) gets the same answer.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/ui/qt/view.h"

namespace ui::qt {

namespace {

constexpr double kTwips = ui::TwipsPerPixel;

std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A word-wrapped caption in a label tall enough for two lines or more: the font is made
// smaller until the wrapped text fits the box and no word is wider than it.
ui::Font FitWrapped(const ui::Font& base, const QString& text, QSizeF box) {
  ui::Font f = base;
  for (double size = base.Size > 0 ? base.Size : 8.25;; size -= 0.25) {
    f.Size = std::max(size, ui::MinFittedSize);
    QFontMetricsF fm(ToQFont(f));
    bool fits = fm.boundingRect(QRectF(0, 0, box.width(), 1e6), Qt::TextWordWrap, text).height() <= box.height() + 2;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) fits = fits && fm.horizontalAdvance(word) <= box.width();
    if (fits || f.Size <= ui::MinFittedSize) return f;
  }
}


// A shortened caption with the access-key mark of the original put back before the same
// letter, where that letter is still there.
QString WithAccessKey(const std::string& raw, const std::string& shortened) {
  char key = 0;
  for (size_t i = 0; i + 1 < raw.size(); ++i) {
    if (raw[i] != '&') continue;
    if (raw[i + 1] != '&') {
      key = raw[i + 1];
      break;
    }
    ++i;
  }
  std::string out;
  for (char c : shortened) {
    if (c == key) {
      out += '&';
      key = 0;
    }
    out += c;
    if (c == '&') out += '&';
  }
  return ToQString(out);
}

}  // namespace

QRect ButtonTextArea(QAbstractButton* b) {
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = b->text();
  QStyle::SubElement e = QStyle::SE_PushButtonContents;
  if (qobject_cast<QCheckBox*>(b)) e = QStyle::SE_CheckBoxContents;
  else if (qobject_cast<QRadioButton*>(b)) e = QStyle::SE_RadioButtonContents;
  return b->style()->subElementRect(e, &opt, b);
}

void Binding::fitText() {
  QWidget* w = widget();
  if (!w) return;
  const ui::Font base = control().Font();
  if (auto* l = qobject_cast<QLabel*>(w)) {
    auto* label = dynamic_cast<ui::Label*>(&control());
    // a label too narrow for a letter is a mark (the band chart's ticks), not a caption
    if (!label || label->AutoSize() || l->width() < 3) return;
    const std::string shown = ui::ShownCaption(label->Caption());
    const QRect r = l->contentsRect();
    if (const auto& columns = label->ColumnsInUse(); !columns.empty()) {
      // fields in columns: one font for the row, the largest in which every field fits its column
      ui::Font f = base;
      const std::vector<std::string> fields = ui::BlankFields(shown);
      for (size_t k = 0; k < fields.size(); ++k) {
        const double size = ui::FitText(base, fields[k], columns[k].to - columns[k].from, r.height() * kTwips).font.Size;
        f.Size = std::min(f.Size, size);
      }
      l->setText(ToQString(shown));
      l->setFont(ToQFont(f));
      return;
    }
    const double lineHeight = QFontMetricsF(ToQFont(base)).height();
    if (l->wordWrap() && r.height() >= 2 * lineHeight && shown.find(' ') != std::string::npos) {
      l->setText(ToQString(shown));
      l->setFont(ToQFont(FitWrapped(base, ToQString(shown), r.size())));
      return;
    }
    const ui::FittedText fit = ui::FitText(base, shown, r.width() * kTwips, r.height() * kTwips);
    l->setText(ToQString(fit.text));
    l->setFont(ToQFont(fit.font));
    return;
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setFont(ToQFont(base));
    const QString raw = b->text();
    const QRect r = ButtonTextArea(b);
    const ui::FittedText fit =
        ui::FitText(base, ui::ShownCaption(FromQString(raw)), (r.width() - 2) * kTwips, r.height() * kTwips);
    const std::string shown = ui::ShownCaption(FromQString(raw));
    if (fit.font.Size != base.Size || fit.text != shown) {
      b->setText(fit.text == Trimmed(shown) ? ToQString(Trimmed(FromQString(raw))) : WithAccessKey(FromQString(raw), fit.text));
      b->setFont(ToQFont(fit.font));
    }
    return;
  }
  if (auto* g = qobject_cast<QGroupBox*>(w)) {
    const std::string title = FromQString(g->title());
    const ui::FittedText fit = ui::FitText(base, ui::ShownCaption(title), (g->width() - 16) * kTwips);
    g->setFont(ToQFont(fit.font));
    if (fit.text != Trimmed(ui::ShownCaption(title)) && fit.text != ui::ShownCaption(title))
      g->setTitle(WithAccessKey(title, fit.text));
  }
}

}  // namespace ui::qt
