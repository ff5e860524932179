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
  bool civEcho = true;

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

// The state of a rig that the answers read and the set commands change. Frequencies in Hz;
// mode and meter in the family's own codes (see SimpleRig).
struct RigState {
  long long freqA = 14070000;
  long long freqB = 7050000;
  int mode = -1;    // -1: the family's USB code
  int sUnits = 9;   // S-meter reading in S units 0..9 (shown in each family's scale)
  int civAddress = 0x94;
  bool power = true;          // switched off, the rig hears only its power command
  bool transmitting = false;
  // Every other setting the rig keeps, by its command: "VX" -> "0" (text rigs, with the
  // receiver digit where the command has one: "AG0", "NB0"), "16 47" -> byte 00 (CI-V,
  // the command and sub command in hexadecimal), "LOCK" -> "1" (FT-817), "*J" -> "1"
  // (Ten-Tec). A setting is here once it has been read or set.
  std::map<std::string, std::string> settings;
  std::vector<std::string> notUnderstood;  // requests the model does not know, in order
  // Behaviour the real models do not show, asked for by a test.
  struct Odd {
    bool echoSets = false;  // a set command is answered with the command itself
    bool ackSets = false;   // FT-817: a set command is answered with one byte 00, as some units do
  } odd;
};

// A handler answering as the shipped model of the family does, from the makers' command
// references: silent on set commands, answering reads, "?;" (text rigs) or FA (CI-V) for a
// command the model does not have.
//  Kenwood (TS-2000):   PS;/PS0;/PS1;, FA;/FB; (11 digits) and sets, IF; (38 chars: the receive VFO FR
//                       and split, FT other than FR), MD;/MDn;,
//                       SM0;, RM, TX;/RX;, RD;/RU;, BU;/BD; and the settings AC AG AI BC BP FR
//                       FT FW GT KS MG NB NR NT PA PC PR PT RA RG RT SH SL SQ VG VX XT.
//  FT-DX (FT DX 5000):  PS, FA;/FB; (8 digits) and sets, IF; (27 chars), MD0;/MD0n;, SM0;, RMn;,
//                       AB;, BU0;/BD0;, RDnnnn;/RUnnnn; and the settings AC AG AI BI BP FT GT IS
//                       KP KS LK MG NA NB NR PA PC PR RA RG RL RT SQ TX VG VS VX XT.
//  CI-V (IC-7300):      03, 04, 05, 06 (its modes and filters; the filter kept as "FILTER"),
//                       07, 0F, 11, 14 nn (two BCD bytes), 15 nn, 16 nn, 18,
//                       1C, 21; sets answer FB, others FA; only frames to the rig's address
//                       (or 00) count. The bus echo is FakeRig::civEcho.
//  Yaesu5 (FT-817):     01 set freq (4 BCD bytes), 03 read freq and mode (5 bytes), 07 set
//                       mode (its mode bytes only), E7 receive status (S units), F7 transmit
//                       status, 00/80 lock,
//                       02/82 split, 05/85 clarifier, 08/88 transmit, 0F/8F power, 81 VFO;
//                       no answer to sets.
//  Ten-Tec (TT-538):    ?A/?B read, *A/*B set (4 bytes, Hz), ?M "M" main sub 0D, *Mms set,
//                       ?S "S" and four hex digit characters (1/256 S unit), Q1/Q0, XX, ?V,
//                       and the settings *U *I *W *H *P *K *G *J *O (read back with ?x).
FakeRig::Handler SimpleRig(Family family, std::shared_ptr<RigState> state);

}  // namespace fakerig
