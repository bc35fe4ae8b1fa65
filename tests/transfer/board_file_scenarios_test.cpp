// SPDX-License-Identifier: MIT
// The shipped board files under the driver, on the host build and on the loaded image: the
// 24C256 on boards/shared-bus.toml takes a 64-byte page write and refuses everything during its
// write cycle, the write-protected 24C32 refuses data, and the register device keeps its map.
#include <gtest/gtest.h>

#include <vector>

#include "i2c/i2c_operations.h"
#include "include/efi_i2c.h"
#include "sim/board/board_file.h"
#include "tests/common/driver_builds.h"

namespace {

// Runs transfers against a board built from a description file instead of the one the base fixture
// holds. The constructor has to swap the boards before it starts the driver, so that the driver
// finds the new board's devices. The tests then go through the first published interface, with
// Write as a WriteRead that has nothing to receive. Time passes on the simulated clock, which a
// test moves by hand to get past a write cycle.
class SharedBusBoardTest : public DriverBuildEnvironment {
 protected:
  SharedBusBoardTest() {
    BOARD_DESCRIPTION Description;
    std::string Error;
    EXPECT_TRUE(LoadBoardFile(std::string(I2CDXE_SOURCE_DIR) + "/boards/shared-bus.toml",
                              Description, Error))
        << Error;
    Board->Detach();
    Board = BuildBoard(Description);
    Board->Attach();
    Board->Clock().SetTicksPerCounterRead(20000);
    Board->SetTracing(false);
    EXPECT_EQ(StartDriver(), EFI_SUCCESS);
  }

  EFI_STATUS WriteRead(UINTN Address, std::vector<uint8_t> Bytes, std::vector<uint8_t> &Received) {
    EFI_I2C_REQUEST_PACKET_2 Packet{1, {{0, (UINT32)Bytes.size(), Bytes.data()}}};
    // The size of Received sets the read length, and an empty vector leaves the packet with its
    // write alone.
    if (!Received.empty()) {
      Packet.OperationCount = 2;
      Packet.Operation[1] = {I2C_FLAG_READ, (UINT32)Received.size(), Received.data()};
    }
    I2C_HOST_PROTOCOL *Bus = PublishedInterface(0);
    EXPECT_NE(Bus, nullptr);
    return Bus->Transfer(Bus, Address, (EFI_I2C_REQUEST_PACKET *)&Packet);
  }
  EFI_STATUS Write(UINTN Address, std::vector<uint8_t> Bytes) {
    std::vector<uint8_t> None;
    return WriteRead(Address, std::move(Bytes), None);
  }
};

TEST_P(SharedBusBoardTest, Eeprom24c256PageWriteThenWriteCycle) {
  // The first two bytes are the word address, high byte first. 0x1FC0 is 127 * 64, so the 64 data
  // bytes fill one page exactly and nothing wraps.
  std::vector<uint8_t> Page = {0x1F, 0xC0};
  for (unsigned I = 0; I < 64; I++) Page.push_back(uint8_t(I * 3));
  ASSERT_EQ(Write(0x50, Page), EFI_SUCCESS);
  std::vector<uint8_t> Received(64);
  EXPECT_EQ(Write(0x50, {0x1F, 0xC0, 0xEE}), EFI_DEVICE_ERROR) << "a write during the cycle";
  EXPECT_EQ(WriteRead(0x50, {0x1F, 0xC0}, Received), EFI_DEVICE_ERROR) << "so is a read";
  Board->Clock().Advance(1000000);
  // The page must read back as first written, which also shows that the refused 0xEE left no
  // trace.
  ASSERT_EQ(WriteRead(0x50, {0x1F, 0xC0}, Received), EFI_SUCCESS);
  EXPECT_EQ(Received, std::vector<uint8_t>(Page.begin() + 2, Page.end()));
}

TEST_P(SharedBusBoardTest, WriteProtectedEepromRefusesDataAndKeepsItsFile) {
  EXPECT_EQ(Write(0x51, {0x00, 0x00, 0x55}), EFI_DEVICE_ERROR);
  std::vector<uint8_t> Received(4);
  ASSERT_EQ(WriteRead(0x51, {0x00, 0x00}, Received), EFI_SUCCESS);
  EXPECT_EQ(Received, (std::vector<uint8_t>{'I', '2', 'C', 'D'}));
}

TEST_P(SharedBusBoardTest, RegisterDeviceKeepsItsMap) {
  // Register 0 is selected, then 0x11, 0x22 and 0x33 go to registers 0, 1 and 2. The read below
  // shows that only the last one took.
  ASSERT_EQ(Write(0x60, {0x00, 0x11, 0x22, 0x33}), EFI_SUCCESS);
  std::vector<uint8_t> Received(5);
  ASSERT_EQ(WriteRead(0x60, {0x00}, Received), EFI_SUCCESS);
  EXPECT_EQ(Received, (std::vector<uint8_t>{0x8A, 0x01, 0x33, 0x3C, 0x00}))
      << "the read-only identity and status keep their values";
}

INSTANTIATE_DRIVER_BUILDS(SharedBusBoardTest);

}  // namespace
