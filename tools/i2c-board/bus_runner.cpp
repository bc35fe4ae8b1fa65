// SPDX-License-Identifier: MIT
#include "tools/i2c-board/bus_runner.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include "i2c/dw_i2c_registers.h"
#include "sim/board/board_controllers.h"
#include "sim/board/controller_fault_names.h"
#include "tools/i2c-board/board_commands.h"

namespace {

struct REGISTER_NAME {
  uint32_t Offset;
  const char *Name;
};

// RegisterName searches this table for an exact offset, so a register that is absent here still
// appears in the trace, but only with its controller number.
const REGISTER_NAME RegisterNames[] = {
    {IC_CON, "IC_CON"},
    {IC_TAR, "IC_TAR"},
    {IC_DATA_CMD, "IC_DATA_CMD"},
    {IC_SS_SCL_HCNT, "IC_SS_SCL_HCNT"},
    {IC_SS_SCL_LCNT, "IC_SS_SCL_LCNT"},
    {IC_FS_SCL_HCNT, "IC_FS_SCL_HCNT"},
    {IC_FS_SCL_LCNT, "IC_FS_SCL_LCNT"},
    {IC_INTR_STAT, "IC_INTR_STAT"},
    {IC_INTR_MASK, "IC_INTR_MASK"},
    {IC_RAW_INTR_STAT, "IC_RAW_INTR_STAT"},
    {IC_CLR_INTR, "IC_CLR_INTR"},
    {IC_CLR_TX_ABRT, "IC_CLR_TX_ABRT"},
    {IC_ENABLE, "IC_ENABLE"},
    {IC_STATUS, "IC_STATUS"},
    {IC_TXFLR, "IC_TXFLR"},
    {IC_RXFLR, "IC_RXFLR"},
    {IC_SDA_HOLD, "IC_SDA_HOLD"},
    {IC_TX_ABRT_SOURCE, "IC_TX_ABRT_SOURCE"},
    {IC_ENABLE_STATUS, "IC_ENABLE_STATUS"},
    {I2C_PRIVATE_RESETS, "RESETS"},
};

// Builds the suffix of a trace line by finding the controller whose 4 KiB register window holds
// the address, then the register at that offset. The text starts with two spaces so that RunOnBus
// can append it directly. An access to another target, or outside every window, gets an empty
// suffix.
std::string RegisterName(const SimBoard &Board, const BOARD_ACCESS &Access) {
  if (Access.Target != BOARD_ACCESS::RegisterBlock) return "";
  for (unsigned Index = 0; Index < SimBoard::CONTROLLER_COUNT; Index++) {
    uint64_t Base = Board.RegisterBlockBase(Index);
    // A base of 0 marks a controller that decodes no registers. Address < Base has to be tested
    // before the subtraction, which is unsigned and would wrap. With a base of 0xFE000000,
    // addresses 0xFE000000 to 0xFE000FFF belong to the controller and 0xFE001000 does not.
    if (Base == 0 || Access.Address < Base || Access.Address - Base >= 0x1000) continue;
    for (const REGISTER_NAME &Entry : RegisterNames) {
      if (Access.Address - Base == Entry.Offset) {
        return "  controller " + std::to_string(Index) + " " + Entry.Name;
      }
    }
    return "  controller " + std::to_string(Index);
  }
  return "";
}

// One bus event of the command, for the decoded column of the trace.
struct TRACED_EVENT {
  unsigned Bus;
  BUS_EVENT Event;
};

// What went on the buses since each model's event count in Before, in time order.
std::vector<TRACED_EVENT> NewBusEvents(const SimBoard &Board, const std::vector<size_t> &Before) {
  std::vector<TRACED_EVENT> Found;
  for (unsigned Index = 0; Index < Before.size(); Index++) {
    const DwI2cControllerModel *Model = ControllerModel(Board, Index);
    if (Model == nullptr) continue;
    const std::vector<BUS_EVENT> &Events = Model->Wire().Events();
    // Starting at the earlier count leaves out events of previous commands. Before is indexed by
    // controller, so its entries must be in the order BusEventCounts gives them.
    for (size_t Event = Before[Index]; Event < Events.size(); Event++) {
      Found.push_back({Index, Events[Event]});
    }
  }
  // Events were gathered bus by bus, so they need merging by time. The stable sort keeps events
  // with equal times in bus order and, within one bus, in the order they were recorded.
  std::stable_sort(Found.begin(), Found.end(), [](const TRACED_EVENT &A, const TRACED_EVENT &B) {
    return A.Event.Time < B.Event.Time;
  });
  return Found;
}

// A controller without a model keeps a count of 0 instead of being left out, so that an index into
// the result is always the controller's number.
std::vector<size_t> BusEventCounts(const SimBoard &Board) {
  std::vector<size_t> Counts(SimBoard::CONTROLLER_COUNT, 0);
  for (unsigned Index = 0; Index < Counts.size(); Index++) {
    if (const DwI2cControllerModel *Model = ControllerModel(Board, Index)) {
      Counts[Index] = Model->Wire().Events().size();
    }
  }
  return Counts;
}

// "    bus 0     16.565 us  S": the bus, its time since power-on, the event.
std::string FormatTracedEvent(const TRACED_EVENT &Traced) {
  char Text[64];
  // Ticks become nanoseconds and then microseconds: 16565 ns prints as 16.565, so the three
  // decimals are whole nanoseconds.
  std::snprintf(Text, sizeof Text, "    bus %u %12.3f us  ", Traced.Bus,
                double(Traced.Event.Time * SIM_NANOSECONDS_PER_TICK) / 1000.0);
  return Text + FormatBusEvent(Traced.Event);
}

// The board file's faults of each controller, with the command's added when given.
void SwitchFaults(BOARD_SESSION &Session, const std::vector<std::string> &Added) {
  for (unsigned Index = 0; Index < SimBoard::CONTROLLER_COUNT; Index++) {
    // Each call starts again from the board file's faults, so nothing accumulates between
    // commands, and a call with an empty list takes back what an earlier call added.
    ControllerFaults Faults = DescribedControllerFaults(Session.Description, Index);
    for (const std::string &Name : Added) ApplyControllerFault(Name, Faults);
    if (DwI2cControllerModel *Model = ControllerModel(*Session.Board, Index)) {
      Model->SetFaults(Faults);
    }
  }
}

}  // namespace

