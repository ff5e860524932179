/*
 * Makes a uniquely named folder under the system's temporary directory for each object and removes
 * it with its contents on destruction.
 */
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <string>

TempFolder::TempFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "torvin-test-XXXXXX").string();
  char* made = ::mkdtemp(tmpl.data());
  path_ = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
  previous_ = files::WorkingFolder();
  files::SetWorkingFolder(path_);
}

TempFolder::~TempFolder() {
  // Switched back before the removal, so the working folder is not left pointing at a deleted one.
  files::SetWorkingFolder(previous_);
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

ScratchFolder::ScratchFolder(const std::string& prefix) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // On failure path_ stays empty, and the destructor then removes nothing.
  if (::mkdtemp(tmpl.data())) path_ = tmpl;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}
