// The Linux backends: parallel ports through ppdev, the PC speaker through the console
// tone call, serial lines through termios ioctls (on a fake system-call layer), the
// comports.ini reader, and real pseudo-terminals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <linux/kd.h>
#include <linux/ppdev.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "keyer_lib/comports.h"
#include "keyer_lib/keyer.h"
#include "keyer_lib/posix_backends.h"

namespace kvo32::test {
namespace {

using Strings = std::vector<std::string>;

// Records the calls; devices and answers are set by the test.
class FakeOs : public OsCalls {
 public:
  // Descriptors must be unique across paths, because PathOf turns a descriptor back into a name
  // for the log.
  std::map<std::string, int> devices;      // path -> fd; a missing path fails with ENOENT
  std::set<std::string> refuseClaim;       // PPCLAIM fails
  std::set<std::string> refuseTone;        // KIOCSOUND fails
  std::set<std::string> notTty, locked;    // tcgetattr fails; flock fails
  std::set<std::string> denied;            // open fails with EACCES
  // One value per descriptor answers all three register reads; a descriptor without an entry reads
  // as 0, since operator[] creates the entry.
  std::map<int, unsigned char> readValue;  // answer to PPRDATA/PPRSTATUS/PPRCONTROL by fd
  int modemBits = 0;
  bool modemFails = false;
  // One set of flags shared by every descriptor: TcSetAttr stores here and TcGetAttr reports it
  // back, so a test can see whether a second change is skipped.
  tcflag_t cflag = HUPCL | CREAD;
  Strings calls;

