// The scripted rig the serial tests talk to: framing per family, rules, records, delayed
// replies under the test clock, and the simple rig state the by-hand tool answers with.
#include "tests/support/bounds.h"
#include "tests/support/fake_rig.h"

#include <gtest/gtest.h>

#include "platform/clock/clock.h"
#include "platform/clock/test_clock.h"
#include "platform/comm/comm_port.h"
#include "tests/support/pty_pair.h"
#include "tests/support/temp_folder.h"

using fakerig::FakeRig;
using fakerig::Family;
using fakerig::Hex;
using fakerig::Reply;

namespace {

// Serves events while it waits, which lets both the rig and the port move their bytes within one
// thread.
bool WaitFor(const std::function<bool()>& cond, double seconds = bounds::kEvent) {
  return clk::WaitUntil(cond, seconds);
}

// Puts the port on one end of a terminal pair and a scripted rig on the other. The port is already
// open when a test begins, while the rig is made by the test through Rig, since its family
// differs.
class RigOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok()) << pty.error();
    WriteComportsIni(3, pty.slavePath());
    port.CommPortNumber(3);
    port.Settings("9600,N,8,1");
    // Each read takes the whole buffer, which Receive relies on to collect replies.
    port.InputLen(0);
    ASSERT_TRUE(port.PortOpen(true)) << port.LastError();
  }
  FakeRig& Rig(Family f) {
    // The new rig is built before the assignment destroys the old one, so a reference from an
    // earlier call is no longer valid afterwards.
    rig = std::make_unique<FakeRig>(f, pty);
    return *rig;
  }
  // Everything the port receives until `n` bytes came (or the time is up).
  std::string Receive(size_t n, double seconds = bounds::kEvent) {
    std::string got;
    // The result is ignored on purpose: when time runs out the caller gets what did arrive, and
    // its comparison shows the partial bytes. More than n bytes can come back, as each read takes
    // all there is.
    WaitFor(
        [&] {
          got += port.Input();
          return got.size() >= n;
        },
        seconds);
    return got;
  }

  TempFolder folder;
  PtyPair pty;
  // Declared after the terminal pair it works on, and so destroyed before it.
  std::unique_ptr<FakeRig> rig;
  comm::CommPort port;
};

// ---- framing -----------------------------------------------------------------------------

TEST_F(RigOnPty, RequestsAreFramedByTheFamilysRule) {
  struct Case {
    Family family;
    // The cuts fall inside requests, so the rig has to keep an unfinished start until the rest
    // comes. For Kenwood, ";SM" ends "IF;" and begins "SM0;". The Yaesu5 pieces hold 7 and 5
    // bytes, which make two blocks of five and leave two over.
    std::vector<std::string> pieces;  // written one after the other
    // Bytes before the start of a CI-V frame are left out, here 00 11. The TenTec request
    // beginning "*A" has CR bytes among its data, so it cannot simply end at the first CR.
    std::vector<std::string> requests;
    std::string unframed;
  } cases[] = {
      {Family::Kenwood, {"FA;IF", ";SM", "0;", "MD"}, {"FA;", "IF;", "SM0;"}, "MD"},
      {Family::FtDx, {"FA14250000;MD0", "2;"}, {"FA14250000;", "MD02;"}, ""},
      {Family::Civ,
       {Hex("00 11 FE FE 94 E0 03"), Hex("FD FE FE 94 E0 05 00 50 07 14 00 FD FE")},
       {Hex("FE FE 94 E0 03 FD"), Hex("FE FE 94 E0 05 00 50 07 14 00 FD")},
       Hex("FE")},
      {Family::Yaesu5, {Hex("00 00 00 00 03 01 40"), Hex("70 50 01 00 00")}, {Hex("00 00 00 00 03"), Hex("01 40 70 50 01")}, Hex("00 00")},
      {Family::TenTec,
       {"?A\r*A", std::string("\x00\x0D\x0D", 3), "\x0D\r?M\r?S"},
       {"?A\r", std::string("*A\x00\x0D\x0D\x0D\r", 7), "?M\r"},
       "?S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fakerig::FamilyName(c.family));
    // A new rig for each case, so its record starts empty.
    FakeRig& r = Rig(c.family);
    std::string all;
    for (const std::string& piece : c.pieces) {
      ASSERT_TRUE(port.Output(piece));
      all += piece;
      // Waits for each piece before writing the next; otherwise the pieces could arrive joined and
      // the cuts would test nothing.
      ASSERT_TRUE(WaitFor([&] { return r.received().size() == all.size(); }));
    }
    EXPECT_EQ(r.received(), all);
    EXPECT_EQ(r.requests(), c.requests);
    EXPECT_EQ(r.unframed(), c.unframed);
    // no rules: no answers; a CI-V bus echoes every frame
    std::string echo;
    // Holds although civEcho is not set here, so the echo is on by default for this family.
    if (c.family == Family::Civ)
      for (const std::string& q : c.requests) echo += q;
    EXPECT_EQ(r.sent(), echo);
  }
}

// ---- rules -------------------------------------------------------------------------------

TEST_F(RigOnPty, FirstMatchingRuleAnswersAndUnknownRequestsGetNothing) {
  FakeRig& r = Rig(Family::Kenwood);
  std::vector<std::string> seen;
  // Rules are tried in the order they were added, so the narrow ones come first: "FA;" meets the
  // exact rule, "FA00007000000;" the "FA" prefix, and "FB;" falls through to "F". An empty answer
  // still counts as a match and ends the search.
  r.on("FA;", "FA00014070000;")
      .onPrefix("FA", "")  // a set command: understood, no answer
      .onPrefix("F", "?;")
      .onRequest([&](const std::string& q) -> std::optional<Reply> {
        seen.push_back(q);
        if (q == "SM0;") return Reply("SM00015;");
        // No value means not handled, and the rig stays silent.
        return std::nullopt;
      });
  const std::pair<std::string, std::string> cases[] = {
      {"FA;", "FA00014070000;"}, {"FA00007000000;", ""}, {"FB;", "?;"}, {"SM0;", "SM00015;"}, {"XX;", ""}};
  for (const auto& [request, reply] : cases) {
    // Empties the record so that the count of 1 and the sent bytes belong to this request alone.
    r.clearRecord();
    ASSERT_TRUE(port.Output(request));
    ASSERT_TRUE(WaitFor([&] { return r.requests().size() == 1; })) << request;
    EXPECT_EQ(r.sent(), reply) << request;
    if (!reply.empty()) {
      EXPECT_EQ(Receive(reply.size()), reply) << request;
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"SM0;", "XX;"}));  // the callback sees only what is left
}

