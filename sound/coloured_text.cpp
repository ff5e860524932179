/*
 * Keeps a text and a colour for each of its bytes in two parallel arrays. An edit has to change
 * both at the same place by the same length, or the colours would slide along the text. The public
 * edits finish with Changed, the hook for subclasses.
 */
#include "sound/coloured_text.h"

#include <algorithm>

namespace sound {

void ColouredText::SetText(std::string_view text, vb::Colour colour) {
  text_ = std::string(text);
  colours_.assign(text_.size(), colour);
  Changed();
}

void ColouredText::Append(std::string_view s, vb::Colour colour) { Insert(text_.size(), s, colour); }

void ColouredText::Insert(size_t pos, std::string_view s, vb::Colour colour) {
  pos = std::min(pos, text_.size());
  text_.insert(pos, s);
  colours_.insert(colours_.begin() + static_cast<long>(pos), s.size(), colour);
  Changed();
}

void ColouredText::Erase(size_t pos, size_t length) {
  // Nothing is erased here, so Changed is not called.
  if (pos >= text_.size()) return;
  length = std::min(length, text_.size() - pos);
  text_.erase(pos, length);
  colours_.erase(colours_.begin() + static_cast<long>(pos), colours_.begin() + static_cast<long>(pos + length));
  Changed();
}

void ColouredText::Replace(size_t pos, size_t length, std::string_view s, vb::Colour colour) {
  pos = std::min(pos, text_.size());
  // Clamped after pos, so the subtraction cannot wrap below zero.
  length = std::min(length, text_.size() - pos);
  text_.replace(pos, length, s);
  colours_.erase(colours_.begin() + static_cast<long>(pos), colours_.begin() + static_cast<long>(pos + length));
  colours_.insert(colours_.begin() + static_cast<long>(pos), s.size(), colour);
  Changed();
}

void ColouredText::Adopt(const std::string& text) {
  // Changed is not called, unlike in the edits above.
  text_ = text;
  colours_.resize(text_.size(), 0);
}

}  // namespace sound
