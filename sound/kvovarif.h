#pragma once
// The digital-mode window "KVO Digital Interface" around the digital modem: mode, speed and
// carrier boxes, view and filter buttons, the sub channel, transmit and receive windows,
// twelve macro buttons, the sound-device menus "Sound RX" and "Sound TX" and the settings
// file "MMVARI.POS".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/face.h"
#include "platform/ui/form.h"
#include "sound/modem.h"
#include "sound/modem_controls.h"
#include "sound/send_queue.h"

namespace sound {

// Set at every activation of the digital-mode window, cleared when it unloads: while set,
// the send windows feed the modem and received text is shown.
inline bool DigitalActive = false;

class KVOVARIF : public ui::Form {
 public:
  KVOVARIF();
  ~KVOVARIF() override;

  static constexpr const char* PosFile = "MMVARI.POS";
  static constexpr const char* SoundMapper = "Microsoft Sound Mapper";
  // Received text kept in each receive window.
  static constexpr size_t RxKeep = 64000;

  // The product names of the wave output and wave input devices, by device number (tests
  // replace them; empty functions: the sound devices of the system).
  static inline std::function<std::vector<std::string>()> OutputDeviceNames, InputDeviceNames;

  Modem& MMVARI() { return *modem_; }
  int32_t ModemHandle = 0;
  int32_t TxSentCount = 0;
  int16_t ViewClickFreq = 0;

  // ---- life cycle, layout, sound-device menus
  void ex_Click();
  void FillDeviceMenus();
  void SoundItem_Click(ui::StateMenu& item);
  void SetSound();
  std::string DeviceString();  // what SetSound hands to the modem
  // The chosen sound devices: the entry of RxItems() / TxItems() (0 the default device,
  // 1..10 the devices 0..9), -1 none. ChooseSound draws the family's ticks from it.
  int RxSound() const { return rxSound_; }
  int TxSound() const { return txSound_; }
  void ChooseSound(bool transmit, int entry);
  // What an entry hands to the modem: "-1" the default, "0" to "9" a device, "" none.
  static std::string DevicePart(int entry);

  // ---- tuning and displays
  void DullIt(int x);
  void MoveLft();
  void MoveRgt();
  int16_t GetViewIndex();
  void Dual_Click();
  void CBMode_Click(int i);
  // A pick from the list, or a text typed into the box and confirmed with Enter, sets the
  // modem's speed or carrier; a text that is no number is not taken: the box shows the
  // value in use again and the receive window says why.
  void CBSpeed_Click(int i);
  void CBRX_Click();
  void CBTX_Click();
  void CarrierBox_KeyPress(ui::ComboBox& box, int& KeyAscii);
  void BtnNET_Click();
  void BtnAFC_Click(int i);
  void BtnBPF_Click(int i);
  void BtnFFT_Click(int i);
  void HSW_Change();
  void XMMVView_FreqClick(int16_t f);
  void mnuPopup_Click();
  void mnuSetNotch_Click();
  void mnuDelAllNotches_Click();
  void mnuTxCarrier_Click();
  void MMVARI_Draw();
  void MMVARI_Level();
  void MMVARI_SpeedChange(int16_t ch, double speed);
  void MMVARI_Timing(int16_t ch, int32_t v, bool ms);
  void MMVARI_TxCarrierChange(int16_t f);
  void MMVARI_RxCarrierChange(int16_t ch, int16_t f);
  void MMVARI_NetChange(int16_t s);
  void MMVARI_ModeChange(int16_t ch, int16_t m, const std::string& text);

