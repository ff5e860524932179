#pragma once
// Replies fed to a session as the rig port reads them: the reports each read hands over,
// the station around it as a context the test sets, and what went back on a recording port.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "rig/commands.h"
#include "rig/report.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "tests/rig/session/recording_port.h"
#include "tests/support/fake_rig.h"

class ReplyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    s.RigPort = &port;
    context.RigNumber = "1";
    in.RigNumber = "1";
  }

  // A model of the family whose definition the test fills in; the buffer starts empty.
  rig::RigDefinition& Rig(const std::string& name, const std::string& type, bool hex) {
    s.RigDef = {};
    s.RigDef.SendAsHex = hex;
    s.RigType = type;
    s.KeepModel(name);
    s.RcvBuffer.clear();
    return s.RigDef;
  }

  // The reports of one read.
  const std::vector<rig::Report>& Take(std::string_view bytes) {
    reports.clear();
    rig::Session::ReplyHooks hooks;
    hooks.Context = [this] {
      ++contextReads;
      return context;
    };
    hooks.Take = [this](const rig::Report& r) { reports.push_back(r); };
    s.TakeBytes(bytes, hooks);
    return reports;
  }
  // The same for bytes given as hexadecimal pairs ("FE FE E0 5C 03 ... FD").
  const std::vector<rig::Report>& TakeHex(std::string_view hex) { return Take(fakerig::Hex(hex)); }
  // The one report of a read.
  rig::Report One(std::string_view bytes) {
    Take(bytes);
    EXPECT_EQ(reports.size(), 1u) << fakerig::ToHex(bytes);
    return reports.empty() ? rig::Report{} : reports.front();
  }
  // What the reports of one read leave drawn: each field as its last report gave it, the
  // levels in the order they came.
  rig::Report Seen(std::string_view bytes) { return Folded(Take(bytes)); }
  rig::Report SeenHex(std::string_view hex) { return Seen(fakerig::Hex(hex)); }
  static rig::Report Folded(const std::vector<rig::Report>& all) {
    rig::Report out;
    for (const rig::Report& r : all) {
      out.Request = r.Request;
      if (r.Frequency) out.Frequency = r.Frequency;
      if (r.VfoBFrequency) out.VfoBFrequency = r.VfoBFrequency;
      if (r.Vfo) out.Vfo = r.Vfo;
      if (r.Mode) out.Mode = r.Mode;
      if (r.Narrow) out.Narrow = r.Narrow;
      if (r.Clarifier) out.Clarifier = r.Clarifier;
      if (r.SplitLamp) out.SplitLamp = r.SplitLamp;
      if (r.Rit) out.Rit = r.Rit;
      if (r.Xit) out.Xit = r.Xit;
      if (r.Split) out.Split = r.Split;
      if (r.Bar) out.Bar = r.Bar;
      out.PowerOn = out.PowerOn || r.PowerOn;
      if (r.Needle) out.Needle = r.Needle;
      out.MeterReply = out.MeterReply || r.MeterReply;
      if (r.Vox) out.Vox = r.Vox;
      out.Levels.insert(out.Levels.end(), r.Levels.begin(), r.Levels.end());
    }
    return out;
  }

  // A query as the window sends it (it records what the reply holds, and a query empties
  // the buffer), then the reply's bytes given as hexadecimal pairs.
  rig::Report Ask(std::string_view name, std::string_view replyHex) {
    s.Command(name, in);
    return SeenHex(replyHex);
  }

  rig::Session s;
  rig::testing::RecordingPort port;
  rig::CommandInputs in;
  rig::ReplyContext context;
  std::vector<rig::Report> reports;
  int contextReads = 0;  // how often a read asked for the context
};

// A reply that reports nothing: no frequency, no mode, no needle.
inline void ExpectNothingReported(const rig::Report& r, const char* name) {
  EXPECT_FALSE(r.Frequency) << name;
  EXPECT_FALSE(r.Mode) << name;
  EXPECT_FALSE(r.Needle) << name;
}

inline rig::ModeValue ModeOf(const char* caption, bool usb = false, bool lsb = false) {
  return rig::ModeValue{caption, usb, lsb};
}
