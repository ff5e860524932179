// The Yaesu family: 5-byte binary commands and replies (the FT-DX models' text replies as
// well), six whole kHz digits, untagged frequency replies, no mode query at start.
#include "rig/family.h"

namespace rig {

namespace {

class Yaesu final : public RigFamily {
 public:
  void Parse(ReplyParse& p) const override {
    p.SliderValueReplies();
    if (!p.BinaryYaesuReplies()) p.TextReplies();
  }
  bool VfoFrequencyReplies() const override { return true; }
  bool UntaggedFrequencyReply() const override { return true; }
  size_t WholeKHzDigits() const override { return 6; }
  bool AsksLevels() const override { return true; }
  bool AsksModeAtStart() const override { return false; }
};

}  // namespace

const RigFamily& YaesuFamily() {
  static const Yaesu family;
  return family;
}

}  // namespace rig
