// SPDX-License-Identifier: MIT
#include "sim/board/sim_board.h"

#include <cstdio>
#include <stdexcept>

#include "sim/board/board_description.h"
#include "sim/board/register_file_device.h"

namespace {
// Answers host accesses the way a PCI hierarchy would: an address in the configuration window goes
// to a function's header bytes, one inside an enabled BAR goes to the device behind it, and others
// read as all ones, lose their writes and are kept as misses. The header bytes alone decide where
// a register block sits. The decoded bases are a cache of them, so code that changes those bytes
// must clear DecodedKnown. Attaching makes the board the host bus, and detaching puts the earlier
// bus back.
constexpr uint32_t AllOnes(unsigned Width) {
  return Width >= 4 ? 0xFFFFFFFFu : (1u << (8 * Width)) - 1;
}

// Type-0 header offsets the board gives meaning to.
constexpr uint32_t VENDOR_ID = 0x00, DEVICE_ID = 0x02, COMMAND = 0x04, CLASS_CODE = 0x09,
                   HEADER_TYPE = 0x0E, BAR0 = 0x10, BAR1 = 0x14, INTERRUPT_LINE = 0x3C;
constexpr uint16_t MEMORY_SPACE_ENABLE = 0x0002;
// Command bits software may change: I/O, memory, bus master, parity response, SERR, INTx.
constexpr uint16_t COMMAND_WRITABLE = 0x0547;
constexpr uint32_t BAR_TYPE_64 = 0x4;

// Little-endian. Offset + Width must stay within the array; Get, by contrast, fills in 0xFF past
// the end.
void Put(std::array<uint8_t, 4096> &Bytes, uint32_t Offset, uint32_t Value, unsigned Width) {
  for (unsigned Byte = 0; Byte < Width; Byte++) Bytes[Offset + Byte] = uint8_t(Value >> (8 * Byte));
}

uint32_t Get(const std::array<uint8_t, 4096> &Bytes, uint32_t Offset, unsigned Width) {
  uint32_t Value = 0;
  for (unsigned Byte = 0; Byte < Width; Byte++) {
    const uint32_t At = Offset + Byte;
    Value |= uint32_t(At < Bytes.size() ? Bytes[At] : 0xFF) << (8 * Byte);
  }
  return Value;
}
}  // namespace

std::string FormatBoardAccess(const BOARD_ACCESS &Access) {
  // Indexed by Access.Target, so the order must follow that enumeration.
  static const char *const TargetNames[] = {"config", "register", "nothing"};
  char Text[80];
  // A two-byte write of 5 to 0x1000 starts "W2 0x0000000000001000 <- 0x0005": the value gets two
  // hex digits per byte of width.
  std::snprintf(Text, sizeof Text, "%c%u 0x%016llX %s 0x%0*X [%s]",
                Access.Kind == BOARD_ACCESS::Read ? 'R' : 'W', Access.Width,
                (unsigned long long)Access.Address, Access.Kind == BOARD_ACCESS::Read ? "->" : "<-",
                int(2 * Access.Width), Access.Value, TargetNames[Access.Target]);
  return Text;
}

SimBoard::SimBoard() {
  for (unsigned Index = 0; Index < CONTROLLER_COUNT; Index++) {
    Functions[Index].StandIn = std::make_unique<RegisterFileDevice>();
    FUNCTION_CONFIG Absent;
    Absent.Present = false;
    SetFunction(Index, Absent);
  }
}

// Without this the host bus would keep pointing at a destroyed board.
SimBoard::~SimBoard() { Detach(); }

// Rebuilds the header from nothing, so earlier guest writes to it are lost, while the plugged
// device stays. Both checks come before the first change, so a throw leaves the function as it
// was.
void SimBoard::SetFunction(unsigned Index, const FUNCTION_CONFIG &Config) {
  if (Index >= CONTROLLER_COUNT) throw std::out_of_range("SimBoard: no such controller");
  if (!Config.Bar64 && Config.BarAddress > 0xFFFFFFFFull) {
    throw std::invalid_argument("SimBoard: a 32-bit BAR cannot hold an address above 4 GiB");
  }
  FUNCTION &Function = Functions[Index];
  Function.Config = Config;
  Function.Space.fill(0);
  Function.WriteMask.fill(0);
  Put(Function.Space, VENDOR_ID, Config.VendorId, 2);
  Put(Function.Space, DEVICE_ID, Config.DeviceId, 2);
  Put(Function.Space, COMMAND, Config.Command, 2);
  Put(Function.WriteMask, COMMAND, COMMAND_WRITABLE, 2);
  Put(Function.Space, CLASS_CODE, 0x0C8000, 3);  // serial bus controller, other
  Function.Space[HEADER_TYPE] = 0x80;            // multi-function device
  // A 4 KiB memory BAR: bits 31:12 are the address, 11:4 read as zero, 3:0 give the type.
  const uint32_t TypeBits = Config.Bar64 ? BAR_TYPE_64 : 0;
  Put(Function.Space, BAR0, uint32_t(Config.BarAddress & 0xFFFFF000u) | TypeBits, 4);
  // The fixed low bits let software size the BAR: after writing all ones, a 64-bit BAR0 reads back
  // 0xFFFFF004, which means 4 KiB.
  Put(Function.WriteMask, BAR0, 0xFFFFF000u, 4);
  if (Config.Bar64) {
    Put(Function.Space, BAR1, uint32_t(Config.BarAddress >> 32), 4);
    Put(Function.WriteMask, BAR1, 0xFFFFFFFFu, 4);
  }
  Function.WriteMask[INTERRUPT_LINE] = 0xFF;
  DecodedKnown = false;
}

