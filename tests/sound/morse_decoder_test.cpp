// The Morse tone detector and character decoder as a model: a panel of plain values, a
// simulated millisecond clock and spectra written bin by bin.
#include "sound/morse_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using sound::MorseDecoder;
using sound::MorseState;
using sound::PlainPanel;

class Model : public ::testing::Test {
 protected:
  void SetUp() override {
    sound::MakeChar(m);
    m.Characters.StartCounter = 256;  // past the first decode attempt of the run
    m.DecoderOn = true;
    p.fmin = 500;
    p.fmax = 1000;
    p.thresh = 880;
    p.speed = "20";
    p.gather = false;
    fr.fftSize = 256;
    fr.sampleRate = 48000;
    fr.dbPerDiv = 5;
    // inside an over: the last edge just now (a mark after a longer silence begins an over)
    m.Key.LastEdgeTime = m.Key.EdgeBeforeTone = now;
    Quiet();
  }

  // Every bin at the bottom of the graph, then bin `bin` at screen height y.
  void Quiet() { std::fill(db.begin(), db.end(), -140.0); }
  void Level(int bin, double y) { db[static_cast<size_t>(bin)] = 50 - y * fr.dbPerDiv / 125; }
  void Frame(double ms = 0) {
    now += ms;
    d.DetectTone(static_cast<int32_t>(fr.fftSize / 2), fr);
  }
  // A mark of `ms` as the detector reports it: key-down now, key-up after ms.
  void Mark(double ms) {
    m.Key.EdgeBeforeTone = m.Key.LastEdgeTime;
    m.Key.GapBeforeTone = m.Key.CharGapFlag;
    m.Key.LastEdgeTime = m.Key.ToneStartTime = now;
    m.Key.CharGapFlag = false;
    now += ms;
    d.DECode();
    m.Key.LastEdgeTime = now;
  }
  // Silence of `ms`, looked at every 5 ms as the detector does at each frame.
  void Silence(double ms) {
    for (double t = 0; t < ms; t += 5) {
      now += 5;
      if (m.Key.LastEdgeTime + d.CharGapLimit() <= now) GapStep();
    }
  }
  void Gap() {
    m.Key.CharGapFlag = true;
    d.DECode();
  }
  // The detector sets the flag before each gap step.
  void GapStep() {
    m.Key.CharGapFlag = true;
    d.GapStep();
  }
  // Decodes a pattern as one character.
  void Char(const std::string& pattern) {
    m.Characters.ElementBuffer = pattern;
    Gap();
  }
  std::string Text() { return p.text.Text(); }
  // Nothing written, the tracker at dots of `dot` ms (dashes three), no hand's timing heard.
  void AtSpeed(double dot) {
    p.text.SetText("");
    p.speed = std::to_string(std::lround(1200 / dot));
    m.Speed.DashEstimate = m.Speed.DashReference = 3 * dot;
    m.Speed.DotEstimate = m.Speed.DotReference = dot;
    m.Speed.DotAverage = m.Speed.GapAverage = 0;
  }
  // AtSpeed(dot), nothing under way and no run of odd marks, the last mark just now (the
  // over before ended there).
  void NewOver(double dot) {
    AtSpeed(dot);
    m.Speed.OddRun = m.Speed.OutlierCount = 0;
    m.Characters.ElementBuffer.clear();
    m.Characters.ElementMarks.clear();
    m.Key.LastEdgeTime = now;
  }
  // `word` keyed as a machine keys it with dots of `dot` ms, after `before` ms of silence;
  // or as a hand does (`hand` > 0): its dots up to that share shorter, its dashes as much
  // either way, its silences inside a word up to that share longer.
  void KeyWord(const std::string& word, double before, double dot, double hand = 0) {
    auto shake = [&](double lo, double hi) { return 1 + hand * std::uniform_real_distribution<double>(lo, hi)(rng); };
    double silence = before;
    for (char l : word) {
      const auto slot = std::string(sound::MorseCharacters).find(l);
      for (char e : std::string(sound::MorsePatterns[slot])) {
        Silence(silence);
        Mark(e == '-' ? 3 * dot * shake(-1, 1) : dot * shake(-1, 0));
        silence = dot * shake(0, 1);
      }
      silence = 3 * dot * shake(0, 1);
    }
  }
  // What was written, the blanks at either end left out.
  std::string Written() {
    const std::string t = Text();
    const size_t from = t.find_first_not_of(' ');
    return from == std::string::npos ? "" : t.substr(from, t.find_last_not_of(' ') + 1 - from);
  }
  // A word decoded and the silence after it passing the word gap.
  void Word(const std::string& piece) {
    p.text.Append(piece, 0);
    m.Characters.CurrentWord = piece;
    now += 1000;
    GapStep();
  }

  MorseState m;
  PlainPanel p;
  std::mt19937 rng{17};  // a hand's timing
  double now = 100000;
  MorseDecoder d{m, p, [this] { return now; }};
  std::vector<double> db = std::vector<double>(8194), db2 = std::vector<double>(8194), tx = std::vector<double>(8194),
                      ty = std::vector<double>(8194), ty2 = std::vector<double>(8194);
  sound::SpectrumFrame fr{db, db2, tx, ty, ty2};
};

// ---- table and look-up

TEST(MorseTable, SlotsAndDisplayedForms) {
  MorseState m;
  sound::MakeChar(m);
  EXPECT_EQ(m.Characters.MorseTable[0].ch, 'A');
  EXPECT_EQ(m.Characters.MorseTable[0].pattern, ".-");
  EXPECT_EQ(m.Characters.MorseTable[35].ch, '0');
  EXPECT_EQ(m.Characters.MorseTable[45].ch, '\\');
  EXPECT_EQ(m.Characters.MorseTable[58].pattern, "-....-");
  EXPECT_EQ(m.Characters.MorseTable[59].pattern, "");
  EXPECT_EQ(m.Characters.MorseTable[60].ch, 0);
  const std::pair<char, const char*> forms[] = {{'=', "<BT>"}, {'~', "<AA>"}, {'<', "<AS>"}, {'>', "<AR>"},
                                                {'%', "<SK>"}, {'+', "<KN>"}, {'&', "<INT>"}, {'{', "<HM>"},
                                                {'}', "<VE>"}, {'(', "("},    {'A', "A"}};
  for (const auto& [c, form] : forms) EXPECT_EQ(sound::DisplayForm(c), form) << c;
}

TEST_F(Model, CharacterLookUp) {
  struct Case {
    const char* elements;
    const char* text;
    vb::Colour colour;  // of the last character written
    const char* word;   // CurrentWord afterwards
  } cases[] = {
      {"-.--.", "<KN>", 0, "<KN>"},             // the shared pattern finds slot 41 first
      {"...---...", "S:", 0xC0C0C0, "S:"},      // split after three elements: S and the colon
      {".-.-.-", ".", 0, "."},
      {"-...-", "<BT>", 0, "<BT>"},
      {"-.-----.-.-....-.....-..-", "", 0, ""},  // 25 elements that never match: given up
      {"...........", "", 0, ""},               // no two known halves either
  };
  for (const auto& c : cases) {
    p.text.SetText("");
    m.Characters.CurrentWord.clear();
    Char(c.elements);
    EXPECT_EQ(Text(), c.text) << c.elements;
    if (!Text().empty()) {
      EXPECT_EQ(p.text.ColourAt(Text().size() - 1), c.colour) << c.elements;
    }
    EXPECT_EQ(m.Characters.CurrentWord, c.word) << c.elements;
    EXPECT_EQ(m.Characters.ElementBuffer, "") << c.elements;
    EXPECT_FALSE(m.Key.CharGapFlag);
  }
}

