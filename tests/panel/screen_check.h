#pragma once
// Checks of windows as they are drawn on screen: every shown control's caption fits its
// control, and pictures of windows kept for a person to look at.
//
// CaptionsThatDoNotFit(window): the shown controls of the window (built by the view) whose
// caption cannot be read whole: wider or taller than the control's text area in the font it
// is drawn with, drawn under the readable size (kReadablePoints), a drawn button's letters
// on or past the edge of its face, the text of a read-only line cut off by its box, its text
// cut off by the window's edge, a push button partly outside its window, two buttons
// overlapping, or a menu bar item that does not fit the bar (kept behind its extension
// button). One line each.
// Shoot(window, name): renders the window to <folder>/<name>.png and returns the path; the
// folder is $TORVIN_SCREENSHOTS or "screens" in the folder the test program started in.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/form.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/ui/qt/view.h"
#include "widgets/candy_button.h"

namespace screens {

// The smallest font size, in points, that reads at a glance on a 96 dpi screen.
constexpr double kReadablePoints = 7.0;

namespace detail {

// The folder the test program started in (before any test changed it).
inline const std::filesystem::path kStartFolder = std::filesystem::current_path();

inline std::string NameOf(const ui::Control& c) {
  return c.Name() + (c.Index() >= 0 ? "(" + std::to_string(c.Index()) + ")" : "");
}

inline std::string Report(const ui::Control& c, const QString& text, double need, double have, const char* what) {
  std::ostringstream o;
  o << NameOf(c) << ": \"" << text.toStdString() << "\" needs " << need << " px " << what << ", has " << have;
  if (QWidget* w = ui::qt::WidgetOf(c)) o << " (font " << w->font().family().toStdString() << " " << w->font().pointSizeF() << ")";
  return o.str();
}

// A caption's text as drawn: access-key marks taken out.
inline QString Drawn(const QString& s) {
  QString r;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] != '&') r += s[i];
    else if (i + 1 < s.size() && s[i + 1] == '&') r += s[++i];
  }
  return r;
}

inline void CheckReadable(const ui::Control& c, const QString& text, double points, std::vector<std::string>& out) {
  if (text.trimmed().isEmpty() || points >= kReadablePoints) return;
  std::ostringstream o;
  o << NameOf(c) << ": \"" << text.toStdString() << "\" drawn at " << points << " pt, under the readable "
    << kReadablePoints << " pt";
  out.push_back(o.str());
}

// A drawn button's caption: its letters (their ink, not their advance) keep a pixel clear
// of the face's edge on either side, on the rows of the small letters (where a stem on the
// edge turns an "n" into an "r"; the corners may round off the tops of the capitals).
inline void CheckButtonFace(widgets::CandyButton& b, std::vector<std::string>& out) {
  const widgets::CaptionDraw& d = b.LastCaption();
  ui::Font font = b.Font();
  font.Size = d.fontSize;
  const QFontMetricsF fm(ui::qt::ToQFont(font));
  const QString text = ui::qt::ToQString(d.text);
  const QRectF ink = fm.tightBoundingRect(text).translated(d.x, d.y + fm.ascent());
  const double baseline = d.y + fm.ascent();
  const int W = b.ClientWidth(), H = b.ClientHeight();
  const auto& inner = b.InnerRegion();
  const int from = std::max(0, static_cast<int>(std::floor(baseline - fm.xHeight())));
  const int to = std::min(H, static_cast<int>(std::ceil(baseline)));
  for (int y = from; y < to; ++y) {
    // the face's inner span on this row: inside the shape, or inside the one-pixel frame
    int a = 1, z = W - 2;
    if (inner) {
      const int mid = W / 2;
      if (!inner->contains(mid, y)) continue;
      a = z = mid;
      while (inner->contains(a - 1, y)) --a;
      while (inner->contains(z + 1, y)) ++z;
    }
    if (std::floor(ink.left()) < a + 1 || std::ceil(ink.right()) > z) {
      std::ostringstream o;
      o << NameOf(b) << ": \"" << d.text << "\" drawn from x " << ink.left() << " to " << ink.right() << " (placed at "
        << d.x << ", " << d.w << " wide, " << d.fontSize << " pt), on the face's edge (the face spans " << a << " to "
        << z << " on row " << y << ")";
      out.push_back(o.str());
      return;
    }
  }
}

