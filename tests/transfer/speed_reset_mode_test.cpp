// SPDX-License-Identifier: MIT
// The speed, reset, mode and base-address operations: registers written, their order, what
// GetBusFrequency reports afterwards, and a vanished controller refused by each.
#include <gtest/gtest.h>

#include <vector>

#include "i2c/dw_i2c_registers.h"
#include "tests/transfer/model_bus.h"

namespace {

// Checks the speed, reset, mode and base-address operations by the register trace they leave as
// well as by their status. A typical test puts IC_CON into a known state, which also empties the
// trace, calls the operation through the protocol and compares the accesses in order. Where an
// operation first checks that the controller is present, the expected trace starts with two IC_CON
// reads. The chosen speed is kept in the controller record, so it outlasts later changes to
// IC_CON.
class SpeedResetModeTest : public ::testing::Test {
 protected:
  I2C_HOST_PROTOCOL *P() { return Instance.Protocol(); }
  // Writes to the model directly, so the preparation itself is not traced; clearing then drops
  // what earlier calls left.
  void SetControl(uint32_t Value) {
    Bus.Model.WriteRegister(IC_CON, 4, Value);
    Bus.ClearTrace();
  }
  // Before is a marker: an operation that reported success without filling in its output would
  // return 12345 here.
  UINTN Frequency(UINTN Before = 12345) {
    UINTN Hertz = Before;
    EXPECT_EQ(P()->GetBusFrequency(P(), &Hertz), EFI_SUCCESS);
    return Hertz;
  }

