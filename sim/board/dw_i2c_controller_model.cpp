// SPDX-License-Identifier: MIT
#include "sim/board/dw_i2c_controller_model.h"

#include <algorithm>

#include "sim/board/dw_apb_i2c_register_map.h"

namespace {

// Power-on values of the registers that simply hold what is written.
const std::pair<uint32_t, uint32_t> PlainResetValues[] = {
    {DW_IC_CON, 0x65},          {DW_IC_TAR, 0x55},         {DW_IC_SS_SCL_HCNT, 0x190},
    {DW_IC_SS_SCL_LCNT, 0x1D6}, {DW_IC_FS_SCL_HCNT, 0x3C}, {DW_IC_FS_SCL_LCNT, 0x82},
    {DW_IC_INTR_MASK, 0x8FF},   {DW_IC_SDA_HOLD, 0x1},
};

// These take writes only while IC_ENABLE is clear, as on the real core.
bool WritableOnlyWhenDisabled(uint32_t Offset) {
  switch (Offset) {
    case DW_IC_CON:
    case DW_IC_TAR:
    case DW_IC_SS_SCL_HCNT:
    case DW_IC_SS_SCL_LCNT:
    case DW_IC_FS_SCL_HCNT:
    case DW_IC_FS_SCL_LCNT:
    case DW_IC_SDA_HOLD:
      return true;
    default:
      return false;
  }
}

// These are answered from the model's state instead of Plain, and WriteAligned drops writes to
// them.
bool ReadOnly(uint32_t Offset) {
  switch (Offset) {
    case DW_IC_INTR_STAT:
    case DW_IC_RAW_INTR_STAT:
    case DW_IC_CLR_INTR:
    case DW_IC_CLR_TX_ABRT:
    case DW_IC_STATUS:
    case DW_IC_TXFLR:
    case DW_IC_RXFLR:
    case DW_IC_TX_ABRT_SOURCE:
    case DW_IC_ENABLE_STATUS:
      return true;
    default:
      return false;
  }
}

constexpr uint64_t BitsPerByte = 9;  // eight data bits and the acknowledge

// One byte gives 0xFF and two give 0xFFFF; four is handled apart because shifting a 32-bit value
// by 32 is undefined.
uint32_t WidthMask(unsigned Width) { return Width >= 4 ? 0xFFFFFFFFu : (1u << (Width * 8)) - 1; }

}  // namespace

DwI2cControllerModel::DwI2cControllerModel(SimClock &Clock) : Clock(Clock) { ResetCore(); }

// Bit 7 of Address is ignored. The pointer is borrowed from Targets and is null when nothing sits
// at the address.
I2cTarget *DwI2cControllerModel::TargetAt(uint8_t Address) const {
  auto Found = Targets.find(Address & 0x7F);
  return Found == Targets.end() ? nullptr : Found->second.get();
}

void DwI2cControllerModel::SetFaults(const ControllerFaults &Wanted) {
  if (Wanted.SdaHeldLow != ActiveFaults.SdaHeldLow) {
    WireRecord.HoldSda(Clock.Now(), Wanted.SdaHeldLow);
  }
  ActiveFaults = Wanted;
  // Once the fault is lifted, the reported status follows Active again.
  if (!Wanted.DisableNeverReported) {
    StuckEnabled = false;
  }
}

void DwI2cControllerModel::UpdateTiming() {
  uint32_t Speed = (StoredValue(DW_IC_CON) & DW_IC_CON_SPEED_MASK) >> DW_IC_CON_SPEED_SHIFT;
  bool Standard = Speed <= DW_IC_CON_SPEED_STANDARD;
  uint64_t High = StoredValue(Standard ? DW_IC_SS_SCL_HCNT : DW_IC_FS_SCL_HCNT);
  uint64_t Low = StoredValue(Standard ? DW_IC_SS_SCL_LCNT : DW_IC_FS_SCL_LCNT);
  // At least one count is used, so zeroed count registers do not give a zero period. With two
  // ticks per count, 193 high and 313 low give a period of 1012 ticks, a byte of 9108, High 386
  // and Low 626.
  uint64_t Period = std::max<uint64_t>(High + Low, 1) * TicksPerClockCount;
  ByteTicks = BitsPerByte * Period;
  // The wire's bit period is the engine's, so the two agree.
  BitTiming.High = std::min(High * TicksPerClockCount, Period);
  BitTiming.Low = Period - BitTiming.High;
  // SDA changes at least a tick after SCL falls and before it rises again.
  uint64_t Hold = (StoredValue(DW_IC_SDA_HOLD) & 0xFFFF) * TicksPerClockCount;
  // A Low below 2 leaves no tick between the two edges, and std::clamp needs its lower bound not
  // to exceed its upper one.
  BitTiming.Hold = BitTiming.Low < 2 ? 0 : std::clamp<uint64_t>(Hold, 1, BitTiming.Low - 1);
}

