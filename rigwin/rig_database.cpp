// Saying what is wrong with the rig database: once, in a message box and on standard error.
#include "station_if/hub.h"
#include "rigwin/engine.h"
#include "platform/db/db.h"
#include "platform/ui/dialogs.h"
#include "rig/rig_database.h"

namespace rig {

namespace {

const std::string kCrLf = "\r\n";

}  // namespace

void Engine::CheckRigDatabase() {
  if (std::string reason = db::CheckRigDatabase(); !reason.empty()) SayRigDatabaseProblem(RigDatabaseMessage(reason));
}

void Engine::SayRigDatabaseProblem(const std::string& message) {
  if (message.empty() || message == RigDbMessageSaid) return;
  RigDbMessageSaid = message;
  std::string line = message;
  for (size_t at; (at = line.find(kCrLf)) != std::string::npos;) line.replace(at, kCrLf.size(), 1, ' ');
  ui::Note(line);
  ui::MsgBox(message);
}

}  // namespace rig
