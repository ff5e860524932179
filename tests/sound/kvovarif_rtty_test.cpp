// RTTY 45.45 and BPSK31 through the digital-mode window on a band: recordings made apart
// from this modem (minimodem sends every RTTY over, tests/support/psk31_over.h every BPSK31
// over, sox makes the noise and mixes, tests/support/rtty_scene.h), read by the window from
// its "file:" sound input and, RTTY, by minimodem beside it. Skipped when minimodem or sox is
// not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/wave.h"
#include "platform/modem/dsp.h"
#include "platform/modem/resample.h"
#include "tests/sound/kvovarif_fixture.h"
#include "tests/support/modem_channel.h"
#include "tests/support/psk31_over.h"
#include "tests/support/psk31_rx.h"
#include "tests/support/rtty_scene.h"
#include "tests/support/rtty_window.h"

namespace {

using modemtest::Over;
using modemtest::Scene;

class RttyOnTheBand : public DigitalTest {
 protected:
  void SetUp() override {
    DigitalTest::SetUp();
    if (!modemtest::HaveMinimodem() || !modemtest::HaveSox())
      GTEST_SKIP() << "minimodem or sox is not installed (Debian packages minimodem, sox)";
    sound::SetModemFactory({});  // the sound-card modem
    sound::KVOVARIF::OutputDeviceNames = nullptr;
    sound::KVOVARIF::InputDeviceNames = nullptr;
    clock.yieldStep = 0.01;
  }
  void TearDown() override {
    DigitalTest::TearDown();
    unsetenv("TORVIN_AUDIO_IN");
  }

  // The scene as a recording in the test's folder; its path.
  std::string Make(const Scene& s) {
    const std::string wav = (folder.path() / "band.wav").string();
    EXPECT_TRUE(modemtest::MakeScene(s, wav, (folder.path() / "parts").string())) << "minimodem or sox failed";
    return wav;
  }

