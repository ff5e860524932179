/*
 * Translates characters to and from the two codes the modem sends, by lookup in constant tables.
 * The transmitter turns each character into bits through VaricodeOf or Ita2Of, and the receiver
 * turns finished words and frames back through VaricodeChar and Ita2Char. The five-bit tables are
 * indexed by code, so one pair serves both directions, and the current letters or figures case is
 * kept by the caller.
 */
#include "platform/modem/codes.h"

#include <array>
#include <map>

namespace sndmodem {

namespace {

// The code words of the characters 0 to 127.
const std::array<std::string, 128> kVaricode = {
    "1010101011", "1011011011", "1011101101", "1101110111", "1011101011", "1101011111", "1011101111",
    "1011111101", "1011111111", "11101111",   "11101",      "1101101111", "1011011101", "11111",
    "1101110101", "1110101011", "1011110111", "1011110101", "1110101101", "1110101111", "1101011011",
    "1101101011", "1101101101", "1101010111", "1101111011", "1101111101", "1110110111", "1101010101",
    "1101011101", "1110111011", "1011111011", "1101111111", "1",          "111111111",  "101011111",
    "111110101",  "111011011",  "1011010101", "1010111011", "101111111",  "11111011",   "11110111",
    "101101111",  "111011111",  "1110101",    "110101",     "1010111",    "110101111",  "10110111",
    "10111101",   "11101101",   "11111111",   "101110111",  "101011011",  "101101011",  "110101101",
    "110101011",  "110110111",  "11110101",   "110111101",  "111101101",  "1010101",    "111010111",
    "1010101111", "1010111101", "1111101",    "11101011",   "10101101",   "10110101",   "1110111",
    "11011011",   "11111101",   "101010101",  "1111111",    "111111101",  "101111101",  "11010111",
    "10111011",   "11011101",   "10101011",   "11010101",   "111011101",  "10101111",   "1101111",
    "1101101",    "101010111",  "110110101",  "101011101",  "101110101",  "101111011",  "1010101101",
    "111110111",  "111101111",  "111111011",  "1010111111", "101101101",  "1011011111", "1011",
    "1011111",    "101111",     "101101",     "11",         "111101",     "1011011",    "101011",
    "1101",       "111101011",  "10111111",   "11011",      "111011",     "1111",       "111",
    "111111",     "110111111",  "10101",      "10111",      "101",        "110111",     "1111011",
    "1101011",    "11011111",   "1011101",    "111010101",  "1010110111", "110111011",  "1010110101",
    "1011010111", "1110110101"};

// An object rather than a temporary, because VaricodeOf returns a reference that must outlive the
// call.
const std::string kNone;

// Letters and figures of each code (US teleprinter figures); '\0' where none.
const char kLetters[32] = {'\0', 'E', '\n', 'A', ' ', 'S', 'I', 'U', '\r', 'D', 'R', 'J', 'N', 'F', 'C', 'K',
                           'T',  'Z', 'L',  'W', 'H', 'Y', 'P', 'Q', 'O',  'B', 'G', '\0', 'M', 'X', 'V', '\0'};
const char kFigures[32] = {'\0', '3', '\n', '-', ' ', '\a', '8', '7', '\r', '$', '4', '\'', ',', '!', ':', '(',
                           '5',  '"', ')',  '2', '#', '6',  '0', '1', '9',  '?', '&', '\0',  '.', '/', ';', '\0'};

}  // namespace

const std::string& VaricodeOf(unsigned char c) { return c < 128 ? kVaricode[c] : kNone; }

// The word comes without its two separating zeros: the receiver cuts "101100" to "1011", which
// gives 'a'.
std::optional<unsigned char> VaricodeChar(const std::string& word) {
  // The reverse table is built from kVaricode on the first call and kept, so the two directions
  // cannot disagree.
  static const std::map<std::string, unsigned char> table = [] {
    std::map<std::string, unsigned char> t;
    for (unsigned c = 0; c < 128; ++c) t.emplace(kVaricode[c], static_cast<unsigned char>(c));
    return t;
  }();
  auto it = table.find(word);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

Ita2Code Ita2Of(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // '\0' marks the gaps in both tables; let through, it would match entry 0 and pass for a real
  // code.
  if (c == '\0') return {};
  for (int i = 0; i < 32; ++i) {
    const bool letter = kLetters[i] == c, figure = kFigures[i] == c;
    // Space, CR and LF stand at the same place in both tables, so they need no shift. By contrast
    // 't' gives code 16 with kLtrs and '5' gives 16 with kFigs.
    if (letter && figure) return {i, 0};
    if (letter) return {i, kLtrs};
    if (figure) return {i, kFigs};
  }
  return {};
}

char Ita2Char(int code, int shift) {
  if (code < 0 || code > 31) return '\0';
  // A shift other than kFigs reads as letters, 0 included. The shift codes themselves, 27 and 31,
  // give '\0' in either case.
  return shift == kFigs ? kFigures[code] : kLetters[code];
}

}  // namespace sndmodem
