#pragma once
// What the windows below the main window ask of the station: its state values and the
// procedures they call. The main window carries them out (main/station.cpp); where it is
// not loaded a call does nothing and a value reads as its default.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/form.h"

namespace rig {
enum class Reach;  // rig/port.h
}

namespace station {

// ---- the main window as a window (its place, whether it is shown); null when not loaded
ui::Form* Window();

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
