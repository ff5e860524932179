#pragma once
// Character codes of the sound-card modes: the PSK31 variable-length code (bits sent first
// to last; two zero bits separate characters) and the five-bit teleprinter code with its
// letters and figures cases.
#include <optional>
#include <string>

namespace sndmodem {

// The code word of a character (0..127; others have none): "1011" for 'a'.
const std::string& VaricodeOf(unsigned char c);
// The character of a code word, nullopt when none has it.
std::optional<unsigned char> VaricodeChar(const std::string& word);

// Five-bit teleprinter code.
constexpr int kLtrs = 0x1F, kFigs = 0x1B;
struct Ita2Code {
  int code = -1;      // -1: the character has no code
  int shift = 0;      // 0 either case, kLtrs or kFigs: the case it needs
};
// The code of a character (letters in either case map to capitals).
Ita2Code Ita2Of(char c);
// The character of a code in the given case (kLtrs or kFigs); '\0' for none.
char Ita2Char(int code, int shift);

}  // namespace sndmodem
