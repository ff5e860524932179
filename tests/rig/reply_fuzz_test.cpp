// Random replies (fixed seed) through the parsers of the byte-coded families, with the
// shipped rig definitions: nothing crashes, every lock is released, nothing is sent back to
// the rig, and the display changes only to a frequency the family's rules can produce.
#include <random>
#include <set>

#include "tests/rig/rig_fixture.h"
#include "rig/origin.h"
#include "rig/session.h"
#include "tests/support/fake_rig.h"
#include "tests/support/faces.h"

namespace {

bool AnyByte(unsigned char) { return true; }

class ReplyFuzz : public RigFixture {
 protected:
  void SetUp() override {
    RigFixture::SetUp();
    ASSERT_TRUE(db::EnsureRigDatabase());
  }
  // Random bytes: half of them from the family's own vocabulary, the rest any byte that
  // `allowed` lets through.
  std::string RandomReply(std::mt19937& gen, const std::string& vocabulary, bool (*allowed)(unsigned char)) {
    std::uniform_int_distribution<int> length(1, 48), byte(0, 255), coin(0, 1);
    std::uniform_int_distribution<size_t> pick(0, vocabulary.size() - 1);
    std::string out;
    for (int n = length(gen); static_cast<int>(out.size()) < n;) {
      const unsigned char c = coin(gen) ? static_cast<unsigned char>(vocabulary[pick(gen)])
                                        : static_cast<unsigned char>(byte(gen));
      if (allowed(c)) out += static_cast<char>(c);
    }
    return out;
  }
  // A well-formed reply of the family with up to three random changes: a byte replaced,
  // dropped or added, or the reply cut short.
  std::string Mutated(std::mt19937& gen, const std::vector<std::string>& valid) {
    std::uniform_int_distribution<size_t> pick(0, valid.size() - 1);
    std::uniform_int_distribution<int> changes(0, 3), what(0, 3), byte(0, 255);
    std::string out = valid[pick(gen)];
    for (int n = changes(gen); n > 0 && !out.empty(); --n) {
      const size_t at = std::uniform_int_distribution<size_t>(0, out.size() - 1)(gen);
      switch (what(gen)) {
        case 0: out[at] = static_cast<char>(byte(gen)); break;
        case 1: out.erase(at, 1); break;
        case 2: out.insert(at, 1, static_cast<char>(byte(gen))); break;
        default: out.resize(at + 1); break;
      }
    }
    return out.empty() ? std::string(1, '\0') : out;
  }
  // Random expectations of the next reply, as queries and the serial monitor leave them.
  void RandomExpectation(std::mt19937& gen, const std::vector<std::string>& kinds) {
    static const char* tags[] = {"", "SL1", "SL2", "SL3", "SL4", "SL5", "SL6", "SL11a", "SL3a", "SL1a", "SL34"};
    std::uniform_int_distribution<size_t> tag(0, std::size(tags) - 1), kind(0, kinds.size() - 1);
    std::uniform_int_distribution<int> small(-2, 60);
    f->RigSession().PendingSliderId = tags[tag(gen)];
    f->RigSession().ReplySpec = {kinds[kind(gen)], static_cast<int16_t>(small(gen)), static_cast<int16_t>(small(gen)),
                    static_cast<int16_t>(small(gen))};
  }
  // One reply through the parsers; checks what must hold after any reply.
  void Take(const std::string& bytes, bool emptyDisplayAllowed) {
    monitor->AscSend.Text = "";
    f->TakeReply(bytes);
    const std::string hex = fakerig::ToHex(bytes);
    EXPECT_EQ(monitor->AscSend.Text(), "") << "sent back for " << hex;
    EXPECT_FALSE(f->RigSession().Changes.FromRig(rig::Value::Frequency) || f->RigSession().Changes.FromRig(rig::Value::Level) || f->SliderQueryActive || f->GetDataBusy) << hex;
    EXPECT_LE(f->RigSession().RcvBuffer.size(), 1024u) << hex;
    const std::string& shown = ReadFace(f->FreqDisp).Text();
    if (shown != "1000.00") {
      bool wellFormed = !shown.empty() || emptyDisplayAllowed;
      int points = 0;
      for (char c : shown) {
        if (c == '.') ++points;
        else if (c < '0' || c > '9') wellFormed = false;
      }
      EXPECT_TRUE(wellFormed && points <= 1) << "display \"" << shown << "\" from " << hex;
    }
    static const std::set<std::string> captions = {"x", " USB", " LSB", "  CW", "  AM", "  FM", "RTTY"};
    EXPECT_EQ(captions.count(f->Mode.Caption()), 1u) << f->Mode.Caption() << " from " << hex;
    EXPECT_GE(f->Gauge1.Value(), 0);
    EXPECT_LE(f->Gauge1.Value(), 300);
  }

