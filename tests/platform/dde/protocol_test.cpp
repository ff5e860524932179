// The line protocol's pieces and the socket file names.
#include <gtest/gtest.h>

#include "platform/dde/dde.h"
#include "platform/dde/protocol.h"

using namespace dde::proto;

TEST(DdeProtocol, EscapeRoundTripsEveryByte) {
  struct Case {
    std::string bytes, escaped;
  } cases[] = {
      {"14025000", "14025000"},
      {"a\\b", "a\\\\b"},
      {"line1\r\nline2", "line1\\r\\nline2"},
      {"\\n", "\\\\n"},  // a backslash before n is not a newline
      {std::string("\0\xff", 2), std::string("\0\xff", 2)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Escape(c.bytes), c.escaped);
    EXPECT_EQ(Unescape(c.escaped), c.bytes);
    EXPECT_EQ(Escape(c.bytes).find('\n'), std::string::npos);
  }
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(Unescape(Escape(all)), all);
  // unknown pairs and a trailing backslash stay as typed
  EXPECT_EQ(Unescape("a\\tb\\"), "a\\tb\\");
}

TEST(DdeProtocol, TakeLineSplitsAndBoundsLines) {
  std::string buf = "REQUEST A\r\nEXEC";
  std::string line;
  EXPECT_EQ(TakeLine(buf, line), Take::Line);
  EXPECT_EQ(line, "REQUEST A");
  EXPECT_EQ(TakeLine(buf, line), Take::More);
  buf += "UTE x\n";
  EXPECT_EQ(TakeLine(buf, line), Take::Line);
  EXPECT_EQ(line, "EXECUTE x");
  EXPECT_TRUE(buf.empty());

  std::string longest(kMaxLine, 'x');
  buf = longest + "\r";  // the CR of a CR LF may come before its LF
  EXPECT_EQ(TakeLine(buf, line), Take::More);
  buf += "\n";
  EXPECT_EQ(TakeLine(buf, line), Take::Line);
  EXPECT_EQ(line, longest);
  buf = longest + "xx";
  EXPECT_EQ(TakeLine(buf, line), Take::TooLong);
  buf = longest + "x\n";
  EXPECT_EQ(TakeLine(buf, line), Take::TooLong);
}

TEST(DdeProtocol, SocketNamesAreSafeFileNames) {
  struct Case {
    std::string service, name;
  } cases[] = {
      {"HRD_RADIO_000", "HRD_RADIO_000"},
      {"hrd_radio_000", "HRD_RADIO_000"},  // service names are matched without regard to case
      {"HamScope", "HAMSCOPE"},
      {"../etc/passwd", "_._ETC_PASSWD"},
      {"..", "_."},
      {"a b/c\\d\x01", "A_B_C_D_"},
      {"", ""},
      {std::string(100, 'a'), std::string(64, 'A')},
  };
  for (const auto& c : cases) EXPECT_EQ(dde::SocketName(c.service), c.name) << c.service;
}
