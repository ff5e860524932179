// The serial-port control on pseudo-terminal pairs: bytes, settings, opening and its
// failures, the receive event and a peer that goes away.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <fcntl.h>

#include <fstream>
#include <memory>

#include "platform/clock/clock.h"
#include "platform/comm/comm_port.h"
#include "tests/support/bounds.h"
#include "tests/support/pty_pair.h"
#include "tests/support/temp_folder.h"

using comm::CommPort;
using comm::OpenError;

namespace {

// Includes 0, CR, LF and the flow control characters, which a terminal not in raw mode would
// change or swallow.
std::string AllByteValues() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

// Events are served during the wait, so the port's handlers run inside this call. It gives false
// when the bound passes with the condition still unmet.
bool WaitFor(const std::function<bool()>& cond, double seconds = bounds::kEvent) {
  return clk::WaitUntil(cond, seconds);
}

// Serves events for the given real time.
void Idle(double seconds) { clk::Wait(seconds); }

// Leaves the port configured but closed, with COM3 mapped to the pseudo-terminal, so that a test
// can set thresholds and connect handlers before any byte can arrive. Each test then calls Open
// itself.
class PortOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok()) << pty.error();
    WriteComportsIni(3, pty.slavePath());
    ASSERT_TRUE(port.CommPortNumber(3));
    ASSERT_TRUE(port.Settings("9600,N,8,1"));
  }
  void Open() { ASSERT_TRUE(port.PortOpen(true)) << port.LastError(); }

  // Declared first and so destroyed last, after the port and the terminal pair.
  TempFolder folder;
  PtyPair pty;
  CommPort port;  // made after the pty, so it closes first
};

// ---- bytes -------------------------------------------------------------------------------

TEST_F(PortOnPty, EveryByteValueCrossesUnchangedBothWays) {
  Open();
  const std::string all = AllByteValues();
  ASSERT_TRUE(port.Output(all)) << port.LastError();
  EXPECT_EQ(pty.readMaster(all.size()), all);

  ASSERT_TRUE(pty.writeMaster(all));
  ASSERT_TRUE(WaitFor([&] { return port.InBufferCount() >= 256; }));
  // A length of 0 means the whole buffer.
  port.InputLen(0);
  EXPECT_EQ(port.Input(), all);
  EXPECT_EQ(port.InBufferCount(), 0);
}

TEST_F(PortOnPty, InputTakesAtMostInputLenBytes) {
  Open();
  ASSERT_TRUE(pty.writeMaster("FA00014070000;"));
  // The 14 bytes are then taken as 1, 5 and the remaining 8; a further read gives an empty string
  // and does not wait.
  ASSERT_TRUE(WaitFor([&] { return port.InBufferCount() == 14; }));
  port.InputLen(1);
  EXPECT_EQ(port.Input(), "F");
  port.InputLen(5);
  EXPECT_EQ(port.Input(), "A0001");
  port.InputLen(0);
  EXPECT_EQ(port.Input(), "4070000;");
  EXPECT_EQ(port.Input(), "");
}

TEST_F(PortOnPty, OutputJustBeforeCloseStillReachesTheDevice) {
  Open();
  ASSERT_TRUE(port.Output("PS0;"));
  // The master reads only after the close, so output dropped by closing would be missing there.
  ASSERT_TRUE(port.PortOpen(false));
  EXPECT_EQ(pty.readMaster(4), "PS0;");
}

TEST_F(PortOnPty, TrafficHookSeesBothDirections) {
  std::vector<std::pair<bool, std::string>> seen;
  // The bytes come as a view, so they are copied before being kept beyond the call.
  port.Traffic = [&](bool sent, std::string_view b) { seen.emplace_back(sent, std::string(b)); };
  Open();
  // The length is given because the first byte is 0 and would end a plain C string at once.
  ASSERT_TRUE(port.Output(std::string("\x00\xFE", 2)));
  ASSERT_TRUE(pty.writeMaster("xy"));
  ASSERT_TRUE(WaitFor([&] { return port.InBufferCount() == 2; }));
  port.Input();
  // One entry for each direction: taking the bytes out of the buffer is not reported a second
  // time.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(true, std::string("\x00\xFE", 2)));
  EXPECT_EQ(seen[1], std::make_pair(false, std::string("xy")));
}

