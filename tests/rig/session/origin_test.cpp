#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "rig/origin.h"
#include "rig/session.h"

namespace rig {
namespace {

// Scopes nest, mark one value each and put back the origin before them, also when left by
// an exception or after the session they mark has gone.
TEST(Origins, ScopesNestAndRestore) {
  Session s;
  EXPECT_TRUE(s.Changes.Settled());
  {
    OriginScope client(s.Changes, Value::Frequency, Origin::Client);
    EXPECT_TRUE(s.Changes.FromClient(Value::Frequency));
    EXPECT_EQ(s.Changes.Current(Value::Level), Origin::Operator);
    {
      OriginScope rig(s.Changes, Value::Frequency, Origin::Rig);
      OriginScope level(s.Changes, Value::Level, Origin::Rig);
      EXPECT_TRUE(s.Changes.FromRig(Value::Frequency));
      EXPECT_TRUE(s.Changes.FromRig(Value::Level));
      EXPECT_FALSE(s.Changes.FromRig(Value::Mode));
    }
    EXPECT_EQ(s.Changes.Current(Value::Frequency), Origin::Client);
    EXPECT_EQ(s.Changes.Current(Value::Level), Origin::Operator);
    EXPECT_FALSE(s.Changes.Settled());
  }
  EXPECT_TRUE(s.Changes.Settled());

  EXPECT_THROW(
      {
        OriginScope rig(s.Changes, Value::Mode, Origin::Rig);
        throw std::runtime_error("reply failed");
      },
      std::runtime_error);
  EXPECT_TRUE(s.Changes.Settled());

  auto gone = std::make_unique<Session>();
  auto scope = std::make_unique<OriginScope>(gone->Changes, Value::Level, Origin::Rig);
  gone.reset();
  scope.reset();  // writes nothing freed (the sanitizer build checks)
}

// A reply that answers an older request than the operator's newest one for the same value
// does not move it; other values are not held by it.
TEST(Origins, AnOlderReplyDoesNotOverTakeTheOperatorsNewerRequest) {
  Session s;
  EXPECT_FALSE(s.Changes.Superseded(Value::Frequency, 0)) << "nothing requested yet";
  s.Changes.Requested(Value::Frequency, 7);
  struct Case {
    Value value;
    uint64_t request;
    bool superseded;
  } cases[] = {
      {Value::Frequency, 6, true},  {Value::Frequency, 0, true},  {Value::Frequency, 7, false},
      {Value::Frequency, 9, false}, {Value::Mode, 6, false},      {Value::Level, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s.Changes.Superseded(c.value, c.request), c.superseded) << static_cast<int>(c.value) << " " << c.request;
  s.Changes.Requested(Value::Frequency, 3);  // an older stamp never lowers the newest
  EXPECT_TRUE(s.Changes.Superseded(Value::Frequency, 6));

  // a setting being typed is newer than every reply until it is sent
  s.Changes.Editing(Value::Mode, true);
  EXPECT_TRUE(s.Changes.Superseded(Value::Mode, 1000));
  EXPECT_FALSE(s.Changes.Superseded(Value::Frequency, 1000));
  s.Changes.Editing(Value::Mode, false);
  EXPECT_FALSE(s.Changes.Superseded(Value::Mode, 1000));
}

// The value shown is held back while it is the rig's own report; once the operator or a
// client asks for a value (also the same one) it is theirs. Each value on its own.
TEST(Origins, TheRigsReportIsHeldBackUntilSomebodyAsksForTheValue) {
  Session s;
  EXPECT_FALSE(s.Changes.RigHolds(Value::Frequency)) << "nothing reported yet";
  s.Changes.Reported(Value::Frequency);
  EXPECT_TRUE(s.Changes.RigHolds(Value::Frequency));
  EXPECT_FALSE(s.Changes.RigHolds(Value::Mode));
  s.Changes.Chosen(Value::Frequency);
  EXPECT_FALSE(s.Changes.RigHolds(Value::Frequency));
  s.Changes.Reported(Value::Frequency);
  s.Changes.Chosen(Value::Mode);
  EXPECT_TRUE(s.Changes.RigHolds(Value::Frequency));
}

}  // namespace
}  // namespace rig
