#pragma once
// A fresh working folder for one test, removed afterwards.
#include <filesystem>

#include "platform/files/files.h"

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};
