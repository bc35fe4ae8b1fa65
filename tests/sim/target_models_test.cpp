// SPDX-License-Identifier: MIT
// The I2C target models driven byte by byte, as the controller model's bus engine drives them:
// the serial EEPROMs of every geometry, and the register-map device.
#include <gtest/gtest.h>

#include <vector>

#include "sim/board/faulty_target.h"
#include "sim/board/register_map_target.h"
#include "sim/board/serial_eeprom.h"

namespace {

// One transaction: START for writing, the bytes, STOP. False at the first byte not acknowledged.
bool Write(I2cTarget &Target, const std::vector<uint8_t> &Bytes) {
  bool Acknowledged = Target.Start(false);
  for (size_t I = 0; Acknowledged && I < Bytes.size(); I++)
    Acknowledged = Target.WriteByte(Bytes[I]);
  // STOP is sent after a refusal too, so the target does not stay inside a transaction when the
  // next one starts.
  Target.Stop();
  return Acknowledged;
}

// The word address written, then a repeated START and Count bytes read.
std::vector<uint8_t> WriteRead(I2cTarget &Target, const std::vector<uint8_t> &Address,
                               size_t Count) {
  std::vector<uint8_t> Bytes;
  // A refused START gives an empty vector, which differs from the bytes a caller expects, so the
  // refusal shows as a failed comparison.
  if (!Target.Start(false)) return Bytes;
  for (uint8_t Byte : Address) Target.WriteByte(Byte);
  // No STOP comes in between: the word address just written has to carry over into the read.
  if (!Target.Start(true)) return Bytes;
  for (size_t I = 0; I < Count; I++) Bytes.push_back(Target.ReadByte());
  Target.Stop();
  return Bytes;
}

// Two-byte addresses go high byte first: 0x1FC0 becomes 0x1F, 0xC0. With one address byte the cast
// drops everything above bit 7.
std::vector<uint8_t> WordAddress(const EEPROM_GEOMETRY &Geometry, unsigned Address) {
  if (Geometry.AddressBytes == 1) return {uint8_t(Address)};
  return {uint8_t(Address >> 8), uint8_t(Address)};
}

class EepromGeometryTest : public testing::TestWithParam<EEPROM_GEOMETRY> {};

TEST_P(EepromGeometryTest, PageWriteWrapsInsideThePageAndTakesEffectAtStop) {
  const EEPROM_GEOMETRY &Geometry = GetParam();
  SerialEeprom Eeprom(Geometry);
  // In the last page a carry out of the page would also leave the array and land at address 0,
  // which the final check looks at.
  const unsigned PageStart = Geometry.Size - Geometry.PageSize;  // the last page
  // The address is two bytes before the page's end and four bytes follow, so 0xA0 and 0xA1 fit and
  // 0xA2 and 0xA3 have to wrap. In a 64-byte page the offsets are 62, 63, 0 and 1.
  std::vector<uint8_t> Bytes = WordAddress(Geometry, PageStart + Geometry.PageSize - 2);
  for (unsigned I = 0; I < 4; I++) Bytes.push_back(uint8_t(0xA0 + I));
  // The transaction is spelled out because Write would send STOP before the array can be looked
  // at.
  ASSERT_TRUE(Eeprom.Start(false));
  for (uint8_t Byte : Bytes) ASSERT_TRUE(Eeprom.WriteByte(Byte));
  EXPECT_EQ(Eeprom.Contents()[PageStart + Geometry.PageSize - 2], 0xFF) << "nothing before STOP";
  Eeprom.Stop();
  EXPECT_EQ(Eeprom.Contents()[PageStart + Geometry.PageSize - 2], 0xA0);
  EXPECT_EQ(Eeprom.Contents()[PageStart + Geometry.PageSize - 1], 0xA1);
  EXPECT_EQ(Eeprom.Contents()[PageStart], 0xA2) << "wrapped to the start of the same page";
  EXPECT_EQ(Eeprom.Contents()[PageStart + 1], 0xA3);
  EXPECT_EQ(Eeprom.Contents()[0], 0xFF) << "not into the next page";
}

TEST_P(EepromGeometryTest, SequentialReadWrapsAroundTheWholeArray) {
  const EEPROM_GEOMETRY &Geometry = GetParam();
  SerialEeprom Eeprom(Geometry);
  // Contents gives direct access to the array, so the bytes are set without a page write on the
  // bus.
  Eeprom.Contents()[Geometry.Size - 1] = 0x11;
  Eeprom.Contents()[0] = 0x22;
  EXPECT_EQ(WriteRead(Eeprom, WordAddress(Geometry, Geometry.Size - 1), 2),
            (std::vector<uint8_t>{0x11, 0x22}));
  // The address went from the last byte to 0 and then to 1, one step for each byte read.
  EXPECT_EQ(Eeprom.WordAddress(), 1u);
}

TEST_P(EepromGeometryTest, WordAddressBitsAboveTheArrayAreIgnored) {
  const EEPROM_GEOMETRY &Geometry = GetParam();
  SerialEeprom Eeprom(Geometry);
  Eeprom.Contents()[5] = 0x5A;
  // Sets every address bit above the array, which needs Size to be a power of two. For 4096 bytes
  // this is 0xF000 | 5 = 0xF005, which must read address 5. One-byte parts just use 5.
  const unsigned Beyond = Geometry.AddressBytes == 1 ? 5 : (0xFFFF & ~(Geometry.Size - 1)) | 5;
  EXPECT_EQ(WriteRead(Eeprom, WordAddress(Geometry, Beyond), 1), std::vector<uint8_t>{0x5A});
}

INSTANTIATE_TEST_SUITE_P(Parts, EepromGeometryTest, testing::ValuesIn(EepromGeometries()),
                         [](const testing::TestParamInfo<EEPROM_GEOMETRY> &Info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, and they must be unique. Dropping three characters turns
                           // "24c256" into "Eeprom256".
                           return "Eeprom" + std::string(Info.param.Name.substr(3));
                         });

TEST(SerialEeprom, AcknowledgesNothingDuringTheWriteCycle) {
  SimClock Clock;
  SerialEeprom Eeprom(*FindEepromGeometry("24c256"), &Clock);
  Eeprom.SetWriteCycleTicks(1000);
  // Two address bytes and one data byte; the STOP inside Write starts the cycle.
  ASSERT_TRUE(Write(Eeprom, {0x1F, 0xC0, 0x12}));
  EXPECT_TRUE(Eeprom.InWriteCycle());
  EXPECT_FALSE(Eeprom.Start(false)) << "a write during the write cycle";
  EXPECT_FALSE(Eeprom.Start(true)) << "a read during the write cycle";
  // Checks the boundary: after 999 of the 1000 ticks the part is still busy, and one more tick
  // ends the cycle.
  Clock.Advance(999);
  EXPECT_FALSE(Eeprom.Start(true));
  Clock.Advance(1);
  EXPECT_EQ(WriteRead(Eeprom, {0x1F, 0xC0}, 1), std::vector<uint8_t>{0x12});
}

TEST(SerialEeprom, SettingTheWordAddressAloneStartsNoWriteCycle) {
  SimClock Clock;
  SerialEeprom Eeprom(*FindEepromGeometry("24c32"), &Clock);
  Eeprom.SetWriteCycleTicks(1000);
  // With address bytes alone there is nothing to program at STOP. A write cycle here would make
  // the next START fail.
  ASSERT_TRUE(Write(Eeprom, {0x01, 0x00}));
  EXPECT_FALSE(Eeprom.InWriteCycle());
  EXPECT_TRUE(Eeprom.Start(true));
}

TEST(SerialEeprom, WriteProtectRefusesDataBytesAndWritesNothing) {
  SimClock Clock;
  SerialEeprom Eeprom(*FindEepromGeometry("24c32"), &Clock);
  Eeprom.SetWriteCycleTicks(1000);
  Eeprom.SetWriteProtect(true);
  ASSERT_TRUE(Eeprom.Start(false));
  EXPECT_TRUE(Eeprom.WriteByte(0x00)) << "the word address is acknowledged";
  EXPECT_TRUE(Eeprom.WriteByte(0x10));
  EXPECT_FALSE(Eeprom.WriteByte(0x55)) << "the data byte is not";
  Eeprom.Stop();
  EXPECT_EQ(Eeprom.Contents()[0x10], 0xFF);
  // With no cycle begun, the read below is acknowledged although the clock has not moved.
  EXPECT_FALSE(Eeprom.InWriteCycle());
  EXPECT_EQ(WriteRead(Eeprom, {0x00, 0x10}, 1), std::vector<uint8_t>{0xFF}) << "reads go on";
}

TEST(SerialEeprom, RepeatedStartDropsThePageWrite) {
  SerialEeprom Eeprom(*FindEepromGeometry("24c256"));
  ASSERT_TRUE(Eeprom.Start(false));
  // The first two bytes are the word address 0x0004; 0x77 is data that waits for a STOP.
  for (uint8_t Byte : {0x00, 0x04, 0x77}) Eeprom.WriteByte(Byte);
  ASSERT_TRUE(Eeprom.Start(true));
  Eeprom.ReadByte();
  // This STOP ends the read and must not store the 0x77 left from before the repeated START.
  Eeprom.Stop();
  EXPECT_EQ(Eeprom.Contents()[4], 0xFF);
}

using ACCESS = RegisterMapTarget::ACCESS;

TEST(RegisterMapTarget, PointerAutoIncrementsAndWrapsOverEveryKindOfRegister) {
  // Each row gives the register number, its value at reset and its access kind.
  RegisterMapTarget Device({{0x00, 0x11, ACCESS::ReadOnly},
                            {0x01, 0x22, ACCESS::ReadWrite},
                            {0x02, 0x33, ACCESS::WriteOnly},
                            {0xFF, 0x44, ACCESS::ReadWrite}});
  EXPECT_EQ(WriteRead(Device, {0xFF}, 5), (std::vector<uint8_t>{0x44, 0x11, 0x22, 0x00, 0x00}))
      << "write-only and undescribed registers read 0x00; 0xFF wraps to 0x00";
  // The first byte sets the pointer to 0x00, so 0xA0 to 0xA3 are aimed at registers 0x00 to 0x03.
  ASSERT_TRUE(Write(Device, {0x00, 0xA0, 0xA1, 0xA2, 0xA3}));
  EXPECT_EQ(Device.Value(0x00), 0x11) << "read-only: acknowledged, ignored";
  EXPECT_EQ(Device.Value(0x01), 0xA1);
  EXPECT_EQ(Device.Value(0x02), 0xA2) << "write-only takes the write";
  EXPECT_EQ(Device.Value(0x03), 0x00) << "undescribed: ignored";
  // The pointer moves on past ignored writes as well: four data bytes from 0x00 leave it at 0x04.
  EXPECT_EQ(Device.Pointer(), 0x04);
  Device.Reset();
  EXPECT_EQ(Device.Value(0x01), 0x22);
  EXPECT_EQ(Device.Value(0x02), 0x33);
}

TEST(RegisterMapTarget, ReadWithoutPointerGoesOnFromTheLastOne) {
  RegisterMapTarget Device({{0x10, 0x01, ACCESS::ReadWrite}, {0x11, 0x02, ACCESS::ReadWrite}});
  ASSERT_TRUE(Write(Device, {0x10}));
  ASSERT_TRUE(Device.Start(true));
  EXPECT_EQ(Device.ReadByte(), 0x01);
  Device.Stop();
  // STOP leaves the pointer where the first read moved it, so this read begins at 0x11.
  ASSERT_TRUE(Device.Start(true));
  EXPECT_EQ(Device.ReadByte(), 0x02);
  Device.Stop();
}

TEST(FaultyTarget, RefusesItsAddressOrTheNthWrittenByte) {
  struct CASE {
    const char *Fault;
    std::vector<uint8_t> Bytes;
    bool Acknowledged;
    uint8_t Register1;
  };
  // Written bytes count from 1, starting with the register pointer and not the device address.
  // Fault 2 therefore refuses 0x55 before it reaches the register, and fault 3 has no effect
  // because only two bytes are sent.
  const CASE Cases[] = {
      {"no-ack-address", {0x01, 0x55}, false, 0x00},
      {"no-ack-byte=2", {0x01, 0x55}, false, 0x00},
      {"no-ack-byte=3", {0x01, 0x55}, true, 0x55},
  };
  for (const CASE &Case : Cases) {
    // Fresh for each case, so a fault from the row before does not carry over.
    TARGET_FAULTS Faults;
    ASSERT_TRUE(ApplyTargetFault(Case.Fault, Faults)) << Case.Fault;
    FaultyTarget Target(
        std::make_unique<RegisterMapTarget>(
            std::vector<RegisterMapTarget::REGISTER>{{0x01, 0x00, ACCESS::ReadWrite}}),
        Faults);
    EXPECT_EQ(Write(Target, Case.Bytes), Case.Acknowledged) << Case.Fault;
    // FaultyTarget owns the device, so it is reached through Wrapped. The cast holds because the
    // device built above is a RegisterMapTarget.
    EXPECT_EQ(static_cast<RegisterMapTarget &>(Target.Wrapped()).Value(0x01), Case.Register1)
        << Case.Fault;
  }
  TARGET_FAULTS Unused;
  // In turn: no number, a zero where counting starts at 1, a value that is not a number, and a
  // fault this parser does not take.
  for (const char *Bad : {"no-ack-byte", "no-ack-byte=0", "no-ack-byte=x", "sda-held-low"}) {
    EXPECT_FALSE(ApplyTargetFault(Bad, Unused)) << Bad;
  }
}

}  // namespace
