// Widgets of the standard controls.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStringListModel>
#include <QStyleOptionSlider>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/qt/internal.h"

namespace ui::qt {

using detail::view;

namespace {

Qt::Alignment TextAlign(int a) {
  return a == ui::vbRightJustify ? Qt::AlignRight : a == ui::vbCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}

// Captions: "&" marks an access key; "&&" is a literal "&".
QString Plain(const std::string& caption) {
  QString r;
  for (size_t i = 0; i < caption.size(); ++i) {
    char c = caption[i];
    if (c == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        r += QChar('&');
        ++i;
      }
      continue;
    }
    r += QChar(static_cast<unsigned char>(c));
  }
  return r;
}

QPen PenOf(vb::Colour c, int width, int style = 1) {
  QPen p(ToQColor(c));
  p.setWidth(std::max(1, width));
  switch (style) {
    case 0: p.setStyle(Qt::NoPen); break;
    case 2: p.setStyle(Qt::DashLine); break;
    case 3: p.setStyle(Qt::DotLine); break;
    case 4: p.setStyle(Qt::DashDotLine); break;
    case 5: p.setStyle(Qt::DashDotDotLine); break;
    default: p.setStyle(Qt::SolidLine); break;
  }
  return p;
}

QBrush FillBrush(vb::Colour c, int fillStyle) {
  switch (fillStyle) {
    case 0: return QBrush(ToQColor(c));
    case 2: return QBrush(ToQColor(c), Qt::HorPattern);
    case 3: return QBrush(ToQColor(c), Qt::VerPattern);
    case 4: return QBrush(ToQColor(c), Qt::BDiagPattern);
    case 5: return QBrush(ToQColor(c), Qt::FDiagPattern);
    case 6: return QBrush(ToQColor(c), Qt::CrossPattern);
    case 7: return QBrush(ToQColor(c), Qt::DiagCrossPattern);
    default: return Qt::NoBrush;
  }
}

// ---------------------------------------------------------------- Label

// A label that draws the fields of its caption each centred in its own column, when the
// model gives columns for them (otherwise a plain label).
class ColumnLabel : public QLabel {
 public:
  explicit ColumnLabel(ui::Label& c, QWidget* parent) : QLabel(parent), c_(c) {}

 protected:
  void paintEvent(QPaintEvent* e) override {
    const auto& columns = c_.ColumnsInUse();
    if (columns.empty()) {
      QLabel::paintEvent(e);
      return;
    }
    QFrame::paintEvent(e);  // the border
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const std::vector<std::string> fields = ui::BlankFields(ui::ShownCaption(c_.Caption()));
    const QRect area = contentsRect();
    for (size_t k = 0; k < fields.size(); ++k) {
      const int from = Px(columns[k].from), to = Px(columns[k].to);
      p.drawText(QRect(from, area.top(), to - from, area.height()), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                 ToQString(fields[k]));
    }
  }

 private:
  ui::Label& c_;
};

class LabelBinding : public Binding {
 public:
  LabelBinding(ui::Label& c, QWidget* parent) : Binding(c, new ColumnLabel(c, parent)), c_(c) {}
  QLabel* label() const { return static_cast<QLabel*>(widget()); }
  void update(std::string_view p) override {
    if (p == "Caption") {
      label()->setText(Plain(c_.Caption()));
    } else if (p == "Alignment" || p == "WordWrap") {
      label()->setAlignment(TextAlign(c_.Alignment()) | Qt::AlignTop);
      label()->setWordWrap(true);  // a fixed-size label wraps its caption
    } else if (p == "BackStyle") {
      label()->setAutoFillBackground(c_.BackStyle() == 1);
    } else if (p == "BorderStyle") {
      label()->setFrameStyle(c_.BorderStyle() == 1 ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    } else if (p == "Columns") {
      fitText();
      label()->update();
    } else {
      Binding::update(p);
    }
  }
  void updateAll() override {
    Binding::updateAll();
    for (const char* p : {"Caption", "Alignment", "BackStyle", "BorderStyle"}) update(p);
  }

 private:
  ui::Label& c_;
};

// ---------------------------------------------------------------- scroll bar widget

// A scroll bar that repaints only where its handle was and is when its value changes: a bar
// that follows a signal (the decoder's threshold) moves many times a second, and a whole
// bar is a fill tall enough for the painter to share it out to other threads each time.
// Such a bar keeps pictures of itself with its handle at the last places it was, as many as
// half a megabyte holds (eight at least; a threshold that wanders about a level comes back
// to a few dozen places): a handle that comes back to one is painted from its picture,
// without asking the style.
class ValueBar : public QScrollBar {
 public:
  ValueBar(Qt::Orientation o, QWidget* parent) : QScrollBar(o, parent) {}

 protected:
  void sliderChange(SliderChange change) override {
    if (change != SliderValueChange || handle_.isNull()) {
      QScrollBar::sliderChange(change);
      return;
    }
    // (a value that leaves the handle where it is paints nothing)
    const QRect now = Handle();
    if (now != handle_) {
      update(QRegion(handle_) + QRegion(now));
      moved_ = true;
    }
    handle_ = now;
  }
  void paintEvent(QPaintEvent* e) override {
    // Qt's raster engine hands a fill of more than about 96 rows to its pool of threads and
    // waits for them: a tall bar painted whole woke several threads many times over. Drawn
    // in bands of fewer rows, each into an image of the band's own rows (the style draws
    // past a clip), every fill stays on this thread. Pressed or under the pointer (the state
    // Qt keeps to itself) the bar paints as it always does.
    const QRect box = e->region().boundingRect();
    const qreal ratio = devicePixelRatioF();
    const int rows = std::max(1, static_cast<int>(kBandRows / ratio));
    if (pressed_ || underMouse()) {
      QScrollBar::paintEvent(e);
    } else if (moved_) {
      PaintFromPicture(box);
    } else if (box.height() <= rows) {
      QScrollBar::paintEvent(e);
    } else {
      QPainter out(this);
      Bands(out, box, Option());
    }
    moved_ = false;
    handle_ = Handle();
  }
  void mousePressEvent(QMouseEvent* e) override {
    pressed_ = true;
    QScrollBar::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QScrollBar::mouseReleaseEvent(e);
    pressed_ = (e->buttons() != Qt::NoButton);
  }

