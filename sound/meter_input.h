#pragma once
// Wave capture shared by the level meter (module SoundMeter: 8000 samples a second, 8 bits,
// for the band scan's audio-level stop) and the analyser input (module Module3: 16 bits at
// the analyser's rate, one buffer polled by the analysis loop). No callbacks: buffers are
// queued and their done flags polled.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/capture.h"

namespace ui {
class StateMenu;
}

namespace sound {

// The capture device of both captures: -1 the system's default input, 0 upward a device
// of audio::CaptureDevices(). 0 when the program starts.
inline int16_t CaptureDevice = 0;
// Bytes of each capture buffer, read when a capture opens; the scan windows set 800, the
// analyser 2 x its FFT size. Whichever wrote last wins.
inline int32_t CaptureBytes = 800;

// ---- level meter
// Opens the meter on CaptureDevice (8000 Hz, 8 bits, two buffers of CaptureBytes) and starts
// it. False, after a message box with the device's error text, when the device does not open
// or start; nothing is left open then.
bool OpenMeterInput();
// Stops and closes the meter; nothing happens when none is open.
void CloseMeterInput();
bool MeterInputOpen();
// The peak of the next filled meter buffer 0: the largest distance of its bytes from 128
// (0 to 128), taken over the whole buffer whatever CaptureBytes says now; the buffer is
// queued again. Waits without serving events, at most two buffer lengths; gives 0 when the
// meter is not open or nothing arrives. A device that failed while it ran closes the meter,
// after which a message box says why, as when it fails to open.
int16_t ReadMeterPeak();

// Test hook: a peak source stands in for the meter's capture. Empty: the real capture.
void SetMeterPeakSource(std::function<int16_t()> source);

// Names of the capture devices, device 0 first (the capture back end's list unless a test
// set names).
std::vector<std::string> CaptureDeviceNames();
void SetCaptureDeviceNames(std::vector<std::string> names);

// The "sound source" menu of a scan window: entry 0 the system's default input, entries 1..9
// the devices 0..8. The window keeps which entry is chosen (-1: none) and the ticks are
// drawn from it; CaptureDevice is set from it.
using SoundMenu = std::array<ui::StateMenu*, 10>;
// The capture device an entry names: -1, the default input, for entry 0 and for none.
int16_t DeviceOfSoundEntry(int entry);
// A click on an entry: it is chosen, or none is when it was the one chosen.
int ClickedSoundEntry(int chosen, int entry);
// The chosen entry ticked, the others not.
void DrawSoundTicks(const SoundMenu& items, int chosen);
// Entries 1..9 named after the capture devices 0..8; an entry without a device is not shown
// (devices 9 and above get none).
void NameSoundItems(const SoundMenu& items);

// ---- analyser input
inline bool SpecInputOpen = false;  // the analyser capture is open
// Opens the analyser capture when it is not open (rate from the analyser's rate box,
// 16 bits, one buffer of CaptureBytes) and queues its buffer; when it is open, queues the
// buffer again. False, after a message box, when the device does not open or start (the
// capture is then closed, as one that did not open). Nothing is lost between two buffers:
// audio that comes while the buffer is being read waits for the next ones, up to two
// seconds of it (or four buffers when they are longer).
bool OpenSpecInput();
// Stops and closes the analyser capture.
void CloseSpecInput();
// The done flag of the analyser buffer (the device is serviced first).
bool SpecBufferDone();
// Sample i of the analyser buffer / 32768 (-1 .. 32767/32768); 0 outside the buffer.
void GetSample(int32_t i, double& out);
// Samples 0 .. n - 1 of the analyser buffer into out, each as GetSample gives it.
void GetSamples(double* out, int32_t n);
// The rate the analyser capture was opened with (0 when closed).
int32_t SpecInputRate();
// Seconds of audio the analyser buffer still waits for (0 when done or closed).
double SpecSecondsToDone();
// Audio the analyser capture lost since it opened because the analysis fell further
// behind than its backlog holds (or the sound card overran).
audio::WaveIn::Overruns SpecInputLost();
// Seconds of audio the capture lost just before the analyser buffer's first sample (0 when
// none, or closed).
double SpecBufferLostBefore();
// Why the analyser capture's device failed while it ran, in the words of a device that
// fails to open; "" while it has not (or none is open).
std::string SpecInputFailure();
// A capture's failure in a message box; with `shown`, not when it is the failure shown last.
void ReportCaptureFailure(const std::string& text, std::string* shown = nullptr);

}  // namespace sound