TEST_F(Model, SplitHalfTakesTheLastMatchingSlot) {
  // "-.--." + "-----": the first half matches slots 41 and 47, the later gives "("
  Char("-.--.-----");
  EXPECT_EQ(Text(), "(0");
}

TEST_F(Model, FirstDecodeOfTheRunIsGreyAndNotPartOfTheWord) {
  m.Characters.StartCounter = 0;
  Char(".-");
  EXPECT_EQ(Text(), "A");
  EXPECT_EQ(p.text.ColourAt(0), 0xC0C0C0);
  EXPECT_EQ(m.Characters.CurrentWord, "");
  EXPECT_EQ(m.Characters.StartCounter, 256);
  Char("-...");
  EXPECT_EQ(p.text.ColourAt(1), 0);
  EXPECT_EQ(m.Characters.CurrentWord, "B");
}

TEST_F(Model, LongTextLosesFiftyCharactersAfterTheFirst) {
  std::string before = "X";
  for (int i = 1; i < 361; ++i) before += static_cast<char>('a' + i % 26);
  p.text.SetText(before);
  Char(".-");
  ASSERT_EQ(Text().size(), 312u);
  EXPECT_EQ(Text(), "X" + before.substr(51) + "A");
  p.text.SetText(before.substr(0, 360));  // 360 characters: nothing removed
  Char(".-");
  EXPECT_EQ(Text().size(), 361u);
}

// ---- speed tracking and elements

TEST_F(Model, SpeedSettlesAfterTwoOddMarksInARow) {
  // 20 wpm: dot 60 ms, dash 180 ms; the tracker seeded from a dash
  m.Speed.DashEstimate = m.Speed.DashReference = 180;
  m.Speed.DotEstimate = m.Speed.DotReference = 60;
  Mark(60);
  Mark(180);
  EXPECT_EQ(m.Characters.ElementBuffer, ".-");
  EXPECT_EQ(p.speed, "20") << "marks inside the window leave the speed";
  // the sender slows to 10 wpm: one long dash is ignored, the second moves the estimate
  Mark(360);
  EXPECT_EQ(m.Speed.DashEstimate, 180);
  EXPECT_EQ(m.Speed.OutlierCount, 1);
  Mark(360);
  EXPECT_DOUBLE_EQ(m.Speed.DashEstimate, (2 * 180 + 360) / 3.0);
  EXPECT_DOUBLE_EQ(m.Speed.DotEstimate, m.Speed.DashEstimate / 3);
  EXPECT_EQ(p.speed, "11");  // 3800 / 360 = 10.56
  EXPECT_EQ(m.Speed.DashReference, m.Speed.DashEstimate);
  EXPECT_EQ(m.Speed.DotReference, m.Speed.DotEstimate);
  EXPECT_EQ(m.Speed.OutlierCount, 0);
}

// One mark cannot tell a dot from a dash: after a reset the marks wait until a long and a
// short one have come, or the silence after them lasts ten times the longest.
TEST_F(Model, FirstMarksAfterAResetWaitUntilTheyTellDotsFromDashes) {
  struct Case {
    std::vector<std::pair<double, double>> marks;  // silence before, mark (ms); 20 wpm
    const char* text;                             // written once the silence after them is over
    const char* speed;
  } cases[] = {
      {{{0, 60}, {60, 180}, {60, 180}, {60, 60}}, "P", "21"},  // a dot first: P, not T T N
      {{{0, 180}, {60, 60}, {60, 180}, {60, 60}}, "C", "21"},
      {{{0, 180}, {180, 60}}, "TE", "21"},                     // a character gap while waiting
      {{{0, 60}, {180, 180}, {60, 60}}, "EN", "21"},
      {{{0, 60}, {60, 60}, {60, 60}}, "S", "21"},   // evenly spaced equal marks: one character of dots
      {{{0, 180}, {60, 180}}, "M", "21"},           // equal marks closer than their length: dashes
      {{{0, 60}, {270, 60}}, "EE", "21"},           // a letter space of four and a half dots
      {{{0, 60}, {540, 60}}, "E E", "21"},          // his word space of nine
      // a lone mark, as it seeded, between two long silences: the noise, nothing written
      // (the silence after it is a word space)
      {{{0, 60}}, "", "50"},
      // a rising tone's first ripple, a silence too short for any speed, then the dash: one mark
      {{{0, 16}, {11, 170}, {60, 60}}, "N", "19"},
  };
  for (const auto& c : cases) {
    p.text.SetText("");
    p.speed = "0";
    m.Speed.DashEstimate = m.Speed.DashReference = m.Speed.DotEstimate = 0;
    m.Characters.Spaces.clear();  // the sender's spaces go with his speed
    m.Speed.ResyncRequest = true;
    m.Characters.ElementBuffer.clear();
    m.Key.CharGapFlag = true;
    for (const auto& [silence, mark] : c.marks) {
      now += silence;
      Mark(mark);
    }
    Silence(2000);  // (marks of one length wait ten of them: they may be a hand's dots)
    EXPECT_EQ(Text(), std::string(c.text) + " ") << c.text;
    EXPECT_EQ(p.speed, c.speed) << c.text;
    EXPECT_FALSE(m.Speed.SeedPending);
    EXPECT_FALSE(m.Speed.ResyncRequest);
  }
}

// The first marks of an over (after a silence of more than 10 dots) take its speed afresh,
// as at the start: a sender at another speed is read from its first character. The speed
// as it stood reads marks of one length and stands where the over's marks agree with it;
// a lone click of the noise in a pause writes nothing and leaves it.
TEST_F(Model, FirstMarksOfAnOverTakeItsSpeedAfresh) {
  struct Case {
    std::vector<std::pair<double, double>> marks;  // silence before, mark (ms); the last over at 20 wpm
    const char* text;                             // written once the silence after them is over
    const char* speed;
  } cases[] = {
      {{{3000, 30}, {30, 90}, {30, 30}}, "R", "42"},          // 40 wpm
      {{{3000, 360}, {120, 120}, {120, 360}}, "K", "11"},     // 10 wpm
      {{{3000, 180}, {60, 60}, {60, 180}, {60, 60}}, "C", "20"},  // as before: the speed stands
      {{{3000, 60}}, "", "20"},  // a lone dot between two long silences: the noise
      {{{3000, 60}, {60, 60}, {60, 60}}, "S", "20"},
      {{{3000, 25}}, "", "20"},                                // a click of the noise
  };
  for (const auto& c : cases) {
    AtSpeed(60);
    for (const auto& [silence, mark] : c.marks) {
      now += silence;
      Mark(mark);
    }
    Silence(3000);
    const std::string text = Text();
    EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), c.text) << c.text;
    EXPECT_EQ(p.speed, c.speed) << c.text;
    EXPECT_FALSE(m.Speed.SeedPending) << c.text;
  }
}

