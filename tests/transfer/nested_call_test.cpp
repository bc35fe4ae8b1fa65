// SPDX-License-Identifier: MIT
// A call made from a callback while another call on the same controller is between two
// register accesses: a page write to the EEPROM of bus 0 and a read from it, each interrupted
// at every register access in turn by a Transfer from a callback at TPL_NOTIFY or TPL_CALLBACK,
// or by the re-probe. No call may report success with wrong or missing data, and the re-probe
// never runs between two register accesses of a transfer; on the host build and on the image.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "i2c/i2c_operations.h"
#include "include/efi_i2c.h"
#include "sim/board/board_controllers.h"
#include "sim/board/serial_eeprom.h"
#include "tests/common/driver_builds.h"

namespace {

// The board's accesses as the driver makes them, with a seam after each: the access numbered
// Trigger (counting from 1) runs Interrupt once.
class InterruptingBus : public HostBus {
 public:
  explicit InterruptingBus(SimBoard &Board) : Board(Board) { Previous = AttachHostBus(this); }
  ~InterruptingBus() override { AttachHostBus(Previous); }
  InterruptingBus(const InterruptingBus &) = delete;
  InterruptingBus &operator=(const InterruptingBus &) = delete;

  uint32_t Read(uint64_t Address, unsigned Width) override {
    const uint32_t Value = Board.Read(Address, Width);
    After(Address);
    return Value;
  }
  void Write(uint64_t Address, unsigned Width, uint32_t Value) override {
    Board.Write(Address, Width, Value);
    After(Address);
  }
  uint64_t ReadTimeStampCounter() override { return Board.ReadTimeStampCounter(); }
  uint64_t ClaimedUntil(uint64_t Address, uint64_t Bytes) const override {
    return Board.ClaimedUntil(Address, Bytes);
  }

  uint64_t Accesses = 0;
  uint64_t Trigger = 0;
  std::function<void()> Interrupt;
  // Set while the interrupted call runs: a configuration access followed by a register access
  // means the re-probe ran inside the call.
  bool InCall = false, ConfigSeen = false, Interleaved = false;

 private:
  void After(uint64_t Address) {
    const bool Config = Address - SimBoard::CONFIG_BASE < SimBoard::CONFIG_SIZE;
    if (InCall && Config) ConfigSeen = true;
    if (InCall && !Config && ConfigSeen) Interleaved = true;
    if (++Accesses == Trigger && Interrupt) Interrupt();
  }
  SimBoard &Board;
  HostBus *Previous = nullptr;
};

enum class CALL { PageWrite, Read };
enum class NESTED { TransferAtNotify, TransferAtCallback, Reprobe };

struct NESTED_CASE {
  const char *Name;
  CALL Call;
  NESTED Nested;
};

// What the interrupted calls gave.
struct OUTCOME {
  unsigned Interrupted = 0;  // the interruption came while the call ran
  unsigned Succeeded = 0;    // of those, the call reported success
  unsigned WrongData = 0;    // ... with wrong or missing data
  unsigned NestedWrong = 0;  // nested transfers that reported success with wrong data
  unsigned NestedRefused = 0;
  unsigned ReprobeInside = 0;  // the re-probe ran between two register accesses of the call
};

constexpr uint8_t PageAddress = 0x08, ReadAddress = 0x10, NestedAddress = 0x20;
constexpr unsigned PageSize = 8;

class NestedCallTest : public DriverBuildEnvironment {
 protected:
  NestedCallTest() {
    UseDefaultBoard();
    Board->SetTracing(false);
    // Small counter steps: many polls, so many points to be interrupted at.
    Board->Clock().SetTicksPerCounterRead(1000);
    Bus = std::make_unique<InterruptingBus>(*Board);
    EXPECT_EQ(StartDriver(), EFI_SUCCESS);
    // Enumeration completes now; each later re-probe is the driver's notify function on an
    // event of its own.
    Firmware.InstallProtocol(EFI_PCI_ENUMERATION_COMPLETE_PROTOCOL_GUID, &EnumerationInterface);
    Eeprom = dynamic_cast<SerialEeprom *>(ControllerModel(*Board, 0)->TargetAt(0x50));
    for (unsigned Index = 0; Index < Eeprom->Contents().size(); Index++) {
      Eeprom->Contents()[Index] = uint8_t(Index ^ 0x5A);
    }
  }

