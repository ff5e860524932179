#include "main/fast_timer.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "accessories/set_scan_f.h"
#include "main/rig_form.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "rig/family.h"
#include "rig/frequency.h"
#include "rig/port.h"
#include "rig/rig_def.h"
#include "rigwin/debug_form.h"
#include "rigdb/fn_form.h"
#include "sound/meter_input.h"

#include "platform/basic/resume.h"

namespace mainwin {

namespace {

using vb::ResumeNext;

// The level of the meter input scaled by the gain slider, at most 99; a gain of 0 is
// taken as 1. True when the level passes the threshold slider.
template <class Window>
bool LevelReached(Window& w) {
  if (w.Slider2.Value() == 0) w.Slider2.Value = 1;
  const long level = std::min<long>(99, static_cast<long>(sound::ReadMeterPeak()) * w.Slider2.Value());
  w.ProgressBar1.Value = static_cast<int>(level);
  return w.ProgressBar1.Value() > 99 - w.Slider1.Value();
}

}  // namespace

bool FastTimer::CountTo(int16_t& count, double period) {
  count = static_cast<int16_t>(std::min(32767, count + TickUnits));
  if (count < period) return false;
  // the units a late tick ran past the moment count towards the next one, so that the
  // moments keep their period on average; a whole period missed is not made up
  count = period >= 1 ? static_cast<int16_t>(std::fmod(count - period, period)) : 0;
  return true;
}

void FastTimer::WireFastTimer() {
  F().Timer1.Timer.set([this] { Timer1_Timer(); });
}

int FastTimer::MeasureTick() {
  const double now = clk::Monotonic();
  if (lastTickAt_ < 0) {
    lastTickAt_ = now;
    return 1;
  }
  // the 10 ms units since the last tick, what is left of a unit carried to the next
  const double units = std::clamp(now - lastTickAt_, 0.0, 60.0) * 100 + tickCarry_;
  lastTickAt_ = now;
  const int whole = std::max(1, static_cast<int>(std::floor(units)));
  tickCarry_ = std::max(0.0, units - whole);
  return whole;
}

void FastTimer::Timer1_Timer() {
  auto& f = F();
  ui::FormRef<RigForm> me(&f);
  TickUnits = MeasureTick();
  ResumeNext([&] {
    if (CountTo(MarkerTicks, 10)) f.SetBusyMark(false);
  });
  ResumeNext([&] { StepBandScan(); });
  if (!me) return;
  ResumeNext([&] { LevelStops(); });
  if (!me) return;
  if (f.ReplyMuteTicks > 0) f.ReplyMuteTicks = static_cast<int16_t>(std::max(0, f.ReplyMuteTicks - TickUnits));
  ResumeNext([&] { SendInitString(); });
  if (!me) return;
  ResumeNext([&] { MeterQuery(); });
  if (!me) return;
  // nothing to look after: the ticks come further apart (at most IdleGap ms) until there is
  if (!HasWork()) f.Timer1.Idle(IdleGap);
}

bool FastTimer::HasWork() {
  auto& f = F();
  if (f.BusyMarkOn || f.ReplyMuteTicks > 0) return true;
  if (f.ModelQuirks().Ftdx) return true;
  if (f.StationOn() && !f.Definition().US7.empty() && !f.InitStringSent && f.MSComm1.PortOpen()) return true;
  if (auto* sf = ui::Forms::find<accessories::SetScanF>())
    if (sf->Visible() || accessories::ScanSettings().BandScanning) return true;
  if (auto* fn = ui::Forms::find<rigdb::FNForm>())
    if (fn->Visible() && accessories::ScanSettings().RecordVuStop) return true;
  return false;
}

void FastTimer::StepBandScan() {
  auto& f = F();
  auto& scan = accessories::ScanSettings();
  ui::FormRef<RigForm> me(&f);
  // asking the scan window creates it (hidden) when it does not exist
  auto& sf = ui::Forms::get<accessories::SetScanF>();
  ui::FormRef<accessories::SetScanF> window(&sf);
  const bool running = scan.BandScanning;
  if (sf.Visible() && running && scan.StartKHz != 0 && scan.EndKHz != 0) {
    if (accessories::ScanStepHold::Held()) return;  // a scan step is under way (its message open)
    clk::DoEvents();
    if (!me) return;
    // Stop pressed meanwhile (or a scan step began): this tick does not step
    if (!window || !scan.BandScanning || accessories::ScanStepHold::Held()) return;
    // the dwell is time: a tick held up by a meter read (either window's level stop) counts
    // the 10 ms units it stood for
    if (CountTo(scan.ScanTicks, scan.DwellSeconds * 100)) {
      accessories::ScanStepHold hold;
      // every write tunes the rig through the display's change event, which may yield: a
      // Stop pressed meanwhile ends the step there
      // from outside the range the scan begins at its start, which is given its dwell like
      // every other frequency (not tuned and left in the same step)
      if (f.Frequency.KHz() < scan.StartKHz || f.Frequency.KHz() > scan.EndKHz) {
        f.ShowFrequency(rig::FrequencyValue::Number(rig::FrequencyValue::HzOf(scan.StartKHz)));
        return;
      }
      int64_t next = f.Frequency.Hz() + rig::FrequencyValue::HzOf(scan.StepKHz);
      if (next > rig::FrequencyValue::HzOf(scan.EndKHz)) next = rig::FrequencyValue::HzOf(scan.StartKHz);
      f.ShowFrequency(rig::FrequencyValue::Number(next));
    }
  } else if (running && (scan.StartKHz == 0 || scan.EndKHz == 0)) {
    // a scan without a range is cancelled, whether the window is shown or not
    accessories::SetBandLevelStop(false);
    accessories::SetBandScan(false);
  }
}

void FastTimer::LevelStops() {
  auto& f = F();
  auto& scan = accessories::ScanSettings();
  ui::FormRef<RigForm> me(&f);
  {
    auto& sf = ui::Forms::get<accessories::SetScanF>();
    ui::FormRef<accessories::SetScanF> window(&sf);
    if (sf.Visible() && scan.BandVuStop) {
      clk::DoEvents();
      if (!me || !window) return;
      if (LevelReached(sf)) accessories::SetBandScan(false);
    }
  }
  auto& fn = ui::Forms::get<rigdb::FNForm>();
  ui::FormRef<rigdb::FNForm> window(&fn);
  if (fn.Visible() && scan.RecordVuStop) {
    clk::DoEvents();
    if (!me || !window) return;
    if (LevelReached(fn)) {
      scan.RecordScanning = false;
    } else if (!sound::MeterInputOpen()) {
      fn.SetLevelStop(false);  // the meter failed (and said why): only an open input feeds this stop
    }
  }
}

void FastTimer::SendInitString() {
  auto& f = F();
  const std::string us7 = f.Definition().US7;
  if (!f.StationOn() || us7.empty() || f.InitStringSent || !f.MSComm1.PortOpen()) return;
  f.InitStringSent = true;
  ui::FormRef<RigForm> me(&f);
  auto monitorShown = [] { return ui::Forms::get<rig::DebugFormF>().Visible(); };
  auto write = [&f](const std::string& bytes) { f.Send(bytes, rig::Reach::Open); };

  if (f.Definition().SendAsHex || f.Definition().RevData) {
    const bool reversed = f.Definition().RevData;
    const long long length = vb::Len(us7);
    // groups of ten digits (five bytes); a shorter last group is not sent
    for (long long pos = 1; pos <= length - 9; pos += 10) {
      const std::string group = vb::Mid(us7, pos, 10);
      std::string piece;
      for (int i = 0; i < 5; ++i) {
        std::string pair = vb::Mid(group, reversed ? 9 - 2 * i : 1 + 2 * i, 2);
        piece += f.ConvertHex(pair);
      }
      if (piece.size() != 5) continue;
      if (!reversed && monitorShown()) ui::Forms::get<rig::DebugFormF>().DisplayTX(piece);
      write(piece);
      clk::Wait(0.1);
      if (!me) return;
      if (reversed && monitorShown()) ui::Forms::get<rig::DebugFormF>().DisplayTX(piece);
    }
  } else if (f.Family().InitTextByCommand()) {
    // each command up to and including its ";"; text behind the last ";" is not sent
    std::string rest = us7;
    for (long long p = vb::InStr(rest, ";"); p > 0; p = vb::InStr(rest, ";")) {
      write(vb::Left(rest, p));
      clk::Wait(0.02);
      if (!me) return;
      rest = vb::Mid(rest, p + 1, 1024);
    }
  } else {
    write(us7);
  }
  LightInitButtons(us7);
}

// The toggles and function keys that the initialisation text has just switched on show lit;
// their flags decide the half the next press sends.
void FastTimer::LightInitButtons(const std::string& us7) {
  auto& f = F();
  struct Row {
    const std::string& field;
    bool& flag;
    widgets::CandyButton& button;
  };
  Row rows[] = {
      {f.Definition().user8, f.UserToggleFlag(8), f.Command42},
      {f.Definition().Band, f.BandToggleFlag(), f.CandyButton1(6)},
      {f.Definition().user7, f.UserToggleFlag(7), f.CandyButton1(4)},
      {f.Definition().user6, f.UserToggleFlag(6), f.CandyButton1(1)},
      {f.Definition().user5, f.UserToggleFlag(5), f.CandyButton1(0)},
      {f.Definition().Function[1], f.FunctionKeyFlag(1), f.Command2},
      {f.Definition().Function[2], f.FunctionKeyFlag(2), f.Command3},
      {f.Definition().Function[3], f.FunctionKeyFlag(3), f.Command4},
      {f.Definition().Function[4], f.FunctionKeyFlag(4), f.Command5},
      {f.Definition().Function[5], f.FunctionKeyFlag(5), f.Command6},
      {f.Definition().Function[6], f.FunctionKeyFlag(6), f.Command7},
      {f.Definition().Function[7], f.FunctionKeyFlag(7), f.Command19},
      {f.Definition().Function[8], f.FunctionKeyFlag(8), f.Command20},
      {f.Definition().Function[9], f.FunctionKeyFlag(9), f.Command21},
  };
  for (Row& r : rows) {
    const long long slash = vb::InStr(r.field, "/");
    if (slash == 0) continue;
    r.flag = false;
    const std::string on = vb::Left(r.field, slash - 1);
    if (on.empty() || vb::InStr(us7, on) > 0) {
      r.flag = true;
      f.Light(r.button, true);
    }
  }
}

void FastTimer::MeterQuery() {
  auto& f = F();
  if (!f.ModelQuirks().Ftdx) return;
  if (!CountTo(MeterPollTicks, 10)) return;
  const std::string query = f.Transmitting() ? "PS;RM" + f.MeterNumber() + ";" : std::string("PS;SM0;");
  f.Send(query, rig::Reach::Open);
  if (ui::Forms::get<rig::DebugFormF>().Visible()) ui::Forms::get<rig::DebugFormF>().DisplayTX(query);
}

}  // namespace mainwin
