#pragma once
// The digital-mode window: mode and speed boxes of its two channels and the sound-device
// menus "Sound RX" and "Sound TX".
#include <vector>

#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace sound {

class KVOVARIF : public ui::Form {
 public:
  KVOVARIF();

  ui::ControlArray<ui::ComboBox> CBMode{*this, "CBMode", {0, 1}};
  ui::ControlArray<ui::ComboBox> CBSpeed{*this, "CBSpeed", {0, 1}};

  ui::Menu SS{*this, "SS"};  // "Sound RX"
  ui::Menu DF{SS, "DF"}, S0{SS, "S0"}, S1{SS, "S1"}, S2{SS, "S2"}, S3{SS, "S3"}, S4{SS, "S4"}, S5{SS, "S5"},
      S6{SS, "S6"}, S7{SS, "S7"}, S8{SS, "S8"}, S9{SS, "S9"};
  ui::Menu STX{*this, "STX"};  // "Sound TX"
  ui::Menu TXDF{STX, "TXDF"}, TXS0{STX, "TXS0"}, TXS1{STX, "TXS1"}, TXS2{STX, "TXS2"}, TXS3{STX, "TXS3"},
      TXS4{STX, "TXS4"}, TXS5{STX, "TXS5"}, TXS6{STX, "TXS6"}, TXS7{STX, "TXS7"}, TXS8{STX, "TXS8"},
      TXS9{STX, "TXS9"};

  // The receive items DF, S0 .. S9 and the transmit items TXDF, TXS0 .. TXS9, in order.
  std::vector<ui::Menu*> RxItems();
  std::vector<ui::Menu*> TxItems();
};

}  // namespace sound