  static std::string Plain(const std::string& s) {
    std::string out;
    for (char c : s)
      if (c != '\r' && c != '\n') out += c;
    return out;
  }
};

constexpr double kCharSeconds = 7.5 / 45.45;  // one character of RTTY 45.45

// The station the window is tuned to (1500 Hz) sends an over, pauses 15 s and replies; an
// equal neighbour starts 3 s into the pause and sends on into the reply. With AFC on the
// channel stays on its station (in the pause it hears only noise and the neighbour's
// edge), and both overs read as well as minimodem reads them; AFC off the same.
TEST_F(RttyOnTheBand, AfcKeepsItsStationWhileAnEqualNeighbourSends) {
  struct Case {
    int rate;
    double offset;  // the neighbour's carrier from the station's (Hz)
  };
  const Case cases[] = {{8000, 60}, {8000, -150}, {48000, -60}, {48000, 100}};
  unsigned seed = 0;
  for (const Case& c : cases) {
    ++seed;
    const std::string first = modemtest::RandomText(sndmodem::Mode::Rtty, 30, 40 + seed);
    const std::string reply = modemtest::RandomText(sndmodem::Mode::Rtty, 30, 50 + seed);
    const std::string neighbour = modemtest::RandomText(sndmodem::Mode::Rtty, 110, 60 + seed);
    const double over = 30 * kCharSeconds + 0.5;
    Scene s;
    s.rate = c.rate;
    s.snrDb = 0;
    s.seed = seed;
    s.marker = true;
    s.overs = {Over{first, 1, 1500}, Over{neighbour, 1 + over + 3, 1500 + c.offset}, Over{reply, 1 + over + 15, 1500}};
    const std::string wav = Make(s);
    const std::string sent = first + reply;
    const size_t theirs = modemtest::EditDistance(sent, Plain(modemtest::MinimodemRx(wav)));
    for (bool afc : {true, false}) {
      SCOPED_TRACE(std::to_string(c.rate) + " Hz sound, neighbour " + std::to_string(static_cast<int>(c.offset)) +
                   " Hz off, AFC " + (afc ? "on" : "off"));
      const modemtest::WindowHeard h = modemtest::WindowHearsRtty(wav, afc);
      ASSERT_TRUE(h.ended) << "the recording was not read to its end";
      EXPECT_NEAR(h.carrier, 1500, 10) << "the channel left its station";
      // a character or two more than minimodem: where an over starts and ends
      EXPECT_LE(modemtest::EditDistance(sent, h.text), theirs + 2) << "sent:  " << sent << "\nheard: " << h.text;
    }
  }
}

// An equal neighbour 150 Hz off sends through the station's over: its nearer tone lies 20 Hz
// from one of the station's and beats against it (each bit of that tone dips and turns its
// phase). The over still reads as well as minimodem reads it, AFC on or off: neither the
// squelch nor the framing's frequency control takes the beat for the station gone.
TEST_F(RttyOnTheBand, NeighbourBeatingAgainstOneToneCostsNoCharacters) {
  struct Case {
    int rate;
    double offset;
    double snrDb;
  };
  // -150 Hz at 10 dB once never ended: the marker's channel, moved by the search onto noise
  // in its first quarter second and holding it, never heard the marker (see below)
  const Case cases[] = {{8000, 150, 10}, {48000, 150, 20}, {8000, -150, 10}, {48000, -150, 10}};
  unsigned seed = 30;
  for (const Case& c : cases) {
    ++seed;
    const std::vector<std::string> overs{modemtest::RandomText(sndmodem::Mode::Rtty, 80, 40 + seed)};
    const std::string neighbour = modemtest::RandomText(sndmodem::Mode::Rtty, 90, 60 + seed);
    Scene s;
    s.rate = c.rate;
    s.snrDb = c.snrDb;
    s.seed = seed;
    s.marker = true;
    s.overs = {Over{overs[0], 1, 1500}, Over{neighbour, 3, 1500 + c.offset}};
    const std::string wav = Make(s);
    const size_t theirs = modemtest::OversErrors(Plain(modemtest::MinimodemRx(wav)), overs);
    for (bool afc : {true, false}) {
      SCOPED_TRACE(std::to_string(c.rate) + " Hz sound, neighbour " + std::to_string(static_cast<int>(c.offset)) +
                   " Hz off, " + std::to_string(static_cast<int>(c.snrDb)) + " dB, AFC " + (afc ? "on" : "off"));
      const modemtest::WindowHeard h = modemtest::WindowHearsRtty(wav, afc);
      ASSERT_TRUE(h.ended) << "the recording was not read to its end; the marker's channel: " << h.marker << "\nheard: " << h.text;
      EXPECT_NEAR(h.carrier, 1500, 10) << "the channel left its station";
      EXPECT_LE(modemtest::OversErrors(h.text, overs), theirs + 2) << "sent:  " << overs[0] << "\nheard: " << h.text;
    }
  }
}

// Noise prints no more than minimodem prints from it: 30 s of noise alone, and the pauses
// of a station that sends two overs 20 s apart, down to -5 dB in 2500 Hz, where the overs
// still read about as well as minimodem reads them.
TEST_F(RttyOnTheBand, NoiseAndPausesPrintNoMoreThanMinimodem) {
  struct Case {
    int rate;
    double snrDb;   // the station against the noise; no station: the noise of a 0 dB band
    bool station;
  };
  const Case cases[] = {{8000, 0, false}, {48000, 0, false}, {8000, 10, true}, {48000, 0, true}, {8000, -5, true}};
  unsigned seed = 10;
  for (const Case& c : cases) {
    ++seed;
    Scene s;
    s.rate = c.rate;
    s.snrDb = c.snrDb;
    s.seed = seed;
    s.marker = true;
    std::vector<std::string> overs;
    if (c.station) {
      for (unsigned i = 0; i < 2; ++i) {
        overs.push_back(modemtest::RandomText(sndmodem::Mode::Rtty, 30, 70 + 2 * seed + i));
        s.overs.push_back(Over{overs.back(), 1 + i * (30 * kCharSeconds + 0.5 + 20), 1500});
      }
    } else {
      s.seconds = 30;
    }
    const std::string wav = Make(s);
    const std::string theirs = Plain(modemtest::MinimodemRx(wav));
    const std::string sent = overs.empty() ? "" : overs[0] + " / " + overs[1];
    for (bool afc : {true, false}) {
      SCOPED_TRACE(std::to_string(c.rate) + " Hz sound, " + (c.station ? std::to_string(static_cast<int>(c.snrDb)) + " dB" : "noise alone") +
                   ", AFC " + (afc ? "on" : "off"));
      const modemtest::WindowHeard h = modemtest::WindowHearsRtty(wav, afc);
      ASSERT_TRUE(h.ended) << "the recording was not read to its end";
      EXPECT_LE(modemtest::OutsideOvers(h.text, overs), modemtest::OutsideOvers(theirs, overs))
          << "heard: " << h.text << "\nminimodem: " << theirs;
      if (c.station) {
        EXPECT_LE(modemtest::OversErrors(h.text, overs), modemtest::OversErrors(theirs, overs) + 2)
            << "the overs, sent:  " << sent << "\nheard: " << h.text << "\nminimodem: " << theirs;
      }
    }
  }
}

// BPSK31 text the test's own encoder sends: lower-case letters and spaces.
std::string PskText(size_t n, unsigned seed) {
  std::string t = modemtest::RandomText(sndmodem::Mode::Bpsk, n, seed);
  for (char& c : t) {
    if (std::isdigit(static_cast<unsigned char>(c))) c = static_cast<char>('a' + (c - '0'));
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return t;
}

// The ordinary contact off frequency: the station the channel holds sends an over, pauses and
// replies off the first over's frequency (a station answering a little off, or retuned between
// overs), or drifts through the pause. With AFC on the channel held the station for a minute
// and searched no further than its own frequency: the reply printed nothing. It reads as well
// as minimodem reads it, and no worse than with AFC off; the channel ends on the reply.
// Not yet: a wider RTTY return lets an equal neighbour 40-50 Hz off take the channel.
TEST_F(RttyOnTheBand, DISABLED_AReplyOffTheLastStationReadsFromItsFirstCharacters) {
  struct Case {
    int rate;
    double move;   // the reply's carrier from the first over's (Hz)
    double pause;  // seconds
    double drift;  // Hz a second, the whole contact
    double snrDb;
  };
  const Case cases[] = {{8000, 30, 20, 0, 0}, {48000, -20, 20, 0, 0}, {8000, -38, 5, 0, 0}, {8000, 0, 20, 1, 0},
                        {48000, 35, 12, 0, 10}};
  unsigned seed = 80;
  for (const Case& c : cases) {
    ++seed;
    const std::string first = modemtest::RandomText(sndmodem::Mode::Rtty, 30, seed);
    const std::string reply = modemtest::RandomText(sndmodem::Mode::Rtty, 30, seed + 100);
    const double replyAt = 1 + 30 * kCharSeconds + 0.5 + c.pause;
    const double replyHz = 1500 + c.move + c.drift * (replyAt - 1);
    Scene s;
    s.rate = c.rate;
    s.snrDb = c.snrDb;
    s.seed = seed;
    s.marker = true;
    s.overs = {Over{first, 1, 1500, sndmodem::Mode::Rtty, c.drift}, Over{reply, replyAt, replyHz, sndmodem::Mode::Rtty, c.drift}};
    const std::string wav = Make(s);
    const std::string theirs = Plain(modemtest::MinimodemRx(wav));
    const size_t minimodem = modemtest::OversErrors(theirs, {first, reply});
    size_t withoutAfc = 0;
    for (bool afc : {false, true}) {
      SCOPED_TRACE(std::to_string(c.rate) + " Hz sound, the reply " + std::to_string(static_cast<int>(c.move)) + " Hz off after " +
                   std::to_string(static_cast<int>(c.pause)) + " s, drift " + std::to_string(c.drift) + " Hz/s, AFC " +
                   (afc ? "on" : "off"));
      const modemtest::WindowHeard h = modemtest::WindowHearsRtty(wav, afc);
      ASSERT_TRUE(h.ended) << "the recording was not read to its end";
      const size_t errors = modemtest::OversErrors(h.text, {first, reply});
      if (!afc) {
        withoutAfc = errors;
        continue;
      }
      const std::string report = "sent:  " + first + " / " + reply + "\nheard: " + h.text + "\nminimodem: " + theirs;
      EXPECT_LE(errors, 2u) << report;
      EXPECT_LE(errors, std::min(minimodem, withoutAfc) + 1) << report;
      EXPECT_NEAR(h.carrier, replyHz + c.drift * 30 * kCharSeconds, 5) << "the channel did not follow the station";
    }
  }
}

// A station 20 to 25 Hz off the channel with AFC off: its tones turn through each bit, and the
// squelch, which asks a character's tones to hold their phase through each bit, took it for a
// neighbour's edge: nothing printed where minimodem read every character. It reads as minimodem
// reads it; a neighbour 60 Hz off (its tones turn as far through half a bit as one 34 Hz off)
// still prints nothing.
// Not yet: taking a shared turn off in the squelch let an equal neighbour 40 Hz off print.
TEST_F(RttyOnTheBand, DISABLED_AStationALittleOffTheChannelReadsWithoutAfc) {
  struct Case {
    int rate;
    double offset, snrDb;
  };
  const Case cases[] = {{8000, 20, 99}, {8000, -25, 99}, {48000, 22, 10}, {8000, -20, 10}};
  unsigned seed = 90;
  for (const Case& c : cases) {
    ++seed;
    const std::string text = modemtest::RandomText(sndmodem::Mode::Rtty, 40, seed);
    Scene s;
    s.rate = c.rate;
    s.snrDb = c.snrDb;
    s.seed = seed;
    s.marker = true;
    s.overs = {Over{text, 1, 1500 + c.offset}};
    const std::string wav = Make(s);
    const std::string theirs = Plain(modemtest::MinimodemRx(wav));
    SCOPED_TRACE(std::to_string(c.rate) + " Hz sound, the station " + std::to_string(static_cast<int>(c.offset)) + " Hz off at " +
                 std::to_string(static_cast<int>(c.snrDb)) + " dB");
    const modemtest::WindowHeard h = modemtest::WindowHearsRtty(wav, false);
    ASSERT_TRUE(h.ended) << "the recording was not read to its end";
    EXPECT_LE(modemtest::OversErrors(h.text, {text}), modemtest::OversErrors(theirs, {text}) + 2)
        << "sent:  " << text << "\nheard: " << h.text << "\nminimodem: " << theirs;
  }
  // the neighbour: 60 Hz off, +10 dB over the noise of a 0 dB band, and nothing on the channel
  const std::string other = modemtest::RandomText(sndmodem::Mode::Rtty, 60, 99);
  for (double offset : {60.0, -60.0}) {
    Scene s;
    s.snrDb = 0;
    s.seed = 7;
    s.marker = true;
    s.overs = {Over{other, 1, 1500 + offset, sndmodem::Mode::Rtty, 0, 10}};
    const modemtest::WindowHeard h = modemtest::WindowHearsRtty(Make(s), false);
    ASSERT_TRUE(h.ended) << "the recording was not read to its end";
    EXPECT_LE(h.text.size(), 2u) << "a neighbour " << offset << " Hz off printed: " << h.text;
  }
}

// A neighbour 10 dB over the station, sending only in the station's pause, as near as a
// neighbour comes (RTTY 60 Hz, BPSK31 40 Hz): a station held looks for its reply within its
// return, short of the neighbour: the channel stays on the station, the pause prints no more
// than with AFC off, and both overs read as with AFC off.
TEST_F(RttyOnTheBand, AStrongNeighbourInThePauseNeverTakesTheChannel) {
  struct Case {
    sndmodem::Mode mode;
    int rate;
    double offset;
  };
  const Case cases[] = {{sndmodem::Mode::Rtty, 8000, 60},
                        {sndmodem::Mode::Rtty, 48000, -60},
                        {sndmodem::Mode::Bpsk, 8000, -40},
                        {sndmodem::Mode::Bpsk, 48000, 40}};
  unsigned seed = 110;
  for (const Case& c : cases) {
    ++seed;
    const bool rtty = c.mode == sndmodem::Mode::Rtty;
    auto text = [&](size_t n, unsigned k) { return rtty ? modemtest::RandomText(sndmodem::Mode::Rtty, n, k) : PskText(n, k); };
    auto seconds = [&](const std::string& t) {
      return rtty ? static_cast<double>(t.size()) * kCharSeconds + 0.5
                  : static_cast<double>(modemtest::Psk31Keying(t, 8000).size()) / 8000;
    };
    const std::vector<std::string> overs{text(30, seed), text(30, seed + 100)};
    std::string neighbour = text(200, seed + 200);
    while (seconds(neighbour) > 10) neighbour.pop_back();
    const double end = 1 + seconds(overs[0]);
    Scene s;
    s.rate = c.rate;
    s.snrDb = rtty ? 0 : 10;
    s.seed = seed;
    s.marker = true;
    s.overs = {Over{overs[0], 1, 1500, c.mode}, Over{neighbour, end + 3, 1500 + c.offset, c.mode, 0, 10},
               Over{overs[1], end + 18, 1500, c.mode}};
    const std::string wav = Make(s);
    size_t errors[2] = {}, outside[2] = {};
    for (bool afc : {false, true}) {
      SCOPED_TRACE(std::string(rtty ? "RTTY" : "BPSK31") + ", " + std::to_string(c.rate) + " Hz sound, the neighbour " +
                   std::to_string(static_cast<int>(c.offset)) + " Hz off, AFC " + (afc ? "on" : "off"));
      const modemtest::WindowHeard h = rtty ? modemtest::WindowHearsRtty(wav, afc) : modemtest::WindowHearsBpsk(wav, afc);
      ASSERT_TRUE(h.ended) << "the recording was not read to its end";
      errors[afc] = modemtest::OversErrors(h.text, overs);
      outside[afc] = modemtest::OutsideOvers(h.text, overs);
      if (afc) {
        EXPECT_NEAR(h.carrier, 1500, rtty ? 10 : 0.4 * 31.25) << "the channel left its station; heard: " << h.text;
        EXPECT_LE(errors[1], errors[0] + 2) << "sent:  " << overs[0] << " / " << overs[1] << "\nheard: " << h.text;
        EXPECT_LE(outside[1], outside[0] + 2) << "heard: " << h.text;
      }
    }
  }
}

// BPSK31 the same way: the station the window is tuned to (1500 Hz) sends an over, pauses
// 15 s and replies; an equal neighbour within the search's reach (50 Hz) starts 3 s into the
// pause and sends on into the reply. The carrier loop loses its lock in the pause and the
// search sees the neighbour's line; with AFC on the channel stays on its station (within
// how far the station's own return may lie) and its overs read as well as with AFC off.
TEST_F(RttyOnTheBand, BpskAfcKeepsItsStationWhileAnEqualNeighbourSends) {
  struct Case {
    int rate;
    double offset;
  };
  const Case cases[] = {{8000, 40}, {8000, -50}, {48000, -40}, {48000, 50}};
  unsigned seed = 0;
  for (const Case& c : cases) {
    ++seed;
    const std::vector<std::string> overs{PskText(30, 140 + seed), PskText(30, 150 + seed)};
    const std::string neighbour = PskText(90, 160 + seed);
    const double over = 30 * 0.32 + 3;  // seconds of 30 characters, the reversals and the tail
    Scene s;
    s.rate = c.rate;
    s.snrDb = 10;
    s.seed = seed;
    s.marker = true;
    s.overs = {Over{overs[0], 1, 1500, sndmodem::Mode::Bpsk}, Over{neighbour, 1 + over + 3, 1500 + c.offset, sndmodem::Mode::Bpsk},
               Over{overs[1], 1 + over + 15, 1500, sndmodem::Mode::Bpsk}};
    const std::string wav = Make(s);
    size_t withoutAfc = 0;
    for (bool afc : {false, true}) {
      SCOPED_TRACE(std::to_string(c.rate) + " Hz sound, neighbour " + std::to_string(static_cast<int>(c.offset)) +
                   " Hz off, AFC " + (afc ? "on" : "off"));
      const modemtest::WindowHeard h = modemtest::WindowHearsBpsk(wav, afc);
      ASSERT_TRUE(h.ended) << "the recording was not read to its end";
      const size_t errors = modemtest::OversErrors(h.text, overs);
      if (!afc) {
        withoutAfc = errors;
        continue;
      }
      EXPECT_NEAR(h.carrier, 1500, 0.4 * 31.25) << "the channel left its station";
      // the reply's first characters may go while the loop pulls in again from where the
      // pause left the channel (within the station's return); a neighbour's text is 20 and more
      EXPECT_LE(errors, withoutAfc + 8) << "sent:  " << overs[0] << " / " << overs[1] << "\nheard: " << h.text;
    }
  }
}

// The modem's receiver on a recording, read a block at a time as the window reads it: what it
// printed, each character with the second it came at, and where the channel ended.
struct Timed {
  std::string text;
  std::vector<double> at;
  double carrier = 0;
};

Timed ReceiveTimed(const std::string& wav, sndmodem::Mode mode, double carrier, bool afc) {
  Timed t;
  const auto w = audio::ReadWave(wav);
  if (!w) return t;
  const std::vector<float> x = sndmodem::ToModemRate(w->samples, w->rate);
  sndmodem::Receiver rx;
  rx.Configure(mode, mode == sndmodem::Mode::Bpsk ? 31.25 : 45.45, 1);
  rx.SetCarrier(carrier);
  rx.SetAfc(afc);
  for (size_t i = 0; i < x.size(); i += 256) {
    std::string out;
    rx.Process(x.data() + i, std::min<size_t>(256, x.size() - i), out);
    for (char c : out) {
      t.text += c;
      t.at.push_back(static_cast<double>(i) / sndmodem::kRate);
    }
  }
  t.carrier = rx.Carrier();
  return t;
}

// BPSK31: in the station's pause an equal neighbour 40 to 60 Hz off sends; it leaks through the
// channel's filters with phase steps as steady as a signal's (its turn aliases onto 0 or 180
// degrees a symbol), and printed 4 to 10 characters in a 20 s pause. Now four at most in
// the whole pause at most (noise alone prints about that), AFC on or off; and the station's
// overs read (the neighbour sends on through the reply: a few of its first characters may go
// while the loop pulls in beside it).
TEST_F(RttyOnTheBand, BpskNeighbourInThePausePrintsNothing) {
  struct Case {
    int rate;
    double offset;
  };
  const Case cases[] = {{8000, 50}, {8000, -50}, {48000, -50}, {48000, 60}, {8000, 60}};
  for (const Case& c : cases) {
    const std::vector<std::string> overs{PskText(40, 140), PskText(40, 150)};
    const double first = static_cast<double>(modemtest::Psk31Keying(overs[0], 8000).size()) / 8000;
    const double second = static_cast<double>(modemtest::Psk31Keying(overs[1], 8000).size()) / 8000;
    std::string neighbour = PskText(400, 160);
    while (!neighbour.empty() && static_cast<double>(modemtest::Psk31Keying(neighbour, 8000).size()) / 8000 > 17 + second)
      neighbour.pop_back();
    Scene s;
    s.rate = c.rate;
    s.snrDb = 10;
    s.seed = 3;
    s.overs = {Over{overs[0], 1, 1500, sndmodem::Mode::Bpsk}, Over{neighbour, 1 + first + 3, 1500 + c.offset, sndmodem::Mode::Bpsk},
               Over{overs[1], 1 + first + 20, 1500, sndmodem::Mode::Bpsk}};
    const std::string wav = Make(s);
    for (bool afc : {true, false}) {
      SCOPED_TRACE(std::to_string(c.rate) + " Hz sound, neighbour " + std::to_string(static_cast<int>(c.offset)) +
                   " Hz off, AFC " + (afc ? "on" : "off"));
      const Timed t = ReceiveTimed(wav, sndmodem::Mode::Bpsk, 1500, afc);
      // the pause: from the station's tail out (its steady carrier and fall) to its reply
      std::string pause;
      for (size_t i = 0; i < t.text.size(); ++i)
        if (t.at[i] >= 1 + first + 1.5 && t.at[i] < 1 + first + 20) pause += t.text[i];
      EXPECT_LE(pause.size(), 4u) << "printed in the pause: '" << pause << "'";
      EXPECT_LE(modemtest::OversErrors(t.text, overs), 8u) << "sent:  " << overs[0] << " / " << overs[1] << "\nheard: " << t.text;
    }
  }
}

// Characters of `t` printed from `from` to `to` seconds.
std::string PrintedBetween(const Timed& t, double from, double to) {
  std::string s;
  for (size_t i = 0; i < t.text.size(); ++i)
    if (t.at[i] >= from && t.at[i] < to) s += t.text[i];
  return s;
}

// BPSK31: as an over ended (its steady carrier fell), the noise after it printed some three
// characters in the next second, until the squelch's averages had fallen to noise's. Three
// overs 1.5 s apart, from +10 to -10 dB: the receiver prints nothing in the second after
// each, each over reads to its last character and the next from its first; so does the
// window.
TEST_F(RttyOnTheBand, BpskPrintsNothingInTheSecondAfterAnOver) {
  struct Case {
    int rate;
    double snrDb;
  };
  const Case cases[] = {{8000, 10}, {48000, 0}, {8000, -10}, {48000, -10}};
  unsigned seed = 20;
  for (const Case& c : cases) {
    ++seed;
    std::vector<std::string> overs;
    std::vector<double> ends;
    Scene s;
    s.rate = c.rate;
    s.snrDb = c.snrDb;
    s.seed = seed;
    s.marker = true;
    double at = 1;
    for (unsigned i = 0; i < 3; ++i) {
      overs.push_back(PskText(20, 200 + 3 * seed + i));
      s.overs.push_back(Over{overs.back(), at, 1500, sndmodem::Mode::Bpsk});
      at += static_cast<double>(modemtest::Psk31Keying(overs.back(), 8000).size()) / 8000;
      ends.push_back(at);
      at += 1.5;
    }
    s.seconds = at;
    const std::string wav = Make(s);
    for (bool afc : {true, false}) {
      SCOPED_TRACE(std::to_string(c.rate) + " Hz sound, " + std::to_string(static_cast<int>(c.snrDb)) + " dB, AFC " +
                   (afc ? "on" : "off"));
      const Timed t = ReceiveTimed(wav, sndmodem::Mode::Bpsk, 1500, afc);
      std::string after;
      for (double end : ends) after += PrintedBetween(t, end, end + 1);
      EXPECT_LE(after.size(), 1u) << "printed in the second after the overs: '" << after << "'\nheard: " << t.text;
      EXPECT_LE(modemtest::OversErrors(t.text, overs), 3u) << "sent:  " << overs[0] << " / " << overs[1] << " / " << overs[2]
                                                           << "\nheard: " << t.text;
      const modemtest::WindowHeard h = modemtest::WindowHearsBpsk(wav, afc);
      ASSERT_TRUE(h.ended) << "the recording was not read to its end";
      // the window reads the same: its overs as well, and beside them no more than the
      // stray characters noise prints now and then (the second before the first over, and
      // at -10 dB the first reversals of the next, where the loops pull in; the window's
      // blocks fall on the recording where the machine's load puts them)
      EXPECT_LE(modemtest::OutsideOvers(h.text, overs), 4u) << "the window heard: " << h.text;
      EXPECT_LE(modemtest::OversErrors(h.text, overs), 3u) << "the window heard: " << h.text;
    }
  }
}

// White Gaussian noise `snr` dB under a carrier of mean power `power` (0.125: a peak of
// 0.5), in 2500 Hz, at `rate` samples a second.
void AddBandNoise(std::vector<float>& x, double power, double snr, std::mt19937& rng, double rate = sndmodem::kRate) {
  const double sigma = std::sqrt(power / std::pow(10.0, snr / 10) / (2500.0 / (rate / 2)));
  std::normal_distribution<double> noise(0, sigma);
  for (float& v : x) v += static_cast<float>(noise(rng));
}

// The receiver on BPSK31 at 1500 Hz.
void TuneBpsk(sndmodem::Receiver& rx, bool afc) {
  rx.Configure(sndmodem::Mode::Bpsk, 31.25, 1);
  rx.SetCarrier(1500);
  rx.SetAfc(afc);
}

// The same squelch over generated contacts (the keying of psk31_over.h on a carrier, in
// noise): a station sends an over, pauses 1 to 3 s and sends again, each over from 0 to
// +20 dB, within half a hertz of the channel, from any point of the receiver's symbol
// clock, its level stepping down by up to 12 dB at some point of it (a fade, or the operator
// turning the power down). The second after each over's end prints nothing; each over reads
// whole, to its last character through its step, and the second from its first.
TEST(BpskSquelch, ClosesAsTheStationStopsNotAsItFades) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kRate = sndmodem::kRate;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 1);
  size_t printedAfter = 0, errors = 0, sent = 0;
  std::string report;
  for (unsigned i = 0; i < 20; ++i) {
    const double offset = u(rng) - 0.5;  // Hz off the channel
    const double snr = 20 * u(rng);      // of the weakest part
    const bool afc = (i & 1) != 0;
    struct Part {
      std::string text;
      size_t start = 0, end = 0;
    };
    std::vector<Part> overs(2);
    std::vector<float> x(static_cast<size_t>((2.5 + u(rng)) * kRate));  // the receiver settles first
    double weakest = 1;
    for (unsigned n = 0; n < 2; ++n) {
      Part& o = overs[n];
      o.text = PskText(8 + rng() % 12, 300 + 2 * i + n);
      const std::vector<float> keying = modemtest::Psk31Keying(o.text, sndmodem::kRate);
      o.start = x.size();
      o.end = o.start + keying.size();
      const size_t step = keying.size() / 3 + static_cast<size_t>(u(rng) * static_cast<double>(keying.size() / 3));
      const double after = std::pow(10.0, -12 * u(rng) / 20);
      weakest = std::min(weakest, after);
      const double phase = 2 * kPi * u(rng);
      for (size_t k = 0; k < keying.size(); ++k)
        x.push_back(static_cast<float>(0.5 * (k >= step ? after : 1.0) * keying[k] *
                                       std::cos(2 * kPi * (1500 + offset) * static_cast<double>(k) / kRate + phase)));
      x.resize(x.size() + static_cast<size_t>((n == 0 ? 1 + 2 * u(rng) : 1.5) * kRate));  // the pause, or the end
    }
    // noise against the weakest part, in 2500 Hz
    AddBandNoise(x, 0.125 * weakest * weakest, snr, rng);
    sndmodem::Receiver rx;
    TuneBpsk(rx, afc);
    std::string heard[2], trail[2];
    for (size_t k = 0; k < x.size(); k += 256) {
      std::string out;
      rx.Process(x.data() + k, std::min<size_t>(256, x.size() - k), out);
      for (size_t n = 0; n < 2; ++n) {
        if (k >= overs[n].start && k < overs[n].end) heard[n] += out;
        if (k >= overs[n].end && k < overs[n].end + static_cast<size_t>(kRate)) trail[n] += out;
      }
    }
    for (size_t n = 0; n < 2; ++n) {
      // where it reads best: a word the noise left unfinished before the over may end on its
      // first reversals (noise's own printing, not the squelch's)
      const size_t e = modemtest::OversErrors(heard[n], {overs[n].text});
      printedAfter += trail[n].size();
      errors += e;
      sent += overs[n].text.size();
      if (e > 0 || !trail[n].empty())
        report += "\n" + std::to_string(static_cast<int>(snr)) + " dB, AFC " + (afc ? "on" : "off") + ", over " +
                  std::to_string(n + 1) + ": sent '" + overs[n].text + "', heard '" + heard[n] + "', then '" + trail[n] + "'";
    }
  }
  EXPECT_EQ(printedAfter, 0u) << report;
  EXPECT_LE(errors, 3u) << "of " << sent << report;
}

