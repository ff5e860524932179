#pragma once
// The operating frequency: the text the frequency display shows and its value in kHz.
#include <string>
#include <utility>

#include "platform/basic/vb.h"

namespace tuning {

class OperatingFrequency {
 public:
  // The text as the display shows it ("14070.5", " 14070"): memories, the setup file and
  // the rig service's answers keep it as it stands.
  const std::string& Text() const { return text_; }
  // The text's value in kHz (0 when it is not a number).
  double KHz() const { return kHz_; }

  // The display took a new text; only the display calls this.
  void Shown(std::string text) {
    kHz_ = vb::Val(text);
    text_ = std::move(text);
  }

 private:
  std::string text_;
  double kHz_ = 0;
};

}  // namespace tuning
