// SPDX-License-Identifier: MIT
// Transfer on arbitrary request packets against the DesignWare controller model, with an
// arbitrary schedule of faults and latencies applied between register accesses.
//
// Input: a 16-byte header, then schedule entries of 4 bytes (access number, fault bits,
// latency selector, clock jump) up to a 0xFF marker byte, then the write data.
//   header 0: operation count (bits 0-1), Flags of operation 0 (2-3) and 1 (4-5), null write
//             buffer (6), null read buffer (7); 1: target address (below 0x80: the EEPROM);
//   2-3: write length, 4-5: read length (little-endian, at most 511 each);
//   6: FIFO depth; 7: ticks per counter read (large, so the deadline comes quickly);
//   8: ticks per clock count; 9-10: enable and disable latency; 11-15 unused.
// Checks: the status is one the operation documents; a refused packet writes no register; a
// controller left enabled means an enable-wait time-out (unless the controller vanished); no byte
// outside the buffers is touched (exact-size buffers under ASan); a fault-free read of the EEPROM
// returns its contents.
#include <memory>

#include "fuzz/fuzz_support.h"
#include "i2c/controller_instance.h"
#include "i2c/driver_entry.h"
#include "i2c/i2c_operations.h"
#include "include/efi_guids.h"
#include "include/efi_i2c.h"
#include "sim/board/board_controllers.h"
#include "sim/board/dw_i2c_controller_model.h"
#include "sim/board/eeprom_24c02.h"
#include "sim/board/sim_board.h"

namespace {

constexpr uint32_t FLAG_VALUES[4] = {0, I2C_FLAG_READ, 2, 0xFFFFFFFFu};
// At least a thousandth of the deadline per read, so a run ends after a few thousand passes.
constexpr uint64_t TICKS_PER_READ[8] = {1600000,  2000000,   4000000,   10000000,
                                        20000000, 100000000, 400000000, 1600000000};
constexpr uint64_t LATENCIES[4] = {0, 3000, 100000, 50000000};
constexpr uint64_t CONTROLLER0_BAR = 0xFE020000;

struct SCHEDULE_ENTRY {
  uint64_t Access;
  uint8_t Faults;
  uint8_t Latency;
  uint8_t Jump;
};

ControllerFaults FaultsFrom(uint8_t Bits) {
  ControllerFaults Faults;
  Faults.NackAddress = Bits & 1;
  Faults.SdaHeldLow = Bits & 2;
  Faults.EnableNeverReported = Bits & 4;
  Faults.DisableNeverReported = Bits & 8;
  Faults.NackDataByte = (Bits >> 4) & 3;
  Faults.Vanished = Bits & 0x40 ? (Bits & 0x80 ? ControllerFaults::Vanish::AllOnes
                                               : ControllerFaults::Vanish::ControlZero)
                                : ControllerFaults::Vanish::No;
  return Faults;
}

// Passes every access to the model, first applying the schedule entries that are due.
class ScheduledController : public RegisterBlockDevice {
 public:
  ScheduledController(DwI2cControllerModel &Model, SimClock &Clock,
                      std::vector<SCHEDULE_ENTRY> Schedule)
      : Model(Model), Clock(Clock), Schedule(std::move(Schedule)) {}
  // The entries apply at accesses, not as time passes: the model alone says whether waiting can
  // change anything, so a wait only the deadline ends takes a few dozen polls, not thousands.
  bool ChangesWithTime() const override { return Model.ChangesWithTime(); }
  uint32_t ReadRegister(uint32_t Offset, unsigned Width) override {
    Step();
    return Model.ReadRegister(Offset, Width);
  }
  void WriteRegister(uint32_t Offset, unsigned Width, uint32_t Value) override {
    Step();
    Writes++;
    Model.WriteRegister(Offset, Width, Value);
  }
  uint64_t Writes = 0;

 private:
  void Step() {
    Accesses++;
    while (Next < Schedule.size() && Schedule[Next].Access <= Accesses) {
      const SCHEDULE_ENTRY &Entry = Schedule[Next++];
      Model.SetFaults(FaultsFrom(Entry.Faults));
      Model.SetEnableLatency(LATENCIES[Entry.Latency & 3]);
      Model.SetDisableLatency(LATENCIES[(Entry.Latency >> 2) & 3]);
      Clock.Advance(uint64_t(Entry.Jump) << (Entry.Latency >> 4));
    }
  }
  DwI2cControllerModel &Model;
  SimClock &Clock;
  std::vector<SCHEDULE_ENTRY> Schedule;
  size_t Next = 0;
  uint64_t Accesses = 0;
};

// A buffer of exactly Length bytes (none for 0), filled from Source when given.
std::unique_ptr<uint8_t[]> Buffer(size_t Length, const uint8_t *&Source, const uint8_t *End) {
  if (Length == 0) return nullptr;
  auto Bytes = std::make_unique<uint8_t[]>(Length);
  for (size_t Index = 0; Index < Length; Index++) Bytes[Index] = Source < End ? *Source++ : 0;
  return Bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size < 16) return 0;
  const uint8_t *Header = Data;
  const uint8_t *Cursor = Data + 16, *End = Data + Size;
  std::vector<SCHEDULE_ENTRY> Schedule;
  uint64_t At = 0;
  while (Cursor + 4 <= End && *Cursor != 0xFF && Schedule.size() < 16) {
    At += Cursor[0];
    Schedule.push_back({At, Cursor[1], Cursor[2], Cursor[3]});
    Cursor += 4;
  }
  if (Cursor < End && *Cursor == 0xFF) Cursor++;

