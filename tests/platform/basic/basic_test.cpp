/*
 * Checks the BASIC-style number, text and colour helpers and the event list against fixed expected
 * values. The number tests run from lenient and strict parsing through rounding and range checks
 * to printing, and many of them walk a table of inputs and results. Conversions that can fail give
 * an empty optional, while the lenient reader falls back to 0 and the hexadecimal one to -1. No
 * test shares state with another, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/basic/colour.h"
#include "platform/basic/event.h"
#include "platform/basic/text.h"
#include "platform/basic/vb.h"

using namespace vb;

TEST(Val, ReadsTheLeadingNumber) {
  struct Case { const char* text; double value; };
  // Blanks are skipped even between digits, so "1 2 3" is 123, and reading stops at the first
  // character that cannot continue the number: "3.5.6" is 3.5. "&HFFFF" fits 16 bits and is taken
  // as signed, -1, while "&H10000" needs more bits and stays 65536.
  const Case cases[] = {
      {" .5", 0.5},       {"&H1F", 31},      {"&h1f", 31},       {"12abc", 12},   {"abc", 0},
      {"1e3x", 1000},     {"", 0},           {"-3.25", -3.25},   {"+7", 7},       {"1 2 3", 123},
      {"  14070.50", 14070.5}, {"07050.00", 7050}, {"1d2", 100}, {"1e", 1},      {"-", 0},
      {".", 0},           {"&HFFFF", -1},    {"&H10000", 65536}, {"&O17", 15},    {"3.5.6", 3.5},
      {"\t42", 42},       {"12,5", 12},      {"1E+2", 100},      {"2.5E-1", 0.25}, {"&Hxyz", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << '"' << c.text << '"';
}

TEST(ToDouble, StrictConversionFailsOnNonNumbers) {
  EXPECT_FALSE(ToDouble(""));
  EXPECT_FALSE(ToDouble("x"));
  EXPECT_FALSE(ToDouble("12abc"));
  EXPECT_FALSE(ToDouble("   "));
  EXPECT_FALSE(ToDouble("&H"));
  // Blanks may surround the number but not split it, whereas Val reads across them.
  EXPECT_FALSE(ToDouble("1 2"));
  EXPECT_DOUBLE_EQ(*ToDouble(" 12 "), 12);
  EXPECT_DOUBLE_EQ(*ToDouble("-.5"), -0.5);
  EXPECT_DOUBLE_EQ(*ToDouble("&H1F"), 31);
  EXPECT_DOUBLE_EQ(*ToDouble("1e3"), 1000);
}

TEST(CInt, RoundsHalfToEvenAndChecksRange) {
  struct Case { double in; std::optional<int16_t> out; };
  // Rounding comes before the range check: 32767.5 is a tie, goes to the even 32768 and no longer
  // fits, while -32768.5 goes to the even -32768 and still does.
  const Case cases[] = {{2.5, 2},      {3.5, 4},        {-2.5, -2},       {-3.5, -4},  {0.5, 0},
                        {1.5, 2},      {2.4999, 2},     {32767.4, 32767}, {32767.5, std::nullopt},
                        {-32768.5, -32768}, {-32769, std::nullopt}, {NAN, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(CInt(c.in), c.out) << c.in;
  EXPECT_EQ(CLng(2147483647.4), 2147483647);
  EXPECT_FALSE(CLng(2147483647.5));
  EXPECT_EQ(CInt(std::string_view("4.5")), 4);
  EXPECT_FALSE(CInt(std::string_view("")));
  EXPECT_FALSE(CInt(std::string_view("x")));
  EXPECT_DOUBLE_EQ(Round(2.00005, 4), 2.0);  // half to even at the fourth decimal (binary value below half)
  // 0.125 is exact in binary, so this is a true tie and goes to the even 12 hundredths.
  EXPECT_DOUBLE_EQ(Round(0.125, 2), 0.12);
}

TEST(IntFix, FloorAndTruncate) {
  EXPECT_EQ(Int(-3.5), -4);
  EXPECT_EQ(Fix(-3.5), -3);
  EXPECT_EQ(Int(3.9), 3);
  EXPECT_EQ(Fix(3.9), 3);
}

TEST(Str, PrintForms) {
  // The first form keeps a blank where the minus would stand and drops the zero before the point;
  // the second does neither. Both stop at 15 significant digits, so 0.1 + 0.2 loses its trailing
  // error and prints as .3.
  struct Case { double in; const char* str; const char* cstr; };
  const Case cases[] = {
      {0.5, " .5", "0.5"},           {14000.15, " 14000.15", "14000.15"}, {-3, "-3", "-3"},
      {0, " 0", "0"},                {-0.5, "-.5", "-0.5"},                {14070.5, " 14070.5", "14070.5"},
      {1.0 / 3, " .333333333333333", "0.333333333333333"},  {1e15, " 1E+15", "1E+15"},
      {123456789012345, " 123456789012345", "123456789012345"}, {0.1 + 0.2, " .3", "0.3"},
      {1e-5, " 1E-05", "1E-05"},     {255, " 255", "255"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Str(c.in), c.str) << c.in;
    EXPECT_EQ(CStr(c.in), c.cstr) << c.in;
  }
  // Singles stop at seven digits; printed as a double, 0.1f would show its conversion error.
  EXPECT_EQ(StrSingle(0.1f), " .1");
  EXPECT_EQ(StrSingle(14070.55f), " 14070.55");
  EXPECT_EQ(StrSingle(1.0f / 3), " .3333333");
  EXPECT_EQ(CStrSingle(2.5f), "2.5");
  EXPECT_EQ(PrintNumber(5), " 5 ");
  EXPECT_EQ(CStr(true), "True");
}

TEST(Text, OneBasedFunctionsClamp) {
  EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
  EXPECT_EQ(Mid("abcdef", 4), "def");
  EXPECT_EQ(Mid("abc", 5, 2), "");
  EXPECT_EQ(Mid("abc", 3, 10), "c");
  // A start of 0 counts as 1 and does not shorten the length.
  EXPECT_EQ(Mid("abc", 0, 2), "ab");
  EXPECT_EQ(Left("abc", 5), "abc");
  EXPECT_EQ(Left("abc", -1), "");
  EXPECT_EQ(Right("abc", 2), "bc");
  EXPECT_EQ(Right("abc", 9), "abc");
  EXPECT_EQ(InStr("FA00014070500;", ";"), 14);
  EXPECT_EQ(InStr(3, "abab", "ab"), 3);
  EXPECT_EQ(InStr("abc", "x"), 0);
  EXPECT_EQ(InStr("abc", ""), 1);
  EXPECT_EQ(InStr(9, "abc", "a"), 0);
  EXPECT_EQ(InStrRev("a/b/c", "/"), 4);
  // The search runs backwards from position 3, so the slash at 4 is not seen.
  EXPECT_EQ(InStrRev("a/b/c", "/", 3), 2);
  EXPECT_EQ(InStrRev("abc", "x"), 0);
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");  // blanks only
  EXPECT_EQ(UCase("fa;\xe9"), "FA;\xe9");
  EXPECT_EQ(Hex(255), "FF");
  EXPECT_EQ(Hex(0), "0");
  EXPECT_EQ(Hex(-1), "FFFFFFFF");
  EXPECT_EQ(Chr(0).size(), 1u);
  // The byte counts as unsigned; a signed char would give -2.
  EXPECT_EQ(Asc("\xfe"), 254);
}

TEST(Colour, NumbersAndSystemColours) {
  // Red is the lowest byte and green the next: 255 * 256 = 65280.
  EXPECT_EQ(RGB(0, 255, 0), 65280);
  EXPECT_EQ(RGB(128, 128, 128), 8421504);
  Rgb g = ToRgb(65280);
  EXPECT_EQ(g.g, 255);
  EXPECT_EQ(g.r, 0);
  Colour buttonFace = SystemColourNumber(SystemColour::ButtonFace);
  EXPECT_TRUE(IsSystemColour(buttonFace));
  EXPECT_LT(buttonFace, 0);
  EXPECT_EQ(SystemColourOf(buttonFace), SystemColour::ButtonFace);
  EXPECT_FALSE(IsSystemColour(16777215));
}

TEST(Event, HandlersMayChangeTheListWhileRunning) {
  Event<int> e;
  std::vector<int> seen;
  int second = 0;
  e.connect([&](int v) {
    seen.push_back(v);
    e.disconnect(second);  // removed before it runs
  });
  second = e.connect([&](int v) { seen.push_back(v * 10); });
  e(1);
  EXPECT_EQ(seen, std::vector<int>{1});
  auto owner = std::make_unique<Event<>>();
  int runs = 0;
  // The handler destroys the event that is calling it and then still uses its own captures, so the
  // event has to keep a running handler alive.
  owner->connect([&] { owner.reset(); ++runs; });
  owner->connect([&] { ++runs; });  // skipped: its event is gone
  (*owner)();
  EXPECT_EQ(runs, 1);
}

TEST(Text, HexadecimalDigitsAndValues) {
  struct Case { const char* text; int value; };
  const Case cases[] = {{"0", 0}, {"9", 9}, {"a", 10}, {"F", 15}, {"1F", 31}, {"fe", 254}, {"FD", 253},
                        {"", -1}, {"G", -1}, {"1 ", -1}, {" 1", -1}, {"-1", -1}, {"12345678", -1}};
  for (const auto& c : cases) EXPECT_EQ(HexValue(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(HexDigit('g'), -1);
  // '/' comes just before '0' and 'g' just after 'f', so an off-by-one in the ranges shows here.
  EXPECT_EQ(HexDigit('/'), -1);
  EXPECT_TRUE(Contains("<FREQ10>;", "FREQ10"));
  EXPECT_FALSE(Contains("FA;", "FB"));
  EXPECT_TRUE(Contains("FA;", ""));
}
