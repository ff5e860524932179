/*
 * Implements the standard controls: labels, text and list boxes, buttons, scroll bars, drawing
 * surfaces, menus and timers, with the text measuring and fitting some of them use. Constructors
 * attach checks and change actions to properties, and events such as Click and Change are raised
 * from there. User input arrives through Input calls that open a DispatchScope, skip disabled
 * controls and then write the same properties. Where one property follows from another, it is
 * written with store and any event is raised by hand. PictureBox records drawing as a list of
 * items in twips, and timers tick by themselves only while RunTimers is on.
 */
#include "platform/ui/controls.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "platform/ui/form.h"

namespace ui {

namespace {

bool InInt16(int v) { return v >= -32768 && v <= 32767; }

// Changes only A to Z, whatever the locale. Accented Latin-1 letters therefore stay distinct in
// list sorting and matching.
std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// A function-local static exists from its first use, so a measure can be set or asked for even
// while other statics are being built. It stays empty until SetTextMeasure is called.
std::function<TextExtent(const Font&, std::string_view)>& Measure() {
  static std::function<TextExtent(const Font&, std::string_view)> m;
  return m;
}

}  // namespace

TextExtent MeasureText(const Font& font, std::string_view text) {
  if (Measure()) return Measure()(font, text);
  // Without the view: an average character width of a sans-serif font.
  double pt = font.Size > 0 ? font.Size : 8.25;
  // A point is 20 twips. Five characters at 8.25 points, not bold, give 5 * 8.25 * 20 * 0.55 =
  // 453.75 twips, then rounded to whole pixels; the height is 189.75 twips, rounded up to whole
  // pixels.
  double w = static_cast<double>(text.size()) * pt * 20.0 * (font.Bold ? 0.6 : 0.55);
  return {std::round(w / TwipsPerPixel) * TwipsPerPixel, std::ceil(pt * 20.0 * 1.15 / TwipsPerPixel) * TwipsPerPixel};
}

void SetTextMeasure(std::function<TextExtent(const Font&, std::string_view)> measure) {
  Measure() = std::move(measure);
}

// Removes the access key marks: "&File" becomes "File" and "A && B" becomes "A & B". A single "&"
// at the very end is dropped too.
std::string ShownCaption(std::string_view caption) {
  std::string r;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      r += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      r += '&';
      ++i;
    }
  }
  return r;
}

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// Shortens by one letter a call, so the caller can measure after each step. Vowels go first, from
// the right, but never the first letter of a word: "Frequency" becomes "Frequncy", then "Freqncy",
// then "Frqncy". With no such vowel left the longest word is cut, giving "Frqnc". Only lower-case
// vowels count. The result is nullopt when no word has more than one letter.
std::optional<std::string> Abbreviated(std::string_view text) {
  std::string t(text);
  // The index runs from the last character down to 1, so t[i - 1] is always valid and an empty
  // text skips the loop.
  for (size_t i = t.size(); i-- > 1;) {
    const char c = t[i];
    const bool vowel = c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
    if (vowel && IsLetter(t[i - 1])) {
      t.erase(i, 1);
      return t;
    }
  }
  // the longest word (the last of equals) loses its last letter
  size_t best = 0, bestLength = 1;
  for (size_t i = 0; i < t.size();) {
    if (!IsLetter(t[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < t.size() && IsLetter(t[end])) ++end;
    if (end - i >= bestLength && end - i > 1) {
      best = end - 1;
      bestLength = end - i;
    }
    i = end;
  }
  if (bestLength <= 1) return std::nullopt;
  t.erase(best, 1);
  return t;
}

// Tries the least visible change first: the text as given, then without outer spaces in ever
// smaller type, then with letters removed. The size and extent in the result belong to the last
// attempt, also when fits is false.
FittedText FitText(const Font& font, std::string_view text, double width, double height) {
  auto wide = [&](const TextExtent& e) { return e.width > width; };
  // A height of 0 or less means no limit. Two pixels of excess are tolerated, so a line slightly
  // taller than its box does not force a smaller font.
  auto high = [&](const TextExtent& e) { return height > 0 && e.height > height + 2 * TwipsPerPixel; };
  FittedText r{std::string(text), font};
  TextExtent e = MeasureText(font, text);
  auto take = [&](const TextExtent& x) {
    r.width = x.width;
    r.height = x.height;
    return !wide(x) && !high(x);
  };
  if (take(e)) return r;
  const size_t first = text.find_first_not_of(' ');
  r.text = first == std::string_view::npos ? std::string() : std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
  const double start = font.Size > 0 ? font.Size : 8.25;
  // The first round repeats the original size, now with the trimmed text. From 8.25 the sizes go
  // 8.25, 8.00, 7.75 and so on; the max lets the last round land exactly on MinFittedSize, and a
  // font that starts below it is tried once at that size.
  for (double size = start; ; size -= 0.25) {
    r.font.Size = std::max(size, MinFittedSize);
    e = MeasureText(r.font, r.text);
    if (take(e)) return r;
    if (r.font.Size <= MinFittedSize) break;
  }
  // shortened at the smallest readable size (a text too high stays as it is)
  while (wide(e) && !high(e)) {
    auto shorter = Abbreviated(r.text);
    if (!shorter) break;
    r.text = std::move(*shorter);
    e = MeasureText(r.font, r.text);
    if (take(e)) return r;
  }
  take(e);
  r.fits = false;
  return r;
}

// ---------------------------------------------------------------- Label

Label::Label(Control& parent, std::string name, int index)
    : Control(parent, std::move(name), index),
      Caption(this, "Caption", "", [this] { Raise(Change); }),
      Alignment(this, "Alignment", 0),
      BackStyle(this, "BackStyle", 1),
      BorderStyle(this, "BorderStyle", 0),
      AutoSize(this, "AutoSize", false),
      WordWrap(this, "WordWrap", false),
      Columns(this, "Columns") {
  Height.store(255);
}

std::vector<std::string> BlankFields(std::string_view text) {
  std::vector<std::string> out;
  // Runs of blanks count as one separator and outer blanks give no field: " a  b " yields "a" and
  // "b". The min turns the npos of the last field into the text's end.
  for (size_t i = text.find_first_not_of(' '); i != std::string_view::npos; i = text.find_first_not_of(' ', i)) {
    const size_t end = std::min(text.find(' ', i), text.size());
    out.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return out;
}

// Columns apply only when the caption has exactly one field for each: with three columns, "A B"
// gives none. The shared static empty vector lets the function return a reference in either case.
const std::vector<TextColumn>& Label::ColumnsInUse() const {
  static const std::vector<TextColumn> none;
  const auto& columns = Columns();
  if (columns.empty() || BlankFields(ShownCaption(Caption())).size() != columns.size()) return none;
  return columns;
}

void Label::PropertyChanged(std::string_view name) {
  // Writing Width and Height below comes back here under those names, which the test ignores, so
  // the sizing does not run in a loop. With WordWrap on, the width stays as set.
  if (AutoSize() && (name == "Caption" || name == "Font" || name == "AutoSize")) {
    TextExtent e = MeasureText(Font(), Caption());
    if (!WordWrap()) Width = e.width;
    Height = e.height;
  }
}

// The cast needs src to be a Label too. ControlArray::Load ensures this by copying between
// elements of one class; the other CopyFrom overrides depend on the same rule.
void Label::CopyFrom(const Control& src) {
  Control::CopyFrom(src);
  auto& s = static_cast<const Label&>(src);
  Caption.store(s.Caption());
  Alignment.store(s.Alignment());
  BackStyle.store(s.BackStyle());
  BorderStyle.store(s.BorderStyle());
  AutoSize.store(s.AutoSize());
  WordWrap.store(s.WordWrap());
  Columns.store(s.Columns());
}

// ---------------------------------------------------------------- TextBox

TextBox::TextBox(Control& parent, std::string name, int index)
    : Control(parent, std::move(name), index),
      Text(this, "Text", "",
           [this] {
             // A write by the program puts the caret at 0. ReplaceSelection and InputText set
             // replacing_ and caretAfter_ beforehand, so that their own write leaves the caret
             // behind the edit. The selection is set before Change is raised, so handlers see the
             // final position.
             int caret = replacing_ ? caretAfter_ : 0;
             replacing_ = false;  // a write from the Change handler puts the caret at 0
             SelStart.store(std::min<int>(caret, static_cast<int>(Text().size())));
             SelLength.store(0);
             Raise(Change);
           }),
      SelStart(this, "SelStart", 0, {},
               [this](int& v) {
                 // Moving the start drops the selection, so a program that wants to select text
                 // must set SelStart first and SelLength second.
                 v = std::clamp<int>(v, 0, static_cast<int>(Text().size()));
                 SelLength.store(0);
                 return true;
               }),
      SelLength(this, "SelLength", 0, {},
                [this](int& v) {
                  // Keeps the selection inside the text: with "CQ DX" and SelStart 3, a length of
                  // 10 becomes 2.
                  v = std::clamp<int>(v, 0, static_cast<int>(Text().size()) - SelStart());
                  return true;
                }),
      SelText([this] { return Text().substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength())); },
              [this](const std::string& s) { ReplaceSelection(s); }),
      MultiLine(this, "MultiLine", false),
      Locked(this, "Locked", false),
      MaxLength(this, "MaxLength", 0, {}, [](int& v) { return v >= 0; }),
      PasswordChar(this, "PasswordChar", "", {}, [](std::string& v) { return v.size() <= 1; }),
      Alignment(this, "Alignment", 0),
      ScrollBars(this, "ScrollBars", 0),
      BorderStyle(this, "BorderStyle", 1) {
  BackColor.store(vbWindowBackground);
  ForeColor.store(vbWindowText);
}

// Replaces the selected part, or inserts at the caret when nothing is selected. "CQ TEST" with
// start 3 and length 4, given "DX", becomes "CQ DX" with the caret at 5. If the result equals the
// old text only the caret moves and no Change is raised.
void TextBox::ReplaceSelection(const std::string& s) {
  const std::string& t = Text();
  size_t start = std::min(static_cast<size_t>(SelStart()), t.size());
  size_t len = std::min(static_cast<size_t>(SelLength()), t.size() - start);
  std::string next = t.substr(0, start) + s + t.substr(start + len);
  int caret = static_cast<int>(start + s.size());
  if (next == t) {
    SelStart.store(caret);
    SelLength.store(0);
    return;
  }
  // The assignment runs Change handlers synchronously, and these may edit this box again. Saving
  // and restoring both values keeps a nested edit from disturbing the state of the outer one.
  bool wasReplacing = replacing_;
  int savedCaret = caretAfter_;
  replacing_ = true;
  caretAfter_ = caret;
  Text = next;
  replacing_ = wasReplacing;
  caretAfter_ = savedCaret;
}

// Takes the whole text after an edit made in the view, with the caret the view has. An unchanged
// text only moves the caret, so no Change is raised for it.
void TextBox::InputText(std::string text, int caret) {
  DispatchScope scope;
  if (!Usable() || Locked()) return;
  caret = std::clamp<int>(caret, 0, static_cast<int>(text.size()));
  if (text == Text()) {
    InputSelection(caret, 0);
    return;
  }
  bool wasReplacing = replacing_;
  int savedCaret = caretAfter_;
  replacing_ = true;
  caretAfter_ = caret;
  Text = std::move(text);
  replacing_ = wasReplacing;
  caretAfter_ = savedCaret;
}

void TextBox::InputSelection(int start, int length) {
  int n = static_cast<int>(Text().size());
  start = std::clamp(start, 0, n);
  SelStart.store(start);
  SelLength.store(std::clamp(length, 0, n - start));
}

// Typing is turned into a replacement of the selection, so the caret and Change rules are those of
// ReplaceSelection. A locked box ignores it, as it does InputText.
void TextBox::TypeKey(int k) {
  if (Locked()) return;
  if (k == 8) {
    if (SelLength() == 0) {
      int s = SelStart();
      if (s == 0) return;
      // Backspace without a selection first selects what it deletes. A CR LF pair goes as one,
      // since removing only the LF would leave a lone CR in the text.
      int back = (s >= 2 && Text()[s - 2] == '\r' && Text()[s - 1] == '\n') ? 2 : 1;
      SelStart.store(s - back);
      SelLength.store(back);
    }
    ReplaceSelection("");
    return;
  }
  if (k == 13) {
    if (MultiLine()) ReplaceSelection("\r\n");
    return;
  }
  if (k < 32 || k > 255) return;
  // The selected characters will be replaced, so they do not count. With MaxLength 5, five
  // characters and two selected, 5 - 2 + 1 = 4 is allowed; with nothing selected, 6 is refused.
  if (MaxLength() > 0 && static_cast<int>(Text().size()) - SelLength() + 1 > MaxLength()) return;
  ReplaceSelection(std::string(1, static_cast<char>(k)));
}

void TextBox::CopyFrom(const Control& src) {
  Control::CopyFrom(src);
  auto& s = static_cast<const TextBox&>(src);
  Text.store(s.Text());
  MultiLine.store(s.MultiLine());
  Locked.store(s.Locked());
  MaxLength.store(s.MaxLength());
  PasswordChar.store(s.PasswordChar());
  Alignment.store(s.Alignment());
  ScrollBars.store(s.ScrollBars());
  BorderStyle.store(s.BorderStyle());
}

// ---------------------------------------------------------------- buttons

CommandButton::CommandButton(Control& parent, std::string name, int index)
    : Control(parent, std::move(name), index),
      Caption(this, "Caption", ""),
      Value(this, "Value", false,
            [this] {
              // Setting Value to true works as a push: Click runs while Value still reads true,
              // then it falls back to false. The test keeps a write of false from raising a click.
              if (!Value()) return;
              Raise(Click);
              Value.store(false);
            }),
      Default(this, "Default", false),
      Cancel(this, "Cancel", false),
      Style(this, "Style", 0) {}

// Value, Default and Cancel are not copied, so a loaded button does not take over the Enter or Esc
// role of its model.
void CommandButton::CopyFrom(const Control& src) {
  Control::CopyFrom(src);
  auto& s = static_cast<const CommandButton&>(src);
  Caption.store(s.Caption());
  Style.store(s.Style());
}

CheckBox::CheckBox(Control& parent, std::string name, int index)
    : Control(parent, std::move(name), index),
      Caption(this, "Caption", ""),
      Value(this, "Value", 0, [this] { Raise(Click); }, [](int& v) { return v >= 0 && v <= 2; }),
      Alignment(this, "Alignment", 0) {}

void CheckBox::UserClick() {
  // State 0 goes to 1, 1 to 0 and the third state 2 to 1. Click normally comes from the change
  // action of Value; it is raised here only when set reports false.
  if (!Value.set(Value() == 1 ? 0 : 1)) Raise(Click);
}

void CheckBox::CopyFrom(const Control& src) {
  Control::CopyFrom(src);
  auto& s = static_cast<const CheckBox&>(src);
  Caption.store(s.Caption());
  Alignment.store(s.Alignment());
}

OptionButton::OptionButton(Control& parent, std::string name, int index)
    : Control(parent, std::move(name), index),
      Caption(this, "Caption", ""),
      Value(this, "Value", false,
            [this] {
              // Setting one button clears the others with the same container, so options in two
              // frames are independent groups. The others are cleared before Click, so its handler
              // finds only this one set. A button that turns false raises no Click.
              if (!Value()) return;
              for (Control* c : Parent().Controls()) {
                if (c == this || c->Container() != Container()) continue;
                if (auto* o = dynamic_cast<OptionButton*>(c)) o->Value.store(false);
              }
              Raise(Click);
            }),
      Alignment(this, "Alignment", 0) {}

void OptionButton::UserClick() {
  // Clicking the button already set leaves the group alone but still raises Click; otherwise the
  // change action of Value raises it.
  if (Value())
    Raise(Click);
  else
    Value = true;
}

void OptionButton::CopyFrom(const Control& src) {
  Control::CopyFrom(src);
  auto& s = static_cast<const OptionButton&>(src);
  Caption.store(s.Caption());
  Alignment.store(s.Alignment());
}

Frame::Frame(Control& parent, std::string name, int index)
    : Control(parent, std::move(name), index), Caption(this, "Caption", ""), BorderStyle(this, "BorderStyle", 1) {
  Height.store(1215);
}

void Frame::CopyFrom(const Control& src) {
  Control::CopyFrom(src);
  auto& s = static_cast<const Frame&>(src);
  Caption.store(s.Caption());
  BorderStyle.store(s.BorderStyle());
}

// ---------------------------------------------------------------- lists

ListControl::ListControl(Control& parent, std::string name, int index)
    : Control(parent, std::move(name), index),
      ListIndex(this, "ListIndex", -1,
                [this] {
                  // IndexChanged comes first so that a combo box's Text or a list box's selection
                  // already matches the new index when Click handlers read it.
                  IndexChanged();
                  Raise(Click);
                },
                [this](int& v) { return v >= -1 && v < ListCount(); }),
      Sorted(this, "Sorted", false) {
  BackColor.store(vbWindowBackground);
  ForeColor.store(vbWindowText);
}

void ListControl::IndexChanged() {}

void ListControl::InputSelect(int index) {
  DispatchScope scope;
  if (!Usable()) return;
  ListIndex = index;
}

// An index of -1 appends, or finds the place in a sorted list; any other valid index is used as
// given, sorted or not. An index outside 0 to the count changes nothing and returns false.
bool ListControl::AddItem(std::string item, int index) {
  int n = ListCount();
  int pos;
  if (index == -1) {
    if (Sorted()) {
      std::string key = Lower(item);
      // upper_bound places a new item after the equal ones: "BETA" added to "Alpha", "beta",
      // "Beta" goes to position 3. The binary search needs the texts to be in Lower order already.
      auto it = std::upper_bound(texts_.begin(), texts_.end(), key,
                                 [](const std::string& k, const std::string& e) { return k < Lower(e); });
      pos = static_cast<int>(it - texts_.begin());
    } else {
      pos = n;
    }
  } else if (index < 0 || index > n) {
    return false;
  } else {
    pos = index;
  }
  // texts_ and items_ run in parallel, one state for each text, so every insertion and removal
  // must touch both at the same position.
  texts_.insert(texts_.begin() + pos, std::move(item));
  items_.insert(items_.begin() + pos, ItemState{});
  newIndex_ = pos;
  // Keeps the same item selected: with ListIndex 2, an insertion at 1 moves it to 3.
  if (ListIndex() >= pos) ListIndex.store(ListIndex() + 1);
  notify("List");
  ListChanged();
  return true;
}

// Adds many items with a single notice to the view. A sorted list is merged in one pass instead of
// searching and shifting for each item.
void ListControl::AddItems(std::vector<std::string> items) {
  if (items.empty()) return;
  if (!Sorted()) {
    for (auto& item : items) texts_.push_back(std::move(item));
    items_.resize(texts_.size());
    newIndex_ = static_cast<int>(texts_.size()) - 1;
  } else {
    // in order as AddItem puts them: after the equal items already there, in the order given
    auto before = [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); };
    std::stable_sort(items.begin(), items.end(), before);
    std::vector<std::string> texts;
    std::vector<ItemState> states;
    texts.reserve(texts_.size() + items.size());
    int chosen = -1;
    for (size_t i = 0, j = 0; i < texts_.size() || j < items.size();) {
      // The old item is taken unless the new one sorts strictly before it, which puts equal new
      // items behind the old ones.
      if (j == items.size() || (i < texts_.size() && !before(items[j], texts_[i]))) {
        // Remembers where the selected item lands. With "A" and "C", "C" selected, adding "B"
        // makes chosen 2, and newIndex_ ends as 1.
        if (static_cast<int>(i) == ListIndex()) chosen = static_cast<int>(texts.size());
        texts.push_back(std::move(texts_[i]));
        states.push_back(items_[i++]);
      } else {
        newIndex_ = static_cast<int>(texts.size());
        texts.push_back(std::move(items[j++]));
        states.emplace_back();
      }
    }
    texts_ = std::move(texts);
    items_ = std::move(states);
    if (ListIndex() >= 0) ListIndex.store(chosen);
  }
  notify("List");
  ListChanged();
}

