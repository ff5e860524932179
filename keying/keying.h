#pragma once
// Procedures of the main window for Morse keying and the links to other station programs:
// the single Morse entry SendChar1 and its two outputs (the keyer device on MSComm2 and the
// keying library), the Key Transmitter button, the keyer device's host-mode link, the
// local side-tone player's character timing, the keyer-input pass-through (MSComm4) and the
// emulated Kenwood rig (MSComm3).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "devices/sound_out.h"
#include "rig/frequency.h"
#include "platform/comm/comm_port.h"
#include "station_if/hub.h"

namespace keying {

// One call of the keying library's SendChar, as SendChar1 makes it.
struct LibraryCall {
  int16_t tone = 0, speed = 0, code = 0, portCode = 0, output = 0, scale = 0, mode = 0, dtrSense = 0,
          paddlePort = 0, paddleMode = 0;
  int32_t handle = 0;
  bool operator==(const LibraryCall&) const = default;
};
// How SendChar1 reaches the library: the result, or nullopt with the reason in `error`.
// The program's binding (KeyingLibrary()) unless replaced (tests).
using LibrarySendCharFn = std::function<std::optional<int16_t>(const LibraryCall&, std::string& error)>;
LibrarySendCharFn& LibrarySendChar();
// Whether the keying line of a KeyingPortCode can be keyed now (the library opens it when it
// is not open); false with what the library said of it in `why`. The program's binding
// unless replaced (tests).
using LibraryKeyingLineFn = std::function<bool(int16_t portCode, int16_t dtrSense, std::string& why)>;
LibraryKeyingLineFn& LibraryKeyingLine();
// Both back to the program's binding.
void ResetLibrarySendChar();

class Keying : public virtual station::Hub {
 public:
  // ---- Morse entry

  // The single Morse entry: speed, character code, tone (Hz), output, mode and scale
  // default. With the keyer device on the current keying port the character goes to it as
  // one byte (code 253 holds the key down, the next call lets it up instead of sending);
  // otherwise the keying library keys it on the keying line. Code 60 ("<") sends nothing,
  // and a speed below 1 reaches the library only with code 255 (which does not divide by
  // it). A failure is reported in a message box and the character is lost; the same
  // failure again (typing on) is said in the message area. Characters for a keyer device
  // whose port is away wait for it (KeyerQueue).
  void SendChar1(double speed, double code, double tone, double output, double mode, double scale);
  // Keyed text goes out now: the keying library keys it while its keying line can be
  // keyed, a keyer device while its port is open (its start-up exchange may still run).
  // False while the keyer's port is away (KeyerAway) or not open yet, or while the keying
  // line does not open (held by another program or port, or not there): a character waits
  // in KeyerQueue or LineQueue, nothing is on the air, and nothing may look or act as
  // transmitting (lamp, transmit state, split swap).
  bool KeyedTextGoesOut();
  // KeyingPortCode of a keying line ("LPT1" 1, "COM4" 26, "NONE" 0 ...; exact case).
  static int16_t KeyingPortCode(std::string_view keyingLine);
  // The element-time scale used when PDOFFSET holds less than 10 and the caller gives none.
  static constexpr int kDefaultScale = 7000;

  // ---- transmitting

  // The station transmits (keyed by the program: the transmit button, the keyboard or
  // keyer device sending, a transmit command to the rig). The transmit lamp XmitDot1 is
  // drawn from it here and nowhere else.
  bool Transmitting() const { return transmitting_; }
  void SetTransmitting(bool on);

  // ---- letting go of the transmitter

  // Whatever the program keyed (Keyed) is let go, each way on its own port while that is
  // still open: the rig keyed by command gets its receive command, the keyer device stops
  // its buffer and lets a held key up, a keying line held down is released; the senders
  // (the digital window's modem, the send windows' loops and queues) stop first, so that
  // nothing keys again behind it, and the transmit look goes out. Every way out calls it
  // before it lets a port go; nothing is done while nothing is keyed or transmitting. A
  // command for a rig whose port is gone waits for that port to open again.
  void ReleaseTransmitter();
  // Each part alone, for a way out that lets only its port go.
  void ReleaseRigCommand();
  void ReleaseKeyer();
  void ReleaseKeyingLine();

