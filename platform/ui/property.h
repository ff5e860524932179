#pragma once
// Properties of controls: read as Text(), write as Text = v (or Text.set(v), which tells
// whether the control took the value). A property holds exactly the value written; the
// control's hook runs inside the write and only on a real change.
#include <functional>
#include <string>
#include <utility>

#include "platform/basic/colour.h"

namespace ui {

class Control;

// 15 twips a pixel (1440 twips an inch at 96 dots an inch).
constexpr double TwipsPerPixel = 15.0;

// A font as the original describes it. Size in points.
struct Font {
  std::string Name = "MS Sans Serif";
  double Size = 8.25;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;
  bool operator==(const Font&) const = default;
};

namespace detail {
// Tells the control (and through it the view) that a property changed.
void PropertyChanged(Control* owner, const char* name);
}  // namespace detail

template <class T>
class Property {
 public:
  // Runs after a real change (the control raises its event there).
  using Hook = std::function<void()>;
  // Sees every write first; may adjust the value; false refuses the write (the value stays).
  using Filter = std::function<bool(T&)>;

  Property(Control* owner, const char* name, T initial = T{}, Hook onChange = {}, Filter filter = {})
      : owner_(owner), name_(name), value_(std::move(initial)), hook_(std::move(onChange)),
        filter_(std::move(filter)) {}
  Property(const Property&) = delete;

  const T& operator()() const { return value_; }
  const T& get() const { return value_; }

  Property& operator=(const T& v) {
    set(v);
    return *this;
  }
  Property& operator=(const Property& other) {
    set(other.value_);
    return *this;
  }

  // Writes the value; false when the control refused it (the old value stays).
  bool set(T v) {
    if (filter_ && !filter_(v)) {
      refused_ = true;
      return false;
    }
    refused_ = false;
    if (v == value_) return true;
    value_ = std::move(v);
    detail::PropertyChanged(owner_, name_);
    if (hook_) hook_();
    return true;
  }

  // Changes part of a value: Font.modify([](ui::Font& f) { f.Bold = true; }).
  template <class Fn>
  bool modify(Fn&& fn) {
    T copy = value_;
    fn(copy);
    return set(std::move(copy));
  }

  // True when the last write was refused.
  bool refused() const { return refused_; }
  const char* name() const { return name_; }

  // For controls and the view: store without the hook and the filter; the view still
  // hears of it. Returns true on a real change.
  bool store(T v) {
    if (v == value_) return false;
    value_ = std::move(v);
    detail::PropertyChanged(owner_, name_);
    return true;
  }

 private:
  Control* owner_;
  const char* name_;
  T value_;
  Hook hook_;
  Filter filter_;
  bool refused_ = false;
};

// A property whose value is worked out by the control (SelText, ScaleWidth of a form).
template <class T>
class Computed {
 public:
  Computed(std::function<T()> get, std::function<void(const T&)> set = {})
      : get_(std::move(get)), set_(std::move(set)) {}
  Computed(const Computed&) = delete;
  T operator()() const { return get_(); }
  Computed& operator=(const T& v) {
    if (set_) set_(v);
    return *this;
  }

 private:
  std::function<T()> get_;
  std::function<void(const T&)> set_;
};

}  // namespace ui
