// RTTY 45.45 as the operator reads it: the digital-mode window (its "file:" sound input, the
// sound-card modem) beside minimodem on the same recordings, made apart from this modem:
// minimodem sends every over, sox makes the noise and mixes (tests/support/rtty_scene.h).
// A measurement, not a test: it prints tables.
//
// Neighbour: the held station at 1500 Hz sends an over, pauses 20 s and replies; an equal
// neighbour OFF Hz away starts 3 s into the pause and sends on into the reply. CER of the
// held station's text (both overs), AFC on and off.
// Noise: characters printed per minute of noise alone, and in the pauses of a station that
// sends three overs 20 s apart (the noise before, between and after its overs), with the
// CER of its overs beside.
//
// BPSK31 (--only=bpsk; the overs by tests/support/psk31_over.h): the held station sends an over,
// pauses 20 s and replies; an equal neighbour OFF Hz away (within the search's reach) sends from
// 3 s into the pause to the reply's end. Characters printed a minute of the pause, and the CER
// of the station's overs, AFC on and off; then characters a minute of noise alone (minimodem's
// RTTY on the same noise beside) and in the pauses of a station alone.
//
// Faint (--only=faint, levels -13,-14,-15 unless given): a station near where it no longer reads,
// over / 15 s pause / reply, an equal neighbour in the pause; where the channel went and the
// reply's CER beside minimodem's.
//
//   rtty_window [--rates=8000,48000] [--snr=0] [--offsets=60,100,150] [--levels=10,0,-10]
//               [--runs=2] [--only=neighbour|noise|bpsk|faint|contact] [--modes=rtty,bpsk] [--cases=TEXT] [--direct] [--show]
// --direct: the modem's receiver on the recording at the modem's rate, without the window.
// BPSK defaults: --snr=10 --offsets=40,50,60.
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/clock/test_clock.h"
#include "platform/files/files.h"
#include "platform/modem/dsp.h"
#include "platform/modem/resample.h"
#include "platform/ui/form.h"
#include "sound/kvovarif.h"
#include "tests/support/modem_channel.h"
#include "tests/support/psk31_over.h"
#include "tests/support/psk31_rx.h"
#include "tests/support/rtty_scene.h"
#include "tests/support/rtty_window.h"

namespace {

namespace fs = std::filesystem;
using modemtest::Over;
using modemtest::Scene;

struct Options {
  std::vector<int> rates{8000, 48000};
  double snr = 0;
  std::vector<double> offsets{60, 100, 150};
  std::vector<double> levels{10, 0, -10};
  unsigned runs = 2;
  std::string only;
  std::vector<std::string> modes{"rtty", "bpsk"};
  std::string cases;  // contact: only the rows whose name holds this
  bool direct = false, show = false;
};

std::vector<double> Numbers(const char* s) {
  std::vector<double> out;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, ',')) out.push_back(std::atof(part.c_str()));
  return out;
}

std::string Plain(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

// The receiver of the window (or the modem's receiver alone) and minimodem on one recording.
struct Heard {
  std::string window, minimodem;
  bool ended = true;
};

Heard Hear(const Options& o, const std::string& wav, bool afc, sndmodem::Mode mode = sndmodem::Mode::Rtty,
           bool minimodem = true) {
  Heard h;
  const bool rtty = mode == sndmodem::Mode::Rtty;
  if (o.direct) {
    const auto w = audio::ReadWave(wav);
    if (w) {
      const std::vector<float> x = sndmodem::ToModemRate(w->samples, w->rate);
      sndmodem::Receiver rx;
      rx.Configure(mode, rtty ? 45.45 : 31.25, 1);
      rx.SetCarrier(1500);
      rx.SetAfc(afc);
      rx.Process(x.data(), x.size(), h.window);
      h.window = Plain(h.window);
    }
  } else {
    const auto r = rtty ? modemtest::WindowHearsRtty(wav, afc) : modemtest::WindowHearsBpsk(wav, afc);
    h.window = r.text;
    h.ended = r.ended;
  }
  if (minimodem) h.minimodem = Plain(modemtest::MinimodemRx(wav));
  return h;
}

// BPSK31 text psk31_over.h sends: lower-case letters and spaces.
std::string PskText(size_t n, unsigned seed) {
  std::string t = modemtest::RandomText(sndmodem::Mode::Bpsk, n, seed);
  for (char& c : t) {
    if (c >= '0' && c <= '9') c = static_cast<char>('a' + (c - '0'));
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ' ' && (c < 'a' || c > 'z')) c = 'e';
  }
  return t;
}

