// SPDX-License-Identifier: MIT
// After `speed`, i2c-board's transfers run in the band chosen, as two judges measure the VCD it
// writes: sigrok-cli's timing decoder (SCL's low and high pulses, its periods) and the project's
// UM10204 checker, which must agree, on the host build and on the driver image.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/common/i2c_decoder.h"
#include "tests/common/i2c_timing_check.h"
#include "tests/common/program_run.h"

namespace {

struct SPEED_CASE {
  const char *Name;
  const char *Speed;  // the shell line before the transfers, or none
  I2C_SPEED_MODE Mode;
};
void PrintTo(const SPEED_CASE &Case, std::ostream *Out) { *Out << Case.Name; }

class SpeedTiming : public ::testing::TestWithParam<SPEED_CASE> {};

TEST_P(SpeedTiming, SigrokAndTheCheckerMeasureTheModesLimits) {
  const SPEED_CASE &Case = GetParam();
  const I2C_TIMING_LIMITS &Limits = Um10204Limits(Case.Mode);
  const std::string Lines =
      std::string(Case.Speed) + "transfer 0 w1@0x50 0x00 r2\ntransfer 0 r1@0x50\n";
  std::vector<std::string> Builds = {""};
  if (!std::string(I2CDXE_IMAGE_FILE).empty()) {
    Builds.push_back("--image " + std::string(I2CDXE_IMAGE_FILE) + " ");
  }
  for (const std::string &Build : Builds) {
    SCOPED_TRACE(Build.empty() ? "host build" : "image");
    const std::string Path = testing::TempDir() + "speed_timing_" + std::to_string(getpid()) + "_" +
                             Case.Name + (Build.empty() ? "_host" : "_image") + ".vcd";
    const PROGRAM_RUN R = RunProgram("tools/i2c-board", Build + "--vcd " + Path + " shell", Lines);
    ASSERT_EQ(R.ExitCode, 0) << R.Err;

    const I2C_TIMING Measured = MeasureVcd(Path);
    for (const std::string &Violation : I2cTimingViolations(Measured, Limits)) {
      ADD_FAILURE() << Violation;
    }

    // SCL idles high, so the decoder's first pulse is low and they alternate from there.
    const SCL_TIMING_DECODE Pulses = DecodeSclTiming(Path, "any");
    const SCL_TIMING_DECODE Periods = DecodeSclTiming(Path, "rising");
    ASSERT_TRUE(Pulses.Ran && Periods.Ran) << Pulses.Errors << Periods.Errors;
    std::vector<uint64_t> Lows, Highs;
    for (size_t Index = 0; Index < Pulses.Intervals.size(); Index++) {
      (Index % 2 == 0 ? Lows : Highs).push_back(Pulses.Intervals[Index]);
    }
    ASSERT_FALSE(Lows.empty() || Highs.empty() || Periods.Intervals.empty());
    const uint64_t ShortestLow = *std::min_element(Lows.begin(), Lows.end());
    const uint64_t ShortestHigh = *std::min_element(Highs.begin(), Highs.end());
    const uint64_t ShortestPeriod =
        *std::min_element(Periods.Intervals.begin(), Periods.Intervals.end());
    EXPECT_GE(ShortestLow, Limits.Low);
    EXPECT_GE(ShortestHigh, Limits.High);
    EXPECT_LE(1e9 / double(ShortestPeriod), double(Limits.MaxHertz));
    EXPECT_EQ(ShortestLow, Measured.Low.Shortest);
    EXPECT_EQ(ShortestHigh, Measured.High.Shortest);
    EXPECT_EQ(ShortestPeriod, Measured.Period.Shortest);
    std::remove(Path.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bands, SpeedTiming,
    ::testing::Values(SPEED_CASE{"TransferDefault", "", I2C_SPEED_MODE::Fast},
                      SPEED_CASE{"Standard", "speed 0 100000\n", I2C_SPEED_MODE::Standard},
                      SPEED_CASE{"Fast", "speed 0 400000\n", I2C_SPEED_MODE::Fast},
                      SPEED_CASE{"FastPlus", "speed 0 1000000\n", I2C_SPEED_MODE::FastPlus}),
    [](const auto &Info) { return std::string(Info.param.Name); });

}  // namespace