// A station `offset` Hz off the channel (1500 Hz) sends `text` in noise at `rate` samples a
// second; the receiver on the channel, frequency control as `afc`, reads it (at the modem's
// rate, as the sound card's rate is brought down to it). With `neighbour`, an equal station
// that many hertz off the channel sends from a second in to the end. What it printed while
// the over was sent, and in all.
struct OffTune {
  double offset, snr;
  int rate;
  bool afc = false;
  double neighbour = 0;
};
struct OffTuneHeard {
  std::string over, all;
};
// The sound of it at the case's rate, and when the over starts and ends (seconds).
struct OffTuneSound {
  std::vector<float> x;
  double start = 0, end = 0;
};
OffTuneSound OffTuneAudio(const OffTune& c, const std::string& text, std::mt19937& rng) {
  constexpr double kPi = 3.14159265358979323846;
  std::uniform_real_distribution<double> u(0, 1);
  const double rate = c.rate;
  const std::vector<float> keying = modemtest::Psk31Keying(text, c.rate);
  // the over starts anywhere against the receiver's symbol clock (with frequency control,
  // anywhere against its search's block of 32 symbols too)
  std::vector<float> x(static_cast<size_t>((2.5 + u(rng) * (c.afc ? 1.1 : 0.5)) * rate));
  const double start = static_cast<double>(x.size()) / rate;
  const double phase = 2 * kPi * u(rng);
  for (size_t k = 0; k < keying.size(); ++k)
    x.push_back(static_cast<float>(0.5 * keying[k] * std::cos(2 * kPi * (1500 + c.offset) * static_cast<double>(k) / rate + phase)));
  const double end = static_cast<double>(x.size()) / rate;
  x.resize(x.size() + static_cast<size_t>(1.5 * rate));
  if (c.neighbour != 0) {
    const std::vector<float> other = modemtest::Psk31Keying(PskText(200, static_cast<unsigned>(rng() % 1000)), c.rate);
    const double otherPhase = 2 * kPi * u(rng);
    for (size_t k = 0; k + c.rate < x.size() && k < other.size(); ++k)
      x[k + static_cast<size_t>(c.rate)] += static_cast<float>(
          0.5 * other[k] * std::cos(2 * kPi * (1500 + c.neighbour) * static_cast<double>(k) / rate + otherPhase));
  }
  AddBandNoise(x, 0.125, c.snr, rng, rate);
  return {std::move(x), start, end};
}
OffTuneHeard HearOffTune(const OffTune& c, const std::string& text, std::mt19937& rng) {
  OffTuneSound s = OffTuneAudio(c, text, rng);
  std::vector<float>& x = s.x;
  if (c.rate != sndmodem::kRate) x = sndmodem::ToModemRate(x, c.rate);
  sndmodem::Receiver rx;
  TuneBpsk(rx, c.afc);
  OffTuneHeard heard;
  for (size_t k = 0; k < x.size(); k += 256) {
    std::string out;
    rx.Process(x.data() + k, std::min<size_t>(256, x.size() - k), out);
    const double at = static_cast<double>(k) / sndmodem::kRate;
    if (at >= s.start && at < s.end) heard.over += out;
    heard.all += out;
  }
  return heard;
}