// Seconds psk31_over.h takes to send the text.
double PskSeconds(const std::string& text) {
  return static_cast<double>(modemtest::Psk31Keying(text, 8000).size()) / 8000;
}

std::string Temp() {
  const fs::path f = fs::temp_directory_path() / ("torvin-rtty-window-" + std::to_string(::getpid()));
  fs::create_directories(f);
  return f.string();
}

void NeighbourTable(const Options& o, const std::string& dir) {
  std::printf("\nNeighbour: the held station at 1500 Hz, over / 20 s pause / reply; an equal neighbour from 3 s into the\n"
              "pause on into the reply; %+g dB in 2500 Hz; CER %% of the held station's text (%u runs a cell)\n",
              o.snr, o.runs);
  std::printf("%7s %8s %12s %12s %12s\n", "rate", "offset", "AFC on", "AFC off", "minimodem");
  for (int rate : o.rates)
    for (double off : o.offsets)
      for (double sign : {1.0, -1.0}) {
        double errors[3] = {}, sent = 0;
        bool ended = true;
        for (unsigned run = 0; run < o.runs; ++run) {
          const std::string a1 = modemtest::RandomText(sndmodem::Mode::Rtty, 60, 40 + run);
          const std::string a2 = modemtest::RandomText(sndmodem::Mode::Rtty, 60, 50 + run);
          const std::string b = modemtest::RandomText(sndmodem::Mode::Rtty, 180, 60 + run);
          const double over = 60 * 0.165 + 0.5;  // seconds of 60 characters
          Scene s;
          s.rate = rate;
          s.snrDb = o.snr;
          s.seed = 3 + run;
          s.marker = !o.direct;
          s.overs = {Over{a1, 1, 1500}, Over{b, 1 + over + 3, 1500 + sign * off}, Over{a2, 1 + over + 20, 1500}};
          const std::string wav = dir + "/neighbour.wav";
          if (!modemtest::MakeScene(s, wav, dir + "/parts")) {
            std::printf("cannot make the recording (minimodem, sox)\n");
            return;
          }
          const std::string text = a1 + a2;
          sent += static_cast<double>(text.size());
          for (int afc = 0; afc < 2; ++afc) {
            const Heard h = Hear(o, wav, afc == 0);
            ended &= h.ended;
            errors[afc] += static_cast<double>(modemtest::EditDistance(text, h.window));
            if (afc == 0) errors[2] += static_cast<double>(modemtest::EditDistance(text, h.minimodem));
            if (o.show)
              std::printf("  sent:      %s\n  AFC %s:    %s\n  minimodem: %s\n", text.c_str(), afc == 0 ? "on " : "off",
                          h.window.c_str(), h.minimodem.c_str());
          }
        }
        std::printf("%7d %+8.0f %11.1f%% %11.1f%% %11.1f%%%s\n", rate, sign * off, 100 * errors[0] / sent,
                    100 * errors[1] / sent, 100 * errors[2] / sent, ended ? "" : "  (a recording not read to its end)");
        std::fflush(stdout);
      }
}

// Errors in the reply alone: the first over where it reads best, then the reply where it reads
// best after it.
size_t ReplyErrors(const std::string& got, const std::string& first, const std::string& reply) {
  const size_t from = modemtest::Locate(got, 0, first).second;
  const auto [a, b] = modemtest::Locate(got, from, reply);
  return modemtest::EditDistance(reply, got.substr(a, b - a));
}

