#pragma once
// The Telnet host list: a text of host entries separated by ",", each a host name or a host
// name, ":" and a port. rig.ini keeps it behind "HOSTNAME="; the settings window shows it
// one entry a line; the terminal's host menu shows the entries.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace cluster {

// Captions of the 20 host menu items from the list: each item takes the entry at the
// current place (blanks trimmed), and after the last entry the items start again with the
// first ("A,B,C" gives A, B, C, A, B, C ...). A "," at the end gives an empty item in the
// cycle; an empty list gives 20 empty items.
std::array<std::string, 20> HostMenuCaptions(std::string_view list);

// The list as rig.ini stores it: line feeds deleted, every CR turned into ",". Behind each
// replaced character at most 2555 characters are kept.
std::string HostListForFile(std::string_view boxText);

// A host entry split into host and port: the port behind the first ":" (23 when there is
// none). The port is nullopt when the text behind ":" is no port number (1..65535).
struct HostEntry {
  std::string host;
  std::optional<int> port;
};
HostEntry SplitHostEntry(std::string_view entry);

}  // namespace cluster
