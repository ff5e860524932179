#pragma once
// A window holding drawn buttons, with an event log, for the button tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "widgets/candy_button.h"

namespace widgetstest {

// Client size of the test buttons: 32 x 15 pixels.
constexpr double Px = ui::TwipsPerPixel;

class Holder : public ui::Form {
 public:
  Holder() : ui::Form("Holder") {
    Move(0, 0, 6000, 4000);
    BackColor = vb::RGB(10, 20, 30);
    Btn.Move(300, 300, 32 * Px, 15 * Px);
    Other.Move(3000, 300, 32 * Px, 15 * Px);
  }
  widgets::CandyButton Btn{*this, "Btn"};
  widgets::CandyButton Other{*this, "Other"};
  widgets::CandyButton Later{*this, "Later", -1, widgets::CandyButton::LoadLater{}};
};

class ButtonTest : public ::testing::Test {
 public:
  void SetUp() override {
    ui::Forms::Reset();
    f = &ui::Forms::get<Holder>();
    f->Show();
    b = &f->Btn;
  }
  void TearDown() override { windows.Close(); }  // unloaded, then destroyed

  // Logs the button's events ("draw N" for each face drawn).
  void Watch(widgets::CandyButton& c) {
    auto mouse = [this](const char* name) {
      return [this, name](int button, int shift, float x, float y) {
        log.push_back(std::string(name) + " " + std::to_string(button) + " " + std::to_string(shift) + " " +
                      std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)));
      };
    };
    c.MouseDown.connect(mouse("MouseDown"));
    c.MouseUp.connect(mouse("MouseUp"));
    c.MouseMove.connect(mouse("MouseMove"));
    c.Click.connect([this] { log.push_back("Click"); });
    c.DblClick.connect([this] { log.push_back("DblClick"); });
    c.MouseEnter.connect([this] { log.push_back("MouseEnter"); });
    c.MouseLeave.connect([this] { log.push_back("MouseLeave"); });
    c.Redrawn.connect([this](int s) { log.push_back("draw " + std::to_string(s)); });
  }
  // Pointer input in pixels of the button.
  void Move(int x, int y, int button = 0, int shift = 0) { b->InputMouseMove(button, shift, x * Px, y * Px); }
  void Down(int button = 1, int x = 5, int y = 5) { b->InputMouseDown(button, 0, x * Px, y * Px); }
  void Up(int button = 1, int x = 5, int y = 5) { b->InputMouseUp(button, 0, x * Px, y * Px); }
  // A left click as the view reports it: press, release, click.
  void ClickAt(int x = 5, int y = 5) {
    Down(1, x, y);
    Up(1, x, y);
    b->InputClick();
  }

  Holder* f = nullptr;
  widgets::CandyButton* b = nullptr;
  std::vector<std::string> log;
  ui::WindowRegistry windows;  // the test's windows
};

}  // namespace widgetstest