inline void CheckWidget(const ui::Control& c, QWidget* w, std::vector<std::string>& out) {
  const QFontMetricsF fm(w->font());
  // the caption's text lies inside the window's area (not cut off by the window's edge)
  auto inWindow = [&](const QString& text, QRectF area, Qt::Alignment align) {
    QWidget* parent = w->parentWidget();
    if (!parent || text.trimmed().isEmpty()) return;
    QRectF r(0, 0, std::min(fm.horizontalAdvance(text), area.width()), fm.height());  // a long label wraps
    if (align & Qt::AlignHCenter) r.moveLeft(area.center().x() - r.width() / 2);
    else r.moveLeft(area.left());
    if (align & Qt::AlignVCenter) r.moveTop(area.center().y() - r.height() / 2);
    else r.moveTop(area.top());
    r.translate(w->geometry().topLeft());
    // (a control wholly outside the window's area is hidden there on purpose)
    if (r.intersects(QRectF(parent->rect())) && !QRectF(parent->rect()).adjusted(-1, -1, 1, 1).contains(r))
      out.push_back(NameOf(c) + ": caption \"" + text.toStdString() + "\" cut off by the window's edge");
  };
  if (auto* l = qobject_cast<QLabel*>(w); l && dynamic_cast<const ui::Label*>(&c) && l->width() >= 3)
    inWindow(l->text().trimmed(), l->contentsRect(), l->alignment() & (Qt::AlignHCenter | Qt::AlignLeft));
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    inWindow(Drawn(b->text()), ui::qt::ButtonTextArea(b),
             qobject_cast<QPushButton*>(w) ? (Qt::AlignHCenter | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
  if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isReadOnly()) {
    // a notice in a read-only line is read, not scrolled: it must be whole
    QStyleOptionFrame opt;
    opt.initFrom(e);
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const double need = fm.horizontalAdvance(e->text()) + 4;  // the line's own margins
    if (need > r.width()) out.push_back(Report(c, e->text(), need, r.width(), "wide"));
    CheckReadable(c, e->text(), w->font().pointSizeF(), out);
    return;
  }
  if (auto* l = qobject_cast<QLabel*>(w)) {
    const QString text = l->text();
    // a label too narrow for a letter is a mark (the band chart's ticks), not a caption
    if (text.trimmed().isEmpty() || dynamic_cast<const ui::Label*>(&c) == nullptr || l->width() < 3) return;
    CheckReadable(c, text, w->font().pointSizeF(), out);
    // fields drawn in columns: each fits its own
    const auto& columns = static_cast<const ui::Label&>(c).ColumnsInUse();
    const auto fields = ui::BlankFields(ui::ShownCaption(static_cast<const ui::Label&>(c).Caption()));
    for (size_t k = 0; k < columns.size(); ++k) {
      const QString field = ui::qt::ToQString(fields[k]);
      const double have = (columns[k].to - columns[k].from) / ui::TwipsPerPixel;
      if (fm.horizontalAdvance(field) > have) out.push_back(Report(c, field, fm.horizontalAdvance(field), have, "wide"));
    }
    if (!columns.empty()) return;
    const QRect r = l->contentsRect();
    const bool wraps = l->wordWrap() && text.contains(' ') && r.height() >= 2 * fm.height();
    if (wraps) {
      const double h = fm.boundingRect(QRectF(0, 0, r.width(), 1e6), Qt::TextWordWrap, text).height();
      if (h > r.height() + 2) out.push_back(Report(c, text, h, r.height(), "high"));
      for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
        if (fm.horizontalAdvance(word) > r.width())
          out.push_back(Report(c, word, fm.horizontalAdvance(word), r.width(), "wide"));
    } else {
      if (fm.horizontalAdvance(text) > r.width()) out.push_back(Report(c, text, fm.horizontalAdvance(text), r.width(), "wide"));
      if (fm.height() > r.height() + 2) out.push_back(Report(c, text, fm.height(), r.height(), "high"));
    }
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    const QString text = Drawn(b->text());
    if (text.trimmed().isEmpty()) return;
    CheckReadable(c, text, w->font().pointSizeF(), out);
    const QRect r = ui::qt::ButtonTextArea(b);
    if (fm.horizontalAdvance(text) > r.width()) out.push_back(Report(c, text, fm.horizontalAdvance(text), r.width(), "wide"));
    if (fm.height() > r.height() + 4) out.push_back(Report(c, text, fm.height(), r.height(), "high"));
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    const QString text = Drawn(g->title());
    CheckReadable(c, text, w->font().pointSizeF(), out);
    if (!text.trimmed().isEmpty() && fm.horizontalAdvance(text) > g->width() - 16)
      out.push_back(Report(c, text, fm.horizontalAdvance(text), g->width() - 16, "wide"));
  }
}

}  // namespace detail