  // ---- the send queue: every text for the modem, from this window, the send windows and
  // the file chooser. The transmit window shows the part the modem has (its first
  // TxSentCount characters) and what waits, in air order (send_queue.h): the waiting part
  // goes to the modem as it asks (TxNext); what comes from elsewhere, and the return to
  // receive, come after it. Every start of a transmission and every rig command for its
  // end goes through here, so that each command belongs to the transmission it ends.
  //
  // Why no transmission can start now (the modem's Sound TX cannot be used); empty when
  // one can. A transmission the modem has ended but whose report has not reached the
  // window yet ends here first (its rig commands go now, before a new one's keying).
  std::string TxProblem();
  // A transmission is to start (or goes on): true when it can. False without a usable
  // Sound TX: nothing is to be keyed, what is queued waits in the transmit window until an
  // output opens, and the window says so (once).
  bool Begin();
  // The modem to transmit (after Begin, and the rig's keying).
  void StartModem();
  // Queues text behind what the transmit window still holds (in it, while no
  // transmission can go on).
  void QueueText(const std::string& text);
  // Back to receive once everything queued, and what the transmit window holds, is out.
  void ReceiveWhenSent();
  // A rig command that takes the rig back to receive: sent when the modem is back in
  // receive (at once when it is), so that the rig does not leave the air before the queue.
  void RigToReceive(const std::string& command);
  // A transmission is on: the modem transmits, or its end has not reached the window yet.
  bool Transmitting();
  // The transmission ends at once: the modem stops, and what waits, text held for want of
  // an output and the rig commands held for its end go with it (the caller returns the rig).
  void StopTransmission();

  // ---- transmit and receive
  void BtnTX_Click();
  void BtnTX_AltClick();
  void BtnTXOFF_Click();
  void TxWindow_GotFocus();
  void TxWindow_KeyPress(int& KeyAscii);
  void TxWindow_Change();
  void MMVARI_TxNext();
  void MMVARI_TxState(int16_t s);
  void MMVARI_TxSwitch(int16_t s);
  void MMVARI_RxChar(int16_t ch, const std::string& c, int32_t v);
  void MMVARI_OutputReady();
  void RxWindow_KeyPress(int Index, int& KeyAscii);
  void Command2_MouseDown(int Index, int Button, int Shift, float X, float Y);
  void SF_Click();
  void AppendRxChar(int16_t ch, const std::string& c);
  void TrimRxText(int16_t ch);

  // The receive items DF, S0 .. S9 and the transmit items TXDF, TXS0 .. TXS9, in order.
  std::vector<ui::StateMenu*> RxItems();
  std::vector<ui::StateMenu*> TxItems();

  // ---- controls
  ModemView XMMVView{*this, "XMMVView"};
  ModemView XMMVView1{*this, "XMMVView1"};
  ModemView AFCLvl{*this, "AFCLvl"};
  ui::ControlArray<ModemLevel> XMMVLvl{*this, "XMMVLvl", {0, 1}};
  ui::ControlArray<ModemButton> BtnAFC{*this, "BtnAFC", {0, 1}};
  ModemButton BtnNET{*this, "BtnNET"};
  ui::ControlArray<ModemButton> BtnFFT{*this, "BtnFFT", {0, 1, 2, 3}};
  ui::ControlArray<ModemButton> BtnBPF{*this, "BtnBPF", {0, 1, 2, 3}};
  ModemButton Dual{*this, "Dual"};
  TxButton BtnTX{*this, "BtnTX"};  // caption and press drawn from the modem's transmit state
  ModemButton BtnTXOFF{*this, "BtnTXOFF"};
  ui::ControlArray<ui::ComboBox> CBMode{*this, "CBMode", {0, 1}};
  ui::ControlArray<ui::ComboBox> CBSpeed{*this, "CBSpeed", {0, 1}};
  ui::ComboBox CBRX{*this, "CBRX"};
  ui::ComboBox CBTX{*this, "CBTX"};
  ui::ControlArray<ui::TextBox> RxWindow{*this, "RxWindow", {0, 1}};
  ui::TextBox TxWindow{*this, "TxWindow"};
  ui::HScrollBar HSW{*this, "HSW"};
  ui::Label LFQ{*this, "LFQ"};
  ui::ControlArray<ui::Label> LSN{*this, "LSN", {0, 1}};
  ui::ControlArray<ui::Label> LTiming{*this, "LTiming", {0, 1}};
  ui::Label LLang{*this, "LLang"};
  ui::ControlArray<ui::CommandButton> Command2{*this, "Command2", 12};
  ui::CommandButton Command3{*this, "Command3"};  // hidden spacer
  ui::CommandButton Command4{*this, "Command4"};  // "<"
  ui::CommandButton Command5{*this, "Command5"};  // ">"