std::string Describe(const OffTune& c, const std::string& text, const std::string& heard) {
  return std::to_string(c.offset) + " Hz, " + std::to_string(static_cast<int>(c.snr)) + " dB, " + std::to_string(c.rate) +
         " Hz sound" + (c.afc ? ", AFC on" : "") +
         (c.neighbour != 0 ? ", neighbour " + std::to_string(static_cast<int>(c.neighbour)) + " Hz" : "") + ": sent '" + text +
         "', heard '" + heard + "'";
}

// Each case sends its own text (seeded from `seed`): a case loses at most `inCase(c)`
// characters, all the cases together at most `all(sent)` of the characters sent.
void ExpectErrorsWithin(const std::vector<OffTune>& cases, unsigned seed, std::mt19937& rng,
                        const std::function<size_t(const OffTune&)>& inCase, const std::function<size_t(size_t)>& all) {
  std::string report;
  size_t errors = 0, sent = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const OffTune& c = cases[i];
    const std::string text = PskText(30, seed + 7 * static_cast<unsigned>(i));
    const std::string heard = HearOffTune(c, text, rng).over;
    const size_t e = modemtest::OversErrors(heard, {text});
    errors += e;
    sent += text.size();
    EXPECT_LE(e, inCase(c)) << Describe(c, text, heard);
    if (e > 0) report += "\n" + Describe(c, text, heard);
  }
  EXPECT_LE(errors, all(sent)) << "of " << sent << report;
}