bool ListControl::RemoveItem(int index) {
  if (index < 0 || index >= ListCount()) return false;
  texts_.erase(texts_.begin() + index);
  items_.erase(items_.begin() + index);
  // Removing the selected item clears the selection; removing an earlier one shifts it, so
  // ListIndex 4 becomes 3 when item 2 goes.
  if (ListIndex() == index)
    ListIndex.store(-1);
  else if (ListIndex() > index)
    ListIndex.store(ListIndex() - 1);
  if (newIndex_ >= ListCount()) newIndex_ = ListCount() - 1;
  notify("List");
  ListChanged();
  return true;
}

void ListControl::Clear() {
  texts_.clear();
  items_.clear();
  newIndex_ = -1;
  ListIndex.store(-1);
  notify("List");
  ListChanged();
}

// An index out of range gives an empty string. ListBox::Text relies on this when nothing is
// selected and ListIndex is -1.
std::string ListControl::List(int index) const {
  if (index < 0 || index >= ListCount()) return {};
  return texts_[static_cast<size_t>(index)];
}

// Replaces the text in place: the item keeps its position even in a sorted list, along with its
// data and selection. ListChanged then lets a combo box refresh its own Text.
bool ListControl::List(int index, std::string text) {
  if (index < 0 || index >= ListCount()) return false;
  texts_[static_cast<size_t>(index)] = std::move(text);
  notify("List");
  ListChanged();
  return true;
}