TEST_F(PortOnPty, ClosedPortRefusesOutputHarmlessly) {
  EXPECT_FALSE(port.Output("FA;"));
  EXPECT_NE(port.LastError().find("not open"), std::string::npos) << port.LastError();
  EXPECT_EQ(port.Input(), "");
  EXPECT_EQ(port.InBufferCount(), 0);
  // The same refusal has to hold for a port that was open before, not only for one that never was.
  Open();
  ASSERT_TRUE(port.PortOpen(false));
  EXPECT_FALSE(port.Output("FA;"));
  EXPECT_FALSE(port.PortOpen());
}

// ---- settings and modem lines ------------------------------------------------------------

TEST_F(PortOnPty, SettingsReachTheLineAtOpenAndWhileOpen) {
  ASSERT_TRUE(port.Settings("4800,N,8,2"));
  Open();
  termios t{};
  // Line settings belong to the terminal and not to a descriptor, so this second descriptor on the
  // same device shows what the port has set.
  ASSERT_EQ(::tcgetattr(pty.slaveHold(), &t), 0);
  EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B4800));
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_cflag & PARENB);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));

  ASSERT_TRUE(port.Settings("19200,N,8,1"));
  ASSERT_EQ(::tcgetattr(pty.slaveHold(), &t), 0);
  EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B19200));
  EXPECT_FALSE(t.c_cflag & CSTOPB);

  EXPECT_FALSE(port.Settings("19200,X,8,1"));  // malformed: the line keeps what it had
  EXPECT_EQ(port.Settings(), "19200,N,8,1");
  // a pseudo-terminal is always 8 bits without parity: the device refuses, the port
  // keeps its previous settings and stays usable
  EXPECT_FALSE(port.Settings("1200,E,7,2"));
  EXPECT_EQ(port.Settings(), "19200,N,8,1");
  // The device is read back as well as the port's text, since a change that was applied in part
  // could leave 1200 baud or two stop bits on the line.
  ASSERT_EQ(::tcgetattr(pty.slaveHold(), &t), 0);
  EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B19200));
  EXPECT_FALSE(t.c_cflag & CSTOPB);
  EXPECT_TRUE(port.Output("ok"));
  EXPECT_EQ(pty.readMaster(2), "ok");
}

TEST_F(PortOnPty, OpensWithModemLinesRequestedAndReportsThemUnsupported) {
  // Requested while closed, so it is the open that has to apply them and carry on when the device
  // has no such lines.
  ASSERT_TRUE(port.RTSEnable(true));
  ASSERT_TRUE(port.DTREnable(true));
  Open();
  EXPECT_EQ(port.LastOpenError(), OpenError::None);
  EXPECT_FALSE(port.ModemLinesSupported());
  EXPECT_TRUE(port.RTSEnable(false));  // not a failure on a pseudo-terminal
  EXPECT_TRUE(port.DTREnable(false));
  // Reads back the value last requested, although the device has no line to carry it.
  EXPECT_FALSE(port.RTSEnable());
  EXPECT_FALSE(port.CTSHolding());
  EXPECT_FALSE(port.DSRHolding());
  EXPECT_TRUE(port.Output("x"));
}

TEST_F(PortOnPty, PortNumberCannotChangeWhileOpen) {
  Open();
  EXPECT_FALSE(port.CommPortNumber(4));
  EXPECT_EQ(port.CommPortNumber(), 3);
  // Only the open state blocks the change; the same number is accepted after closing.
  ASSERT_TRUE(port.PortOpen(false));
  EXPECT_TRUE(port.CommPortNumber(4));
}