  EFI_STATUS WriteRead(std::vector<uint8_t> Bytes, std::vector<uint8_t> &Received) {
    EFI_I2C_REQUEST_PACKET_2 Packet{1, {{0, (UINT32)Bytes.size(), Bytes.data()}}};
    if (!Received.empty()) {
      Packet.OperationCount = 2;
      Packet.Operation[1] = {I2C_FLAG_READ, (UINT32)Received.size(), Received.data()};
    }
    I2C_HOST_PROTOCOL *Protocol = PublishedInterface(0);
    return Protocol->Transfer(Protocol, 0x50, (EFI_I2C_REQUEST_PACKET *)&Packet);
  }

  static VOID EFIAPI NestedTransfer(EFI_EVENT, VOID *Context) {
    auto *Test = static_cast<NestedCallTest *>(Context);
    std::vector<uint8_t> Received(2);
    const EFI_STATUS Status = Test->WriteRead({NestedAddress}, Received);
    if (Status == EFI_ALREADY_STARTED) Test->Outcome.NestedRefused++;
    if (Status == EFI_SUCCESS && Received != Test->Expected(NestedAddress, 2)) {
      Test->Outcome.NestedWrong++;
    }
  }

  std::vector<uint8_t> Expected(unsigned Address, unsigned Length) const {
    return std::vector<uint8_t>(Eeprom->Contents().begin() + Address,
                                Eeprom->Contents().begin() + Address + Length);
  }

  // The call, interrupted after its register access number Trigger; false once the call ends
  // before that access.
  bool RunInterrupted(const NESTED_CASE &Case, uint64_t Trigger) {
    EFI_EVENT Event = nullptr;
    const bool Reprobe = Case.Nested == NESTED::Reprobe;
    EXPECT_EQ(
        Firmware.BootServices()->CreateEvent(
            EVT_NOTIFY_SIGNAL, Case.Nested == NESTED::TransferAtNotify ? TPL_NOTIFY : TPL_CALLBACK,
            Reprobe ? PciEnumerationCompleteNotify : NestedTransfer, this, &Event),
        EFI_SUCCESS);
    bool Fired = false;
    Bus->Accesses = 0;
    Bus->Trigger = Trigger;
    Bus->Interrupt = [&] {
      Fired = true;
      Firmware.BootServices()->SignalEvent(Event);
    };
    Bus->InCall = true;
    Bus->ConfigSeen = Bus->Interleaved = false;
    EFI_STATUS Status;
    bool Right;
    if (Case.Call == CALL::PageWrite) {
      std::vector<uint8_t> Page = {PageAddress};
      for (unsigned Index = 0; Index < PageSize; Index++) Page.push_back(uint8_t(Trigger + Index));
      std::vector<uint8_t> None;
      Status = WriteRead(Page, None);
      Right = Expected(PageAddress, PageSize) == std::vector<uint8_t>(Page.begin() + 1, Page.end());
    } else {
      std::vector<uint8_t> Received(PageSize);
      Status = WriteRead({ReadAddress}, Received);
      Right = Received == Expected(ReadAddress, PageSize);
    }
    Bus->InCall = false;
    Bus->Interrupt = nullptr;
    if (!Reprobe) Firmware.BootServices()->CloseEvent(Event);  // the re-probe closes its own
    // Whatever the EEPROM's write cycle, the next call finds it idle.
    Board->Clock().Advance(TRANSFER_TIMEOUT_TICKS);
    if (!Fired) return false;
    Outcome.Interrupted++;
    if (Status == EFI_SUCCESS) Outcome.Succeeded++;
    if (Status == EFI_SUCCESS && !Right) Outcome.WrongData++;
    if (Bus->Interleaved) Outcome.ReprobeInside++;
    return true;
  }