int32_t ListControl::ItemData(int index) const {
  if (index < 0 || index >= ListCount()) return 0;
  return items_[static_cast<size_t>(index)].data;
}

bool ListControl::ItemData(int index, int32_t value) {
  if (index < 0 || index >= ListCount()) return false;
  items_[static_cast<size_t>(index)].data = value;
  return true;
}

void ListControl::CopyFrom(const Control& src) {
  Control::CopyFrom(src);
  Sorted.store(static_cast<const ListControl&>(src).Sorted());
}

ComboBox::ComboBox(Control& parent, std::string name, int index)
    : ListControl(parent, std::move(name), index),
      Text(this, "Text", "",
           [this] {
             // Text and ListIndex follow each other. Writing a text selects the first item equal
             // to it without regard to case, or none, and Change is raised only for the styles
             // other than 2.
             int match = -1;
             std::string key = Lower(Text());
             for (int i = 0; i < ListCount() && match < 0; ++i)
               if (Lower(texts_[static_cast<size_t>(i)]) == key) match = i;
             ListIndex.store(match);
             if (Style() != 2) Raise(Change);
           },
           [this](std::string& v) {
             // Style 2 accepts only texts from the list and takes over the list's spelling: with
             // "CW" in the list, "cw" is stored as "CW" and "FM" is refused. An empty text is
             // accepted, which clears the choice.
             if (Style() != 2 || v.empty()) return true;
             std::string key = Lower(v);
             for (const auto& t : texts_)
               if (Lower(t) == key) {
                 v = t;
                 return true;
               }
             return false;
           }),
      Style(this, "Style", 0) {
  Height.store(315);
}

