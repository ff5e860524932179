#include "sound/kvovarif.h"

namespace sound {

KVOVARIF::KVOVARIF() : ui::Form("KVOVARIF"), modem_(CreateModem()) {
  Caption = "KVO Digital Interface";
  Move(0, 0, 9600, 4600);
  CBMode(0).Move(120, 120, 1800, 315);
  CBSpeed(0).Move(2040, 120, 1000, 315);
  CBMode(1).Move(120, 2900, 1800, 315);
  CBSpeed(1).Move(2040, 2900, 1000, 315);
  SS.Caption = "Sound RX";
  STX.Caption = "Sound TX";
}

KVOVARIF::~KVOVARIF() = default;

void KVOVARIF::Form_Load() {}
void KVOVARIF::Form_Activate() { DigitalActive = true; }
void KVOVARIF::Form_Resize() {}
void KVOVARIF::Form_Unload(int& Cancel) { DigitalActive = false; }

std::string KVOVARIF::DeviceString() { return "-1,-1"; }
void KVOVARIF::SetSound() { modem_->DeviceString(DeviceString()); }

std::vector<ui::Menu*> KVOVARIF::RxItems() { return {&DF, &S0, &S1, &S2, &S3, &S4, &S5, &S6, &S7, &S8, &S9}; }

std::vector<ui::Menu*> KVOVARIF::TxItems() {
  return {&TXDF, &TXS0, &TXS1, &TXS2, &TXS3, &TXS4, &TXS5, &TXS6, &TXS7, &TXS8, &TXS9};
}

}  // namespace sound
