// The panel of a station's first start: no rig chosen yet, no saved state.
#include "tests/main/core_fixture.h"

namespace {

class FirstStart : public coretest::CoreTest {};

// The side-tone pitch starts at 500 Hz and is kept as 500 (a slider placed before any rig
// definition gave it a range would clamp it to 5 and save that).
TEST_F(FirstStart, SideTonePitchIsKeptWhole) {
  f().Timer1.Enabled = false;
  f().Timer2.Enabled = false;
  f().Show();
  EXPECT_EQ(f().Sliders[3].Value, 500);
  EXPECT_EQ(f().SendTone.Text(), "500");
  EXPECT_EQ(f().Sliders[1].Value, 24);
  ui::Forms::Unload(f());

  f().Timer1.Enabled = false;
  f().Timer2.Enabled = false;
  f().Show();
  EXPECT_EQ(f().SavedSlider3, 500) << "saved at the first close";
  EXPECT_EQ(f().Sliders[3].Value, 500);
  EXPECT_EQ(f().SendTone.Text(), "500");
}

}  // namespace
