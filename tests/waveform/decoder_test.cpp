// SPDX-License-Identifier: MIT
// The controller model's bus waveform judged by an I2C decoder written elsewhere: each transfer
// is written as a VCD file, sigrok-cli decodes it, and its frames must be exactly what the
// transfer asked for and what the targets answered, with the SCL timing of the programmed counts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "i2c/dw_i2c_registers.h"
#include "include/efi_i2c.h"
#include "sim/board/eeprom_24c02.h"
#include "sim/board/vcd_writer.h"
#include "tests/common/i2c_decoder.h"
#include "tests/transfer/model_bus.h"

namespace {

constexpr uint8_t EepromAddress = 0x50;
constexpr uint8_t RefusingAddress = 0x3C;
constexpr uint8_t AbsentAddress = 0x51;

// Acknowledges its address and every written byte but the Nth.
class RefusingTarget : public I2cTarget {
 public:
  explicit RefusingTarget(unsigned Refused) : Refused(Refused) {}
  bool Start(bool) override {
    Count = 0;
    return true;
  }
  bool WriteByte(uint8_t) override { return ++Count != Refused; }
  uint8_t ReadByte() override { return 0x00; }
  void Stop() override {}

 private:
  unsigned Refused;
  unsigned Count = 0;
};

uint8_t EepromByte(unsigned Index) { return uint8_t(Index * 7 + 3); }

std::string Hex(uint8_t Byte) {
  char Text[4];
  std::snprintf(Text, sizeof Text, "%02X", Byte);
  return Text;
}

// What a decoder must report for one transaction: the address phases with their bytes and the
// acknowledge bit of each.
struct EXPECTED_PHASE {
  uint8_t Address;
  bool Read;
  bool AddressAcknowledged;
  std::vector<BUS_BYTE> Bytes;
};

std::vector<std::string> Frames(const std::vector<EXPECTED_PHASE> &Phases) {
  std::vector<std::string> Out;
  for (size_t Index = 0; Index < Phases.size(); Index++) {
    const EXPECTED_PHASE &Phase = Phases[Index];
    Out.push_back(Index == 0 ? "Start" : "Start repeat");
    Out.push_back(Phase.Read ? "Read" : "Write");  // the decoder's R/W bit
    Out.push_back(std::string(Phase.Read ? "Address read: " : "Address write: ") +
                  Hex(Phase.Address));
    Out.push_back(Phase.AddressAcknowledged ? "ACK" : "NACK");
    for (const BUS_BYTE &Byte : Phase.Bytes) {
      Out.push_back(std::string(Phase.Read ? "Data read: " : "Data write: ") + Hex(Byte.Value));
      Out.push_back(Byte.Acknowledged ? "ACK" : "NACK");
    }
  }
  Out.push_back("Stop");
  return Out;
}

// SCL and SDA of the first bus in a VCD file, as (time in ns, level) changes.
struct MEASURED_LINES {
  std::vector<std::pair<uint64_t, bool>> Scl, Sda;
};

MEASURED_LINES ReadVcd(const std::string &Path) {
  std::ifstream File(Path);
  std::map<std::string, std::string> Names;  // identifier -> wire
  MEASURED_LINES Lines;
  uint64_t Time = 0;
  for (std::string Line; std::getline(File, Line);) {
    std::istringstream Words(Line);
    std::string First;
    Words >> First;
    if (First == "$var") {
      std::string Type, Width, Code, Name;
      Words >> Type >> Width >> Code >> Name;
      if (!Names.count(Code) && std::none_of(Names.begin(), Names.end(), [&](const auto &Entry) {
            return Entry.second == Name;
          })) {
        Names[Code] = Name;
      }
    } else if (!First.empty() && First[0] == '#') {
      Time = std::stoull(First.substr(1));
    } else if (First.size() >= 2 && (First[0] == '0' || First[0] == '1')) {
      auto Found = Names.find(First.substr(1));
      if (Found == Names.end()) continue;
      (Found->second == "scl" ? Lines.Scl : Lines.Sda).emplace_back(Time, First[0] == '1');
    }
  }
  return Lines;
}

uint64_t Median(std::vector<uint64_t> Values) {
  if (Values.empty()) return 0;
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

// SCL period, high and low time (medians, ns) and the shortest delay from SCL falling to SDA
// changing while SCL is low.
struct SCL_TIMING {
  uint64_t Period, High, Low, Hold;
};

SCL_TIMING Measure(const MEASURED_LINES &Lines) {
  std::vector<uint64_t> Periods, Highs, Lows;
  uint64_t LastRise = 0, LastFall = 0;
  bool Seen = false;
  for (auto [Time, Level] : Lines.Scl) {
    if (Level) {
      if (LastRise != 0) Periods.push_back(Time - LastRise);
      if (Seen) Lows.push_back(Time - LastFall);
      LastRise = Time;
    } else {
      if (LastRise != 0) Highs.push_back(Time - LastRise);
      LastFall = Time;
      Seen = true;
    }
  }
  uint64_t Hold = ~0ull;
  for (auto [Time, Level] : Lines.Sda) {
    // The SCL level and last fall before this SDA change.
    auto After = std::upper_bound(Lines.Scl.begin(), Lines.Scl.end(), std::make_pair(Time, true));
    if (After == Lines.Scl.begin()) continue;
    auto Before = std::prev(After);
    if (!Before->second && Before->first < Time) Hold = std::min(Hold, Time - Before->first);
  }
  return {Median(Periods), Median(Highs), Median(Lows), Hold};
}

// A count of the programmed timing lasts a cycle of the controller's input clock.
constexpr uint64_t NanosecondsPerCount =
    SIM_NANOSECONDS_PER_TICK * DwI2cControllerModel::DefaultTicksPerClockCount;

std::string TempPath(const std::string &Name) {
  return testing::TempDir() + "waveform_" + std::to_string(getpid()) + "_" + Name + ".vcd";
}

class WaveformTest : public ::testing::Test {
 protected:
  WaveformTest()
      : Eeprom(Bus.Model.AddTarget<Eeprom24c02>(EepromAddress)),
        Refusing(Bus.Model.AddTarget<RefusingTarget>(RefusingAddress, 2)) {
    for (unsigned Index = 0; Index < Eeprom24c02::Size; Index++) {
      Eeprom.Contents()[Index] = EepromByte(Index);
    }
  }

  // Writes the model's bus as a VCD file and decodes it.
  I2C_DECODE Decode(const std::string &Name) {
    Path = TempPath(Name);
    {
      std::ofstream Out(Path);
      WriteVcd(Out, {{"bus0", &Bus.Model.Wire()}}, Bus.Clock.Now());
    }
    return DecodeI2cVcd(Path);
  }
  ~WaveformTest() override {
    if (!Path.empty()) std::remove(Path.c_str());
  }

  ModelBus Bus;
  TestInstance Instance;
  Eeprom24c02 &Eeprom;
  RefusingTarget &Refusing;
  std::string Path;
};

struct TRANSFER_CASE {
  const char *Name;
  uint8_t Address;
  std::vector<uint8_t> Written;
  size_t ReadLength;
  EFI_STATUS Status;
  unsigned AcknowledgedWrites;  // written bytes the target acknowledged (a refusal ends there)
  unsigned FirstRead;           // EEPROM word address the read phase starts at
};
void PrintTo(const TRANSFER_CASE &Case, std::ostream *Out) { *Out << Case.Name; }

// The frames the transfer asked for, answered as the board's targets answer.
std::vector<EXPECTED_PHASE> ExpectedPhases(const TRANSFER_CASE &Case) {
  const bool Present = Case.Address != AbsentAddress;
  std::vector<EXPECTED_PHASE> Phases;
  if (!Case.Written.empty()) {
    EXPECTED_PHASE Write{Case.Address, false, Present, {}};
    for (unsigned Index = 0; Present && Index < Case.Written.size(); Index++) {
      const bool Acknowledged = Index < Case.AcknowledgedWrites;
      Write.Bytes.push_back({Case.Written[Index], Acknowledged});
      if (!Acknowledged) break;
    }
    Phases.push_back(Write);
    if (!Present || Case.AcknowledgedWrites < Case.Written.size()) return Phases;
  }
  if (Case.ReadLength != 0) {
    EXPECTED_PHASE Read{Case.Address, true, Present, {}};
    for (unsigned Index = 0; Present && Index < Case.ReadLength; Index++) {
      // The controller acknowledges every byte but the last.
      Read.Bytes.push_back(
          {EepromByte((Case.FirstRead + Index) % 256), Index + 1 < Case.ReadLength});
    }
    Phases.push_back(Read);
  }
  return Phases;
}

class DecodedTransfer : public WaveformTest, public ::testing::WithParamInterface<TRANSFER_CASE> {};

TEST_P(DecodedTransfer, IsExactlyWhatWasAskedAndAnswered) {
  const TRANSFER_CASE &Case = GetParam();
  std::vector<uint8_t> Written = Case.Written, Received(Case.ReadLength);
  ASSERT_EQ(
      DriverUnderTest().I2cBusTransfer(ModelBus::Base, Case.Address, (UINT32)Written.size(),
                                       Written.data(), (UINT32)Received.size(), Received.data()),
      Case.Status);
  const std::vector<EXPECTED_PHASE> Phases = ExpectedPhases(Case);
  if (Case.Status == EFI_SUCCESS && !Phases.empty() && Phases.back().Read) {
    std::vector<uint8_t> Answered;
    for (const BUS_BYTE &Byte : Phases.back().Bytes) Answered.push_back(Byte.Value);
    EXPECT_EQ(Received, Answered);
  }

  const I2C_DECODE Decoded = Decode(Case.Name);
  ASSERT_TRUE(Decoded.Ran) << "[" << Decoded.Errors << "]";
  EXPECT_EQ(Decoded.Frames, Frames(Phases));

  // The model's own record of the transaction says the same.
  const auto &Transactions = Bus.Model.Wire().Transactions();
  ASSERT_EQ(Transactions.size(), 1u);
  EXPECT_TRUE(Transactions[0].Stopped);
  EXPECT_EQ(Transactions[0].Aborted, Case.Status != EFI_SUCCESS);
  ASSERT_EQ(Transactions[0].Phases.size(), Phases.size());
  for (size_t Index = 0; Index < Phases.size(); Index++) {
    const BUS_PHASE &Seen = Transactions[0].Phases[Index];
    EXPECT_EQ(Seen.Address, Phases[Index].Address);
    EXPECT_EQ(Seen.Read, Phases[Index].Read);
    EXPECT_EQ(Seen.Acknowledged, Phases[Index].AddressAcknowledged);
    EXPECT_EQ(Seen.Bytes, Phases[Index].Bytes);
  }

  // The driver's fast-mode counts: 193 high, 313 low, SDA held 30 counts after SCL falls.
  const SCL_TIMING Timing = Measure(ReadVcd(Path));
  const double Hertz = 1e9 / double(Timing.Period);
  const double Programmed = 1e9 / double((193 + 313) * NanosecondsPerCount);
  EXPECT_NEAR(Hertz, Programmed, Programmed / 100);
  EXPECT_EQ(Timing.High, 193 * NanosecondsPerCount);
  EXPECT_EQ(Timing.Low, 313 * NanosecondsPerCount);
  EXPECT_EQ(Timing.Hold, 30 * NanosecondsPerCount);
}

std::vector<uint8_t> PageWrite() {
  std::vector<uint8_t> Bytes = {0x20};  // word address, then one whole page
  for (uint8_t Index = 0; Index < Eeprom24c02::PageSize; Index++) Bytes.push_back(0xA0 + Index);
  return Bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, DecodedTransfer,
    ::testing::Values(
        TRANSFER_CASE{"Write", EepromAddress, {0x10, 0xAB, 0xCD}, 0, EFI_SUCCESS, 3, 0},
        TRANSFER_CASE{"Read", EepromAddress, {}, 4, EFI_SUCCESS, 0, 0},
        TRANSFER_CASE{"WriteThenRead", EepromAddress, {0x10}, 2, EFI_SUCCESS, 1, 0x10},
        TRANSFER_CASE{"WriteToNobody", AbsentAddress, {0x10, 0x11}, 0, EFI_DEVICE_ERROR, 0, 0},
        TRANSFER_CASE{"ReadFromNobody", AbsentAddress, {}, 2, EFI_DEVICE_ERROR, 0, 0},
        TRANSFER_CASE{
            "RefusedDataByte", RefusingAddress, {0x01, 0x02, 0x03}, 0, EFI_DEVICE_ERROR, 1, 0},
        TRANSFER_CASE{"LongestPageWrite", EepromAddress, PageWrite(), 0, EFI_SUCCESS,
                      1 + Eeprom24c02::PageSize, 0},
        TRANSFER_CASE{"Read256", EepromAddress, {0x00}, 256, EFI_SUCCESS, 1, 0x00}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// Each band SetBusFrequency programs, with a transaction driven on the model by its registers
// alone (bus_timing_test.cpp runs the driver's own transfers in each band).
struct BAND_CASE {
  const char *Name;
  UINTN Hertz;
  uint32_t HighCount, LowCount, Hold;
};
void PrintTo(const BAND_CASE &Case, std::ostream *Out) { *Out << Case.Name; }

class SpeedBand : public WaveformTest, public ::testing::WithParamInterface<BAND_CASE> {};

TEST_P(SpeedBand, ClocksAtTheProgrammedCounts) {
  const BAND_CASE &Band = GetParam();
  ASSERT_EQ(Instance.Protocol()->SetBusFrequency(Instance.Protocol(), Band.Hertz), EFI_SUCCESS);
  DwI2cControllerModel &Model = Bus.Model;
  Model.WriteRegister(IC_TAR, 4, EepromAddress);
  Model.WriteRegister(IC_ENABLE, 4, IC_ENABLE_ENABLE);
  Bus.Clock.Advance(DwI2cControllerModel::DefaultEnableLatency);
  for (uint32_t Command : {0x40u, 0x100u, 0x100u, 0x300u})
    Model.WriteRegister(IC_DATA_CMD, 4, Command);
  Bus.Clock.Advance(100 * 9 * (Band.HighCount + Band.LowCount));
  Model.ReadRegister(IC_STATUS, 4);

  const I2C_DECODE Decoded = Decode(Band.Name);
  ASSERT_TRUE(Decoded.Ran) << "[" << Decoded.Errors << "]";
  EXPECT_EQ(
      Decoded.Frames,
      Frames({{EepromAddress, false, true, {{0x40, true}}},
              {EepromAddress,
               true,
               true,
               {{EepromByte(0x40), true}, {EepromByte(0x41), true}, {EepromByte(0x42), false}}}}));

  const SCL_TIMING Timing = Measure(ReadVcd(Path));
  const double Hertz = 1e9 / double(Timing.Period);
  const double Programmed = 1e9 / double((Band.HighCount + Band.LowCount) * NanosecondsPerCount);
  EXPECT_NEAR(Hertz, Programmed, Programmed / 100);
  EXPECT_EQ(Timing.High, Band.HighCount * NanosecondsPerCount);
  EXPECT_EQ(Timing.Low, Band.LowCount * NanosecondsPerCount);
  EXPECT_EQ(Timing.Hold, Band.Hold * NanosecondsPerCount);
}

INSTANTIATE_TEST_SUITE_P(Bands, SpeedBand,
                         ::testing::Values(BAND_CASE{"Standard", 100000, 528, 640, 0x1C},
                                           BAND_CASE{"Fast", 400000, 128, 160, 0x1C},
                                           BAND_CASE{"FastPlus", 1000000, 30, 80, 0x28}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

struct SILENT_CASE {
  const char *Name;
  ControllerFaults Faults;
  EFI_STATUS Status;
  bool SdaLow;  // the held line shows on the wire
};
void PrintTo(const SILENT_CASE &Case, std::ostream *Out) { *Out << Case.Name; }

class SilentBus : public WaveformTest, public ::testing::WithParamInterface<SILENT_CASE> {};

// A transfer that never got a START onto the bus leaves no transaction in the record.
TEST_P(SilentBus, RecordsNoTransaction) {
  const SILENT_CASE &Case = GetParam();
  Bus.Clock.SetTicksPerCounterRead(TRANSFER_TIMEOUT_TICKS / 16);
  Bus.Model.SetFaults(Case.Faults);
  std::vector<uint8_t> Written = {0x10}, Received(1);
  EXPECT_EQ(DriverUnderTest().I2cBusTransfer(ModelBus::Base, EepromAddress, 1, Written.data(), 1,
                                             Received.data()),
            Case.Status);
  const BusWire &Wire = Bus.Model.Wire();
  EXPECT_TRUE(Wire.Transactions().empty());
  EXPECT_TRUE(Wire.Events().empty());
  const std::vector<BUS_LEVELS> Held = {{0, true, false}};
  EXPECT_EQ(Wire.Levels(), Case.SdaLow ? Held : std::vector<BUS_LEVELS>{});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SilentBus,
    ::testing::Values(
        SILENT_CASE{"EnableNeverReported", {.EnableNeverReported = true}, EFI_TIMEOUT, false},
        SILENT_CASE{"SdaHeldLow", {.SdaHeldLow = true}, EFI_TIMEOUT, true},
        SILENT_CASE{"VanishedAllOnes",
                    {.Vanished = ControllerFaults::Vanish::AllOnes},
                    EFI_DEVICE_ERROR,
                    false}),
    [](const auto &Info) { return std::string(Info.param.Name); });

}  // namespace
