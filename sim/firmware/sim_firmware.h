// SPDX-License-Identifier: MIT
// A simulated UEFI firmware for the host build: a real EFI_SYSTEM_TABLE and EFI_BOOT_SERVICES
// whose members are EFIAPI functions with the behaviour the driver relies on, plus the
// inspection and fault-injection hooks tests and tools need.
//
// The boot services are free functions; they reach the firmware object through the "current
// firmware" pointer, which a SimFirmware sets when it is constructed and restores when it is
// destroyed. Pool memory is real host memory (malloc). Pages are simulated physical addresses:
// plain numbers, never host memory.
//
// Contract violations by the caller (freeing an unknown or already freed block, signalling a
// closed event, ...) never crash: they are answered with an error status and recorded in
// Errors().
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "include/uefi.h"

class SimFirmware {
 public:
  SimFirmware();
  ~SimFirmware();
  SimFirmware(const SimFirmware &) = delete;
  SimFirmware &operator=(const SimFirmware &) = delete;

  // The firmware whose services the EFIAPI functions act on (null when none exists).
  static SimFirmware *Current();

  EFI_SYSTEM_TABLE *SystemTable() { return &System; }
  EFI_BOOT_SERVICES *BootServices() { return &Boot; }

  // Contract violations seen so far, one line each.
  const std::vector<std::string> &Errors() const { return ErrorLog; }
  void RecordError(const std::string &Message);

  // ---- Pool -------------------------------------------------------------------------------
  struct POOL_BLOCK {
    void *Address;
    size_t Size;
    EFI_MEMORY_TYPE Type;
    uint64_t Serial;  // allocation number, counting pool and page allocations from 1
  };
  // Blocks allocated and not yet freed, in allocation order.
  std::vector<POOL_BLOCK> LivePoolBlocks() const;
  // Live blocks whose allocation number is above Serial (see AllocationCount()).
  std::vector<POOL_BLOCK> LivePoolBlocksSince(uint64_t Serial) const;
  bool IsLivePoolBlock(const void *Address) const;
  // Every byte of a block AllocatePool returns, as firmware pool memory is not cleared.
  static constexpr uint8_t FRESH_POOL_BYTE = 0xAF;
  // What FreePool does with a block. Kept (the default, for tests): the block stays allocated,
  // filled and poisoned until the firmware is destroyed, so a second free or a use after free
  // shows. Released: it goes back to the host at once, so memory follows what is live; for the
  // tools, whose input can be of any size. Freeing a block that is not live is reported
  // either way.
  enum class FREED_POOL { Kept, Released };
  void SetFreedPool(FREED_POOL Policy) { FreedPool = Policy; }
  // Bytes of freed blocks still held (always 0 when they are released).
  size_t KeptFreedBytes() const;
  // Bytes of the live blocks, and the most they came to at once since ResetPoolPeak() (or
  // since the firmware was made).
  size_t LivePoolBytes() const { return LiveBytes; }
  size_t PeakPoolBytes() const { return PeakBytes; }
  void ResetPoolPeak() { PeakBytes = LiveBytes; }

  // ---- Pages ------------------------------------------------------------------------------
  enum class PAGE_PLACEMENT { Below4Gb, Above4Gb };
  // Where AllocateAnyPages looks first (default Below4Gb); it falls back to the other region.
  // A page is never one the attached bus claims (HostBus::ClaimedUntil): a board's preassigned
  // register blocks are no memory.
  void SetAnyPagePlacement(PAGE_PLACEMENT Placement) { AnyPlacement = Placement; }
  // An exhausted region hands out no page; both exhausted means no page at all.
  void SetLowPagesExhausted(bool Exhausted) { LowExhausted = Exhausted; }
  void SetHighPagesExhausted(bool Exhausted) { HighExhausted = Exhausted; }
  void SetNoPages() { LowExhausted = HighExhausted = true; }
  struct PAGE_GRANT {
    EFI_PHYSICAL_ADDRESS Address;
    UINTN Pages;
    EFI_ALLOCATE_TYPE AllocateType;
    EFI_MEMORY_TYPE MemoryType;
    EFI_PHYSICAL_ADDRESS MaxAddress;  // the limit passed with AllocateMaxAddress, else 0
  };
  const std::vector<PAGE_GRANT> &PageGrants() const { return Grants; }
  // First page of each region.
  static constexpr EFI_PHYSICAL_ADDRESS LOW_PAGE_BASE = 0x7F000000ull;
  static constexpr EFI_PHYSICAL_ADDRESS HIGH_PAGE_BASE = 0x400000000ull;

  // ---- Allocation failure injection (pool and page allocations counted together) ----------
  // Allocations attempted so far (successful or not).
  uint64_t AllocationCount() const { return Allocations; }
  // The N-th allocation from now fails (1 = the next one); once.
  void FailNthAllocation(uint64_t N);
  // The next N allocations succeed; every one after them fails.
  void FailAllocationsAfter(uint64_t N);
  void ClearAllocationFailures();

  // ---- Protocol database ------------------------------------------------------------------
  struct PROTOCOL_INSTANCE {
    EFI_HANDLE Handle;
    void *Interface;
  };
  // Instances of a protocol in installation order.
  std::vector<PROTOCOL_INSTANCE> Instances(const EFI_GUID &Protocol) const;
  std::vector<EFI_HANDLE> Handles() const;
  // Installs one interface on a new handle (signalling registered events) and returns it.
  EFI_HANDLE InstallProtocol(const EFI_GUID &Protocol, void *Interface);
  // Makes every InstallMultipleProtocolInterfaces call fail with EFI_OUT_OF_RESOURCES.
  void SetInstallFailure(bool Fail) { FailInstalls = Fail; }