// A protocol instance carries no bus number here, so the match is made on the register address it
// reports. A controller that decodes no registers has no address to compare and gives null at
// once; an instance whose GetBaseAddress fails is passed over.
I2C_HOST_PROTOCOL *PublishedBus(BOARD_SESSION &Session, unsigned Bus) {
  const uint64_t Decoded = Session.Board->RegisterBlockBase(Bus);
  if (Decoded == 0) return nullptr;
  for (const auto &Instance : Session.Firmware.Instances(I2C_HOST_PROTOCOL_GUID)) {
    auto *Protocol = static_cast<I2C_HOST_PROTOCOL *>(Instance.Interface);
    UINT64 Reported = 0;
    if (Protocol->GetBaseAddress(Protocol, &Reported) == EFI_SUCCESS && Reported == Decoded) {
      return Protocol;
    }
  }
  return nullptr;
}

int ListBuses(BOARD_SESSION &Session, std::ostream &Out) {
  for (unsigned Bus = 0; Bus < SimBoard::CONTROLLER_COUNT; Bus++) {
    // Skipped buses keep their numbers: with only controllers 0 and 2 published, the list shows
    // i2c-0 and i2c-2.
    if (PublishedBus(Session, Bus) == nullptr) continue;
    char Adapter[40], Line[128];
    std::snprintf(Adapter, sizeof Adapter, "DesignWare I2C at %02X:%02X.%X", SimBoard::BUS,
                  SimBoard::DEVICE, Bus);
    std::snprintf(Line, sizeof Line, "i2c-%u\t%-9s\t%-32s\t%s\n", Bus, "i2c", Adapter,
                  "I2C adapter");
    Out << Line;
  }
  return EXIT_DONE;
}