void ComboBox::InputText(std::string text) {
  DispatchScope scope;
  if (!Usable() || Style() == 2) return;
  Text = std::move(text);
}

void ComboBox::InputDropDown() {
  DispatchScope scope;
  if (Usable()) Raise(DropDown);
}

void ComboBox::IndexChanged() {
  int i = ListIndex();
  Text.store(i >= 0 ? texts_[static_cast<size_t>(i)] : std::string());
}

// Brings Text back in line after the list changed. An editable combo box without a selection keeps
// what was typed unless the list is now empty; with style 2 the text is blanked, as it may only
// show a list item.
void ComboBox::ListChanged() {
  if (ListCount() == 0) Text.store("");
  else if (ListIndex() >= 0) Text.store(texts_[static_cast<size_t>(ListIndex())]);
  else if (Style() == 2) Text.store("");
}

void ComboBox::TypeKey(int k) {
  // With style 2 a key picks the next item starting with that letter, beginning after the current
  // one and wrapping round. With three items and ListIndex 2 the order is 0, 1, 2; with -1 it
  // starts at 0.
  if (Style() == 2) {
    if (k < 32 || k > 255 || ListCount() == 0) return;
    char want = static_cast<char>(k >= 'A' && k <= 'Z' ? k - 'A' + 'a' : k);
    int n = ListCount();
    for (int step = 1; step <= n; ++step) {
      int i = (ListIndex() + step) % n;
      std::string t = Lower(texts_[static_cast<size_t>(i)]);
      if (!t.empty() && t[0] == want) {
        ListIndex = i;
        return;
      }
    }
    return;
  }
  // No caret is kept for the editable part here, so backspace removes the last character and
  // typing appends at the end.
  if (k == 8) {
    if (!Text().empty()) Text = Text().substr(0, Text().size() - 1);
    return;
  }
  if (k < 32 || k > 255) return;
  Text = Text() + static_cast<char>(k);
}

void ComboBox::CopyFrom(const Control& src) {
  ListControl::CopyFrom(src);
  Style.store(static_cast<const ComboBox&>(src).Style());
}

ListBox::ListBox(Control& parent, std::string name, int index)
    : ListControl(parent, std::move(name), index),
      Text([this] { return List(ListIndex()); }),
      MultiSelect(this, "MultiSelect", 0) {
  Height.store(1035);
}

// With single selection the flags are derived from ListIndex. With MultiSelect on, the current
// item and the selected ones are independent, so the flags are left alone.
void ListBox::IndexChanged() {
  if (MultiSelect() != 0) return;
  for (size_t i = 0; i < items_.size(); ++i) items_[i].selected = static_cast<int>(i) == ListIndex();
  notify("Selected");
}

bool ListBox::Selected(int index) const {
  if (index < 0 || index >= ListCount()) return false;
  // Single selection reads ListIndex rather than the flag, because removing or inserting items
  // moves the index without going through IndexChanged.
  if (MultiSelect() == 0) return index == ListIndex();
  return items_[static_cast<size_t>(index)].selected;
}

bool ListBox::Selected(int index, bool on) {
  if (index < 0 || index >= ListCount()) return false;
  // With single selection, selecting an item means moving ListIndex there, and unselecting matters
  // only for the current item. With MultiSelect, Click is raised only when the flag really
  // changes.
  if (MultiSelect() == 0) {
    if (on) return ListIndex.set(index);
    if (ListIndex() == index) return ListIndex.set(-1);
    return true;
  }
  auto& it = items_[static_cast<size_t>(index)];
  if (it.selected == on) return true;
  it.selected = on;
  notify("Selected");
  Raise(Click);
  return true;
}

void ListBox::InputSelected(int index, bool on) {
  DispatchScope scope;
  if (!Usable()) return;
  Selected(index, on);
}

int ListBox::SelCount() const {
  if (MultiSelect() == 0) return ListIndex() >= 0 ? 1 : 0;
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const ItemState& s) { return s.selected; }));
}

void ListBox::CopyFrom(const Control& src) {
  ListControl::CopyFrom(src);
  MultiSelect.store(static_cast<const ListBox&>(src).MultiSelect());
}

// ---------------------------------------------------------------- scroll bars

ScrollBar::ScrollBar(Control& parent, std::string name, int index)
    : Control(parent, std::move(name), index),
      Min(this, "Min", 0,
          [this] {
            // Moving a limit can leave Value outside the range; it is then pulled to the nearest
            // end and Change is raised. With Value 50, setting Max to 10 gives 10.
            if (!InRange(Value()) && Value.store(std::clamp(Value(), std::min(Min(), Max()), std::max(Min(), Max()))))
              Raise(Change);
          },
          [](int& v) { return InInt16(v); }),
      Max(this, "Max", 32767,
          [this] {
            if (!InRange(Value()) && Value.store(std::clamp(Value(), std::min(Min(), Max()), std::max(Min(), Max()))))
              Raise(Change);
          },
          [](int& v) { return InInt16(v); }),
      Value(this, "Value", 0, [this] { Raise(Change); }, [this](int& v) { return InInt16(v) && InRange(v); }),
      SmallChange(this, "SmallChange", 1, {}, [](int& v) { return v >= 1 && v <= 32767; }),
      LargeChange(this, "LargeChange", 1, {}, [](int& v) { return v >= 1 && v <= 32767; }) {
  Height.store(255);
}