TEST(CommPortSettings, WellFormedTextsAreTakenInTheirNormalForm) {
  // In the normal form the parity letter is upper case and blanks around a field are gone.
  const std::pair<const char*, const char*> cases[] = {
      {"9600,N,8,1", "9600,N,8,1"},     {"9600,n,8,1", "9600,N,8,1"},     {" 4800 ,N,8, 2 ", "4800,N,8,2"},
      {"1200,e,7,1.5", "1200,E,7,1.5"}, {"19200,M,5,2", "19200,M,5,2"},   {"115200,s,6,1", "115200,S,6,1"},
      {"300,O,8,1", "300,O,8,1"},       {"57600,N,8,1", "57600,N,8,1"},
  };
  for (auto [text, normal] : cases) {
    // A new port for each text, so settings left by an earlier case cannot pass for this one's
    // result.
    CommPort port;
    EXPECT_TRUE(port.Settings(text)) << text;
    EXPECT_EQ(port.Settings(), normal) << text;
  }
}

TEST(CommPortSettings, MalformedTextIsRefusedAndThePreviousSettingsStay) {
  // Blanks are accepted around a field but not inside a number, as in "96 00", and the last entry
  // has a speed too large for 32 bits.
  const char* bad[] = {"",           "9600",         "9600,N,8",      "9600,N,8,1,1", "9600;N;8;1",
                       "abc,N,8,1",  "0,N,8,1",      "-9600,N,8,1",   "96 00,N,8,1",  "9600.5,N,8,1",
                       "9600,X,8,1", "9600,NN,8,1",  "9600,,8,1",     "9600,N,4,1",   "9600,N,9,1",
                       "9600,N,8,3", "9600,N,8,1.2", "9600,N,8,0",    "9600,N,,1",    "99999999999,N,8,1"};
  CommPort port;
  // Starts from settings set here, so that each refusal can be seen to leave exactly these in
  // place.
  ASSERT_TRUE(port.Settings("4800,N,8,2"));
  for (const char* text : bad) {
    EXPECT_FALSE(port.Settings(text)) << '"' << text << '"';
    EXPECT_EQ(port.Settings(), "4800,N,8,2") << '"' << text << '"';
  }
}

// ---- device paths ------------------------------------------------------------------------

TEST(CommPortDevicePath, WithoutAComportsLinePortNIsTtySnMinus1) {
  // The new folder holds no port file, so the default applies: port 18 becomes ttyS17.
  TempFolder folder;
  EXPECT_EQ(comm::DevicePath(1), "/dev/ttyS0");
  EXPECT_EQ(comm::DevicePath(3), "/dev/ttyS2");
  EXPECT_EQ(comm::DevicePath(18), "/dev/ttyS17");
}

TEST(CommPortDevicePath, ComportsLinesInAnyCaseAndWithBlanks) {
  TempFolder folder;
  {
    // The file name is in mixed case too, and lines end in CR LF or in LF alone; neither the CR
    // nor the blanks around a value may end up in the path.
    std::ofstream f(folder.path() / "ComPorts.INI", std::ios::binary);
    f << "; ports of this station\r\n"
         "com3 = /dev/ttyUSB0\r\n"
         "  CoM4=/dev/ttyACM1  \r\n"
         "COM5=\r\n"
         "COM6 /dev/ttyUSB6\r\n"
         "COM07=/dev/ttyUSB7\r\n"
         "COM3=/dev/second\r\n"
         "COM12=/dev/ttyUSB2\n"
         "Com9=links/ttyRIG\n";
  }
  const std::pair<int, std::string> cases[] = {
      {3, "/dev/ttyUSB0"},  // first line for a port counts
      {4, "/dev/ttyACM1"},
      {5, "/dev/ttyS4"},  // empty value: default
      {6, "/dev/ttyS5"},  // no "=": not a port line
      {7, "/dev/ttyUSB7"},
      {12, "/dev/ttyUSB2"},
      {1, "/dev/ttyS0"},  // COM12 is not COM1
      {9, (folder.path() / "links/ttyRIG").string()},  // relative to the working folder
  };
  for (const auto& [n, path] : cases) EXPECT_EQ(comm::DevicePath(n), path) << "COM" << n;
}

TEST_F(PortOnPty, ComportsIniIsReadAtEveryOpen) {
  // Replaces the line that SetUp wrote. The same port object then opens once the file is right
  // again, without its number being set anew, so no path is kept from the failed attempt.
  WriteComportsIni(3, (folder.path() / "no-such-tty").string());
  EXPECT_FALSE(port.PortOpen(true));
  EXPECT_EQ(port.LastOpenError(), OpenError::NoSuchDevice);
  WriteComportsIni(3, pty.slavePath());
  EXPECT_TRUE(port.PortOpen(true)) << port.LastError();
  EXPECT_EQ(port.Device(), pty.slavePath());
}