// Faint: the station at 1500 Hz at LEVEL dB sends an over of 30 characters, pauses 15 s
// and replies with 30; an equal neighbour OFF Hz away starts 3 s into the pause and sends on
// into the reply. The modem's receiver alone (AFC on) counts where the channel left the
// station (more than 10 Hz off from the pause on) and where it ended off it; CER of the reply
// (where it reads best after the first over) through the modem's receiver, the window and
// minimodem.
void FaintTable(const Options& o, const std::string& dir) {
  std::printf("\nFaint: the station at 1500 Hz, over / 15 s pause / reply (30 characters each); an equal neighbour\n"
              "from 3 s into the pause on into the reply; the channel left its station (receiver alone, AFC on: more\n"
              "than 10 Hz off from the pause on; ended off it) of %u runs; CER %% of the reply: the receiver alone,\n"
              "the window, minimodem, and the receiver's (AFC on) and minimodem's text against a reply not sent\n"
              "(chance: what a reader that reads nothing of the reply scores)\n",
              o.runs);
  std::printf("%7s %6s %7s %5s %6s %9s %9s %9s %9s %9s %9s %9s\n", "rate", "level", "offset", "left", "ended", "rx on",
              "rx off", "win on", "win off", "minimodem", "chance rx", "chance mm");
  double total[7] = {}, totalSent = 0;
  size_t totalLeft = 0, totalEnded = 0;
  for (int rate : o.rates)
    for (double level : o.levels)
      for (double off : o.offsets)
        for (double sign : {1.0, -1.0}) {
          double errors[7] = {}, sent = 0;
          size_t left = 0, endedOff = 0;
          bool ended = true;
          for (unsigned run = 0; run < o.runs; ++run) {
            const unsigned seed = 300 + 7 * run + static_cast<unsigned>(off);
            const std::string first = modemtest::RandomText(sndmodem::Mode::Rtty, 30, seed);
            const std::string reply = modemtest::RandomText(sndmodem::Mode::Rtty, 30, seed + 1000);
            const std::string b = modemtest::RandomText(sndmodem::Mode::Rtty, 150, seed + 2000);
            const std::string decoy = modemtest::RandomText(sndmodem::Mode::Rtty, 30, seed + 3000);
            const double over = 30 * 0.165 + 0.5;
            Scene s;
            s.rate = rate;
            s.snrDb = level;
            s.seed = 5 + run + (sign > 0 ? 0 : 40);
            s.marker = true;
            s.overs = {Over{first, 1, 1500}, Over{b, 1 + over + 3, 1500 + sign * off}, Over{reply, 1 + over + 15, 1500}};
            const std::string wav = dir + "/faint.wav";
            if (!modemtest::MakeScene(s, wav, dir + "/parts")) {
              std::printf("cannot make the recording (minimodem, sox)\n");
              return;
            }
            sent += static_cast<double>(reply.size());
            const auto w = audio::ReadWave(wav);
            if (!w) return;
            const std::vector<float> x = sndmodem::ToModemRate(w->samples, w->rate);
            const size_t pause = static_cast<size_t>((1 + over) * sndmodem::kRate);
            std::string shown[5];
            for (int afc = 0; afc < 2; ++afc) {
              sndmodem::Receiver rx;
              rx.Configure(sndmodem::Mode::Rtty, 45.45, 1);
              rx.SetCarrier(1500);
              rx.SetAfc(afc == 0);
              std::string heard;
              double furthest = 0;
              for (size_t i = 0; i < x.size(); i += 256) {
                rx.Process(x.data() + i, std::min<size_t>(256, x.size() - i), heard);
                if (i >= pause) furthest = std::max(furthest, std::fabs(rx.Carrier() - 1500));
              }
              if (afc == 0) {
                left += furthest > 10;
                endedOff += std::fabs(rx.Carrier() - 1500) > 10;
              }
              shown[afc] = Plain(heard);
              const auto h = modemtest::WindowHearsRtty(wav, afc == 0);
              ended &= h.ended;
              shown[2 + afc] = h.text;
            }
            shown[4] = Plain(modemtest::MinimodemRx(wav));
            for (int k = 0; k < 5; ++k) errors[k] += static_cast<double>(ReplyErrors(shown[k], first, reply));
            errors[5] += static_cast<double>(ReplyErrors(shown[0], first, decoy));
            errors[6] += static_cast<double>(ReplyErrors(shown[4], first, decoy));
            if (o.show) {
              std::printf("  sent:      %s / %s\n", first.c_str(), reply.c_str());
              const char* names[5] = {"rx on", "rx off", "win on", "win off", "minimodem"};
              for (int k = 0; k < 5; ++k) std::printf("  %-10s %s\n", names[k], shown[k].c_str());
            }
          }
          for (int k = 0; k < 7; ++k) total[k] += errors[k];
          totalSent += sent;
          totalLeft += left;
          totalEnded += endedOff;
          std::printf("%7d %+6.0f %+7.0f %5zu %6zu", rate, level, sign * off, left, endedOff);
          for (int k = 0; k < 7; ++k) std::printf(" %8.1f%%", 100 * errors[k] / sent);
          std::printf("%s\n", ended ? "" : "  (a recording not read to its end)");
          std::fflush(stdout);
        }
  if (totalSent > 0) {
    std::printf("%7s %6s %7s %5zu %6zu", "all", "", "", totalLeft, totalEnded);
    for (int k = 0; k < 7; ++k) std::printf(" %8.1f%%", 100 * total[k] / totalSent);
    std::printf("\n");
  }
}