 private:
  // The handle's rows (or columns) across the whole bar, with a margin for its shadow.
  QRect Handle() const {
    const QRect h = Slider();
    return orientation() == Qt::Vertical ? QRect(0, h.top() - 3, width(), h.height() + 6)
                                         : QRect(h.left() - 3, 0, h.width() + 6, height());
  }
  // Where the style puts the handle for a value.
  QRect StyleSlider(int value) const {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.sliderPosition = opt.sliderValue = value;
    return style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
  }
  // The handle for the value now. A bar that follows a signal moves many times a second and
  // asking the style each time is most of its cost: the style is asked where the handle lies
  // at both ends (and in the middle, to see that it slides in a straight line between them)
  // once for each range, page, size and style, and the handle slid there on each move.
  QRect Slider() const {
    const Slide key{minimum(), maximum(), pageStep(), size(), orientation(), invertedAppearance(), layoutDirection(),
                    style(), {}, {}, false};
    if (!(key == slide_)) {
      slide_ = key;
      slide_.atMin = StyleSlider(minimum());
      slide_.atMax = StyleSlider(maximum());
      const int mid = minimum() + (maximum() - minimum()) / 2;
      slide_.linear = slide_.atMin.size() == slide_.atMax.size() && Slid(mid) == StyleSlider(mid);
    }
    return slide_.linear ? Slid(value()) : StyleSlider(value());
  }
  QRect Slid(int value) const {
    const bool vertical = orientation() == Qt::Vertical;
    const int from = vertical ? slide_.atMin.top() : slide_.atMin.left();
    const int to = vertical ? slide_.atMax.top() : slide_.atMax.left();
    const int at = std::min(from, to) +
                   QStyle::sliderPositionFromValue(minimum(), maximum(), value, std::abs(to - from), from > to);
    return vertical ? slide_.atMin.translated(0, at - from) : slide_.atMin.translated(at - from, 0);
  }
  struct Slide {
    int min = 0, max = -1, page = 0;
    QSize size;
    Qt::Orientation orientation = Qt::Vertical;
    bool inverted = false;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    const QStyle* style = nullptr;
    QRect atMin, atMax;
    bool linear = false;
    bool operator==(const Slide& o) const {
      return min == o.min && max == o.max && page == o.page && size == o.size && orientation == o.orientation &&
             inverted == o.inverted && direction == o.direction && style == o.style;
    }
  };
  QStyleOptionSlider Option() const {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = QStyle::SC_None;
    return opt;
  }
  // The bar's rows across `box` drawn by the style onto `out`, a band of rows at a time.
  void Bands(QPainter& out, const QRect& box, const QStyleOptionSlider& opt) const {
    const qreal ratio = devicePixelRatioF();
    const int rows = std::max(1, static_cast<int>(kBandRows / ratio));
    for (int top = box.top(); top <= box.bottom(); top += rows) {
      const QRect band(0, top, width(), std::min(rows, box.bottom() + 1 - top));
      QImage image(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(ratio);
      image.fill(Qt::transparent);
      {
        QPainter p(&image);
        p.setPen(palette().color(foregroundRole()));
        p.setBackground(palette().brush(backgroundRole()));
        p.setFont(font());
        p.setLayoutDirection(layoutDirection());
        p.translate(0, -top);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, this);
      }
      out.drawImage(band.topLeft(), image);
    }
  }
  // What the bar looks like apart from where its handle is.
  struct Look {
    QSize size;
    qreal ratio = 1;
    int state = 0;
    qint64 palette = 0;
    const QStyle* style = nullptr;
    int min = 0, max = 0, page = 0;
    Qt::Orientation orientation = Qt::Vertical;
    bool inverted = false;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    bool operator==(const Look&) const = default;
  };
  struct Picture {
    Look look;
    QRect handle;
    QImage image;  // the whole bar
  };
  // The box painted from the picture of the bar as it is now: one kept, or one made from a
  // picture of the same look with the rows of both handles drawn afresh, or drawn whole.
  void PaintFromPicture(const QRect& box) {
    const QStyleOptionSlider opt = Option();
    const qreal ratio = devicePixelRatioF();
    const Look look{size(), ratio, static_cast<int>(opt.state), palette().cacheKey(), style(), minimum(), maximum(),
                    pageStep(), orientation(), invertedAppearance(), layoutDirection()};
    const QRect now = Handle();
    auto kept = std::find_if(pictures_.begin(), pictures_.end(),
                             [&](const Picture& p) { return p.look == look && p.handle == now; });
    if (kept == pictures_.end()) {
      Picture fresh{look, now, {}};
      QRect rows = rect();
      const auto like = std::find_if(pictures_.begin(), pictures_.end(), [&](const Picture& p) { return p.look == look; });
      if (like != pictures_.end()) {
        fresh.image = like->image.copy();
        rows = like->handle | now;
      } else {
        fresh.image = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        fresh.image.setDevicePixelRatio(ratio);
        fresh.image.fill(Qt::transparent);
      }
      {
        QPainter p(&fresh.image);
        p.setCompositionMode(QPainter::CompositionMode_Source);  // the rows replaced
        Bands(p, rows.intersected(rect()), opt);
      }
      // the most recent kept, as many as kPictureBytes holds (kPictures at least)
      auto bytes = static_cast<size_t>(fresh.image.sizeInBytes());
      for (const Picture& p : pictures_) bytes += static_cast<size_t>(p.image.sizeInBytes());
      while (pictures_.size() >= kPictures && bytes > kPictureBytes) {
        bytes -= static_cast<size_t>(pictures_.back().image.sizeInBytes());
        pictures_.pop_back();
      }
      pictures_.insert(pictures_.begin(), std::move(fresh));
    } else if (kept != pictures_.begin()) {
      std::rotate(pictures_.begin(), kept, kept + 1);
    }
    QPainter out(this);
    out.drawImage(QRectF(box), pictures_.front().image, QRectF(QPointF(box.topLeft()) * ratio, QSizeF(box.size()) * ratio));
  }

  mutable Slide slide_;
  QRect handle_;  // where the last paint put the handle
  bool pressed_ = false;
  bool moved_ = false;              // the handle moved since the last paint
  std::vector<Picture> pictures_;  // the most recent first
  static constexpr int kBandRows = 64;
  static constexpr size_t kPictures = 8, kPictureBytes = size_t{1} << 19;
};

// ---------------------------------------------------------------- TextBox

// Model texts hold CR LF; the text area holds LF.
QString ToEditor(const std::string& s) {
  QString r;
  r.reserve(static_cast<qsizetype>(s.size()));
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      r += QChar('\n');
      ++i;
    } else {
      r += QChar(static_cast<unsigned char>(s[i]));
    }
  }
  return r;
}

int EditorPos(const std::string& s, int modelPos) {
  int p = 0;
  for (int i = 0; i < modelPos && i < static_cast<int>(s.size()); ++i, ++p)
    if (s[static_cast<size_t>(i)] == '\r' && i + 1 < static_cast<int>(s.size()) && s[static_cast<size_t>(i) + 1] == '\n')
      ++i;
  return p;
}

int ModelPos(const std::string& s, int editorPos) {
  int i = 0;
  for (int p = 0; p < editorPos && i < static_cast<int>(s.size()); ++p, ++i)
    if (s[static_cast<size_t>(i)] == '\r' && i + 1 < static_cast<int>(s.size()) && s[static_cast<size_t>(i) + 1] == '\n')
      ++i;
  return i;
}

std::string FromEditor(const QString& q) {
  std::string one = FromQString(q);
  std::string r;
  r.reserve(one.size());
  for (char c : one) {
    if (c == '\n') r += '\r';
    r += c;
  }
  return r;
}