// Marks in a row all shorter than the dots (or longer than the dashes) say the sender
// changed speed inside the over: they are dots of a faster hand (dashes of a slower one),
// and the speed stands there until the marks that follow tell it. A word may end on the
// mark that closes the run ("ES" half again as fast): it is a dot, not a lone mark read as
// a dash that splits its letter ("EIT").
TEST_F(Model, ARunOfMarksOutsideTheSpeedIsReadAsTheNewSpeedsElements) {
  struct Case {
    const char* word;  // keyed after a word space of the speed as it stood (20 wpm)
    double dot;        // of the new speed (ms)
  } cases[] = {
      {"ES", 40},   // x1.5: the run closes on the word's last mark
      {"II", 40},
      {"SE", 40},
      {"IE", 42},
      {"IS", 35},   // x1.7
      {"ES", 45},   // x1.33
      {"HI", 40},   // the run closes inside the word
      {"5", 40},
      {"TO", 90},   // x0.67: a run of dashes closes the word
      {"MT", 100},
  };
  for (const Case& c : cases) {
    AtSpeed(60);
    m.Speed.OddRun = m.Speed.OutlierCount = 0;
    m.Key.LastEdgeTime = now;              // the last over's last mark
    KeyWord(c.word, 7 * 60, c.dot);    // after a word space as the speed stood
    Silence(3000);
    EXPECT_EQ(Written(), c.word) << c.word << " at a dot of " << c.dot << " ms";
    EXPECT_FALSE(m.Speed.SeedPending) << c.word;
  }
}

// The same over generated words: a word of dots alone a third to 60 % faster, or of dashes
// alone a quarter to half as slow, after a word space of the speed as it stood, is read as
// sent, whatever the speed and wherever the run of odd marks closes. (The faster speed
// stays under 33 wpm: on the bins a lone mark under 36 ms is a click.)
TEST_F(Model, WordsOfOneKindOfMarkAfterASpeedChangeAreReadAsSent) {
  std::mt19937 rng(49);
  const std::string dotted = "EISH5", dashed = "TMO0";
  for (int n = 0; n < 200; ++n) {
    const bool faster = n % 2 == 0;
    const double wpm = std::uniform_real_distribution<double>(12, faster ? 20 : 30)(rng);
    const double factor = faster ? std::uniform_real_distribution<double>(1.3, 1.6)(rng)
                                 : std::uniform_real_distribution<double>(0.5, 0.75)(rng);
    const std::string& letters = faster ? dotted : dashed;
    std::string word;
    const int length = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int k = 0; k < length; ++k)
      word += letters[std::uniform_int_distribution<size_t>(0, letters.size() - 1)(rng)];
    const double dot0 = 1200 / wpm, dot = dot0 / factor;
    NewOver(dot0);
    KeyWord(word, 7 * dot0, dot);
    Silence(5000);
    EXPECT_EQ(Written(), word) << word << " at " << wpm << " wpm x" << factor;
  }
}

// A slower sender after a word space of the faster one: his letter spaces (a dash of his,
// five dots or more of the speed as it stood from 0.6 times) and his element gaps are
// judged by his marks before the speed has followed him; the faster sender's word space
// right before the change stays one. ("TEST" at 0.6 times read "TE ST", "MO" at half
// the speed "TTO".)
TEST_F(Model, ASlowerSendersSilencesAreJudgedByHisMarks) {
  struct Case {
    const char* before;  // at 20 wpm
    const char* words;   // then at `factor` times the speed, a word space of his between them
    double factor;
  } cases[] = {
      {"CQ", "TEST DE", 0.6},  {"DE", "TEST TEST", 0.55}, {"UR", "MO OM", 0.5},
      {"K", "ANT 73", 0.6},    {"TU", "QRZ TNX", 0.5},    {"599", "TO DO", 0.58},
      {"ES", "NAME BOB", 0.67}, {"R", "GM OM", 0.75},      {"HI", "T M", 0.6},
  };
  for (const Case& c : cases) {
    const double dot0 = 60, dot = dot0 / c.factor;
    NewOver(dot0);
    KeyWord(c.before, 7 * dot0, dot0);
    const std::string words = c.words;
    const size_t blank = words.find(' ');
    KeyWord(words.substr(0, blank), 7 * dot0, dot);
    KeyWord(words.substr(blank + 1), 7 * dot, dot);
    Silence(5000);
    EXPECT_EQ(Written(), std::string(c.before) + " " + c.words) << "x" << c.factor;
  }
}

// A slower sender whose over begins with letters of dots alone: no dash of his has come
// yet, but his dots and the element gaps between them, alike and longer than the speed's,
// tell his dot before the letter space after them is judged; from 0.55 times his element
// gaps pass the character limit of the speed as it stood. ("I5F" at 0.6 times read
// "I 5 F", "IS" at 0.55 "EE EEE".) Keyed by a machine, and by a hand: its dots shorter and
// its gaps longer by up to 12 %.
TEST_F(Model, ASlowerSendersDotsAloneTellHisDot) {
  struct Case {
    const char* before;  // at 20 wpm
    const char* words;   // then at `factor` times the speed, a word space of his between them
    double factor;
  } cases[] = {
      {"CQ", "I5F DE", 0.6},  {"DE", "IS TEST", 0.6}, {"K", "HI OM", 0.55}, {"TU", "5NN TU", 0.5},
      {"R", "SSB DE", 0.65},  {"UR", "IS UR", 0.55},  {"ES", "SIS K", 0.52}, {"73", "HIS NAME", 0.62},
  };
  for (double hand : {0.0, 0.12}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.words) + " x" + std::to_string(c.factor) + (hand > 0 ? ", hand-sent" : ""));
      const double dot0 = 60, dot = dot0 / c.factor;
      NewOver(dot0);
      KeyWord(c.before, 7 * dot0, dot0);
      const std::string words = c.words;
      const size_t blank = words.find(' ');
      KeyWord(words.substr(0, blank), 7 * dot0, dot, hand);
      KeyWord(words.substr(blank + 1), 7 * dot, dot, hand);
      Silence(5000);
      EXPECT_EQ(Written(), std::string(c.before) + " " + c.words);
    }
  }
}

// The same over generated: the first word of dots alone at 0.5 to 0.65 times the speed,
// keyed by a machine or a hand, whatever the speed as it stood. And a first word opening
// with a letter of one dot, "E" (a hand's timing shaken by up to 8 %): no gap inside it
// tells his dot, and his letter space after it, five of the old dots at 0.6 times the
// speed, was read as a word space ("ES" as "E S", "EM" as "E M").
TEST_F(Model, GeneratedSlowerOversOfDotsAloneAreReadAsSent) {
  std::mt19937 rng(63);
  struct Words {
    std::string first, rest;  // the letters the word's first letter and the others are drawn from
    double handMost;
  };
  for (const Words& words : {Words{"ISH5", "ISH5", 0.12}, Words{"E", "EISH5TMAU", 0.08}}) {
    auto letter = [&](const std::string& from) {
      return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
    };
    for (int n = 0; n < 200; ++n) {
      const double wpm = std::uniform_real_distribution<double>(16, 30)(rng);
      const double factor = std::uniform_real_distribution<double>(0.5, 0.65)(rng);
      const double hand = n % 2 == 0 ? 0 : std::uniform_real_distribution<double>(0.05, words.handMost)(rng);
      std::string word(1, letter(words.first));
      const int length = std::uniform_int_distribution<int>(2, 4)(rng);
      for (int k = 1; k < length; ++k) word += letter(words.rest);
      const double dot0 = 1200 / wpm, dot = dot0 / factor;
      NewOver(dot0);
      KeyWord("TU", 7 * dot0, dot0);
      KeyWord(word, 7 * dot0, dot, hand);
      KeyWord("DE", 7 * dot, dot, hand);
      Silence(5000);
      EXPECT_EQ(Written(), "TU " + word + " DE") << wpm << " wpm x" << factor << ", hand " << hand;
    }
  }
}