void NoiseTable(const Options& o, const std::string& dir) {
  std::printf("\nNoise: characters printed a minute, of noise alone (60 s) and in the pauses of a station that sends three\n"
              "overs of 40 characters 20 s apart (CER %% of its overs, each where it reads best, beside); %u runs a cell\n",
              o.runs);
  std::printf("%7s %-12s %10s %10s %10s %10s %10s %10s\n", "rate", "noise", "AFC on", "AFC off", "minimodem", "CER on",
              "CER off", "CER mm");
  for (int rate : o.rates) {
    std::vector<double> cases{999};  // noise alone
    cases.insert(cases.end(), o.levels.begin(), o.levels.end());
    for (double level : cases) {
      double printed[3] = {}, errors[3] = {}, minutes = 0, sent = 0;
      bool ended = true;
      for (unsigned run = 0; run < o.runs; ++run) {
        Scene s;
        s.rate = rate;
        s.seed = 11 + run;
        s.marker = !o.direct;
        std::vector<std::string> overs;
        double pause = 0;
        if (level == 999) {
          s.seconds = 60;
          s.snrDb = 0;  // against a full-scale tone: the level of the 0 dB rows
          pause = 60;
        } else {
          s.snrDb = level;
          double at = 1;
          for (unsigned i = 0; i < 3; ++i) {
            overs.push_back(modemtest::RandomText(sndmodem::Mode::Rtty, 40, 70 + 10 * run + i));
            s.overs.push_back(Over{overs.back(), at, 1500});
            at += 40 * 0.165 + 0.5 + 20;
          }
          // the noise before the first over, between them and after the last
          pause = 1 + 2 * 20 + 1;
        }
        const std::string wav = dir + "/noise.wav";
        if (!modemtest::MakeScene(s, wav, dir + "/parts")) {
          std::printf("cannot make the recording (minimodem, sox)\n");
          return;
        }
        minutes += pause / 60;
        std::string text;
        for (const auto& p : overs) text += p;
        sent += static_cast<double>(text.size());
        for (int afc = 0; afc < 2; ++afc) {
          const Heard h = Hear(o, wav, afc == 0);
          ended &= h.ended;
          printed[afc] += static_cast<double>(modemtest::OutsideOvers(h.window, overs));
          errors[afc] += static_cast<double>(modemtest::OversErrors(h.window, overs));
          if (afc == 0) {
            printed[2] += static_cast<double>(modemtest::OutsideOvers(h.minimodem, overs));
            errors[2] += static_cast<double>(modemtest::OversErrors(h.minimodem, overs));
          }
          if (o.show)
            std::printf("  AFC %s:    %s\n  minimodem: %s\n", afc == 0 ? "on " : "off", h.window.c_str(), h.minimodem.c_str());
        }
      }
      char name[32];
      if (level == 999)
        std::snprintf(name, sizeof name, "alone");
      else
        std::snprintf(name, sizeof name, "pauses %+.0f dB", level);
      std::printf("%7d %-12s %10.1f %10.1f %10.1f", rate, name, printed[0] / minutes, printed[1] / minutes, printed[2] / minutes);
      if (sent > 0)
        std::printf(" %9.1f%% %9.1f%% %9.1f%%", 100 * errors[0] / sent, 100 * errors[1] / sent, 100 * errors[2] / sent);
      std::printf("%s\n", ended ? "" : "  (a recording not read to its end)");
      std::fflush(stdout);
    }
  }
}

