// The controller model with its EEPROM and sensor targets, driven through the protocol, and each
// of its faults reaching the caller as a status.
#include <gtest/gtest.h>

#include <vector>

#include "efi_i2c.h"
#include "i2c/dw_i2c_registers.h"
#include "model_bus.h"
#include "sim/board/controller_fault_names.h"
#include "sim/board/eeprom_24c02.h"
#include "sim/board/lm75_sensor.h"

namespace {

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
  EFI_STATUS WriteRead(uint8_t Address, std::vector<uint8_t> Bytes, std::vector<uint8_t> &Received) {
    EFI_I2C_REQUEST_PACKET_2 Packet{
        2, {{0, (UINT32)Bytes.size(), Bytes.data()},
            {I2C_FLAG_READ, (UINT32)Received.size(), Received.data()}}};
    return Call(Address, Packet);
  }
  EFI_STATUS Read(uint8_t Address, std::vector<uint8_t> &Received) {
    EFI_I2C_REQUEST_PACKET_2 Packet{1, {{I2C_FLAG_READ, (UINT32)Received.size(), Received.data()}}};
    return Call(Address, Packet);
  }
  EFI_STATUS Call(uint8_t Address, EFI_I2C_REQUEST_PACKET_2 &Packet) {
    return Instance.Protocol()->Transfer(Instance.Protocol(), Address,
                                         (EFI_I2C_REQUEST_PACKET *)&Packet);
  }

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
  ASSERT_EQ(Read(EepromAddress, Next), EFI_SUCCESS);
  EXPECT_EQ(Next[0], 0xFF);
  EXPECT_EQ(Eeprom.WordAddress(), 0x13);
}

TEST_F(ControllerModelTest, EepromPageWritesWrapInsideThePage) {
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
  ASSERT_EQ(WriteRead(SensorAddress, {Lm75Sensor::Temperature}, Received), EFI_SUCCESS);
  EXPECT_EQ(Received, (std::vector<uint8_t>{0x19, 0x80}));  // 25.5 degrees
  Sensor.SetTemperatureHalfDegrees(-21);
  ASSERT_EQ(Read(SensorAddress, Received), EFI_SUCCESS);
  EXPECT_EQ(Received, (std::vector<uint8_t>{0xF5, 0x80}));  // -10.5 degrees
}

TEST_F(ControllerModelTest, SensorLimitsAreWritableAndTheTemperatureIsNot) {
  ASSERT_EQ(Write(SensorAddress, {Lm75Sensor::Overtemperature, 0x55, 0x80}), EFI_SUCCESS);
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
  EXPECT_LT(Bus.CounterReads, 200u);
  EXPECT_EQ(Bus.Dropped, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ModelFault,
    ::testing::Values(FaultCase{"no-ack-address", EFI_DEVICE_ERROR},
                      FaultCase{"no-ack-byte", EFI_DEVICE_ERROR},
                      FaultCase{"no-ack-byte=2", EFI_DEVICE_ERROR},
                      FaultCase{"sda-held-low", EFI_TIMEOUT},
                      FaultCase{"enable-never-reported", EFI_TIMEOUT},
                      FaultCase{"disable-never-reported", EFI_DEVICE_ERROR},
                      FaultCase{"vanished-all-ones", EFI_DEVICE_ERROR},
                      FaultCase{"vanished-con-zero", EFI_DEVICE_ERROR}),
    [](const auto &Info) {
      std::string Name = Info.param.Name;
      for (char &C : Name) {
        if (!std::isalnum((unsigned char)C)) C = '_';
      }
      return Name;
    });

TEST(ControllerFaultNames, UnknownNamesAndBadNumbersAreRefused) {
  ControllerFaults Faults;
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
  EXPECT_EQ(Write(EepromAddress, {0x00, 0x42}), EFI_DEVICE_ERROR);
  Bus.Model.SetFaults({});
  std::vector<uint8_t> Received(1);
  EXPECT_EQ(WriteRead(EepromAddress, {0x00}, Received), EFI_SUCCESS);
  EXPECT_EQ(Received[0], 0x42);
}

}  // namespace
