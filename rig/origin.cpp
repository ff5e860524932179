/*
 * Tracks per value the origin of its change, its newest request and its open query in one state
 * shared with the scopes, so that replies older than the operator's setting can be told apart.
 */
#include "rig/origin.h"

#include <algorithm>

namespace rig {

Origins::Origins() : state_(std::make_shared<State>()) {}

void Origins::Requested(Value value, uint64_t sequence) {
  uint64_t& newest = state_->newest[Index(value)];
  newest = std::max(newest, sequence);
}

void Origins::Reported(Value value) { state_->reported[Index(value)] = true; }

void Origins::Chosen(Value value) { state_->reported[Index(value)] = false; }

void Origins::Editing(Value value, bool on) { state_->editing[Index(value)] = on; }

bool Origins::Superseded(Value value, uint64_t request) const {
  // Strictly less: with newest 7, a reply to 6 is superseded, but the reply to 7 itself passes.
  return state_->editing[Index(value)] || request < state_->newest[Index(value)];
}

void Origins::Asked(Value value, uint64_t sequence) { state_->asked[Index(value)] = sequence; }

uint64_t Origins::Answer(Value value, uint64_t now) {
  std::optional<uint64_t>& asked = state_->asked[Index(value)];
  // With 5 asked and now 9, the first report answers 5, the next 9.
  const uint64_t request = asked.value_or(now);
  asked.reset();
  return request;
}

bool Origins::Settled() const {
  for (Origin o : state_->current)
    if (o != Origin::Operator) return false;
  return true;
}

OriginScope::OriginScope(const Origins& origins, Value value, Origin origin)
    : state_(origins.state_), value_(Origins::Index(value)), was_(state_->current[value_]) {
  state_->current[value_] = origin;
}

OriginScope::~OriginScope() { state_->current[value_] = was_; }

}  // namespace rig