  // Declared before Instance, so the bus is attached before the record is built and detached after
  // it is torn down.
  ModelBus Bus;
  TestInstance Instance;
};

struct BandCase {
  UINTN Hertz;
  EFI_STATUS Status;
  std::vector<RegisterAccess> Writes;
  UINTN Reported;  // by GetBusFrequency afterwards: the band's nominal rate, whatever IC_CON holds
};
void PrintTo(const BandCase &Case, std::ostream *Out) { *Out << Case.Hertz; }

class SpeedBand : public SpeedResetModeTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(SpeedBand, WritesTheBandsTimingWithIcConLast) {
  // 0x61 has the speed field (bits 1 and 2) clear, so the band's bits show in the result: 0x63 for
  // standard, 0x65 for both fast bands.
  SetControl(0x61);
  EXPECT_EQ(P()->SetBusFrequency(P(), GetParam().Hertz), GetParam().Status);
  std::vector<RegisterAccess> Accesses;
  // A refused frequency must leave an empty trace, without even the presence reads. An accepted
  // one has no further IC_CON read before its writes.
  if (!GetParam().Writes.empty()) Accesses = {R(IC_CON, 0x61), R(IC_CON, 0x61)};  // presence
  Accesses.insert(Accesses.end(), GetParam().Writes.begin(), GetParam().Writes.end());
  EXPECT_EQ(Bus.Trace, Accesses);
  // Asked after the trace comparison, because GetBusFrequency adds reads of its own.
  EXPECT_EQ(Frequency(), GetParam().Reported);
}

const std::vector<RegisterAccess> StandardBand = {
    W(IC_SDA_HOLD, 0x001C001C), W(IC_SS_SCL_HCNT, 528), W(IC_SS_SCL_LCNT, 640), W(IC_CON, 0x63)};
const std::vector<RegisterAccess> FastBand = {W(IC_SDA_HOLD, 0x001C001C), W(IC_FS_SCL_HCNT, 128),
                                              W(IC_FS_SCL_LCNT, 160), W(IC_CON, 0x65)};
// Uses the same count registers and the same IC_CON value as FastBand; only the hold time and the
// counts differ, so IC_CON cannot tell the two apart.
const std::vector<RegisterAccess> FastPlusBand = {W(IC_SDA_HOLD, 0x00280028), W(IC_FS_SCL_HCNT, 30),
                                                  W(IC_FS_SCL_LCNT, 80), W(IC_CON, 0x65)};

// Each threshold is tried together with the value just below it: 399999 still gets the standard
// band and is reported as 100000, while 400000 gets the fast one.
INSTANTIATE_TEST_SUITE_P(Boundaries, SpeedBand,
                         // Below the slowest band nothing is written and transfers keep the
                         // fixed fast-mode timing, which GetBusFrequency reports.
                         ::testing::Values(BandCase{0, EFI_UNSUPPORTED, {}, 400000},
                                           BandCase{1, EFI_UNSUPPORTED, {}, 400000},
                                           BandCase{99999, EFI_UNSUPPORTED, {}, 400000},
                                           BandCase{100000, EFI_SUCCESS, StandardBand, 100000},
                                           BandCase{399999, EFI_SUCCESS, StandardBand, 100000},
                                           BandCase{400000, EFI_SUCCESS, FastBand, 400000},
                                           BandCase{999999, EFI_SUCCESS, FastBand, 400000},
                                           BandCase{1000000, EFI_SUCCESS, FastPlusBand, 1000000},
                                           BandCase{~0ull, EFI_SUCCESS, FastPlusBand, 1000000}),
                         [](const auto &Info) { return "Hz" + std::to_string(Info.param.Hertz); });

// The report is the band transfers will use, not IC_CON's speed field, and is always written.
TEST_F(SpeedResetModeTest, GetBusFrequencyReportsTheBandNotTheSpeedField) {
  // The speed field runs through 1, 2, 3 and 0; the last value also has its high bits set, yet is
  // not all ones and so still counts as present.
  for (uint32_t Control : {0x63u, 0x65u, 0x67u, 0x61u, 0xFFFFFF61u}) {
    SetControl(Control);
    EXPECT_EQ(Frequency(), 400000u) << std::hex << Control;
    EXPECT_EQ(Bus.Trace, (std::vector<RegisterAccess>{R(IC_CON, Control), R(IC_CON, Control)}));
  }
  ASSERT_EQ(P()->SetBusFrequency(P(), 100000), EFI_SUCCESS);
  // Puts the fast value into IC_CON behind the driver's back; the report must stay at the band
  // that was set.
  SetControl(0x65);
  EXPECT_EQ(Frequency(), 100000u);
  ASSERT_EQ(P()->SetBusFrequency(P(), 1), EFI_UNSUPPORTED);  // the band set stays
  EXPECT_EQ(Frequency(), 100000u);
}

// A controller reading all ones (or zero) is an error for every operation that reaches it, as
// for Transfer: nothing is written and no output is filled in.
TEST_F(SpeedResetModeTest, AVanishedControllerIsADeviceErrorForEveryOperation) {
  using VANISH = ControllerFaults::Vanish;
  for (VANISH Vanished : {VANISH::AllOnes, VANISH::ControlZero}) {
    ControllerFaults F;
    F.Vanished = Vanished;
    Bus.Model.SetFaults(F);
    Bus.ClearTrace();
    UINTN Hertz = 12345;
    EXPECT_EQ(P()->GetBusFrequency(P(), &Hertz), EFI_DEVICE_ERROR);
    // The marker survives, so a failing call leaves the caller's variable alone.
    EXPECT_EQ(Hertz, 12345u);
    EXPECT_EQ(P()->SetBusFrequency(P(), 100000), EFI_DEVICE_ERROR);
    EXPECT_EQ(P()->Reset(P()), EFI_DEVICE_ERROR);
    EXPECT_EQ(P()->SetMode(P(), 0), EFI_DEVICE_ERROR);
    EXPECT_EQ(P()->SetMode(P(), 1), EFI_DEVICE_ERROR);
    EXPECT_TRUE(Bus.Writes().empty());
    // The presence check is as far as an operation gets: no register but IC_CON is read.
    for (const RegisterAccess &A : Bus.Trace) EXPECT_EQ(A.Offset, IC_CON) << A;
    EXPECT_EQ(Bus.Model.ResetCount(), 0u);
    EXPECT_EQ(unsigned(Instance.Record.BusSpeed), 0u);  // the refused speed is not kept
  }
}

// The pointer is tested before the presence check, hence no IC_CON reads.
TEST_F(SpeedResetModeTest, NullOutputsAreRefusedWithoutAccess) {
  EXPECT_EQ(P()->GetBusFrequency(P(), nullptr), EFI_INVALID_PARAMETER);
  EXPECT_EQ(P()->GetBaseAddress(P(), nullptr), EFI_INVALID_PARAMETER);
  EXPECT_TRUE(Bus.Trace.empty());
}

TEST_F(SpeedResetModeTest, GetBaseAddressReportsBaseAddressNotRegisterBase) {
  // The fixture sets both addresses to the same value, so they must differ here to show which one
  // is reported.
  Instance.Record.BaseAddress = 1;  // as after a failed re-probe
  UINT64 Address = 0;
  EXPECT_EQ(P()->GetBaseAddress(P(), &Address), EFI_SUCCESS);
  EXPECT_EQ(Address, 1u);
  EXPECT_TRUE(Bus.Trace.empty());
}

// Mode 0 keeps only the bits of 0x61, so 0x7FF becomes 0x61. Mode 1 clears the bits of 0x41, so
// 0x65 becomes 0x24 and 0x7FF becomes 0x7BE. Other modes succeed without a write, though the
// presence check still runs.
TEST_F(SpeedResetModeTest, SetModeMasksIcCon) {
  struct {
    uint32_t Control;
    UINT32 Mode;
    uint32_t Written;  // 0 when IC_CON may not be touched
  } const Cases[] = {{0x63, 0, 0x61}, {0x65, 0, 0x61},   {0x7FF, 0, 0x61}, {0x24, 0, 0x20},
                     {0x65, 1, 0x24}, {0x7FF, 1, 0x7BE}, {0x65, 2, 0},     {0x65, 0xFFFFFFFF, 0}};
  for (const auto &Case : Cases) {
    SetControl(Case.Control);
    EXPECT_EQ(P()->SetMode(P(), Case.Mode), EFI_SUCCESS);
    std::vector<RegisterAccess> Expected = {R(IC_CON, Case.Control), R(IC_CON, Case.Control)};
    if (Case.Written != 0) {
      // The change reads IC_CON once more after the two presence reads, then writes the masked
      // value.
      Expected.insert(Expected.end(), {R(IC_CON, Case.Control), W(IC_CON, Case.Written)});
    }
    EXPECT_EQ(Bus.Trace, Expected) << std::hex << Case.Control << " mode " << Case.Mode;
  }
}

TEST_F(SpeedResetModeTest, SlaveThenMasterModeLeavesMasterOffUntilTheNextTransfer) {
  SetControl(0x65);
  P()->SetMode(P(), 1);
  P()->SetMode(P(), 0);
  // 0x65 became 0x24 in mode 1, and mode 0 masks that to 0x20: the master bit and the speed field
  // are both clear.
  EXPECT_EQ(Bus.Model.ReadRegister(IC_CON, 4), 0x20u);
  EXPECT_EQ(Frequency(), 400000u);  // what the next transfer runs at
  uint8_t Byte = 0;
  // The status is not looked at: what matters is that the set-up of a transfer rewrites IC_CON in
  // full.
  DriverUnderTest().I2cBusTransfer(ModelBus::Base, 0x50, 0, nullptr, 1, &Byte);
  EXPECT_EQ(Bus.Model.ReadRegister(IC_CON, 4), 0x65u);
}

TEST_F(SpeedResetModeTest, ResetClearsThenSetsTheResetBitsKeepingTheOthers) {
  Bus.Model.WriteRegister(I2C_PRIVATE_RESETS, 4, 0xABCD00F7);
  SetControl(0x63);
  EXPECT_EQ(P()->Reset(P()), EFI_SUCCESS);
  // Only the low three bits change, from 7 to 0 and back to 7; the rest of 0xABCD00F7 is carried
  // through both writes. Each write is followed by a read of the same register.
  EXPECT_EQ(Bus.Trace, (std::vector<RegisterAccess>{
                           R(IC_CON, 0x63), R(IC_CON, 0x63), R(I2C_PRIVATE_RESETS, 0xABCD00F7),
                           W(I2C_PRIVATE_RESETS, 0xABCD00F0), R(I2C_PRIVATE_RESETS, 0xABCD00F0),
                           R(I2C_PRIVATE_RESETS, 0xABCD00F0), W(I2C_PRIVATE_RESETS, 0xABCD00F7),
                           R(I2C_PRIVATE_RESETS, 0xABCD00F7)}));
  EXPECT_EQ(Bus.Model.ResetCount(), 1u);
  EXPECT_FALSE(Bus.Model.InReset());
  EXPECT_EQ(Bus.Model.ReadRegister(IC_CON, 4), 0x65u);  // the core's power-on value
}

}  // namespace