  // Reverse lookup by linear search. A descriptor that is not in devices is logged as "?", so a
  // call on a stray handle shows up as a mismatch rather than passing unnoticed.
  std::string PathOf(int fd) const {
    for (const auto& [p, f] : devices)
      if (f == fd) return p;
    return "?";
  }
  // The attempt is logged before the outcome is decided, so failed opens appear in the call list
  // too. The tests rely on this to show that a missing device is not tried again.
  int Open(const std::string& path, int flags) override {
    calls.push_back("open " + path + ((flags & O_NOCTTY) ? " noctty" : "") + ((flags & O_NONBLOCK) ? " nonblock" : ""));
    // The comma operator sets errno first and then yields -1 as the return value. This check comes
    // before the device lookup, so a path listed in denied needs no entry in devices to fail with
    // EACCES.
    if (denied.count(path)) return errno = EACCES, -1;
    auto it = devices.find(path);
    if (it == devices.end()) {
      errno = ENOENT;
      return -1;
    }
    return it->second;
  }
  // The entry in devices stays, so the same path can be opened again and gets the same descriptor.
  int Close(int fd) override {
    calls.push_back("close " + PathOf(fd));
    return 0;
  }
  // The meaning of arg depends on the request: a pointer for the ppdev and modem line requests, a
  // plain number for KIOCSOUND. The two casts below are therefore dereferenced only in the cases
  // that receive a pointer.
  int Ioctl(int fd, unsigned long req, uintptr_t arg) override {
    const std::string p = PathOf(fd);
    auto* u8 = reinterpret_cast<unsigned char*>(arg);
    auto* i = reinterpret_cast<int*>(arg);
    switch (req) {
      case PPCLAIM:
        calls.push_back("PPCLAIM " + p);
        if (refuseClaim.count(p)) return errno = EBUSY, -1;
        return 0;
      case PPWDATA: calls.push_back("PPWDATA " + p + " " + std::to_string(*u8)); return 0;
      case PPWCONTROL: calls.push_back("PPWCONTROL " + p + " " + std::to_string(*u8)); return 0;
      case PPRDATA:
      case PPRSTATUS:
      case PPRCONTROL:
        calls.push_back(std::string(req == PPRDATA ? "PPRDATA " : req == PPRSTATUS ? "PPRSTATUS " : "PPRCONTROL ") + p);
        *u8 = readValue[fd];
        return 0;
      case KIOCSOUND:
        // The argument is the tone's period in timer ticks, not a frequency, and 0 means silence.
        calls.push_back("KIOCSOUND " + p + " " + std::to_string(arg));
        if (refuseTone.count(p)) return errno = ENOTTY, -1;
        return 0;
      case TIOCEXCL: calls.push_back("TIOCEXCL " + p); return 0;
      case TIOCMBIS:
      case TIOCMBIC:
        // Lines are expected one per call. A mask with DTR and RTS combined matches neither
        // comparison and is logged as "?", which would fail the expected lists.
        calls.push_back(std::string(req == TIOCMBIS ? "TIOCMBIS " : "TIOCMBIC ") + p +
                        (*i == TIOCM_DTR ? " DTR" : *i == TIOCM_RTS ? " RTS" : " ?"));
        return 0;
      case TIOCMGET:
        calls.push_back("TIOCMGET " + p);
        // On failure the caller's variable is left unwritten, so the code under test has to look
        // at the return value.
        if (modemFails) return errno = EIO, -1;
        *i = modemBits;
        return 0;
      default: calls.push_back("ioctl ? " + p); return 0;
    }
  }
  // The operation is neither checked nor logged; a path in locked fails as if another holder had
  // the lock.
  int Flock(int fd, int op) override {
    calls.push_back("flock " + PathOf(fd));
    if (locked.count(PathOf(fd))) return errno = EWOULDBLOCK, -1;
    return 0;
  }
  // Not logged, so the expected call lists show no trace of the terminal check or of reading the
  // flags.
  int TcGetAttr(int fd, termios* t) override {
    if (notTty.count(PathOf(fd))) return errno = ENOTTY, -1;
    *t = termios{};
    t->c_cflag = cflag;
    return 0;
  }
  int TcSetAttr(int fd, const termios* t) override {
    cflag = t->c_cflag;
    calls.push_back(std::string("tcsetattr ") + PathOf(fd) + ((t->c_cflag & HUPCL) ? " hupcl" : " -hupcl"));
    return 0;
  }
};

// ---------------------------------------------------------------- parallel ports

TEST(PosixIoPorts, ParallelRegistersThroughPpdev) {
  // The port's base address takes data, base + 1 is status and base + 2 is control; 0x378 leads to
  // parport0 and 0x278 to parport1. Each device is opened and claimed at its first access and then
  // kept, so one open and one claim per port appear in the list.
  FakeOs os;
  os.devices = {{"/dev/parport0", 10}, {"/dev/parport1", 11}};
  os.readValue[10] = 0x5A;
  PosixIoPorts io(os);
  io.Out(0x378, 0x04);
  io.Out(0x37A, 0x01);
  io.Out(0x379, 0x10);  // read-only: dropped
  EXPECT_EQ(io.In(0x378), 0x5A);
  EXPECT_EQ(io.In(0x379), 0x5A);
  EXPECT_EQ(io.In(0x37A), 0x5A);
  // 0x80 is logged in decimal as 128. This first access to the second port is what opens parport1,
  // after all the traffic on the first.
  io.Out(0x278, 0x80);
  EXPECT_EQ(os.calls, (Strings{"open /dev/parport0", "PPCLAIM /dev/parport0", "PPWDATA /dev/parport0 4",
                               "PPWCONTROL /dev/parport0 1", "PPRDATA /dev/parport0", "PPRSTATUS /dev/parport0",
                               "PPRCONTROL /dev/parport0", "open /dev/parport1", "PPCLAIM /dev/parport1",
                               "PPWDATA /dev/parport1 128"}));
}

// With no device the three registers answer differently: data reads 0 even after 4 was written,
// control returns the last value written, and status reads all ones. Callers can go on without a
// special case for a missing port.
TEST(PosixIoPorts, AbsentParallelPortWorksWithNoEffect) {
  FakeOs os;  // no devices
  Strings log;
  PosixIoPorts io(os);
  io.Log = [&](const std::string& s) { log.push_back(s); };
  io.Out(0x378, 0x04);
  EXPECT_EQ(io.In(0x378), 0x00) << "no data line is driven, whatever was written";
  io.Out(0x37A, 0x01);
  EXPECT_EQ(io.In(0x37A), 0x01);
  EXPECT_EQ(io.In(0x379), 0xFF) << "no paddle contact closed";
  io.Out(0x378, 0x00);
  ASSERT_EQ(log.size(), 1u) << "said once";
  EXPECT_NE(log[0].find("LPT1 (/dev/parport0) is not available"), std::string::npos) << log[0];
  EXPECT_EQ(os.calls, (Strings{"open /dev/parport0"})) << "not tried again";
}

// A device that opens but refuses the claim is closed again, so no descriptor leaks and no
// register write reaches it. The later read adds neither a second attempt nor a second log entry.
TEST(PosixIoPorts, UnclaimableParallelPortCountsAsAbsent) {
  FakeOs os;
  os.devices = {{"/dev/parport1", 11}};
  os.refuseClaim = {"/dev/parport1"};
  Strings log;
  PosixIoPorts io(os);
  io.Log = [&](const std::string& s) { log.push_back(s); };
  io.Out(0x27A, 1);
  EXPECT_EQ(io.In(0x279), 0xFF);
  EXPECT_EQ(os.calls, (Strings{"open /dev/parport1", "PPCLAIM /dev/parport1", "close /dev/parport1"}));
  EXPECT_EQ(log.size(), 1u);
}

TEST(PosixIoPorts, KeyerElementOnAParallelPort) {
  // the library's own writes for one dit on LPT1 reach ppdev in order
  FakeOs os;
  os.devices = {{"/dev/parport0", 10}};
  PosixIoPorts io(os);
  // Sleeping just moves the time to the target, so the test runs at once and t ends up as the sum
  // of all waits.
  struct NoClock : Clock {
    int64_t t = 0;
    int64_t NowUs() override { return t; }
    void SleepUntilUs(int64_t u) override { t = u; }
  } clock;
  struct NoSerial : SerialLines {
    int Open(const std::string&, bool) override { return 0; }
    void Close(int) override {}
    void SetDtr(int, bool) override {}
    void DropLinesOnClose(int, bool) override {}
    uint8_t ModemStatus(int) override { return 0; }
  } serial;
  NullMixer mixer;
  struct NoMessages : Messages {
    void Show(std::string_view) override {}
  } messages;
  Keyer k({&clock, &io, &serial, &mixer, &messages});
  k.SendChar(700, 20, 'E', 1, 0, 7000, 0, 0, 0, 0);
  // Control value 1 puts the key down and 0 lets it up; the final 0 is the release repeated after
  // the pause. The data reads return 0 because the fake has no value for descriptor 10.
  EXPECT_EQ(os.calls, (Strings{"open /dev/parport0", "PPCLAIM /dev/parport0", "PPWDATA /dev/parport0 0",
                               "PPWCONTROL /dev/parport0 1", "PPRDATA /dev/parport0", "PPWDATA /dev/parport0 0",
                               "PPRDATA /dev/parport0", "PPWCONTROL /dev/parport0 0", "PPRDATA /dev/parport0",
                               "PPWDATA /dev/parport0 0", "PPRDATA /dev/parport0", "PPWCONTROL /dev/parport0 0"}));
  // At speed 20 a dit is 120 units and the pause 400. 120 x 0.00007 x 7000 = 58.8 is cut to 58 ms,
  // and 400 units come out just below 196, so 195 ms; together 253 ms.
  EXPECT_EQ(clock.t, (58 + 195) * 1000);
}

// ---------------------------------------------------------------- PC speaker

TEST(PosixIoPorts, SpeakerToneThroughTheConsole) {
  // Writing 0xB6 to port 0x43 prepares timer channel 2 for a low byte and then a high byte on
  // 0x42. Here 0xA8 and 0x06 make 0x06A8 = 1704 ticks, about 700 Hz from the 1.193 MHz timer
  // clock. The two low bits of port 0x61 switch the sound on.
  FakeOs os;
  os.devices = {{"/dev/tty", 3}, {"/dev/tty0", 4}};
  // A tone of 0 serves as the probe: the first terminal refuses it and is closed, the next one
  // accepts it and is kept for the real tones.
  os.refuseTone = {"/dev/tty"};  // a terminal that is no console
  PosixIoPorts io(os);
  io.Out(0x43, 0xB6);
  io.Out(0x42, 0xA8);
  io.Out(0x42, 0x06);
  uint16_t saved = io.In(0x61);
  io.Out(0x61, static_cast<uint8_t>(saved | 3));
  EXPECT_EQ(io.In(0x61), saved | 3);
  io.Out(0x61, static_cast<uint8_t>(saved));
  EXPECT_EQ(os.calls, (Strings{"open /dev/tty noctty nonblock", "KIOCSOUND /dev/tty 0", "close /dev/tty",
                               "open /dev/tty0 noctty nonblock", "KIOCSOUND /dev/tty0 0",
                               "KIOCSOUND /dev/tty0 1704", "KIOCSOUND /dev/tty0 0"}));
}

// The speaker stays switched on while the divisor changes. The new tone starts once the high byte
// is in: 0x07C4 = 1988. Had the low byte alone taken effect, an extra call with 0x06C4 = 1732
// would appear in the list.
TEST(PosixIoPorts, SpeakerFollowsANewDivisorWhileSounding) {
  FakeOs os;
  os.devices = {{"/dev/tty", 3}};
  PosixIoPorts io(os);
  io.Out(0x43, 0xB6);
  io.Out(0x42, 0xA8);
  io.Out(0x42, 0x06);
  io.Out(0x61, 3);
  io.Out(0x43, 0xB6);
  io.Out(0x42, 0xC4);
  io.Out(0x42, 0x07);
  io.Out(0x61, 0);
  io.Out(0x61, 0);  // already silent: no call
  EXPECT_EQ(os.calls, (Strings{"open /dev/tty noctty nonblock", "KIOCSOUND /dev/tty 0", "KIOCSOUND /dev/tty 1704",
                               "KIOCSOUND /dev/tty 1988", "KIOCSOUND /dev/tty 0"}));
}

// All three candidates fail with ENOENT, in the order they are tried. The later writes to the
// speaker port must not repeat the search.
TEST(PosixIoPorts, NoConsoleMeansSilence) {
  FakeOs os;
  PosixIoPorts io(os);
  io.Out(0x43, 0xB6);
  io.Out(0x42, 0xA8);
  io.Out(0x42, 0x06);
  io.Out(0x61, 3);
  io.Out(0x61, 0);
  EXPECT_EQ(os.calls, (Strings{"open /dev/tty noctty nonblock", "open /dev/tty0 noctty nonblock",
                               "open /dev/console noctty nonblock"}))
      << "tried once, then nothing";
}

// ---------------------------------------------------------------- serial lines

PosixSerialLines Serial(FakeOs& os) {
  // A made-up naming rule, COM3 to /dev/xCOM3, keeps these tests independent of any comports.ini.
  // The fake is used by reference, so it must outlive the returned object.
  return PosixSerialLines(os, [](const std::string& name) { return "/dev/x" + name; });
}

// The order matters: the lock and exclusive use are obtained before DTR or RTS is touched, so a
// port held elsewhere is not disturbed. The nonblocking open keeps a line without carrier from
// stalling the call.
TEST(PosixSerialLines, OpenPutsTheLinesToIdleAtOnce) {
  FakeOs os;
  os.devices = {{"/dev/xCOM3", 7}};
  PosixSerialLines s = Serial(os);
  int h = s.Open("COM3", false);
  EXPECT_GT(h, 0);
  EXPECT_EQ(os.calls, (Strings{"open /dev/xCOM3 noctty nonblock", "flock /dev/xCOM3", "TIOCEXCL /dev/xCOM3",
                               "TIOCMBIC /dev/xCOM3 DTR", "TIOCMBIC /dev/xCOM3 RTS"}));
  os.calls.clear();
  s.SetDtr(h, true);
  s.SetDtr(h, false);
  s.Close(h);
  EXPECT_EQ(os.calls, (Strings{"TIOCMBIS /dev/xCOM3 DTR", "TIOCMBIC /dev/xCOM3 DTR", "close /dev/xCOM3"}));
  // inverted sense: idle is DTR set
  os.calls.clear();
  s.Open("COM3", true);
  // Index 3 is the first line change, after the open, the lock and the exclusive request.
  EXPECT_EQ(os.calls.at(3), "TIOCMBIS /dev/xCOM3 DTR");
}

// Each failure stops at a different step. COM1 is closed before any lock is tried, so the terminal
// check comes first; COM2 is closed after the lock fails, with no TIOCEXCL or modem line call.
TEST(PosixSerialLines, OpenFailures) {
  FakeOs os;
  os.devices = {{"/dev/xCOM1", 5}, {"/dev/xCOM2", 6}};
  os.notTty = {"/dev/xCOM1"};
  os.locked = {"/dev/xCOM2"};
  Strings log;
  PosixSerialLines s = Serial(os);
  s.Log = [&](const std::string& t) { log.push_back(t); };
  EXPECT_EQ(s.Open("COM9", false), 0);  // no such device
  EXPECT_EQ(s.Open("COM1", false), 0);  // not a terminal
  EXPECT_EQ(s.Open("COM2", false), 0);  // held elsewhere: no line is touched
  EXPECT_EQ(os.calls, (Strings{"open /dev/xCOM9 noctty nonblock", "open /dev/xCOM1 noctty nonblock", "close /dev/xCOM1",
                               "open /dev/xCOM2 noctty nonblock", "flock /dev/xCOM2", "close /dev/xCOM2"}));
  ASSERT_EQ(log.size(), 3u);
  EXPECT_NE(log[2].find("in use"), std::string::npos);
  EXPECT_EQ(s.LastOpenFailure(), log[2]) << "the reason of the last failure is kept for the message box";
  // a device the user may not open names the group that gives access
  os.denied = {"/dev/xCOM4"};
  EXPECT_EQ(s.Open("COM4", false), 0);
  EXPECT_NE(s.LastOpenFailure().find("COM4 (/dev/xCOM4)"), std::string::npos) << s.LastOpenFailure();
  EXPECT_NE(s.LastOpenFailure().find("dialout"), std::string::npos) << s.LastOpenFailure();
  os.devices["/dev/xCOM5"] = 7;
  EXPECT_GT(s.Open("COM5", false), 0);
  EXPECT_EQ(s.LastOpenFailure(), "") << "cleared by a good open";
}

// The library's message for a keying port it may not open says which device and why.
TEST(PosixSerialLines, KeyerMessageNamesTheDeviceAndTheGroup) {
  // Port code 5 selects COM3, as codes 3 and 4 select COM1 and COM2. The failure text kept by the
  // serial object has to travel through the keyer into the message box, and one character must
  // raise just one box.
  FakeOs os;
  os.denied = {"/dev/xCOM3"};
  PosixSerialLines serial = Serial(os);
  serial.Log = [](const std::string&) {};
  struct Clock0 : Clock {
    int64_t t = 0;
    int64_t NowUs() override { return t; }
    void SleepUntilUs(int64_t u) override { t = u; }
  } clock;
  PosixIoPorts io(os);
  NullMixer mixer;
  struct Shown : Messages {
    Strings texts;
    void Show(std::string_view t) override { texts.emplace_back(t); }
  } messages;
  Keyer k({&clock, &io, &serial, &mixer, &messages});
  k.SendChar(700, 20, 'E', 5, 0, 7000, 0, 0, 0, 0);  // keying line COM3
  ASSERT_EQ(messages.texts.size(), 1u);
  // Searching backwards from position 0 succeeds only for a match at the very start, so this is a
  // prefix test.
  EXPECT_EQ(messages.texts[0].rfind("Unable to open Keyer Port\nCOM3 (/dev/xCOM3): ", 0), 0u) << messages.texts[0];
  EXPECT_NE(messages.texts[0].find("dialout"), std::string::npos);
}

// The result uses the Windows modem status layout: CTS 0x10, DSR 0x20, RI 0x40, CD 0x80. The last
// row shows that the output lines DTR and RTS do not leak into it.
TEST(PosixSerialLines, ModemStatusBits) {
  FakeOs os;
  os.devices = {{"/dev/xCOM1", 5}};
  PosixSerialLines s = Serial(os);
  int h = s.Open("COM1", true);
  struct Row {
    int bits;
    uint8_t status;
  } rows[] = {{0, 0},         {TIOCM_CTS, 0x10}, {TIOCM_DSR, 0x20}, {TIOCM_CTS | TIOCM_DSR, 0x30},
              {TIOCM_RI, 0x40}, {TIOCM_CD, 0x80},  {TIOCM_DTR | TIOCM_RTS, 0}};
  for (const Row& r : rows) {
    os.modemBits = r.bits;
    EXPECT_EQ(s.ModemStatus(h), r.status) << r.bits;
  }
  // CTS is set together with the failure, so a result of 0 proves that the error decides and not
  // the bits. Handle 0, which a failed Open returns, also reads as 0.
  os.modemFails = true;
  os.modemBits = TIOCM_CTS;
  EXPECT_EQ(s.ModemStatus(h), 0) << "an unreadable status is no contact";
  EXPECT_EQ(s.ModemStatus(0), 0);
}

// The fake starts with HUPCL set. Of the four calls, the first and third ask for what is already
// there and write nothing; the second clears the flag and the fourth sets it again.
TEST(PosixSerialLines, DropLinesOnCloseSetsHupclOnlyWhenItDiffers) {
  FakeOs os;
  os.devices = {{"/dev/xCOM1", 5}};
  PosixSerialLines s = Serial(os);
  int h = s.Open("COM1", false);
  os.calls.clear();
  s.DropLinesOnClose(h, true);  // already set
  s.DropLinesOnClose(h, false);
  s.DropLinesOnClose(h, false);
  s.DropLinesOnClose(h, true);
  EXPECT_EQ(os.calls, (Strings{"tcsetattr /dev/xCOM1 -hupcl", "tcsetattr /dev/xCOM1 hupcl"}));
}

// ---------------------------------------------------------------- comports.ini

class ComportsTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the X characters in place, so the template must be a writable array and not a
  // string literal.
  void SetUp() override {
    char tmpl[] = "/tmp/kvo32-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    folder = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the code under test reads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(folder + "/" + name) << text; }
  std::string folder;
};

// With no file in the folder, port n maps to ttyS(n-1): COM8 becomes ttyS7. The letter case of the
// name does not matter.
TEST_F(ComportsTest, DefaultIsTtyS) {
  EXPECT_EQ(ComDevicePath("COM1", folder), "/dev/ttyS0");
  EXPECT_EQ(ComDevicePath("COM8", folder), "/dev/ttyS7");
  EXPECT_EQ(ComDevicePath("com3", folder), "/dev/ttyS2");
}

// Two results mean "no port": ComDevicePath gives an empty string, ComNumber gives -1. Two digits
// are accepted, as in Com12, while COM100 is refused.
TEST_F(ComportsTest, NamesThatAreNoPort) {
  for (const char* n : {"", "COM", "COM0", "LPT1", "COMX", "COM100", "COM-1", "NONE"})
    EXPECT_EQ(ComDevicePath(n, folder), "") << n;
  EXPECT_EQ(ComNumber("COM4"), 4);
  EXPECT_EQ(ComNumber("Com12"), 12);
  EXPECT_EQ(ComNumber("COM0"), -1);
}

// The upper-case file name is found as well as the lower-case one used in other tests. The text
// also covers a byte order mark before the first key, both line endings, blanks around key and
// value, a comment line, and a leading zero, where COM05 counts as port 5.
TEST_F(ComportsTest, LinesOfTheFile) {
  Write("COMPORTS.INI",
        "\xEF\xBB\xBF"
        "COM1=/dev/ttyUSB0\r\n"
        "  com2 =  /dev/ttyACM1  \r\n"
        "; a note\r\n"
        "COM3=ports/virtual\n"
        "COM1=/dev/second\n"
        "COM4=\n"
        "COM05=/dev/five\n");
  EXPECT_EQ(ComDevicePath("COM1", folder), "/dev/ttyUSB0") << "the first line for a port counts";
  EXPECT_EQ(ComDevicePath("COM2", folder), "/dev/ttyACM1");
  EXPECT_EQ(ComDevicePath("COM3", folder), folder + "/ports/virtual") << "relative to the working folder";
  EXPECT_EQ(ComDevicePath("COM4", folder), "/dev/ttyS3") << "an empty value counts as none";
  EXPECT_EQ(ComDevicePath("COM5", folder), "/dev/five");
  EXPECT_EQ(ComDevicePath("COM6", folder), "/dev/ttyS5");
}

// A FIFO under the file's name is not read (its open would wait for a writer): the
// default devices stand.
TEST_F(ComportsTest, AFifoIsNotRead) {
  ASSERT_EQ(::mkfifo((folder + "/comports.ini").c_str(), 0644), 0);
  EXPECT_EQ(ComDevicePath("COM1", folder), "/dev/ttyS0");
}

TEST_F(ComportsTest, CurrentFolderByDefault) {
  Write("comports.ini", "COM7=/dev/seven\n");
  std::string previous = std::filesystem::current_path().string();
  std::filesystem::current_path(folder);
  std::string got = ComDevicePath("COM7");
  // The current folder belongs to the whole process, so it is restored before TearDown deletes the
  // temporary one and before other tests run.
  std::filesystem::current_path(previous);
  EXPECT_EQ(got, "/dev/seven");
}

// ---------------------------------------------------------------- real pseudo-terminals

class PtyTest : public ComportsTest {
 protected:
  // The base SetUp must run first, since the port file is written into the folder it creates. The
  // master side stays open for the whole test, which keeps the slave path usable.
  void SetUp() override {
    ComportsTest::SetUp();
    char name[256];
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    path = name;
    ::close(slave);  // the library's open is the first and only one
    Write("comports.ini", "COM2=" + path + "\nCOM3=" + folder + "/plainfile\n");
    // The file has to exist, so that opening COM3 is refused for not being a terminal rather than
    // for being missing.
    Write("plainfile", "x");
  }
  void TearDown() override {
    if (master >= 0) ::close(master);
    ComportsTest::TearDown();
  }
  // The value -1 lets TearDown skip the close when openpty failed.
  int master = -1, slave = -1;
  std::string path;
  // The base class makes the real system calls, in contrast to FakeOs above.
  OsCalls os;
};

TEST_F(PtyTest, OpensAPseudoTerminalForTheLibraryAlone) {
  PosixSerialLines s(os, [&](const std::string& n) { return ComDevicePath(n, folder); });
  s.Log = [](const std::string&) {};
  int h = s.Open("COM2", false);
  ASSERT_GT(h, 0) << path;
  s.SetDtr(h, true);  // no modem lines on a pseudo-terminal: nothing happens, nothing fails
  EXPECT_EQ(s.ModemStatus(h), 0);
  s.DropLinesOnClose(h, false);
  // The refusal works even inside one process, because a flock lock belongs to the open file
  // description and a second open creates a new one.
  EXPECT_EQ(s.Open("COM2", false), 0) << "a second open of the same port is refused";
  // a plain file is no serial port
  EXPECT_EQ(s.Open("COM3", false), 0);
  s.Close(h);
  int again = s.Open("COM2", false);
  EXPECT_GT(again, 0) << "free again after close";
  s.Close(again);
}

TEST_F(PtyTest, APortHeldByTheProgramIsRefused) {
  // the program's serial control holds its ports with a whole-file lock
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  // This lock is taken without TIOCEXCL, so the refusal below comes from the lock alone, and the
  // log must say the port is in use.
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  PosixSerialLines s(os, [&](const std::string& n) { return ComDevicePath(n, folder); });
  Strings log;
  s.Log = [&](const std::string& t) { log.push_back(t); };
  EXPECT_EQ(s.Open("COM2", false), 0);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("in use"), std::string::npos) << log[0];
  ::close(fd);
}

}  // namespace
}  // namespace kvo32::test