// A strong station (20 dB) reads whole, its first character too; all the cases together
// lose at most 2 characters.
void ExpectReadWhole(const std::vector<OffTune>& cases, unsigned seed, std::mt19937& rng) {
  ExpectErrorsWithin(
      cases, seed, rng, [](const OffTune& c) { return c.snr >= 20 ? size_t{0} : SIZE_MAX; },
      [](size_t) { return size_t{2}; });
}

// Beside a neighbour no over is lost to it (at most 8 characters a case), and all the cases
// together lose at most one character in `share` of those sent.
void ExpectKeptBesideANeighbour(const std::vector<OffTune>& cases, unsigned seed, std::mt19937& rng, size_t share) {
  ExpectErrorsWithin(
      cases, seed, rng, [](const OffTune&) { return size_t{8}; }, [share](size_t sent) { return sent / share; });
}

// A station clicked on a few hertz off, frequency control off: the carrier loop alone pulls
// in on 2 Hz only seconds into the over, and on 4 Hz never; the steady turn of the phase
// steps gives it the frequency, and the over reads from its first character. From 4 Hz (46
// degrees a symbol) the phase turns through each symbol as far as noise's stands still: the
// reversals before the text must open the channel all the same; from 5 Hz the loop's
// frequency must reach past an eighth of a turn a symbol.
TEST(BpskSquelch, AStationAFewHertzOffReadsWholeWithoutFrequencyControl) {
  std::vector<OffTune> cases;
  for (const double offset : {-5.0, -4.0, -3.0, -2.0, -1.0, 1.0, 2.0, 3.0, 4.0, 5.0})
    for (const double snr : {20.0, 5.0}) cases.push_back({offset, snr, sndmodem::kRate});
  // whether the first character is lost depends on the text and where the over falls: the
  // far offsets more than once
  for (const double offset : {-5.0, -4.0, 4.0, 5.0})
    for (const int rate : {8000, 8000, 8000, 48000, 48000}) cases.push_back({offset, 20.0, rate});
  // as far as the loop reaches, and anywhere within it
  for (const double offset : {-6.0, 6.0}) cases.push_back({offset, 20.0, sndmodem::kRate});
  std::mt19937 rng(21);
  std::uniform_real_distribution<double> within(-6.5, 6.5);
  for (int i = 0; i < 8; ++i) cases.push_back({within(rng), 20.0, sndmodem::kRate});
  ExpectReadWhole(cases, 400, rng);
}

