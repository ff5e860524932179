/*
 * Works out a model's quirks from its name and its family from RigType, keeping both until what
 * they were found from changes.
 */
#include "platform/basic/vb.h"
#include "rig/family.h"
#include "rig/rig_def.h"
#include "rig/session.h"

namespace rig {

RigQuirks QuirksOf(std::string_view name) {
  RigQuirks q;
  const std::string upper = vb::UCase(name);
  q.Ftdx = upper.find("FT-DX") != std::string::npos;
  q.FtdxEightDigits = upper == "FT-DX5000" || upper == "FT-DX9000" || upper == "FT-DX2000" || upper == "FT-DX2000D";
  // these two compare the name as stored
  q.Ft1000d = name == "FT-1000D";
  q.OlderYaesu = name == "FT-900" || name == "FT-757" || name == "FT-990" || name == "FT-1000D" ||
                 name == "FT-890" || name == "FT-840";
  q.Ts520 = upper == "TS-520";
  q.Pegasus = upper == "PEGASUS";
  return q;
}

void Session::KeepModel(std::string_view name) {
  // Without modelKnown_, a first call with an empty name and RigType would match the empty members
  // and return early.
  if (modelKnown_ && name == modelName_ && RigType == modelFamily_) return;
  modelName_ = name;
  modelFamily_ = RigType;
  modelKnown_ = true;
  Quirks = QuirksOf(name);
}

const RigFamily& Session::Family() const {
  // RigType is a public field that can be written directly, so each call compares it.
  if (!family_ || familyType_ != RigType) {
    family_ = &FamilyOf(RigType);
    familyType_ = RigType;
  }
  return *family_;
}

}  // namespace rig
