#pragma once
// The Morse decoder's last stage, characters and spaces: the elements of the character under
// way, its look-up in the Morse table with split retries, the letter and word spaces, and the
// words' corrections against the word list (Seperate, Gather, "6E"). The timing stage hands
// it each element with the silence before it, and the gaps.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace sound {

class MorseDecoder;
struct MorseState;

struct MorseSlot {
  char ch = 0;
  std::string pattern;
};

// The character under way, the sender's letter spaces, and the words written.
struct CharacterState {
  std::string ElementBuffer;
  std::vector<std::pair<double, double>> ElementMarks;  // its marks (silence before, length; ms)
  double CharDash = 0;  // the dash estimate as its first mark came (ms)
  // The silence before the first mark of the character under way (ms), and the silence
  // (TimingStage::kAloneDots dots as the speed stood then; 0: none) past which that mark
  // began an over. A character of one mark that began an over waits: a mark within that
  // silence after it writes it, and it is dropped when the silence after it grows as long (a
  // lone mark between two long silences is the noise, keyed in a pause).
  double FirstSilence = 0, AloneSilence = 0;
  // the letter spaces between the last characters of several marks each (ms; 2 to 30 dots):
  // a sender who spaces his letters wider than that (Farnsworth) sets the silence of a
  // lone mark
  std::deque<double> Spaces;
  size_t LastElements = 0;  // the marks of the character written last
  int16_t StartCounter = 0;
  double LastPrintTime = 0;  // ms of the last character written (or of the decoder's start over)
  std::string CurrentWord, Fragment1, Fragment2, Fragment3;
  std::string WordList;
  std::array<MorseSlot, 61> MorseTable{};
};

// How a table character is written: prosigns as "<BT>", "<AA>" ...; others as themselves.
std::string DisplayForm(char c);
// The characters of the Morse table, slot 0 first.
extern const char* const MorseCharacters;
// The patterns of slots 0 to 58.
extern const char* const MorsePatterns[59];
// Fills slots 0 to 58 of the table; 59 and 60 stay empty.
void MakeChar(MorseState& m);

// The word list "dict.txt" of the working folder. When the folder has none, the list that
// ships with the program is written there first (the operator may edit it).
void EnsureWordList();
// Reads the first line of "dict.txt" upper-cased into WordList ("" when missing).
void ReadWordList();
// The word list that ships with the program (the whole file).
std::string ShippedWordList();
// A word is known when the word list holds "," word ",".
bool KnownWord(const MorseState& m, const std::string& word);

class CharacterStage {
 public:
  // A sender's letter spaces (the last kSpacesKept, two at least) widen it to kAloneSpaces
  // times the middle one: a letter space of at least kLetterDots and at most
  // kWidestSpaceDots dots before a character of several marks.
  static constexpr size_t kSpacesKept = 8;
  static constexpr double kAloneSpaces = 2.5;
  static constexpr double kLetterDots = 2;
  static constexpr double kWidestSpaceDots = 30;

  explicit CharacterStage(MorseDecoder& d) : d_(d) {}

  // An element ('.' or '-') joins the character under way after `silence` ms without a mark.
  void AddElement(char element, double silence, double mark);
  // Marks (silence before, length; ms) join the text as elements, a dash of `dash` ms
  // telling dots from dashes and letter spaces from element gaps.
  void AddMarks(const std::vector<std::pair<double, double>>& marks, double dash);
  void ClearElements();
  // Lone mark: the character under way is one mark that began an over; it waits (see
  // CharacterState::FirstSilence).
  bool LoneMark() const;
  // A mark ended after a lone mark that waited: it is written when this mark came within its
  // silence (it began an over), else it was the noise and is dropped.
  void LoneMarkFollowed();
  // The character gap: the elements looked up whole, else split in two.
  void DecodeCharacter();
  // Word separation after a character gap of `silence` ms.
  void Separate(double silence);
  // The corrections "6E" to "THE" and "6I" to "THI".
  void CheckStuff();
  // The decoder starts over at `now`: the character under way is dropped.
  void StartOver(double now);

 private:
  void OutputWhole(const std::string& d);

  MorseDecoder& d_;
};

}  // namespace sound
