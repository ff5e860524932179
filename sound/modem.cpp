/*
 * Chooses which modem a window gets and implements the controls that go with it. CreateModem asks
 * an installed factory first and otherwise builds the sound-card modem. The views hold a borrowed
 * pointer to the modem, set by Attach, and pass their draw calls to it; the modem then paints back
 * into the view that was handed over. Mouse input goes the other way, turned into properties and
 * events for the window.
 */
#include "sound/modem.h"

#include <algorithm>
#include <utility>

#include "sound/modem_controls.h"

namespace sound {

namespace {
std::function<std::unique_ptr<Modem>()>& Factory() {
  // Built on first use, so a factory can be installed even during static initialisation.
  static std::function<std::unique_ptr<Modem>()> factory;
  return factory;
}
}  // namespace

std::unique_ptr<Modem> MakeSoundcardModem();  // modem_soundcard.cpp

std::unique_ptr<Modem> CreateModem() {
  if (Factory()) return Factory()();
  return MakeSoundcardModem();
}

void SetModemFactory(std::function<std::unique_ptr<Modem>()> factory) { Factory() = std::move(factory); }

// ---- companion controls

ModemButton::ModemButton(ui::Control& parent, std::string name, int index)
    : ui::CommandButton(parent, std::move(name), index),
      Pressed(this, "Pressed", 0, [this] { BackColor = Pressed() ? 0x80FF80 : ui::vbButtonFace; }),
      Latched(this, "Latched", false) {
  Style = 1;
}

void ModemButton::UserClick() {
  Pressed = Pressed() ? 0 : 1;
  Raise(Click);
}

void ModemButton::InputMouseDown(int button, int shift, float x, float y) {
  ui::CommandButton::InputMouseDown(button, shift, x, y);
  if (button == ui::vbRightButton && Usable()) {
    ui::DispatchScope scope;
    Raise(AltClick);
  }
}

ModemView::ModemView(ui::Control& parent, std::string name, int index)
    : ui::PictureBox(parent, std::move(name), index),
      ViewWidth(this, "ViewWidth", 3000),
      ViewType(this, "ViewType", 0),
      MarkerFreq(this, "MarkerFreq", 0),
      NotchHit(this, "NotchHit", 0) {
  BackColor = 0;
}

void ModemView::DrawMain(int32_t& handle) {
  // With no modem attached the call does nothing and the picture stays as it was.
  if (modem_) modem_->DrawMain(handle, *this);
}
void ModemView::DrawMainAlt(int32_t& handle) {
  if (modem_) modem_->DrawMainAlt(handle, *this);
}
void ModemView::DrawAfc(int32_t& handle, int16_t ch) {
  if (modem_) modem_->DrawAfc(handle, ch, *this);
}
void ModemView::DrawSub(int32_t& handle, int16_t ch) {
  if (modem_) modem_->DrawSub(handle, ch, *this);
}

void ModemView::InputMouseDown(int button, int shift, float x, float y) {
  ui::PictureBox::InputMouseDown(button, shift, x, y);
  const double w = InnerWidth();
  if (w <= 0 || !Usable()) return;
  // Position becomes frequency: a quarter of the way across a 3000 Hz view is 750 Hz. The clamp
  // keeps a pointer outside the view within its ends.
  const double hz = std::clamp(x / w, 0.0, 1.0) * ViewWidth();
  ui::DispatchScope scope;
  // the pointer is on a notch when within 2 % of the view's width of it
  NotchHit = modem_ ? modem_->NotchAt(static_cast<int16_t>(hz), static_cast<int16_t>(ViewWidth() / 50 + 1)) : 0;
  // Raised after NotchHit is set, so a handler can tell a click on a notch from one on open band.
  Raise(FreqClick, static_cast<int16_t>(hz));
}

ModemLevel::ModemLevel(ui::Control& parent, std::string name, int index)
    : ui::PictureBox(parent, std::move(name), index) {
  BackColor = 0;
}

void ModemLevel::DrawLevel(int32_t& handle, int16_t ch) {
  if (modem_) modem_->DrawLevel(handle, ch, *this);
}

}  // namespace sound
