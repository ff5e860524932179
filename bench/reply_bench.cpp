// What a reply costs, split into the parsing and the window's reaction to what changed.
// Each case is a reply of a shipped model, already read from the rig port (no waits):
//   Parse/<case>  the same reply over and over: after the first one nothing on the window
//                 changes, so only the parsing and the writes that change nothing are timed;
//   React/<case>  two replies that differ taken in turn: every one changes the window (the
//                 frequency display's band following, the mode caption, the gauge), so
//                 React minus Parse is what the reaction costs.
// No rig port is selected, so nothing is sent; the serial monitor is not loaded.
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_fixture.h"
#include "rig/session.h"
#include "platform/db/db.h"

namespace {

// Bytes from hexadecimal pairs with blanks: Hex("FE FE 94").
std::string Hex(const std::string& text) {
  std::string out;
  for (size_t i = 0; i + 1 < text.size(); i += 3) out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
  return out;
}

struct Case {
  const char* name;
  const char* model;
  std::string replyA, replyB;
  std::function<void(mainwin::RigForm&)> before;  // run before every reply (an awaited kind)
};

std::vector<Case> Cases() {
  auto awaiting = [](const char* kind, int16_t start, int16_t count, int16_t total) {
    return [=](mainwin::RigForm& f) {
      f.RigSession().ReplySpec = {kind, start, count, total};
      f.RigSession().RcvBuffer.clear();  // the query emptied it
    };
  };
  return {
      {"Kenwood IF", "TS-2000", "IF00014250000     -001011000030000000;", "IF00014260000     -001011000020000000;", {}},
      {"Kenwood FA", "TS-2000", "FA00014250000;", "FA00014260000;", {}},
      {"Kenwood SM", "TS-2000", "SM00015;", "SM00005;", {}},
      {"Kenwood level", "TS-2000", "AG0128;", "AG0064;", {}},
      {"FT-DX IF", "FT-DX5000", "IF00114250000+001000300000;", "IF00114260000+001000200000;", {}},
      {"FT-DX SM", "FT-DX5000", "SM0123;", "SM0050;", {}},
      {"CI-V frequency", "IC-7300", Hex("FE FE E0 94 03 00 00 25 14 00 FD"), Hex("FE FE E0 94 03 00 00 26 14 00 FD"), {}},
      {"CI-V mode", "IC-7300", Hex("FE FE E0 94 04 03 01 FD"), Hex("FE FE E0 94 04 01 01 FD"), {}},
      {"CI-V S-meter", "IC-7300", Hex("FE FE E0 94 15 02 01 20 FD"), Hex("FE FE E0 94 15 02 00 40 FD"), {}},
      {"Yaesu frequency", "FT-817", Hex("01 42 50 00 01"), Hex("01 42 60 00 01"), awaiting("F", 1, 8, 10)},
      {"Yaesu mode", "FT-817", Hex("01 42 50 00 02"), Hex("01 42 50 00 01"), awaiting("M", 9, 2, 10)},
      {"Yaesu S-meter", "FT-817", Hex("09"), Hex("05"), awaiting("S", 5, 4, 8)},
      {"Ten-Tec frequency", "TT-538", Hex("41 00 D7 84 10 0D"), Hex("41 00 D7 AB 20 0D"), {}},
      {"Ten-Tec mode", "TT-538", Hex("4D 33 33 0D"), Hex("4D 31 31 0D"), {}},
      {"Ten-Tec S-meter", "TT-538", "S0900\r", "S0500\r", {}},
  };
}

mainwin::RigForm& Load(const char* model) {
  auto& f = bench::Window("0");
  static bool made = db::EnsureRigDatabase();
  (void)made;
  if (f.RigName != model) {
    f.RigName = model;
    f.SetRig();
  }
  f.RigSession().RcvBuffer.clear();
  f.ReplyMuteTicks = 0;
  return f;
}

void Take(mainwin::RigForm& f, const Case& c, const std::string& reply) {
  if (c.before) c.before(f);
  f.TakeReply(reply);
}

void Parse(benchmark::State& state, const Case& c) {
  auto& f = Load(c.model);
  Take(f, c, c.replyB);
  Take(f, c, c.replyA);  // from here on nothing changes
  for (auto _ : state) {
    Take(f, c, c.replyA);
    benchmark::DoNotOptimize(f.RigSession().RcvBuffer);
  }
}

void React(benchmark::State& state, const Case& c) {
  auto& f = Load(c.model);
  bool b = false;
  for (auto _ : state) {
    Take(f, c, b ? c.replyB : c.replyA);
    b = !b;
    benchmark::DoNotOptimize(f.RigSession().RcvBuffer);
  }
}

const bool registered = [] {
  static const std::vector<Case> cases = Cases();
  for (const Case& c : cases) {
    benchmark::RegisterBenchmark((std::string("Parse/") + c.name).c_str(), [&c](benchmark::State& s) { Parse(s, c); });
    benchmark::RegisterBenchmark((std::string("React/") + c.name).c_str(), [&c](benchmark::State& s) { React(s, c); });
  }
  return true;
}();

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
