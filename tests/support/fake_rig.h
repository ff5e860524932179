#pragma once
// A scripted rig on the master side of a pseudo-terminal. It is serviced on the UI thread
// (a socket notifier), so it answers whenever the code under test yields. It frames the
// bytes it receives into requests by the rig family's rule, answers by the rules a test
// gives (first matching rule wins; no match, no answer) and records everything.
//
// Delays in replies are clock time: under a clk::TestClock they fall due as the test
// clock moves (TestClock::after), with the real clock they are QTimer single shots.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pty_pair.h"

class QObject;
class QSocketNotifier;

namespace fakerig {

enum class Family {
  Kenwood,  // text, requests end with ";"
  FtDx,     // Yaesu "FT-DX" text, requests end with ";"
  Civ,      // Icom CI-V frames FE FE to from cmd ... FD
  Yaesu5,   // Yaesu binary, 5 bytes per command
  TenTec,   // requests end with 0x0D ("*A"/"*B" + 4 frequency bytes + 0x0D taken whole)
};
// "kenwood", "ftdx", "civ", "yaesu5", "tentec" (any case).
std::optional<Family> ParseFamily(std::string_view name);
const char* FamilyName(Family f);

// A reply: chunks of bytes, each written `delay` seconds after the one before (the first
// after the request). A chunk may close the rig's side of the line instead.
struct Reply {
  struct Chunk {
    double delay = 0;
    std::string bytes;
    bool close = false;
  };
  std::vector<Chunk> chunks;

  Reply() = default;
  Reply(std::string bytes) { chunks.push_back({0, std::move(bytes), false}); }  // NOLINT: implicit on purpose
  Reply(const char* bytes) : Reply(std::string(bytes)) {}                      // NOLINT
  // One byte every `gap` seconds, the first after `first` seconds.
  static Reply Paced(std::string_view bytes, double gap, double first = 0);
  Reply& then(double delay, std::string bytes);
  Reply& thenClose(double delay = 0);
};

// Bytes from hexadecimal text, blanks ignored: Hex("FE FE 94 E0 03 FD").
std::string Hex(std::string_view hexText);
// Bytes as hexadecimal text with blanks: "FE FE 94 E0 03 FD".
std::string ToHex(std::string_view bytes);

class FakeRig {
 public:
  // Answers on pty's master. The pty must outlive the rig.
  FakeRig(Family family, PtyPair& pty);
  ~FakeRig();
  FakeRig(const FakeRig&) = delete;
  FakeRig& operator=(const FakeRig&) = delete;

  // nullopt: not mine, the next rule decides.
  using Handler = std::function<std::optional<Reply>(const std::string& request)>;
  FakeRig& on(std::string request, Reply reply);       // exact request
  FakeRig& onPrefix(std::string prefix, Reply reply);  // request starting with prefix
  FakeRig& onRequest(Handler handler);                 // anything else
  void clearRules();

  // Writes bytes without a request (after any reply still in progress).
  void send(Reply reply);
  // Closes the rig's side of the line now.
  void closeNow();
  bool closed() const;

  // CI-V: write every request back before answering, as a real CI-V bus does.
  bool civEcho = false;

  Family family() const { return family_; }
  const std::string& received() const { return received_; }           // every byte in
  const std::vector<std::string>& requests() const { return requests_; }  // framed
  const std::string& sent() const { return sent_; }                   // every byte out
  const std::string& unframed() const { return pending_; }            // bytes of an unfinished request
  void clearRecord();
  // Called with every framed request and the reply given (nullopt: none); for logging.
  std::function<void(const std::string& request, const std::optional<Reply>& reply)> Log;

 private:
  struct Rule {
    enum Kind { Exact, Prefix, Call } kind;
    std::string text;
    Reply reply;
    Handler handler;
  };
  void onReadable();
  void onWritable();
  void frame();
  std::optional<std::string> nextRequest();
  void answer(const std::string& request);
  void enqueue(const Reply& r);
  void pump();
  void writeOut(const std::string& bytes);
  void schedule(double delay, std::function<void()> fn);

  Family family_;
  PtyPair& pty_;
  std::unique_ptr<QObject> ctx_;
  QSocketNotifier* readNote_ = nullptr;
  QSocketNotifier* writeNote_ = nullptr;
  std::vector<Rule> rules_;
  std::string received_, sent_, pending_, unwritten_;
  std::vector<std::string> requests_;
  std::deque<Reply::Chunk> out_;
  bool waiting_ = false;       // a delayed chunk is scheduled
  bool closeAfterWrite_ = false;
  std::shared_ptr<bool> alive_;
};

// The state of a simple rig that the standard answers read and set commands change.
// Frequencies in Hz; mode and meter in the family's own codes (see SimpleRig).
struct RigState {
  long long freqA = 14070000;
  long long freqB = 7050000;
  int mode = -1;    // -1: the family's USB code
  int sUnits = 9;   // S-meter reading in S units 0..9 (shown in each family's scale)
  int civAddress = 0x94;
  std::map<std::string, int> levels;  // Kenwood level settings by command (e.g. "AG0", "KS")
};

// A handler answering like a simple rig of the family:
//  Kenwood: FA;/FB; (11 digits), FAn;/FBn; set, IF; (38 chars), MD;/MDn;, SM0;/SM;, and the
//           level reads and sets AG0 RG PC SH SL KS MG VG SQ0 BP (three digits).
//  FT-DX:   FA;/FB; (8 digits), FAn;/FBn; set, IF; (27 chars), MD0;/MD0n;, SM0;.
//  CI-V:    03 read freq, 05 set freq, 04 read mode, 06 set mode, 15 02 S-meter; set commands
//           answer FB, unknown ones FA; only frames to the rig's address (or 00) count.
//  Yaesu5:  01 set freq (4 BCD bytes), 03 read freq and mode (5 bytes), 07 set mode,
//           E7 receive status (S units), F7 transmit status; no answer to sets.
//  Ten-Tec: ?A/?B read, *A/*B set (4 bytes, Hz), ?M read "M 00 m 00 0D", *M set, ?S S-meter.
FakeRig::Handler SimpleRig(Family family, std::shared_ptr<RigState> state);

}  // namespace fakerig