// At the speed as it stands, a hand's dots up to 12 % short and its gaps as much long, the
// speed wandering by a sixth, are no slower sender: its word spaces stay word spaces.
TEST_F(Model, AHandAtTheSpeedIsNoSlowerSender) {
  std::mt19937 rng(64);
  for (int n = 0; n < 100; ++n) {
    const double dot0 = 1200 / std::uniform_real_distribution<double>(16, 30)(rng);
    const double drift = std::uniform_real_distribution<double>(0.84, 1.16)(rng);
    NewOver(dot0);
    KeyWord("HI", 7 * dot0, dot0 * drift, 0.12);
    KeyWord("ES", 7 * dot0 * drift, dot0 * drift, 0.12);
    KeyWord("5NN", 7 * dot0 * drift, dot0 * drift, 0.12);
    Silence(5000);
    EXPECT_EQ(Written(), "HI ES 5NN") << 1200 / dot0 << " wpm, x" << drift;
  }
}

// Dots of the speed as it stands that the noise lengthens at the cost of the silence after
// them are no slower sender's: up to two thirds of a dot longer, the letters and the word
// spaces stay as sent.
TEST_F(Model, DotsLengthenedIntoTheSilenceAfterThemKeepTheSpeed) {
  for (double dot0 : {40.0, 60.0, 85.0}) {
    for (double longer : {0.2, 0.4, 0.5, 0.6, 0.65}) {
      const double x = longer * dot0;
      NewOver(dot0);
      double silence = 7 * dot0;
      for (char l : std::string("HI ES 5NN EE")) {
        if (l == ' ') {
          silence += 4 * dot0;
          continue;
        }
        const auto slot = std::string(sound::MorseCharacters).find(l);
        for (char e : std::string(sound::MorsePatterns[slot])) {
          Silence(silence);
          Mark(e == '-' ? 3 * dot0 : dot0 + x);
          silence = e == '-' ? dot0 : dot0 - x;
        }
        silence += 2 * dot0;
      }
      Silence(5000);
      EXPECT_EQ(Written(), "HI ES 5NN EE") << 1200 / dot0 << " wpm, dots " << longer << " of a dot longer";
    }
  }
}

// A station a third to 0.6 times again as fast that follows with no pause (7 to 9.5 dots
// of the one before: no over starts) keyed by a machine or a hand: his dashes, as long as
// two of the old dots or less, were read as dots until the speed had followed him ("R R"
// as "SR", "BK" as "HK", "RST" as "SST"). His first letter of dots and dashes tells his
// speed: it is read again at it, and so is all he sends after it.
TEST_F(Model, AFasterSenderWithNoPauseIsReadFromHisFirstLetter) {
  std::mt19937 rng(65);
  const char* const replies[] = {"R R 599", "BK", "RST 599", "K TNX", "AGN PSE", "N4XYZ DE G4XYZ", "WX FB", "UR 599"};
  for (int n = 0; n < 200; ++n) {
    const double wpm = std::uniform_real_distribution<double>(12, 24)(rng);
    const double factor = std::uniform_real_distribution<double>(1.33, 1.5)(rng);
    const double pause = std::uniform_real_distribution<double>(7, 9.5)(rng);
    const double hand = n % 2 == 0 ? 0 : std::uniform_real_distribution<double>(0.03, 0.08)(rng);
    const std::string reply = replies[std::uniform_int_distribution<size_t>(0, std::size(replies) - 1)(rng)];
    const double dot0 = 1200 / wpm, dot = dot0 / factor;
    NewOver(dot0);
    KeyWord("CQ", 7 * dot0, dot0);
    KeyWord("DE", 7 * dot0, dot0);
    double before = pause * dot0;
    std::istringstream words(reply);
    for (std::string w; words >> w; before = 7 * dot) KeyWord(w, before, dot, hand);
    Silence(5000);
    EXPECT_EQ(Written(), "CQ DE " + reply) << wpm << " wpm x" << factor << ", " << pause << " dots later, hand "
                                            << hand;
  }
}

// At the speed as it stands, dots a fade or the noise shortens or lengthens by up to a third
// (the silence next to them as much longer or shorter) are no faster sender: his speed is
// not taken from a character whose marks fit the speed as it stands.
TEST_F(Model, DotsAFadeShortensAreNoFasterSender) {
  std::mt19937 rng(66);
  const std::string letters = "ABCDFGHIJKLNOPQRSTUVWXYZ";
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  for (int n = 0; n < 200; ++n) {
    const double dot0 = 1200 / uniform(14, 30);
    NewOver(dot0);
    std::string sent;
    double silence = 7 * dot0;
    for (int w = 0; w < 3; ++w) {
      for (int k = 0; k < 4; ++k) {
        const char l = letters[std::uniform_int_distribution<size_t>(0, letters.size() - 1)(rng)];
        sent += l;
        const auto slot = std::string(sound::MorseCharacters).find(l);
        for (char e : std::string(sound::MorsePatterns[slot])) {
          Silence(silence);
          const double x = e == '.' ? uniform(-0.35, 0.35) * dot0 : uniform(-0.1, 0.1) * 3 * dot0;
          Mark((e == '-' ? 3 * dot0 : dot0) + x);
          silence = dot0 - x;
        }
        silence += 2 * dot0;
      }
      sent += ' ';
      silence += 4 * dot0;
    }
    sent.pop_back();
    Silence(5000);
    EXPECT_EQ(Written(), sent) << 1200 / dot0 << " wpm";
  }
}

// An over opens at another speed with a dot the noise lengthened by up to two thirds (the
// silence after it as much shorter): the first marks tell his dots from his dashes all the
// same, the long dot read as a dot ("UR" as "WR" before) and his speed taken from his dashes.
TEST_F(Model, AnOverOpeningWithALengthenedDotReadsItsFirstLetter) {
  std::mt19937 pick(67);
  const char* const words[] = {"UR 5NN", "VU", "4 TU", "SV HI", "IA", "HR", "FB"};
  for (int n = 0; n < 100; ++n) {
    const double dot0 = 1200 / std::uniform_real_distribution<double>(14, 28)(pick);
    const double dot = dot0 / std::uniform_real_distribution<double>(0.7, 1.4)(pick);
    const std::string sent = words[std::uniform_int_distribution<size_t>(0, std::size(words) - 1)(pick)];
    NewOver(dot0);
    KeyWord("CQ", 7 * dot0, dot0);
    double silence = 30 * dot0;
    bool first = true;
    for (char l : sent) {
      if (l == ' ') {
        silence += 4 * dot;
        continue;
      }
      const auto slot = std::string(sound::MorseCharacters).find(l);
      for (char e : std::string(sound::MorsePatterns[slot])) {
        // (one dot of the first letter lengthened)
        const double x = first && e == '.' ? std::uniform_real_distribution<double>(0.4, 0.65)(pick) * dot : 0;
        if (x > 0) first = false;
        Silence(silence);
        Mark(e == '-' ? 3 * dot : dot + x);
        silence = dot - x;
      }
      first = false;
      silence += 2 * dot;
    }
    Silence(5000);
    EXPECT_EQ(Written(), "CQ " + sent) << 1200 / dot0 << " wpm, then " << 1200 / dot << " wpm";
  }
}