void BpskTable(const Options& o, const std::string& dir) {
  using sndmodem::Mode;
  std::printf("\nBPSK31 neighbour in the pause: the held station at 1500 Hz, over / 20 s pause / reply (40 characters\n"
              "each); an equal neighbour from 3 s into the pause to the reply's end; %+g dB in 2500 Hz; characters printed\n"
              "a minute of the pause (all printed outside the station's overs), and CER %% of the station's overs;\n"
              "%u runs a cell\n",
              o.snr, o.runs);
  std::printf("%7s %8s %10s %10s %10s %10s\n", "rate", "offset", "AFC on", "AFC off", "CER on", "CER off");
  for (int rate : o.rates)
    for (double off : o.offsets)
      for (double sign : {1.0, -1.0}) {
        double printed[2] = {}, errors[2] = {}, minutes = 0, sent = 0;
        bool ended = true;
        for (unsigned run = 0; run < o.runs; ++run) {
          const std::vector<std::string> overs{PskText(40, 140 + run), PskText(40, 150 + run)};
          const double first = PskSeconds(overs[0]), second = PskSeconds(overs[1]);
          const double pause = 20;
          // the neighbour sends from 3 s into the pause to the reply's end
          std::string b = PskText(400, 160 + run);
          while (!b.empty() && PskSeconds(b) > pause - 3 + second) b.pop_back();
          Scene s;
          s.rate = rate;
          s.snrDb = o.snr;
          s.seed = 3 + run;
          s.marker = !o.direct;
          s.overs = {Over{overs[0], 1, 1500, Mode::Bpsk}, Over{b, 1 + first + 3, 1500 + sign * off, Mode::Bpsk},
                     Over{overs[1], 1 + first + pause, 1500, Mode::Bpsk}};
          const std::string wav = dir + "/bpsk.wav";
          if (!modemtest::MakeScene(s, wav, dir + "/parts")) {
            std::printf("cannot make the recording (minimodem, sox)\n");
            return;
          }
          minutes += pause / 60;
          sent += static_cast<double>(overs[0].size() + overs[1].size());
          for (int afc = 0; afc < 2; ++afc) {
            const Heard h = Hear(o, wav, afc == 0, Mode::Bpsk, false);
            ended &= h.ended;
            printed[afc] += static_cast<double>(modemtest::OutsideOvers(h.window, overs));
            errors[afc] += static_cast<double>(modemtest::OversErrors(h.window, overs));
            if (o.show)
              std::printf("  sent:      %s / %s\n  AFC %s:    %s\n", overs[0].c_str(), overs[1].c_str(), afc == 0 ? "on " : "off",
                          h.window.c_str());
          }
        }
        std::printf("%7d %+8.0f %10.1f %10.1f %9.1f%% %9.1f%%%s\n", rate, sign * off, printed[0] / minutes, printed[1] / minutes,
                    100 * errors[0] / sent, 100 * errors[1] / sent, ended ? "" : "  (a recording not read to its end)");
        std::fflush(stdout);
      }

  std::printf("\nBPSK31 noise: characters printed a minute of noise alone (60 s; minimodem's RTTY on the same noise\n"
              "beside) and in the pauses of a station alone that sends three overs of 40 characters 20 s apart (CER %%\n"
              "of its overs beside); %u runs a cell\n",
              o.runs);
  std::printf("%7s %-12s %10s %10s %10s %10s %10s\n", "rate", "noise", "AFC on", "AFC off", "minimodem", "CER on", "CER off");
  for (int rate : o.rates) {
    std::vector<double> cases{999};  // noise alone
    cases.insert(cases.end(), o.levels.begin(), o.levels.end());
    for (double level : cases) {
      double printed[3] = {}, errors[2] = {}, minutes = 0, sent = 0;
      bool ended = true;
      for (unsigned run = 0; run < o.runs; ++run) {
        Scene s;
        s.rate = rate;
        s.seed = 11 + run;
        s.marker = !o.direct;
        std::vector<std::string> overs;
        double pause = 0;
        if (level == 999) {
          s.seconds = 60;
          s.snrDb = 0;
          pause = 60;
        } else {
          s.snrDb = level;
          double at = 1;
          for (unsigned i = 0; i < 3; ++i) {
            overs.push_back(PskText(40, 70 + 10 * run + i));
            s.overs.push_back(Over{overs.back(), at, 1500, Mode::Bpsk});
            at += PskSeconds(overs.back()) + 20;
          }
          pause = 1 + 2 * 20 + 1;
        }
        const std::string wav = dir + "/noise.wav";
        if (!modemtest::MakeScene(s, wav, dir + "/parts")) {
          std::printf("cannot make the recording (minimodem, sox)\n");
          return;
        }
        minutes += pause / 60;
        for (const auto& p : overs) sent += static_cast<double>(p.size());
        for (int afc = 0; afc < 2; ++afc) {
          const Heard h = Hear(o, wav, afc == 0, Mode::Bpsk, afc == 0 && level == 999);
          ended &= h.ended;
          printed[afc] += static_cast<double>(modemtest::OutsideOvers(h.window, overs));
          errors[afc] += static_cast<double>(modemtest::OversErrors(h.window, overs));
          if (afc == 0 && level == 999) printed[2] += static_cast<double>(h.minimodem.size());
          if (o.show) std::printf("  AFC %s:    %s\n", afc == 0 ? "on " : "off", h.window.c_str());
        }
      }
      char name[32];
      if (level == 999)
        std::snprintf(name, sizeof name, "alone");
      else
        std::snprintf(name, sizeof name, "pauses %+.0f dB", level);
      std::printf("%7d %-12s %10.1f %10.1f", rate, name, printed[0] / minutes, printed[1] / minutes);
      if (level == 999)
        std::printf(" %10.1f", printed[2] / minutes);
      else
        std::printf(" %10s %9.1f%% %9.1f%%", "", 100 * errors[0] / sent, 100 * errors[1] / sent);
      std::printf("%s\n", ended ? "" : "  (a recording not read to its end)");
      std::fflush(stdout);
    }
  }
}