TEST_F(RigOnPty, CivEchoWritesTheRequestBackBeforeTheReply) {
  FakeRig& r = Rig(Family::Civ);
  r.civEcho = true;
  const std::string request = Hex("FE FE 94 E0 03 FD");
  const std::string reply = Hex("FE FE E0 94 03 00 50 07 14 00 FD");
  r.on(request, reply);
  ASSERT_TRUE(port.Output(request));
  // Reads both lengths in one go, so the comparison also fixes the order, echo first.
  EXPECT_EQ(Receive(request.size() + reply.size()), request + reply);
}

TEST_F(RigOnPty, SendWritesWithoutARequest) {
  FakeRig& r = Rig(Family::Kenwood);
  r.send("FA00014070000;");
  EXPECT_EQ(Receive(14), "FA00014070000;");
  EXPECT_TRUE(r.requests().empty());
}

TEST_F(RigOnPty, TheRigCanCloseItsSideMidReply) {
  FakeRig& r = Rig(Family::Kenwood);
  // Writes the unfinished reply first and closes afterwards, so the port loses its line in the
  // middle of an answer.
  r.on("IF;", Reply("IF000140").thenClose());
  bool lost = false;
  port.OnLost.connect([&] { lost = true; });
  ASSERT_TRUE(port.Output("IF;"));
  ASSERT_TRUE(WaitFor([&] { return r.closed(); }));
  EXPECT_EQ(r.sent(), "IF000140");
  // Needs both the closed state and the event, as one may come before the other.
  ASSERT_TRUE(WaitFor([&] { return !port.PortOpen() && lost; }));
}

// ---- delays under the test clock ---------------------------------------------------------

class RigOnPtyWithTestClock : public RigOnPty {
 protected:
  void SetUp() override {
    // The clock is a member and so already exists here: the port is opened under the test clock.
    RigOnPty::SetUp();
    clock.realMicrosPerYield = 100;  // the pseudo-terminal moves bytes in real time
  }
  // Sends the request and waits until the rig has it; the clock then stands at the moment
  // the rig received it.
  void Ask(FakeRig& r, const std::string& request) {
    size_t before = r.requests().size();
    ASSERT_TRUE(port.Output(request));
    // Compares with the earlier count, as one write may hold several requests.
    ASSERT_TRUE(WaitFor([&] { return r.requests().size() > before; }, bounds::kEvent));
  }
  // Belongs to the derived class, so it is destroyed before the port, the rig and the terminal
  // pair.
  clk::TestClock clock;
};

