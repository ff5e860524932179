#include "rigdb/csv_values.h"

#include "platform/basic/vb.h"

namespace rigdb {

std::string QuotedValue(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  out += '"';
  for (size_t from = 0;;) {
    const size_t quote = value.find('"', from);
    if (quote == std::string_view::npos) {
      out.append(value.substr(from));
      break;
    }
    out.append(value.substr(from, quote + 1 - from));
    out += '"';  // the quote doubled
    from = quote + 1;
  }
  out += '"';
  return out;
}

namespace {

std::optional<std::vector<std::string>> Read(std::string_view line, bool doubled) {
  std::vector<std::string> values;
  size_t i = 0;
  while (true) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i < line.size() && line[i] == '"') {
      std::string value;
      bool closed = false;
      for (size_t q = i + 1; q < line.size(); ++q) {
        if (line[q] != '"') {
          value += line[q];
          continue;
        }
        size_t after = q + 1;
        if (doubled && after < line.size() && line[after] == '"') {  // a quote inside the value
          value += '"';
          q = after;
          continue;
        }
        while (after < line.size() && line[after] == ' ') ++after;
        if (after >= line.size() || line[after] == ',') {  // the closing quote
          i = after;
          closed = true;
          break;
        }
        value += '"';
      }
      if (!closed) return std::nullopt;
      values.push_back(std::move(value));
    } else {
      const size_t comma = line.find(',', i);
      values.push_back(vb::Trim(line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i)));
      i = comma == std::string_view::npos ? line.size() : comma;
    }
    if (i >= line.size()) return values;
    ++i;  // the comma
  }
}

}  // namespace

std::optional<std::vector<std::string>> ReadCsvValues(std::string_view line) { return Read(line, true); }

std::optional<std::vector<std::string>> ReadUndoubledCsvValues(std::string_view line) { return Read(line, false); }

std::optional<char> LineBreakIn(std::string_view value) {
  const size_t at = value.find_first_of("\r\n");
  if (at == std::string_view::npos) return std::nullopt;
  return value[at];
}

std::string LeftOutLines::At(size_t index, std::string why) const {
  if (!why.empty() && why.back() == '.') why.pop_back();
  return file_ + ", line " + std::to_string(index + 1) + ": " + why + ".";
}

void LeftOutLines::Add(size_t index, std::string why) {
  if (++count_ <= kNamed) named_ += "\r\n" + At(index, std::move(why));
}

std::string LeftOutLines::Text() const {
  if (count_ == 0) return {};
  std::string text = "\r\nLeft out: " + std::to_string(count_) + (count_ == 1 ? " line:" : " lines:") + named_;
  if (count_ > kNamed) text += "\r\n(and " + std::to_string(count_ - kNamed) + " more)";
  return text;
}

}  // namespace rigdb