  struct Family {
    const char* model;
    std::string vocabulary;
    std::vector<std::string> valid;  // well-formed replies (hexadecimal text)
    bool (*noFrequency)(unsigned char);       // bytes that can never make a frequency reply
    std::vector<std::string> kindsNoFrequency;
    bool emptyDisplay;                        // 0 Hz shows as an empty display
  };
  void Run(const Family& fam) {
    SCOPED_TRACE(fam.model);
    ASSERT_TRUE(Load(fam.model));
    std::mt19937 gen(20240607);
    // replies that cannot hold a frequency reply: the display never changes
    for (int i = 0; i < 300; ++i) {
      Display("1000.00");
      RandomExpectation(gen, fam.kindsNoFrequency);
      Take(RandomReply(gen, fam.vocabulary, fam.noFrequency), fam.emptyDisplay);
      ASSERT_EQ(ReadFace(f->FreqDisp).Text(), "1000.00") << "replay with seed 20240607, step " << i;
    }
    // any bytes at all, any expectation
    // any bytes at all or damaged well-formed replies, after a real query or any expectation
    std::vector<std::string> all = {"", "F", "S", "M"}, valid;
    for (const std::string& v : fam.valid) valid.push_back(fakerig::Hex(v));
    static const char* queries[] = {"XGETFREQ", "XREADMODE", "XGETSMETER"};
    std::uniform_int_distribution<int> coin(0, 1), query(0, 2);
    int shown = 0;
    for (int i = 0; i < 300; ++i) {
      Display("1000.00");
      f->Mode.Caption = "x";
      if (coin(gen)) RandomExpectation(gen, all);
      else f->SendData(queries[query(gen)]);
      Take(coin(gen) ? Mutated(gen, valid) : RandomReply(gen, fam.vocabulary, AnyByte), fam.emptyDisplay);
      shown += ReadFace(f->FreqDisp).Text() != "1000.00";
    }
    EXPECT_GT(shown, 10) << "the replies reach the frequency decoders";
  }
};

// "03" appears nowhere in the hexadecimal text of such bytes, so no frame starts with the
// frequency command byte.
bool NoCivFrequency(unsigned char c) { return c != 0x03 && (c & 0x0F) != 0 && (c >> 4) != 3; }
// "41" appears nowhere, so no buffer starts with the Ten-Tec frequency code.
bool NoTenTecFrequency(unsigned char c) { return c != 0x41 && (c & 0x0F) != 4; }
TEST_F(ReplyFuzz, CivRepliesOfTheShippedIcom) {
  Run({"IC-7300",
       fakerig::Hex("FE FD FC FB FA E0 94 03 04 05 14 15 02 01 0C 00 28 99"),
       {"FE FE E0 94 03 00 00 07 14 00 FD", "FE FE E0 94 04 01 01 FD", "FE FE E0 94 15 02 01 20 FD",
        "FE FE E0 94 14 01 01 28 FD", "FE FE 94 E0 03 FD FE FE E0 94 03 00 50 07 14 01 FD"},
       NoCivFrequency,
       {"", "F", "S", "M"},
       false});
}

TEST_F(ReplyFuzz, BinaryRepliesOfTheShippedYaesu) {
  // without a frequency query awaited no block is read as a frequency
  Run({"FT-817",
       fakerig::Hex("00 01 02 03 04 08 0A 0B 14 25 50 70 80 99 FF"),
       {"01 40 70 00 01", "00 70 50 50 03", "09", "14 42 50 00 08"},
       AnyByte,
       {"", "S", "M"},
       false});
}

TEST_F(ReplyFuzz, RepliesOfTheShippedTenTec) {
  Run({"TT-538",
       fakerig::Hex("41 4D 53 0D 00 30 31 33 36 09 05 D7 84 10 FF"),
       {"41 00 D6 B0 F0 0D", "41 00 D6 B0 F0 0D 4D 00 31 00 0D", "41 00 D7 84 10 0D 53 09 05 0D", "4D 00 33 00 0D"},
       NoTenTecFrequency,
       {"", "F", "S", "M"},
       true});
}

}  // namespace
