#include "cluster/host_list.h"

#include "platform/basic/vb.h"

namespace cluster {

namespace {

constexpr long long kRestLimit = 2555;  // characters taken of the list at one place

// Replaces each `from` by `to`, keeping at most kRestLimit characters behind each one.
std::string ReplaceEach(std::string text, std::string_view from, std::string_view to) {
  long long p;
  while ((p = vb::InStr(text, from)) > 0)
    text = vb::Left(text, p - 1) + std::string(to) + vb::Mid(text, p + vb::Len(from), kRestLimit);
  return text;
}

// The entry at position pos: the rest of the list, trimmed, cut before its first ",".
std::string EntryAt(std::string_view list, long long pos) {
  std::string s = vb::Trim(vb::Mid(list, pos, kRestLimit));
  if (long long c = vb::InStr(s, ","); c > 0) s = vb::Left(s, c - 1);
  return s;
}

}  // namespace

std::array<std::string, 20> HostMenuCaptions(std::string_view list) {
  std::array<std::string, 20> items;
  long long pos = 1;
  for (auto& item : items) {
    item = EntryAt(list, pos);
    long long comma = vb::InStr(pos, list, ",");
    pos = comma > 0 ? comma + 1 : 1;
  }
  return items;
}

std::string HostListForFile(std::string_view boxText) {
  return ReplaceEach(ReplaceEach(std::string(boxText), "\n", ""), "\r", ",");
}

HostEntry SplitHostEntry(std::string_view entry) {
  HostEntry e{std::string(entry), 23};
  if (long long colon = vb::InStr(entry, ":"); colon > 0) {
    e.host = vb::Left(entry, colon - 1);
    const double port = vb::RoundHalfEven(vb::Val(vb::Mid(entry, colon + 1, 255)));
    if (port >= 1 && port <= 65535)
      e.port = static_cast<int>(port);
    else
      e.port = std::nullopt;
  }
  return e;
}

}  // namespace cluster