// The ordinary contact, RTTY 45.45 or BPSK31 (--only=contact, --modes=rtty,bpsk): the station
// the channel holds (at 1500 Hz) sends an over, pauses and replies, as a station does:
//   reply J:      the reply J Hz from the first over (a station answering off frequency, or
//                 retuned between overs);
//   drift D:      the station drifts D Hz a second from its first over's start through its reply;
//   start J:      a fresh channel at 1500 Hz, one over from a station J Hz off (clicked off tune);
//   neighbour:    a neighbour at +10 dB sending only in the pause, the reply on 1500 Hz (the
//                 neighbour must never take the channel).
// CER % of the reply (where it reads best after the first over; "start": the over) through the
// window, AFC on and off, beside a peer on the same audio: minimodem (RTTY) and the BPSK31
// receiver of tests/support/psk31_rx.h, both tuned to 1500 Hz; and the characters printed
// outside the overs a minute of pause (AFC on), and on the neighbour rows the CER of both overs.
struct ContactCase {
  std::string name;
  double move = 0;        // the reply's carrier from the first over's (Hz)
  double drift = 0;       // Hz a second, the whole contact
  double pause = 20;      // seconds between the overs
  double snr = 0;         // dB in 2500 Hz
  bool fresh = false;     // one over, the channel tuned to 1500 Hz
  double neighbour = 0;   // a neighbour this far off, sending only in the pause (+10 dB)
};

