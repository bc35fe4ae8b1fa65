// SPDX-License-Identifier: MIT
// The controller model with its EEPROM and sensor targets, driven through the protocol, and each
// of its faults reaching the caller as a status.
#include <gtest/gtest.h>

#include <vector>

#include "i2c/dw_i2c_registers.h"
#include "include/efi_i2c.h"
#include "sim/board/controller_fault_names.h"
#include "sim/board/eeprom_24c02.h"
#include "sim/board/lm75_sensor.h"
#include "tests/transfer/model_bus.h"

namespace {

// Tests a simulated I2C controller at two levels. The first fixture sends request packets through
// a driver instance's Transfer, so that bytes pass through the driver and the model's registers to
// an EEPROM or a sensor, and the parameterized suite built on it switches on one fault at a time.
// The second fixture leaves the driver out: it reads and writes registers directly and advances
// the clock itself, because the model's latencies and bus activity progress with that clock.
constexpr uint8_t EepromAddress = 0x50;
constexpr uint8_t SensorAddress = 0x48;

class ControllerModelTest : public ::testing::Test {
 protected:
  ControllerModelTest()
      : Eeprom(Bus.Model.AddTarget<Eeprom24c02>(EepromAddress)),
        Sensor(Bus.Model.AddTarget<Lm75Sensor>(SensorAddress)) {}

  EFI_STATUS Write(uint8_t Address, std::vector<uint8_t> Bytes) {
    EFI_I2C_REQUEST_PACKET_2 Packet{1, {{0, (UINT32)Bytes.size(), Bytes.data()}}};
    return Call(Address, Packet);
  }
  // Sends both operations in one packet: the write selects a word address or register and the read
  // then starts from there.
  EFI_STATUS WriteRead(uint8_t Address, std::vector<uint8_t> Bytes,
                       std::vector<uint8_t> &Received) {
    EFI_I2C_REQUEST_PACKET_2 Packet{2,
                                    {{0, (UINT32)Bytes.size(), Bytes.data()},
                                     {I2C_FLAG_READ, (UINT32)Received.size(), Received.data()}}};
    return Call(Address, Packet);
  }
  EFI_STATUS Read(uint8_t Address, std::vector<uint8_t> &Received) {
    EFI_I2C_REQUEST_PACKET_2 Packet{1, {{I2C_FLAG_READ, (UINT32)Received.size(), Received.data()}}};
    return Call(Address, Packet);
  }
  // The helpers build the two-operation packet type, and the cast passes it as the general one.
  // OperationCount tells the driver how many entries are filled.
  EFI_STATUS Call(uint8_t Address, EFI_I2C_REQUEST_PACKET_2 &Packet) {
    return Instance.Protocol()->Transfer(Instance.Protocol(), Address,
                                         (EFI_I2C_REQUEST_PACKET *)&Packet);
  }