class TextBoxBinding : public Binding {
 public:
  TextBoxBinding(ui::TextBox& c, QWidget* parent)
      : Binding(c, c.MultiLine() ? static_cast<QWidget*>(new QPlainTextEdit(parent)) : new QLineEdit(parent)),
        c_(c), multi_(c.MultiLine()) {
    if (multi_) {
      auto* e = plain();
      watch(e->viewport());
      e->setTabChangesFocus(true);
      e->setVerticalScrollBar(new ValueBar(Qt::Vertical, e));
      e->setHorizontalScrollBar(new ValueBar(Qt::Horizontal, e));
      connect(e, &QPlainTextEdit::textChanged, this, [this] {
        if (updating_) return;
        QTextCursor cur = plain()->textCursor();
        std::string text = FromEditor(plain()->toPlainText());
        c_.InputText(text, ModelPos(text, cur.position()));
      });
      connect(e, &QPlainTextEdit::cursorPositionChanged, this, [this] { pushSelection(); });
      connect(e, &QPlainTextEdit::selectionChanged, this, [this] { pushSelection(); });
    } else {
      auto* e = line();
      e->setMaxLength(std::numeric_limits<int>::max());
      connect(e, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (updating_) return;
        c_.InputText(FromQString(t), line()->cursorPosition());
      });
      connect(e, &QLineEdit::cursorPositionChanged, this, [this] { pushSelection(); });
      connect(e, &QLineEdit::selectionChanged, this, [this] { pushSelection(); });
    }
  }
  QLineEdit* line() const { return static_cast<QLineEdit*>(widget()); }
  QPlainTextEdit* plain() const { return static_cast<QPlainTextEdit*>(widget()); }

  void pushSelection() {
    if (updating_) return;
    const std::string& t = c_.Text();
    int start, len;
    if (multi_) {
      QTextCursor cur = plain()->textCursor();
      int a = ModelPos(t, cur.selectionStart()), b = ModelPos(t, cur.selectionEnd());
      start = cur.hasSelection() ? a : ModelPos(t, cur.position());
      len = cur.hasSelection() ? b - a : 0;
    } else if (line()->hasSelectedText()) {
      start = line()->selectionStart();
      len = static_cast<int>(line()->selectedText().size());
    } else {
      start = line()->cursorPosition();
      len = 0;
    }
    updating_ = true;
    c_.InputSelection(start, len);
    updating_ = false;
  }

  void showText() {
    const std::string& t = c_.Text();
    if (multi_) {
      showMultiText(t);
    } else {
      QString q = ToQString(t);
      if (line()->text() != q) {
        QSignalBlocker b(line());
        line()->setText(q);
      }
    }
    showSelection();
  }

  // The text area is changed only where it differs from the model (a character that comes
  // at the end is added there): setting it whole lays the whole text out again and sends its
  // scroll bar to the top and back, each time a repaint of the bar. As when set whole, the
  // program's change is not the operator's to undo.
  void showMultiText(const std::string& t) {
    // the text as the area holds it: each line break ("\r\n", "\n" or a lone "\r", as a
    // text set whole reads) a paragraph separator
    const QString q = ToEditor(t);
    QString want;
    want.reserve(q.size());
    for (qsizetype i = 0; i < q.size(); ++i) {
      if (q[i] == QChar('\r') && i + 1 < q.size() && q[i + 1] == QChar('\n')) ++i;
      want += (q[i] == QChar('\r') || q[i] == QChar('\n')) ? QChar(QChar::ParagraphSeparator) : q[i];
    }
    QTextDocument* doc = plain()->document();
    const QString now = doc->toRawText();
    if (now == want) return;
    const qsizetype nw = want.size(), nn = now.size();
    qsizetype head = 0;
    while (head < nw && head < nn && want[head] == now[head]) ++head;
    qsizetype tail = 0;
    while (tail < nw - head && tail < nn - head && want[nw - 1 - tail] == now[nn - 1 - tail]) ++tail;
    QSignalBlocker b(plain());
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor cur(doc);
    cur.setPosition(static_cast<int>(head));
    cur.setPosition(static_cast<int>(nn - tail), QTextCursor::KeepAnchor);
    cur.insertText(want.mid(head, nw - head - tail));
    doc->setUndoRedoEnabled(undo);
  }

  void showSelection() {
    const std::string& t = c_.Text();
    int s = c_.SelStart(), n = c_.SelLength();
    if (multi_) {
      QSignalBlocker b(plain());
      QTextCursor cur = plain()->textCursor();
      int a = EditorPos(t, s), e = EditorPos(t, s + n);
      int len = plain()->document()->characterCount() - 1;
      cur.setPosition(std::min(a, len));
      if (e != a) cur.setPosition(std::min(e, len), QTextCursor::KeepAnchor);
      plain()->setTextCursor(cur);
    } else {
      QSignalBlocker b(line());
      if (n > 0)
        line()->setSelection(s, n);
      else
        line()->setCursorPosition(s);
    }
  }

  void update(std::string_view p) override {
    if (p == "Text") {
      showText();
    } else if (p == "SelStart" || p == "SelLength") {
      showSelection();
    } else if (p == "MultiLine") {
      if (c_.MultiLine() != multi_) view().rebuild(c_);
    } else if (p == "Locked") {
      if (multi_) plain()->setReadOnly(c_.Locked());
      else line()->setReadOnly(c_.Locked());
    } else if (p == "PasswordChar") {
      if (!multi_) line()->setEchoMode(c_.PasswordChar().empty() ? QLineEdit::Normal : QLineEdit::Password);
    } else if (p == "Alignment") {
      if (!multi_) line()->setAlignment(TextAlign(c_.Alignment()) | Qt::AlignVCenter);
    } else if (p == "ScrollBars") {
      if (multi_) {
        int s = c_.ScrollBars();
        plain()->setHorizontalScrollBarPolicy(s & 1 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        plain()->setVerticalScrollBarPolicy(s & 2 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        plain()->setLineWrapMode(s & 1 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
      }
    } else if (p == "BorderStyle") {
      if (multi_) plain()->setFrameShape(c_.BorderStyle() ? QFrame::StyledPanel : QFrame::NoFrame);
      else line()->setFrame(c_.BorderStyle() != 0);
    } else {
      Binding::update(p);
    }
  }
  void updateAll() override {
    Binding::updateAll();
    bool was = updating_;
    updating_ = true;
    for (const char* p : {"Locked", "PasswordChar", "Alignment", "ScrollBars", "BorderStyle", "Text"}) update(p);
    updating_ = was;
  }

 protected:
  // the editor has no click of its own; it keeps the mouse for the caret and selection
  bool clickOnRelease() const override { return true; }
  bool swallowMouse() const override { return false; }
  bool keyPress(QKeyEvent* e) override {
    int code = KeyCodeOf(e), shift = ShiftOf(e->modifiers());
    const int ascii = AsciiOf(e);
    int left = c_.InputKeyDown(code, shift);
    if (left == 0 && ascii < 0) return true;
    if (ascii < 0 || ascii == 9) return false;
    if (ascii == 27 || (ascii == 13 && !multi_)) {
      for (ui::Control* x : c_.Parent().Controls())
        if (auto* b = dynamic_cast<ui::CommandButton*>(x))
          if ((ascii == 13 ? b->Default() : b->Cancel()) && b->Shown() && b->Usable()) {
            b->InputClick(false);
            return true;
          }
    }
    if (ascii >= 32 || ascii == 8 || ascii == 13) {
      c_.InputKeyPress(ascii, true);
      return true;
    }
    return c_.InputKeyPress(ascii, false) == 0;
  }

 private:
  ui::TextBox& c_;
  bool multi_;
};

// ---------------------------------------------------------------- buttons

class CommandButtonBinding : public Binding {
 public:
  CommandButtonBinding(ui::CommandButton& c, QWidget* parent) : Binding(c, new QPushButton(parent)), c_(c) {
    connect(button(), &QPushButton::clicked, this, [this] { c_.InputClick(); });
  }
  QPushButton* button() const { return static_cast<QPushButton*>(widget()); }
  void update(std::string_view p) override {
    if (p == "Caption") button()->setText(ToQString(c_.Caption()));
    else if (p == "Value") button()->setDown(c_.Value());
    else if (p == "Style" || p == "BackColor" || p == "ForeColor") applyColours();
    else Binding::update(p);
  }
  void updateAll() override {
    Binding::updateAll();
    update("Caption");
  }

 protected:
  bool clickOnRelease() const override { return false; }
  ui::CommandButton& c_;
};

// A check box or option button: a click goes to the control, and the widget then shows
// the value the control kept.
template <class C, class W>
class ToggleBinding : public Binding {
 public:
  ToggleBinding(C& c, QWidget* parent) : Binding(c, new W(parent)), c_(c) {
    connect(toggle(), &W::clicked, this, [this] {
      QPointer<ToggleBinding> alive(this);
      c_.InputClick();
      if (alive) show();
    });
  }
  W* toggle() const { return static_cast<W*>(widget()); }
  virtual void show() = 0;
  void update(std::string_view p) override {
    if (p == "Caption") toggle()->setText(ToQString(c_.Caption()));
    else if (p == "Value") show();
    else if (p == "Alignment") toggle()->setLayoutDirection(c_.Alignment() == 1 ? Qt::RightToLeft : Qt::LeftToRight);
    else Binding::update(p);
  }
  void updateAll() override {
    Binding::updateAll();
    for (const char* p : {"Caption", "Value", "Alignment"}) update(p);
  }

 protected:
  C& c_;
};

class CheckBoxBinding : public ToggleBinding<ui::CheckBox, QCheckBox> {
 public:
  CheckBoxBinding(ui::CheckBox& c, QWidget* parent) : ToggleBinding(c, parent) { toggle()->setTristate(true); }
  void show() override {
    QSignalBlocker b(toggle());
    int v = c_.Value();
    toggle()->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
  }
};

class OptionBinding : public ToggleBinding<ui::OptionButton, QRadioButton> {
 public:
  OptionBinding(ui::OptionButton& c, QWidget* parent) : ToggleBinding(c, parent) { toggle()->setAutoExclusive(false); }
  void show() override {
    QSignalBlocker b(toggle());
    toggle()->setChecked(c_.Value());
  }
};

class FrameBinding : public Binding {
 public:
  FrameBinding(ui::Frame& c, QWidget* parent) : Binding(c, new QGroupBox(parent)), c_(c) {}
  QGroupBox* box() const { return static_cast<QGroupBox*>(widget()); }
  void update(std::string_view p) override {
    if (p == "Caption") box()->setTitle(ToQString(c_.Caption()));
    else if (p == "BorderStyle") box()->setFlat(c_.BorderStyle() == 0);
    else Binding::update(p);
  }
  void updateAll() override {
    Binding::updateAll();
    box()->setAutoFillBackground(true);
    update("Caption");
    update("BorderStyle");
  }

 private:
  ui::Frame& c_;
};

// ---------------------------------------------------------------- lists

// Puts the control's items in the list widget unless it holds them already (textAt(i): the
// widget's item i).
template <class W, class TextAt>
void ShowItems(W* w, const std::vector<std::string>& texts, TextAt textAt) {
  QStringList items;
  for (const auto& s : texts) items << ToQString(s);
  bool same = w->count() == items.size();
  for (int i = 0; same && i < items.size(); ++i) same = textAt(i) == items[i];
  if (!same) {
    w->clear();
    w->addItems(items);
  }
}

// A combo box that tells the control when its list drops down.
class DropDownCombo : public QComboBox {
 public:
  DropDownCombo(QWidget* parent, ui::ComboBox& c) : QComboBox(parent), c_(c) {}
  void showPopup() override {
    QPointer<DropDownCombo> alive(this);
    c_.InputDropDown();
    if (alive) QComboBox::showPopup();
  }

 private:
  ui::ComboBox& c_;
};

class ComboBinding : public Binding {
 public:
  ComboBinding(ui::ComboBox& c, QWidget* parent) : Binding(c, new DropDownCombo(parent, c)), c_(c) {
    // the texts alone: a long list (every rig model) is one copy of its texts, not an item each
    combo()->setModel(new QStringListModel(combo()));
    combo()->setInsertPolicy(QComboBox::NoInsert);
    connect(combo(), &QComboBox::activated, this, [this](int i) {
      QPointer<ComboBinding> alive(this);
      c_.InputSelect(i);
      if (alive) showAll();
    });
    makeEditor();
  }
  QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
  void makeEditor() {
    bool editable = c_.Style() != 2;
    if (combo()->isEditable() == editable) return;
    combo()->setEditable(editable);
    if (editable && combo()->lineEdit()) {
      watch(combo()->lineEdit());
      connect(combo()->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!updating_) c_.InputText(FromQString(t));
      });
    }
  }
  // list: the items may have changed (else only the choice and the text)
  void showAll(bool list = true) {
    bool was = updating_;
    updating_ = true;
    QSignalBlocker b(combo());
    if (list) {
      auto* texts = static_cast<QStringListModel*>(combo()->model());
      const auto& items = c_.Items();
      const QStringList shown = texts->stringList();
      bool same = shown.size() == static_cast<qsizetype>(items.size());
      for (size_t i = 0; same && i < items.size(); ++i)
        same = shown[static_cast<qsizetype>(i)] == QLatin1String(items[i].data(), static_cast<qsizetype>(items[i].size()));
      if (!same) {
        QStringList all;
        all.reserve(static_cast<qsizetype>(items.size()));
        for (const auto& text : items) all << ToQString(text);
        texts->setStringList(all);
      }
    }
    combo()->setCurrentIndex(c_.ListIndex());
    if (combo()->isEditable() && combo()->currentText() != ToQString(c_.Text())) combo()->setEditText(ToQString(c_.Text()));
    updating_ = was;
  }
  void update(std::string_view p) override {
    if (p == "List") showAll();
    else if (p == "ListIndex" || p == "Text") showAll(false);
    else if (p == "Style") {
      makeEditor();
      showAll();
    } else Binding::update(p);
  }
  void updateAll() override {
    Binding::updateAll();
    showAll();
  }

 protected:
  bool keyPress(QKeyEvent* e) override {
    int code = KeyCodeOf(e), shift = ShiftOf(e->modifiers());
    int left = c_.InputKeyDown(code, shift);
    const int ascii = AsciiOf(e);
    if (left == 0 && ascii < 0) return true;
    if (ascii < 0 || ascii == 9) return false;
    int r = c_.InputKeyPress(ascii, false);
    if (r == 0) return true;
    if (r != ascii && combo()->isEditable() && r >= 32 && r < 256) {
      combo()->lineEdit()->insert(QString(QChar(r)));
      c_.InputText(FromQString(combo()->lineEdit()->text()));
      return true;
    }
    return false;
  }

 private:
  ui::ComboBox& c_;
};