uint32_t DwI2cControllerModel::ReadRegister(uint32_t Offset, unsigned Width) {
  if (ActiveFaults.Vanished != ControllerFaults::Vanish::No) {
    return ActiveFaults.Vanished == ControllerFaults::Vanish::AllOnes ? WidthMask(Width) : 0;
  }
  // Time is caught up before the access, so the value reflects everything finished by now.
  CatchUp();
  // The whole register is read even for a narrow access, side effects included: a one-byte read at
  // IC_DATA_CMD still pops the receive FIFO.
  uint32_t Value = ReadAligned(Offset & ~3u);
  return (Value >> ((Offset & 3) * 8)) & WidthMask(Width);
}

void DwI2cControllerModel::WriteRegister(uint32_t Offset, unsigned Width, uint32_t Value) {
  if (ActiveFaults.Vanished != ControllerFaults::Vanish::No) {
    return;
  }
  CatchUp();
  uint32_t Aligned = Offset & ~3u;
  unsigned Shift = (Offset & 3) * 8;
  uint32_t Mask = WidthMask(Width) << Shift;
  // A narrow write keeps the other stored bytes: writing 0x12 to offset 0x05 while IC_TAR holds
  // 0x55 gives 0x1255. IC_DATA_CMD stores nothing, so a one-byte write there queues a plain data
  // write without STOP.
  uint32_t Merged = Width >= 4 ? Value : (StoredValue(Aligned) & ~Mask) | ((Value << Shift) & Mask);
  WriteAligned(Aligned, Merged);
}

uint32_t DwI2cControllerModel::StoredValue(uint32_t Offset) const {
  if (Offset == DW_IC_ENABLE) {
    return Enable;
  }
  if (Offset == DW_PRIVATE_RESETS) {
    return Resets;
  }
  auto Found = Plain.find(Offset);
  return Found == Plain.end() ? 0 : Found->second;
}

uint32_t DwI2cControllerModel::ReadAligned(uint32_t Offset) {
  switch (Offset) {
    case DW_IC_DATA_CMD: {
      if (RxFifo.empty()) {
        return 0;
      }
      uint8_t Byte = RxFifo.front();
      RxFifo.pop_front();
      return Byte;
    }
    case DW_IC_INTR_STAT:
      return RawInterrupts() & StoredValue(DW_IC_INTR_MASK);
    case DW_IC_RAW_INTR_STAT:
      return RawInterrupts();
    case DW_IC_CLR_INTR: {
      // Only latched bits count and are cleared; TX_EMPTY and RX_FULL are worked out from the
      // FIFOs on each read. Clearing TxFlushed lets IC_DATA_CMD take commands again after an
      // abort.
      bool Any = LatchedInterrupts != 0;
      LatchedInterrupts = 0;
      AbortSource = 0;
      TxFlushed = false;
      return Any ? 1 : 0;
    }
    case DW_IC_CLR_TX_ABRT: {
      bool Was = (LatchedInterrupts & DW_IC_INTR_TX_ABRT) != 0;
      LatchedInterrupts &= ~DW_IC_INTR_TX_ABRT;
      AbortSource = 0;
      TxFlushed = false;
      return Was ? 1 : 0;
    }
    case DW_IC_STATUS:
      return Status();
    case DW_IC_TXFLR:
      return (uint32_t)TxFifo.size();
    case DW_IC_RXFLR:
      return (uint32_t)RxFifo.size();
    case DW_IC_TX_ABRT_SOURCE:
      return AbortSource;
    case DW_IC_ENABLE_STATUS:
      return ReportedEnabled() ? DW_IC_ENABLE_STATUS_IC_EN : 0;
    default:
      return StoredValue(Offset);
  }
}

