#pragma once
// Number forms of the main window's files: colours held as whole numbers, the fixed-point
// memory tables (four decimals) and their print form.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/basic/colour.h"

namespace rigini {

// A colour from a number read from a file: rounded half to even; nullopt when it is not a
// finite number of 53 bits or fewer.
std::optional<vb::Colour> ColourOf(double v);

// A fixed-point value with four decimals (the value times 10000), rounded half to even;
// nullopt outside the 64-bit range.
std::optional<int64_t> FixedOf(double v);

// Print form of a fixed-point value: a blank before a value that is not negative, no "0"
// before the point, no trailing zeros in the fraction, one blank after (" 0 ", " .5 ",
// "-12.25 ").
std::string PrintFixed(int64_t scaled);

// Print form of a whole number with the blank after it (" 8421504 ", "-1 ").
std::string PrintWhole(long long v);

}  // namespace rigini