class ListBinding : public Binding {
 public:
  ListBinding(ui::ListBox& c, QWidget* parent) : Binding(c, new QListWidget(parent)), c_(c) {
    list()->setVerticalScrollBar(new ValueBar(Qt::Vertical, list()));
    list()->setHorizontalScrollBar(new ValueBar(Qt::Horizontal, list()));
    watch(list()->viewport());
    connect(list(), &QListWidget::currentRowChanged, this, [this](int row) {
      if (updating_ || c_.MultiSelect() != 0) return;
      QPointer<ListBinding> alive(this);
      c_.InputSelect(row);
      if (alive) showAll();
    });
    connect(list(), &QListWidget::itemSelectionChanged, this, [this] {
      if (updating_ || c_.MultiSelect() == 0) return;
      QPointer<ListBinding> alive(this);
      for (int i = 0; i < list()->count() && alive; ++i) {
        bool on = list()->item(i)->isSelected();
        if (on != c_.Selected(i)) c_.InputSelected(i, on);
      }
      if (alive) {
        updating_ = true;
        c_.ListIndex.store(list()->currentRow() < c_.ListCount() ? list()->currentRow() : -1);
        updating_ = false;
        showAll();
      }
    });
  }
  QListWidget* list() const { return static_cast<QListWidget*>(widget()); }
  void showAll() {
    bool was = updating_;
    updating_ = true;
    QSignalBlocker b(list());
    list()->setSelectionMode(c_.MultiSelect() == 0   ? QAbstractItemView::SingleSelection
                             : c_.MultiSelect() == 1 ? QAbstractItemView::MultiSelection
                                                     : QAbstractItemView::ExtendedSelection);
    ShowItems(list(), c_.Items(), [this](int i) { return list()->item(i)->text(); });
    for (int i = 0; i < list()->count(); ++i) list()->item(i)->setSelected(c_.Selected(i));
    if (c_.ListIndex() >= 0) list()->setCurrentRow(c_.ListIndex(), QItemSelectionModel::NoUpdate);
    updating_ = was;
  }
  void update(std::string_view p) override {
    if (p == "List" || p == "ListIndex" || p == "Selected" || p == "MultiSelect") showAll();
    else Binding::update(p);
  }
  void updateAll() override {
    Binding::updateAll();
    showAll();
  }