void DwI2cControllerModel::WriteAligned(uint32_t Offset, uint32_t Value) {
  if (Offset == DW_PRIVATE_RESETS) {
    Resets = Value;
    // The core is reset only on entering reset, not on each write that keeps it there. This
    // register is handled before the HeldInReset test below, otherwise reset could never be
    // released.
    bool Hold = (Value & DW_PRIVATE_RESETS_RELEASED) != DW_PRIVATE_RESETS_RELEASED;
    if (Hold && !HeldInReset) {
      ResetCore();
      ResetsEntered++;
    }
    HeldInReset = Hold;
    return;
  }
  if (HeldInReset || ReadOnly(Offset)) {
    return;
  }
  if (Offset == DW_IC_ENABLE) {
    WriteEnable(Value);
    return;
  }
  if (Offset == DW_IC_DATA_CMD) {
    // Commands are dropped while disabled, and after an abort until the driver reads one of the
    // clearing registers, so the rest of a failed transfer cannot start a new one.
    if ((Enable & DW_IC_ENABLE_ENABLE) == 0 || TxFlushed) {
      return;
    }
    if (TxFifo.size() >= FifoDepth) {
      LatchedInterrupts |= DW_IC_INTR_TX_OVER;
      return;
    }
    // The RESTART bit is not kept: a repeated START comes only from a change of direction.
    TxFifo.push_back(
        (uint16_t)(Value & (DW_IC_DATA_CMD_DAT_MASK | DW_IC_DATA_CMD_CMD | DW_IC_DATA_CMD_STOP)));
    return;
  }
  if (WritableOnlyWhenDisabled(Offset) && (Enable & DW_IC_ENABLE_ENABLE) != 0) {
    return;
  }
  Plain[Offset] = Value;
  UpdateTiming();
}

void DwI2cControllerModel::ResetCore() {
  // An open transaction gets its STOP before the registers and timing return to their reset
  // values.
  CloseTransaction(Clock.Now());
  Plain.clear();
  for (auto [Offset, Value] : PlainResetValues) {
    Plain[Offset] = Value;
  }
  UpdateTiming();
  Enable = 0;
  Active = false;
  ChangePending = false;
  StuckEnabled = false;
  LatchedInterrupts = 0;
  AbortSource = 0;
  TxFlushed = false;
  TxFifo.clear();
  RxFifo.clear();
  DataBytesWritten = 0;
}

void DwI2cControllerModel::WriteEnable(uint32_t Value) {
  bool Want = (Value & DW_IC_ENABLE_ENABLE) != 0;
  bool Was = (Enable & DW_IC_ENABLE_ENABLE) != 0;
  Enable = Want ? DW_IC_ENABLE_ENABLE : 0;
  // Writing the same state again does not restart the latency of a pending change.
  if (Want == Was) {
    return;
  }
  uint64_t Now = Clock.Now();
  // There is one pending change, so a disable written before an enable has taken effect replaces
  // it. IC_ENABLE reads back the new value at once, while Active follows in CatchUp.
  ChangePending = true;
  ChangeTo = Want;
  if (Want) {
    DataBytesWritten = 0;
    ChangeAt = Now + EnableLatency;
  } else {
    // The bus is released at once and the FIFOs are emptied; the status follows later.
    CloseTransaction(Now);
    TxFifo.clear();
    RxFifo.clear();
    ChangeAt = Now + DisableLatency;
  }
}

// Tells whether time alone, without a register access by the driver, can move the model on. The
// tests match the conditions under which CatchUp and RunEngine do work, so they must change
// together.
bool DwI2cControllerModel::ChangesWithTime() const {
  if (ActiveFaults.Vanished != ControllerFaults::Vanish::No) return false;
  if (ChangePending) return true;
  if (!Running() || TxFifo.empty() || ActiveFaults.SdaHeldLow) return false;
  // A read waits for room in the receive FIFO, which only the driver can make.
  return (TxFifo.front() & DW_IC_DATA_CMD_CMD) == 0 || RxFifo.size() < FifoDepth;
}

bool DwI2cControllerModel::Running() const {
  // Active lags behind Enable, so both are needed: after an enable the engine waits for Active,
  // and after a disable it stops at once.
  return Active && (Enable & DW_IC_ENABLE_ENABLE) != 0 && !HeldInReset;
}