std::vector<ContactCase> ContactCases(sndmodem::Mode mode, double snr) {
  const bool rtty = mode == sndmodem::Mode::Rtty;
  std::vector<ContactCase> cases;
  char name[64];
  for (double j : {-50.0, -40.0, -30.0, -20.0, -10.0, 10.0, 20.0, 30.0, 40.0, 50.0}) {
    std::snprintf(name, sizeof name, "reply %+.0f", j);
    cases.push_back({name, j, 0, 20, snr});
  }
  for (double j : {-30.0, 30.0}) {
    std::snprintf(name, sizeof name, "reply %+.0f, %+.0f dB", j, snr + 10);
    cases.push_back({name, j, 0, 20, snr + 10});
    std::snprintf(name, sizeof name, "reply %+.0f, 5 s pause", j);
    cases.push_back({name, j, 0, 5, snr});
  }
  for (double d : rtty ? std::vector<double>{-1, -0.5, 0.5, 1} : std::vector<double>{-2, -1, 1, 2}) {
    std::snprintf(name, sizeof name, "drift %+.1f Hz/s", d);
    cases.push_back({name, 0, d, 20, snr});
  }
  for (double j : rtty ? std::vector<double>{-120, -100, -75, -50, -20, 20, 50, 75, 100, 120}
                       : std::vector<double>{-60, -50, -40, -30, -20, 20, 30, 40, 50, 60}) {
    std::snprintf(name, sizeof name, "start %+.0f", j);
    ContactCase c{name, j, 0, 0, snr};
    c.fresh = true;
    cases.push_back(c);
  }
  for (double n : rtty ? std::vector<double>{-60, 60} : std::vector<double>{-40, 40}) {
    std::snprintf(name, sizeof name, "neighbour %+.0f, +10 dB", n);
    ContactCase c{name, 0, 0, 20, snr};
    c.neighbour = n;
    cases.push_back(c);
  }
  return cases;
}

