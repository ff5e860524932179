/*
 * Turns a window's place into a two-line file and back, Top before Left, and handles the text
 * behind a key and the plain text of a number. The functions share no state.
 */
#include "accessories/window_files.h"

#include "station_if/window_place.h"
#include "platform/basic/vb.h"
#include "platform/files/files.h"

namespace accessories {

std::optional<WindowPos> ReadPosFile(std::string_view name) {
  if (!files::Exists(name)) return std::nullopt;
  WindowPos pos;
  auto lines = files::ReadLines(name);
  // A file that exists but cannot be read gives a WindowPos with both members empty; nullopt is
  // kept for a missing file.
  if (!lines) return pos;
  auto number = [&](size_t i) -> std::optional<double> {
    if (i >= lines->size()) return std::nullopt;
    return vb::ToDouble(vb::Trim((*lines)[i]));
  };
  pos.top = number(0);
  pos.left = number(1);
  return pos;
}

bool WritePosFile(std::string_view name, const ui::Form& form) {
  const auto place = station::PlaceLines(
      form, name, {vb::PrintNumber(vb::RoundHalfEven(form.Top())), vb::PrintNumber(vb::RoundHalfEven(form.Left()))});
  files::TextWriter w{std::string(name)};
  w.Line(place[0]);
  w.Line(place[1]);
  return w.Close();
}

std::optional<std::string> KeyValue(std::string_view upperLine, std::string_view key) {
  const size_t start = upperLine.find_first_not_of(' ');
  if (key.empty() || start == std::string_view::npos || upperLine.substr(start, key.size()) != key)
    return std::nullopt;
  // With the key "PORT=", the line "  PORT=3 " gives "3 ": blanks behind the key stay.
  return std::string(upperLine.substr(start + key.size()));
}

std::string NumText(double v) { return vb::Trim(vb::Str(v)); }

}  // namespace accessories