// A mark alone between two silences longer than any inside an over (10 dots) is the noise
// keyed in a pause, whether the speed is locked or not: nothing is written. A mark that
// begins an over waits for the next; one within 10 dots writes it ("dit dit").
TEST_F(Model, ALoneMarkBetweenLongSilencesIsTheNoise) {
  struct Case {
    std::vector<std::pair<double, double>> marks;  // silence before, mark (ms); 20 wpm
    const char* text;
  } cases[] = {
      {{{3000, 60}}, ""},
      {{{3000, 180}}, ""},
      {{{3000, 60}, {800, 60}}, ""},  // 13 dots apart: two clicks
      {{{3000, 60}, {420, 60}}, "E E"},
      {{{3000, 180}, {420, 60}, {60, 180}}, "T A"},
      {{{3000, 60}, {180, 60}}, "EE"},
      {{{3000, 180}, {60, 180}}, "M"},
  };
  for (bool locked : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.text) + (locked ? ", speed locked" : ""));
      AtSpeed(60);
      p.speedLocked = locked;
      m.Characters.ElementBuffer.clear();
      bool first = true;
      for (const auto& [silence, mark] : c.marks) {
        if (first)
          now += silence;
        else
          Silence(silence);
        first = false;
        Mark(mark);
      }
      Silence(3000);
      const std::string text = Text();
      const size_t from = text.find_first_not_of(' ');
      EXPECT_EQ(from == std::string::npos ? "" : text.substr(from, text.find_last_not_of(' ') + 1 - from), c.text);
      EXPECT_EQ(m.Characters.ElementBuffer, "");
    }
  }
}

// "Lock Speed" released lets the dash estimate go (as the controls do); the accepted dash
// brings it back: the next dot is a dot, not the dash every mark after it would be.
TEST_F(Model, SpeedReleasedReadsOnAtTheSpeedItHeld) {
  m.Speed.DashEstimate = m.Speed.DashReference = 180;
  m.Speed.DotEstimate = m.Speed.DotReference = 60;
  m.Speed.DashEstimate = 0;
  for (double mark : {60.0, 180.0, 60.0}) {
    Mark(mark);
    now += 60;
  }
  EXPECT_EQ(m.Characters.ElementBuffer, ".-.");
  EXPECT_EQ(m.Speed.DashEstimate, 180);
}

TEST_F(Model, AfterASettledStartMarksAreTrackedAsBefore) {
  p.speed = "0";
  m.Speed.ResyncRequest = true;
  Mark(60);
  EXPECT_TRUE(m.Speed.SeedPending);
  EXPECT_EQ(m.Characters.ElementBuffer, "") << "the first mark waits";
  EXPECT_EQ(p.speed, "50") << "it seeded the speed as a dash: 3800 / 60 = 63, at most 50";
  now += 60;
  Mark(180);
  EXPECT_FALSE(m.Speed.SeedPending);
  EXPECT_EQ(m.Characters.ElementBuffer, ".-");
  EXPECT_EQ(m.Speed.DashEstimate, 180);
  EXPECT_EQ(m.Speed.DotReference, 60);
  now += 60;
  Mark(60);
  EXPECT_EQ(m.Characters.ElementBuffer, ".-.");
  EXPECT_EQ(m.Speed.DashEstimate, 180);
}

TEST_F(Model, SyncWhileMarksWaitWritesThem) {
  p.speed = "0";
  m.Speed.ResyncRequest = true;
  Mark(180);
  d.ClearSpeed();
  EXPECT_FALSE(m.Speed.SeedPending);
  EXPECT_EQ(m.Characters.ElementBuffer, "-");
  EXPECT_EQ(p.speed, "0");
  EXPECT_EQ(m.Speed.DashEstimate, 0);
}

TEST_F(Model, LockedSpeedNeverChanges) {
  p.speedLocked = true;
  m.Speed.DashEstimate = m.Speed.DashReference = 180;
  m.Speed.DotEstimate = m.Speed.DotReference = 60;
  for (double ms : {500.0, 500.0, 10.0, 10.0, 1000.0}) Mark(ms);
  EXPECT_EQ(p.speed, "20");
  EXPECT_EQ(m.Speed.DashEstimate, 180);
  EXPECT_EQ(m.Characters.ElementBuffer, "--..-");
}

// With "Lock Speed" on the silences are judged by the dot locked, whatever a slower
// sender's marks say, also marks heard before the lock.
TEST_F(Model, LockedSpeedJudgesTheSilencesByItsOwnDot) {
  AtSpeed(60);
  p.speedLocked = true;
  m.Key.LastEdgeTime = now;
  KeyWord("IS", 7 * 60, 100);  // at 0.6 times: his letter space is five dots of the lock
  Silence(5000);
  EXPECT_EQ(Written(), "I S");
  m.Speed.SlowerDot = m.Speed.SlowerMark = 100;
  EXPECT_DOUBLE_EQ(d.CharGapLimit(), 0.6 * 180);
  EXPECT_DOUBLE_EQ(d.SilenceDot(), 60);
}

TEST_F(Model, MarkOfNoLengthAddsNoElement) {
  p.speed = "0";
  m.Speed.ResyncRequest = true;
  m.Key.ToneStartTime = now;  // the mark measured from its start has no length
  m.Key.LastEdgeTime = now - 50;
  d.DECode();
  EXPECT_EQ(m.Characters.ElementBuffer, "");
  EXPECT_EQ(p.speed, "0");
  // a mark measured backwards (a clock that jumped) shows no speed
  m.Speed.ResyncRequest = true;
  m.Key.ToneStartTime = now + 100;
  d.DECode();
  EXPECT_EQ(p.speed, "0");
  EXPECT_EQ(m.Speed.DashEstimate, 0);
}

TEST_F(Model, SpeedArrows) {
  p.speed = "0";
  d.SpeedStep(0.9);  // from nothing: 200 ms seeds
  EXPECT_DOUBLE_EQ(m.Speed.DashEstimate, (2 * 180 + 200) / 3.0);
  EXPECT_EQ(p.speed, "21");  // 3800 / 180
  EXPECT_EQ(m.Speed.DashReference, m.Speed.DashEstimate);
  for (int i = 0; i < 60; ++i) d.SpeedStep(0.9);
  EXPECT_EQ(p.speed, "50") << "never above 50";
}

// ---- words

TEST_F(Model, SeperateSplitsAKnownTail) {
  m.Characters.WordList = ",THE,AND,";
  p.seperate = true;
  p.text.SetText("ANDTHE");
  m.Characters.CurrentWord = "ANDTHE";
  m.Key.LastEdgeTime = now;  // the word gap has not passed yet
  m.Speed.DotEstimate = 60;
  GapStep();
  EXPECT_EQ(Text(), "AND_THE");
  EXPECT_EQ(p.text.ColourAt(3), 0xC0C0C0);
  EXPECT_EQ(m.Characters.Fragment1, "AND");
  EXPECT_EQ(m.Characters.CurrentWord, "THE");
  // with the word gap passed (5 dots), the same step writes a blank: the known-word test
  // came first
  p.text.SetText("ANDTHE");
  m.Characters.CurrentWord = "ANDTHE";
  now += 5 * 60;
  GapStep();
  EXPECT_EQ(Text(), "AND_THE ");
  // a known word at a gap is separated at once with "_"
  p.text.SetText("X THE");
  m.Characters.CurrentWord = "THE";
  m.Key.LastEdgeTime = now;
  GapStep();
  EXPECT_EQ(Text(), "X THE_");
}