TEST_F(RigOnPtyWithTestClock, PacedReplyBytesFollowTheTestClock) {
  FakeRig& r = Rig(Family::Kenwood);
  // The first byte is due after 0.05 s and each further one 0.02 s later, at 0.07, 0.09 and 0.11.
  r.on("FA;", Reply::Paced("FA1;", 0.02, 0.05));
  Ask(r, "FA;");
  clock.processQtEvents = false;  // from here on only the clock decides
  EXPECT_EQ(r.sent(), "");
  clock.advance(0.049);
  EXPECT_EQ(r.sent(), "");
  clock.advance(0.002);
  EXPECT_EQ(r.sent(), "F");
  clock.advance(0.02);
  EXPECT_EQ(r.sent(), "FA");
  // Goes from 0.071 to 0.121 and so passes two due times in one step; both bytes have to be sent,
  // in order.
  clock.advance(0.05);
  EXPECT_EQ(r.sent(), "FA1;");
  clock.processQtEvents = true;
  // The port gets its bytes only now that Qt events run again. The 30 seconds are test clock time,
  // which moves on with the wait while the terminal needs real time.
  EXPECT_EQ(Receive(4, 30.0), "FA1;");
}

TEST_F(RigOnPtyWithTestClock, AGapInsideAReplyAndRepliesQueueBehindEachOther) {
  FakeRig& r = Rig(Family::Kenwood);
  // The first part goes out at once and the rest 0.1 s later. At 0.099 s nothing has changed; at
  // 0.101 s the rest is sent, with the second reply, which has no delay of its own, right behind
  // it.
  r.on("FA;", Reply("FA0001").then(0.1, "4070000;"));
  r.on("MD;", "MD2;");
  Ask(r, "FA;MD;");
  ASSERT_EQ(r.requests().size(), 2u);  // both came together
  clock.processQtEvents = false;
  EXPECT_EQ(r.sent(), "FA0001");  // the second reply waits for the first
  clock.advance(0.099);
  EXPECT_EQ(r.sent(), "FA0001");
  clock.advance(0.002);
  EXPECT_EQ(r.sent(), "FA00014070000;MD2;");
}

TEST_F(RigOnPty, DelayedReplyWithTheRealClock) {
  FakeRig& r = Rig(Family::Kenwood);
  // An empty first part puts the delay before the first byte.
  r.on("FA;", Reply("").then(0.05, "FA00014070000;"));
  ASSERT_TRUE(port.Output("FA;"));
  ASSERT_TRUE(WaitFor([&] { return r.requests().size() == 1; }));
  EXPECT_EQ(r.sent(), "");
  EXPECT_EQ(Receive(14), "FA00014070000;");
}

TEST_F(RigOnPty, ARigDestroyedWithRepliesPendingLeavesNothingBehind) {
  FakeRig& r = Rig(Family::Kenwood);
  r.on("FA;", Reply("").then(0.05, "FA00014070000;"));
  ASSERT_TRUE(port.Output("FA;"));
  ASSERT_TRUE(WaitFor([&] { return r.requests().size() == 1; }));
  // The reply is still pending here, and r is not valid from this line on.
  rig.reset();
  // Twice the reply's delay, so a timer that outlived the rig would have fired by now.
  clk::Wait(0.1);
  EXPECT_EQ(port.InBufferCount(), 0);
}

// ---- the simple rig (the by-hand tool's answers) -----------------------------------------

std::string Answer(const FakeRig::Handler& h, const std::string& request) {
  auto r = h(request);
  // Keeps a request the handler did not take apart from one it understood and answered with
  // nothing, which gives an empty string.
  if (!r) return "<none>";
  std::string out;
  // Only the bytes count here; delays between the parts are dropped.
  for (const auto& c : r->chunks) out += c.bytes;
  return out;
}

