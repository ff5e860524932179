// The rig families by the RigType names they answer to, and what every family shares.
#include "rig/family.h"

#include "platform/basic/vb.h"
#include "rig/session.h"

namespace rig {

// ---- the families: a new one is its file and its line here

const RigFamily& KenwoodFamily();  // family_kenwood.cpp
const RigFamily& YaesuFamily();    // family_yaesu.cpp
const RigFamily& IcomFamily();     // family_icom.cpp
const RigFamily& CivFamily();      // family_icom.cpp
const RigFamily& TenTecFamily();   // family_tentec.cpp

namespace {

struct Registration {
  const char* type;  // RigType in upper case
  const RigFamily& (*family)();
};

constexpr Registration kFamilies[] = {
    {"KENWOOD", KenwoodFamily}, {"YAESU", YaesuFamily},    {"ICOM", IcomFamily},
    {"CI-V", CivFamily},        {"TEN-TEC", TenTecFamily},
};

}  // namespace

const RigFamily& FamilyOf(std::string_view rigType) {
  static const RigFamily none;
  const std::string type = vb::UCase(vb::Trim(rigType));
  for (const Registration& r : kFamilies)
    if (type == r.type) return r.family();
  return none;
}

std::optional<std::string> RigFamily::FrequencyBytes(Session& s, const std::string& pairs) const {
  return s.PairsToBytes(pairs);
}

// ---- the parser stages

std::string& ReplyParse::Buffer() { return s_.RcvBuffer; }
Report& ReplyParse::Made() { return *s_.report_; }
const ReplyContext& ReplyParse::Context() const { return *s_.context_; }
void ReplyParse::Emit() { s_.Emit(); }
bool ReplyParse::CivFrames() { return s_.CivReplies(); }
void ReplyParse::SliderValueReplies() { s_.SliderValueReplies(); }
bool ReplyParse::BinaryYaesuReplies() { return s_.BinaryYaesuReplies(); }
void ReplyParse::TenTecReplies() { s_.TenTecReplies(); }
void ReplyParse::TextReplies() { s_.TextReplies(); }

}  // namespace rig
