// SPDX-License-Identifier: MIT
// Behavioural model of a DesignWare APB I2C controller as its driver sees it: the register
// block with the private reset register at 0x204, transmit and receive FIFOs, enable and disable
// latency, transmit aborts, and a bus engine that moves one byte per nine SCL periods of the
// programmed clock counts to and from the attached targets. The model reads the board's
// simulated time and catches up with it at every register access. Everything the engine puts on
// the bus is recorded, bit by bit, in Wire() (bus_wire.h).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <utility>

#include "sim/board/bus_wire.h"
#include "sim/board/i2c_target.h"
#include "sim/board/register_block_device.h"
#include "sim/board/sim_clock.h"

// Misbehaviours the model can be switched to, one field per kind.
struct ControllerFaults {
  enum class Vanish { No, AllOnes, ControlZero };
  bool NackAddress = false;   // no target acknowledges its address
  unsigned NackDataByte = 0;  // the Nth written data byte of a transfer is not acknowledged
  bool SdaHeldLow = false;    // the bus never frees, so nothing moves and ACTIVITY stays set
  bool EnableNeverReported = false;
  bool DisableNeverReported = false;
  Vanish Vanished = Vanish::No;  // every register reads all ones, or zero
};

class DwI2cControllerModel : public RegisterBlockDevice {
 public:
  static constexpr unsigned DefaultFifoDepth = 64;
  static constexpr uint64_t DefaultEnableLatency = 3000;
  static constexpr uint64_t DefaultDisableLatency = 3000;
  // The controllers' input clock runs at 100 MHz, two board ticks a cycle: the clock the
  // driver's counts were sized for, at which every band it programs meets its mode's timing.
  static constexpr uint64_t DefaultTicksPerClockCount = 2;

  explicit DwI2cControllerModel(SimClock &Clock);

  uint32_t ReadRegister(uint32_t Offset, unsigned Width) override;
  void WriteRegister(uint32_t Offset, unsigned Width, uint32_t Value) override;
  // A latency running out, or a command the bus engine can still carry out.
  bool ChangesWithTime() const override;

  // The model owns its targets; an address holds at most one.
  template <typename Target, typename... Arguments>
  Target &AddTarget(uint8_t Address, Arguments &&...Parameters) {
    auto Owned = std::make_unique<Target>(std::forward<Arguments>(Parameters)...);
    Target &Added = *Owned;
    Targets[Address & 0x7F] = std::move(Owned);
    return Added;
  }
  I2cTarget *TargetAt(uint8_t Address) const;

  void SetFifoDepth(unsigned Entries) { FifoDepth = Entries == 0 ? 1 : Entries; }
  void SetEnableLatency(uint64_t Ticks) { EnableLatency = Ticks; }
  void SetDisableLatency(uint64_t Ticks) { DisableLatency = Ticks; }
  // Simulated ticks per period of the controller's input clock, the unit of the SCL counts. SCL
  // is low exactly *_SCL_LCNT and high exactly *_SCL_HCNT cycles: the core's fixed overheads per
  // phase (and its spike suppression length) are not added, so each period is the shortest the
  // counts can give.
  void SetTicksPerClockCount(uint64_t Ticks) {
    TicksPerClockCount = Ticks == 0 ? 1 : Ticks;
    UpdateTiming();
  }
  void SetFaults(const ControllerFaults &Wanted);
  const ControllerFaults &Faults() const { return ActiveFaults; }

  // Observations for tests.
  bool EnableBitSet() const { return (Enable & 1) != 0; }
  bool InReset() const { return HeldInReset; }
  unsigned ResetCount() const { return ResetsEntered; }
  uint64_t TicksPerByte() const { return ByteTicks; }
  uint64_t TicksPerCycle() const { return TicksPerClockCount; }
  // SCL and SDA timing from the programmed counts of the selected speed and IC_SDA_HOLD.
  BUS_TIMING Timing() const { return BitTiming; }

  // The bus as a logic analyser would see it, and one record per transaction.
  const BusWire &Wire() const { return WireRecord; }
  BusWire &Wire() { return WireRecord; }

 private:
  uint32_t ReadAligned(uint32_t Offset);
  void WriteAligned(uint32_t Offset, uint32_t Value);
  uint32_t StoredValue(uint32_t Offset) const;
  // Recomputes the byte time and bit timing from the registers; they change only by writes.
  void UpdateTiming();
  void CatchUp();
  void RunEngine(uint64_t Now);
  // Each takes the time its bus activity begins and returns the time it ends.
  uint64_t CommandTime(uint16_t Command, bool NeedsStart) const;
  uint64_t Execute(uint16_t Command, bool NeedsStart, uint64_t SlotStart);
  uint64_t Abort(uint32_t Source, uint64_t At);
  uint64_t CloseTransaction(uint64_t At);
  void WriteEnable(uint32_t Value);
  void ResetCore();
  bool Running() const;
  bool ReportedEnabled() const;
  uint32_t Status() const;
  uint32_t RawInterrupts() const;

  SimClock &Clock;
  std::map<uint8_t, std::unique_ptr<I2cTarget>> Targets;
  ControllerFaults ActiveFaults;
  unsigned FifoDepth = DefaultFifoDepth;
  uint64_t EnableLatency = DefaultEnableLatency;
  uint64_t DisableLatency = DefaultDisableLatency;
  uint64_t TicksPerClockCount = DefaultTicksPerClockCount;

  // Registers the driver can write and read back unchanged.
  std::map<uint32_t, uint32_t> Plain;
  uint32_t Enable = 0;
  uint32_t Resets = 0x7;
  uint32_t LatchedInterrupts = 0;
  uint32_t AbortSource = 0;
  bool HeldInReset = false;
  unsigned ResetsEntered = 0;

  // Whether the core is really enabled, and a pending change of that after its latency.
  bool Active = false;
  bool ChangePending = false;
  bool ChangeTo = false;
  uint64_t ChangeAt = 0;
  bool StuckEnabled = false;

  std::deque<uint16_t> TxFifo;
  std::deque<uint8_t> RxFifo;
  // After an abort the transmit FIFO discards commands until the abort is cleared.
  bool TxFlushed = false;
  bool TransactionOpen = false;
  bool TransactionRead = false;
  I2cTarget *Current = nullptr;
  unsigned DataBytesWritten = 0;
  uint64_t EngineTime = 0;
  uint64_t ByteTicks = 1;
  BUS_TIMING BitTiming;
  BusWire WireRecord;
};
