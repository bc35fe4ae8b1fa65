// SPDX-License-Identifier: MIT
// Bus timing judged by the I2C-bus specification (UM10204): each speed band, and a transfer's
// own timing before any speed is set, run on the default board on the host build and on the
// image, and the timing checker holds what bus 0 carried against the limits of the band's mode;
// a second table states at which controller clocks each band meets them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/efi_i2c.h"
#include "sim/board/board_controllers.h"
#include "sim/board/bus_wire.h"
#include "tests/common/driver_builds.h"
#include "tests/common/i2c_timing_check.h"

namespace {

struct BAND {
  const char *Name;
  UINTN Hertz;  // 0: no SetBusFrequency, the transfer's own timing
  I2C_SPEED_MODE Mode;
  UINTN Reported;  // by GetBusFrequency
};

const BAND Bands[] = {
    {"transfer default", 0, I2C_SPEED_MODE::Fast, 400000},
    {"standard", 100000, I2C_SPEED_MODE::Standard, 100000},
    {"fast", 400000, I2C_SPEED_MODE::Fast, 400000},
    {"fast-plus", 1000000, I2C_SPEED_MODE::FastPlus, 1000000},
};

std::string Joined(const std::vector<std::string> &Lines) {
  std::string Text;
  for (const std::string &Line : Lines) Text += Line + "; ";
  return Text;
}

class BusTimingTest : public DriverBuildEnvironment {
 protected:
  BusTimingTest() {
    UseDefaultBoard();
    EXPECT_EQ(StartDriver(), EFI_SUCCESS);
    Bus = PublishedInterface(0);
  }

  // Bus 0 at Band: a write-then-read of the EEPROM (START, repeated START, STOP), then a read
  // (a START after a STOP). Returns what the wire carried meanwhile.
  I2C_TIMING Run(const BAND &Band) {
    DwI2cControllerModel &Model = *ControllerModel(*Board, 0);
    Model.Wire().Clear(Board->Clock().Now());
    if (Band.Hertz != 0) {
      EXPECT_EQ(Bus->SetBusFrequency(Bus, Band.Hertz), EFI_SUCCESS);
    } else {
      EXPECT_EQ(Bus->Reset(Bus), EFI_SUCCESS);  // back to the transfer's own timing
    }
    UINTN Hertz = 0;
    EXPECT_EQ(Bus->GetBusFrequency(Bus, &Hertz), EFI_SUCCESS);
    EXPECT_EQ(Hertz, Band.Reported);
    uint8_t WordAddress = 0x00, Received[2] = {};
    EFI_I2C_REQUEST_PACKET_2 WriteRead{
        2, {{0, 1, &WordAddress}, {I2C_FLAG_READ, sizeof Received, Received}}};
    EXPECT_EQ(Bus->Transfer(Bus, DEFAULT_EEPROM_ADDRESS, (EFI_I2C_REQUEST_PACKET *)&WriteRead),
              EFI_SUCCESS);
    EFI_I2C_REQUEST_PACKET_2 Read{1, {{I2C_FLAG_READ, 1, Received}}};
    EXPECT_EQ(Bus->Transfer(Bus, DEFAULT_EEPROM_ADDRESS, (EFI_I2C_REQUEST_PACKET *)&Read),
              EFI_SUCCESS);
    EXPECT_EQ(Model.Wire().Transactions().size(), 2u);
    return MeasureBusWire(Model.Wire());
  }