  // Members are initialized in declaration order. Bus has to stay ahead of the two references,
  // which are bound to targets that its model creates.
  ModelBus Bus;
  TestInstance Instance;
  Eeprom24c02 &Eeprom;
  Lm75Sensor &Sensor;
};

TEST_F(ControllerModelTest, EepromRoundTrip) {
  ASSERT_EQ(Write(EepromAddress, {0x10, 0xAB, 0xCD}), EFI_SUCCESS);
  std::vector<uint8_t> Received(2);
  ASSERT_EQ(WriteRead(EepromAddress, {0x10}, Received), EFI_SUCCESS);
  EXPECT_EQ(Received, (std::vector<uint8_t>{0xAB, 0xCD}));
  // A plain read goes on from the current word address.
  std::vector<uint8_t> Next(1);
  // The reads of 0x10 and 0x11 left the word address at 0x12. That cell was not written and gives
  // 0xFF, and the read moves the address on to 0x13.
  ASSERT_EQ(Read(EepromAddress, Next), EFI_SUCCESS);
  EXPECT_EQ(Next[0], 0xFF);
  EXPECT_EQ(Eeprom.WordAddress(), 0x13);
}

TEST_F(ControllerModelTest, EepromPageWritesWrapInsideThePage) {
  // Four bytes from 0x06 in an 8-byte page: two land at 0x06 and 0x07, then the address wraps to
  // 0x00 and 0x01. Cell 0x08, in the next page, must stay untouched.
  ASSERT_EQ(Write(EepromAddress, {0x06, 1, 2, 3, 4}), EFI_SUCCESS);
  EXPECT_EQ(Eeprom.Contents()[0x06], 1);
  EXPECT_EQ(Eeprom.Contents()[0x07], 2);
  EXPECT_EQ(Eeprom.Contents()[0x00], 3);
  EXPECT_EQ(Eeprom.Contents()[0x01], 4);
  EXPECT_EQ(Eeprom.Contents()[0x08], 0xFF);
}

TEST_F(ControllerModelTest, EepromSequentialReadsWrapAroundTheArray) {
  Eeprom.Contents()[0xFF] = 0x11;
  Eeprom.Contents()[0x00] = 0x22;
  std::vector<uint8_t> Received(2);
  ASSERT_EQ(WriteRead(EepromAddress, {0xFF}, Received), EFI_SUCCESS);
  EXPECT_EQ(Received, (std::vector<uint8_t>{0x11, 0x22}));
}

TEST_F(ControllerModelTest, SensorReportsItsTemperatureHighByteFirst) {
  std::vector<uint8_t> Received(2);
  // The value counts half degrees from bit 7 upwards: 25.5 degrees is 51 halves, and 51 * 128 is
  // 0x1980.
  ASSERT_EQ(WriteRead(SensorAddress, {Lm75Sensor::Temperature}, Received), EFI_SUCCESS);
  EXPECT_EQ(Received, (std::vector<uint8_t>{0x19, 0x80}));  // 25.5 degrees
  Sensor.SetTemperatureHalfDegrees(-21);
  // A plain read is enough, since the register pointer still selects the temperature. -21 * 128 is
  // -2688, or 0xF580 in 16-bit two's complement.
  ASSERT_EQ(Read(SensorAddress, Received), EFI_SUCCESS);
  EXPECT_EQ(Received, (std::vector<uint8_t>{0xF5, 0x80}));  // -10.5 degrees
}

TEST_F(ControllerModelTest, SensorLimitsAreWritableAndTheTemperatureIsNot) {
  ASSERT_EQ(Write(SensorAddress, {Lm75Sensor::Overtemperature, 0x55, 0x80}), EFI_SUCCESS);
  // A write to the read-only register is acknowledged and its data dropped, so the status alone
  // would not show it. The register value is checked as well.
  ASSERT_EQ(Write(SensorAddress, {Lm75Sensor::Temperature, 0x00, 0x00}), EFI_SUCCESS);
  EXPECT_EQ(Sensor.RegisterValue(Lm75Sensor::Overtemperature), 0x5580);
  EXPECT_EQ(Sensor.RegisterValue(Lm75Sensor::Temperature), 0x1980);
}

TEST_F(ControllerModelTest, NothingAnswersAtAnEmptyAddress) {
  std::vector<uint8_t> Received(1);
  EXPECT_EQ(Read(0x30, Received), EFI_DEVICE_ERROR);
  EXPECT_EQ(Write(0x30, {0x00}), EFI_DEVICE_ERROR);
}

struct FaultCase {
  const char *Name;
  EFI_STATUS Status;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of FaultCase. Failures then show the fault's name instead of raw bytes.
void PrintTo(const FaultCase &Case, std::ostream *Out) { *Out << Case.Name; }

class ModelFault : public ControllerModelTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ModelFault, ReachesTheCallerAsItsStatus) {
  // Large counter steps keep every deadline short.
  Bus.Clock.SetTicksPerCounterRead(TRANSFER_TIMEOUT_TICKS / 32);
  ControllerFaults Faults;
  ASSERT_TRUE(ApplyControllerFault(GetParam().Name, Faults));
  Bus.Model.SetFaults(Faults);
  std::vector<uint8_t> Received(2);
  EXPECT_EQ(WriteRead(EepromAddress, {0x00, 0x01}, Received), GetParam().Status);
  // With steps of 1/32 of the timeout, one full deadline takes about 32 counter reads. The bound
  // leaves room for a few deadlines in a row but not for an endless wait.
  EXPECT_LT(Bus.CounterReads, 200u);
  EXPECT_EQ(Bus.Dropped, 0u);
}

INSTANTIATE_TEST_SUITE_P(Faults, ModelFault,
                         ::testing::Values(FaultCase{"no-ack-address", EFI_DEVICE_ERROR},
                                           FaultCase{"no-ack-byte", EFI_DEVICE_ERROR},
                                           FaultCase{"no-ack-byte=2", EFI_DEVICE_ERROR},
                                           FaultCase{"sda-held-low", EFI_TIMEOUT},
                                           FaultCase{"enable-never-reported", EFI_TIMEOUT},
                                           FaultCase{"disable-never-reported", EFI_DEVICE_ERROR},
                                           FaultCase{"vanished-all-ones", EFI_DEVICE_ERROR},
                                           FaultCase{"vanished-con-zero", EFI_DEVICE_ERROR}),
                         [](const auto &Info) {
                           // GoogleTest accepts only letters, digits and underscores in parameter
                           // names, and they must be unique: "no-ack-byte=2" becomes
                           // "no_ack_byte_2", distinct from "no_ack_byte".
                           std::string Name = Info.param.Name;
                           for (char &C : Name) {
                             // The cast keeps the argument in the range isalnum is defined for, as
                             // plain char may be negative.
                             if (!std::isalnum((unsigned char)C)) C = '_';
                           }
                           return Name;
                         });

TEST(ControllerFaultNames, UnknownNamesAndBadNumbersAreRefused) {
  ControllerFaults Faults;
  // In turn: empty, a cut-off name, a missing number, zero where counting starts at one, a
  // non-digit, a number on a fault that takes none, and an incomplete name.
  for (const char *Name : {"", "no-ack", "no-ack-byte=", "no-ack-byte=0", "no-ack-byte=x",
                           "sda-held-low=2", "vanished"}) {
    EXPECT_FALSE(ApplyControllerFault(Name, Faults)) << Name;
  }
}

TEST_F(ControllerModelTest, AFaultThatIsSwitchedOffLeavesTheControllerUsable) {
  Bus.Clock.SetTicksPerCounterRead(TRANSFER_TIMEOUT_TICKS / 32);
  ControllerFaults Faults;
  Faults.DisableNeverReported = true;
  Bus.Model.SetFaults(Faults);
  // The fault strikes only when the controller is being disabled, after the bytes have gone out.
  // The caller sees an error, yet 0x42 is in the EEPROM, as the read below finds.
  EXPECT_EQ(Write(EepromAddress, {0x00, 0x42}), EFI_DEVICE_ERROR);
  Bus.Model.SetFaults({});
  std::vector<uint8_t> Received(1);
  EXPECT_EQ(WriteRead(EepromAddress, {0x00}, Received), EFI_SUCCESS);
  EXPECT_EQ(Received[0], 0x42);
}

}  // namespace

