// The Morse character decoder: speed tracking, dot/dash classification, table look-up with
// split retries, word separation and joining against the word list, corrections.
#include "sound/morse_decoder.h"

#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "sound/spec_display.h"

namespace sound {

namespace {
constexpr vb::Colour kBlack = 0;
constexpr vb::Colour kGrey = 0xC0C0C0;
}  // namespace

const char* const MorseCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890=~<>%+&{}\\$(),./:;?_@!-";

const char* const MorsePatterns[59] = {
    ".-",     "-...",   "-.-.",   "-..",     ".",      "..-.",   "--.",    "....",   "..",     ".---",
    "-.-",    ".-..",   "--",     "-.",      "---",    ".--.",   "--.-",   ".-.",    "...",    "-",
    "..-",    "...-",   ".--",    "-..-",    "-.--",   "--..",   ".----",  "..---",  "...--",  "....-",
    ".....",  "-....",  "--...",  "---..",   "----.",  "-----",  "-...-",  ".-.-",   ".-...",  ".-.-.",
    "...-.-", "-.--.",  "..-.-",  "....--",  "...-.",  ".-..-.", "...-..-", "-.--.",  "-.--.-", "--..--",
    ".-.-.-", "-..-.",  "---...", "-.-.-.",  "..--..", "..--.-", ".--.-.", "-.-.--", "-....-"};

MorseState& Morse() {
  static MorseState state;
  return state;
}

void ResetMorse() { Morse() = MorseState{}; }

double TickMs() { return clk::Monotonic() * 1000.0; }

std::string DisplayForm(char c) {
  switch (c) {
    case '=': return "<BT>";
    case '~': return "<AA>";
    case '<': return "<AS>";
    case '>': return "<AR>";
    case '%': return "<SK>";
    case '+': return "<KN>";
    case '&': return "<INT>";
    case '{': return "<HM>";
    case '}': return "<VE>";
    default: return std::string(1, c);
  }
}

void ReadWordList() {
  Morse().WordList.clear();
  auto lines = files::ReadLines("dict.txt");
  if (lines && !lines->empty()) Morse().WordList = vb::UCase((*lines)[0]);
}

bool KnownWord(const std::string& word) {
  return Morse().WordList.find("," + word + ",") != std::string::npos;
}

void SpecDisplay::MakeChar() {
  auto& table = Morse().MorseTable;
  table = {};
  for (int i = 0; i < 59; ++i) table[static_cast<size_t>(i)] = {MorseCharacters[i], MorsePatterns[i]};
}

double SpecDisplay::SpeedShown() const { return vb::Val(CWSp.Caption()); }

void SpecDisplay::DECode(int16_t) {
  MorseState& m = Morse();
  const double now = TickMs();
  const double e = now - m.LastEdgeTime;
  if (!SpeedLocked() && !m.CharGapFlag) {
    m.MarkLength = now - m.ToneStartTime;
    if (!(m.DashEstimate > 0 && m.DashEstimate <= 1000000)) m.DashEstimate = e;
    if (m.DashReference == 0) m.DashReference = e;
    const bool outlier =
        e > 1.2 * m.DashReference || e < 0.8 * m.DotReference || SpeedShown() == 0 || m.ResyncRequest;
    if (!outlier) {
      m.OutlierCount = 0;
    } else {
      ++m.OutlierCount;
      if (m.OutlierCount >= 2 || m.ResyncRequest) {
        m.OutlierCount = 0;
        m.ResyncRequest = false;
        m.DashEstimate = (2 * m.DashReference + e) / 3;
        m.DotEstimate = m.DashEstimate / 3;
        // a mark of length 0 has no speed: the call ends here, the mark adds no element
        if (m.MarkLength == 0) return;
        double speed = vb::RoundHalfEven(50 / (m.MarkLength / 76));
        if (speed > 50) speed = 50;
        if (speed >= 0) {
          CWSp.Caption = vb::CStr(speed);
          m.DashReference = m.DashEstimate;
          m.DotReference = m.DotEstimate;
        } else {
          m.DashEstimate = 0;
          CWSp.Caption = "0";
        }
      }
    }
  }
  if (!m.ElementBuffer.empty() && m.CharGapFlag) {
    DecodeCharacter();
  } else if (!m.CharGapFlag) {
    m.ElementBuffer += e >= 0.7 * m.DashEstimate ? "-" : ".";
  }
}

void SpecDisplay::OutputWhole(const std::string& d) {
  MorseState& m = Morse();
  if (Decoded.Length() > 360) Decoded.Erase(1, 50);
  if (m.StartCounter < 6) {
    Decoded.Append(d, kGrey);
  } else {
    Decoded.Append(d, kBlack);
    m.CurrentWord += d;
  }
}

void SpecDisplay::DecodeCharacter() {
  MorseState& m = Morse();
  m.CharGapFlag = false;
  const std::string buffer = m.ElementBuffer;
  std::string partA, partB;
  auto finish = [&] {
    m.StartCounter = 256;
    m.ElementBuffer.clear();
  };
  for (int attempt = 1; attempt <= 20; ++attempt) {
    bool foundA = false, foundB = false;
    std::string charA, charB;
    for (int i = 0; i <= 59; ++i) {
      const MorseSlot& slot = m.MorseTable[static_cast<size_t>(i)];
      if (!partA.empty() && slot.pattern == partA) {
        charA = DisplayForm(slot.ch);
        foundA = true;
      }
      if (!partB.empty() && slot.pattern == partB) {
        charB = DisplayForm(slot.ch);
        foundB = true;
      }
      if (slot.pattern == buffer) {
        OutputWhole(DisplayForm(slot.ch));
        finish();
        return;
      }
    }
    if (foundA && foundB) {
      Decoded.Append(charA + charB, kGrey);
      m.CurrentWord += charA + charB;
      finish();
      return;
    }
    if (partA.empty()) {
      partA = buffer.substr(0, 1);
      partB = buffer.substr(1);
    } else if (partA.size() == buffer.size()) {
      break;
    } else {
      partB = buffer.substr(partA.size() + 1);
      partA = buffer.substr(0, partA.size() + 1);
    }
  }
  finish();
}

void SpecDisplay::GapStep() {
  MorseState& m = Morse();
  DECode();
  const double now = TickMs();
  bool known = false;
  if (SeperateCB.Value() == 1) {
    if ((m.CurrentWord.size() > 2 && KnownWord(m.CurrentWord)) || m.CurrentWord == "A") {
      known = true;
    } else {
      for (long long k = static_cast<long long>(m.CurrentWord.size()); k >= 2; --k) {
        const std::string head = vb::Left(m.CurrentWord, k);
        const std::string tail = vb::Mid(m.CurrentWord, k + 1);
        if (tail.size() > 1 && KnownWord(tail)) {
          m.Fragment3 = m.Fragment2;
          m.Fragment2 = m.Fragment1;
          m.Fragment1 = head;
          m.CurrentWord = tail;
          if (Decoded.Length() >= tail.size()) Decoded.Insert(Decoded.Length() - tail.size(), "_", kGrey);
        }
      }
    }
  }
  const std::string& text = Decoded.Text();
  const bool endsInBlank = !text.empty() && text.back() == ' ';
  if (!((m.LastEdgeTime + VScroll2.Value() * 0.1 * m.DotEstimate <= now || known) && !endsInBlank)) return;
  Decoded.Append(known ? "_" : " ", kGrey);
  if (CompoundCB.Value() == 1) {
    CheckStuff();
    std::string punct;
    if (!m.CurrentWord.empty()) {
      const char last = m.CurrentWord.back();
      if (last == '.' || last == '?' || last == ',' || last == '/') {
        punct = std::string(1, last);
        m.CurrentWord.pop_back();
      }
    }
    // deletes the separator in front of a piece that ends `behind` characters before the
    // new separator; failing positions (text changed by "Clear") are skipped
    auto deleteSeparator = [&](size_t behind) {
      const long long pos = static_cast<long long>(Decoded.Length()) -
                            static_cast<long long>(m.CurrentWord.size() + punct.size() + 2) -
                            static_cast<long long>(behind);
      if (pos >= 0 && pos < static_cast<long long>(Decoded.Length())) Decoded.Erase(static_cast<size_t>(pos), 1);
    };
    if (!m.Fragment3.empty() && !m.Fragment2.empty() && !m.Fragment1.empty() &&
        KnownWord(m.Fragment3 + m.Fragment2 + m.Fragment1 + m.CurrentWord)) {
      deleteSeparator(0);
      deleteSeparator(m.Fragment1.size());
      deleteSeparator(m.Fragment1.size() + m.Fragment2.size());
      m.CurrentWord = m.Fragment3 + m.Fragment2 + m.Fragment1 + m.CurrentWord;
      m.Fragment1.clear();
      m.Fragment2.clear();
      m.Fragment3.clear();
    }
    if (!m.Fragment2.empty() && !m.Fragment1.empty() && KnownWord(m.Fragment2 + m.Fragment1 + m.CurrentWord)) {
      deleteSeparator(0);
      deleteSeparator(m.Fragment1.size());
      m.CurrentWord = m.Fragment2 + m.Fragment1 + m.CurrentWord;
      m.Fragment1.clear();
      m.Fragment2.clear();
    }
    if (!m.Fragment1.empty() && KnownWord(m.Fragment1 + m.CurrentWord)) {
      deleteSeparator(0);
      m.CurrentWord = m.Fragment1 + m.CurrentWord;
      m.Fragment1 = m.Fragment2;
    }
    if (!punct.empty()) m.Fragment1 += punct;
  }
  m.Fragment2 = m.Fragment1;
  m.Fragment1 = m.CurrentWord;
  m.CurrentWord.clear();
  m.PeakFound = false;
}

void SpecDisplay::CheckStuff() {
  MorseState& m = Morse();
  static const std::pair<const char*, const char*> fixes[] = {{"6E", "THE"}, {"6I", "THI"}};
  for (const auto& [pair, letters] : fixes) {
    const size_t at = m.CurrentWord.find(pair);
    if (at == std::string::npos) continue;
    m.CurrentWord.replace(at, 2, letters);
    const size_t q = Decoded.Text().find(pair);
    if (q == std::string::npos) return;
    Decoded.Replace(q, 2, letters, kGrey);
  }
}

}  // namespace sound