// Min may be larger than Max, so the limits are ordered here first: Min 100 and Max 0 accept the
// same values as 0 and 100.
bool ScrollBar::InRange(int v) const { return v >= std::min(Min(), Max()) && v <= std::max(Min(), Max()); }

// Called repeatedly while the knob is dragged. It writes Value with store and raises Scroll,
// leaving Change to InputValue at the end; the value before the first move is kept for that
// decision.
void ScrollBar::InputScroll(int value) {
  DispatchScope scope;
  if (!Usable() || !InRange(value)) return;
  if (!dragging_) {
    dragging_ = true;
    beforeDrag_ = Value();
  }
  Value.store(value);
  Raise(Scroll);
}

// Ends a drag or makes a single step. After a drag Value already holds the final position, so it
// is compared with beforeDrag_: moves to 3 and 7 from 0, then InputValue(7), raise one Change,
// while a drag back to 0 raises none.
void ScrollBar::InputValue(int value) {
  DispatchScope scope;
  if (!Usable() || !InRange(value)) return;
  bool wasDragging = dragging_;
  dragging_ = false;
  // the control outlives the dispatch scope, so the flag is cleared also when a handler
  // unloaded its window
  const bool was = byInput_;
  byInput_ = true;
  // The destructor puts the old value back when the function ends, also after nested input from a
  // handler, so byInput_ is true just while a change made by the user is being handled.
  struct Restore {
    bool& flag;
    bool was;
    ~Restore() { flag = was; }
  } restore{byInput_, was};
  if (Value() != value)
    Value = value;
  else if (wasDragging && value != beforeDrag_)
    Raise(Change);
}

void ScrollBar::CopyFrom(const Control& src) {
  Control::CopyFrom(src);
  auto& s = static_cast<const ScrollBar&>(src);
  Min.store(s.Min());
  Max.store(s.Max());
  Value.store(s.Value());
  SmallChange.store(s.SmallChange());
  LargeChange.store(s.LargeChange());
}

// ---------------------------------------------------------------- shape, line, image

ShapeControl::ShapeControl(Control& parent, std::string name, int index)
    : Control(parent, std::move(name), index),
      Shape(this, "Shape", 0, {}, [](int& v) { return v >= 0 && v <= 5; }),
      FillColor(this, "FillColor", 0),
      BorderColor(this, "BorderColor", vbWindowText),
      FillStyle(this, "FillStyle", vbFSTransparent, {}, [](int& v) { return v >= 0 && v <= 7; }),
      BorderWidth(this, "BorderWidth", 1, {}, [](int& v) { return v >= 1 && v <= 8192; }),
      BorderStyle(this, "BorderStyle", 1, {}, [](int& v) { return v >= 0 && v <= 6; }),
      BackStyle(this, "BackStyle", 0) {
  BackColor.store(vbWindowBackground);
}

void ShapeControl::CopyFrom(const Control& src) {
  Control::CopyFrom(src);
  auto& s = static_cast<const ShapeControl&>(src);
  Shape.store(s.Shape());
  FillColor.store(s.FillColor());
  BorderColor.store(s.BorderColor());
  FillStyle.store(s.FillStyle());
  BorderWidth.store(s.BorderWidth());
  BorderStyle.store(s.BorderStyle());
  BackStyle.store(s.BackStyle());
}

Line::Line(Control& parent, std::string name, int index)
    : Control(parent, std::move(name), index),
      X1(this, "X1", 0.0),
      Y1(this, "Y1", 0.0),
      X2(this, "X2", 0.0),
      Y2(this, "Y2", 0.0),
      BorderColor(this, "BorderColor", vbWindowText),
      BorderWidth(this, "BorderWidth", 1, {}, [](int& v) { return v >= 1 && v <= 8192; }),
      BorderStyle(this, "BorderStyle", 1) {}

void Line::CopyFrom(const Control& src) {
  Control::CopyFrom(src);
  auto& s = static_cast<const Line&>(src);
  X1.store(s.X1());
  Y1.store(s.Y1());
  X2.store(s.X2());
  Y2.store(s.Y2());
  BorderColor.store(s.BorderColor());
  BorderWidth.store(s.BorderWidth());
  BorderStyle.store(s.BorderStyle());
}

Image::Image(Control& parent, std::string name, int index)
    : Control(parent, std::move(name), index),
      Picture(this, "Picture", ""),
      Stretch(this, "Stretch", false),
      BorderStyle(this, "BorderStyle", 0) {}

void Image::CopyFrom(const Control& src) {
  Control::CopyFrom(src);
  auto& s = static_cast<const Image&>(src);
  Picture.store(s.Picture());
  Stretch.store(s.Stretch());
  BorderStyle.store(s.BorderStyle());
}

// ---------------------------------------------------------------- picture box

PictureBox::PictureBox(Control& parent, std::string name, int index)
    : Control(parent, std::move(name), index),
      Picture(this, "Picture", "", [this] { Raise(Change); }),
      AutoRedraw(this, "AutoRedraw", false),
      AutoSize(this, "AutoSize", false),
      BorderStyle(this, "BorderStyle", 1),
      CurrentX(this, "CurrentX", 0.0),
      CurrentY(this, "CurrentY", 0.0),
      DrawWidth(this, "DrawWidth", 1, {}, [](int& v) { return v >= 1 && v <= 32767; }),
      DrawStyle(this, "DrawStyle", 0),
      FillColor(this, "FillColor", 0),
      FillStyle(this, "FillStyle", vbFSTransparent),
      ScaleLeft(this, "ScaleLeft", 0.0, [this] { userScale_ = true; }),
      ScaleTop(this, "ScaleTop", 0.0, [this] { userScale_ = true; }),
      ScaleWidth(this, "ScaleWidth", 0.0, [this] { userScale_ = true; }, [](double& v) { return v != 0.0; }),
      ScaleHeight(this, "ScaleHeight", 0.0, [this] { userScale_ = true; }, [](double& v) { return v != 0.0; }),
      WindowShape(this, "WindowShape") {
  Height.store(1215);
  // Until the program sets a scale of its own, one unit is one twip and the scale size follows the
  // inner size.
  ScaleWidth.store(InnerWidth());
  ScaleHeight.store(InnerHeight());
}

// A border takes two pixels on each side, four in all. The result never falls below 0, however
// small the box is.
double PictureBox::InnerWidth() const {
  return std::max(0.0, Width() - (BorderStyle() == 1 ? 4 * TwipsPerPixel : 0.0));
}
double PictureBox::InnerHeight() const {
  return std::max(0.0, Height() - (BorderStyle() == 1 ? 4 * TwipsPerPixel : 0.0));
}