// A station further off than the loop reaches without frequency control (past a quarter
// turn a symbol, 7.8 Hz): its phase steps show a turn half a turn from its own, and its
// reversals stand still after that one too. Given that turn, the loop read its text's bits
// turned over and printed some 25 characters of garbage an over. It prints nothing.
TEST(BpskSquelch, AStationBeyondTheLoopsReachPrintsNothingWithoutFrequencyControl) {
  std::mt19937 rng(22);
  std::vector<OffTune> cases;
  for (const double offset : {-12.0, -10.0, -9.0, -8.0, 8.0, 9.0, 10.0, 12.0})
    for (const double snr : {20.0, 5.0}) cases.push_back({offset, snr, sndmodem::kRate});
  // and anywhere between
  std::uniform_real_distribution<double> beyond(8, 12), snr(5, 20);
  for (int i = 0; i < 8; ++i) cases.push_back({(i % 2 == 0 ? 1 : -1) * beyond(rng), snr(rng), sndmodem::kRate});
  std::string report;
  size_t printed = 0;
  unsigned seed = 600;
  for (const OffTune& c : cases) {
    const std::string text = PskText(30, seed++);
    const std::string heard = HearOffTune(c, text, rng).over;
    printed += heard.size();
    if (!heard.empty()) report += "\n" + Describe(c, text, heard);
  }
  EXPECT_LE(printed, 2u) << report;
}

// A station clicked on some hertz off, frequency control on: the search moved the oscillator
// only once its block of 32 symbols was full, a second or two into the over, and the
// squelch's averages still held what they had seen before the move: from 5 Hz off the first
// characters were lost (at 30 Hz whole words). Within the search's reach (50 Hz) and from
// anywhere against its block, the over reads from its first character.
TEST(BpskSquelch, AStationOffTuneReadsFromItsFirstCharacterWithFrequencyControl) {
  std::vector<OffTune> cases;
  for (const double offset : {-30.0, -20.0, -10.0, -5.0, 5.0, 10.0, 20.0, 30.0})
    for (const int rate : {8000, 48000})
      for (const double snr : {20.0, 5.0}) cases.push_back({offset, snr, rate, true});
  // where the block falls decides it: the same offsets again, and anywhere within the reach
  for (const double offset : {-30.0, -10.0, -5.0, 5.0, 10.0, 30.0}) cases.push_back({offset, 20.0, sndmodem::kRate, true});
  std::mt19937 rng(24);
  std::uniform_real_distribution<double> within(5, 45);
  for (int i = 0; i < 8; ++i) cases.push_back({(i % 2 == 0 ? 1 : -1) * within(rng), 20.0, sndmodem::kRate, true});
  ExpectReadWhole(cases, 800, rng);
}

// An equal neighbour 60 to 80 Hz off already sending when the station on the channel begins,
// frequency control on: the squared signal shows the neighbour's keying as lines a symbol rate
// from its carrier's, one of them within the search's reach; the search moved the oscillator
// onto it, the loop held the neighbour there and the station's over printed as garbage (some
// 20 errors in 30 characters). Now the station reads; a few of its first characters may go
// where the two stations' lines cross in the squared signal.
TEST(BpskSquelch, ANeighbourAlreadySendingDoesNotTakeTheChannelWithFrequencyControl) {
  std::vector<OffTune> cases;
  for (const double neighbour : {-80.0, -60.0, 60.0, 80.0})
    for (const double offset : {0.0, 3.0})
      for (int i = 0; i < 2; ++i) cases.push_back({offset, 20.0, sndmodem::kRate, true, neighbour});
  std::mt19937 rng(25);
  ExpectKeptBesideANeighbour(cases, 900, rng, 20);
}

// The cases of the grid below.
std::vector<OffTune> StartingBesideANeighbour() {
  std::vector<OffTune> cases;
  for (const int rate : {8000, 48000})
    for (const double neighbour : {-70.0, -65.0, -60.0, 60.0, 65.0, 70.0})
      for (const double offset : {0.0, 3.0, -3.0})
        for (const double snr : {20.0, 10.0}) cases.push_back({offset, snr, rate, true, neighbour});
  return cases;
}

// The same, over a grid: the neighbour 60 to 70 Hz either side, the station on the channel or
// 3 Hz off it, at 20 and 10 dB, 8000 and 48000 Hz sound. As the station began, its first
// reversals (two tones, half the speed either side of its carrier) and the neighbour's carrier
// squared showed their product within the search's reach, as strong as the station's own line
// a few hertz off the channel; the search moved the oscillator onto it, and back only once the
// station's line was twice it: the station's first characters went (25 errors in 2160). The
// station a few hertz off counts as the channel's own: a far line must be twice it. Where the
// block held only the station's first quarter second or so, its own line stood too weak for
// that, and the search still moved onto their product (12 errors here, 59 in the same grid
// over four seeds); a line with a stronger one where the neighbour's line would stand for such
// a product is none.
TEST(BpskSquelch, AStationStartingBesideANeighbourReadsFromItsFirstCharactersWithFrequencyControl) {
  std::mt19937 rng(29);
  ExpectKeptBesideANeighbour(StartingBesideANeighbour(), 950, rng, 500);
}

