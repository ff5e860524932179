#pragma once
// On/off state of the rig toggles the panel shows by a button's face or a lamp: automatic
// information ("A Info"), "RCV", the speech processor ("PR"), RIT and XIT.
namespace rig {

enum class Toggle { AutoInfo, Receive, Processor, Rit, Xit };

struct ToggleStates {
  bool AutoInfo = false;   // the rig reports its changes unasked
  bool Receive = false;
  bool Processor = false;
  bool Rit = false, Xit = false;

  bool& operator[](Toggle t) {
    switch (t) {
      case Toggle::AutoInfo: return AutoInfo;
      case Toggle::Receive: return Receive;
      case Toggle::Processor: return Processor;
      case Toggle::Rit: return Rit;
      case Toggle::Xit: break;
    }
    return Xit;
  }
  bool operator[](Toggle t) const { return const_cast<ToggleStates&>(*this)[t]; }
};

inline constexpr Toggle kToggles[] = {Toggle::AutoInfo, Toggle::Receive, Toggle::Processor, Toggle::Rit, Toggle::Xit};

}  // namespace rig
