#pragma once
// Where a change comes from, so that an update does not echo. The operator's changes
// (typed, clicked, a client of the rig service, the emulated-rig peer) become commands; a
// change from the rig updates the display and never goes back to it: what decides is where
// the value came from, not whether it equals the rig's last report. An operator's request
// is stamped with the session's sequence number, and a reply that answers an older request
// than the newest one for the same value does not move the display.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace rig {

enum class Origin : uint8_t {
  Operator,  // typed or clicked in this program
  Client,    // a client of the rig service or the emulated-rig peer
  Rig,       // the rig's own value: a reply, or what the rig already holds
};

// The values whose changes carry an origin and whose requests are stamped.
enum class Value : uint8_t { Frequency, Mode, Level };

class Origins {
 public:
  Origins();

  // Where the change of the value being made now comes from (Operator outside every
  // OriginScope for it).
  Origin Current(Value value) const { return state_->current[Index(value)]; }
  // The change comes from the rig: it is shown, never sent.
  bool FromRig(Value value) const { return Current(value) == Origin::Rig; }
  bool FromClient(Value value) const { return Current(value) == Origin::Client; }
  // No scope is open for any value.
  bool Settled() const;

  // An operator's request for the value went out as command number `sequence`.
  void Requested(Value value, uint64_t sequence);
  // The operator is setting the value and has not sent it yet (typing): it is newer than
  // every reply until it ends.
  void Editing(Value value, bool on);
  // The value shown is the rig's own report: nobody asked for it, so it does not go back.
  void Reported(Value value);
  // The operator or a client asked for the value shown (also one equal to the rig's last
  // report: the rig may have moved since): it goes to the rig.
  void Chosen(Value value);
  // The value shown is the rig's own, and nobody has asked for it since.
  bool RigHolds(Value value) const { return state_->reported[Index(value)]; }
  // A reply answering `request` is older than the operator's newest setting of the value:
  // the operator's setting stands and the reply does not move the display.
  bool Superseded(Value value, uint64_t request) const;
  // The operator is editing the value (Editing).
  bool Edited(Value value) const { return state_->editing[Index(value)]; }

  // A query for the value went out as command number `sequence`.
  void Asked(Value value, uint64_t sequence);
  // The request a report of the value answers: the newest query for it not yet answered
  // (then answered), or `now` for a report nobody asked for (the rig's own report is as new
  // as everything sent before it).
  uint64_t Answer(Value value, uint64_t now);

 private:
  friend class OriginScope;
  static constexpr size_t kValues = 3;
  static size_t Index(Value value) { return static_cast<size_t>(value); }
  struct State {
    std::array<Origin, kValues> current{};
    std::array<uint64_t, kValues> newest{};
    std::array<bool, kValues> editing{};
    std::array<bool, kValues> reported{};
    std::array<std::optional<uint64_t>, kValues> asked{};
  };
  // shared with the scopes, so that a scope that outlives its window writes nowhere harmful
  std::shared_ptr<State> state_;
};

// Marks the changes of the value made during its life as coming from `origin`; the origin
// before it comes back at its end (also when it ends by an exception or after its window
// closed).
class OriginScope {
 public:
  OriginScope(const Origins& origins, Value value, Origin origin);
  ~OriginScope();
  OriginScope(const OriginScope&) = delete;
  OriginScope& operator=(const OriginScope&) = delete;

 private:
  std::shared_ptr<Origins::State> state_;
  size_t value_;
  Origin was_;
};

}  // namespace rig
