#pragma once
// Number and text rules of the original runtime: the leading-number reader, strict
// conversions, banker's rounding, print forms and 1-based string functions that clamp.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vb {

// The number at the start of a text: blanks, tabs and line feeds are skipped anywhere,
// then sign, digits, point, digits, exponent (E or D); "&H" reads hexadecimal and "&O" octal.
// Reading stops at the first character that cannot continue the number; none gives 0.
double Val(std::string_view s);

// Strict conversion of a whole text to a number (blanks around it allowed). Fails on "",
// "x", "12abc". Hex "&H.." and octal "&O.." accepted.
std::optional<double> ToDouble(std::string_view s);

// Round half to even and check the range of a 16-bit or 32-bit integer.
std::optional<int16_t> CInt(double v);
std::optional<int32_t> CLng(double v);
// Strict conversion of a text, then rounding (fails like ToDouble, or on overflow).
std::optional<int16_t> CInt(std::string_view s);
std::optional<int32_t> CLng(std::string_view s);
// Round half to even without a range check.
double RoundHalfEven(double v);
// Round to a number of decimals, half to even (Round(x, n)).
double Round(double v, int decimals = 0);

double Int(double v);   // largest whole number <= v
double Fix(double v);   // whole part, toward zero

// Print form: leading blank for values >= 0, no "0" before the point (" .5", "-.5"),
// 15 significant digits for doubles.
std::string Str(double v);
// The same with 7 significant digits (single precision values).
std::string StrSingle(float v);
// Text form without the leading blank ("0.5", "14000.15"); 15 significant digits.
std::string CStr(double v);
std::string CStrSingle(float v);
inline std::string CStr(long long v) { return std::to_string(v); }
inline std::string CStr(int v) { return std::to_string(v); }
inline std::string CStr(bool v) { return v ? "True" : "False"; }
// What "Print #" writes for a number: the print form and a trailing blank.
std::string PrintNumber(double v);

// 1-based text functions; positions and lengths out of range are clamped.
std::string Mid(std::string_view s, long long start, long long length = -1);
std::string Left(std::string_view s, long long length);
std::string Right(std::string_view s, long long length);
// Position (1-based) of find in s from start on; 0 when not found.
long long InStr(long long start, std::string_view s, std::string_view find);
inline long long InStr(std::string_view s, std::string_view find) { return InStr(1, s, find); }
// Position of the last find in s that begins at or before start (-1: the whole text).
long long InStrRev(std::string_view s, std::string_view find, long long start = -1);
long long Len(std::string_view s);
std::string Trim(std::string_view s);    // blanks only
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
std::string UCase(std::string_view s);   // ASCII letters only; other bytes pass
std::string LCase(std::string_view s);
std::string Space(long long n);
std::string String(long long n, char c);
std::string Chr(int code);               // one byte
int Asc(std::string_view s);             // code of the first byte; 0 for ""
std::string Hex(long long v);            // upper case; negatives as 32-bit two's complement
bool IsNumeric(std::string_view s);
// True for a non-empty text of the digits 0-9 only.
bool AllDigits(std::string_view s);

// Booleans of the original are 16-bit with true = -1.
constexpr int16_t True = -1;
constexpr int16_t False = 0;

}  // namespace vb
