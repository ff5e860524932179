// What the operator is told when the rig database "rigsetup.mdb" cannot give the station
// its rig definitions. Each message names the file and how to go on; the file itself is
// never changed here, since it may hold the operator's own definitions.
#include "rig/rig_database.h"

#include <unistd.h>

#include <filesystem>

#include "platform/db/db.h"
#include "platform/files/files.h"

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
  // what stands beside the file is said as it is; the database itself is not at fault
  if (std::string side = db::SideFilesInTheWay(path); !side.empty())
    return "The rig database " + path + " cannot be opened: " + side + "." + kCrLf +
           "No rig can be switched on. The database is kept as it is. Move what is in the way elsewhere (the "
           "database needs the name for its journal) and start the program again.";
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    const std::string folder = files::Resolve(db::kRigDatabase).parent_path().string();
    if (::access(folder.c_str(), W_OK) != 0)
      return "The rig database " + path + " is missing, and it cannot be made: the folder " + folder +
             " cannot be written." + kCrLf + "No rig can be switched on. Start the program in a folder you can write to.";
    return "The rig database " + path + " is missing." + kCrLf +
           "No rig can be switched on. It is made again from the shipped definitions at the next start.";
  }
  // no file under the name (a folder, a FIFO, a link to nothing): nothing of the operator's
  // is in it
  if (std::string no = files::NotAFile(path); !no.empty())
    return "The rig database " + path + " cannot be used: " + no + "." + kCrLf +
           "No rig can be switched on. Move what stands under its name elsewhere (or make the link lead to the "
           "database): the shipped definitions are written at the next start when nothing stands there.";
  return "The rig database " + path + " cannot be used: " + std::string(reason) + "." + kCrLf +
         "No rig can be switched on. " + kShippedBack;
}

std::string MissingRigMessage(std::string_view rigName) {
  return "The rig database " + DatabasePath() + " holds no definition of the rig " + std::string(rigName) +
         ", so it cannot be switched on." + kCrLf +
         "Choose another rig, or enter its definition in Command Setup. " + kShippedBack;
}

}  // namespace rig
