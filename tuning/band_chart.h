#pragma once
// The band chart's ruler: tick labels Label6(1..400) laid out for the current band.
namespace station {
class Hub;
}

namespace tuning {

// Lays out the ruler for the current BandCode and hides the spot labels.
void ChartLines(station::Hub& f);

}  // namespace tuning
