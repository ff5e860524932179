#pragma once
// A text box whose characters carry colours (the decoder's rich text box): text is
// inserted, deleted and replaced with a colour, and the box shows the text.
#include <string>
#include <string_view>
#include <vector>

#include "platform/basic/colour.h"
#include "platform/ui/controls.h"

namespace sound {

class RichText {
 public:
  explicit RichText(ui::TextBox& box);

  const std::string& Text() const { return text_; }
  size_t Length() const { return text_.size(); }
  vb::Colour ColourAt(size_t i) const { return i < colours_.size() ? colours_[i] : 0; }

  void SetText(std::string_view text, vb::Colour colour = 0);
  void Append(std::string_view s, vb::Colour colour);
  // Positions are 0-based and clamped to the text.
  void Insert(size_t pos, std::string_view s, vb::Colour colour);
  void Erase(size_t pos, size_t length);
  void Replace(size_t pos, size_t length, std::string_view s, vb::Colour colour);

 private:
  void Show();
  ui::TextBox& box_;
  std::string text_;
  std::vector<vb::Colour> colours_;
  bool showing_ = false;
};

}  // namespace sound
