#pragma once
// Rows of the rig database written by a test, through the database stand-in.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/db.h"

namespace rigrows {

// Column and value; a value given as nullopt is stored without value.
using Fields = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Adds the row of the model `name` to the rig database (made when missing).
inline void Add(const std::string& name, const Fields& fields) {
  ASSERT_TRUE(db::EnsureRigDatabase());
  db::Database base(db::kRigDatabase);
  auto rs = base.OpenTable("rigsetup");
  ASSERT_TRUE(rs.AddNew()) << rs.Error();
  ASSERT_TRUE(rs.SetField("RigName", name)) << rs.Error();
  for (const auto& [column, value] : fields)
    ASSERT_TRUE(value ? rs.SetField(column, *value) : rs.SetNull(column)) << column << ": " << rs.Error();
  ASSERT_TRUE(rs.Update()) << rs.Error();
}

}  // namespace rigrows