inline std::vector<std::string> CaptionsThatDoNotFit(ui::Form& f) {
  std::vector<std::string> out;
  for (ui::Control* c : f.Controls()) {
    if (!c->Shown()) continue;
    QWidget* w = ui::qt::WidgetOf(*c);
    if (!w || !w->isVisibleTo(ui::qt::WindowOf(f))) continue;
    if (auto* b = dynamic_cast<widgets::CandyButton*>(c)) {
      if (ui::ShownCaption(b->Caption()).find_first_not_of(' ') == std::string::npos) continue;
      const widgets::CaptionDraw& d = b->LastCaption();
      const QString text = ui::qt::ToQString(b->Caption());
      if (!d.drawn) out.push_back(detail::NameOf(*c) + ": caption not drawn");
      else if (d.x < 0 || d.x + d.w > b->ClientWidth()) out.push_back(detail::Report(*c, text, d.w, b->ClientWidth() - d.x, "wide"));
      else if (d.y < -2 || d.y + d.h > b->ClientHeight() + 2) out.push_back(detail::Report(*c, text, d.h, b->ClientHeight(), "high"));
      else detail::CheckButtonFace(*b, out);
      if (d.drawn) detail::CheckReadable(*c, ui::qt::ToQString(d.text), ui::qt::ToQFont([&] {
        ui::Font f = b->Font();
        f.Size = d.fontSize;
        return f;
      }()).pointSizeF(), out);
      continue;
    }
    detail::CheckWidget(*c, w, out);
  }
  // two buttons of one container that overlap hide a part of each other's face
  std::vector<ui::Control*> buttons;
  for (ui::Control* c : f.Controls()) {
    QWidget* w = c->Shown() ? ui::qt::WidgetOf(*c) : nullptr;
    if (w && (qobject_cast<QAbstractButton*>(w) || dynamic_cast<widgets::CandyButton*>(c))) buttons.push_back(c);
  }
  // a push button's face partly outside its window or frame (one wholly outside is hidden
  // on purpose)
  for (ui::Control* c : buttons) {
    QWidget* w = ui::qt::WidgetOf(*c);
    QWidget* parent = w->parentWidget();
    if (!qobject_cast<QPushButton*>(w) && !dynamic_cast<widgets::CandyButton*>(c)) continue;
    if (parent && w->geometry().intersects(parent->rect()) && !parent->rect().contains(w->geometry()))
      out.push_back(detail::NameOf(*c) + ": partly outside the window's edge");
  }
  for (size_t i = 0; i < buttons.size(); ++i)
    for (size_t j = i + 1; j < buttons.size(); ++j) {
      ui::Control& a = *buttons[i];
      ui::Control& b = *buttons[j];
      if (a.Container() != b.Container()) continue;
      // (a shared edge of one pixel is no overlap)
      const QRect both = ui::qt::WidgetOf(a)->geometry().intersected(ui::qt::WidgetOf(b)->geometry());
      if (both.width() > 1 && both.height() > 1)
        out.push_back(detail::NameOf(a) + " and " + detail::NameOf(b) + ": overlap");
    }
  // every shown item of the menu bar has its place on the bar
  QWidget* window = ui::qt::WindowOf(f);
  if (QMenuBar* bar = window ? window->findChild<QMenuBar*>() : nullptr; bar && bar->isVisibleTo(window))
    for (ui::Menu* m : f.Menus()) {
      QAction* a = m->Visible() ? ui::qt::ActionOf(*m) : nullptr;
      if (!a) continue;
      const QRect r = bar->actionGeometry(a);
      if (r.isEmpty() || !bar->rect().contains(r)) {
        std::ostringstream o;
        o << detail::NameOf(*m) << ": menu \"" << detail::Drawn(a->text()).toStdString() << "\" does not fit the menu bar ("
          << bar->sizeHint().width() << " px wanted, " << bar->width() << " px wide)";
        out.push_back(o.str());
      }
    }
  return out;
}

inline std::filesystem::path Shoot(ui::Form& f, const std::string& name) {
  std::filesystem::path folder = detail::kStartFolder / "screens";
  if (const char* env = std::getenv("TORVIN_SCREENSHOTS"); env && *env) folder = env;
  std::filesystem::create_directories(folder);
  const std::filesystem::path png = folder / (name + ".png");
  if (!ui::qt::RenderToPng(f, QString::fromStdString(png.string()))) return {};
  return png;
}

}  // namespace screens
