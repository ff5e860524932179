#pragma once
// The rig session: the selected model's definition, the port its commands go to, the reply
// buffer and the family parsers. Commands go in as values and come out as bytes on the
// port; replies come in as bytes and come out as reports stamped with the request they
// answer. It knows no window.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rig {

class Origins;         // rig/origin.h
struct RigDefinition;  // rig/rig_def.h
struct RigQuirks;
struct ToggleStates;   // rig/toggles.h
enum class Vfo : unsigned char;  // rig/vfo.h

// What the next byte-oriented reply is expected to hold.
struct ReplySpecRec {
  std::string Kind;   // "F" frequency, "S" S-meter, "M" mode, "" nothing awaited
  int16_t Start = 0;  // first character of the value in RcvBuffer, from 1
  int16_t Count = 0;  // characters of the value
  int16_t Total = 0;  // length of the whole reply; 0 when not given
};

struct CommandEntry;  // how a symbolic name chooses its template
struct CommandInputs;  // rig/commands.h
struct CommandResult;
struct LevelSetting;
struct FreqInputs;
struct LoadedRig;
struct PegasusCommands;
class Port;            // rig/port.h
enum class Reach;
class RigFamily;      // rig/family.h
class ReplyParse;
struct Report;        // rig/report.h
struct ReplyContext;

class Session {
  // The definition, the toggles and the origins are held apart, so that a change to their
  // headers rebuilds only the files that use them.
  struct Held;
  std::unique_ptr<Held> held_;

 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  RigDefinition& RigDef;  // the selected model (SetRig)
  std::string RigType;    // its family's name as stored (rig/family.cpp lists the families)
  RigQuirks& Quirks;      // found from the model's name when it is loaded

  // The family of RigType: chosen when a model is loaded, and again when RigType was
  // written since (a saved setting, a test).
  const RigFamily& Family() const;

  ReplySpecRec ReplySpec;
  std::string MeterNumber = "0";  // meter selector of the last meter command
  std::string RcvBuffer;          // reply bytes not yet consumed (hexadecimal text for SendAsHex rigs)
  std::string CivFrame;           // the reply frame being decoded
  std::string PendingSliderId;    // slider whose value the awaited reply carries
  std::string HexPair;            // two-digit form of the byte last converted
  // the bytes of the last GetByteArrayFromDec: [4] most significant .. [1] least; [0] unused
  std::array<std::string, 5> FreqBytes{};

  // on/off state of the function keys F1..F9 ([1]..[9]), the "xBand" toggle and the
  // "xUSER5".."xUSER8" toggles ([5]..[8])
  std::array<bool, 10> FunctionKeyOn{};
  bool BandToggleOn = false;
  std::array<bool, 9> UserToggleOn{};
  // Split: a split key (a function key the definition captions "SPLT", any case) is on.
  // The rig's report of split sets every split key; the VFO clicks and the transmit hook
  // read it.
  bool IsSplitKey(int n) const;
  bool SplitOn() const;
  void SetSplitOn(bool on);
  // "A Info", "RCV" and "PR" switch here as their commands go out; RIT and XIT are set by
  // the caller before their command, which sends the half of the state set
  ToggleStates& Toggles;
  // The VFO in use: commands and the set-frequency command read it, the window draws it.
  // A at the start.
  Vfo VfoInUse;

  std::string ManualCommand;  // typed in the serial monitor, sent as "ManString"
  std::string MessageText;    // error text of the last failed conversion
  double ToneScale = 1000;    // full scale of the side-tone value

  // Where commands are written; none: nowhere.
  Port* RigPort = nullptr;
  // Commands written so far; a report carries the number of the last one before its reply.
  uint64_t Sequence = 0;

  // The model in use: its quirks follow its name and RigType. Found again only when either
  // changed since the last call.
  void KeepModel(std::string_view name);
  const std::string& ModelName() const { return modelName_; }

  // ---- conversions

  // One pair of hexadecimal digits to the byte it stands for ("FE" gives "\xFE"); a longer
  // text gives its pairs from the last to the first. "" on failure, with MessageText set.
  // The argument is trimmed, padded and stripped of blanks in place; a family of text
  // commands gets the text back unchanged.
  std::string ConvertHex(std::string& text);
  // The value of a text of hexadecimal digits (other characters count as 0); 0 for texts
  // longer than 12 characters; nothing for an empty text.
  std::optional<double> ConvertDec(std::string_view text);
  // Four byte texts ("00".."FF", most significant first) as one unsigned 32-bit value.
  double GetDecFromBCD(std::string_view b4, std::string_view b3, std::string_view b2, std::string_view b1);
  // The four bytes of value into FreqBytes(4) (most significant) .. FreqBytes(1), each as
  // two upper-case hexadecimal digits; 0 or less gives four "00".
  void GetByteArrayFromDec(int32_t value);
  // Hexadecimal pairs to bytes ("" when a pair is not hexadecimal).
  std::string PairsToBytes(const std::string& hex);

  // ---- commands