// ---- open failures -----------------------------------------------------------------------

TEST(CommPortOpen, FailsWithItsReason) {
  TempFolder folder;
  { std::ofstream(folder.path() / "plain.txt") << "not a device"; }
  // /dev/null and the plain file exist and can be opened, so only a check that the path is a
  // terminal tells them from a serial device. A missing folder counts as a missing device.
  struct Case {
    const char* what;
    std::string path;
    OpenError error;
  } cases[] = {
      {"missing device", "/dev/ttyNoSuchPort77", OpenError::NoSuchDevice},
      {"missing folder", (folder.path() / "nowhere/tty").string(), OpenError::NoSuchDevice},
      {"character device that is no terminal", "/dev/null", OpenError::NotSerial},
      {"plain file", (folder.path() / "plain.txt").string(), OpenError::NotSerial},
      {"folder", folder.path().string(), OpenError::NotSerial},
  };
  for (const Case& c : cases) {
    WriteComportsIni(5, c.path);
    CommPort port;
    ASSERT_TRUE(port.CommPortNumber(5));
    EXPECT_FALSE(port.PortOpen(true)) << c.what;
    EXPECT_FALSE(port.PortOpen()) << c.what;
    EXPECT_EQ(port.LastOpenError(), c.error) << c.what << ": " << port.LastError();
    // The message has to carry both the reason and the path, so that a wrong line in the port file
    // can be found from it.
    EXPECT_NE(port.LastError().find(comm::OpenErrorText(c.error)), std::string::npos) << port.LastError();
    EXPECT_NE(port.LastError().find(c.path), std::string::npos) << port.LastError();
  }
}

TEST(CommPortOpen, PortNumbersOutsideOneToEighteenAreRefused) {
  CommPort port;
  // Begins at the upper limit, so the loop shows both that 19 is one too many and that a refused
  // number leaves the old one.
  ASSERT_TRUE(port.CommPortNumber(18));
  for (int n : {0, -1, 19, 255}) {
    EXPECT_FALSE(port.CommPortNumber(n)) << n;
    EXPECT_EQ(port.CommPortNumber(), 18) << n;
  }
  EXPECT_TRUE(port.CommPortNumber(1));
}

TEST_F(PortOnPty, ASecondOpenOfTheSameDeviceIsBusy) {
  Open();
  CommPort other;
  // The same number leads to the same device through the port file.
  ASSERT_TRUE(other.CommPortNumber(3));
  EXPECT_FALSE(other.PortOpen(true));
  EXPECT_EQ(other.LastOpenError(), OpenError::Busy) << other.LastError();
  EXPECT_TRUE(port.Output("still mine"));
  // Closing gives up the claim on the device, so the second port can open straight away.
  ASSERT_TRUE(port.PortOpen(false));
  EXPECT_TRUE(other.PortOpen(true)) << other.LastError();
}

TEST_F(PortOnPty, ADeviceLockedByAnotherProgramIsBusy) {
  int fd = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  // The lock belongs to this separate open of the device, so it conflicts with the port's own just
  // as another process's would. Closing the descriptor releases it.
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  EXPECT_FALSE(port.PortOpen(true));
  EXPECT_EQ(port.LastOpenError(), OpenError::Busy) << port.LastError();
  ::close(fd);
  EXPECT_TRUE(port.PortOpen(true)) << port.LastError();
}

TEST_F(PortOnPty, ADeviceWithoutAccessIsRefusedForPermission) {
  // Permission bits do not stop the superuser, so the open below would succeed.
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser has access to every device";
  ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0), 0);
  EXPECT_FALSE(port.PortOpen(true));
  EXPECT_EQ(port.LastOpenError(), OpenError::NoPermission) << port.LastError();
  ::chmod(pty.slavePath().c_str(), 0620);
}

// ---- the receive event -------------------------------------------------------------------

