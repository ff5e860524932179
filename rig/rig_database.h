#pragma once
// What the operator is told when the rig database "rigsetup.mdb" cannot give the station
// its rig definitions. Each message names the file and how to go on; the file itself is
// never changed here, since it may hold the operator's own definitions.
#include <string>
#include <string_view>

namespace rig {

// The database cannot be used: reason as db::CheckDatabase gives it.
std::string RigDatabaseMessage(std::string_view reason);
// The database holds no row for the rig.
std::string MissingRigMessage(std::string_view rigName);

}  // namespace rig
