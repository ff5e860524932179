#pragma once
// State of the main window core shared with the other subsystems.
#include <array>
#include <cstdint>
#include <string>

#include "platform/basic/colour.h"

namespace mainwin {

struct MemoryChannelRec {
  std::string Freq = "0000";
  std::string Mode;
};

// What the program keyed and has not let go yet, each way it keys the transmitter. Every
// keying path sets its part and clears it when it lets go; every way out (the end, Power
// off, another rig port, a lost port) reads it and lets each part go before its port goes
// (Keying::ReleaseTransmitter).
struct KeyedState {
  // The rig's transmit command went out (and its receive command not yet): the receive
  // command of that rig, taken when it was keyed, and the rig port it went to.
  bool command = false;
  std::string commandRelease;
  int commandPort = 0;
  // The keyer device was given Morse or a key-down since it last stopped.
  bool keyer = false;
  // The keying line is held down (a key-down on a serial line): its KeyingPortCode and the
  // DTR sense it is keyed with at rest.
  int16_t line = 0;
  int16_t lineSense = 0;
  bool Any() const { return command || keyer || line != 0; }
};

struct CoreState {
  KeyedState Keyed;
  bool StartedFlag = false;       // the command engine sends nothing while false
  bool FirstQueriesSent = false;
  bool AutoMode = false;          // the mode follows the band plan (MainMenus::SetAutoMode)
  int16_t CatPttMode = 0;
  std::string RigName = "NONE";   // model of the current rig
  std::string RIGNUMBER = "1";    // selected rig address "1".."7"

  // per-port tables, index 0..8
  std::array<std::string, 9> PortDevices{}, PortSpeeds{}, PortStartBits{}, PortStopBits{}, KeyerPorts{};
  std::array<bool, 9> PortRtsOn{}, PortDtrOn{};

  std::string PDOFFSET;
  int16_t PADDLECOM = 0, PADDLELPT = 0;
  int16_t CWSKIMMER = 0;          // port of the emulated-rig link
  int16_t WinkeyInPort = 0;       // port of the keyer-input link
  int16_t WINKEY1 = 0, WINKEY2 = 0;  // rig ports keyed on the keyer's outputs KEY1 / KEY2
  int16_t INVERT = 0;  // 1: the keying line's sense is inverted ("Invert Sig")
  bool DdeAdviseActive = false;  // a rig-service client advises the frequency or the mode
  std::string LoggerProgram;

  vb::Colour SCREENCOLOR = 0;       // saved screen colour
  vb::Colour ActiveScreenColor = 0; // in force; 0 = powered-off look
  int16_t SCREENMETER = 0;
  int16_t ScreenColorStep = 0;

  int16_t SavedSlider1 = 0, SavedSlider3 = 0;
  std::string BodyColourLetter;   // body-colour cycle letter "b".."f"

  std::array<MemoryChannelRec, 101> MemoryChannel{};  // 1..100
  // four 10 x 10 tables carried in RIGMEM.MEM (fixed point, four decimals)
  using MemTable = std::array<std::array<int64_t, 10>, 10>;
  MemTable MemTable1{}, MemTable2{}, MemTable3{}, MemTable4{};

  bool InitStringSent = false;
  int16_t PollDivider = 0;
  bool EmulatedRigEnabled = true;
  int16_t SoundOutDevice = 0;
  bool DigitalPokeOn = false;
  std::string DigitalPokeOffset;
  std::string OperatorCall, OperatorName;
  std::string SetupName;
  bool AnalyserStopFlag = false;
};

}  // namespace mainwin
