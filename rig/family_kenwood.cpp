// The Kenwood family: text commands ending in ";", text replies with the meter, power and
// level block, 11-digit frequencies (8 on the FT-DX models that say so), a quick poll.
#include "platform/basic/vb.h"
#include "rig/family.h"
#include "rig/rig_def.h"

namespace rig {

namespace {

class Kenwood final : public RigFamily {
 public:
  bool StatusBlock() const override { return true; }
  bool VfoFrequencyReplies() const override { return true; }
  int FrequencyReplyDigits(const RigQuirks& q) const override { return q.FtdxEightDigits ? 8 : 11; }
  bool TextCommands() const override { return true; }
  // VFO B takes the same command as "FB"
  std::string ForVfoB(std::string cmd) const override {
    if (vb::Left(cmd, 2) == "FA" && !cmd.empty() && cmd.back() == ';') cmd[1] = 'B';
    return cmd;
  }
  bool AsksLevels() const override { return true; }
  bool VfoCopyKey() const override { return true; }
  bool QuickPoll() const override { return true; }
  // the meter chosen last: select it and read it
  std::string MeterQuery(const std::string& meterNumber) const override { return "RM" + meterNumber + ";RM;"; }
  bool InitTextByCommand() const override { return true; }
};

}  // namespace

const RigFamily& KenwoodFamily() {
  static const Kenwood family;
  return family;
}

}  // namespace rig
