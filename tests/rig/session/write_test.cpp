// The session's writes: each reach writes only while the port reaches the rig that way, and
// paced set-frequency commands go out as the newest one per key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rig/session.h"
#include "tests/rig/session/recording_port.h"

namespace rig {
namespace {

using testing::RecordingPort;

TEST(SessionWrites, EachReachWritesOnlyWhileThePortReachesTheRigThatWay) {
  struct Case {
    bool open, selected;
    bool ready, openReach;  // written by Send(Ready) / SendLatest, by Send(Open)
  };
  const Case cases[] = {
      {true, true, true, true},
      {true, false, false, true},  // open, another port selected: only the open reach
      {false, true, false, false},
      {false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "open " << c.open << " selected " << c.selected);
    RecordingPort port;
    port.Open = c.open;
    port.Selected = c.selected;
    Session s;
    s.RigPort = &port;
    std::vector<std::string> expected;
    uint64_t count = 0;
    auto expect = [&](bool written, bool result, const char* bytes) {
      EXPECT_EQ(result, written) << bytes;
      if (!written) return;
      expected.emplace_back(bytes);
      ++count;
    };
    expect(c.ready, s.Send("FA;", Reach::Ready), "FA;");
    expect(c.openReach, s.Send("IF;", Reach::Open), "IF;");
    expect(c.ready, s.Write("SM0;"), "SM0;");
    int echoes = 0;
    expect(c.ready, s.SendLatest("SendFreq A", "FA00014070000;", [&] { ++echoes; }), "FA00014070000;");
    EXPECT_EQ(port.Writes, expected);
    EXPECT_EQ(s.Sequence, count) << "only what was written is counted";
    EXPECT_EQ(echoes, c.ready ? 1 : 0) << "the paced write says when it went out";
  }

  Session s;  // no port: nothing written, nothing counted
  EXPECT_FALSE(s.Send("IF;", Reach::Open));
  EXPECT_FALSE(s.SendLatest("SendFreq A", "FA00014070000;"));
  EXPECT_EQ(s.Sequence, 0u);
}

// While the line is busy a newer set-frequency command for the same VFO takes the place of
// the one waiting; the other VFO's command and plain writes keep their place behind.
TEST(SessionWrites, ANewerPacedCommandReplacesTheOneWaiting) {
  RecordingPort port;
  Session s;
  s.RigPort = &port;
  std::vector<std::string> echoed;
  auto send = [&](const char* key, const char* bytes) {
    return s.SendLatest(key, bytes, [&echoed, bytes] { echoed.emplace_back(bytes); });
  };
  port.Hold = true;  // the line still carries an earlier command
  EXPECT_TRUE(send("SendFreq A", "FA00014070000;"));
  EXPECT_TRUE(send("SendFreq B", "FB00007050000;"));
  EXPECT_TRUE(s.Send("IF;", Reach::Open));
  EXPECT_TRUE(send("SendFreq A", "FA00014071000;"));
  EXPECT_TRUE(port.Writes.empty());
  EXPECT_TRUE(echoed.empty()) << "nothing is echoed before it goes out";
  EXPECT_EQ(s.Sequence, 4u) << "each command is counted when handed to the port";

  port.Release();
  const std::vector<std::string> out = {"FB00007050000;", "IF;", "FA00014071000;"};
  EXPECT_EQ(port.Writes, out);
  EXPECT_EQ(echoed, (std::vector<std::string>{"FB00007050000;", "FA00014071000;"}))
      << "the replaced command is never echoed";

  // a free line: the command goes out at once
  EXPECT_TRUE(send("SendFreq A", "FA00014072000;"));
  EXPECT_EQ(port.Writes.back(), "FA00014072000;");
  EXPECT_EQ(echoed.back(), "FA00014072000;");
}

}  // namespace
}  // namespace rig