  // Expands the command of a symbolic name ("XUSB", "XGETFREQ", "xBand", "ALC" ...,
  // compared exactly) from the definition and the inputs and writes it to RigPort. A name
  // the session does not know is expanded as an empty template. Toggles chosen by a flag
  // of the session flip it; what the window shows follows from the result.
  CommandResult Command(std::string_view name, const CommandInputs& in);
  // The bytes of the rig's receive command ("XSETBRAVO") for the inputs, as Command would
  // write them; nothing is written and nothing the replies read changes.
  std::string ReceiveCommand(const CommandInputs& in);
  // The levels a text of commands sets (a function key's or the serial monitor's command
  // that is one of the definition's level commands with a value): each command of the text
  // that the level's own command gives for that value. The tone (its own scale) and the
  // CW speed (no rig command) are not among them; nothing for a family sent as bytes.
  std::vector<LevelSetting> LevelsSetBy(std::string_view bytes, CommandInputs in);
  // Writes bytes to RigPort while it is ready, and counts the write in Sequence. False:
  // nothing written.
  bool Write(std::string_view bytes);
  // Writes bytes to RigPort while it reaches the rig as `reach` asks, and counts the write
  // in Sequence. False: nothing written.
  bool Send(std::string_view bytes, Reach reach);
  // A paced write to RigPort while it is ready (Port::WriteLatest), counted in Sequence when
  // handed to the port; a newer one with the same key replaces one still waiting, and
  // `written` runs when its bytes go out. False: nothing written.
  bool SendLatest(std::string_view key, std::string_view bytes, std::function<void()> written = {});
  // The address Add1..Add7 a rig number "1".."7" chooses ("" for any other).
  std::string AddressText(const std::string& rigNumber) const;

  // The set-frequency command for a frequency in kHz ("" when there is none, and for every
  // frequency ValidFrequency refuses).
  std::string FreqCommand(double kHz, const FreqInputs& in);
  // Blanks carry no meaning in the set-frequency template: they leave it for good.
  void DropFreqTemplateBlanks();
  // A frequency (kHz) the band logic knows: from 30 kHz to below 10 GHz.
  static bool ValidFrequency(double kHz) { return kHz >= kLowestKHz && kHz < kHighestKHz; }
  static constexpr double kLowestKHz = 30, kHighestKHz = 10000000;
  // The "PEGASUS" rig's commands for a frequency (kHz) and the mode's caption; nothing when
  // the frequency is beyond its factors' reach.
  std::optional<PegasusCommands> PegasusBytes(double kHz, std::string_view modeCaption);

  // Loads the definition of the model name from the rig database ("rigsetup.mdb") into
  // cleared fields, with its family, quirks and side-tone scale. Nothing changes when it
  // cannot be read.
  LoadedRig LoadRig(std::string_view name);

  // ---- replies

  // Where the reports of TakeBytes go, and what the parsers ask of the station.
  struct ReplyHooks {
    std::function<ReplyContext()> Context;        // read before each parse; none: a default context
    std::function<void(const Report&)> Take;       // each report as soon as it is made
    std::function<void()> Parsed;                 // after each parse, its buffer trimmed
  };
  // Bytes read from the rig port: added to RcvBuffer (as hexadecimal text for SendAsHex
  // rigs) and parsed by rig family. Text replies are parsed one at a time, each up to its
  // ";", and each one's report is taken before the next is parsed; a CI-V frame and a
  // Ten-Tec reply make a report each. Reports carry the Sequence at the time of the parse.
  void TakeBytes(std::string_view input, const ReplyHooks& hooks);
  // The parse of RcvBuffer as it stands: the family parsers, then the trimming of what is
  // left (ReplyTail). A muted context drops the buffer unread.
  void ParseBuffer(const ReplyContext& context, const ReplyHooks& hooks);
  // Trims RcvBuffer after a parse: one screen at most, a status reply out whole, only an
  // unfinished reply stays.
  void ReplyTail();

  Origins& Changes;  // where the change being made comes from; operators' requests by value

 private:
  // Chooses the template of a known name; false when the call ends there.
  bool SelectTemplate(const CommandEntry& e, const CommandInputs& in, std::string& cmd, CommandResult& r);
  // Reply description, blanks, address, slider values, meter and AGC texts, bytes.
  void Expand(const CommandEntry* e, const CommandInputs& in, const std::string& cmd, std::string& tpl);

  std::string modelName_, modelFamily_;
  bool modelKnown_ = false;
  mutable const RigFamily* family_ = nullptr;
  mutable std::string familyType_;  // the RigType the family was chosen for

  friend class ReplyParse;  // the family's view of the parser stages

  // the reply being parsed: what the station said, where the report goes
  const ReplyContext* context_ = nullptr;
  const ReplyHooks* hooks_ = nullptr;
  Report* report_ = nullptr;
  // Hands the report made so far over (when it holds anything) and starts a new one.
  void Emit();
  // The stages of the reply parser.
  bool CivReplies();          // every whole CI-V frame; true when the last one was recognised
  bool CivReply();            // the first CI-V frame of RcvBuffer; true when recognised
  void SliderValueReplies();  // a YAESU reply to a tagged slider query
  bool BinaryYaesuReplies();  // true when the reply ends the dispatch
  void TenTecReplies();
  void TextReplies();
  void KenwoodBlock();         // bar, power state, "IF", S-meter, levels, meter
  void KenwoodIf();
  void VfoReply(char vfo);     // "FA" or "FB"
  bool ModeDigit(char digit);  // mode of an "IF" mode digit; false for others
  void Needle(int reading);
  void ShowMode(const char* caption, bool usb, bool lsb);
};

}  // namespace rig
