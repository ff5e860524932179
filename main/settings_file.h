#pragma once
// Procedures of the main window for the settings file rig.ini: the start-up and
// port-selection reading (InitRig) and the rewrite at shutdown (SaveRig). The file's
// reading and rewrite rules are in settings/rig_ini.h.
#include <string>
#include <string_view>
#include <vector>
#include "station_if/hub.h"

namespace mainwin {
class RigForm;
}

namespace mainwin {

class SettingsFile : public virtual station::Hub {
 public:
  // Reads rig.ini and applies it; port is " " at start-up or the number "1".."8" of a
  // selected rig port (the rig port boxes and RigName then come from that port's profile).
  // Afterwards: caption, "ALC", SetRig, ScreenC, ScreenM.
  void InitRig(std::string_view port);
  // Rewrites the main window's keys in rig.ini (rigName, when not empty, becomes RigName),
  // then caption, "ALC" and SetRig. Nothing is written when rig.ini cannot be read. False
  // when it was not saved (an open files::SaveReport learns why).
  bool SaveRig(std::string_view rigName);

  // The rig port keys of one upper-cased line (RIGSPEED=, RIGPORT=, RIGSTART=, RIGSTOP=,
  // RIGNUMBER=) into the rig port boxes and the rig address; the address's label turns red.
  void ApplyRigPortKeys(const std::string& line);

 protected:
  mainwin::RigForm& F();

 private:
  // The keys of one line, as InitRig applies them.
  void ApplyRigLine(const std::string& line, std::string_view port);
  void ApplyPortKeys(const std::string& line, int n);
};

}  // namespace mainwin