namespace {

// The model on its own, driven register by register.
class BareModelTest : public ::testing::Test {
 protected:
  uint32_t Read(uint32_t Offset) { return Model.ReadRegister(Offset, 4); }
  void Write(uint32_t Offset, uint32_t Value) { Model.WriteRegister(Offset, 4, Value); }
  // Advances past the latency, so that the controller already reports itself enabled when this
  // returns.
  void Enable() {
    Write(IC_ENABLE, 1);
    Clock.Advance(DwI2cControllerModel::DefaultEnableLatency);
  }

  // Has to be declared before Model, which is constructed from it.
  SimClock Clock;
  DwI2cControllerModel Model{Clock};
};

TEST_F(BareModelTest, EnableAndDisableAreReportedAfterTheirLatency) {
  Write(IC_ENABLE, 1);
  EXPECT_EQ(Read(IC_ENABLE_STATUS), 0u);
  Clock.Advance(DwI2cControllerModel::DefaultEnableLatency);
  EXPECT_EQ(Read(IC_ENABLE_STATUS), IC_ENABLE_STATUS_IC_EN);
  Write(IC_ENABLE, 0);
  // The status still shows the old state here: a request to disable takes effect only after its
  // own latency.
  EXPECT_EQ(Read(IC_ENABLE_STATUS), IC_ENABLE_STATUS_IC_EN);
  Clock.Advance(DwI2cControllerModel::DefaultDisableLatency);
  EXPECT_EQ(Read(IC_ENABLE_STATUS), 0u);
}

TEST_F(BareModelTest, SettingsTakeWritesOnlyWhileDisabled) {
  Enable();
  // Both writes come while the controller is enabled and are dropped, so the power-on values 0x65
  // and 0x55 remain.
  Write(IC_CON, 0x63);
  Write(IC_TAR, 0x12);
  EXPECT_EQ(Read(IC_CON), 0x65u);
  EXPECT_EQ(Read(IC_TAR), 0x55u);
}

TEST_F(BareModelTest, BytesTakeNineClockPeriodsOfTheProgrammedCountsAndStartAndStopOne) {
  Model.AddTarget<Eeprom24c02>(EepromAddress);
  Write(IC_TAR, EepromAddress);
  Enable();
  // 0x100 asks for a read and 0x200 for a STOP after it.
  Write(IC_DATA_CMD, 0x300);
  // Power-on fast-speed counts, each a cycle of the input clock.
  const uint64_t Period = (0x3C + 0x82) * DwI2cControllerModel::DefaultTicksPerClockCount;
  const uint64_t Byte = 9 * Period;
  // One period each for START and STOP and nine for each of two bytes make 20 periods. At 60 + 130
  // = 190 counts a period, that is 3800 counts. This stops one tick short, when the bus is still
  // active and the received byte not yet visible.
  Clock.Advance(Period + 2 * Byte + Period - 1);  // START, address, data byte, STOP
  EXPECT_EQ(Read(IC_STATUS) & (IC_STATUS_RFNE | IC_STATUS_ACTIVITY), IC_STATUS_ACTIVITY);
  Clock.Advance(1);
  EXPECT_EQ(Read(IC_STATUS) & (IC_STATUS_RFNE | IC_STATUS_ACTIVITY), IC_STATUS_RFNE);
  EXPECT_EQ(Read(IC_DATA_CMD), 0xFFu);
}

TEST_F(BareModelTest, AnAbortFlushesTheTransmitFifoUntilEitherClearRegisterIsRead) {
  for (uint32_t Clear : {IC_CLR_TX_ABRT, IC_CLR_INTR}) {
    SCOPED_TRACE(Clear);
    Write(IC_TAR, 0x33);  // nothing there
    Enable();
    Write(IC_DATA_CMD, 0x01);
    // Queued behind the first byte, so that the abort has something left to flush.
    Write(IC_DATA_CMD, 0x202);
    Clock.Advance(1000000);
    EXPECT_NE(Read(IC_INTR_STAT) & IC_INTR_R_TX_ABRT, 0u);
    EXPECT_EQ(Read(IC_TX_ABRT_SOURCE), IC_TX_ABRT_7B_ADDR_NOACK);
    EXPECT_EQ(Read(IC_TXFLR), 0u);
    // While the abort is pending the FIFO drops new entries. The same write after the clearing
    // read is kept and raises the level to 1.
    Write(IC_DATA_CMD, 0x03);
    EXPECT_EQ(Read(IC_TXFLR), 0u);
    EXPECT_EQ(Read(Clear), 1u);
    EXPECT_EQ(Read(IC_INTR_STAT) & IC_INTR_R_TX_ABRT, 0u);
    Write(IC_DATA_CMD, 0x03);
    EXPECT_EQ(Read(IC_TXFLR), 1u);
    // The next pass sets IC_TAR again, which takes writes only while the controller is disabled.
    Write(IC_ENABLE, 0);
    Clock.Advance(DwI2cControllerModel::DefaultDisableLatency);
  }
}

TEST_F(BareModelTest, TheInterruptMaskHidesStatusOnlyFromTheMaskedRegister) {
  EXPECT_EQ(Read(IC_INTR_MASK), 0x8FFu);  // power-on: everything unmasked
  Write(IC_INTR_MASK, 0);
  Write(IC_TAR, 0x33);  // nothing there
  Enable();
  Write(IC_DATA_CMD, 0x201);
  Clock.Advance(1000000);
  EXPECT_NE(Read(IC_RAW_INTR_STAT) & IC_INTR_R_TX_ABRT, 0u);
  EXPECT_EQ(Read(IC_INTR_STAT), 0u);
  // No new abort is caused here. The pending one shows up once its bit is unmasked, so masking
  // hides an interrupt without losing it.
  Write(IC_INTR_MASK, IC_INTR_R_TX_ABRT);
  EXPECT_EQ(Read(IC_INTR_STAT), IC_INTR_R_TX_ABRT);
}

TEST_F(BareModelTest, FullFifosHoldTheirDepth) {
  Model.SetFifoDepth(4);
  // With the data line held low nothing leaves the transmit FIFO. Of the five commands four fill
  // it and the fifth is lost.
  Model.SetFaults({.SdaHeldLow = true});
  Enable();
  for (int I = 0; I < 5; I++) Write(IC_DATA_CMD, 0x100);
  EXPECT_EQ(Read(IC_TXFLR), 4u);
  EXPECT_EQ(Read(IC_STATUS) & IC_STATUS_TFNF, 0u);
}

TEST_F(BareModelTest, HeldInResetTheCoreIgnoresWritesAndKeepsPowerOnValues) {
  Write(IC_CON, 0x63);
  // Entering reset undoes the 0x63 written just before, and the next write is ignored. Only after
  // the release does IC_CON take a value again.
  Write(I2C_PRIVATE_RESETS, 0);
  EXPECT_TRUE(Model.InReset());
  EXPECT_EQ(Read(IC_CON), 0x65u);
  Write(IC_CON, 0x63);
  EXPECT_EQ(Read(IC_CON), 0x65u);
  Write(I2C_PRIVATE_RESETS, 7);
  Write(IC_CON, 0x63);
  EXPECT_EQ(Read(IC_CON), 0x63u);
}

}  // namespace
