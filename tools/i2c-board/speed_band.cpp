// SPDX-License-Identifier: MIT
#include "tools/i2c-board/speed_band.h"

#include <cstdio>

namespace {

// GetBusFrequency reports each band by its nominal rate.
const char *BandName(UINTN Reported) {
  // Only these three exact rates get a name of their own; a reported rate such as 3400000 falls to
  // the default and prints as plain "band".
  switch (Reported) {
    case 100000:
      return "standard band";
    case 400000:
      return "fast band";
    case 1000000:
      return "fast-plus band";
    default:
      return "band";
  }
}

// "100", "66.67": at most two decimals, trailing zeros dropped.
std::string Decimal(double Value) {
  char Text[32];
  // The fixed two decimals guarantee a point, which stops the zero stripping below: "100.00"
  // shrinks to "100." and then to "100", never to "1".
  std::snprintf(Text, sizeof Text, "%.2f", Value);
  std::string Shown = Text;
  while (Shown.back() == '0') Shown.pop_back();
  if (Shown.back() == '.') Shown.pop_back();
  return Shown;
}

}  // namespace

std::string SpeedBandText(UINTN Reported, const DwI2cControllerModel &Model) {
  const BUS_TIMING Timing = Model.Timing();
  const uint64_t TicksPerCycle = Model.TicksPerCycle();
  const double ClockHertz = double(SIM_TICKS_PER_SECOND) / double(TicksPerCycle);
  const double SclHertz = double(SIM_TICKS_PER_SECOND) / double(Timing.Period());
  char Text[160];
  // Dividing by TicksPerCycle turns simulator ticks into controller clock counts. With high 528
  // and low 640 at 100 MHz, a period of 1168 counts gives 85.6 kHz.
  std::snprintf(
      Text, sizeof Text,
      "%s: SCL %.1f kHz (high %llu, low %llu counts of the %s MHz controller clock)",
      BandName(Reported), SclHertz / 1000, (unsigned long long)(Timing.High / TicksPerCycle),
      (unsigned long long)(Timing.Low / TicksPerCycle), Decimal(ClockHertz / 1e6).c_str());
  return Text;
}
