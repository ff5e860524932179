#include "rigwin/rig_database.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "main/rig_form.h"
#include "platform/db/db.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"

namespace rig {

namespace {

const std::string kCrLf = "\r\n";
const std::string kShippedBack =
    "The file is kept as it is, since it may hold your own rig definitions. To get the shipped definitions back, "
    "rename or remove it: they are written again at the next start.";

std::string DatabasePath() { return files::Resolve(db::kRigDatabase).string(); }

}  // namespace

std::string RigDatabaseMessage(std::string_view reason) {
  const std::string path = DatabasePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    const std::string folder = files::Resolve(db::kRigDatabase).parent_path().string();
    if (::access(folder.c_str(), W_OK) != 0)
      return "The rig database " + path + " is missing, and it cannot be made: the folder " + folder +
             " cannot be written." + kCrLf + "No rig can be switched on. Start the program in a folder you can write to.";
    return "The rig database " + path + " is missing." + kCrLf +
           "No rig can be switched on. It is made again from the shipped definitions at the next start.";
  }
  return "The rig database " + path + " cannot be used: " + std::string(reason) + "." + kCrLf +
         "No rig can be switched on. " + kShippedBack;
}

std::string MissingRigMessage(std::string_view rigName) {
  return "The rig database " + DatabasePath() + " holds no definition of the rig " + std::string(rigName) +
         ", so it cannot be switched on." + kCrLf +
         "Choose another rig, or enter its definition in Command Setup. " + kShippedBack;
}

void Engine::CheckRigDatabase() {
  if (std::string reason = db::CheckRigDatabase(); !reason.empty()) SayRigDatabaseProblem(RigDatabaseMessage(reason));
}

void Engine::SayRigDatabaseProblem(const std::string& message) {
  if (message.empty() || message == RigDbMessageSaid) return;
  RigDbMessageSaid = message;
  std::string line = message;
  for (size_t at; (at = line.find(kCrLf)) != std::string::npos;) line.replace(at, kCrLf.size(), " ");
  std::fprintf(stderr, "torvin: %s\n", line.c_str());
  ui::MsgBox(message);
}

}  // namespace rig
