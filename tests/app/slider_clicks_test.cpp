// The real program with the TS-2000 switched on and switched off: left and right clicks
// along the slider short names (Label2) and the slider values (Label8) under the graphic
// sliders, knobs starting where the rig or the defaults put them (some at an end of their
// track). After every click the program still serves its input, and a termination signal
// then ends it with exit code 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/program_fixture.h"

namespace {

using apptest::ServeUntil;

class SliderClicksEndToEnd : public apptest::ProgramTest {};

TEST_F(SliderClicksEndToEnd, EveryClickOnTheSliderRowsReturnsAndATerminationSignalEndsTheProgram) {
  constexpr int kPoints = 33;  // along each row: three or more in each of its eleven columns
  for (bool switchedOn : {true, false}) {
    SCOPED_TRACE(switchedOn ? "station on" : "station off");
    if (!switchedOn) {
      ASSERT_TRUE(files::WriteAtomic("rig.ini", settingsBefore));
    }
    rig->clearRecord();
    if (switchedOn) {
      ASSERT_TRUE(StartAndSwitchOn()) << program.readAllStandardError().toStdString();
      // the rig has told its RF gain (255: the knob stands at the top end of its track)
      ASSERT_TRUE(ServeUntil(
          [&] {
            for (const auto& q : rig->requests())
              if (q == "RG;") return true;
            return false;
          },
          bounds::Ms(bounds::kEvent)));
      ServeUntil([] { return false; }, 1000);
    } else {
      ASSERT_TRUE(Start()) << program.readAllStandardError().toStdString();
    }

    bool answering = true;
    int n = 0;
    for (const char* row : {"Label2", "Label8"}) {
      for (const char* button : {"right", "left", "right"}) {
        for (int i = 0; i < kPoints && answering; ++i) {
          const std::string click = std::string("click ") + row + " " + button + " at " +
                                    std::to_string((i + 0.5) / kPoints) + " 0.5";
          Send(click);
          answering = Answers("clicked " + std::to_string(++n), bounds::Ms(bounds::kEvent));
          EXPECT_TRUE(answering) << "no answer after \"" << click << "\"";
        }
      }
    }
    if (switchedOn && answering) {
      // every slider with a rig command was stepped (the CW speed goes to the keyer, the CW
      // tone to the local side tone only: the TS-2000's pitch is no scale of it)
      const std::vector<std::string> prefixes = {"MG", "VG0", "SQ0", "KS0", "AG0", "RG", "PC", "SH", "BP0"};
      auto heard = [&](const std::string& prefix) {
        for (const auto& q : rig->requests())
          if (q.rfind(prefix, 0) == 0 && q.size() > prefix.size() + 1) return true;
        return false;
      };
      ServeUntil([&] { return std::all_of(prefixes.begin(), prefixes.end(), heard); }, bounds::Ms(bounds::kEvent));
      for (const std::string& prefix : prefixes)
        EXPECT_TRUE(heard(prefix)) << prefix << "...: the rig heard " << rig->received();
    }

    Terminate();
    const int code = EndsWithin(bounds::Ms(bounds::kProcessEnd));
    const std::string errors = ExpectNoSanitizerReport();
    EXPECT_EQ(code, 0) << errors;
    if (code == -1) {
      ADD_FAILURE() << "still running " << bounds::kProcessEnd << " s after SIGTERM";
      program.kill();
      program.waitForFinished(bounds::Ms(bounds::kProcessEnd));
    }
  }
}

}  // namespace
