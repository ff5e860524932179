#pragma once
// What the windows below the main window ask of the station: its state values and the
// procedures they call. The main window carries them out: it puts its Station in place while
// it exists (main/station.cpp). Without one a call does nothing and a value reads as its
// default.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/form.h"

namespace rig {
enum class Reach;  // rig/port.h
}

namespace station {

// The main window's side, one procedure for each call below.
class Station {
 public:
  virtual ~Station() = default;
  virtual ui::Form* Window() = 0;
  virtual ui::Form* LargeDisplay() = 0;
  virtual void SendData(const std::string& command) = 0;
  virtual void Send(const std::string& bytes, rig::Reach reach) = 0;
  virtual bool PttByCommand() = 0;
  virtual double FrequencyKHz() = 0;
  virtual bool Transmitting() = 0;
  virtual int16_t PaddlePort() = 0;
  virtual bool KeyingInverted() = 0;
  virtual std::string OperatorCall() = 0;
  virtual void SetOperatorCall(const std::string& call) = 0;
  virtual std::string OperatorName() = 0;
  virtual void SetOperatorName(const std::string& name) = 0;
  virtual int SoundOutDevice() = 0;
  virtual void SetSoundOutDevice(int device) = 0;
  virtual bool AnalyserStopAsked() = 0;
  virtual double BandTopKHz() = 0;
  virtual void SetSliderTitles(const std::vector<std::string>& pieces, const std::string& text) = 0;
  virtual void SayParallelPortAway(int port, const std::string& text, const std::string& detail) = 0;
  virtual void EndParallelPortNotice(int port) = 0;
  virtual void RecallRecord(const std::string& freq, const std::string& mode) = 0;
  virtual void ReplaySetup(const std::string& path, const std::function<bool()>& keepGoing) = 0;
  // station_if/tool_links.h
  virtual void LoadKeyScreen() = 0;
  virtual bool EditMacro(int index) = 0;
  virtual void SendMacro(int index) = 0;
  virtual void MacroPause() = 0;
  virtual void ShowFileChooser(const std::string& requester, const std::string& source) = 0;
};

// The station in place (null: none); Put replaces it, Take removes it if it is the one in place.
Station* Here();
void Put(Station& station);
void Take(const Station& station);

// ---- the main window as a window (its place, whether it is shown); null when not loaded
ui::Form* Window();
// The large frequency display when it is loaded.
ui::Form* LargeDisplay();

// ---- the rig
// A command line through the rig definition (RigForm.SendData).
void SendData(const std::string& command);
// Bytes written to the rig port as they stand, where the port is `reach`.
void Send(const std::string& bytes, rig::Reach reach);
// Push to talk by rig command (CatPttMode 1).
bool PttByCommand();
// The operating frequency in kHz (0 without a main window).
double FrequencyKHz();
// The main window shows and the station transmits.
bool TransmittingShown();

// ---- settings the windows share
// The keyer device's port (PADDLECOM).
int16_t PaddlePort();
// Keying lines inverted (INVERT).
bool KeyingInverted();
// The operator's call and name, as the cluster terminal asks and keeps them.
std::string OperatorCall();
void SetOperatorCall(const std::string& call);
std::string OperatorName();
void SetOperatorName(const std::string& name);
// The sound output chosen for the side tone (SoundOutDevice).
int SoundOutDevice();
void SetSoundOutDevice(int device);
// The analyser is asked to stop (the main window's unload).
bool AnalyserStopAsked();
// The top of the band the scan window reads from the main window's band edges, in kHz.
double BandTopKHz();
// The slider titles the command set-up window gives the main window.
void SetSliderTitles(const std::vector<std::string>& pieces, const std::string& text);

// ---- the message area's notices of the parallel ports (1 or 2) the line windows drive
void SayParallelPortAway(int port, const std::string& text, const std::string& detail);
void EndParallelPortNotice(int port);

// ---- procedures of the main window
// A record's frequency and mode recalled (the function records window and its scan): the
// frequency shown and committed as the operator commits it, then the record's modes.
void RecallRecord(const std::string& freq, const std::string& mode);
// Restore Setup: the set-up file replayed on the main window (main/setup_replay.h).
void ReplaySetup(const std::string& path, const std::function<bool()>& keepGoing = {});

}  // namespace station