bool DwI2cControllerModel::ReportedEnabled() const {
  if (StuckEnabled) {
    return true;
  }
  if (ActiveFaults.EnableNeverReported) {
    return false;
  }
  return Active;
}

uint32_t DwI2cControllerModel::Status() const {
  uint32_t Value = 0;
  bool Busy = Running() && (TransactionOpen || !TxFifo.empty() || ActiveFaults.SdaHeldLow);
  if (Busy) {
    Value |= DW_IC_STATUS_ACTIVITY | DW_IC_STATUS_MST_ACTIVITY;
  }
  if (TxFifo.size() < FifoDepth) {
    Value |= DW_IC_STATUS_TFNF;
  }
  if (TxFifo.empty()) {
    Value |= DW_IC_STATUS_TFE;
  }
  if (!RxFifo.empty()) {
    Value |= DW_IC_STATUS_RFNE;
  }
  if (RxFifo.size() >= FifoDepth) {
    Value |= DW_IC_STATUS_RFF;
  }
  return Value;
}

uint32_t DwI2cControllerModel::RawInterrupts() const {
  // The two FIFO bits are levels added on top of the latched ones; a single received byte is
  // enough for RX_FULL.
  uint32_t Value = LatchedInterrupts;
  if (TxFifo.empty()) {
    Value |= DW_IC_INTR_TX_EMPTY;
  }
  if (!RxFifo.empty()) {
    Value |= DW_IC_INTR_RX_FULL;
  }
  return Value;
}

void DwI2cControllerModel::CatchUp() {
  uint64_t Now = Clock.Now();
  if (ChangePending && Now >= ChangeAt) {
    ChangePending = false;
    // The engine starts from ChangeAt, not from Now, so a late register access does not delay it.
    if (ChangeTo && !Active) {
      // Nothing new goes on the wire before what is there has finished.
      EngineTime = std::max(ChangeAt, WireRecord.FreeAt());
    }
    if (!ChangeTo && Active && ActiveFaults.DisableNeverReported) {
      StuckEnabled = true;
    }
    Active = ChangeTo;
  }
  RunEngine(Now);
}

void DwI2cControllerModel::RunEngine(uint64_t Now) {
  while (Running()) {
    if (TxFifo.empty() || ActiveFaults.SdaHeldLow) {
      // An idle or blocked engine moves along with the clock, so that a command queued later
      // cannot start in the past.
      EngineTime = std::max(EngineTime, Now);
      return;
    }
    uint16_t Command = TxFifo.front();
    bool Read = (Command & DW_IC_DATA_CMD_CMD) != 0;
    if (Read && RxFifo.size() >= FifoDepth) {
      // The master holds the clock low until the receive FIFO has room.
      EngineTime = std::max(EngineTime, Now);
      return;
    }
    bool NeedsStart = !TransactionOpen || Read != TransactionRead;
    // A command takes effect only once its full wire time has passed. With EngineTime 1000 and a
    // cost of 500, nothing happens at 1499 and it runs at 1500; until then EngineTime stays put
    // and the same command is tried again.
    if (EngineTime + CommandTime(Command, NeedsStart) > Now) {
      return;
    }
    uint64_t SlotStart = EngineTime;
    TxFifo.pop_front();
    EngineTime = std::max(Execute(Command, NeedsStart, SlotStart), EngineTime);
  }
}

uint64_t DwI2cControllerModel::CommandTime(uint16_t Command, bool NeedsStart) const {
  // The wire time of the byte, with the START and address before it and the STOP after it.
  const BUS_TIMING Wire = Timing();
  // This must agree with what Execute puts on the wire. At a period of 1012 ticks, a first write
  // with STOP costs 9108 for data, 9108 for the address, 1012 for START and 1012 for STOP, 20240
  // in all.
  uint64_t Ticks = TicksPerByte();
  if (NeedsStart) {
    bool Restart = TransactionOpen && (StoredValue(DW_IC_CON) & DW_IC_CON_RESTART_EN) != 0;
    bool StopFirst = TransactionOpen && !Restart;
    Ticks += TicksPerByte() + BusWire::StartLength(Wire, Restart) +
             (StopFirst ? BusWire::StopLength(Wire) : 0);
  }
  if ((Command & DW_IC_DATA_CMD_STOP) != 0) {
    Ticks += BusWire::StopLength(Wire);
  }
  return Ticks;
}