TEST_F(PortOnPty, ReceiveEventWithThresholdOneDrainsTheInputOneByteAtATime) {
  // With one byte taken per event, the event has to be raised again for as long as bytes remain
  // and the handler keeps reading: 14 bytes make 14 events.
  port.RThreshold(1);
  port.InputLen(1);
  std::string got;
  int events = 0;
  // Connected before the open, so no byte can arrive unhandled.
  port.OnComm.connect([&] {
    ++events;
    EXPECT_EQ(port.CommEvent(), comm::comEvReceive);
    got += port.Input();
  });
  Open();
  ASSERT_TRUE(pty.writeMaster("FA00014070000;"));
  ASSERT_TRUE(WaitFor([&] { return got.size() == 14; })) << got;
  EXPECT_EQ(got, "FA00014070000;");
  EXPECT_EQ(events, 14);
  Idle(0.1);
  EXPECT_EQ(events, 14);  // drained: no more events
  EXPECT_EQ(port.InBufferCount(), 0);
}

TEST_F(PortOnPty, ReceiveEventWithInputLenZeroTakesABurstAtOnce) {
  port.RThreshold(1);
  port.InputLen(0);
  std::string got;
  int events = 0;
  port.OnComm.connect([&] {
    ++events;
    got += port.Input();
  });
  Open();
  ASSERT_TRUE(pty.writeMaster(AllByteValues()));
  // The terminal may deliver the 256 bytes in several pieces, so the wait counts bytes and not
  // events.
  ASSERT_TRUE(WaitFor([&] { return got.size() == 256; }));
  EXPECT_EQ(got, AllByteValues());
  Idle(0.1);
  EXPECT_LE(events, 4);  // one per burst the line delivered
}

TEST_F(PortOnPty, AHandlerThatReadsNothingIsNotCalledAgainUntilNewBytesArrive) {
  port.RThreshold(1);
  int events = 0;
  // Takes nothing from the buffer. The event repeats only after a handler has read something or
  // new bytes have come; otherwise the same unread bytes would raise it without end.
  port.OnComm.connect([&] { ++events; });
  Open();
  ASSERT_TRUE(pty.writeMaster("abc"));
  ASSERT_TRUE(WaitFor([&] { return events >= 1; }));
  Idle(0.2);
  EXPECT_EQ(events, 1);  // no spinning on the unread bytes
  EXPECT_EQ(port.InBufferCount(), 3);
  ASSERT_TRUE(pty.writeMaster("d"));
  ASSERT_TRUE(WaitFor([&] { return events == 2; }));
  // The three unread bytes are still there, with the new one behind them.
  EXPECT_EQ(port.InBufferCount(), 4);
}

TEST_F(PortOnPty, ReceiveEventNeedsThresholdBytes) {
  int events = 0;
  port.OnComm.connect([&] { ++events; });
  Open();
  port.RThreshold(0);  // no receive event at all
  ASSERT_TRUE(pty.writeMaster("ab"));
  ASSERT_TRUE(WaitFor([&] { return port.InBufferCount() == 2; }));
  Idle(0.05);
  EXPECT_EQ(events, 0);

  // The threshold is compared with all that is buffered, not with what has just arrived: 2 + 1 = 3
  // bytes stay silent, and the fourth raises the event.
  port.RThreshold(4);
  ASSERT_TRUE(pty.writeMaster("c"));
  ASSERT_TRUE(WaitFor([&] { return port.InBufferCount() == 3; }));
  Idle(0.05);
  EXPECT_EQ(events, 0);
  ASSERT_TRUE(pty.writeMaster("d"));
  ASSERT_TRUE(WaitFor([&] { return events == 1; }));
}

TEST_F(PortOnPty, ReceiveEventIsNotNestedAndBytesArrivingDuringItAreFollowedUp) {
  // a handler that yields (as the reply reader does) while more bytes come in
  port.RThreshold(1);
  port.InputLen(1);
  int depth = 0, maxDepth = 0;
  std::string got;
  bool wroteMore = false;
  port.OnComm.connect([&] {
    // Would reach 2 if the event were raised again from inside the wait below.
    maxDepth = std::max(maxDepth, ++depth);
    got += port.Input();
    if (!wroteMore) {
      // Set before the write, so only the first call adds bytes.
      wroteMore = true;
      pty.writeMaster("BCD");
      // Serves events, so "BCD" reaches the port while this handler is still running. Those bytes
      // get their own events after it returns.
      clk::Wait(0.05);
    }
    --depth;
  });
  Open();
  ASSERT_TRUE(pty.writeMaster("A"));
  ASSERT_TRUE(WaitFor([&] { return got.size() == 4; })) << got;
  EXPECT_EQ(got, "ABCD");
  EXPECT_EQ(maxDepth, 1);
}