  // ---- Key Transmitter button
  void TuneIt_Click();
  void TuneIt_MouseMove(int Button, int Shift, float X, float Y);

  // ---- keyer device link (MSComm2, 1200,N,8,1)

  // Hexadecimal text to bytes ("15" gives the byte 0x15; "0102" gives 02 01; text that is
  // not hexadecimal gives nothing).
  std::string Converthex1(std::string hex);
  // Opens MSComm2 on COM `port` (RTS off, DTR on, input length 255) and runs the keyer's
  // start-up exchange, then sends the characters that wait in KeyerQueue; "Unable to open
  // port. Possible Conflict." (and why) when it does not open. A call while an exchange
  // runs does nothing.
  void OpenPort(double port);
  // Opens MSComm2 on the keying port of the current rig port when that is "COM1".."COM8"
  // (RTS on, DTR off, input length 1), without any exchange. Nothing for the rig "NONE",
  // a hidden main window or rig port "0".
  void InitComm1(std::string_view unused = {});
  // The keyer's start-up exchange (host open, defaults, speed, the keyer page's settings,
  // outputs, speed pot). A keyer that sends nothing back within kKeyerAnswerWait is
  // reported.
  void InitWinkey();
  static constexpr double kKeyerAnswerWait = 1.0;  // seconds
  // The settings of the port settings window's keyer page as the keyer takes them.
  struct KeyerPage {
    uint8_t mode = 0;                  // 0E: keying mode and paddle swap
    std::optional<uint8_t> sideTone;   // 01: only when pin 5 is the side tone
    uint8_t lead = 0, tail = 0;        // 04: PTT lead-in and tail, 10 ms units
    uint8_t compensation = 0;          // 11: ms
    uint8_t pins = 0x5C;               // 09: pin configuration
  };
  KeyerPage KeyerPageSettings();
  // The COM number of the keying port of a rig port ("COM3" gives 3); 0 for "LPT1",
  // "LPT2", "NONE", other texts and rig ports outside 0..8.
  int KeyerPortNumber(int rigPort);
  // The COM number of the keying port of the current rig port (RigPort()), or 0.
  int CurrentKeyerPort();
  // The keyer-device test: the keying port of the current rig port is a COM port whose
  // device in the port settings window reads "WINKEY" (any case).
  bool KeyerDeviceOnKeyingPort();
  // Receive event of MSComm2 and the receive path: keyer status, relay to MSComm4. One
  // event reads at most kKeyBackBatch bytes; the rest comes with the next event.
  void MSComm2_OnComm();
  void KeyBack();
  static constexpr int kKeyBackBatch = 4096;
  // The keyer's port went away: said in the message area; a held key is let go and the
  // transmit lamp of Morse keying goes out.
  void MSComm2_OnLost();
  // The status cycle, once a second (the clock): while text went to the keyer, asks it
  // for its status (15); an idle status ends the cycle and puts the transmit lamp out. A
  // keyer that has said nothing for kKeyerSilentRequests requests (switched off, gone) or
  // a closed port ends it too: the lamp never stays lit over a silent keyer.
  void KeyerStatusCycle();
  static constexpr int kKeyerSilentRequests = 3;
  // Speed box: 02 and the speed to the keyer device; tooltip "CW Speed".
  void CWSpeed_Change();
  void CWSpeed_MouseMove(int Button, int Shift, float X, float Y);
  // A new rig port (PortSelector::SetRigPort): selects the keyer device's output KEY1 (1D 00) or KEY2
  // (1D 01) when the new rig port is WINKEY1 or WINKEY2 and the keyer port is open.
  void Rport_Change();

  // ---- keyer-input pass-through (MSComm4, 19200,N,8,1)

