#pragma once
// The order of the digital-mode window's transmit text after an edit. The window shows the
// characters the modem already has (the sent part) and, after them, what waits, in the
// order it is to go on the air. An edit lands wherever the caret or the mouse was, and the
// sent part's end moves while the modem sends, so no edit is taken by its place: what the
// modem has stays as it went, what the edit took out of the waiting part goes, and what it
// put in (typed, pasted, dropped) joins the end, after everything typed before it.
#include <cstddef>
#include <optional>
#include <string>

namespace sound {

// A selection of a text: its first character and its length.
struct TextSpan {
  int start = 0, length = 0;
};

struct RequeuedText {
  std::string text;  // the sent part, then what waits
  int caret = 0;     // at the end after an insertion, else where the edit left it
};

// `before`: the text as shown, its first `sent` characters with the modem; `after` and
// `caret`: the text and caret the editor made of it; `replaced`: the selection the edit
// replaced when it is known (a key's edit), else the edit is told from the two texts and
// the caret.
RequeuedText Requeue(const std::string& before, size_t sent, const std::string& after, int caret,
                     std::optional<TextSpan> replaced = std::nullopt);

}  // namespace sound