TEST_F(PortOnPty, AFailingHandlerEndsItsEventOnly) {
  port.RThreshold(1);
  port.InputLen(1);
  std::string got;
  port.OnComm.connect([&] {
    got += port.Input();
    // Thrown after "x" has been taken. The port has to stop the exception and still raise events
    // for "y" and "z", which already wait in the buffer.
    if (got.size() == 1) throw std::runtime_error("fails once");
  });
  Open();
  ASSERT_TRUE(pty.writeMaster("xyz"));
  ASSERT_TRUE(WaitFor([&] { return got == "xyz"; })) << got;
}

TEST(CommPortReceive, AHandlerMayDestroyThePort) {
  TempFolder folder;
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  WriteComportsIni(2, pty.slavePath());
  // Held by pointer so that the handler can destroy it; the fixture's port is a plain member and
  // could not be.
  auto port = std::make_unique<CommPort>();
  ASSERT_TRUE(port->CommPortNumber(2));
  port->RThreshold(1);
  port->InputLen(1);
  bool fired = false;
  port->OnComm.connect([&] {
    fired = true;
    port->Input();
    // Two bytes are still unread and the port's own receive code is still on the call stack, so
    // after the handler returns it must not touch the port again.
    port.reset();  // e.g. its window unloaded
  });
  ASSERT_TRUE(port->PortOpen(true));
  ASSERT_TRUE(pty.writeMaster("abc"));
  ASSERT_TRUE(WaitFor([&] { return fired; }));
  // Gives events still queued for the destroyed port time to run, should there be any.
  Idle(0.05);
  EXPECT_EQ(port, nullptr);
}

// ---- the peer goes away ------------------------------------------------------------------

TEST_F(PortOnPty, PeerClosingMidStreamClosesThePortAndSaysSo) {
  port.RThreshold(1);
  port.InputLen(1);
  std::string got;
  int lostEvents = 0;
  port.OnComm.connect([&] { got += port.Input(); });
  port.OnLost.connect([&] {
    ++lostEvents;
    // By the time handlers hear of the loss the port already reads as closed, so they can act on
    // its state.
    EXPECT_FALSE(port.PortOpen());
  });
  Open();
  ASSERT_TRUE(pty.writeMaster("FA0001"));
  ASSERT_TRUE(WaitFor([&] { return !got.empty(); }));
  pty.closeMaster();
  // The port may read as closed before its lost event has run, so the two are waited for
  // separately.
  ASSERT_TRUE(WaitFor([&] { return !port.PortOpen(); })) << "the port still reads open";
  ASSERT_TRUE(WaitFor([&] { return lostEvents == 1; }));
  EXPECT_FALSE(port.LastError().empty());
  EXPECT_FALSE(port.Output("FA;"));
  EXPECT_EQ(port.Input(), "");
  EXPECT_EQ(port.InBufferCount(), 0);
  // Leaves room for a second notice, since the loss must be announced once only.
  Idle(0.1);
  EXPECT_EQ(lostEvents, 1);
  EXPECT_FALSE(port.PortOpen(true));  // the line is gone for good
  EXPECT_NE(port.LastOpenError(), OpenError::None);
}

TEST_F(PortOnPty, PeerClosingWhileTheProgramWritesClosesThePort) {
  int lostEvents = 0;
  port.OnLost.connect([&] { ++lostEvents; });
  Open();
  pty.closeMaster();
  // the program does not know yet and keeps sending
  ASSERT_TRUE(WaitFor([&] {
    port.Output("FA;");
    return !port.PortOpen();
  }));
  ASSERT_TRUE(WaitFor([&] { return lostEvents == 1; }));
  EXPECT_FALSE(port.Output("FA;"));
}

}  // namespace