// Looks the bus up first, so an unpublished one fails before any fault or trace setting changes.
// It then switches on faults and tracing, calls Body once, prints the trace and puts the settings
// back. The added faults go to every controller that has a model, not just to this bus.
int RunOnBus(BOARD_SESSION &Session, unsigned Bus, const BUS_OPTIONS &Options,
             const std::function<int(I2C_HOST_PROTOCOL *Protocol)> &Body) {
  I2C_HOST_PROTOCOL *Protocol = PublishedBus(Session, Bus);
  if (Protocol == nullptr) {
    std::cerr << "i2c-board: bus " << Bus << ": controller " << Bus << " is not published\n";
    return EXIT_FAILED;
  }
  SimBoard &Board = *Session.Board;
  SwitchFaults(Session, Options.Faults);
  Board.ClearTrace();
  Board.SetTracing(Options.Trace);
  // Taken just before Body, so that NewBusEvents can tell this command's events from those already
  // recorded, such as the driver's own start-up traffic.
  const std::vector<size_t> EventsBefore = BusEventCounts(Board);
  int Status = Body(Protocol);
  std::cout.flush();
  // Each bus event goes after the last register access at or before its time.
  const std::vector<TRACED_EVENT> Events =
      Options.Trace ? NewBusEvents(Board, EventsBefore) : std::vector<TRACED_EVENT>{};
  size_t Next = 0;
  for (const BOARD_ACCESS &Access : Board.Trace()) {
    // The strict comparison puts an event after an access with the same time. With accesses at 10
    // and 20 and events at 10, 15, 20 and 25, the order is access 10, events 10 and 15, access 20,
    // events 20 and 25.
    for (; Next < Events.size() && Events[Next].Event.Time < Access.Time; Next++) {
      std::cout << FormatTracedEvent(Events[Next]) << "\n";
    }
    std::cout << FormatBoardAccess(Access) << RegisterName(Board, Access) << "\n";
  }
  // Events at or after the last access are still waiting here, and so are all of them when the
  // command made no register access.
  for (; Next < Events.size(); Next++) std::cout << FormatTracedEvent(Events[Next]) << "\n";
  Board.ClearTrace();
  Board.SetTracing(false);
  // The empty list restores the board file's own faults for the next command on this session.
  SwitchFaults(Session, {});
  Session.ForgetWireRecord();
  return Status;
}

// Both callbacks outlive this function, so they share the mark through a shared_ptr. They also
// keep a plain pointer to the model, so the session's board must outlive the returned watch.
WIRE_WATCH WatchWire(BOARD_SESSION &Session, unsigned Bus) {
  const DwI2cControllerModel *Model = ControllerModel(*Session.Board, Bus);
  auto Mark = std::make_shared<size_t>(0);
  WIRE_WATCH Watch;
  // Has to run before each probe: AfterProbe looks only at transactions from this mark on, and an
  // old mark would count an earlier probe's phases as this one's.
  Watch.BeforeProbe = [Model, Mark] { *Mark = Model ? Model->Wire().Transactions().size() : 0; };
  Watch.AfterProbe = [Model, Mark](uint8_t Address) {
    WIRE_SEEN Seen = WIRE_SEEN::Nothing;
    if (Model == nullptr) return Seen;
    const std::vector<BUS_TRANSACTION> &Transactions = Model->Wire().Transactions();
    for (size_t Index = *Mark; Index < Transactions.size(); Index++) {
      for (const BUS_PHASE &Phase : Transactions[Index].Phases) {
        if (Phase.Address != Address) continue;
        // One acknowledged phase settles the answer, while a refused one is only remembered, as a
        // later phase may still be acknowledged. Phases that go refused, then acknowledged,
        // therefore give AddressAcknowledged.
        if (Phase.Acknowledged) return WIRE_SEEN::AddressAcknowledged;
        Seen = WIRE_SEEN::AddressNotAcknowledged;
      }
    }
    return Seen;
  };
  return Watch;
}