  // ---- Events -----------------------------------------------------------------------------
  struct EVENT_STATE {
    EFI_EVENT Event;
    uint32_t Type;
    EFI_TPL NotifyTpl;
    EFI_EVENT_NOTIFY Notify;
    void *Context;
    bool Closed;
    unsigned NotifyCount;                     // times the notify function ran
    std::vector<EFI_GUID> Registrations;      // protocols it is registered for (while open)
    std::vector<EFI_GUID> EverRegisteredFor;  // protocols it was registered for, also once closed
  };
  std::vector<EVENT_STATE> Events() const;
  // Makes every CreateEvent call fail with EFI_OUT_OF_RESOURCES.
  void SetCreateEventFailure(bool Fail) { FailCreateEvent = Fail; }
  EFI_TPL CurrentTpl() const { return Tpl; }

  // ---- Configuration table ----------------------------------------------------------------
  void SetConfigurationTable(const std::vector<EFI_CONFIGURATION_TABLE> &Entries);
  void AddConfigurationEntry(const EFI_GUID &Guid, void *Table);

  // ---- Service call counts ----------------------------------------------------------------
  struct SERVICE_CALLS {
    unsigned AllocatePool = 0, FreePool = 0, AllocatePages = 0, CreateEvent = 0, SignalEvent = 0,
             CloseEvent = 0, RegisterProtocolNotify = 0, LocateProtocol = 0,
             InstallMultipleProtocolInterfaces = 0, Unsupported = 0;
  };
  const SERVICE_CALLS &Calls() const { return CallCounts; }

  // ---- Service implementations (called by the EFIAPI entry points) ------------------------
  struct SIM_EVENT;
  struct SIM_HANDLE;
  struct SIM_REGISTRATION;
  SERVICE_CALLS &MutableCalls() { return CallCounts; }
  EFI_STATUS AllocatePool(EFI_MEMORY_TYPE Type, UINTN Size, VOID **Buffer);
  EFI_STATUS FreePool(VOID *Buffer);
  EFI_STATUS AllocatePages(EFI_ALLOCATE_TYPE Type, EFI_MEMORY_TYPE MemoryType, UINTN Pages,
                           EFI_PHYSICAL_ADDRESS *Memory);
  EFI_STATUS CreateEvent(UINT32 Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY Notify, VOID *Context,
                         EFI_EVENT *Event);
  EFI_STATUS SignalEvent(EFI_EVENT Event);
  EFI_STATUS CloseEvent(EFI_EVENT Event);
  EFI_STATUS RegisterProtocolNotify(const EFI_GUID *Protocol, EFI_EVENT Event, VOID **Registration);
  EFI_STATUS LocateProtocol(const EFI_GUID *Protocol, VOID *Registration, VOID **Interface);
  // Pairs (GUID, interface) already taken from the variadic list.
  EFI_STATUS InstallInterfaces(EFI_HANDLE *Handle,
                               const std::vector<std::pair<EFI_GUID, void *>> &Pairs);
  EFI_TPL RaiseTpl(EFI_TPL NewTpl);
  void RestoreTpl(EFI_TPL OldTpl);

 private:
  bool TakeAllocationSlot();  // counts one allocation; false when it is to fail
  SIM_EVENT *FindEvent(EFI_EVENT Event, const char *Service);
  SIM_HANDLE *FindHandle(EFI_HANDLE Handle);
  void RunNotify(SIM_EVENT *Event);
  void DispatchPending();

  EFI_SYSTEM_TABLE System{};
  EFI_BOOT_SERVICES Boot{};
  SimFirmware *Previous = nullptr;
  std::vector<std::string> ErrorLog;

  std::map<void *, POOL_BLOCK> LiveBlocks;
  size_t LiveBytes = 0, PeakBytes = 0;
  std::map<void *, POOL_BLOCK> FreedBlocks;  // kept until destruction so double frees show
  FREED_POOL FreedPool = FREED_POOL::Kept;

  PAGE_PLACEMENT AnyPlacement = PAGE_PLACEMENT::Below4Gb;
  bool LowExhausted = false, HighExhausted = false;
  EFI_PHYSICAL_ADDRESS NextLowPage = LOW_PAGE_BASE, NextHighPage = HIGH_PAGE_BASE;
  std::vector<PAGE_GRANT> Grants;

  uint64_t Allocations = 0;
  uint64_t FailOnce = 0;   // absolute allocation number that fails, 0 = none
  uint64_t FailAfter = 0;  // allocations above this absolute number fail, 0 = none
  bool FailAfterSet = false;

  std::vector<std::unique_ptr<SIM_HANDLE>> HandleList;
  struct INSTALLATION {
    SIM_HANDLE *Handle;
    EFI_GUID Protocol;
    void *Interface;
  };
  std::vector<INSTALLATION> InstallLog;  // every installation, in order
  bool FailInstalls = false;

  std::vector<std::unique_ptr<SIM_EVENT>> EventList;
  std::vector<std::unique_ptr<SIM_REGISTRATION>> RegistrationList;
  bool FailCreateEvent = false;
  EFI_TPL Tpl = TPL_APPLICATION;

  std::vector<EFI_CONFIGURATION_TABLE> ConfigurationEntries;
  SERVICE_CALLS CallCounts;
};
