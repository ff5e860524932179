// The CI-V families: frames ending in FD (text replies for anything else). "ICOM" rigs also
// run every level 0..255 with a side-tone scale of 254 and are asked their levels at start;
// a rig typed "CI-V" only speaks the frames.
#include "platform/basic/vb.h"
#include "rig/family.h"

namespace rig {

namespace {

class Civ : public RigFamily {
 public:
  void Parse(ReplyParse& p) const override {
    const bool taken = vb::InStr(p.Buffer(), "FD") > 0 && p.CivFrames();
    if (!taken) p.TextReplies();
  }
};

class Icom final : public Civ {
 public:
  std::optional<double> ToneScale() const override { return 254; }
  bool ByteLevels() const override { return true; }
  bool AsksLevels() const override { return true; }
};

}  // namespace

const RigFamily& CivFamily() {
  static const Civ family;
  return family;
}

const RigFamily& IcomFamily() {
  static const Icom family;
  return family;
}

}  // namespace rig
