#pragma once
// Control arrays: CandyButton1(13) style access by index, Load of new members at run time
// (they copy the design properties of the lowest element and start hidden), iteration in
// index order. Each element knows its Index.
//
//   ui::ControlArray<ui::Label> Label3{*this, "Label3", {0, 1, 2}};   // or: ..., 3}
//   ui::ControlArray<ui::TextBox> Text5{Frame2, "Text5", 9};          // 0 .. 8 in a frame
//   Label3(1).Caption = "x";
//   Label3.WireEach([this](ui::Label& l) { l.Click.set([this, i = l.Index()] { Label3_Click(i); }); });
//
// Reaching a missing element gives an inert stand-in (not on the form, never shown) so a
// bad index never crashes; Exists() tells.
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace ui {

template <class C>
class ControlArray {
  struct Entry {
    std::unique_ptr<C> element;
    bool runtime = false;
  };

 public:
  ControlArray(Control& parent, std::string name, std::initializer_list<int> indexes = {0})
      : parent_(parent), name_(std::move(name)) {
    for (int i : indexes) make(i, false);
  }
  // Elements 0 .. count-1.
  ControlArray(Control& parent, std::string name, int count) : parent_(parent), name_(std::move(name)) {
    for (int i = 0; i < count; ++i) make(i, false);
  }
  ControlArray(const ControlArray&) = delete;
  ControlArray& operator=(const ControlArray&) = delete;

  C& operator()(int index) {
    auto it = items_.find(index);
    if (it != items_.end()) return *it->second.element;
    return missing();
  }
  bool Exists(int index) const { return items_.count(index) != 0; }
  int Count() const { return static_cast<int>(items_.size()); }
  int LBound() const { return items_.empty() ? 0 : items_.begin()->first; }
  int UBound() const { return items_.empty() ? -1 : items_.rbegin()->first; }
  const std::string& Name() const { return name_; }

  // Loads a new element (false when the index exists or is negative).
  bool Load(int index) {
    if (index < 0 || Exists(index)) return false;
    C* proto = items_.empty() ? nullptr : items_.begin()->second.element.get();
    C& c = make(index, true);
    if (proto) {
      static_cast<Control&>(c).CopyFrom(*proto);
      static_cast<Control&>(c).Visible.store(false);
    }
    for (auto& w : wiring_) w(c);
    detail::Announce(c);
    return true;
  }
  // Unloads an element loaded at run time (false for a design element or a missing one).
  bool Unload(int index) {
    auto it = items_.find(index);
    if (it == items_.end() || !it->second.runtime) return false;
    std::unique_ptr<Control> gone(it->second.element.release());
    items_.erase(it);
    gone->Visible.store(false);
    detail::Bury(std::move(gone));
    return true;
  }

  // Runs fn for every element now and for every element loaded later (event wiring).
  void WireEach(std::function<void(C&)> fn) {
    for (auto& [i, e] : items_) fn(*e.element);
    wiring_.push_back(std::move(fn));
  }

  class iterator {
   public:
    explicit iterator(typename std::map<int, Entry>::iterator it) : it_(it) {}
    C& operator*() const { return *it_->second.element; }
    C* operator->() const { return it_->second.element.get(); }
    iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator!=(const iterator& o) const { return it_ != o.it_; }
    bool operator==(const iterator& o) const { return it_ == o.it_; }

   private:
    typename std::map<int, Entry>::iterator it_;
  };
  iterator begin() { return iterator(items_.begin()); }
  iterator end() { return iterator(items_.end()); }

 private:
  C& make(int index, bool runtime) {
    auto& e = items_[index];
    e.element = std::make_unique<C>(parent_, name_, index);
    e.runtime = runtime;
    return *e.element;
  }
  C& missing() {
    if (!missing_) {
      missing_ = std::make_unique<C>(parent_, name_, -1);
      static_cast<Control&>(*missing_).detached_ = true;
      static_cast<Control&>(*missing_).Visible.store(false);
      detail::DetachFromForm(*missing_);
    }
    return *missing_;
  }
  Control& parent_;
  std::string name_;
  std::map<int, Entry> items_;
  std::unique_ptr<C> missing_;
  std::vector<std::function<void(C&)>> wiring_;
};

}  // namespace ui