  I2C_HOST_PROTOCOL *Bus = nullptr;
};

TEST_P(BusTimingTest, EveryBandMeetsItsModeOnTheDefaultBoard) {
  ASSERT_NE(Bus, nullptr);
  for (const BAND &Band : Bands) {
    SCOPED_TRACE(Band.Name);
    const I2C_TIMING Measured = Run(Band);
    EXPECT_EQ(Joined(I2cTimingViolations(Measured, Um10204Limits(Band.Mode))), "");
  }
}

// Which bands meet their mode at which controller clock (ticks of 5 ns per cycle); the default
// board's 2 (100 MHz) is the fastest at which all do.
TEST_P(BusTimingTest, TheClocksAtWhichEachBandMeetsItsMode) {
  ASSERT_NE(Bus, nullptr);
  struct {
    uint64_t TicksPerCycle;
    bool Passes[std::size(Bands)];  // in the order of Bands
  } const Clocks[] = {
      {1, {true, false, false, false}},   // 200 MHz: the bands' SCL runs too fast, lows too short
      {2, {true, true, true, true}},      // 100 MHz
      {3, {true, true, true, true}},      // 66.7 MHz
      {4, {true, true, true, true}},      // 50 MHz
      {5, {true, true, true, true}},      // 40 MHz
      {6, {true, true, true, true}},      // 33.3 MHz: the transfer's hold is 0.9 us, the most
      {7, {false, true, false, true}},    // 28.6 MHz: fast-mode SDA holds above 0.9 us
      {25, {false, false, false, true}},  // 8 MHz: the standard band's hold above 3.45 us too
  };
  for (const auto &Clock : Clocks) {
    ControllerModel(*Board, 0)->SetTicksPerClockCount(Clock.TicksPerCycle);
    for (size_t Index = 0; Index < std::size(Bands); Index++) {
      SCOPED_TRACE(std::to_string(Clock.TicksPerCycle) + " ticks per cycle, " + Bands[Index].Name);
      const std::vector<std::string> Violations =
          I2cTimingViolations(Run(Bands[Index]), Um10204Limits(Bands[Index].Mode));
      EXPECT_EQ(Violations.empty(), Clock.Passes[Index]) << Joined(Violations);
    }
  }
}

INSTANTIATE_DRIVER_BUILDS(BusTimingTest);

// The meter on a waveform of known timing: a write, a repeated START, a read whose data byte
// waits 1000 ticks with SCL held low (a stretched low phase), STOP, and a second transaction.
TEST(I2cTimingMeter, MeasuresEachIntervalOfAKnownWaveform) {
  const BUS_TIMING Timing{.Low = 300, .High = 200, .Hold = 40};  // ticks
  BusWire Wire;
  uint64_t At = Wire.Start(1000, Timing, false);
  At = Wire.Byte(At, Timing, 0xA0, true, true);
  At = Wire.Byte(At, Timing, 0x55, true, false);
  At = Wire.Start(At, Timing, true);
  At = Wire.Byte(At, Timing, 0xA1, true, true);
  At = Wire.Byte(At + 1000, Timing, 0xF0, false, false);
  At = Wire.Stop(At, Timing);
  At = Wire.Start(At + 700, Timing, false);
  At = Wire.Byte(At, Timing, 0xA1, false, true);
  Wire.Stop(At, Timing);

  const I2C_TIMING M = MeasureBusWire(Wire);
  const uint64_t Ns = SIM_NANOSECONDS_PER_TICK;
  struct {
    const char *Name;
    const I2C_INTERVAL &Interval;
    uint64_t Shortest, Longest;
  } const Expected[] = {
      {"period", M.Period, 500 * Ns, 1500 * Ns},
      {"tLOW", M.Low, 300 * Ns, 1300 * Ns},
      {"tHIGH", M.High, 200 * Ns, 400 * Ns},  // the repeated START's clock is high twice
      {"tHD;STA", M.HdSta, 200 * Ns, 200 * Ns},
      {"tSU;STA", M.SuSta, 200 * Ns, 200 * Ns},
      {"tSU;STO", M.SuSto, 200 * Ns, 200 * Ns},
      {"tBUF", M.Buf, 1000 * Ns, 1000 * Ns},  // the 700 ticks waited, then a low time
      {"tHD;DAT", M.HdDat, 40 * Ns, 1040 * Ns},
      {"tHD;DAT unstretched", M.UnstretchedHdDat, 40 * Ns, 40 * Ns},
      {"tSU;DAT", M.SuDat, 260 * Ns, 260 * Ns},
  };
  for (const auto &Row : Expected) {
    SCOPED_TRACE(Row.Name);
    EXPECT_GT(Row.Interval.Count, 0u);
    EXPECT_EQ(Row.Interval.Shortest, Row.Shortest);
    EXPECT_EQ(Row.Interval.Longest, Row.Longest);
  }
  // At 5 ns a tick: 1.5 us low, 1 us high, 2.5 us periods, 0.2 us hold where SCL is not
  // stretched: fast mode exactly.
  EXPECT_EQ(Joined(I2cTimingViolations(M, Um10204Limits(I2C_SPEED_MODE::Fast))), "");
  EXPECT_EQ(Joined(I2cTimingViolations(M, Um10204Limits(I2C_SPEED_MODE::Standard))),
            "SCL period 2500 ns < 10000 ns; tLOW 1500 ns < 4700 ns; tHIGH 1000 ns < 4000 ns; "
            "tHD;STA 1000 ns < 4000 ns; tSU;STA 1000 ns < 4700 ns; tSU;STO 1000 ns < 4000 ns; ");
}

// Nothing measured is no pass.
TEST(I2cTimingMeter, AnEmptyRecordMeetsNoMode) {
  const I2C_TIMING M = MeasureBusWire(BusWire());
  EXPECT_EQ(I2cTimingViolations(M, Um10204Limits(I2C_SPEED_MODE::Standard)).size(), 9u);
  EXPECT_EQ(I2cTimingViolations(M, Um10204Limits(I2C_SPEED_MODE::Standard),
                                {.RepeatedStart = false, .TwoTransactions = false})
                .size(),
            7u);
}

}  // namespace