void PictureBox::PropertyChanged(std::string_view name) {
  if (name == "Width" || name == "Height" || name == "BorderStyle") {
    if (!userScale_) {
      // A box shrunk to nothing keeps its last scale size, because the conversions divide by it
      // and it must not become 0.
      ScaleWidth.store(InnerWidth() > 0 ? InnerWidth() : ScaleWidth());
      ScaleHeight.store(InnerHeight() > 0 ? InnerHeight() : ScaleHeight());
    }
    // Raised after the scale is updated, so a Resize handler that redraws uses the new size.
    if (name != "BorderStyle") Raise(Resize);
  }
}

// Sets the coordinates of the two corners; equal ones are ignored, as they would give a scale of
// zero. Reversed ones are fine: y1 100 and y2 0 give a height of -100, so that 100 is at the top
// and 0 at the bottom.
void PictureBox::Scale(double x1, double y1, double x2, double y2) {
  if (x1 == x2 || y1 == y2) return;
  userScale_ = true;
  ScaleLeft.store(x1);
  ScaleTop.store(y1);
  ScaleWidth.store(x2 - x1);
  ScaleHeight.store(y2 - y1);
}

void PictureBox::Scale() {
  userScale_ = false;
  ScaleLeft.store(0);
  ScaleTop.store(0);
  ScaleWidth.store(InnerWidth() > 0 ? InnerWidth() : 1);
  ScaleHeight.store(InnerHeight() > 0 ? InnerHeight() : 1);
}

// With ScaleLeft 0, ScaleWidth 100 and an inner width of 3000 twips, x 25 becomes 750. FromTwipsX
// is the inverse and needs an inner width above 0 to divide by.
double PictureBox::ToTwipsX(double x) const {
  return userScale_ ? (x - ScaleLeft()) * InnerWidth() / ScaleWidth() : x;
}
double PictureBox::ToTwipsY(double y) const {
  return userScale_ ? (y - ScaleTop()) * InnerHeight() / ScaleHeight() : y;
}
double PictureBox::FromTwipsX(double x) const {
  return userScale_ && InnerWidth() > 0 ? ScaleLeft() + x * ScaleWidth() / InnerWidth() : x;
}
double PictureBox::FromTwipsY(double y) const {
  return userScale_ && InnerHeight() > 0 ? ScaleTop() + y * ScaleHeight() / InnerHeight() : y;
}
// Converts a length, so the scale's origin plays no part. A reversed scale makes the result
// negative.
double PictureBox::ToTwipsW(double w) const { return userScale_ ? w * InnerWidth() / ScaleWidth() : w; }
double PictureBox::ToTwipsH(double h) const { return userScale_ ? h * InnerHeight() / ScaleHeight() : h; }

namespace {

// Twips covered by an item (pen width included).
struct Extent { double x1, y1, x2, y2; };
Extent ExtentOf(const DrawItem& d) {
  // Half the pen lies on each side of the ideal line, and a pen is at least one pixel wide.
  double half = std::max(1, d.width) * TwipsPerPixel / 2.0;
  switch (d.type) {
    case DrawItem::Circle:
      // A circle keeps its centre in x1 and y1 and its horizontal radius in x2; the vertical
      // radius is x2 times aspect.
      return {d.x1 - d.x2 - half, d.y1 - d.x2 * d.aspect - half, d.x1 + d.x2 + half, d.y1 + d.x2 * d.aspect + half};
    case DrawItem::Pixels:
      return {d.x1, d.y1, d.x1 + (d.pixels ? d.pixels->width : 0) * TwipsPerPixel,
              d.y1 + (d.pixels ? d.pixels->height : 0) * TwipsPerPixel};
    case DrawItem::Text: case DrawItem::Picture:
      return {std::min(d.x1, d.x2), std::min(d.y1, d.y2), std::max(d.x1, d.x2), std::max(d.y1, d.y2)};
    default:
      return {std::min(d.x1, d.x2) - half, std::min(d.y1, d.y2) - half, std::max(d.x1, d.x2) + half,
              std::max(d.y1, d.y2) + half};
  }
}

// The area an item paints over completely (empty when it is not opaque).
std::optional<Extent> CoverOf(const DrawItem& d) {
  // Only a box filled all over and a pixel block count as opaque. An outlined box shows what lies
  // below it, so it must not remove older items.
  if (d.type == DrawItem::FilledBox || (d.type == DrawItem::Box && d.fillStyle == vbFSSolid)) return ExtentOf(d);
  if (d.type == DrawItem::Pixels && d.pixels) return ExtentOf(d);
  return std::nullopt;
}

}  // namespace

// Without a shape every pixel belongs to the region. In a span x1 is included and x2 is not, so 2
// to 5 covers pixels 2, 3 and 4.
bool PixelRegion::contains(int x, int y) const {
  if (!shaped) return true;
  for (const PixelSpan& s : spans)
    if (s.y == y && x >= s.x1 && x < s.x2) return true;
  return false;
}

void PictureBox::Add(DrawItem item) {
  // what an opaque item paints over is gone from the surface: drop it, so that a picture
  // repainted in place (a slider knob) keeps a short list
  if (auto cover = CoverOf(item)) {
    const Extent c = *cover;
    auto hidden = [&c](const DrawItem& d) {
      Extent e = ExtentOf(d);
      return e.x1 >= c.x1 && e.y1 >= c.y1 && e.x2 <= c.x2 && e.y2 <= c.y2;
    };
    // remove_if keeps the remaining items in their order, which is also the painting order, so
    // later items stay on top.
    auto end = std::remove_if(list_.begin(), list_.end(), hidden);
    if (end != list_.end()) {
      list_.erase(end, list_.end());
      ++cleared_;
    }
  }
  list_.push_back(std::move(item));
  ++serial_;
  // A list grown past the limit loses its older half at once, so this costly shift is rare.
  // cleared_ rises whenever items leave the list and serial_ with each one added, so the two tell
  // appending and dropping apart.
  if (list_.size() > MaxItems) {
    list_.erase(list_.begin(), list_.begin() + static_cast<long>(list_.size() / 2));
    ++cleared_;
  }
  notify("Drawing");
}

// Besides emptying the list this returns the current point to the top left corner, expressed in
// the scale in use.
void PictureBox::Cls() {
  list_.clear();
  ++cleared_;
  CurrentX.store(userScale_ ? ScaleLeft() : 0.0);
  CurrentY.store(userScale_ ? ScaleTop() : 0.0);
  notify("Drawing");
}

void PictureBox::Line(double x1, double y1, double x2, double y2, vb::Colour colour, int box) {
  DrawItem d;
  d.type = box == 2 ? DrawItem::FilledBox : box == 1 ? DrawItem::Box : DrawItem::Line;
  // Items are stored in twips, so a later change of the scale does not move what was already
  // drawn. CurrentX and CurrentY keep the caller's units, ready for LineTo and Print.
  d.x1 = ToTwipsX(x1);
  d.y1 = ToTwipsY(y1);
  d.x2 = ToTwipsX(x2);
  d.y2 = ToTwipsY(y2);
  d.colour = Pen(colour);
  d.width = DrawWidth();
  d.fillColour = FillColor();
  d.fillStyle = FillStyle();
  CurrentX.store(x2);
  CurrentY.store(y2);
  Add(std::move(d));
}