// Two cases of that grid as the generator gives them on other seeds. The neighbour begins a
// moment before the search's first block ends: that block holds noise alone, its strongest bin
// within the reach some 20 times the spectrum's mean, and the search moved the oscillator 12 and
// 21 Hz onto it. The station began seconds later beside the neighbour, their product's line
// stood near where the oscillator was left, and the search came back to the station only well
// into its over (8 and 9 of its 30 characters lost). Each reads whole but for a character or two.
TEST(BpskSquelch, AStationBesideANeighbourReadsAfterTheSearchsFirstBlockOfNoise) {
  struct Case {
    unsigned seed;
    size_t index;  // in the grid
  } cases[] = {{30, 8}, {32, 42}};
  const std::vector<OffTune> grid = StartingBesideANeighbour();
  for (const Case& k : cases) {
    std::mt19937 rng(k.seed);
    // the generator's draws for the grid's cases before it
    for (size_t i = 0; i < k.index; ++i) OffTuneAudio(grid[i], PskText(30, 950 + 7 * static_cast<unsigned>(i)), rng);
    const OffTune& c = grid[k.index];
    const std::string text = PskText(30, 950 + 7 * static_cast<unsigned>(k.index));
    const std::string heard = HearOffTune(c, text, rng).over;
    EXPECT_LE(modemtest::OversErrors(heard, {text}), 2u) << Describe(c, text, heard);
  }
}

// A contact with frequency control on: the station on the channel sends an over, pauses 20 s
// and replies; an equal neighbour 40 to 60 Hz off starts 3 s into the pause and sends on
// through the reply. Two stations squared show lines between them, some within the reach of
// the held station's return, and a search every 8 symbols moved the oscillator onto one as
// the reply began, until a far line had to be twice the channel's own (2 of these 24 replies
// lost their first characters). Both overs read whole.
TEST(BpskSquelch, AReplyBesideANeighbourReadsFromItsFirstCharacterWithFrequencyControl) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kRate = sndmodem::kRate;
  std::mt19937 rng(26);
  std::uniform_real_distribution<double> u(0, 1);
  std::string report;
  size_t errors = 0, cases = 0;
  for (const double neighbour : {-60.0, -50.0, -40.0, 40.0, 50.0, 60.0})
    for (const double snr : {10.0, 0.0})
      for (int run = 0; run < 2; ++run) {
        const unsigned seed = 1000 + static_cast<unsigned>(cases++);
        const std::vector<std::string> overs{PskText(40, seed), PskText(40, seed + 500)};
        std::vector<float> x;
        // `text` keyed at `hz` from `at` seconds; where it ends
        auto send = [&](const std::string& text, double at, double hz) {
          const std::vector<float> keying = modemtest::Psk31Keying(text, sndmodem::kRate);
          const size_t from = static_cast<size_t>(at * kRate);
          x.resize(std::max(x.size(), from + keying.size()));
          const double phase = 2 * kPi * u(rng);
          for (size_t k = 0; k < keying.size(); ++k)
            x[from + k] += static_cast<float>(0.5 * keying[k] * std::cos(2 * kPi * hz * static_cast<double>(k) / kRate + phase));
          return static_cast<double>(from + keying.size()) / kRate;
        };
        const double end = send(overs[0], 1 + u(rng), 1500);
        send(PskText(120, seed + 700), end + 3, 1500 + neighbour);
        send(overs[1], end + 20, 1500);
        x.resize(x.size() + static_cast<size_t>(kRate));
        AddBandNoise(x, 0.125, snr, rng);
        sndmodem::Receiver rx;
        TuneBpsk(rx, true);
        std::string heard;
        for (size_t k = 0; k < x.size(); k += 256) rx.Process(x.data() + k, std::min<size_t>(256, x.size() - k), heard);
        const size_t e = modemtest::OversErrors(heard, overs);
        errors += e;
        if (e > 0)
          report += "\nneighbour " + std::to_string(static_cast<int>(neighbour)) + " Hz, " + std::to_string(static_cast<int>(snr)) +
                    " dB: sent '" + overs[0] + "' / '" + overs[1] + "', heard '" + heard + "'";
      }
  EXPECT_EQ(errors, 0u) << "in " << cases << " contacts" << report;
}

// The same over generated contacts, frequency control on: the reply 5 to 28 Hz either side of the
// first over, after 3 to 20 s, at 0 to 10 dB; half of them with the station drifting up to
// 1 Hz a second from its first over on. Each reply reads from its first character.
TEST(BpskSquelch, AReplyWithinTheStationsReturnReadsFromItsFirstCharacter) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kRate = sndmodem::kRate;
  std::mt19937 rng(27);
  std::uniform_real_distribution<double> u(0, 1);
  std::string report;
  size_t errors = 0;
  for (int i = 0; i < 12; ++i) {
    const double move = (u(rng) < 0.5 ? -1 : 1) * (5 + 23 * u(rng)), pause = 3 + 17 * u(rng), snr = 10 * u(rng);
    const double drift = i % 2 == 1 ? 2 * u(rng) - 1 : 0;
    const unsigned seed = 1200 + static_cast<unsigned>(i);
    const std::vector<std::string> overs{PskText(30, seed), PskText(30, seed + 500)};
    std::vector<float> x(static_cast<size_t>((1 + u(rng)) * kRate));
    double phase = 2 * kPi * u(rng);
    // `text` keyed from now at `hz`, drifting
    auto send = [&](const std::string& text, double hz) {
      const std::vector<float> keying = modemtest::Psk31Keying(text, sndmodem::kRate);
      for (float k : keying) {
        phase = std::remainder(phase + 2 * kPi * (hz + drift * static_cast<double>(x.size()) / kRate) / kRate, 2 * kPi);
        x.push_back(static_cast<float>(0.5 * k * std::cos(phase)));
      }
    };
    send(overs[0], 1500);
    x.resize(x.size() + static_cast<size_t>(pause * kRate));
    send(overs[1], 1500 + move);
    x.resize(x.size() + static_cast<size_t>(kRate));
    AddBandNoise(x, 0.125, snr, rng);
    sndmodem::Receiver rx;
    TuneBpsk(rx, true);
    std::string heard;
    for (size_t k = 0; k < x.size(); k += 256) rx.Process(x.data() + k, std::min<size_t>(256, x.size() - k), heard);
    // the reply, where it reads best after the first over
    const size_t from = modemtest::Locate(heard, 0, overs[0]).second;
    const auto [a, b] = modemtest::Locate(heard, from, overs[1]);
    const size_t e = modemtest::EditDistance(overs[1], heard.substr(a, b - a));
    errors += e;
    if (e > 0)
      report += "\nthe reply " + std::to_string(move) + " Hz off after " + std::to_string(pause) + " s, drift " +
                std::to_string(drift) + " Hz/s, " + std::to_string(static_cast<int>(snr)) + " dB: sent '" + overs[0] + "' / '" +
                overs[1] + "', heard '" + heard + "'";
  }
  EXPECT_LE(errors, 2u) << "in 12 contacts" << report;
}