 private:
  ui::ListBox& c_;
};

// ---------------------------------------------------------------- scroll bars

// Qt needs min <= max: the bar runs 0..|Max - Min| and position p means Min + p * sign.
class ScrollBinding : public Binding {
 public:
  ScrollBinding(ui::ScrollBar& c, QWidget* parent, Qt::Orientation o)
      : Binding(c, new ValueBar(o, parent)), c_(c) {
    bar()->setTracking(true);
    connect(bar(), &QScrollBar::sliderMoved, this, [this](int p) {
      if (!updating_) c_.InputScroll(valueOf(p));
    });
    connect(bar(), &QScrollBar::valueChanged, this, [this](int p) {
      if (!updating_ && !bar()->isSliderDown()) c_.InputValue(valueOf(p));
    });
    connect(bar(), &QScrollBar::sliderReleased, this, [this] {
      if (!updating_) c_.InputValue(valueOf(bar()->value()));
    });
  }
  QScrollBar* bar() const { return static_cast<QScrollBar*>(widget()); }
  int sign() const { return c_.Max() >= c_.Min() ? 1 : -1; }
  int valueOf(int p) const { return c_.Min() + p * sign(); }
  void showAll() {
    QSignalBlocker b(bar());
    bar()->setRange(0, std::abs(c_.Max() - c_.Min()));
    bar()->setSingleStep(c_.SmallChange());
    bar()->setPageStep(c_.LargeChange());
    bar()->setValue((c_.Value() - c_.Min()) * sign());
  }
  void update(std::string_view p) override {
    if (p == "Min" || p == "Max" || p == "Value" || p == "SmallChange" || p == "LargeChange") showAll();
    else Binding::update(p);
  }
  void updateAll() override {
    Binding::updateAll();
    showAll();
  }

 private:
  ui::ScrollBar& c_;
};

// ---------------------------------------------------------------- shape and line

class PaintedWidget : public QWidget {
 public:
  PaintedWidget(QWidget* parent, std::function<void(QPainter&, QWidget&)> paint) : QWidget(parent), paint_(std::move(paint)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paint_(p, *this);
  }

 private:
  std::function<void(QPainter&, QWidget&)> paint_;
};

