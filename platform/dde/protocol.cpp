/*
 * Turns payloads into text without line breaks and back, and cuts received bytes into lines and
 * lines into words. Since Escape leaves no CR or LF in a payload, a raw LF in the buffer ends a
 * line.
 */
#include "platform/dde/protocol.h"

#include "platform/basic/vb.h"

namespace dde::proto {

std::string Escape(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // An escape pair is used up as a whole, so a doubled backslash followed by n gives a backslash
    // and n, not an LF.
    if (c == '\\' && i + 1 < text.size()) {
      char n = text[i + 1];
      if (n == '\\' || n == 'r' || n == 'n') {
        out += n == '\\' ? '\\' : n == 'r' ? '\r' : '\n';
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

Take TakeLine(std::string& buf, std::string& line) {
  std::size_t lf = buf.find('\n');
  // Without an LF, 65537 bytes may still be a full line of 65536 and its CR; one byte more is too
  // long.
  if (lf == std::string::npos)  // room for a CR that may come before the LF
    return buf.size() > kMaxLine + 1 ? Take::TooLong : Take::More;
  std::size_t len = lf;
  if (len > 0 && buf[len - 1] == '\r') --len;
  if (len > kMaxLine) return Take::TooLong;
  line.assign(buf, 0, len);
  buf.erase(0, lf + 1);
  return Take::Line;
}

Parts Split(std::string_view line) {
  Parts p;
  std::size_t sp = line.find(' ');
  // Without a blank, sp is npos and substr takes the whole line.
  p.keyword = vb::UCase(line.substr(0, sp));
  if (sp != std::string_view::npos) {
    p.rest = std::string(line.substr(sp + 1));
    p.hasRest = true;
  }
  return p;
}

void SplitWord(std::string_view text, std::string& word, std::string& rest) {
  std::size_t sp = text.find(' ');
  word = std::string(text.substr(0, sp));
  rest = sp == std::string_view::npos ? std::string() : std::string(text.substr(sp + 1));
}

}  // namespace dde::proto