uint64_t DwI2cControllerModel::Execute(uint16_t Command, bool NeedsStart, uint64_t SlotStart) {
  bool Read = (Command & DW_IC_DATA_CMD_CMD) != 0;
  const BUS_TIMING Wire = Timing();
  uint64_t At = SlotStart;
  if (NeedsStart) {
    // A change of direction is a repeated START, or STOP and START without IC_RESTART_EN.
    if (TransactionOpen && (StoredValue(DW_IC_CON) & DW_IC_CON_RESTART_EN) == 0) {
      At = CloseTransaction(At);
    }
    // TransactionOpen is still true here only when a repeated START is allowed, as
    // CloseTransaction has cleared it otherwise.
    At = WireRecord.Start(At, Wire, TransactionOpen);
    uint8_t Address = (uint8_t)(StoredValue(DW_IC_TAR) & DW_IC_TAR_7BIT_MASK);
    I2cTarget *Target = TargetAt(Address);
    // With NackAddress set the target's Start is not called, so the target does not see the
    // attempt.
    bool Acknowledged = Target != nullptr && !ActiveFaults.NackAddress && Target->Start(Read);
    At = WireRecord.Byte(At, Wire, (uint8_t)(Address << 1 | (Read ? 1 : 0)), Acknowledged, true);
    if (!Acknowledged) {
      // The START is on the wire until the abort's STOP.
      TransactionOpen = true;
      // Current is left as it was: after a first START there is no target to stop, after a
      // repeated one the target already in use gets its Stop.
      return Abort(DW_ABRT_7B_ADDR_NOACK, At);
    }
    Current = Target;
    TransactionOpen = true;
    TransactionRead = Read;
  }
  if (Read) {
    // Current is set whenever a transaction is open past its address, since CloseTransaction
    // clears both together.
    uint8_t Byte = Current->ReadByte();
    // The controller acknowledges every byte but the last before STOP or a change of direction.
    bool Last = (Command & DW_IC_DATA_CMD_STOP) != 0 ||
                (!TxFifo.empty() && (TxFifo.front() & DW_IC_DATA_CMD_CMD) == 0);
    At = WireRecord.Byte(At, Wire, Byte, !Last, false);
    // RunEngine has already checked that there is room.
    RxFifo.push_back(Byte);
  } else {
    // The count runs across transactions from the last enable or reset, so a NackDataByte of 3
    // refuses the third byte written since then, and that byte does not reach the target.
    DataBytesWritten++;
    uint8_t Byte = (uint8_t)(Command & DW_IC_DATA_CMD_DAT_MASK);
    bool Refused = ActiveFaults.NackDataByte != 0 && DataBytesWritten == ActiveFaults.NackDataByte;
    bool Acknowledged = !Refused && Current->WriteByte(Byte);
    At = WireRecord.Byte(At, Wire, Byte, Acknowledged, false);
    if (!Acknowledged) {
      return Abort(DW_ABRT_TXDATA_NOACK, At);
    }
  }
  if ((Command & DW_IC_DATA_CMD_STOP) != 0) {
    At = CloseTransaction(At);
  }
  return At;
}

// MarkAborted comes before CloseTransaction because it only marks a transaction that is still open
// on the wire.
uint64_t DwI2cControllerModel::Abort(uint32_t Source, uint64_t At) {
  // The master sends STOP, flushes the transmit FIFO and keeps it flushed until cleared.
  WireRecord.MarkAborted();
  At = CloseTransaction(At);
  LatchedInterrupts |= DW_IC_INTR_TX_ABRT;
  AbortSource = Source;
  TxFifo.clear();
  TxFlushed = true;
  return At;
}

// Tells the target and the wire about the STOP and returns when it ends. With nothing open it
// returns At unchanged, so reset and disable call it without checking.
uint64_t DwI2cControllerModel::CloseTransaction(uint64_t At) {
  if (TransactionOpen && Current != nullptr) {
    Current->Stop();
  }
  if (TransactionOpen) {
    At = WireRecord.Stop(At, Timing());
  }
  TransactionOpen = false;
  Current = nullptr;
  return At;
}