void SimBoard::SetRegisterBlockDevice(unsigned Index, RegisterBlockDevice *Device) {
  Functions.at(Index).Plugged = Device;
}

void SimBoard::AdoptRegisterBlockDevice(unsigned Index,
                                        std::unique_ptr<RegisterBlockDevice> Device) {
  FUNCTION &Function = Functions.at(Index);
  Function.Adopted = std::move(Device);
  Function.Plugged = Function.Adopted.get();
}

RegisterBlockDevice *SimBoard::Device(unsigned Index) const {
  const FUNCTION &Function = Functions.at(Index);
  return Function.Plugged != nullptr ? Function.Plugged : Function.StandIn.get();
}

void SimBoard::Attach() {
  if (Attached) return;
  PreviousBus = AttachHostBus(this);
  Attached = true;
}

void SimBoard::Detach() {
  if (!Attached) return;
  // Restores the earlier bus only if this board is still the current one; otherwise a bus attached
  // later would be cut off.
  if (AttachedHostBus() == this) AttachHostBus(PreviousBus);
  Attached = false;
}

uint64_t SimBoard::ConfigAddress(unsigned Index) {
  // Standard PCIe layout, 4 KiB per function: Index 2 lies 0x2000 above Index 0.
  return CONFIG_BASE + (uint64_t(BUS) << 20) + (uint64_t(DEVICE) << 15) + (uint64_t(Index) << 12);
}

uint32_t SimBoard::ConfigRead32(unsigned Index, uint32_t Offset) const {
  return Get(Functions.at(Index).Space, Offset, 4);
}
uint16_t SimBoard::ConfigRead16(unsigned Index, uint32_t Offset) const {
  return uint16_t(Get(Functions.at(Index).Space, Offset, 2));
}
uint8_t SimBoard::ConfigRead8(unsigned Index, uint32_t Offset) const {
  return uint8_t(Get(Functions.at(Index).Space, Offset, 1));
}

// Ignores the write mask, so it can also change bits that are read-only to Write.
void SimBoard::ConfigPoke32(unsigned Index, uint32_t Offset, uint32_t Value) {
  Put(Functions.at(Index).Space, Offset, Value, 4);
  DecodedKnown = false;
}

// The address BAR0 (with BAR1 for a 64-bit BAR) holds, whether it decodes yet or not.
static uint64_t BarAddress(const std::array<uint8_t, 4096> &Space) {
  const uint32_t Bar0 = Get(Space, BAR0, 4);
  uint64_t Base = Bar0 & 0xFFFFF000u;
  // Bits 2:1 hold the BAR type; only the 64-bit type takes its upper half from BAR1.
  if ((Bar0 & 0x6) == BAR_TYPE_64) Base |= uint64_t(Get(Space, BAR1, 4)) << 32;
  return Base;
}

// Zero means that nothing decodes: the function is absent, its memory space bit is off, or the BAR
// itself holds 0.
uint64_t SimBoard::RegisterBlockBase(unsigned Index) const {
  const FUNCTION &Function = Functions.at(Index);
  if (!Function.Config.Present) return 0;
  if ((Get(Function.Space, COMMAND, 2) & MEMORY_SPACE_ENABLE) == 0) return 0;
  return BarAddress(Function.Space);
}

// Refreshes the cached bases only after a header change, since this runs for accesses outside the
// configuration window. If two blocks overlap, the lower index wins.
bool SimBoard::DecodeRegisterBlock(uint64_t Address, unsigned &Index, uint32_t &Offset) const {
  if (!DecodedKnown) {
    for (unsigned Candidate = 0; Candidate < CONTROLLER_COUNT; Candidate++) {
      Decoded[Candidate] = RegisterBlockBase(Candidate);
    }
    DecodedKnown = true;
  }
  for (unsigned Candidate = 0; Candidate < CONTROLLER_COUNT; Candidate++) {
    const uint64_t Base = Decoded[Candidate];
    // Subtracting after the >= test avoids the overflow that Base + 4096 could have near the top
    // of the address space.
    if (Base != 0 && Address >= Base && Address - Base < 4096) {
      Index = Candidate;
      Offset = uint32_t(Address - Base);
      return true;
    }
  }
  return false;
}

void SimBoard::Record(const BOARD_ACCESS &Access) {
  // Misses are kept even when tracing is off; the time is stamped only on the trace's copy.
  if (Access.Target == BOARD_ACCESS::Nothing) MissList.push_back(Access);
  if (Tracing) {
    AccessTrace.push_back(Access);
    AccessTrace.back().Time = BoardClock.Now();
  }
}

