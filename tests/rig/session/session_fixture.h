#pragma once
// A session on a recording port, with the helpers of the window's rig tests: a definition
// the test fills in, slider records, and the bytes one symbolic command puts out.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "rig/commands.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "tests/rig/session/recording_port.h"
#include "tests/support/fake_rig.h"

class SessionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    s.RigPort = &port;
    in.RigNumber = "1";
  }

  // The bytes one command expands to, as the serial monitor shows them ("" when none, and
  // when the command is refused); what reached the port is in `port`.
  std::string Sent(std::string_view name) {
    s.KeepModel(model);
    last = s.Command(name, in);
    return last.Refusal.empty() ? last.Bytes : std::string();
  }

  // A text rig of the given family whose definition the test fills in.
  rig::RigDefinition& TextRig(const std::string& name = "TS-2000", const std::string& type = "KENWOOD") {
    model = name;
    s.RigType = type;
    s.RigDef = {};
    return s.RigDef;
  }
  rig::RigDefinition& HexRig(const std::string& name = "IC-7300", const std::string& type = "ICOM") {
    rig::RigDefinition& d = TextRig(name, type);
    d.SendAsHex = true;
    return d;
  }
  // Slider record with its range and current value.
  void Slider(int record, float value, float top = 255, float bottom = 0) {
    in.Sliders[static_cast<size_t>(record)] = {value, top, bottom};
  }

  rig::Session s;
  rig::testing::RecordingPort port;
  rig::CommandInputs in;
  rig::CommandResult last;
  std::string model = "TS-2000";
};

// Bytes as spaced hexadecimal pairs, for readable failures: "FE FE 94 E0 03 FD".
inline std::string HexOf(std::string_view bytes) { return fakerig::ToHex(bytes); }
