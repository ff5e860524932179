// Where the service sockets live, and how a service name becomes a socket file name.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dde/dde.h"

namespace dde {

namespace {
void tell(std::string* why, const std::string& text) {
  if (why) *why = text;
}
}  // namespace

// Looks at the folder with lstat, makes it when missing, then judges what is there; the checks at
// the end apply to an old folder and a fresh one alike.
std::optional<std::string> ServiceFolder(std::string* why) {
  std::string dir;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative runtime path is ignored in favour of the folder under /tmp.
  if (runtime && runtime[0] == '/')
    dir = std::string(runtime) + "/torvin-dde";
  else
    dir = "/tmp/torvin-dde-" + std::to_string(::geteuid());

  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      tell(why, dir + ": " + std::strerror(errno));
      return std::nullopt;
    }
    // EEXIST is no failure: another program may have made it in between, and the second lstat
    // shows what it is.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
      tell(why, dir + ": " + std::strerror(errno));
      return std::nullopt;
    }
    if (::lstat(dir.c_str(), &st) != 0) {
      tell(why, dir + ": " + std::strerror(errno));
      return std::nullopt;
    }
    // made by us just now (a umask may have taken bits away): exactly owner-only
    if (S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) != 0700) {
      ::chmod(dir.c_str(), 0700);
      ::lstat(dir.c_str(), &st);
    }
  }
  if (S_ISLNK(st.st_mode)) {
    tell(why, dir + " is a symbolic link, not a folder");
    return std::nullopt;
  }
  if (!S_ISDIR(st.st_mode)) {
    tell(why, dir + " is not a folder");
    return std::nullopt;
  }
  if (st.st_uid != ::geteuid()) {
    tell(why, dir + " belongs to another user");
    return std::nullopt;
  }
  // The mask keeps the group and other bits: 0700 leaves 0 and passes, 0750 leaves 050 and is
  // refused.
  if ((st.st_mode & 077) != 0) {
    tell(why, dir + " is open to other users (mode must be 0700)");
    return std::nullopt;
  }
  return dir;
}

// Maps byte for byte, so "my app" gives MY_APP, the same socket as the name "MY_APP".
std::string SocketName(std::string_view service) {
  std::string out;
  for (char c : service.substr(0, 64)) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
      ok = true;
    }
    out += ok ? c : '_';
  }
  // Keeps "." and ".." from naming folders: ".." becomes "_.".
  if (!out.empty() && out[0] == '.') out[0] = '_';
  return out;
}

std::string SocketPath(std::string_view service, std::string* why) {
  std::string name = SocketName(service);
  if (name.empty()) {
    tell(why, "no service name");
    return {};
  }
  auto dir = ServiceFolder(why);
  if (!dir) return {};
  std::string path = *dir + "/" + name;
  // sizeof(".lock") is 6 with its terminating zero: where sun_path holds 108 bytes, as on Linux, a
  // path of 102 bytes passes and one of 103 is refused.
  if (path.size() + sizeof(".lock") > sizeof(sockaddr_un::sun_path)) {
    tell(why, path + ": path too long for a socket");
    return {};
  }
  return path;
}

}  // namespace dde
