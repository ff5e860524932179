#pragma once
// "Set Color": colours the cluster terminal's send and receive boxes from eleven swatches,
// as background or text colour, and stores the four colours in "Colors.Dat" at every close.
#include <array>

#include "platform/basic/colour.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace cluster {

class SETCOLOR : public ui::Form {
 public:
  SETCOLOR();

  // Text1_Click .. Text11_Click
  void Swatch_Click(int n);
  void Command2_Click();

  static constexpr std::array<vb::Colour, 11> kSwatchColours = {16777215, 0,       255,     65535, 16776960, 16711680,
                                                                16711935, 8421504, 8421376, 32768, 65280};

  ui::TextBox Text1{*this, "Text1"}, Text2{*this, "Text2"}, Text3{*this, "Text3"}, Text4{*this, "Text4"},
      Text5{*this, "Text5"}, Text6{*this, "Text6"}, Text7{*this, "Text7"}, Text8{*this, "Text8"},
      Text9{*this, "Text9"}, Text10{*this, "Text10"}, Text11{*this, "Text11"};
  ui::OptionButton Option1{*this, "Option1"};
  ui::OptionButton Option2{*this, "Option2"};
  ui::CommandButton Command2{*this, "Command2"};

  ui::TextBox& Swatch(int n) { return *swatches_.at(static_cast<size_t>(n - 1)); }  // 1..11

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  void Remember();
  std::array<ui::TextBox*, 11> swatches_;
  // the terminal's four colours as last seen (send back, send text, receive back, receive
  // text), stored when the terminal has gone before this window closes
  std::array<vb::Colour, 4> colours_{0, 16777215, 0, 16777215};
};

}  // namespace cluster