  // Opens MSComm4 on WinkeyInPort (not 0 or 8); nothing for the rig "NONE" or a hidden
  // main window; "Unable to open WINKEY INPUT port n. Possible Conflict." on failure.
  void InitComm3(std::string_view unused = {});
  void MSComm4_OnComm();
  void MSComm4_OnLost();
  // The relay: a client's bytes to the keyer device while the keyer-input link is on, its
  // readable characters to the local side tone, its speed commands into CWSpeed.
  void GetWInkey();
  // Hexadecimal text as a number; characters that are not hexadecimal count 0 but keep
  // their place ("1G" 16, "14" 20). Throws std::overflow_error beyond 32 bits.
  static int32_t HexToLong(const std::string& text);

  // ---- emulated Kenwood rig (MSComm3, 19200,N,8,1)

  // Opens MSComm3 on CWSKIMMER (not 0 or 19); nothing for the rig "NONE" or a hidden main
  // window; "Unable to open N1MM/CWSkimmer port n. Possible Conflict." on failure (once
  // until the port opens again).
  void InitComm2(std::string_view unused = {});
  void MSComm3_OnComm();
  // Reads the waiting requests into the link's own buffer LinkBuffer and, while
  // either program link is on, takes each complete one (up to its ";") in turn and
  // writes its answer: FA, FB, IF, ID, PS, AI and MD are answered as a TS-2000 answers
  // them, a setting the station carries out (FA/FB with eleven digits, TX, RX outside CW,
  // AIn, PS1, a value command of the rig definition) gets no answer, anything else "?;".
  // While both buttons are dark requests are dropped, not kept for later.
  void GetDatax(std::string_view unused = {});
  void MSComm3_OnLost();
  // Pushes the frequency answer of a kind ("FA", "FB", "IF"; others nothing) to MSComm3
  // while a link button is lit and the peer has auto-information on (SendFreq's push).
  void SendFreqx(std::string& kind);
  // The answer text of a kind for the station's frequency (Hz) and a Kenwood mode digit.
  static std::string AnswerFor(std::string_view kind, int64_t hz, char mode);
  // The station's mode as a Kenwood mode digit: 1 LSB, 2 USB, 3 CW, 4 FM, 5 AM, 6 RTTY;
  // 0 for none of them.
  char StationModeDigit();
  // The station's frequency as 11 digits of Hz (below 0 as 0, above 11 digits as 11 nines).
  static std::string FrequencyDigits(int64_t hz);
  // A frequency a peer may put into the display: one a TS-2000's VFO takes (30 kHz to
  // 60 MHz, 142 to 152 MHz, 420 to 450 MHz, 1240 to 1300 MHz); it answers "?;" to another.
  static bool PeerFrequency(int64_t hz) {
    return (hz >= 30'000 && hz <= 60'000'000) || (hz >= 142'000'000 && hz <= 152'000'000) ||
           (hz >= 420'000'000 && hz <= 450'000'000) || (hz >= 1'240'000'000 && hz <= 1'300'000'000);
  }
  // Requests of the emulated-rig peer not yet complete (never the rig's replies).
  std::string LinkBuffer;
  static constexpr long long kLinkBufferCap = 255;
  // The peer's auto-information setting ("AI" and a digit); frequency changes are pushed
  // while it is not '0'. '1' when the link opens.
  char LinkAutoInfo = '1';
  // Decoding failures of the link, shown in the serial monitor at most once a second.
  int LinkFailures = 0;
  static int HiByte(int32_t n) { return static_cast<int>((static_cast<uint32_t>(n) & 0xFF00u) >> 8); }
  static int LoByte(int32_t n) { return static_cast<int>(static_cast<uint32_t>(n) & 0xFFu); }

  // ---- local side tone: one character as a pattern of tone and silence

  // Plays the character of a code (text holding a number) at `rate`; code 60 plays nothing.
  void sendwave(std::string code, double rate, int channel, int volume);
  // Plays a pattern of ".", "-" and " " on channel 1..4 (sound-buffer slots 1..4): tone
  // at `volume` (channel 1: -500), silence -10000; t(n) = n x 0.00046 / rate seconds.
  void DelayTwo(std::string pattern, double rate, int channel, int volume);
  // The pattern of a character code ("" when it has none).
  static std::string MorsePattern(int code);

  // Connects the event procedures of the keying controls and ports (main window load).
  void WireKeying();

  bool KeyerSending = false;  // text went to the keyer device; its status is asked each second
  bool KeyerIdle = false;     // from the keyer device's status bytes
  bool KeyDownHeld = false;   // the keyer device holds the key down (code 253)
  bool KeyBackActive = false, GetWInkeyActive = false;  // re-entry guards of the two relays
  bool OpenPortActive = false;  // the keyer's start-up exchange runs
  // Character codes for the keyer device waiting for its start-up exchange to end, or for
  // its port to open again, in the order they were typed (Esc drops them).
  std::deque<double> KeyerQueue;
  // The keyer's port while it is away: lost, or it would not open (port 0: not away). The
  // characters typed meanwhile wait in KeyerQueue; a port that still does not open when the
  // next one is typed is said in the message area, not in a box that would take the keys
  // typed after it.
  struct KeyerAbsence {
    int port = 0;
    bool lost = false;
    std::string Text() const;  // "Keyer port COM5 lost", "Keyer port COM5 not open"
  };
  KeyerAbsence KeyerAway;
  // The keying line ("COM5", "LPT1") while it does not open ("": it does); said in the
  // message area as long as it lasts. The characters meant for it wait in LineQueue, in the
  // order typed, and go out first once it opens (Esc drops them).
  std::string LineAway;
  std::deque<LibraryCall> LineQueue;
  long long KeyerBytesSeen = 0;  // bytes received from the keyer device
  // status requests of the cycle since the keyer last said something, and what it had said
  int KeyerUnanswered = 0;
  long long KeyerBytesAtRequest = -1;
  std::shared_ptr<devices::SoundBuffer> SideTone;  // the side-tone buffer (slot 1)

 protected:
  Keying& F() { return *this; }

 private:
  static void OpenLink(comm::CommPort& port, int number);
  // Why a port did not open, as a line to add to a message ("" when it does not say); a
  // device the user may not open names the group that gives access.
  static std::string Why(const comm::CommPort& port);
  bool LinkLit();
  // Carries out one request (up to and with its ";"); its answer ("" for none).
  std::string Obey(const std::string& command);
  // A frequency a peer set goes into the display and to the rig; false when it is none.
  bool ShowRequestedFrequency(const rig::FrequencyValue& value);
  bool linkBusy_ = false;  // requests are being carried out
  void CapLinkBuffer();
  void LinkFailure(const std::string& what);
  double linkFailureShownAt_ = -1e9;
  void SendKeyer(std::initializer_list<const char*> hexPieces);
  // One character code to the keyer device (253 key down; the call after it key up).
  void KeyerDeviceChar(double code);
  void SendKeyerQueue();
  // Key-downs (253) waiting for a keyer whose port is away are not kept for its return
  // (they would key the transmitter unasked): each goes with its key-up, the code after it.
  void DropHeldKeys();
  bool unsentKeyDown_ = false;  // a key-down dropped so: its key-up is still to come
  // The keyer away or back: the state and its notice in the message area.
  void SetKeyerAway(const KeyerAbsence& away, const std::string& detail = {});
  // The keying line of the current rig port can be keyed now (asks the library, which
  // opens it); a line that does not open is said in the message area until it does.
  bool KeyingLineReady();
  std::string lineWhy_;  // what the library said of the line away
  // The keyer is being opened for the operator (text typed, a save), not only for the
  // program's start (its code 255 alone waits): only then is a failure also told in a box.
  bool OperatorAsked() const;
  // One call of the library; false after a failure (said, and the rest of the queue lost).
  void CallLibrary(const LibraryCall& call);
  void SendLineQueue();
  std::string linkFailure_[2];  // last open failure shown for MSComm3 / MSComm4
  std::string keyingFailure_;   // the Morse entry's failure said in a box, until a character goes

 private:
  bool transmitting_ = false;
};

// The main window's keying: made and loaded on first use; or null when not loaded.
Keying& Main();
Keying* Loaded();

}  // namespace keying