TEST_F(Model, GatherJoinsPiecesOfAKnownWord) {
  m.Characters.WordList = ",STATION,";
  p.gather = true;
  m.Speed.DotEstimate = 60;
  Word("STA");
  EXPECT_EQ(Text(), "STA ");
  Word("TION");
  EXPECT_EQ(Text(), "STATION ");
  EXPECT_EQ(m.Characters.Fragment1, "STATION");
  EXPECT_EQ(m.Characters.CurrentWord, "");
}

TEST_F(Model, GatherKeepsPunctuationAndMergesThreeOrFourPieces) {
  m.Characters.WordList = ",ABCD,XYZ,";
  p.gather = true;
  m.Speed.DotEstimate = 60;
  p.text.SetText("A B C ");
  m.Characters.Fragment3 = "A";  // as a Seperate split keeps them
  m.Characters.Fragment2 = "B";
  m.Characters.Fragment1 = "C";
  Word("D");
  EXPECT_EQ(Text(), "ABCD ");
  // a word ending in "?" is matched without it and the mark stays with the fragment
  Word("XY");
  Word("Z?");
  EXPECT_EQ(Text(), "ABCD XYZ? ");
  EXPECT_EQ(m.Characters.Fragment1, "XYZ");
  EXPECT_EQ(m.Characters.Fragment2, "ABCD?") << "the mark goes to the fragment before";
}

TEST_F(Model, GatherDeletesOnlySeparatorsTheTextHolds) {
  m.Characters.WordList = ",STATION,ABCDEFGH,";
  p.gather = true;
  m.Speed.DotEstimate = 60;
  struct Case {
    const char* f2;
    const char* f1;
    const char* text;  // the box before the separator of the current word
    const char* word;
    const char* after;
  } cases[] = {
      {"", "STA", "X TION", "TION", "X TION "},     // STA was cleared away: nothing deleted
      {"", "STA", " TION", "TION", " TION "},
      {"", "STA", "STA_TION", "TION", "STATION "},  // "_" separators count too
      {"AB", "C", " DEFGH", "DEFGH", " DEFGH "},
      {"AB", "C", "AB C DEFGH", "DEFGH", "ABCDEFGH "},
  };
  for (const auto& c : cases) {
    m.Characters.Fragment3.clear();
    m.Characters.Fragment2 = c.f2;
    m.Characters.Fragment1 = c.f1;
    p.text.SetText(c.text);
    m.Characters.CurrentWord = c.word;
    now += 1000;
    GapStep();
    EXPECT_EQ(Text(), c.after) << c.text;
    EXPECT_EQ(m.Characters.Fragment1, std::string(c.f2) + c.f1 + c.word) << "the words are joined all the same";
  }
}

TEST_F(Model, CheckStuffCorrectsSixEAndSixI) {
  m.Characters.CurrentWord = "X6EY6I";
  p.text.SetText("A 6E X6EY6I");
  d.CheckStuff();
  EXPECT_EQ(m.Characters.CurrentWord, "XTHEYTHI");
  EXPECT_EQ(Text(), "A THE X6EYTHI");
  EXPECT_EQ(p.text.ColourAt(2), 0xC0C0C0);
  // the pair missing from the box ends the corrections
  m.Characters.CurrentWord = "6E6I";
  p.text.SetText("6I");
  d.CheckStuff();
  EXPECT_EQ(m.Characters.CurrentWord, "THE6I");
  EXPECT_EQ(Text(), "6I");
}

TEST_F(Model, WordSeparatorWaitsForTheGapAndIsWrittenOnce) {
  m.Speed.DotEstimate = 60;
  p.wordGap = 30;
  p.text.SetText("CQ");
  m.Characters.CurrentWord = "CQ";
  m.Key.LastEdgeTime = now;
  now += 179;
  GapStep();
  EXPECT_EQ(Text(), "CQ");
  now += 1;
  GapStep();
  GapStep();
  EXPECT_EQ(Text(), "CQ ");
  EXPECT_EQ(m.Characters.Fragment1, "CQ");
}

// ---- the tone detector

TEST_F(Model, ScreenMappingOfASpan) {
  m.DecoderOn = false;
  fr.fftSize = 4096;
  fr.dbPerDiv = 10;
  p.fmin = 0;
  p.fmax = 3000;
  db[85] = 150;  // 100 dB above the top line
  db[86] = -200;
  d.DetectTone(2048, fr);
  EXPECT_EQ(tx[256], 1000) << "bin 256 is exactly 3000 Hz";
  EXPECT_EQ(tx[257], sound::kTraceEnd);
  EXPECT_EQ(ty[85], -50);
  EXPECT_EQ(ty[86], 1000);
  EXPECT_NEAR(tx[85], 85 * 48000.0 / 4096 / 3, 1e-3);
  // a span narrower than a bin: at most one point
  p.fmin = 1001;
  p.fmax = 1010;
  d.DetectTone(2048, fr);
  EXPECT_EQ(tx[1], sound::kTraceEnd);
  // an empty or reversed span maps nothing
  tx[0] = 123;
  p.fmax = p.fmin;
  d.DetectTone(2048, fr);
  EXPECT_EQ(tx[0], 123);
}

TEST_F(Model, TraceTwoAndDifference) {
  m.DecoderOn = false;
  fr.dbPerDiv = 10;
  fr.showTrace2 = true;
  fr.trace2Offset = 10;
  db[4] = 20;
  db2[4] = 20;
  d.DetectTone(128, fr);
  // bins 3 (562.5 Hz) .. 5 (937.5 Hz) lie in 500..1000: bin 4 is point 1
  EXPECT_EQ(ty[1], 375);
  EXPECT_EQ(ty2[1], 500) << "a positive offset moves trace 2 down";
  fr.traceDifference = true;
  fr.refLevel = 8;
  d.DetectTone(128, fr);
  EXPECT_EQ(ty[1], 100) << "equal traces lie at the reference level";
}

TEST_F(Model, KeyDownAndUpWithHysteresis) {
  m.Speed.DashEstimate = m.Speed.DashReference = 180;
  m.Speed.DotEstimate = m.Speed.DotReference = 60;
  Level(4, 850);
  Frame();
  EXPECT_TRUE(m.Key.ToneOn);
  EXPECT_EQ(m.Key.ToneStrength, 5);  // (1000 - 850) / 30
  EXPECT_EQ(m.Key.ToneStartTime, now);
  Level(4, 900);
  Frame(60);
  EXPECT_TRUE(m.Key.ToneOn) << "900 lies inside the hysteresis";
  Level(4, 906.5);
  Frame(1);
  EXPECT_FALSE(m.Key.ToneOn);
  EXPECT_EQ(m.Key.ToneStrength, 1);
  EXPECT_EQ(m.Characters.ElementBuffer, ".");
}

// The line dragged down to the screen's bottom (a clean signal, its noise under the screen):
// a bin at the bottom holds no tone, so the key goes up there, wherever the line lies.
TEST_F(Model, KeyGoesUpWithTheLineAtTheBottom) {
  for (const int line : {960, 971, 985, 999, 1000}) {
    SCOPED_TRACE(line);
    p.thresh = line;
    m.Key.ToneOn = false;
    m.Characters.ElementBuffer.clear();
    m.Speed.DashEstimate = m.Speed.DashReference = 180;
    m.Speed.DotEstimate = m.Speed.DotReference = 60;
    Quiet();
    Frame(200);
    Level(4, 700);
    Frame();
    EXPECT_TRUE(m.Key.ToneOn);
    Quiet();
    Frame(60);
    EXPECT_FALSE(m.Key.ToneOn);
    EXPECT_EQ(m.Characters.ElementBuffer, ".");
  }
}