// BPSK31 through a pause of noise: the carrier loop learnt the drift of its frequency from
// the noise too (faded, but never held), walked a hertz or two off and pulled in again only
// seconds into the reply: a third of an over lost at -10 dB. A station that sends three
// overs 20 s apart reads each from its first character, AFC on or off, through the
// receiver and the window.
TEST_F(RttyOnTheBand, BpskReplyAfterAPauseReadsFromItsFirstCharacter) {
  struct Case {
    int rate;
    double snrDb;
    unsigned seed;
  };
  const Case cases[] = {{8000, -10, 11}, {8000, -10, 12}, {48000, 0, 13}};
  for (const Case& c : cases) {
    Scene s;
    s.rate = c.rate;
    s.snrDb = c.snrDb;
    s.seed = c.seed;
    s.marker = true;
    std::vector<std::string> overs;
    double at = 1;
    for (unsigned i = 0; i < 3; ++i) {
      overs.push_back(PskText(40, 70 + 10 * (c.seed - 11) + i));
      s.overs.push_back(Over{overs.back(), at, 1500, sndmodem::Mode::Bpsk});
      at += static_cast<double>(modemtest::Psk31Keying(overs.back(), 8000).size()) / 8000 + 20;
    }
    const std::string wav = Make(s);
    for (bool afc : {true, false}) {
      SCOPED_TRACE(std::to_string(c.rate) + " Hz sound, " + std::to_string(static_cast<int>(c.snrDb)) + " dB, seed " +
                   std::to_string(c.seed) + ", AFC " + (afc ? "on" : "off"));
      const Timed t = ReceiveTimed(wav, sndmodem::Mode::Bpsk, 1500, afc);
      EXPECT_LE(modemtest::OversErrors(t.text, overs), 3u) << "sent:  " << overs[0] << " / " << overs[1] << " / " << overs[2]
                                                           << "\nheard: " << t.text;
      const modemtest::WindowHeard h = modemtest::WindowHearsBpsk(wav, afc);
      ASSERT_TRUE(h.ended) << "the recording was not read to its end";
      EXPECT_LE(modemtest::OversErrors(h.text, overs), 3u) << "the window heard: " << h.text;
    }
  }
}

// BPSK31 replying off the first over's frequency, or drifting through the pause: the channel
// held the station and searched only 12.5 Hz from it, its squelch closed 15 Hz off, and the reply
// printed nothing. It reads from its first character with AFC on, as the receiver of
// tests/support/psk31_rx.h reads it; AFC off reads no more.
TEST_F(RttyOnTheBand, BpskReplyOffTheLastStationReadsFromItsFirstCharacter) {
  struct Case {
    int rate;
    double move, pause, drift;
  };
  const Case cases[] = {{8000, 20, 20, 0}, {48000, -30, 20, 0}, {8000, 25, 5, 0}, {8000, 0, 20, -1}};
  unsigned seed = 40;
  for (const Case& c : cases) {
    ++seed;
    const std::vector<std::string> overs{PskText(30, 400 + seed), PskText(30, 500 + seed)};
    const double replyAt = 1 + static_cast<double>(modemtest::Psk31Keying(overs[0], 8000).size()) / 8000 + c.pause;
    Scene s;
    s.rate = c.rate;
    s.snrDb = 0;
    s.seed = seed;
    s.marker = true;
    s.overs = {Over{overs[0], 1, 1500, sndmodem::Mode::Bpsk, c.drift},
               Over{overs[1], replyAt, 1500 + c.move + c.drift * (replyAt - 1), sndmodem::Mode::Bpsk, c.drift}};
    const std::string wav = Make(s);
    const auto w = audio::ReadWave(wav);
    ASSERT_TRUE(w.has_value());
    const std::string theirs = modemtest::Psk31Rx(w->samples, w->rate);
    size_t withoutAfc = 0;
    for (bool afc : {false, true}) {
      SCOPED_TRACE(std::to_string(c.rate) + " Hz sound, the reply " + std::to_string(static_cast<int>(c.move)) + " Hz off after " +
                   std::to_string(static_cast<int>(c.pause)) + " s, drift " + std::to_string(c.drift) + " Hz/s, AFC " +
                   (afc ? "on" : "off"));
      const modemtest::WindowHeard h = modemtest::WindowHearsBpsk(wav, afc);
      ASSERT_TRUE(h.ended) << "the recording was not read to its end";
      const size_t errors = modemtest::OversErrors(h.text, overs);
      if (!afc) {
        withoutAfc = errors;
        continue;
      }
      const std::string report = "sent:  " + overs[0] + " / " + overs[1] + "\nheard: " + h.text + "\nthe other receiver: " + theirs;
      EXPECT_LE(errors, 3u) << report;
      EXPECT_LE(errors, withoutAfc) << report;
      EXPECT_LE(errors, modemtest::OversErrors(theirs, overs) + 3) << report;
    }
  }
}

// RTTY with AFC on, tuned where only noise is: the search reads the averaged spectrum, not the
// first quarter second's (where noise alone stands out as a pair of tones now and then). It
// moved the channel up to 100 Hz onto noise at once, and where it then took that noise for a
// station held, stayed deaf for a minute to the station that came 60 Hz from it: the window's
// marker channel in the -150 Hz case above, so that the test never ended. The channel set up
// as the window sets its sub channel while the sound runs (BPSK at 1000 Hz first, then RTTY at
// the marker's tones); over noise seeds and where the recording starts against the view's
// blocks, it stays put through the noise and reads the station that comes.
TEST_F(RttyOnTheBand, SearchStaysOffNoiseAndFindsTheStationThatComes) {
  size_t moved = 0, missed = 0, cases = 0;
  for (int rate : {8000, 48000})
    for (unsigned seed = 1; seed <= 3; ++seed) {
      Scene s;
      s.rate = rate;
      s.snrDb = 10;
      s.seed = seed;
      s.seconds = 12;
      s.marker = true;                    // the station: at kMarkerHz, after the noise
      s.overs = {Over{"RYRY", 2, 1500}};  // sets the noise's level; far from the channel
      const std::string wav = Make(s);
      const auto w = audio::ReadWave(wav);
      ASSERT_TRUE(w.has_value());
      const std::vector<float> x = sndmodem::ToModemRate(w->samples, w->rate);
      const size_t noiseEnd = static_cast<size_t>(12 * sndmodem::kRate);
      for (size_t skip = 0; skip < 2048; skip += 173) {
        ++cases;
        sndmodem::Receiver rx;
        std::string out;
        rx.Configure(sndmodem::Mode::Bpsk, 31.25, 1);
        rx.SetCarrier(1000);
        rx.Process(x.data() + skip, sndmodem::kRate / 2, out);
        rx.Configure(sndmodem::Mode::Rtty, 45.45, 1);
        rx.SetCarrier(modemtest::kMarkerHz);
        rx.SetAfc(true);
        const size_t from = skip + sndmodem::kRate / 2;
        rx.Process(x.data() + from, noiseEnd - from, out);
        const double there = rx.Carrier();
        out.clear();
        rx.Process(x.data() + noiseEnd, x.size() - noiseEnd, out);
        const std::string where = std::to_string(rate) + " Hz sound, seed " + std::to_string(seed) + ", from sample " +
                                  std::to_string(skip);
        if (std::fabs(there - modemtest::kMarkerHz) > 5) {
          ++moved;
          ADD_FAILURE() << where << ": the channel moved to " << there << " Hz on noise";
        }
        if (out.find("END") == std::string::npos) {
          ++missed;
          ADD_FAILURE() << where << ": heard '" << out << "', the channel at " << rx.Carrier() << " Hz";
        }
      }
    }
  EXPECT_EQ(moved, 0u) << "of " << cases;
  EXPECT_EQ(missed, 0u) << "of " << cases;
}

}  // namespace
