// Characters and spaces: table look-up with split retries, the letter spaces a sender keeps,
// the lone mark of the noise in a pause, word separation and joining against the word list,
// corrections.
#include "sound/morse_characters.h"

#include <algorithm>
#include <initializer_list>

#include "platform/basic/vb.h"
#include "platform/files/files.h"
#include "sound/morse_decoder.h"
#include "sound_texts.h"  // the shipped word list, built in

namespace sound {

namespace {
constexpr vb::Colour kTextBlack = 0;
constexpr vb::Colour kTextGrey = 0xC0C0C0;
constexpr const char* kWordFile = "dict.txt";
}  // namespace

// Position ties a character to its pattern in MorsePatterns, so the two lists must keep the same
// order and length. The prosigns stand here as single characters and are spelt out by DisplayForm.
const char* const MorseCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890=~<>%+&{}\\$(),./:;?_@!-";

// "-.--." stands in slots 41 and 47; a whole character stops at the first match, so it reads as
// "<KN>" and not as "(".
const char* const MorsePatterns[59] = {
    ".-",     "-...",   "-.-.",   "-..",     ".",      "..-.",   "--.",    "....",   "..",     ".---",
    "-.-",    ".-..",   "--",     "-.",      "---",    ".--.",   "--.-",   ".-.",    "...",    "-",
    "..-",    "...-",   ".--",    "-..-",    "-.--",   "--..",   ".----",  "..---",  "...--",  "....-",
    ".....",  "-....",  "--...",  "---..",   "----.",  "-----",  "-...-",  ".-.-",   ".-...",  ".-.-.",
    "...-.-", "-.--.",  "..-.-",  "....--",  "...-.",  ".-..-.", "...-..-", "-.--.",  "-.--.-", "--..--",
    ".-.-.-", "-..-.",  "---...", "-.-.-.",  "..--..", "..--.-", ".--.-.", "-.-.--", "-....-"};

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

void MakeChar(MorseState& m) {
  m.Characters.MorseTable = {};
  for (int i = 0; i < 59; ++i) m.Characters.MorseTable[static_cast<size_t>(i)] = {MorseCharacters[i], MorsePatterns[i]};
}

std::string ShippedWordList() { return std::string(reinterpret_cast<const char*>(dict_txt), dict_txt_size); }

void EnsureWordList() {
  if (!files::Exists(kWordFile)) files::WriteAtomic(kWordFile, ShippedWordList());
}

// Fills the shared Morse() state, whichever state a decoder was given. Clearing first means a
// missing or empty file leaves no word known.
void ReadWordList() {
  Morse().Characters.WordList.clear();
  auto lines = files::ReadLines(kWordFile);
  if (lines && !lines->empty()) Morse().Characters.WordList = vb::UCase((*lines)[0]);
}

// The commas keep "THE" from being found inside "OTHER". The first and last words of the line
// count only when the line itself begins and ends with a comma.
bool KnownWord(const MorseState& m, const std::string& word) {
  return m.Characters.WordList.find("," + word + ",") != std::string::npos;
}

void CharacterStage::ClearElements() {
  CharacterState& c = d_.State().Characters;
  c.ElementBuffer.clear();
  c.ElementMarks.clear();
}

// With a dash of 300 ms, a silence from 180 ms ends a character and a mark from 210 ms is a dash.
// The last character stays in the buffer, still open for more elements.
void CharacterStage::AddMarks(const std::vector<std::pair<double, double>>& marks, double dash) {
  CharacterState& c = d_.State().Characters;
  for (size_t k = 0; k < marks.size(); ++k) {
    if (marks[k].first >= 0.6 * dash && (k > 0 || !c.ElementBuffer.empty())) {
      if (!c.ElementBuffer.empty()) DecodeCharacter();
      Separate(marks[k].first);
    }
    AddElement(marks[k].second >= 0.7 * dash ? '-' : '.', marks[k].first, marks[k].second);
  }
}

void CharacterStage::OutputWhole(const std::string& d) {
  CharacterState& c = d_.State().Characters;
  c.LastPrintTime = d_.Now();
  ColouredText& t = d_.Panel().Text();
  if (t.Length() > 360) t.Erase(1, 50);
  // The first finished character sets StartCounter to 256, so from a fresh state only a character
  // written before that is grey and kept out of CurrentWord.
  if (c.StartCounter < 6) {
    t.Append(d, kTextGrey);
  } else {
    t.Append(d, kTextBlack);
    c.CurrentWord += d;
  }
}

void CharacterStage::AddElement(char element, double silence, double mark) {
  CharacterState& c = d_.State().Characters;
  const SpeedState& s = d_.State().Speed;
  // The limits are taken at the first mark and held for the whole character, so a change of the
  // speed estimate halfway does not alter how it is judged.
  if (c.ElementBuffer.empty()) {
    c.FirstSilence = silence;
    c.AloneSilence = TimingStage::kAloneDots * s.DotEstimate;
    // (a sender's own letter spaces, however wide, are no pause: a pause is rare among them)
    if (c.Spaces.size() >= 2) {
      // A copy is sorted, since the deque must keep its order of arrival for the oldest space to
      // drop out first.
      std::vector<double> spaces(c.Spaces.begin(), c.Spaces.end());
      const size_t middle = (spaces.size() - 1) / 2;  // the lower: of two, the shorter
      std::nth_element(spaces.begin(), spaces.begin() + static_cast<long>(middle), spaces.end());
      // Spaces of 400, 500 and 900 ms have 500 in the middle and ask for 1250 ms. The maximum lets
      // them lengthen the limit but never shorten it.
      c.AloneSilence = std::max(c.AloneSilence, kAloneSpaces * spaces[middle]);
    }
    c.CharDash = s.DashEstimate;
  }
  c.ElementBuffer += element;
  c.ElementMarks.emplace_back(silence, mark);
}

bool CharacterStage::LoneMark() const {
  const CharacterState& c = d_.State().Characters;
  return c.ElementBuffer.size() == 1 && c.AloneSilence > 0 && c.FirstSilence > c.AloneSilence;
}

// Runs before the new mark is added, or both would share one buffer. Without a character gap
// before the tone it does nothing, and the mark joins the same character. With a limit of 1000 ms,
// a mark after 800 ms writes the waiting one, and after 1200 ms drops it.
void CharacterStage::LoneMarkFollowed() {
  const KeyState& k = d_.State().Key;
  if (k.CharGapFlag || !k.GapBeforeTone || !LoneMark()) return;
  const double silence = k.ToneStartTime - k.EdgeBeforeTone;
  if (silence <= d_.State().Characters.AloneSilence) {
    DecodeCharacter();
    Separate(silence);
  } else {
    ClearElements();
  }
}

// The buffer must hold at least one element, which the callers check: the look-up also visits slot
// 59, whose empty pattern would match an empty buffer.
void CharacterStage::DecodeCharacter() {
  MorseState& m = d_.State();
  CharacterState& c = m.Characters;
  m.Key.CharGapFlag = false;
  const std::string buffer = c.ElementBuffer;
  // a letter space between two characters of several marks each (no click of the noise),
  // no longer than a Farnsworth sender's at 5 wpm (a pause between overs of one letter is none)
  const double dot = m.Speed.DotEstimate;
  // FirstSilence lies between the character written last and this one, so both must have several
  // marks. A dot of 60 ms admits spaces from 120 to 1800 ms.
  if (buffer.size() >= 2 && c.LastElements >= 2 && dot > 0 && c.FirstSilence >= kLetterDots * dot &&
      c.FirstSilence <= kWidestSpaceDots * dot) {
    c.Spaces.push_back(c.FirstSilence);
    if (c.Spaces.size() > kSpacesKept) c.Spaces.pop_front();
  }
  // Set only after the test above, which needs the count of the character before.
  c.LastElements = buffer.size();
  std::string partA, partB;
  auto finish = [&] {
    c.StartCounter = 256;
    ClearElements();
  };
  // The first round has no halves and tries only the whole. Each later round cuts one element
  // further on, and the first cut with two known halves wins: "..--." is no character, but "." and
  // ".--." give "EP".
  for (int attempt = 1; attempt <= 20; ++attempt) {
    bool foundA = false, foundB = false;
    std::string charA, charB;
    for (int i = 0; i <= 59; ++i) {
      const MorseSlot& slot = c.MorseTable[static_cast<size_t>(i)];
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
      c.LastPrintTime = d_.Now();
      d_.Panel().Text().Append(charA + charB, kTextGrey);
      c.CurrentWord += charA + charB;
      finish();
      return;
    }
    if (partA.empty()) {
      partA = buffer.substr(0, 1);
      partB = buffer.substr(1);
    } else if (partA.size() == buffer.size()) {
      break;
    } else {
      // The tail is cut before the head grows, because both lines count from the old length of
      // partA.
      partB = buffer.substr(partA.size() + 1);
      partA = buffer.substr(0, partA.size() + 1);
    }
  }
  // No cut fitted: the elements are dropped and nothing is written. LastPrintTime stays as it was,
  // so unreadable marks do not put off the decoder's start over.
  finish();
}

// Called after the character is written, so CurrentWord already holds it. Seperate closes a known
// word early or splits a known ending off; Gather then joins pieces that turn out to be one word.
// Fragment1 is the piece before CurrentWord, Fragment2 the one before that.
void CharacterStage::Separate(double silence) {
  MorseState& m = d_.State();
  CharacterState& c = m.Characters;
  DecoderPanel& panel = d_.Panel();
  ColouredText& t = panel.Text();
  bool known = false;
  if (panel.Seperate()) {
    // A known word is closed with "_" without waiting for the word gap, so "THERE" may first come
    // out as "THE_"; the joining below can take that back.
    if ((c.CurrentWord.size() > 2 && KnownWord(m, c.CurrentWord)) || c.CurrentWord == "A") {
      known = true;
    } else {
      // The shortest ending is tried first and the head keeps at least two characters. If "TEST"
      // is listed but "ST" and "EST" are not, "CQTEST" becomes "CQ_TEST", with "CQ" in Fragment1.
      for (long long k = static_cast<long long>(c.CurrentWord.size()); k >= 2; --k) {
        const std::string head = vb::Left(c.CurrentWord, k);
        const std::string tail = vb::Mid(c.CurrentWord, k + 1);
        if (tail.size() > 1 && KnownWord(m, tail)) {
          c.Fragment3 = c.Fragment2;
          c.Fragment2 = c.Fragment1;
          c.Fragment1 = head;
          c.CurrentWord = tail;
          if (t.Length() >= tail.size()) t.Insert(t.Length() - tail.size(), "_", kTextGrey);
        }
      }
    }
  }
  const std::string& text = t.Text();
  const bool endsInBlank = !text.empty() && text.back() == ' ';
  // The word gap: the slider's tenths of the dot the silences are judged by. (After a mark
  // that may be a slower sender's first dot, a silence no longer than his letter space is
  // none of his word spaces: TimingStage::SlowerMark.)
  const TimingStage& timing = d_.Timing();
  // A slider at 50 and a dot of 60 ms give 300 ms, unless the slower mark asks for more.
  const double wordGap =
      std::max(panel.WordGap() * 0.1 * timing.SilenceDot(), TimingStage::kSlowerLetter * timing.SlowerMark());
  // Leaving here keeps CurrentWord, so the next character extends it. The infinite silence from
  // Finish() passes any finite gap.
  if (!((wordGap <= silence || known) && !endsInBlank)) return;
  t.Append(known ? "_" : " ", kTextGrey);
  if (panel.Gather()) {
    CheckStuff();
    // The mark is taken off so that "THE," is looked up as "THE"; it is kept for comparing with
    // the text and counting positions.
    std::string punct;
    if (!c.CurrentWord.empty()) {
      const char last = c.CurrentWord.back();
      if (last == '.' || last == '?' || last == ',' || last == '/') {
        punct = std::string(1, last);
        c.CurrentWord.pop_back();
      }
    }
    // The separators of a merge are deleted only when the end of the text really holds the
    // pieces, each followed by one separator: after "Clear" (or the operator's typing) the
    // earlier pieces are no longer there and nothing is deleted.
    auto textHolds = [&](std::initializer_list<const std::string*> pieces) {
      const std::string& text = t.Text();
      size_t end = text.size();
      for (auto it = std::rbegin(pieces); it != std::rend(pieces); ++it) {
        const std::string& piece = **it;
        if (end < piece.size() + 1 || (text[end - 1] != ' ' && text[end - 1] != '_')) return false;
        end -= 1 + piece.size();
        if (text.compare(end, piece.size(), piece) != 0) return false;
      }
      return true;
    };
    // deletes the separator in front of a piece that ends `behind` characters before the
    // new separator
    auto deleteSeparator = [&](size_t behind) {
      // The 2 stands for the new separator and the one sought. In "THE_RE " (7 characters) with
      // the word "RE", 7 - 4 gives 3, the place of "_".
      const long long pos = static_cast<long long>(t.Length()) -
                            static_cast<long long>(c.CurrentWord.size() + punct.size() + 2) -
                            static_cast<long long>(behind);
      if (pos >= 0 && pos < static_cast<long long>(t.Length())) t.Erase(static_cast<size_t>(pos), 1);
    };
    const std::string word = c.CurrentWord + punct;  // as the text shows it
    // The longest join is tried first. Clearing the fragments keeps the shorter joins below from
    // using the same pieces again.
    if (!c.Fragment3.empty() && !c.Fragment2.empty() && !c.Fragment1.empty() &&
        KnownWord(m, c.Fragment3 + c.Fragment2 + c.Fragment1 + c.CurrentWord)) {
      if (textHolds({&c.Fragment3, &c.Fragment2, &c.Fragment1, &word})) {
        // The rightmost separator goes first. Positions count back from the end, so the next call
        // needs only the letters behind it, not the separators already gone.
        deleteSeparator(0);
        deleteSeparator(c.Fragment1.size());
        deleteSeparator(c.Fragment1.size() + c.Fragment2.size());
      }
      c.CurrentWord = c.Fragment3 + c.Fragment2 + c.Fragment1 + c.CurrentWord;
      c.Fragment1.clear();
      c.Fragment2.clear();
      c.Fragment3.clear();
    }
    if (!c.Fragment2.empty() && !c.Fragment1.empty() && KnownWord(m, c.Fragment2 + c.Fragment1 + c.CurrentWord)) {
      if (textHolds({&c.Fragment2, &c.Fragment1, &word})) {
        deleteSeparator(0);
        deleteSeparator(c.Fragment1.size());
      }
      c.CurrentWord = c.Fragment2 + c.Fragment1 + c.CurrentWord;
      c.Fragment1.clear();
      c.Fragment2.clear();
    }
    // Also serves an empty CurrentWord: when the word gap passes after "THE_", the text ends in "_
    // ", the "_" is deleted, and "THE" becomes the current word again, now followed by a blank.
    if (!c.Fragment1.empty() && KnownWord(m, c.Fragment1 + c.CurrentWord)) {
      if (textHolds({&c.Fragment1, &word})) deleteSeparator(0);
      c.CurrentWord = c.Fragment1 + c.CurrentWord;
      c.Fragment1 = c.Fragment2;
    }
    if (!punct.empty()) c.Fragment1 += punct;
  }
  // The older piece must move up before Fragment1 is overwritten.
  c.Fragment2 = c.Fragment1;
  c.Fragment1 = c.CurrentWord;
  c.CurrentWord.clear();
  m.Centre.PeakFound = false;
}

void CharacterStage::CheckStuff() {
  CharacterState& c = d_.State().Characters;
  ColouredText& t = d_.Panel().Text();
  // T and H run together are "-" and "....", which make "-....", the pattern of 6.
  static const std::pair<const char*, const char*> fixes[] = {{"6E", "THE"}, {"6I", "THI"}};
  for (const auto& [pair, letters] : fixes) {
    const size_t at = c.CurrentWord.find(pair);
    if (at == std::string::npos) continue;
    c.CurrentWord.replace(at, 2, letters);
    const size_t q = t.Text().find(pair);
    // The text may have lost the pair, while the word stays corrected for the look-ups.
    if (q == std::string::npos) return;
    t.Replace(q, 2, letters, kTextGrey);
  }
}

// Setting LastPrintTime begins the wait in DetectTone anew; otherwise its next pass with the tone
// still standing would start over again. The words and the kept letter spaces stay.
void CharacterStage::StartOver(double now) {
  d_.State().Characters.LastPrintTime = now;
  ClearElements();
}

}  // namespace sound