  FuzzFirmware Scope;
  // Only what a transfer on bus 0 reaches: the default board's controller 0, where that board
  // puts it, with its EEPROM. Nothing reads the wire's record, so none is kept.
  SimBoard Board;
  SimBoard::FUNCTION_CONFIG Function;
  Function.BarAddress = CONTROLLER0_BAR;
  Board.SetFunction(0, Function);
  DwI2cControllerModel Model(Board.Clock());
  Model.Wire().SetRecording(false);
  auto &Eeprom = Model.AddTarget<Eeprom24c02>(DEFAULT_EEPROM_ADDRESS, &Board.Clock());
  for (unsigned Index = 0; Index < Eeprom24c02::Size; Index++)
    Eeprom.Contents()[Index] = uint8_t(Index * 7 + 3);
  Model.SetFifoDepth(Header[6] % 65);
  Model.SetTicksPerClockCount(1 + Header[8] % 4);
  Model.SetEnableLatency(LATENCIES[Header[9] & 3]);
  Model.SetDisableLatency(LATENCIES[Header[10] & 3]);
  Board.Clock().SetTicksPerCounterRead(TICKS_PER_READ[Header[7] & 7]);
  Board.SetTracing(false);
  ScheduledController Scheduled(Model, Board.Clock(), Schedule);
  Board.SetRegisterBlockDevice(0, &Scheduled);
  BoardAttachment Attachment(Board);
  FUZZ_CHECK(ImageEntryPoint(reinterpret_cast<EFI_HANDLE>(1), Scope.Firmware.SystemTable()) ==
             EFI_SUCCESS);
  Scope.Kept = ControllerInstances;
  const auto Published = Scope.Firmware.Instances(I2C_HOST_PROTOCOL_GUID);
  FUZZ_CHECK(Published.size() == 1);
  auto *Protocol = static_cast<I2C_HOST_PROTOCOL *>(Published[0].Interface);

  const UINTN Address =
      Header[1] < 0x80 ? DEFAULT_EEPROM_ADDRESS : Header[1] - 0x80 + (Header[1] & 1) * 0x80;
  const uint32_t WriteLength = (Header[2] | Header[3] << 8) % 512;
  const uint32_t ReadLength = (Header[4] | Header[5] << 8) % 512;
  auto WriteData = Header[0] & 0x40 ? nullptr : Buffer(WriteLength, Cursor, End);
  const uint8_t *NoSource = End;
  auto ReadData = Header[0] & 0x80 ? nullptr : Buffer(ReadLength, NoSource, End);

  EFI_I2C_REQUEST_PACKET_2 Packet = {};
  Packet.OperationCount = Header[0] & 3;
  Packet.Operation[0] = {FLAG_VALUES[(Header[0] >> 2) & 3], WriteLength, WriteData.get()};
  Packet.Operation[1] = {FLAG_VALUES[(Header[0] >> 4) & 3], ReadLength, ReadData.get()};
  // A read-only packet reads into operation 0.
  if (Packet.OperationCount == 1 && Packet.Operation[0].Flags == I2C_FLAG_READ) {
    Packet.Operation[0] = {I2C_FLAG_READ, ReadLength, ReadData.get()};
  }
  const uint8_t Pointer = Eeprom.WordAddress();
  const EFI_STATUS Status =
      Protocol->Transfer(Protocol, Address, reinterpret_cast<EFI_I2C_REQUEST_PACKET *>(&Packet));

  FUZZ_CHECK(Status == EFI_SUCCESS || Status == EFI_INVALID_PARAMETER ||
             Status == EFI_UNSUPPORTED || Status == EFI_DEVICE_ERROR || Status == EFI_TIMEOUT);
  // A refused packet leaves the controller untouched.
  if (Status == EFI_INVALID_PARAMETER || Status == EFI_UNSUPPORTED)
    FUZZ_CHECK(Scheduled.Writes == 0);
  // A vanished controller ignores the writes that would disable it.
  bool Vanishes = false;
  for (const SCHEDULE_ENTRY &Entry : Schedule) Vanishes = Vanishes || (Entry.Faults & 0x40);
  if (Model.EnableBitSet() && !Vanishes) FUZZ_CHECK(Status == EFI_TIMEOUT);
  // A fault-free read, current-address or after a one-byte word address, sees the contents.
  const bool CurrentRead = Packet.OperationCount == 1 && Packet.Operation[0].Flags == I2C_FLAG_READ;
  const bool RandomRead = Packet.OperationCount == 2 && Packet.Operation[0].Flags == 0 &&
                          Packet.Operation[1].Flags == I2C_FLAG_READ && WriteLength == 1;
  if (Status == EFI_SUCCESS && Schedule.empty() && Address == DEFAULT_EEPROM_ADDRESS &&
      (CurrentRead || RandomRead)) {
    const uint8_t First = RandomRead ? WriteData[0] : Pointer;
    for (uint32_t Index = 0; Index < ReadLength; Index++) {
      FUZZ_CHECK(ReadData[Index] == uint8_t((First + Index) % 256 * 7 + 3));
    }
  }
  Board.SetRegisterBlockDevice(0, nullptr);
  return 0;
}
