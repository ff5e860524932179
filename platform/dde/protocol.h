#pragma once
// The line protocol spoken on a service socket (see PROTOCOL.md next to this file).
//
// One request line from the client, one answer line from the server, in order; the server
// may put ADVDATA lines (advise pushes) between answers. Lines end in LF (a CR before the
// LF is dropped) and hold at most kMaxLine bytes. Payloads are bytes; backslash, CR and LF
// in them are written as \\, \r and \n.
//
//   client                      server
//   CONNECT <topic>             ACK | NACK      (CONNECT alone: DATA * <list> | NACK)
//   REQUEST <item>              DATA <item> <text> | NODATA <item>
//   ADVISE <item>               ACK | NACK
//   UNADVISE <item>             ACK | NACK
//   EXECUTE <text>              ACK | NACK
//   POKE <item> <data>          ACK | NACK
//                               ADVDATA <item> <text>   (push, at any time after ADVISE)
//   anything else               ERROR <text>
// A line longer than kMaxLine gets "ERROR line too long" and the connection is closed.
#include <cstddef>
#include <string>
#include <string_view>

namespace dde::proto {

constexpr std::size_t kMaxLine = 64 * 1024;

std::string Escape(std::string_view bytes);
// Undoes Escape; a backslash before any other byte (or at the end) stays as it is.
std::string Unescape(std::string_view text);

enum class Take { Line, More, TooLong };
// Takes the next line off the front of buf (without its LF and a CR before it). More when
// no complete line waits yet; TooLong when the line exceeds kMaxLine (buf is left as is).
Take TakeLine(std::string& buf, std::string& line);

struct Parts {
  std::string keyword;  // upper-cased
  std::string rest;     // what follows the first blank, as it is
  bool hasRest = false;
};
Parts Split(std::string_view line);
// First blank-free word of text, and what follows the blank after it.
void SplitWord(std::string_view text, std::string& word, std::string& rest);

}  // namespace dde::proto
