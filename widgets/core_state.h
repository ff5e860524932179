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

struct CoreState {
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
