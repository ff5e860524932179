#pragma once
// Text whose characters carry colours: what the Morse decoder writes (appends, inserts,
// deletions and replacements, each with a colour). No window: RichText shows it in a box.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/basic/colour.h"

namespace sound {

class ColouredText {
 public:
  virtual ~ColouredText() = default;

  const std::string& Text() const { return text_; }
  size_t Length() const { return text_.size(); }
  vb::Colour ColourAt(size_t i) const { return i < colours_.size() ? colours_[i] : 0; }

  void SetText(std::string_view text, vb::Colour colour = 0);
  void Append(std::string_view s, vb::Colour colour);
  // Positions are 0-based and clamped to the text.
  void Insert(size_t pos, std::string_view s, vb::Colour colour);
  void Erase(size_t pos, size_t length);
  void Replace(size_t pos, size_t length, std::string_view s, vb::Colour colour);

 protected:
  // Runs after every change.
  virtual void Changed() {}
  // Takes a text typed by the operator: new characters are black.
  void Adopt(const std::string& text);

 private:
  std::string text_;
  std::vector<vb::Colour> colours_;
};

}  // namespace sound