  std::unique_ptr<InterruptingBus> Bus;
  SerialEeprom *Eeprom = nullptr;
  int EnumerationInterface = 0;
  OUTCOME Outcome;
};

TEST_P(NestedCallTest, NoInterruptedCallSucceedsWithWrongData) {
  const NESTED_CASE Cases[] = {
      {"PageWriteByATransferAtNotify", CALL::PageWrite, NESTED::TransferAtNotify},
      {"PageWriteByATransferAtCallback", CALL::PageWrite, NESTED::TransferAtCallback},
      {"PageWriteByTheReprobe", CALL::PageWrite, NESTED::Reprobe},
      {"ReadByATransferAtNotify", CALL::Read, NESTED::TransferAtNotify},
      {"ReadByATransferAtCallback", CALL::Read, NESTED::TransferAtCallback},
      {"ReadByTheReprobe", CALL::Read, NESTED::Reprobe},
  };
  for (const NESTED_CASE &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Outcome = {};
    for (uint64_t Trigger = 1; RunInterrupted(Case, Trigger); Trigger++) {
    }
    EXPECT_GT(Outcome.Interrupted, 20u);
    EXPECT_EQ(Outcome.WrongData, 0u) << "of " << Outcome.Succeeded << " successes";
    EXPECT_EQ(Outcome.NestedWrong, 0u);
    EXPECT_EQ(Outcome.ReprobeInside, 0u);
    if (Case.Nested == NESTED::TransferAtNotify) {
      EXPECT_EQ(Outcome.NestedRefused, Outcome.Interrupted) << "the controller was busy each time";
    } else {
      EXPECT_EQ(Outcome.NestedRefused, 0u) << "the callback waited for the call to end";
    }
    std::printf(
        "%s: %u interrupted, %u succeeded, %u with wrong data; nested: %u refused, %u "
        "wrong; re-probe inside %u\n",
        Case.Name, Outcome.Interrupted, Outcome.Succeeded, Outcome.WrongData, Outcome.NestedRefused,
        Outcome.NestedWrong, Outcome.ReprobeInside);
  }
  EXPECT_EQ(Firmware.CurrentTpl(), TPL_APPLICATION);
  EXPECT_TRUE(Firmware.Errors().empty());
}

TEST_P(NestedCallTest, TheLevelHeldIsTheCallersOrTplCallbackWhicheverIsHigher) {
  struct CASE {
    EFI_TPL Caller, Held;
  };
  const CASE Cases[] = {
      {TPL_APPLICATION, TPL_CALLBACK}, {TPL_CALLBACK, TPL_CALLBACK}, {TPL_NOTIFY, TPL_NOTIFY}};
  for (const CASE &Case : Cases) {
    SCOPED_TRACE(Case.Caller);
    EFI_TPL Seen = 0;
    Bus->Accesses = 0;
    Bus->Trigger = 10;
    Bus->Interrupt = [&] { Seen = Firmware.CurrentTpl(); };
    const EFI_TPL Old = Firmware.BootServices()->RaiseTPL(Case.Caller);
    std::vector<uint8_t> Received(PageSize);
    EXPECT_EQ(WriteRead({ReadAddress}, Received), EFI_SUCCESS);
    EXPECT_EQ(Firmware.CurrentTpl(), Case.Caller);
    Firmware.BootServices()->RestoreTPL(Old);
    EXPECT_EQ(Seen, Case.Held);
  }
  EXPECT_TRUE(Firmware.Errors().empty()) << Firmware.Errors().front();
}

TEST_P(NestedCallTest, EveryOperationFindsABusyControllerBusy) {
  using OPERATION = std::function<EFI_STATUS(I2C_HOST_PROTOCOL *)>;
  UINTN Hertz = 0;
  const OPERATION Operations[] = {
      [](I2C_HOST_PROTOCOL *P) { return P->SetBusFrequency(P, 100000); },
      [&](I2C_HOST_PROTOCOL *P) { return P->GetBusFrequency(P, &Hertz); },
      [](I2C_HOST_PROTOCOL *P) { return P->Reset(P); },
      [](I2C_HOST_PROTOCOL *P) { return P->SetMode(P, 1); },
  };
  for (const OPERATION &Operation : Operations) {
    EFI_STATUS Nested = EFI_SUCCESS;
    uint64_t AccessesByIt = 0;
    Bus->Accesses = 0;
    Bus->Trigger = 20;
    Bus->Interrupt = [&] {
      // As a callback at TPL_NOTIFY would call it, between two accesses of the transfer.
      const EFI_TPL Old = Firmware.BootServices()->RaiseTPL(TPL_NOTIFY);
      const uint64_t Before = Bus->Accesses;
      Nested = Operation(PublishedInterface(0));
      AccessesByIt = Bus->Accesses - Before;
      Firmware.BootServices()->RestoreTPL(Old);
    };
    std::vector<uint8_t> Received(PageSize);
    EXPECT_EQ(WriteRead({ReadAddress}, Received), EFI_SUCCESS);
    EXPECT_EQ(Received, Expected(ReadAddress, PageSize));
    EXPECT_EQ(Nested, EFI_ALREADY_STARTED);
    EXPECT_EQ(AccessesByIt, 0u);
  }
}

INSTANTIATE_DRIVER_BUILDS(NestedCallTest);

}  // namespace
