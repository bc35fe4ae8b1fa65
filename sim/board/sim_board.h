// SPDX-License-Identifier: MIT
// The simulated board behind the host build's hardware seam: the PCI Express configuration
// window with the four I2C controller functions (bus 0, device 0x15, functions 0 to 3), their
// register blocks decoded through BAR0, and the time-stamp counter.
//
// Public interface:
//   - configure a function before the driver runs (SetFunction), or start from DefaultBoard();
//   - plug a model into a controller's register block (SetRegisterBlockDevice);
//   - attach the board to the seam (Attach, or the BoardAttachment guard);
//   - read back what happened: the access trace, the accesses that hit nothing, and the
//     configuration space as the driver left it (ConfigRead*, RegisterBlockBase).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/host_bus.h"
#include "sim/board/register_block_device.h"
#include "sim/board/sim_clock.h"

// One access seen by the board.
struct BOARD_ACCESS {
  enum KIND : uint8_t { Read, Write };
  enum TARGET : uint8_t { Config, RegisterBlock, Nothing };
  KIND Kind;
  unsigned Width;  // bytes: 1, 2 or 4
  uint64_t Address;
  uint32_t Value;     // value read or written
  TARGET Target;      // what decoded it
  uint64_t Time = 0;  // board clock when it happened; not compared
  bool operator==(const BOARD_ACCESS &Other) const {
    return Kind == Other.Kind && Width == Other.Width && Address == Other.Address &&
           Value == Other.Value && Target == Other.Target;
  }
};
// "R4 0x00000000E00A8010 = 0xFE020000 [config]"
std::string FormatBoardAccess(const BOARD_ACCESS &Access);

class SimBoard : public HostBus {
 public:
  static constexpr unsigned CONTROLLER_COUNT = 4;
  static constexpr uint64_t CONFIG_BASE = 0xE0000000ull;  // PCI Express configuration window
  static constexpr uint64_t CONFIG_SIZE = 0x10000000ull;  // 256 buses
  static constexpr unsigned BUS = 0, DEVICE = 0x15;       // controller i is function i

  // Power-on state of one controller's PCI function.
  struct FUNCTION_CONFIG {
    bool Present = true;
    uint16_t VendorId = 0x8086;
    uint16_t DeviceId = 0x0AAC;
    bool Bar64 = false;       // BAR0 is a 64-bit memory BAR with BAR1 as its upper half
    uint64_t BarAddress = 0;  // preassigned address (low 12 bits ignored); 0 = unassigned
    uint16_t Command = 0;     // Command register at power-on
  };

  SimBoard();
  ~SimBoard() override;  // detaches itself if attached

  void SetFunction(unsigned Index, const FUNCTION_CONFIG &Config);
  const FUNCTION_CONFIG &Function(unsigned Index) const { return Functions[Index].Config; }

  // The model behind controller Index's register block. The board does not own it; null
  // restores the built-in stand-in (a plain register file).
  void SetRegisterBlockDevice(unsigned Index, RegisterBlockDevice *Device);
  RegisterBlockDevice *Device(unsigned Index) const;
  // Plugs a model that the board keeps for its own lifetime.
  void AdoptRegisterBlockDevice(unsigned Index, std::unique_ptr<RegisterBlockDevice> Device);

  // Makes this board receive every access of the hardware seam.
  void Attach();
  void Detach();

  SimClock &Clock() { return BoardClock; }

  // The access trace: every access to the configuration window and the register blocks, and
  // every access that hit nothing (those read all ones), in order.
  const std::vector<BOARD_ACCESS> &Trace() const { return AccessTrace; }
  void ClearTrace() { AccessTrace.clear(); }
  void SetTracing(bool On) { Tracing = On; }  // off for long runs; misses are still kept
  // Accesses that hit neither the window nor a decoded register block.
  const std::vector<BOARD_ACCESS> &Misses() const { return MissList; }

  // Configuration space of controller Index as the hardware holds it, without tracing.
  uint32_t ConfigRead32(unsigned Index, uint32_t Offset) const;
  uint16_t ConfigRead16(unsigned Index, uint32_t Offset) const;
  uint8_t ConfigRead8(unsigned Index, uint32_t Offset) const;
  // Sets configuration bytes directly (a test's stand-in for firmware or PCI enumeration),
  // bypassing the write masks.
  void ConfigPoke32(unsigned Index, uint32_t Offset, uint32_t Value);
  // Makes a function vanish from (or come back to) the bus, keeping its registers.
  void SetPresent(unsigned Index, bool Present) {
    Functions[Index].Config.Present = Present;
    DecodedKnown = false;
  }
  // Physical address of the function's configuration space.
  static uint64_t ConfigAddress(unsigned Index);
  // Where the register block currently decodes: the BAR's address while Memory Space Enable
  // is set and the BAR holds a nonzero address, else 0.
  uint64_t RegisterBlockBase(unsigned Index) const;

  // HostBus
  uint32_t Read(uint64_t Address, unsigned Width) override;
  void Write(uint64_t Address, unsigned Width, uint32_t Value) override;
  // Time moves on a step per read, faster and faster while no device can change by itself
  // (SimClock::ReadCounterWhileSettled).
  uint64_t ReadTimeStampCounter() override;
  // The configuration window and every register block a present function's BAR0 holds, decoded
  // or not yet.
  uint64_t ClaimedUntil(uint64_t Address, uint64_t Bytes) const override;
  // Counter reads in a row that found every device settled.
  unsigned SettledReads() const { return SettledCount; }

 private:
  struct FUNCTION {
    FUNCTION_CONFIG Config;
    std::array<uint8_t, 4096> Space{};
    std::array<uint8_t, 4096> WriteMask{};  // bits software may change
    RegisterBlockDevice *Plugged = nullptr;
    std::unique_ptr<RegisterBlockDevice> StandIn;
    std::unique_ptr<RegisterBlockDevice> Adopted;
  };
  void Record(const BOARD_ACCESS &Access);
  bool DecodeRegisterBlock(uint64_t Address, unsigned &Index, uint32_t &Offset) const;

  std::array<FUNCTION, CONTROLLER_COUNT> Functions;
  SimClock BoardClock;
  std::vector<BOARD_ACCESS> AccessTrace;
  std::vector<BOARD_ACCESS> MissList;
  // Where each register block decodes, worked out again after any change to what decides it.
  mutable std::array<uint64_t, CONTROLLER_COUNT> Decoded{};
  mutable bool DecodedKnown = false;
  bool Tracing = true;
  bool Attached = false;
  unsigned SettledCount = 0;
  HostBus *PreviousBus = nullptr;
};

// The built-in board: controller 0 with a 32-bit BAR0 preassigned at 0xFE020000; controller 1
// with an unassigned 32-bit BAR0; controller 2 with a 64-bit BAR0 at 0x2_0000_0000 (BAR1 = 2);
// controller 3 absent. Each register block is a DesignWare controller model
// (board_controllers.h): an EEPROM at 0x50 on controller 0, a sensor at 0x48 on controller 1.
std::unique_ptr<SimBoard> DefaultBoard();

// Attaches a board for the life of the guard.
class BoardAttachment {
 public:
  explicit BoardAttachment(SimBoard &Board) : Attached(Board) { Attached.Attach(); }
  ~BoardAttachment() { Attached.Detach(); }
  BoardAttachment(const BoardAttachment &) = delete;
  BoardAttachment &operator=(const BoardAttachment &) = delete;

 private:
  SimBoard &Attached;
};
