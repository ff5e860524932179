#pragma once
// The rig service for other programs on this machine (service "HRD_RADIO_000", topic
// "HRD_CAT"): started at the main window's first activation, stopped at its unload.
#include <memory>

#include "platform/dde/dde.h"

namespace mainwin {
class RigForm;
}

namespace mainwin {

class RigService {
 public:
  // Starts the service; when another server already answers under these names the program
  // leaves the service to it.
  void INITDDE();
  // Stops the service.
  void DDEUnload();
  // Every transaction of the service.
  dde::Result HandleDDECallback(const dde::Transaction& t);

  bool DdeReady = false;
  bool DdeBusy = false;

 protected:
  mainwin::RigForm& F();

 private:
  std::unique_ptr<dde::Instance> dde_;
};

}  // namespace mainwin