void ContactTable(const Options& o, const std::string& dir, sndmodem::Mode mode) {
  using sndmodem::Mode;
  const bool rtty = mode == Mode::Rtty;
  const size_t chars = rtty ? 60 : 40;
  std::printf("\n%s, the ordinary contact: over / pause / reply (%zu characters each) of the station at 1500 Hz, %+g dB in\n"
              "2500 Hz unless said; CER %% of the reply (start: of the over; neighbour: of both overs), %u runs a cell;\n"
              "characters printed outside the overs a minute (AFC on)\n",
              rtty ? "RTTY 45.45" : "BPSK31", chars, o.snr, o.runs);
  std::printf("%7s %-24s %9s %9s %9s %9s\n", "rate", "case", "AFC on", "AFC off", rtty ? "minimodem" : "psk peer", "outside");
  for (int rate : o.rates)
    for (const ContactCase& c : ContactCases(mode, o.snr)) {
      if (c.name.find(o.cases) == std::string::npos) continue;
      double errors[3] = {}, sent = 0, outside = 0, minutes = 0;
      bool ended = true;
      for (unsigned run = 0; run < o.runs; ++run) {
        const unsigned seed = 500 + 17 * run;
        auto text = [&](size_t n, unsigned k) { return rtty ? modemtest::RandomText(Mode::Rtty, n, k) : PskText(n, k); };
        auto seconds = [&](const std::string& t) { return rtty ? static_cast<double>(t.size()) * 0.165 + 0.5 : PskSeconds(t); };
        const std::string first = text(chars, seed), reply = text(chars, seed + 1000);
        Scene s;
        s.rate = rate;
        s.snrDb = c.snr;
        s.seed = 3 + run;
        s.marker = !o.direct;
        std::vector<std::string> overs;
        if (c.fresh) {
          overs = {first};
          s.overs = {Over{first, 1, 1500 + c.move, mode}};
        } else {
          overs = {first, reply};
          const double replyAt = 1 + seconds(first) + c.pause;
          s.overs = {Over{first, 1, 1500, mode, c.drift}, Over{reply, replyAt, 1500 + c.move + c.drift * (replyAt - 1), mode, c.drift}};
          if (c.neighbour != 0) {
            // from 3 s into the pause to some 5 s before the reply, 10 dB over the station
            std::string b = text(400, seed + 2000);
            while (!b.empty() && seconds(b) > c.pause - 8) b.pop_back();
            s.overs.push_back(Over{b, 1 + seconds(first) + 3, 1500 + c.neighbour, mode, 0, 10});
          }
          minutes += (c.pause + 1) / 60;
        }
        const std::string wav = dir + "/contact.wav";
        if (!modemtest::MakeScene(s, wav, dir + "/parts")) {
          std::printf("cannot make the recording (minimodem, sox)\n");
          return;
        }
        std::string peer;
        if (rtty) {
          peer = Plain(modemtest::MinimodemRx(wav));
        } else {
          const auto w = audio::ReadWave(wav);
          if (w) peer = modemtest::Psk31Rx(w->samples, w->rate);
        }
        auto score = [&](const std::string& got) {
          if (c.fresh || c.neighbour != 0) return static_cast<double>(modemtest::OversErrors(got, overs));
          return static_cast<double>(ReplyErrors(got, first, reply));
        };
        sent += static_cast<double>(c.fresh || c.neighbour != 0 ? first.size() + (c.fresh ? 0 : reply.size()) : reply.size());
        for (int afc = 0; afc < 2; ++afc) {
          const Heard h = Hear(o, wav, afc == 0, mode, false);
          ended &= h.ended;
          errors[afc] += score(h.window);
          if (afc == 0 && !c.fresh) outside += static_cast<double>(modemtest::OutsideOvers(h.window, overs));
          if (o.show) std::printf("  sent:      %s / %s\n  AFC %s:    %s\n", first.c_str(), c.fresh ? "" : reply.c_str(), afc == 0 ? "on " : "off", h.window.c_str());
        }
        errors[2] += score(peer);
        if (o.show) std::printf("  peer:      %s\n", peer.c_str());
      }
      std::printf("%7d %-24s %8.1f%% %8.1f%% %8.1f%%", rate, c.name.c_str(), 100 * errors[0] / sent, 100 * errors[1] / sent,
                  100 * errors[2] / sent);
      if (minutes > 0)
        std::printf(" %9.1f", outside / minutes);
      else
        std::printf(" %9s", "");
      std::printf("%s\n", ended ? "" : "  (a recording not read to its end)");
      std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--only=bpsk") == 0) {
      o.snr = 10;
      o.offsets = {40, 50, 60};
    } else if (std::strcmp(argv[i], "--only=faint") == 0) {
      o.levels = {-13, -14, -15};
    }
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--rates=", 8) == 0) {
      o.rates.clear();
      for (double r : Numbers(a + 8)) o.rates.push_back(static_cast<int>(r));
    }
    if (std::strncmp(a, "--snr=", 6) == 0) o.snr = std::atof(a + 6);
    if (std::strncmp(a, "--offsets=", 10) == 0) o.offsets = Numbers(a + 10);
    if (std::strncmp(a, "--levels=", 9) == 0) o.levels = Numbers(a + 9);
    if (std::strncmp(a, "--runs=", 7) == 0) o.runs = static_cast<unsigned>(std::max(1, std::atoi(a + 7)));
    if (std::strncmp(a, "--only=", 7) == 0) o.only = a + 7;
    if (std::strncmp(a, "--cases=", 8) == 0) o.cases = a + 8;
    if (std::strncmp(a, "--modes=", 8) == 0) {
      o.modes.clear();
      std::stringstream in(a + 8);
      for (std::string m; std::getline(in, m, ',');) o.modes.push_back(m);
    }
    if (std::strcmp(a, "--direct") == 0) o.direct = true;
    if (std::strcmp(a, "--show") == 0) o.show = true;
  }
  if (!modemtest::HaveMinimodem() || !modemtest::HaveSox()) {
    std::fprintf(stderr, "needs minimodem and sox (Debian packages minimodem, sox)\n");
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ui::WindowRegistry windows;
  // the window reads its recordings on a clock of its own, as fast as it takes them
  clk::TestClock clock;
  clock.yieldStep = 0.01;
  const std::string dir = Temp();
  files::SetWorkingFolder(dir);
  std::printf("RTTY 45.45 and BPSK31 through %s beside minimodem 0.24; recordings by minimodem and sox, 16-bit, the stations at "
              "%.3f of full scale\n",
              o.direct ? "the modem's receiver alone" : "the digital-mode window (\"file:\" input)", modemtest::kSceneLevel);
  if (o.only.empty() || o.only == "neighbour") NeighbourTable(o, dir);
  if (o.only.empty() || o.only == "noise") NoiseTable(o, dir);
  if (o.only.empty() || o.only == "bpsk") BpskTable(o, dir);
  if (o.only == "faint") FaintTable(o, dir);
  if (o.only.empty() || o.only == "contact")
    for (const std::string& m : o.modes) ContactTable(o, dir, m == "bpsk" ? sndmodem::Mode::Bpsk : sndmodem::Mode::Rtty);
  windows.Close();
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