TEST(SimpleRig, AnswersAndSetCommandsPerFamily) {
  struct Step {
    std::string request, reply;
  };
  struct Case {
    Family family;
    // The steps of a family run in order on one rig state, so each depends on those before it:
    // Kenwood's "FA;" gives a new frequency after the set command and nothing once "PS0;" has
    // switched the rig off. Inserting or moving a step can change the replies expected further
    // down.
    std::vector<Step> steps;
  } cases[] = {
      {Family::Kenwood,
       {{"FA;", "FA00014070000;"},
        {"FA00007050000;", ""},
        {"FA;", "FA00007050000;"},
        {"FB;", "FB00007050000;"},
        {"MD3;", ""},
        {"MD;", "MD3;"},
        {"IF;", "IF00007050000     +000000000030000000;"},
        {"SM0;", "SM00015;"},
        {"AG0;", "AG0128;"},
        {"AG0050;", ""},
        {"AG0;", "AG0050;"},
        {"KS;", "KS020;"},
        {"VX;", "VX0;"},
        {"VX1;", ""},
        {"VX;", "VX1;"},
        {"PC05;", "?;"},  // too few digits
        {"ZZ;", "?;"},    // no such command
        {"PS0;", ""},
        {"FA;", ""},      // switched off, it hears only its power command
        {"PS;", "PS0;"},
        {"PS1;", ""},
        {"PS;", "PS1;"}}},
      {Family::FtDx,
       {{"FA;", "FA14070000;"},
        {"FA14250000;", ""},
        {"MD0C;", ""},
        {"MD0;", "MD0C;"},
        {"IF;", "IF00114250000+000000C00000;"},
        {"SM0;", "SM0130;"},
        {"BI1;", ""},
        {"BI;", "BI1;"},
        {"NB01;", ""},
        {"NB0;", "NB01;"},
        {"PS;", "PS1;"},
        {"XY;", "?;"}}},
      {Family::Civ,
       {{Hex("FE FE 94 E0 03 FD"), Hex("FE FE E0 94 03 00 00 07 14 00 FD")},
        {Hex("FE FE 94 E0 05 00 50 25 14 00 FD"), Hex("FE FE E0 94 FB FD")},
        {Hex("FE FE 94 E0 03 FD"), Hex("FE FE E0 94 03 00 50 25 14 00 FD")},
        {Hex("FE FE 94 E0 06 03 FD"), Hex("FE FE E0 94 FB FD")},
        {Hex("FE FE 94 E0 04 FD"), Hex("FE FE E0 94 04 03 01 FD")},
        {Hex("FE FE 94 E0 15 02 FD"), Hex("FE FE E0 94 15 02 01 20 FD")},
        {Hex("FE FE 94 E0 7F FD"), Hex("FE FE E0 94 FA FD")},
        {Hex("FE FE 94 E0 16 47 02 FD"), Hex("FE FE E0 94 FB FD")},
        {Hex("FE FE 94 E0 16 47 FD"), Hex("FE FE E0 94 16 47 02 FD")},
        {Hex("FE FE 60 E0 03 FD"), ""}}},  // for another rig on the bus
      {Family::Yaesu5,
       {{Hex("00 00 00 00 03"), Hex("01 40 70 00 01")},
        {Hex("01 42 50 00 01"), ""},
        {Hex("02 00 00 00 07"), ""},
        {Hex("00 00 00 00 03"), Hex("01 42 50 00 02")},
        {Hex("00 00 00 00 E7"), Hex("09")},
        {Hex("00 00 00 00 08"), ""},
        {Hex("00 00 00 00 F7"), Hex("00")}}},
      {Family::TenTec,
       {{"?A\r", Hex("41 00 D6 B0 F0 0D")},
        {Hex("2A 41 00 D7 84 10 0D"), ""},
        {"?A\r", Hex("41 00 D7 84 10 0D")},
        {"?M\r", Hex("4D 31 31 0D")},
        {"*M33\r", ""},
        {"?M\r", Hex("4D 33 33 0D")},
        {"?S\r", "S0900\r"},
        {"*J1\r", ""},
        {"?J\r", "J1\r"},
        {"XX\r", "RADIO START\r"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fakerig::FamilyName(c.family));
    // A new state for each family, so nothing set in one case reaches the next.
    auto handler = fakerig::SimpleRig(c.family, std::make_shared<fakerig::RigState>());
    // Compared as hexadecimal text so that a failure shows control bytes and binary data readably.
    for (const Step& s : c.steps)
      EXPECT_EQ(fakerig::ToHex(Answer(handler, s.request)), fakerig::ToHex(s.reply)) << fakerig::ToHex(s.request);
  }
}

TEST(SimpleRig, KenwoodIfReplyHasTheLayoutTheParsersRead) {
  auto handler = fakerig::SimpleRig(Family::Kenwood, std::make_shared<fakerig::RigState>());
  std::string r = Answer(handler, "IF;");
  // The fields sit at fixed places, so a field of the wrong width would shift everything behind
  // it. The frequency takes 11 digits directly after "IF", and index 29 is the thirtieth
  // character.
  ASSERT_EQ(r.size(), 38u);
  EXPECT_EQ(r.substr(2, 11), "00014070000");
  EXPECT_EQ(r[29], '2');  // mode at position 30
  auto ftdx = fakerig::SimpleRig(Family::FtDx, std::make_shared<fakerig::RigState>());
  std::string f = Answer(ftdx, "IF;");
  ASSERT_EQ(f.size(), 27u);
  // Three digits stand between "IF" and the frequency, which has 8 digits here instead of 11.
  EXPECT_EQ(f.substr(5, 8), "14070000");
  EXPECT_EQ(f[20], '2');  // mode at position 21
}

TEST_F(RigOnPty, SimpleRigAnswersThroughThePort) {
  FakeRig& r = Rig(Family::Kenwood);
  r.onRequest(fakerig::SimpleRig(Family::Kenwood, std::make_shared<fakerig::RigState>()));
  // Two requests in one write: the set command gives no reply, so the first 14 bytes to come back
  // answer the question after it and show the new frequency.
  ASSERT_TRUE(port.Output("FA00021074000;FA;"));
  EXPECT_EQ(Receive(14), "FA00021074000;");
}

}  // namespace