void PictureBox::LineTo(double x2, double y2, vb::Colour colour, int box) {
  Line(CurrentX(), CurrentY(), x2, y2, colour, box);
}

void PictureBox::PSet(double x, double y, vb::Colour colour) {
  DrawItem d;
  d.type = DrawItem::Point;
  d.x1 = d.x2 = ToTwipsX(x);
  d.y1 = d.y2 = ToTwipsY(y);
  d.colour = Pen(colour);
  d.width = DrawWidth();
  CurrentX.store(x);
  CurrentY.store(y);
  Add(std::move(d));
}

void PictureBox::Circle(double x, double y, double radius, vb::Colour colour, double aspect) {
  DrawItem d;
  d.type = DrawItem::Circle;
  d.x1 = ToTwipsX(x);
  d.y1 = ToTwipsY(y);
  // The radius is measured in the horizontal scale. The absolute value keeps it positive when the
  // scale runs from right to left.
  d.x2 = std::fabs(ToTwipsW(radius));
  d.aspect = aspect;
  d.colour = Pen(colour);
  d.width = DrawWidth();
  d.fillColour = FillColor();
  d.fillStyle = FillStyle();
  CurrentX.store(x);
  CurrentY.store(y);
  Add(std::move(d));
}

void PictureBox::Print(std::string_view text, bool keepLine) {
  DrawItem d;
  d.type = DrawItem::Text;
  d.x1 = ToTwipsX(CurrentX());
  d.y1 = ToTwipsY(CurrentY());
  TextExtent e = MeasureText(Font(), text);
  d.x2 = d.x1 + e.width;
  d.y2 = d.y1 + e.height;
  d.colour = ForeColor();
  d.text = std::string(text);
  d.font = Font();
  Add(std::move(d));
  // The item itself spans measured twips, but the current point moves in scale units. On a scale
  // of 100 over 3000 twips, a text 600 twips wide advances it by 20. Without keepLine it goes to
  // the left edge, one text height down.
  if (keepLine) {
    CurrentX.store(CurrentX() + TextWidth(text));
  } else {
    CurrentX.store(userScale_ ? ScaleLeft() : 0.0);
    CurrentY.store(CurrentY() + TextHeight(text));
  }
}

double PictureBox::TextWidth(std::string_view text) const {
  double w = MeasureText(Font(), text).width;
  return userScale_ && InnerWidth() > 0 ? w * ScaleWidth() / InnerWidth() : w;
}

double PictureBox::TextHeight(std::string_view text) const {
  double h = MeasureText(Font(), text).height;
  return userScale_ && InnerHeight() > 0 ? h * ScaleHeight() / InnerHeight() : h;
}

void PictureBox::PaintPixels(double x, double y, std::shared_ptr<const PixelBlock> block) {
  if (!block) return;
  DrawItem d;
  d.type = DrawItem::Pixels;
  d.x1 = ToTwipsX(x);
  d.y1 = ToTwipsY(y);
  // The block's size counts real pixels and is not scaled; only its corner goes through the scale.
  d.x2 = d.x1 + block->width * TwipsPerPixel;
  d.y2 = d.y1 + block->height * TwipsPerPixel;
  d.pixels = std::move(block);
  Add(std::move(d));
}

void PictureBox::ReplacePixels(double x, double y, std::shared_ptr<const PixelBlock> block) {
  if (!block) {
    Cls();
    return;
  }
  // Clears without calling Cls, which would notify the view of an empty surface before the new
  // picture is there; this way there is a single notice.
  list_.clear();
  ++cleared_;
  CurrentX.store(userScale_ ? ScaleLeft() : 0.0);
  CurrentY.store(userScale_ ? ScaleTop() : 0.0);
  PaintPixels(x, y, std::move(block));
}

void PictureBox::DrawText(double x, double y, std::string_view text, int flags) {
  DrawItem d;
  d.type = DrawItem::Text;
  d.x1 = ToTwipsX(x);
  d.y1 = ToTwipsY(y);
  TextExtent e = MeasureText(Font(), text);
  d.x2 = d.x1 + e.width;
  d.y2 = d.y1 + e.height;
  d.colour = ForeColor();
  d.text = std::string(text);
  d.font = Font();
  d.flags = flags;
  Add(std::move(d));
}

void PictureBox::PaintPicture(const std::string& file, double x, double y, double w, double h, int flags,
                              vb::Colour mono) {
  DrawItem d;
  d.type = DrawItem::Picture;
  d.x1 = ToTwipsX(x);
  d.y1 = ToTwipsY(y);
  d.x2 = ToTwipsX(x + w);
  d.y2 = ToTwipsY(y + h);
  d.text = file;
  d.flags = flags;
  d.fillColour = mono;
  Add(std::move(d));
}

// Works out the colour at a point from the recorded items, newest first, so the topmost hit wins.
// Texts and pictures are passed over, and where nothing matches the answer is BackColor.
vb::Colour PictureBox::Point(double x, double y) const {
  double px = ToTwipsX(x), py = ToTwipsY(y);
  auto near = [](double a, double b, double tol) { return std::fabs(a - b) <= tol; };
  for (auto it = list_.rbegin(); it != list_.rend(); ++it) {
    const DrawItem& d = *it;
    double half = std::max(1, d.width) * TwipsPerPixel / 2.0;
    double lx = std::min(d.x1, d.x2), hx = std::max(d.x1, d.x2);
    double ly = std::min(d.y1, d.y2), hy = std::max(d.y1, d.y2);
    switch (d.type) {
      case DrawItem::Point:
        if (near(px, d.x1, half) && near(py, d.y1, half)) return d.colour;
        break;
      case DrawItem::FilledBox:
        if (px >= lx - half && px <= hx + half && py >= ly - half && py <= hy + half) return d.colour;
        break;
      case DrawItem::Box: {
        bool inOuter = px >= lx - half && px <= hx + half && py >= ly - half && py <= hy + half;
        // A point inside an unfilled box hits nothing there, and the search goes on with the older
        // items beneath.
        bool inInner = px > lx + half && px < hx - half && py > ly + half && py < hy - half;
        if (inOuter && !inInner) return d.colour;
        if (inInner && d.fillStyle == vbFSSolid) return d.fillColour;
        break;
      }
      case DrawItem::Line: {
        double dx = d.x2 - d.x1, dy = d.y2 - d.y1;
        double len2 = dx * dx + dy * dy;
        // Finds the nearest point on the line: t is the share of the way from start to end, held
        // within 0 to 1 so the ends do not extend. For a line from (0,0) to (100,0) and the point
        // (50,10), t is 0.5 and the distance 10. A line of zero length is treated as its start
        // point.
        double t = len2 > 0 ? std::clamp(((px - d.x1) * dx + (py - d.y1) * dy) / len2, 0.0, 1.0) : 0.0;
        double cx = d.x1 + t * dx, cy = d.y1 + t * dy;
        if (std::hypot(px - cx, py - cy) <= half) return d.colour;
        break;
      }
      case DrawItem::Circle: {
        double ry = d.x2 * d.aspect;
        if (d.x2 <= 0 || ry <= 0) break;
        // Scaled by both radii, the ellipse becomes a circle of radius 1: r near 1 is the outline
        // and r below 1 the inside. The test above it prevents a division by zero.
        double r = std::hypot((px - d.x1) / d.x2, (py - d.y1) / ry);
        if (std::fabs(r - 1.0) * d.x2 <= half) return d.colour;
        if (r < 1.0 && d.fillStyle == vbFSSolid) return d.fillColour;
        break;
      }
      case DrawItem::Pixels: {
        if (!d.pixels) break;
        // floor matters just left of or above the block: -0.5 must become -1, outside, where a
        // plain cast would give column 0.
        int ix = static_cast<int>(std::floor((px - d.x1) / TwipsPerPixel));
        int iy = static_cast<int>(std::floor((py - d.y1) / TwipsPerPixel));
        if (ix >= 0 && iy >= 0 && ix < d.pixels->width && iy < d.pixels->height) return d.pixels->at(ix, iy);
        break;
      }
      case DrawItem::Text: case DrawItem::Picture:
        break;
    }
  }
  return BackColor();
}

