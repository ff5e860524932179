#pragma once
// Synchronous events: handlers run inside the call that raises the event, in the order
// they were connected. A handler may connect or disconnect handlers, or destroy the
// object that owns the event, while the event runs.
#include <functional>
#include <memory>
#include <vector>

namespace vb {

template <class... A>
class Event {
 public:
  using Handler = std::function<void(A...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() {
    for (auto& s : slots_) s->alive = false;
  }

  int connect(Handler h) {
    auto s = std::make_shared<Slot>();
    s->id = ++nextId_;
    s->fn = std::move(h);
    slots_.push_back(s);
    return s->id;
  }
  // Connect, replacing every earlier handler (the one event procedure of a control).
  int set(Handler h) {
    clear();
    return connect(std::move(h));
  }
  void disconnect(int id) {
    for (auto it = slots_.begin(); it != slots_.end(); ++it)
      if ((*it)->id == id) {
        (*it)->alive = false;
        slots_.erase(it);
        return;
      }
  }
  void clear() {
    for (auto& s : slots_) s->alive = false;
    slots_.clear();
  }
  bool connected() const { return !slots_.empty(); }

  void operator()(A... args) const {
    auto copy = slots_;  // handlers may change the list or destroy this event
    for (auto& s : copy)
      if (s->alive) s->fn(args...);
  }

 private:
  struct Slot {
    int id = 0;
    bool alive = true;
    Handler fn;
  };
  std::vector<std::shared_ptr<Slot>> slots_;
  int nextId_ = 0;
};

}  // namespace vb