// A mark that ends within a fifth of a dot is a click: no element, and the silence before
// it goes on. While another in-band bin still holds the tone, the key stays down.
TEST_F(Model, MarkShorterThanAFifthOfADotIsAClick) {
  m.Speed.DashEstimate = m.Speed.DashReference = 300;
  m.Speed.DotEstimate = m.Speed.DotReference = 100;
  m.Key.LastEdgeTime = now - 50;
  m.Key.CharGapFlag = true;
  Level(4, 700);
  Frame();
  EXPECT_TRUE(m.Key.ToneOn);
  Quiet();
  Frame(19);
  EXPECT_FALSE(m.Key.ToneOn);
  EXPECT_EQ(m.Characters.ElementBuffer, "");
  EXPECT_EQ(m.Key.LastEdgeTime, now - 19 - 50);
  EXPECT_TRUE(m.Key.CharGapFlag);
  Level(4, 700);
  Frame(10);
  Quiet();
  Frame(21);
  EXPECT_FALSE(m.Key.ToneOn);
  EXPECT_EQ(m.Characters.ElementBuffer, ".");
  EXPECT_EQ(m.Key.LastEdgeTime, now);
  // bins 4 (750 Hz) and 5 (937.5 Hz) in band
  m.FreqLock = true;
  p.fmin = 562.5;
  p.fmax = 1125;
  Level(4, 700);
  Level(5, 700);
  Frame(10);
  Level(4, 1000);
  Frame(10);
  EXPECT_TRUE(m.Key.ToneOn) << "bin 5 holds the tone";
  Quiet();
  Frame(15);
  EXPECT_FALSE(m.Key.ToneOn);
  EXPECT_EQ(m.Characters.ElementBuffer, "..");
}

// With two bins in the band, one losing the tone while the other holds it does not end the
// mark: the key goes up when neither holds it.
TEST_F(Model, KeyGoesUpWhenNoBinOfTheBandHoldsTheTone) {
  m.Speed.DashEstimate = m.Speed.DashReference = 180;
  m.Speed.DotEstimate = m.Speed.DotReference = 60;
  m.FreqLock = true;
  p.fmin = 562.5;
  p.fmax = 1125;  // centre 843.75: bins 4 (750 Hz) and 5 (937.5 Hz)
  Level(4, 700);
  Level(5, 700);
  Frame();
  Level(4, 1000);
  Frame(90);
  EXPECT_TRUE(m.Key.ToneOn);
  Level(4, 700);
  Level(5, 1000);
  Frame(45);
  EXPECT_TRUE(m.Key.ToneOn);
  Quiet();
  Frame(45);
  EXPECT_FALSE(m.Key.ToneOn);
  EXPECT_EQ(m.Characters.ElementBuffer, "-") << "one mark of 180 ms";
}

TEST_F(Model, ListeningBandIsStrict) {
  // bin 4 is 750 Hz; the centre is FMax - FMin / 2
  struct Case {
    double fmin, fmax;
    bool filter;
    bool keyed;
  } cases[] = {
      {500, 1101, false, false},  // centre 850.5: 100.5 Hz off
      {500, 1099, false, true},
      {500, 1100, false, false},  // exactly 100 Hz off
      {500, 1006, true, false},   // centre 756: 6 Hz off with the filter
      {500, 1004, true, true},
  };
  for (const auto& c : cases) {
    m.Key.ToneOn = false;
    m.FilterOn = c.filter;
    p.fmin = c.fmin;
    p.fmax = c.fmax;
    Level(4, 700);
    Frame();
    EXPECT_EQ(m.Key.ToneOn, c.keyed) << c.fmin << ".." << c.fmax;
  }
}

// With AGC the threshold sits over the noise of the listening band, wherever the input
// level puts it: noise (its power scattering frame by frame as noise does) never keys, a
// mark 20 dB over it keys and ends, and the red line shows the threshold (5 to 10 dB over
// the noise) while it is on the screen.
TEST_F(Model, AutomaticLevelFollowsTheNoiseNotTheInputLevel) {
  struct Case {
    double noiseDb;
    int lineLow, lineHigh;  // 25 screen units a dB at 5 dB a division
  } cases[] = {{-60, 1000, 1000}, {20, 500, 625}, {40, 0, 125}};
  for (const auto& c : cases) {
    m = MorseState{};
    sound::MakeChar(m);
    m.Characters.StartCounter = 256;
    m.DecoderOn = m.AgcOn = true;
    m.FreqLock = true;  // keep the span
    m.Speed.DashEstimate = m.Speed.DashReference = 180;
    m.Speed.DotEstimate = m.Speed.DotReference = 60;
    m.Key.LastEdgeTime = m.Key.EdgeBeforeTone = now;  // inside an over
    // the noise's power exponentially distributed, its median at noiseDb; a tone steady
    std::mt19937 gen(7);
    std::exponential_distribution<double> power(std::log(2.0));
    auto band = [&](double dB, double ms, bool noise) {
      for (double t = 0; t < ms; t += 5) {
        db[4] = dB + (noise ? 10 * std::log10(power(gen)) : 0);
        Frame(5);
      }
    };
    Quiet();
    band(c.noiseDb, 300, true);
    EXPECT_FALSE(m.Key.ToneOn) << c.noiseDb;
    EXPECT_GE(p.thresh, c.lineLow) << c.noiseDb;
    EXPECT_LE(p.thresh, c.lineHigh) << c.noiseDb;
    band(c.noiseDb + 20, 180, false);
    EXPECT_TRUE(m.Key.ToneOn) << c.noiseDb;
    band(c.noiseDb, 100, true);
    EXPECT_FALSE(m.Key.ToneOn) << c.noiseDb;
    EXPECT_EQ(m.Characters.ElementBuffer, "-") << c.noiseDb;
  }
}

TEST_F(Model, ResyncAtAKeyUpWhileTheSpeedShowsNothing) {
  p.speed = "0";
  m.Speed.DashEstimate = 300;
  p.SetCenterF(1200);
  p.fmin = 500;
  p.fmax = 1000;
  m.FreqLock = true;
  Level(4, 700);
  Frame();
  Level(4, 1000);
  Frame(100);
  EXPECT_FALSE(m.Key.ToneOn);
  EXPECT_EQ(p.centre, 1200) << "with the frequency locked: no reset";
  EXPECT_FALSE(m.Speed.ResyncRequest);
  m.FreqLock = false;
  p.speedLocked = true;  // no centring on the peak either
  p.speed = "4";
  Level(4, 700);
  Frame(100);
  EXPECT_EQ(p.centre, 1200);
  Level(4, 1000);
  Frame(100);
  EXPECT_EQ(p.centre, 994) << "reset to 1000, then centred on the tone's bin again";
  EXPECT_FALSE(p.speedLocked) << "the speed is unlocked";
  EXPECT_EQ(m.Characters.ElementBuffer, ".");
  EXPECT_TRUE(m.Speed.SeedPending) << "the mark that ends there seeds the speed and waits";
  EXPECT_EQ(m.Speed.SeedMarks.size(), 1u);
}