// Decodes a configuration-window address to one of the modelled functions.
static bool DecodeConfig(uint64_t Address, unsigned &Index, uint32_t &Offset) {
  // Callers check InConfigWindow first, because an address below the base would wrap around here.
  const uint64_t Relative = Address - SimBoard::CONFIG_BASE;
  const unsigned Bus = unsigned(Relative >> 20) & 0xFF, Device = unsigned(Relative >> 15) & 0x1F,
                 Function = unsigned(Relative >> 12) & 0x7;
  if (Bus != SimBoard::BUS || Device != SimBoard::DEVICE ||
      Function >= SimBoard::CONTROLLER_COUNT) {
    return false;
  }
  Index = Function;
  Offset = uint32_t(Relative & 0xFFF);
  return true;
}

static bool InConfigWindow(uint64_t Address) {
  return Address >= SimBoard::CONFIG_BASE &&
         Address - SimBoard::CONFIG_BASE < SimBoard::CONFIG_SIZE;
}

uint32_t SimBoard::Read(uint64_t Address, unsigned Width) {
  BOARD_ACCESS Access{BOARD_ACCESS::Read, Width, Address, AllOnes(Width), BOARD_ACCESS::Nothing};
  unsigned Index;
  uint32_t Offset;
  if (InConfigWindow(Address)) {
    Access.Target = BOARD_ACCESS::Config;
    // A function that is not there answers all ones.
    if (DecodeConfig(Address, Index, Offset) && Functions[Index].Config.Present) {
      Access.Value = Get(Functions[Index].Space, Offset, Width);
    }
  } else if (DecodeRegisterBlock(Address, Index, Offset)) {
    Access.Target = BOARD_ACCESS::RegisterBlock;
    Access.Value = Device(Index)->ReadRegister(Offset, Width) & AllOnes(Width);
  }
  // Recorded after the device has answered, because the entry carries the value read.
  Record(Access);
  return Access.Value;
}

void SimBoard::Write(uint64_t Address, unsigned Width, uint32_t Value) {
  Value &= AllOnes(Width);
  BOARD_ACCESS Access{BOARD_ACCESS::Write, Width, Address, Value, BOARD_ACCESS::Nothing};
  unsigned Index;
  uint32_t Offset;
  if (InConfigWindow(Address)) {
    Access.Target = BOARD_ACCESS::Config;
    if (DecodeConfig(Address, Index, Offset) && Functions[Index].Config.Present) {
      FUNCTION &Function = Functions[Index];
      // Merges byte by byte under the mask: writing 0xFFFF to a command register holding 0 leaves
      // 0x0547.
      for (unsigned Byte = 0; Byte < Width && Offset + Byte < Function.Space.size(); Byte++) {
        const uint8_t Mask = Function.WriteMask[Offset + Byte];
        const uint8_t Incoming = uint8_t(Value >> (8 * Byte));
        Function.Space[Offset + Byte] =
            uint8_t((Function.Space[Offset + Byte] & ~Mask) | (Incoming & Mask));
      }
      // The write may have moved a BAR or switched memory decoding on or off.
      DecodedKnown = false;
    }
    Record(Access);
    return;
  }
  // Record first, so the trace keeps the order in which the device saw the accesses even
  // when the device itself reads the clock or logs.
  if (DecodeRegisterBlock(Address, Index, Offset)) {
    Access.Target = BOARD_ACCESS::RegisterBlock;
    Record(Access);
    Device(Index)->WriteRegister(Offset, Width, Value);
    return;
  }
  Record(Access);
}

// One present device that may still change by itself is enough for the ordinary counter. Otherwise
// the clock is told how many settled reads came before this one, starting at 0, and that count
// restarts once a device reports pending change.
uint64_t SimBoard::ReadTimeStampCounter() {
  for (unsigned Index = 0; Index < CONTROLLER_COUNT; Index++) {
    if (Functions[Index].Config.Present && Device(Index)->ChangesWithTime()) {
      SettledCount = 0;
      return BoardClock.ReadCounter();
    }
  }
  return BoardClock.ReadCounterWhileSettled(SettledCount++);
}

// Returns the end of the first claimed region that the range touches, or 0 if it is free. With a
// block at 0x1000, a range starting at 0x1800 gives 0x2000; the range moved there needs a new
// check, as another region may follow.
uint64_t SimBoard::ClaimedUntil(uint64_t Address, uint64_t Bytes) const {
  auto Overlaps = [&](uint64_t Base, uint64_t Size) {
    return Address < Base + Size && Base < Address + Bytes;
  };
  if (Overlaps(CONFIG_BASE, CONFIG_SIZE)) return CONFIG_BASE + CONFIG_SIZE;
  for (const FUNCTION &Function : Functions) {
    if (!Function.Config.Present) continue;
    // Uses the raw BAR address, so a block counts as claimed even while its memory decoding is
    // off.
    const uint64_t Base = BarAddress(Function.Space);
    if (Base != 0 && Overlaps(Base, 4096)) return Base + 4096;
  }
  return 0;
}

std::unique_ptr<SimBoard> DefaultBoard() { return BuildBoard(DefaultBoardDescription()); }
