#pragma once
// A small window with state controls and a frequency display, for the face-type cases: read_*.cpp read a face and
// must not compile; set_*.cpp set faces and must. With -DPLAIN_CONTROLS the controls are the
// plain ones, on which every case compiles (so a read case fails for its face alone).
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/face.h"
#include "platform/ui/form.h"
#include "sound/modem_controls.h"
#include "widgets/candy_button.h"

#ifdef PLAIN_CONTROLS
using LampControl = ui::Shape;
using WordControl = ui::Label;
using StopButton = ui::CommandButton;
// a text box the program draws (as the frequency display does)
struct FrequencyBox : ui::TextBox {
  using ui::TextBox::TextBox;
  bool Draw(const std::string& text) { return Text.set(text); }
};
using HeldBox = ui::TextBox;
using CheckMenu = ui::Menu;
using TransmitButton = sound::ModemButton;
struct Key : ui::PictureBox {
  Key(ui::Control& parent, std::string name) : ui::PictureBox(parent, std::move(name)) {}
  widgets::ButtonProperty<vb::Colour> ColorButtonUp{0};
};
#else
using LampControl = ui::Lamp;
using WordControl = ui::StateLabel;
using StopButton = ui::StateButton;
using FrequencyBox = ui::ValueBox;
using HeldBox = ui::StateBox;
using CheckMenu = ui::StateMenu;
using TransmitButton = sound::TxButton;
using Key = widgets::CandyButton;
#endif

struct Station : ui::Form {
  Station() : ui::Form("Station") {}
  LampControl XmitDot1{*this, "XmitDot1"}, Shape29{*this, "Shape29"}, Shape30{*this, "Shape30"},
      SDDe{*this, "SDDe"};
  WordControl Label10{*this, "Label10"};
  StopButton Command4{*this, "Command4"};
  FrequencyBox FreqDisp{*this, "FreqDisp"}, MemEnabled{*this, "MemEnabled"};
  HeldBox Rport{*this, "Rport"}, Cport{*this, "Cport"};
  CheckMenu AMScb{*this, "AMScb"}, CR{*this, "CR"};
  CheckMenu DF{*this, "DF"}, S0{*this, "S0"}, S1{*this, "S1"};  // a sound-source menu
  TransmitButton BtnTX{*this, "BtnTX"};
  Key Command16{*this, "Command16"};
};