TEST_F(Model, BinLockKeepsToTheFirstBin) {
  m.BinLock = true;
  m.FreqLock = true;
  p.fmin = 562.5;
  p.fmax = 1125;  // centre 843.75: bins 4 (750) and 5 (937.5) are both in band
  Level(5, 700);
  Frame();
  EXPECT_EQ(m.LockedBin, 5);
  Quiet();
  Level(4, 1000);
  Level(5, 700);
  Frame(100);
  EXPECT_TRUE(m.Key.ToneOn);
  Level(5, 1000);
  Frame(100);
  EXPECT_FALSE(m.Key.ToneOn);
  // without the lock every in-band bin counts, and the lock is forgotten
  m.BinLock = false;
  Frame();
  EXPECT_EQ(m.LockedBin, 0);
}

TEST_F(Model, TransmittingFreezesTraceAndText) {
  p.transmitting = true;
  tx[0] = 42;
  Level(4, 700);
  Frame();
  EXPECT_FALSE(m.Key.ToneOn);
  EXPECT_EQ(tx[0], 42);
}

// The centre goes to the strongest bin of the averaged spectrum, unless the frequency or
// the speed is locked or the filter is on.
TEST_F(Model, CentringOnTheStrongestSignal) {
  struct Case {
    bool freqLock, speedLocked, filter;
    int centre;
  } cases[] = {{false, false, false, 994}, {true, false, false, 1000}, {false, true, false, 1000},
               {false, false, true, 1000}};
  for (const auto& c : cases) {
    p.SetCenterF(1000);
    m.Centre.BinAverage.clear();
    m.FreqLock = c.freqLock;
    p.speedLocked = c.speedLocked;
    m.FilterOn = c.filter;
    Quiet();
    Level(4, 500);
    Level(3, 700);
    for (int i = 0; i < 100; ++i) Frame(5);
    EXPECT_EQ(p.centre, c.centre) << c.freqLock << c.speedLocked << c.filter;
  }
}

// Only a peak that stands over the noise floor for a while moves the centre: a burst of a
// few frames does not, nor does noise after the tone has gone; a tone that comes (back)
// draws the centre to its bin. The bins reach up to what the centre bar can reach, above
// the span too.
TEST_F(Model, CentringWaitsForAPeakThatPersists) {
  auto floorAnd = [&](int bin, double dB, double ms) {
    std::fill(db.begin(), db.begin() + 129, 0.0);
    if (bin) db[static_cast<size_t>(bin)] = dB;
    for (double t = 0; t < ms; t += 5) Frame(5);
  };
  floorAnd(0, 0, 2000);
  EXPECT_EQ(p.centre, 1000) << "noise alone";
  floorAnd(10, 20, 2000);  // 1875 Hz, far above the span 500..1000
  EXPECT_EQ(p.centre, 2484);
  floorAnd(2, 40, 15);  // three frames of a loud burst at 375 Hz
  EXPECT_EQ(p.centre, 2484);
  floorAnd(0, 0, 10000);
  EXPECT_EQ(p.centre, 2484) << "the tone went: the centre waits for it";
  floorAnd(3, 20, 2000);
  EXPECT_EQ(p.centre, 745) << "a tone at 562.5 Hz";
}

// A decoder that writes nothing for 10 s while a tone stands over the noise starts over:
// speed, level and the character under way are forgotten (a locked speed is kept), the
// centre stays on the tone. Silence, or a decoder that writes, is left alone; the time
// without a tone (a pause between overs) does not count.
TEST_F(Model, NothingWrittenForTenSecondsWithAToneStartsOver) {
  struct Case {
    bool tone, writes, speedLocked;
    bool startsOver;
    double quietMs = 0, toneMs = 10500;  // no tone first, then the tone (or none) this long
  } cases[] = {{true, false, false, true},  {false, false, false, false}, {true, true, false, false},
               {true, false, true, false},  {true, false, false, false, 20000, 5000},
               {true, false, false, true, 20000, 10500}};
  for (const auto& c : cases) {
    m.Centre.BinAverage.clear();
    m.Characters.LastPrintTime = 0;
    m.Speed.DashEstimate = m.Speed.DashReference = 180;
    m.Speed.DotEstimate = m.Speed.DotReference = 60;
    p.speed = "20";
    p.speedLocked = c.speedLocked;
    p.SetCenterF(1000);
    Quiet();
    for (double t = 0; t < c.quietMs; t += 5) Frame(5);
    if (c.tone) Level(4, 500);  // a carrier on the bin listened to: the key stays down
    for (double t = 0; t < c.toneMs; t += 5) {
      if (c.writes && static_cast<int>(t) % 2000 == 0) m.Characters.LastPrintTime = now;
      Frame(5);
    }
    const bool over = p.speed == "0";
    EXPECT_EQ(over, c.startsOver) << c.tone << c.writes << c.speedLocked;
    if (c.startsOver) {
      EXPECT_EQ(m.Speed.DashEstimate, 0);
      EXPECT_TRUE(m.Speed.ResyncRequest);
      EXPECT_EQ(m.Characters.ElementBuffer, "");
      EXPECT_EQ(p.centre, 994) << "the centre stays on the tone";
    }
    if (c.speedLocked) {
      EXPECT_EQ(m.Speed.DashEstimate, 180);
    }
    m.Speed.ResyncRequest = false;
  }
}

// A carrier that ends soon after the decoder has started over is no mark: the key went
// down when the carrier began, not when the decoder started over.
TEST_F(Model, CarrierEndingJustAfterAStartOverWritesNothing) {
  for (double after : {0.0, 100.0, 300.0, 1000.0}) {
    p.text.SetText("");
    m.Characters.LastPrintTime = 0;
    m.Centre.BinAverage.clear();
    p.SetCenterF(1000);
    Quiet();
    Level(4, 500);
    double t = 0;
    for (; p.speed != "0" && t < 11000; t += 5) Frame(5);
    EXPECT_EQ(p.speed, "0") << after << ": started over";
    for (double k = 0; k < after; k += 5) Frame(5);
    Quiet();
    for (double t = 0; t < 3000; t += 5) Frame(5);
    EXPECT_EQ(Text().find_first_not_of(' '), std::string::npos) << after << ": " << Text();
    EXPECT_EQ(m.Characters.ElementBuffer, "") << after;
    EXPECT_FALSE(m.Speed.SeedPending) << after;
    p.speed = "20";
  }
}

TEST_F(Model, CharacterGapDecodesTheWaitingCharacter) {
  m.Speed.DashEstimate = 180;
  m.Speed.DotEstimate = m.Speed.DotReference = 60;
  m.Speed.DashReference = 180;
  m.Characters.ElementBuffer = "-.-";
  m.Key.LastEdgeTime = now;
  Frame(107);
  EXPECT_EQ(Text(), "");
  Frame(1);  // 0.6 dash
  EXPECT_EQ(Text(), "K");
  EXPECT_EQ(m.Characters.ElementBuffer, "");
}

// ---- the word list

TEST(WordList, ShippedListIsOneLineOfKnownTrafficWords) {
  const std::string list = sound::ShippedWordList();
  const std::string first = list.substr(0, list.find_first_of("\r\n"));
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first.front(), ',');
  EXPECT_EQ(first.back(), ',');
  EXPECT_GE(std::count(first.begin(), first.end(), ','), 2001);
  MorseState m;
  m.Characters.WordList = first;
  for (const char* w : {"CQ", "DE", "QTH", "QSL", "QRZ?", "RST", "TNX", "73", "THE", "STATION", "ANTENNA", "WX", "PSE"})
    EXPECT_TRUE(sound::KnownWord(m, w)) << w;
  EXPECT_FALSE(sound::KnownWord(m, "DETEST")) << "would join DE and TEST";
  EXPECT_FALSE(sound::KnownWord(m, "XQZ"));
}

}  // namespace