  ui::Menu FL{*this, "FL"};  // "File"
  ui::Menu ex{FL, "ex"}, SF{FL, "SF"};
  ui::Menu SS{*this, "SS"};  // "Sound RX", ticked at RxSound()
  ui::StateMenu DF{SS, "DF"}, S0{SS, "S0"}, S1{SS, "S1"}, S2{SS, "S2"}, S3{SS, "S3"}, S4{SS, "S4"},
      S5{SS, "S5"}, S6{SS, "S6"}, S7{SS, "S7"}, S8{SS, "S8"}, S9{SS, "S9"};
  ui::Menu STX{*this, "STX"};  // "Sound TX", ticked at TxSound()
  ui::StateMenu TXDF{STX, "TXDF"}, TXS0{STX, "TXS0"}, TXS1{STX, "TXS1"}, TXS2{STX, "TXS2"}, TXS3{STX, "TXS3"},
      TXS4{STX, "TXS4"}, TXS5{STX, "TXS5"}, TXS6{STX, "TXS6"}, TXS7{STX, "TXS7"}, TXS8{STX, "TXS8"},
      TXS9{STX, "TXS9"};
  ui::Menu mnuPopup{*this, "mnuPopup"};
  ui::Menu mnuSetNotch{mnuPopup, "mnuSetNotch"}, mnuDelAllNotches{mnuPopup, "mnuDelAllNotches"},
      mnuSep{mnuPopup, "mnuSep"}, mnuTxCarrier{mnuPopup, "mnuTxCarrier"};

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;

 private:
  void Layout();
  void Wire();
  bool ReadPos();  // false: no settings file
  void WritePos();
  void ApplyView();
  void SyncViewButtons();
  void Search(int direction);
  void SetCarrierBox(int value);
  // The box's text when it is a number (a whole number when `whole`); otherwise the box
  // shows `inUse` again, the receive window says the text is no `what`, and nothing.
  std::optional<double> TypedNumber(ui::ComboBox& box, bool whole, const std::string& inUse, const char* what);
  void AppendMark(const std::string& text);
  void Keep(ui::TextBox& box);
  void SendRig(const char* command);
  bool PttByCommand();
  // the send queue's steps
  size_t SentMark();         // TxSentCount inside the transmit window's text
  std::string Waiting();     // what waits in the transmit window
  void HandOverWaiting();    // what waits in the transmit window to the modem now
  void DropSentText();       // the sent part leaves the window; the sent mark goes to 0
  void ShowTx(const std::string& text, int caret);  // the window's own write
  void TransmissionEnded();  // the modem is back in receive: the window and the rig follow
  // The transmit button's face for the modem's transmit state s (0 receive "TX", 1
  // transmitting "RX", 2 asked back to receive "ReqRX", 3 "Wait", other "Tone").
  void DrawTxButton(int16_t s);
  void Hold(const std::string& why);  // no usable output: the text waits
  void SendRigCommands(std::vector<std::string> commands);
  void TxWindow_KeyDown(int& KeyCode, int Shift);
  int rxSound_ = -1, txSound_ = -1;
  std::string shownTx_;       // the transmit window's text as last seen
  bool writing_ = false;      // the window writes the transmit window itself
  std::optional<TextSpan> keySpan_;  // the selection a key's edit replaces
  // the transmission the window started and has not seen end
  bool txOn_ = false;
  bool receiveAsked_ = false;              // it goes back to receive once the queue is out
  std::vector<std::string> rigOnReceive_;  // rig commands for its end
  // text waiting for a usable Sound TX
  bool holding_ = false, heldSaid_ = false;
  bool heldReceive_ = false;             // receive was asked for once it is out
  std::vector<std::string> heldRig_;     // ... with these rig commands
  std::vector<ui::Control*> SubChannel();
  std::unique_ptr<Modem> modem_;
  bool resizing_ = false;
  int search_ = 0;  // the running carrier search (a new one ends the older)
};

}  // namespace sound
