// SPDX-License-Identifier: MIT
// Scenarios on the default board through the instances the driver publishes, on the host build
// and on the loaded image: bus N is controller N, with the EEPROM on bus 0, the sensor on bus 1
// and nothing on bus 2.
#include <gtest/gtest.h>

#include <vector>

#include "i2c/controller_instance.h"
#include "i2c/dw_i2c_registers.h"
#include "i2c/i2c_operations.h"
#include "include/efi_i2c.h"
#include "sim/board/board_controllers.h"
#include "sim/board/controller_fault_names.h"
#include "support/support.h"
#include "tests/common/driver_builds.h"

namespace {

// Drives the published bus instances of a whole simulated board and checks both the statuses
// callers get and the register accesses behind them. The constructor sets up the board and its
// clock before it starts the driver, then clears the trace, so that a trace holds only what the
// test itself caused. WriteRead carries the transfers, RegisterAccesses narrows the trace to one
// controller, and faults are switched on and off directly in a controller's model.
class DefaultBoardTest : public DriverBuildEnvironment {
 protected:
  DefaultBoardTest() {
    UseDefaultBoard();
    // Large counter steps keep every deadline a few hundred passes away.
    Board->Clock().SetTicksPerCounterRead(TRANSFER_TIMEOUT_TICKS / 128);
    EXPECT_EQ(StartDriver(), EFI_SUCCESS);
    Board->ClearTrace();
  }

