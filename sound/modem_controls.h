#pragma once
// The modem's companion controls: a button with a pressed and a latched state, a view the
// modem draws its spectrum, waterfall or scope into, and a level bar.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/basic/event.h"
#include "platform/ui/controls.h"
#include "platform/ui/face.h"

namespace sound {

class Modem;

// A user click toggles Pressed and then raises Click (Pressed already holds the new state);
// a right press raises AltClick. Setting Pressed from code raises nothing.
class ModemButton : public ui::CommandButton {
 public:
  ModemButton(ui::Control& parent, std::string name, int index = -1);
  ui::Property<int16_t> Pressed;  // nonzero shows pressed
  ui::Property<bool> Latched;
  vb::Event<> AltClick;
  void InputMouseDown(int button, int shift, float x, float y) override;

 protected:
  void UserClick() override;
};

// The transmit button: a modem button whose face (caption, pressed) shows the modem's
// transmit state. The program sets the face and never reads it back (whether to start or end
// a transmission is the modem's state); tests read it through ui::FaceAccess.
class TxButton : private ModemButton {
 public:
  using FaceBase = ModemButton;
  TxButton(ui::Control& parent, std::string name, int index = -1) : ModemButton(parent, std::move(name), index) {}
  using ModemButton::Name;
  using ModemButton::Left;
  using ModemButton::Top;
  using ModemButton::Width;
  using ModemButton::Height;
  using ModemButton::Move;
  using ModemButton::Font;
  using ModemButton::ToolTipText;
  using ModemButton::Visible;
  using ModemButton::Enabled;
  using ModemButton::Click;
  using ModemButton::AltClick;
  using ModemButton::InputClick;
  using ModemButton::InputMouseDown;
  using ModemButton::InputMouseUp;
  ui::FaceSetter<std::string> Caption{ModemButton::Caption};
  ui::FaceSetter<int16_t> Pressed{ModemButton::Pressed};
  friend struct ui::FaceAccess;
};

class ModemView : public ui::PictureBox {
 public:
  ModemView(ui::Control& parent, std::string name, int index = -1);
  ui::Property<int16_t> ViewWidth;   // Hz across the view
  ui::Property<int16_t> ViewType;    // 0 spectrum, 1 waterfall, 2 scope
  ui::Property<int16_t> MarkerFreq;  // 0 none
  ui::Property<int16_t> NotchHit;    // 1 + the notch at the pointer, 0 none
  vb::Event<int16_t> FreqClick;      // a click on the view, in Hz

  void Attach(Modem* modem) { modem_ = modem; }
  void DrawMain(int32_t& handle);
  void DrawMainAlt(int32_t& handle);
  void DrawAfc(int32_t& handle, int16_t ch);
  void DrawSub(int32_t& handle, int16_t ch);
  void InputMouseDown(int button, int shift, float x, float y) override;

 private:
  Modem* modem_ = nullptr;
};

class ModemLevel : public ui::PictureBox {
 public:
  ModemLevel(ui::Control& parent, std::string name, int index = -1);
  void Attach(Modem* modem) { modem_ = modem; }
  void DrawLevel(int32_t& handle, int16_t ch);

 private:
  Modem* modem_ = nullptr;
};

}  // namespace sound