void PictureBox::CopyFrom(const Control& src) {
  Control::CopyFrom(src);
  auto& s = static_cast<const PictureBox&>(src);
  Picture.store(s.Picture());
  AutoRedraw.store(s.AutoRedraw());
  BorderStyle.store(s.BorderStyle());
  DrawWidth.store(s.DrawWidth());
  DrawStyle.store(s.DrawStyle());
  FillColor.store(s.FillColor());
  FillStyle.store(s.FillStyle());
  WindowShape.store(s.WindowShape());
  // The scale comes last because Scale() computes from the width, height and border copied before.
  // A scale set by the program is handed over as two corners, which Scale turns back into origin
  // and size. The drawing itself is not copied.
  if (s.userScale_) Scale(s.ScaleLeft(), s.ScaleTop(), s.ScaleLeft() + s.ScaleWidth(), s.ScaleTop() + s.ScaleHeight());
  else Scale();
}

// ---------------------------------------------------------------- menu

Menu::Menu(Control& parent, std::string name, int index)
    : Control(parent, std::move(name), index),
      Caption(this, "Caption", ""),
      Checked(this, "Checked", false),
      Shortcut(this, "Shortcut", "") {}

Menu* Menu::ParentMenu() const { return dynamic_cast<Menu*>(Container()); }

// Lists only the direct children, in the order they were created; the entries of a submenu belong
// to that submenu.
std::vector<Menu*> Menu::Items() const {
  std::vector<Menu*> r;
  for (Control* c : Parent().Controls())
    if (c->Container() == this)
      if (auto* m = dynamic_cast<Menu*>(c)) r.push_back(m);
  return r;
}

// Shortcut is not copied, so a loaded entry does not share the key of its model.
void Menu::CopyFrom(const Control& src) {
  Control::CopyFrom(src);
  auto& s = static_cast<const Menu&>(src);
  Caption.store(s.Caption());
  Checked.store(s.Checked());
}

// ---------------------------------------------------------------- timer

namespace {
bool g_timersRun = false;
// Holds the timers that exist now: the constructor adds and the destructor removes, so RunTimers
// never meets a destroyed one.
std::set<TimerControl*>& AllTimers() {
  static std::set<TimerControl*> s;
  return s;
}
}  // namespace

void RunTimers(bool on) {
  g_timersRun = on;
  // Runs over a copy, so the loop stays valid even if the set changes meanwhile.
  for (TimerControl* t : std::set<TimerControl*>(AllTimers())) t->Sync();
}

bool TimersRun() { return g_timersRun; }

TimerControl::TimerControl(Control& parent, std::string name, int index)
    : Control(parent, std::move(name), index),
      Interval(this, "Interval", 0, {}, [](int& v) { return v >= 0 && v <= 65535 * 1000; }) {
  AllTimers().insert(this);
}

TimerControl::~TimerControl() { AllTimers().erase(this); }

bool TimerControl::Running() const {
  return !stopped_ && Enabled() && Interval() > 0 && Parent().IsLoaded();
}

void TimerControl::Stop() {
  stopped_ = true;
  Sync();
}

// Brings the Qt timer in line with the current state and may be called at any time. The QTimer is
// created only when first needed, and not before a Qt application exists.
void TimerControl::Sync() {
  if (TimersRun() && Running() && QCoreApplication::instance()) {
    if (!qtimer_) {
      qtimer_ = std::make_unique<QTimer>();
      QObject::connect(qtimer_.get(), &QTimer::timeout, qtimer_.get(), [this] { Fire(); });
    }
    const int gap = std::max(Interval(), gap_);
    // Starting an active QTimer begins its wait anew, so it is restarted only if stopped or if the
    // gap differs. Otherwise repeated calls would keep putting off the next tick.
    if (!qtimer_->isActive() || qtimer_->interval() != gap) qtimer_->start(gap);
  } else if (qtimer_) {
    qtimer_->stop();
  }
}

void TimerControl::PropertyChanged(std::string_view name) {
  if (name == "Enabled" || name == "Interval") {
    // Changing Enabled or Interval ends any stretched wait, so the timer goes by its Interval
    // again.
    gap_ = 0;
    Sync();
  }
}

bool TimerControl::Fire() {
  // A handler that runs an event loop could be called again by its own timer; firing_ turns such a
  // tick away.
  if (!Running() || firing_) return false;
  DispatchScope scope;
  firing_ = true;
  // Cleared before the event so that only a call of Idle made during this tick counts as idle.
  idled_ = false;
  Raise(Timer);
  firing_ = false;
  // a tick that did something brings back the Interval
  if (!idled_ && gap_ != 0) {
    gap_ = 0;
    Sync();
  }
  return true;
}

// Called by a handler that found nothing to do; the wait doubles up to maxGap. With Interval 100
// and maxGap 1000 the gaps are 200, 400, 800 and 1000. A maxGap below Interval does not shorten
// the wait.
void TimerControl::Idle(int maxGap) {
  idled_ = true;
  const int next = std::min(std::max(maxGap, Interval()), std::max(1, std::max(Interval(), gap_) * 2));
  if (next == gap_) return;
  gap_ = next;
  Sync();
}

// Returns to the normal Interval at once, without waiting for the end of a stretched gap. Clearing
// idled_ also makes a tick in progress count as busy.
void TimerControl::Wake() {
  idled_ = false;
  if (gap_ == 0) return;
  gap_ = 0;
  Sync();
}

int TimerControl::Gap() const { return Running() ? std::max(Interval(), gap_) : 0; }

void TimerControl::CopyFrom(const Control& src) {
  Control::CopyFrom(src);
  Interval.store(static_cast<const TimerControl&>(src).Interval());
}

}  // namespace ui
