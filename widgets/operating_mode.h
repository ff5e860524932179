#pragma once
// The operating mode: the caption the mode label shows, as written (" USB" from a reply,
// "USB" from a setter, "  CW", "RTTY", "FM"); readers look for the mode's letters in it.
#include <string>
#include <string_view>
#include <utility>

namespace tuning {

class OperatingMode {
 public:
  const std::string& Caption() const { return caption_; }
  // The caption holds the letters, case as written ("CW" in "  CW").
  bool Has(std::string_view letters) const { return caption_.find(letters) != std::string::npos; }

  // The label took a new caption; only the label calls this.
  void Shown(std::string caption) { caption_ = std::move(caption); }

 private:
  std::string caption_;
};

}  // namespace tuning
