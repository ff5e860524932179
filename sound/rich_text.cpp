#include "sound/rich_text.h"

#include <algorithm>

namespace sound {

RichText::RichText(ui::TextBox& box) : box_(box) {
  // the operator may edit the box: new characters are black
  box_.Change.connect([this] {
    if (showing_ || box_.Text() == text_) return;
    text_ = box_.Text();
    colours_.resize(text_.size(), 0);
  });
}

void RichText::Show() {
  showing_ = true;
  box_.Text = text_;
  box_.SelStart = static_cast<int>(text_.size());
  showing_ = false;
}

void RichText::SetText(std::string_view text, vb::Colour colour) {
  text_ = std::string(text);
  colours_.assign(text_.size(), colour);
  Show();
}

void RichText::Append(std::string_view s, vb::Colour colour) { Insert(text_.size(), s, colour); }

void RichText::Insert(size_t pos, std::string_view s, vb::Colour colour) {
  pos = std::min(pos, text_.size());
  text_.insert(pos, s);
  colours_.insert(colours_.begin() + static_cast<long>(pos), s.size(), colour);
  Show();
}

void RichText::Erase(size_t pos, size_t length) {
  if (pos >= text_.size()) return;
  length = std::min(length, text_.size() - pos);
  text_.erase(pos, length);
  colours_.erase(colours_.begin() + static_cast<long>(pos), colours_.begin() + static_cast<long>(pos + length));
  Show();
}

void RichText::Replace(size_t pos, size_t length, std::string_view s, vb::Colour colour) {
  pos = std::min(pos, text_.size());
  length = std::min(length, text_.size() - pos);
  text_.replace(pos, length, s);
  colours_.erase(colours_.begin() + static_cast<long>(pos), colours_.begin() + static_cast<long>(pos + length));
  colours_.insert(colours_.begin() + static_cast<long>(pos), s.size(), colour);
  Show();
}

}  // namespace sound