  I2C_HOST_PROTOCOL *Bus(unsigned Index) {
    I2C_HOST_PROTOCOL *Found = PublishedInterface(Index);
    EXPECT_NE(Found, nullptr) << "bus " << Index << " is not published";
    return Found;
  }
  EFI_STATUS WriteRead(unsigned Index, UINTN Address, std::vector<uint8_t> Bytes,
                       std::vector<uint8_t> &Received) {
    EFI_I2C_REQUEST_PACKET_2 Packet{1, {{0, (UINT32)Bytes.size(), Bytes.data()}}};
    // The write entry is there in any case, so empty Bytes with a non-empty Received give a
    // zero-length write followed by a read.
    if (!Received.empty()) {
      Packet.OperationCount = 2;
      Packet.Operation[1] = {I2C_FLAG_READ, (UINT32)Received.size(), Received.data()};
    }
    I2C_HOST_PROTOCOL *P = Bus(Index);
    return P->Transfer(P, Address, (EFI_I2C_REQUEST_PACKET *)&Packet);
  }
  // Register accesses of controller Index since the last ClearTrace, as offsets.
  std::vector<std::pair<BOARD_ACCESS::KIND, uint32_t>> RegisterAccesses(unsigned Index) {
    uint64_t Base = Board->RegisterBlockBase(Index);
    std::vector<std::pair<BOARD_ACCESS::KIND, uint32_t>> Found;
    for (const BOARD_ACCESS &A : Board->Trace()) {
      // The subtraction is unsigned: an address below Base wraps to a huge value, so one
      // comparison checks both ends of the 0x1000-byte block.
      if (A.Target == BOARD_ACCESS::RegisterBlock && A.Address - Base < 0x1000) {
        Found.emplace_back(A.Kind, uint32_t(A.Address - Base));
      }
    }
    return Found;
  }
};

TEST_P(DefaultBoardTest, EepromRoundTripOnBus0) {
  std::vector<uint8_t> None;
  ASSERT_EQ(WriteRead(0, DEFAULT_EEPROM_ADDRESS, {0x10, 0xAB, 0xCD}, None), EFI_SUCCESS);
  std::vector<uint8_t> Received(2);
  ASSERT_EQ(WriteRead(0, DEFAULT_EEPROM_ADDRESS, {0x10}, Received), EFI_SUCCESS);
  EXPECT_EQ(Received, (std::vector<uint8_t>{0xAB, 0xCD}));
  EXPECT_TRUE(Board->Misses().empty());
}

TEST_P(DefaultBoardTest, EachBusReachesOnlyItsOwnTargets) {
  std::vector<uint8_t> Received(2);
  EXPECT_EQ(WriteRead(1, DEFAULT_SENSOR_ADDRESS, {0x00}, Received), EFI_SUCCESS);
  EXPECT_EQ(Received, (std::vector<uint8_t>{0x19, 0x80}));
  // Both addresses are in use on the board, but on the other bus. A success here would mean that
  // an instance drives the wrong controller.
  EXPECT_EQ(WriteRead(1, DEFAULT_EEPROM_ADDRESS, {0x00}, Received), EFI_DEVICE_ERROR);
  EXPECT_EQ(WriteRead(0, DEFAULT_SENSOR_ADDRESS, {0x00}, Received), EFI_DEVICE_ERROR);
  EXPECT_EQ(WriteRead(2, DEFAULT_EEPROM_ADDRESS, {0x00}, Received), EFI_DEVICE_ERROR);
}

TEST_P(DefaultBoardTest, SetUpAndShutDownKeepTheirOrderOnTheBoard) {
  std::vector<uint8_t> Received(1);
  ASSERT_EQ(WriteRead(2, 0x20, {}, Received), EFI_DEVICE_ERROR);  // read-only, nothing answers
  auto Accesses = RegisterAccesses(2);
  using K = BOARD_ACCESS::KIND;
  // The controller is disabled first and enabled last, because IC_CON and IC_TAR ignore writes
  // while it is enabled. Old interrupt and abort state is cleared in between, so it can't be taken
  // for this transfer's.
  const std::vector<std::pair<K, uint32_t>> SetUp = {
      {K::Read, IC_CON},          {K::Read, IC_CON},          {K::Write, IC_ENABLE},
      {K::Read, IC_CLR_INTR},     {K::Read, IC_CLR_TX_ABRT},  {K::Write, IC_SDA_HOLD},
      {K::Write, IC_FS_SCL_HCNT}, {K::Write, IC_FS_SCL_LCNT}, {K::Write, IC_TAR},
      {K::Write, IC_CON},         {K::Write, IC_ENABLE}};
  // Has to be an ASSERT: with fewer accesses the iterator range below would run past the end.
  ASSERT_GT(Accesses.size(), SetUp.size());
  EXPECT_EQ(std::vector(Accesses.begin(), Accesses.begin() + SetUp.size()), SetUp);
  // The abort is seen and cleared before the controller is disabled. The number of polls before
  // this point is left open, so the sequence is searched for instead of expected at a fixed index.
  const std::vector<std::pair<K, uint32_t>> Ending = {{K::Read, IC_RAW_INTR_STAT},
                                                      {K::Read, IC_CLR_TX_ABRT},
                                                      {K::Read, IC_ENABLE},
                                                      {K::Write, IC_ENABLE}};
  auto Abort = std::search(Accesses.begin(), Accesses.end(), Ending.begin(), Ending.end());
  ASSERT_NE(Abort, Accesses.end());
  // After the disable request the driver may only poll for its completion, as often as it needs.
  // An access to another register fails the test.
  for (auto Rest = Abort + Ending.size(); Rest != Accesses.end(); ++Rest) {
    EXPECT_EQ(*Rest, std::make_pair(K::Read, IC_ENABLE_STATUS));
  }
}

// A wait only a deadline can end (a controller that never reports itself disabled, a bus that
// never frees) hurries the board's clock instead of polling tens of thousands of times.
TEST_P(DefaultBoardTest, EveryFaultEndsWithinAFewHundredAccesses) {
  Board->Clock().SetTicksPerCounterRead(20000);  // what i2c-board uses
  for (std::string Name : ControllerFaultNames()) {
    // Without a bracket find returns npos, and substr then keeps the whole name.
    Name = Name.substr(0, Name.find('['));  // "no-ack-byte[=N]"
    SCOPED_TRACE(Name);
    ControllerFaults Faults;
    ASSERT_TRUE(ApplyControllerFault(Name, Faults));
    ControllerModel(*Board, 0)->SetFaults(Faults);
    Board->ClearTrace();
    std::vector<uint8_t> Received(2);
    // The status is ignored because it differs from fault to fault. This test only bounds the
    // number of accesses.
    WriteRead(0, DEFAULT_EEPROM_ADDRESS, {0x00}, Received);
    EXPECT_LT(Board->Trace().size(), 200u);
    ControllerModel(*Board, 0)->SetFaults({});
  }
}

TEST_P(DefaultBoardTest, SpeedResetAndModeOnAPublishedBus) {
  I2C_HOST_PROTOCOL *P = Bus(1);
  UINT64 Address = 0;
  ASSERT_EQ(P->GetBaseAddress(P, &Address), EFI_SUCCESS);
  EXPECT_EQ(Address, Board->RegisterBlockBase(1));
  UINTN Hertz = 0;
  P->SetBusFrequency(P, 100000);
  P->GetBusFrequency(P, &Hertz);
  // Read back before the reset, so that the 400000 found afterwards is known to come from the
  // reset and not from a speed that was never set.
  EXPECT_EQ(Hertz, 100000u);
  EXPECT_EQ(P->Reset(P), EFI_SUCCESS);
  EXPECT_EQ(ControllerModel(*Board, 1)->ResetCount(), 1u);
  P->GetBusFrequency(P, &Hertz);
  EXPECT_EQ(Hertz, 400000u);  // reset: transfers are back at their own fast-mode timing
  EXPECT_EQ(P->SetMode(P, 1), EFI_SUCCESS);
  // A real transfer at the end shows that the bus still works after the reset and the mode change.
  std::vector<uint8_t> Received(2);
  EXPECT_EQ(WriteRead(1, DEFAULT_SENSOR_ADDRESS, {0x00}, Received), EFI_SUCCESS);
}

TEST_P(DefaultBoardTest, RefusedRequestsTouchNoRegister) {
  uint8_t Bytes[2] = {0x11, 0x22};
  // The rows cover an address above the 7-bit maximum 0x7F, no operations, three operations, an
  // unknown flag on a single write, and pairs other than a plain write followed by a plain read.
  // In the last row 5 is the read flag 1 plus an extra bit 4.
  struct {
    UINTN Address;
    UINTN Count;
    UINT32 Flags0, Flags1;
    EFI_STATUS Status;
  } const Cases[] = {
      {0x80, 1, 0, 0, EFI_INVALID_PARAMETER}, {0x50, 0, 0, 0, EFI_INVALID_PARAMETER},
      {0x50, 3, 0, 1, EFI_UNSUPPORTED},       {0x50, 1, 2, 0, EFI_UNSUPPORTED},
      {0x50, 2, 1, 0, EFI_UNSUPPORTED},       {0x50, 2, 0, 0, EFI_UNSUPPORTED},
      {0x50, 2, 1, 1, EFI_UNSUPPORTED},       {0x50, 2, 0, 5, EFI_UNSUPPORTED},
  };
  I2C_HOST_PROTOCOL *P = Bus(0);
  for (const auto &Case : Cases) {
    // The packet holds two operations even where Count is 3, so that row has to be refused on its
    // count, before a third entry is read.
    EFI_I2C_REQUEST_PACKET_2 Packet{Case.Count,
                                    {{Case.Flags0, 1, &Bytes[0]}, {Case.Flags1, 1, &Bytes[1]}}};
    EXPECT_EQ(P->Transfer(P, Case.Address, (EFI_I2C_REQUEST_PACKET *)&Packet), Case.Status);
  }
  EXPECT_EQ(P->Transfer(P, 0x50, nullptr), EFI_INVALID_PARAMETER);
  // The trace was cleared after the driver started, so a single access by a refused request would
  // show here. The buffers are checked too, since a read entry could have overwritten them.
  EXPECT_TRUE(Board->Trace().empty());
  EXPECT_EQ(Bytes[0], 0x11);
  EXPECT_EQ(Bytes[1], 0x22);
}

TEST_P(DefaultBoardTest, EachFaultReachesTheCallerWithNothingHung) {
  struct {
    const char *Fault;
    EFI_STATUS Status;
  } const Cases[] = {{"no-ack-address", EFI_DEVICE_ERROR},
                     {"no-ack-byte=2", EFI_DEVICE_ERROR},
                     {"sda-held-low", EFI_TIMEOUT},
                     {"enable-never-reported", EFI_TIMEOUT},
                     {"disable-never-reported", EFI_DEVICE_ERROR},
                     {"vanished-all-ones", EFI_DEVICE_ERROR},
                     {"vanished-con-zero", EFI_DEVICE_ERROR}};
  Board->SetTracing(false);
  // Each pass makes three transfers in a fixed order: one on the faulty bus, one on bus 1 while
  // the fault is still on, and one on bus 0 after it is removed. The last shows that a failed
  // transfer leaves nothing behind that blocks the next.
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Fault);
    ControllerFaults Faults;
    ASSERT_TRUE(ApplyControllerFault(Case.Fault, Faults));
    ControllerModel(*Board, 0)->SetFaults(Faults);
    std::vector<uint8_t> Received(2);
    EXPECT_EQ(WriteRead(0, DEFAULT_EEPROM_ADDRESS, {0x00, 0x01}, Received), Case.Status);
    // The other buses are unaffected, and bus 0 works again once the fault is gone.
    EXPECT_EQ(WriteRead(1, DEFAULT_SENSOR_ADDRESS, {0x00}, Received), EFI_SUCCESS);
    ControllerModel(*Board, 0)->SetFaults({});
    EXPECT_EQ(WriteRead(0, DEFAULT_EEPROM_ADDRESS, {0x00}, Received), EFI_SUCCESS);
  }
}

INSTANTIATE_DRIVER_BUILDS(DefaultBoardTest);

}  // namespace