class ShapeBinding : public Binding {
 public:
  ShapeBinding(ui::ShapeControl& c, QWidget* parent)
      : Binding(c, new PaintedWidget(parent, [&c](QPainter& p, QWidget& w) { Paint(c, p, w); })), c_(c) {
    widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  static void Paint(ui::ShapeControl& c, QPainter& p, QWidget& w) {
    p.setRenderHint(QPainter::Antialiasing, c.Shape() >= 2);
    int bw = c.BorderStyle() == 0 ? 0 : std::max(1, c.BorderWidth());
    QRectF r(bw / 2.0, bw / 2.0, w.width() - bw, w.height() - bw);
    if (c.Shape() == ui::vbShapeSquare || c.Shape() == ui::vbShapeCircle || c.Shape() == ui::vbShapeRoundedSquare) {
      double side = std::min(r.width(), r.height());
      r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    double radius = std::min(r.width(), r.height()) / 6.0;
    auto draw = [&](const QPen& pen, const QBrush& brush) {
      p.setPen(pen);
      p.setBrush(brush);
      switch (c.Shape()) {
        case ui::vbShapeOval: case ui::vbShapeCircle: p.drawEllipse(r); break;
        case ui::vbShapeRoundedRectangle: case ui::vbShapeRoundedSquare: p.drawRoundedRect(r, radius, radius); break;
        default: p.drawRect(r); break;
      }
    };
    if (c.BackStyle() == 1) draw(Qt::NoPen, QBrush(ToQColor(c.BackColor())));
    QBrush fill = FillBrush(c.FillColor(), c.FillStyle());
    if (fill.style() != Qt::NoBrush) draw(Qt::NoPen, fill);
    if (bw > 0) draw(PenOf(c.BorderColor(), bw, c.BorderStyle()), Qt::NoBrush);
  }
  void update(std::string_view p) override {
    Binding::update(p);
    widget()->update();
  }

 private:
  ui::ShapeControl& c_;
};

class LineBinding : public Binding {
 public:
  LineBinding(ui::Line& c, QWidget* parent)
      : Binding(c, new PaintedWidget(parent, [this](QPainter& p, QWidget&) { paint(p); })), c_(c) {
    widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  QRect box() const {
    int m = std::max(1, c_.BorderWidth());
    int x1 = Px(c_.X1()), y1 = Px(c_.Y1()), x2 = Px(c_.X2()), y2 = Px(c_.Y2());
    return QRect(QPoint(std::min(x1, x2) - m, std::min(y1, y2) - m), QPoint(std::max(x1, x2) + m, std::max(y1, y2) + m));
  }
  void paint(QPainter& p) {
    QRect b = box();
    p.setPen(PenOf(c_.BorderColor(), c_.BorderWidth(), c_.BorderStyle()));
    p.drawLine(QPointF(c_.X1() / ui::TwipsPerPixel - b.x(), c_.Y1() / ui::TwipsPerPixel - b.y()),
               QPointF(c_.X2() / ui::TwipsPerPixel - b.x(), c_.Y2() / ui::TwipsPerPixel - b.y()));
  }
  void update(std::string_view p) override {
    if (p == "X1" || p == "Y1" || p == "X2" || p == "Y2" || p == "BorderWidth" || p == "Left" || p == "Top" ||
        p == "Width" || p == "Height") {
      widget()->setGeometry(box());
    } else {
      Binding::update(p);
    }
    widget()->update();
  }
  void updateAll() override {
    Binding::updateAll();
    widget()->setGeometry(box());
  }

 private:
  ui::Line& c_;
};

// ---------------------------------------------------------------- picture box and image

class PictureWidget : public QFrame {
 public:
  // Opaque: the canvas covers the inner area and the frame its edge, so nothing under the
  // box is painted first.
  PictureWidget(ui::PictureBox& c, QWidget* parent) : QFrame(parent), c_(c) { setAttribute(Qt::WA_OpaquePaintEvent); }
  void reload() {
    image_ = c_.Picture().empty() ? QImage() : QImage(ToQString(c_.Picture()));
    full_ = true;
    update();
  }
  // A drawing changes only the inner area: the frame stays as painted. A block over the
  // whole area alone (the analyser's graph, drawn afresh each frame), where the canvas
  // holds one, goes into the canvas at once where it differs, and only the tiles where it
  // differs are painted (a trace drawn again changes a few pixels of each row it crosses:
  // the whole rows would go to the window system each frame).
  void drawn() {
    const QRect inner = contentsRect();
    const auto& list = c_.DisplayList();
    if (!isVisible() || !holdsBlock_ || full_ || !image_.isNull() || list.size() != 1 ||
        canvas_.size() != inner.size() || !CoversAll(list.front(), canvas_.size())) {
      update(inner);
      return;
    }
    const QRegion changed = ChangedTiles(*list.front().pixels);
    cleared_ = c_.ClearSerial();
    painted_ = c_.DrawSerial();
    if (!changed.isEmpty()) update(changed.translated(inner.topLeft()));
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    const QRect inner = contentsRect();
    const auto& list = c_.DisplayList();
    const long long first = c_.DrawSerial() - static_cast<long long>(list.size());
    if (canvas_.size() != inner.size() || c_.ClearSerial() != cleared_ || full_) {
      const QSize size = inner.size().expandedTo(QSize(1, 1));
      if (canvas_.size() != size) {
        canvas_ = QImage(size, QImage::Format_RGB32);
        holdsBlock_ = false;
      }
      painted_ = first;
      if (image_.isNull() && !list.empty() && CoversAll(list.front(), canvas_.size())) {
        // the first drawing is a pixel block over the whole area (the analyser's graph): it
        // is the canvas, nothing under it shows; the rows the canvas holds already stay
        const ui::PixelBlock& px = *list.front().pixels;
        if (!holdsBlock_) HoldBlock(px);
        ChangedTiles(px);
        holdsBlock_ = true;
        ++painted_;
      } else {
        holdsBlock_ = false;
        canvas_.fill(ToQColor(c_.BackColor()));
        QPainter p(&canvas_);
        if (!image_.isNull()) p.drawImage(0, 0, image_);
      }
      cleared_ = c_.ClearSerial();
      full_ = false;
    }
    if (painted_ < c_.DrawSerial()) {
      holdsBlock_ = false;  // drawn over
      QPainter p(&canvas_);
      for (long long s = std::max(painted_, first); s < c_.DrawSerial(); ++s) Draw(p, list[static_cast<size_t>(s - first)]);
      painted_ = c_.DrawSerial();
    }
    QPainter p(this);
    // piece by piece: the canvas over a region of many pieces at once goes through Qt's
    // painting of spans, which shares a large one out to other threads and waits for them
    for (const QRect& r : e->region() & inner) p.drawImage(r.topLeft(), canvas_, r.translated(-inner.topLeft()));
    if (!inner.contains(e->rect())) {
      // the edge: what lies under the box, then the frame over it
      const QRegion edge = QRegion(rect()) - QRegion(inner);
      if (QWidget* under = parentWidget()) {
        for (const QRect& r : edge & e->region()) p.fillRect(r, under->palette().brush(under->backgroundRole()));
      }
      p.end();
      QFrame::paintEvent(e);
    }
  }

  // A pixel block drawn at the top left that fills an area of `size`.
  static bool CoversAll(const ui::DrawItem& d, QSize size) {
    const ui::PixelBlock* px = d.pixels.get();
    const double k = 1.0 / ui::TwipsPerPixel;
    return d.type == ui::DrawItem::Pixels && px && px->width >= size.width() && px->height >= size.height() &&
           px->colours.size() >= static_cast<size_t>(px->width) * static_cast<size_t>(px->height) &&
           std::round(d.x1 * k) == 0 && std::round(d.y1 * k) == 0;
  }
  // A colour number (&HBBGGRR) as the image holds it (0xFFRRGGBB).
  static uint32_t Rgb(uint32_t c) { return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }
  // The block's pixels into the image from its top left, as far as both reach.
  static void PixelsInto(const ui::PixelBlock& px, QImage& img) {
    const int w = std::min(px.width, img.width()), h = std::min(px.height, img.height());
    for (int y = 0; y < h; ++y) {
      const uint32_t* from = px.colours.data() + static_cast<size_t>(y) * static_cast<size_t>(px.width);
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < w; ++x) line[x] = Rgb(from[x]);
    }
  }
  // A block over the whole canvas to go into it: its pixels are kept beside the canvas (to
  // tell the rows of the next block that differ), first all unlike it.
  void HoldBlock(const ui::PixelBlock& px) {
    const auto w = static_cast<size_t>(canvas_.width()), h = static_cast<size_t>(canvas_.height());
    heldSerial_ = 0;
    held_.resize(w * h);
    for (size_t y = 0; y < h; ++y)
      for (size_t x = 0; x < w; ++x) held_[y * w + x] = ~px.colours[y * static_cast<size_t>(px.width) + x];
  }
  // The block the canvas holds replaced by another where they differ: the tiles changed
  // (kTileWidth x kTileHeight pixels, those side by side in one rectangle).
  static constexpr int kTileWidth = 16, kTileHeight = 8;
  // A tile's row of pixels differs: compared whole, with no early way out, so that the
  // processor compares several pixels a step (a call of memcmp a tile cost more than that).
  static bool TileDiffers(const uint32_t* a, const uint32_t* b) {
    uint32_t d = 0;
    for (int i = 0; i < kTileWidth; ++i) d |= a[i] ^ b[i];
    return d != 0;
  }
  // Where the block says it may differ from the one held (the next of it), only there.
  QRegion ChangedTiles(const ui::PixelBlock& px) {
    const int w = canvas_.width(), h = canvas_.height();
    const bool same = px.serial != 0 && px.serial == heldSerial_;
    const bool told = px.since != 0 && px.since == heldSerial_ && px.changedFrom.size() >= static_cast<size_t>(h) &&
                      px.changedTo.size() >= static_cast<size_t>(h);
    heldSerial_ = px.serial;
    if (same) return {};
    const int columns = (w + kTileWidth - 1) / kTileWidth;
    const int whole = w / kTileWidth;  // the tiles of full width
    std::vector<char>& changed = changedScratch_;
    changed.resize(static_cast<size_t>(columns));
    std::vector<QRect>& tiles = tilesScratch_;
    tiles.clear();
    for (int top = 0; top < h; top += kTileHeight) {
      const int bottom = std::min(h, top + kTileHeight);
      std::fill(changed.begin(), changed.end(), 0);
      for (int y = top; y < bottom; ++y) {
        const uint32_t* from = px.colours.data() + static_cast<size_t>(y) * static_cast<size_t>(px.width);
        uint32_t* held = held_.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        int left = 0, right = w - 1;  // the pixels that may differ
        if (told) {
          left = std::max(0, px.changedFrom[static_cast<size_t>(y)]);
          right = std::min(w - 1, px.changedTo[static_cast<size_t>(y)]);
          if (left > right) continue;
        }
        if (std::equal(from + left, from + right + 1, held + left)) continue;
        const int first = left / kTileWidth, last = right / kTileWidth;  // the tiles to compare
        auto* line = reinterpret_cast<QRgb*>(canvas_.scanLine(y));
        for (int t = first; t <= last; ++t) {
          const int x0 = t * kTileWidth, x1 = std::min(w, x0 + kTileWidth);
          if (t < whole ? !TileDiffers(from + x0, held + x0) : std::equal(from + x0, from + x1, held + x0)) continue;
          changed[static_cast<size_t>(t)] = 1;
          std::copy(from + x0, from + x1, held + x0);
          for (int x = x0; x < x1; ++x) line[x] = Rgb(from[x]);
        }
      }
      for (int t = 0; t < columns;) {
        if (!changed[static_cast<size_t>(t)]) {
          ++t;
          continue;
        }
        int end = t + 1;
        while (end < columns && changed[static_cast<size_t>(end)]) ++end;
        const int x0 = t * kTileWidth, x1 = std::min(w, end * kTileWidth);
        tiles.emplace_back(x0, top, x1 - x0, bottom - top);
        t = end;
      }
    }
    QRegion region;
    region.setRects(tiles.data(), static_cast<int>(tiles.size()));
    return region;
  }

  static void Draw(QPainter& p, const ui::DrawItem& d) {
    const double k = 1.0 / ui::TwipsPerPixel;
    QPointF a(d.x1 * k, d.y1 * k), b(d.x2 * k, d.y2 * k);
    QPen pen = PenOf(d.colour, d.width);
    switch (d.type) {
      case ui::DrawItem::Line:
        p.setPen(pen);
        p.drawLine(a, b);
        break;
      case ui::DrawItem::Box:
        p.setPen(pen);
        p.setBrush(FillBrush(d.fillColour, d.fillStyle));
        p.drawRect(QRectF(a, b).normalized());
        break;
      case ui::DrawItem::FilledBox: {
        QRectF r = QRectF(a, b).normalized();
        r.adjust(0, 0, 1, 1);
        p.fillRect(r, ToQColor(d.colour));
        break;
      }
      case ui::DrawItem::Point:
        if (d.width <= 1) {
          p.setPen(pen);
          p.drawPoint(a);
        } else {
          p.setPen(Qt::NoPen);
          p.setBrush(ToQColor(d.colour));
          p.drawEllipse(a, d.width / 2.0, d.width / 2.0);
        }
        break;
      case ui::DrawItem::Circle:
        p.setPen(pen);
        p.setBrush(FillBrush(d.fillColour, d.fillStyle));
        p.drawEllipse(a, d.x2 * k, d.x2 * k * d.aspect);
        break;
      case ui::DrawItem::Text: {
        QFont f = ToQFont(d.font);
        p.setFont(f);
        QFontMetricsF fm(f);
        if (d.flags & (ui::TextMnemonic | ui::DrawDisabled)) {
          const int align = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine |
                            ((d.flags & ui::TextMnemonic) ? Qt::TextShowMnemonic : 0);
          const QRectF box(a, QSizeF(fm.horizontalAdvance(ToQString(d.text)) + 2 * fm.height(), fm.height() * 2));
          if (d.flags & ui::DrawDisabled) {
            // embossed: a light copy one pixel down and right under the grey text
            p.setPen(QColor(255, 255, 255));
            p.drawText(box.translated(1, 1), align, ToQString(d.text));
            p.setPen(QColor(160, 160, 160));
          } else {
            p.setPen(ToQColor(d.colour));
          }
          p.drawText(box, align, ToQString(d.text));
        } else {
          p.setPen(ToQColor(d.colour));
          p.drawText(QPointF(a.x(), a.y() + fm.ascent()), ToQString(d.text));
        }
        break;
      }
      case ui::DrawItem::Pixels: {
        const ui::PixelBlock* px = d.pixels.get();
        if (!px || px->width <= 0 || px->height <= 0 ||
            px->colours.size() < static_cast<size_t>(px->width) * static_cast<size_t>(px->height))
          break;
        const QPointF at(std::round(a.x()), std::round(a.y()));
        QImage img(px->width, px->height, QImage::Format_RGB32);
        PixelsInto(*px, img);
        p.drawImage(at, img);
        break;
      }
      case ui::DrawItem::Picture: {
        QImage img(ToQString(d.text));
        if (img.isNull()) break;
        QRectF r = QRectF(a, b).normalized();
        img = img.scaled(r.size().toSize().expandedTo(QSize(1, 1))).convertToFormat(QImage::Format_ARGB32);
        if (d.flags & (ui::DrawDisabled | ui::DrawMono)) {
          QColor ink = (d.flags & ui::DrawDisabled) ? QColor(160, 160, 160) : ToQColor(d.fillColour);
          for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
              if (qAlpha(img.pixel(x, y)) > 0) img.setPixel(x, y, ink.rgb());
        }
        p.drawImage(r.topLeft(), img);
        break;
      }
    }
    p.setBrush(Qt::NoBrush);
  }

 private:
  ui::PictureBox& c_;
  QImage image_;
  QImage canvas_;
  bool holdsBlock_ = false;     // the canvas holds a block over it all and nothing else
  std::vector<uint32_t> held_;  // that block's pixels, row by row as far as the canvas reaches
  uint64_t heldSerial_ = 0;     // and its name, when held_ holds its pixels (0: none)
  std::vector<char> changedScratch_;  // ChangedTiles' own, kept to need no memory each call
  std::vector<QRect> tilesScratch_;
  long long painted_ = 0;
  long long cleared_ = -1;
  bool full_ = true;
};

class PictureBinding : public Binding {
 public:
  PictureBinding(ui::PictureBox& c, QWidget* parent) : Binding(c, new PictureWidget(c, parent)), c_(c) {
    widget()->setFocusPolicy(Qt::StrongFocus);
  }
  PictureWidget* pic() const { return static_cast<PictureWidget*>(widget()); }
  void update(std::string_view p) override {
    if (p == "Drawing") pic()->drawn();
    else if (p == "Picture") pic()->reload();
    else if (p == "WindowShape") applyShape();
    else if (p == "BorderStyle") {
      pic()->setFrameStyle(c_.BorderStyle() == 1 ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
      pic()->setLineWidth(2);
      pic()->reload();
    } else if (p == "BackColor") {
      Binding::update(p);
      pic()->reload();
    } else {
      Binding::update(p);
    }
  }
  void updateAll() override {
    Binding::updateAll();
    update("BorderStyle");
    applyShape();
  }

 protected:
  // The window shape: only its pixels are painted and reach the control.
  void applyShape() {
    const ui::PixelRegion& shape = c_.WindowShape();
    if (!shape.shaped) {
      widget()->clearMask();
      return;
    }
    const int b = c_.BorderStyle() == 1 ? 2 : 0;
    QRegion r;
    for (const ui::PixelSpan& s : shape.spans)
      if (s.x2 > s.x1) r += QRect(s.x1 + b, s.y + b, s.x2 - s.x1, 1);
    // an empty mask would show the whole widget: keep one pixel outside the area instead
    widget()->setMask(r.isEmpty() ? QRegion(-1, -1, 1, 1) : r);
  }
  QPointF toModel(QPointF px) const override {
    double b = c_.BorderStyle() == 1 ? 2 : 0;
    return QPointF(c_.FromTwipsX((px.x() - b) * ui::TwipsPerPixel), c_.FromTwipsY((px.y() - b) * ui::TwipsPerPixel));
  }

 private:
  ui::PictureBox& c_;
};

class ImageBinding : public Binding {
 public:
  ImageBinding(ui::Image& c, QWidget* parent) : Binding(c, new QLabel(parent)), c_(c) {}
  QLabel* label() const { return static_cast<QLabel*>(widget()); }
  void update(std::string_view p) override {
    if (p == "Picture") {
      label()->setPixmap(c_.Picture().empty() ? QPixmap() : QPixmap(ToQString(c_.Picture())));
      if (!c_.Stretch() && !label()->pixmap().isNull()) {
        c_.Width.store(label()->pixmap().width() * ui::TwipsPerPixel);
        c_.Height.store(label()->pixmap().height() * ui::TwipsPerPixel);
      }
    } else if (p == "Stretch") {
      label()->setScaledContents(c_.Stretch());
    } else if (p == "BorderStyle") {
      label()->setFrameStyle(c_.BorderStyle() == 1 ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    } else {
      Binding::update(p);
    }
  }
  void updateAll() override {
    Binding::updateAll();
    for (const char* p : {"Stretch", "BorderStyle", "Picture"}) update(p);
  }

 private:
  ui::Image& c_;
};

// A custom control without a factory of its own: its area in its back colour.
class PlainBinding : public Binding {
 public:
  PlainBinding(ui::Control& c, QWidget* parent) : Binding(c, new QWidget(parent)) { widget()->setAutoFillBackground(true); }
};

}  // namespace

namespace detail {

std::unique_ptr<Binding> MakeStandard(ui::Control& c, QWidget* parent) {
  switch (c.kind()) {
    case ui::Kind::Label: return std::make_unique<LabelBinding>(static_cast<ui::Label&>(c), parent);
    case ui::Kind::TextBox: return std::make_unique<TextBoxBinding>(static_cast<ui::TextBox&>(c), parent);
    case ui::Kind::CommandButton:
      return std::make_unique<CommandButtonBinding>(static_cast<ui::CommandButton&>(c), parent);
    case ui::Kind::CheckBox: return std::make_unique<CheckBoxBinding>(static_cast<ui::CheckBox&>(c), parent);
    case ui::Kind::OptionButton: return std::make_unique<OptionBinding>(static_cast<ui::OptionButton&>(c), parent);
    case ui::Kind::Frame: return std::make_unique<FrameBinding>(static_cast<ui::Frame&>(c), parent);
    case ui::Kind::ComboBox: return std::make_unique<ComboBinding>(static_cast<ui::ComboBox&>(c), parent);
    case ui::Kind::ListBox: return std::make_unique<ListBinding>(static_cast<ui::ListBox&>(c), parent);
    case ui::Kind::HScrollBar:
      return std::make_unique<ScrollBinding>(static_cast<ui::ScrollBar&>(c), parent, Qt::Horizontal);
    case ui::Kind::VScrollBar:
      return std::make_unique<ScrollBinding>(static_cast<ui::ScrollBar&>(c), parent, Qt::Vertical);
    case ui::Kind::Shape: return std::make_unique<ShapeBinding>(static_cast<ui::ShapeControl&>(c), parent);
    case ui::Kind::Line: return std::make_unique<LineBinding>(static_cast<ui::Line&>(c), parent);
    case ui::Kind::PictureBox: return std::make_unique<PictureBinding>(static_cast<ui::PictureBox&>(c), parent);
    case ui::Kind::Image: return std::make_unique<ImageBinding>(static_cast<ui::Image&>(c), parent);
    case ui::Kind::Menu: case ui::Kind::Timer: case ui::Kind::Form: return nullptr;
    case ui::Kind::Custom: return std::make_unique<PlainBinding>(c, parent);
  }
  return nullptr;
}

}  // namespace detail

}  // namespace ui::qt
