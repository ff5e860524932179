// The Morse decoder's pass: screen mapping per bin, then the stages in turn (level and
// AGC, the key, timing and speed, characters and spaces), the centring, and the start over
// of a decoder that has lost its way; the audio held while it settles.
#include "sound/morse_decoder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/clock/clock.h"

namespace sound {

MorseState& Morse() {
  static MorseState state;
  return state;
}

void ResetMorse() { Morse() = MorseState{}; }

double TickMs() { return clk::Monotonic() * 1000.0; }

double ClampY(double y) { return std::clamp(y, -50.0, 1000.0); }

double BinHeight(const SpectrumFrame& fr, size_t b) {
  const auto& db = *fr.spectrumDb;
  const auto& db2 = *fr.trace2Db;
  return ClampY(fr.traceDifference ? (fr.refLevel + db2[b] - db[b]) / fr.dbPerDiv * 125
                                   : (50 + fr.refLevel - db[b]) / fr.dbPerDiv * 125);
}

void PlainPanel::SetCenterF(int v) {
  if (v < 0 || v > 3000) return;  // the bar's range
  centre = v;
  fmax = v;
  fmin = v / 2.0;
  if (fmax < 200) fmax = 200;
}

// ---------------------------------------------------------------------------------------

MorseDecoder::MorseDecoder(MorseState& state, DecoderPanel& panel, std::function<double()> tickMs)
    : m_(state), panel_(panel), now_(std::move(tickMs)) {}

void MorseDecoder::ClearLevels() {
  centre_.Clear();
  level_.Clear();
  key_.Clear();
}

void MorseDecoder::Samples(const double* samples, int n, double rate) {
  MorseState& m = m_;
  if (!m.DecoderOn || m.AudioHold || panel_.Transmitting()) return;
  const double now = now_();
  const bool silent = std::none_of(samples, samples + std::max(n, 0), [](double v) { return v != 0; });
  level_.InputBlock(silent, now);
  centre_.Feed(samples, n, rate, level_.Muted());
  if (!m.AgcOn) {
    key_.BinsFed();  // the bins decide the key on this block's frame, late
    level_.Keep(samples, n, rate);
    return;
  }
  level_.Feed(samples, n, rate, silent, now);
}

void MorseDecoder::Survey(const double* samples, int n, double rate, int block) {
  if (!m_.DecoderOn || n <= 0) return;
  centre_.Survey(samples, n, rate);
  if (block > 0 && m_.AgcOn && !panel_.Transmitting()) level_.Prime(samples, n, rate, block);
}

void MorseDecoder::Finish(const SpectrumFrame& fr) {
  MorseState& m = m_;
  if (!m.DecoderOn || m.AudioHold) return;
  if (level_.NarrowFed()) level_.DecideRest(fr, now_());
  key_.DecideBinsRest();
  if (m.Key.ToneOn) key_.DropMark();  // the audio ended inside it: heard only in part
  if (!m.Characters.ElementBuffer.empty()) {
    m.Key.CharGapFlag = true;
    GapStep();
  }
  // the over ends, and its last word with it: what comes next is not joined to it
  if (!panel_.Text().Text().empty()) characters_.Separate(std::numeric_limits<double>::infinity());
  level_.ForgetHeard();  // nor is the audio AGC switched on would start from
}

void MorseDecoder::DetectTone(int32_t lastBin, SpectrumFrame& fr) {
  MorseState& m = m_;
  if (panel_.Transmitting()) return;
  // AGC switched off: what the narrow detector heard and has not yet decided is decided
  // now, and the bins decide from here on
  if (level_.NarrowFed() && !m.AgcOn && m.DecoderOn) {
    level_.DecideRest(fr, now_());
    level_.HandOver(fr);
  }
  // AGC switched on: so are the frames whose bins wait
  if (key_.BinsWaiting() && m.AgcOn && m.DecoderOn) key_.DecideBinsRest();
  const double fmin = panel_.FMin();
  const double fmax = panel_.FMax();
  if (!(fmax > fmin)) return;
  const auto& db = *fr.spectrumDb;
  const auto& db2 = *fr.trace2Db;
  auto& tx = *fr.traceX;
  auto& ty = *fr.traceY;
  auto& ty2 = *fr.trace2Y;
  lastBin = std::min<int32_t>(lastBin, static_cast<int32_t>(std::min({db.size(), db2.size(), tx.size()})) - 2);
  const double now = now_();
  size_t k = 0;
  double bandPower = -1;   // the strongest in-band bin's power, for the automatic level
  // With AGC off the key is decided on the bins' heights: this frame's at once, or, while
  // the samples come with the frames, once the centre has had kBinsLateMs to move (a redraw
  // brings no new block and decides nothing). The trace shows the frame as it comes.
  const bool bins = m.DecoderOn && !m.AgcOn && key_.BinsDecide();
  int32_t bandBin = 0;
  for (int32_t i = 0; i <= lastBin; ++i) {
    const auto b = static_cast<size_t>(i);
    // trace points of this bin
    const double y = BinHeight(fr, b);
    ty[k] = y;
    if (fr.showTrace2) ty2[k] = ClampY((50 + fr.refLevel - db2[b] + fr.trace2Offset) / fr.dbPerDiv * 125);
    if (fr.fftSize == 0 || fr.sampleRate == 0) return;
    const float f = static_cast<float>(i / fr.fftSize * fr.sampleRate);

    if (m.DecoderOn) {
      // listening band around the span's centre as the centre bar sets it
      const double centre = fmax - fmin / 2;
      const double half = m.FilterOn ? 5 : 100;
      m.Key.BandLow = centre - half;
      m.Key.BandHigh = centre + half;
      const bool inBand = static_cast<float>(m.Key.BandLow) < f && f < static_cast<float>(m.Key.BandHigh);
      if (!m.BinLock) m.LockedBin = 0;
      const bool allowed = m.LockedBin == 0 || m.LockedBin == i;
      if (m.AgcOn) {
        // the automatic level decides on the band's power after the pass
        if (inBand && allowed) {
          const double p = std::pow(10.0, db[b] / 10);
          if (p > bandPower) {
            bandPower = p;
            bandBin = i;
          }
        }
      }
    }

    double x;
    if (f < fmin)
      x = 0;
    else if (f <= fmax)
      x = (f - fmin) * 1000 / (fmax - fmin);
    else
      break;
    tx[k] = x;
    tx[k + 1] = kTraceEnd;
    if (f >= fmin && f <= fmax) ++k;
  }
  if (!m.DecoderOn) return;
  if (m.AgcOn) {
    if (level_.NarrowFed()) {
      // the frame's own block through the narrow detector (a redraw brings no new block):
      // the key is decided on the block kLateMs back
      level_.DecideDue(fr, now);
    } else {
      if (bandPower >= 0) level_.AutomaticLevel(bandPower, bandBin, fr, now, false);
      key_.GapAt(now);
    }
  } else if (bins) {
    key_.BinsFrame(lastBin, fr, now, fmin, fmax);
  }
  // (the frames kBinsLateMs old are decided before the centring, as a frame decided at once
  // is: a speed cleared as the key goes up puts the centre back to where it was)
  if (!m.AgcOn) key_.DecideBinsDue(now);
  const bool stood = m.Centre.ToneStands;
  centre_.Centre(lastBin, fr, now);
  if (m.Centre.ToneStands && !stood) m.Centre.ToneSince = now;
  // a decoder that writes nothing for a while with a tone standing over the noise all that
  // while has lost its way (a speed or a level taken from noise): it starts over. The time
  // without a tone (a pause between overs) does not count: the next over is heard as the
  // last was.
  if (!m.AudioHold) {
    CharacterState& c = m.Characters;
    if (!(c.LastPrintTime > 0) || c.LastPrintTime > now) c.LastPrintTime = now;
    if (m.Centre.ToneStands && now - std::max(c.LastPrintTime, m.Centre.ToneSince) >= kStartOverMs) StartOver(now);
  }
}

void MorseDecoder::StartOver(double now) {
  characters_.StartOver(now);
  timing_.StartOver();
  key_.StartOver(now);
  level_.StartOver();
}

void MorseDecoder::DecodeAt(double now) {
  MorseState& m = m_;
  const double e = now - m.Key.LastEdgeTime;
  // a mark ended after a lone mark that waited: it is written (it began an over) when this
  // mark came soon enough after it, else it was the noise
  characters_.LoneMarkFollowed();
  if (m.Speed.SeedPending && !m.Key.CharGapFlag && panel_.SpeedLocked()) timing_.SettleSeed();
  if (!panel_.SpeedLocked() && !m.Key.CharGapFlag && !timing_.MarkEnded(e, now)) return;
  if (!m.Characters.ElementBuffer.empty() && m.Key.CharGapFlag) {
    if (!characters_.LoneMark()) characters_.DecodeCharacter();
  } else if (!m.Key.CharGapFlag) {
    // a dot or a dash: 0.7 of the dash estimate
    const bool dash = e >= 0.7 * m.Speed.DashEstimate;
    characters_.AddElement(dash ? '-' : '.', m.Key.ToneStartTime - m.Key.EdgeBeforeTone, e);
    if (!dash) timing_.DotRead(e);
  }
}

void MorseDecoder::GapStep() {
  if (m_.Speed.SeedPending)
    timing_.SettleSeed();
  else
    timing_.ReadFaster();
  DECode();
  // a lone mark that began an over and no mark after it: the noise
  if (characters_.LoneMark() && Now() - m_.Key.LastEdgeTime > m_.Characters.AloneSilence) characters_.ClearElements();
  characters_.Separate(Now() - m_.Key.LastEdgeTime);
}

void SettlingAudio::Start(double clockMs) {
  Clear();
  endMs_ = clockMs + 1000;
}

void SettlingAudio::Keep(const double* block, int n, double rate) {
  if (n <= 0) return;
  if (held_.empty() && rate > 0 && std::all_of(block, block + n, [](double v) { return v == 0; })) {
    endMs_ += 1000.0 * n / rate;  // nothing has come yet
    return;
  }
  if (n != block_) Clear();
  block_ = n;
  held_.insert(held_.end(), block, block + n);
}

void SettlingAudio::Replay(MorseDecoder& decoder, double rate, double& clockMs,
                           const std::function<void(const double*)>& step) {
  const size_t blocks = Blocks();
  if (blocks > 0 && rate > 0) {
    const double blockMs = 1000.0 * block_ / rate;
    decoder.Survey(held_.data(), static_cast<int>(blocks) * block_, rate, block_);
    const double now = clockMs;
    for (size_t k = 0; k < blocks; ++k) {
      clockMs = now - static_cast<double>(blocks - k) * blockMs;
      step(&held_[k * static_cast<size_t>(block_)]);
    }
    clockMs = now;
  }
  Clear();
}

void SettlingAudio::Clear() {
  held_.clear();
  held_.shrink_to_fit();
  block_ = 0;
}

}  // namespace sound
