// The Telnet host list in its three forms: rig.ini's list, the settings window's box and
// the terminal's host menu.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "cluster/host_list.h"

namespace {

using cluster::HostListForFile;
using cluster::HostMenuCaptions;
using cluster::SplitHostEntry;

std::array<std::string, 20> Cycle(std::vector<std::string> hosts) {
  std::array<std::string, 20> a;
  for (size_t i = 0; i < a.size(); ++i) a[i] = hosts[i % hosts.size()];
  return a;
}

TEST(HostMenu, ItemsRepeatTheHostsInTurn) {
  struct Case {
    const char* list;
    std::array<std::string, 20> items;
  };
  const Case cases[] = {
      {"HOSTA,HOSTB,HOSTC", Cycle({"HOSTA", "HOSTB", "HOSTC"})},
      {"", Cycle({""})},
      {"ONE", Cycle({"ONE"})},
      {"A,B,", Cycle({"A", "B", ""})},  // a trailing "," is an empty item in the cycle
      {" A , B:7300", Cycle({"A ", "B:7300"})},
      {"A,,B", Cycle({"A", "", "B"})},
  };
  for (const auto& c : cases) EXPECT_EQ(HostMenuCaptions(c.list), c.items) << c.list;
}

TEST(HostMenu, FileFormOfTheBox) {
  EXPECT_EQ(HostListForFile("hostA\r\nhostB\r\nhostC"), "hostA,hostB,hostC");
  EXPECT_EQ(HostListForFile("hostA\r\n"), "hostA,");
  EXPECT_EQ(HostListForFile("a\nb"), "ab");  // a lone line feed is dropped
  EXPECT_EQ(HostListForFile(""), "");
  // behind each line break at most 2555 characters stay
  const std::string longHost(3000, 'x');
  EXPECT_EQ(HostListForFile("a\r\n" + longHost), "a," + std::string(2555, 'x'));
}

TEST(HostMenu, HostEntriesAndTheirPorts) {
  struct Case {
    const char* entry;
    const char* host;
    std::optional<int> port;
  };
  const Case cases[] = {
      {"HOSTA", "HOSTA", 23},
      {"HOSTA:7300", "HOSTA", 7300},
      {"HOSTA: 8000", "HOSTA", 8000},
      {"HOSTA:40000", "HOSTA", 40000},  // above 16 bits signed, still a TCP port
      {"HOSTA:", "HOSTA", std::nullopt},
      {"HOSTA:ABC", "HOSTA", std::nullopt},
      {"HOSTA:70000", "HOSTA", std::nullopt},
      {"HOSTA:0", "HOSTA", std::nullopt},
      {"HOSTA:23:24", "HOSTA", 23},
  };
  for (const auto& c : cases) {
    auto e = SplitHostEntry(c.entry);
    EXPECT_EQ(e.host, c.host) << c.entry;
    EXPECT_EQ(e.port, c.port) << c.entry;
  }
}

}  // namespace
