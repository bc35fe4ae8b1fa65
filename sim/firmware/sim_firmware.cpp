// SPDX-License-Identifier: MIT
#include "sim/firmware/sim_firmware.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/host_bus.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define SIM_POISON(Address, Size) ASAN_POISON_MEMORY_REGION(Address, Size)
#define SIM_UNPOISON(Address, Size) ASAN_UNPOISON_MEMORY_REGION(Address, Size)
#endif
#endif
#ifndef SIM_POISON
// Without AddressSanitizer both macros still evaluate their arguments and have no other effect, so
// the pool code needs no conditional sections of its own.
#define SIM_POISON(Address, Size) ((void)(Address), (void)(Size))
#define SIM_UNPOISON(Address, Size) ((void)(Address), (void)(Size))
#endif

// The address of a SIM_EVENT is the EFI_EVENT handed to the caller. Closing sets a flag and leaves
// the object in EventList, so a stale event is still recognised and pointers held by registrations
// stay valid.
struct SimFirmware::SIM_EVENT {
  uint32_t Type;
  EFI_TPL NotifyTpl;
  EFI_EVENT_NOTIFY Notify;
  void *Context;
  bool Closed = false;
  // A flag and not a counter: signals that arrive before the notify function starts merge into one
  // run.
  bool Pending = false;
  // Set while RunNotify is inside the notify loop, which stops the same event from being entered
  // recursively.
  bool Running = false;
  unsigned NotifyCount = 0;
};

// The address of a SIM_HANDLE is the EFI_HANDLE the caller sees. Interfaces is what
// InstallInterfaces searches to refuse a second copy of a protocol on one handle.
struct SimFirmware::SIM_HANDLE {
  std::vector<std::pair<EFI_GUID, void *>> Interfaces;
};

// The address of this record is the registration key returned to the caller and later passed to
// LocateProtocol. Event points into EventList, whose objects live until the firmware is destroyed.
struct SimFirmware::SIM_REGISTRATION {
  EFI_GUID Protocol;
  SIM_EVENT *Event;
  size_t Position;  // InstallLog entries before this one were already reported to it
};

namespace {
SimFirmware *CurrentFirmware = nullptr;

// Boot services carry no object pointer, so the entry points find their firmware here. With none
// there is no error log to write to either, hence the abort.
SimFirmware &Firmware() {
  if (CurrentFirmware == nullptr) {
    std::fprintf(stderr, "boot service called with no simulated firmware\n");
    std::abort();
  }
  return *CurrentFirmware;
}

std::string PointerText(const void *Pointer) {
  char Text[24];
  std::snprintf(Text, sizeof Text, "%p", Pointer);
  return Text;
}

// ---- EFIAPI entry points of the boot services table ----------------------------------------

EFI_TPL EFIAPI SimRaiseTpl(EFI_TPL NewTpl) { return Firmware().RaiseTpl(NewTpl); }
VOID EFIAPI SimRestoreTpl(EFI_TPL OldTpl) { Firmware().RestoreTpl(OldTpl); }

EFI_STATUS EFIAPI SimAllocatePages(EFI_ALLOCATE_TYPE Type, EFI_MEMORY_TYPE MemoryType, UINTN Pages,
                                   EFI_PHYSICAL_ADDRESS *Memory) {
  return Firmware().AllocatePages(Type, MemoryType, Pages, Memory);
}

// Pages are plain numbers with no storage behind them, so nothing is given back: the region
// cursors do not move down and the grant stays listed in PageGrants().
EFI_STATUS EFIAPI SimFreePages(EFI_PHYSICAL_ADDRESS Memory, UINTN Pages) { return EFI_SUCCESS; }

EFI_STATUS EFIAPI SimAllocatePool(EFI_MEMORY_TYPE PoolType, UINTN Size, VOID **Buffer) {
  return Firmware().AllocatePool(PoolType, Size, Buffer);
}

EFI_STATUS EFIAPI SimFreePool(VOID *Buffer) { return Firmware().FreePool(Buffer); }

EFI_STATUS EFIAPI SimCreateEvent(UINT32 Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY NotifyFunction,
                                 VOID *NotifyContext, EFI_EVENT *Event) {
  return Firmware().CreateEvent(Type, NotifyTpl, NotifyFunction, NotifyContext, Event);
}

EFI_STATUS EFIAPI SimSignalEvent(EFI_EVENT Event) { return Firmware().SignalEvent(Event); }
EFI_STATUS EFIAPI SimCloseEvent(EFI_EVENT Event) { return Firmware().CloseEvent(Event); }

EFI_STATUS EFIAPI SimRegisterProtocolNotify(const EFI_GUID *Protocol, EFI_EVENT Event,
                                            VOID **Registration) {
  return Firmware().RegisterProtocolNotify(Protocol, Event, Registration);
}

EFI_STATUS EFIAPI SimLocateProtocol(const EFI_GUID *Protocol, VOID *Registration,
                                    VOID **Interface) {
  return Firmware().LocateProtocol(Protocol, Registration, Interface);
}

// (GUID pointer, interface pointer) pairs follow Handle, ended by a null GUID pointer.
EFI_STATUS EFIAPI SimInstallMultipleProtocolInterfaces(EFI_HANDLE *Handle, ...) {
  std::vector<std::pair<EFI_GUID, void *>> Pairs;
  // EFIAPI passes arguments by the Microsoft convention, so the list has to be walked with the
  // ms_va builtins. An ordinary va_list on a System V host would look for the arguments in the
  // wrong places.
  __builtin_ms_va_list Arguments;
  __builtin_ms_va_start(Arguments, Handle);
  for (;;) {
    const EFI_GUID *Guid = __builtin_va_arg(Arguments, const EFI_GUID *);
    // The end is tested before an interface is read, because the terminator has no partner. A null
    // interface pointer does not end the list.
    if (Guid == nullptr) break;
    void *Interface = __builtin_va_arg(Arguments, void *);
    Pairs.emplace_back(*Guid, Interface);
  }
  __builtin_ms_va_end(Arguments);
  // Counted here and not in InstallInterfaces, so installations made through InstallProtocol() do
  // not show up in the service call counts.
  Firmware().MutableCalls().InstallMultipleProtocolInterfaces++;
  return Firmware().InstallInterfaces(Handle, Pairs);
}

// Every service the driver never calls: answers EFI_UNSUPPORTED and records the call. Under
// the Microsoft convention the caller cleans up its arguments, so ignoring them is safe.
EFI_STATUS EFIAPI SimUnsupportedService() {
  Firmware().MutableCalls().Unsupported++;
  Firmware().RecordError("unsupported boot service called");
  return EFI_UNSUPPORTED;
}

template <typename T>
T Unsupported() {
  return reinterpret_cast<T>(reinterpret_cast<void *>(&SimUnsupportedService));
}
}  // namespace

// ---- Construction ----------------------------------------------------------------------------

SimFirmware::SimFirmware() {
  // Firmware objects nest: the newest one becomes current and remembers the one before it. They
  // have to be destroyed in reverse order for the earlier one to become current again.
  Previous = CurrentFirmware;
  CurrentFirmware = this;

  Boot.Hdr.Signature = EFI_BOOT_SERVICES_SIGNATURE;
  // The upper 16 bits hold the major revision and the lower 16 the minor one in tenths: 2 and 70
  // give 0x00020046, UEFI 2.7.
  Boot.Hdr.Revision = (2u << 16) | 70u;
  Boot.Hdr.HeaderSize = sizeof(EFI_BOOT_SERVICES);
  // Everything after the table header is treated as an array of pointer-sized slots. Each slot
  // first gets the unsupported stub, and the assignments below then replace the implemented ones.
  // In the opposite order the stub would overwrite them.
  void **Slots = reinterpret_cast<void **>(reinterpret_cast<UINT8 *>(&Boot) + sizeof(Boot.Hdr));
  const size_t SlotCount = (sizeof(Boot) - sizeof(Boot.Hdr)) / sizeof(void *);
  for (size_t Slot = 0; Slot < SlotCount; Slot++) Slots[Slot] = Unsupported<void *>();
  Boot.RaiseTPL = SimRaiseTpl;
  Boot.RestoreTPL = SimRestoreTpl;
  Boot.AllocatePages = SimAllocatePages;
  Boot.FreePages = SimFreePages;
  Boot.AllocatePool = SimAllocatePool;
  Boot.FreePool = SimFreePool;
  Boot.CreateEvent = SimCreateEvent;
  Boot.SignalEvent = SimSignalEvent;
  Boot.CloseEvent = SimCloseEvent;
  Boot.RegisterProtocolNotify = SimRegisterProtocolNotify;
  Boot.LocateProtocol = SimLocateProtocol;
  Boot.InstallMultipleProtocolInterfaces = SimInstallMultipleProtocolInterfaces;

  System.Hdr.Signature = EFI_SYSTEM_TABLE_SIGNATURE;
  System.Hdr.Revision = (2u << 16) | 70u;
  System.Hdr.HeaderSize = sizeof(EFI_SYSTEM_TABLE);
  // Static because the system table keeps just the pointer, and a writable array because
  // FirmwareVendor points to non-const characters.
  static CHAR16 Vendor[] = u"I2cDxe simulated firmware";
  System.FirmwareVendor = Vendor;
  System.BootServices = &Boot;
  System.NumberOfTableEntries = 0;
  System.ConfigurationTable = nullptr;
}

SimFirmware::~SimFirmware() {
  for (auto &[Address, Block] : LiveBlocks) std::free(Address);
  for (auto &[Address, Block] : FreedBlocks) {
    // The host allocator must get the memory back unpoisoned. The size expression matches the one
    // used for poisoning, where an empty block counts as the one byte malloc was asked for.
    SIM_UNPOISON(Address, Block.Size ? Block.Size : 1);
    std::free(Address);
  }
  // If a newer firmware is current, the pointer is left alone, as it does not refer to this
  // object.
  if (CurrentFirmware == this) CurrentFirmware = Previous;
}

SimFirmware *SimFirmware::Current() { return CurrentFirmware; }

void SimFirmware::RecordError(const std::string &Message) { ErrorLog.push_back(Message); }

// ---- Allocation failure injection ----------------------------------------------------------

void SimFirmware::FailNthAllocation(uint64_t N) { FailOnce = N == 0 ? 0 : Allocations + N; }

// The limit is an absolute allocation number. With 10 attempts made and N = 3 it becomes 13:
// numbers 11 to 13 pass and 14 onwards fail until the failures are cleared.
void SimFirmware::FailAllocationsAfter(uint64_t N) {
  FailAfter = Allocations + N;
  // A separate flag is needed because 0 is a usable limit: N = 0 before the first allocation means
  // that the very first one fails.
  FailAfterSet = true;
}

void SimFirmware::ClearAllocationFailures() {
  FailOnce = 0;
  FailAfterSet = false;
}

// The number is taken before the tests, so a refused attempt also uses one up. That is what makes
// FailOnce fire once without being reset: after 5 attempts FailNthAllocation(2) stores 7, and
// number 7 does not come again.
bool SimFirmware::TakeAllocationSlot() {
  const uint64_t Number = ++Allocations;
  if (Number == FailOnce) return false;
  if (FailAfterSet && Number > FailAfter) return false;
  return true;
}

// ---- Pool ----------------------------------------------------------------------------------

EFI_STATUS SimFirmware::AllocatePool(EFI_MEMORY_TYPE Type, UINTN Size, VOID **Buffer) {
  CallCounts.AllocatePool++;
  // Invalid calls are turned away before TakeAllocationSlot(), so they neither shift the
  // allocation numbers nor consume an injected failure.
  if (Buffer == nullptr || Type >= EfiMaxMemoryType || Type == EfiConventionalMemory ||
      Type == EfiPersistentMemory || Type == EfiUnacceptedMemoryType) {
    RecordError("AllocatePool: invalid parameter");
    return EFI_INVALID_PARAMETER;
  }
  if (!TakeAllocationSlot()) return EFI_OUT_OF_RESOURCES;
  // An empty request still gets one real byte, which gives it a non-null address of its own to
  // serve as the key in LiveBlocks. Its recorded size stays 0.
  void *Block = std::malloc(Size ? Size : 1);
  if (Block == nullptr) return EFI_OUT_OF_RESOURCES;
  // Fresh pool memory is not cleared: give it a recognisable pattern instead of zeros.
  std::memset(Block, FRESH_POOL_BYTE, Size);
  // Allocations still holds the number TakeAllocationSlot() just gave out, so it becomes the
  // block's serial.
  LiveBlocks[Block] = POOL_BLOCK{Block, Size, Type, Allocations};
  LiveBytes += Size;
  if (LiveBytes > PeakBytes) PeakBytes = LiveBytes;
  // A freed block at the same address is gone for good now.
  FreedBlocks.erase(Block);
  *Buffer = Block;
  return EFI_SUCCESS;
}

EFI_STATUS SimFirmware::FreePool(VOID *Buffer) {
  CallCounts.FreePool++;
  auto Live = LiveBlocks.find(Buffer);
  if (Live == LiveBlocks.end()) {
    // FreedBlocks is filled under the Kept policy alone. A block freed under Released has left
    // both maps, so freeing it again is reported as unknown.
    RecordError(FreedBlocks.count(Buffer) ? "FreePool: block freed twice " + PointerText(Buffer)
                                          : "FreePool: unknown block " + PointerText(Buffer));
    return EFI_INVALID_PARAMETER;
  }
  // Copied out first, because erasing the map entry destroys the record that Live refers to.
  POOL_BLOCK Block = Live->second;
  LiveBlocks.erase(Live);
  LiveBytes -= Block.Size;
  if (FreedPool == FREED_POOL::Released) {
    std::free(Block.Address);
    return EFI_SUCCESS;
  }
  // Freed blocks stay allocated (and poisoned under ASan) so a second free is recognised and
  // a use after free is caught.
  std::memset(Block.Address, 0xDF, Block.Size);
  // Poisoning comes after the fill, since writing to a poisoned region would itself be reported.
  SIM_POISON(Block.Address, Block.Size ? Block.Size : 1);
  FreedBlocks[Block.Address] = Block;
  return EFI_SUCCESS;
}

std::vector<SimFirmware::POOL_BLOCK> SimFirmware::LivePoolBlocks() const {
  return LivePoolBlocksSince(0);
}

// Serial is exclusive, so AllocationCount() noted before some work and passed here afterwards
// yields the blocks that work left live. With a count of 20, the first block returned can be
// number 21.
std::vector<SimFirmware::POOL_BLOCK> SimFirmware::LivePoolBlocksSince(uint64_t Serial) const {
  std::vector<POOL_BLOCK> Blocks;
  for (const auto &[Address, Block] : LiveBlocks) {
    if (Block.Serial > Serial) Blocks.push_back(Block);
  }
  // The map is ordered by address, so allocation order has to be restored by serial.
  std::sort(Blocks.begin(), Blocks.end(),
            [](const POOL_BLOCK &A, const POOL_BLOCK &B) { return A.Serial < B.Serial; });
  return Blocks;
}

// Matches the start address of a block; a pointer into its middle is not found.
bool SimFirmware::IsLivePoolBlock(const void *Address) const {
  return LiveBlocks.count(const_cast<void *>(Address)) != 0;
}

size_t SimFirmware::KeptFreedBytes() const {
  size_t Bytes = 0;
  for (const auto &[Address, Block] : FreedBlocks) Bytes += Block.Size;
  return Bytes;
}

// ---- Pages ---------------------------------------------------------------------------------

EFI_STATUS SimFirmware::AllocatePages(EFI_ALLOCATE_TYPE Type, EFI_MEMORY_TYPE MemoryType,
                                      UINTN Pages, EFI_PHYSICAL_ADDRESS *Memory) {
  CallCounts.AllocatePages++;
  if (Memory == nullptr || Pages == 0 || Type >= MaxAllocateType ||
      MemoryType >= EfiMaxMemoryType) {
    RecordError("AllocatePages: invalid parameter");
    return EFI_INVALID_PARAMETER;
  }
  if (!TakeAllocationSlot()) return EFI_OUT_OF_RESOURCES;
  const UINT64 Bytes = Pages * EFI_PAGE_SIZE;
  // Memory is input as well as output: the wanted address for AllocateAddress, the highest usable
  // byte for AllocateMaxAddress, and ignored for AllocateAnyPages.
  const EFI_PHYSICAL_ADDRESS Limit = *Memory;
  // The memory map leaves out what the board's devices claim (register blocks that BARs
  // already hold, the configuration window), so no page is ever one of them.
  const HostBus *Bus = AttachedHostBus();
  // Moves Next upwards until the whole range is clear of claims. It loops because the place after
  // one claim may run into another. Without an attached bus, Next comes back unchanged.
  auto FirstFree = [&](EFI_PHYSICAL_ADDRESS Next) {
    while (const uint64_t End = Bus != nullptr ? Bus->ClaimedUntil(Next, Bytes) : 0) {
      // Rounds the end of the claim up to a page boundary: with 4 KiB pages, 0x7F001200 becomes
      // 0x7F002000, and an end already on a boundary stays as it is.
      Next = (End + EFI_PAGE_SIZE - 1) & ~(EFI_PAGE_SIZE - 1);
    }
    return Next;
  };
  // A maximum address starts with the low region whatever placement was chosen, as low pages are
  // the likelier ones to fit under the limit.
  const bool LowFirst = Type == AllocateMaxAddress || AnyPlacement == PAGE_PLACEMENT::Below4Gb;
  // Pointers to the cursors, not copies, so the region that serves the request can be advanced
  // through the same loop variable.
  EFI_PHYSICAL_ADDRESS *Order[2] = {LowFirst ? &NextLowPage : &NextHighPage,
                                    LowFirst ? &NextHighPage : &NextLowPage};
  // Zero can stand for "nothing found" because both cursors start far above it.
  EFI_PHYSICAL_ADDRESS Address = 0;
  if (Type == AllocateAddress) {
    // A fixed address must be page aligned and unclaimed. This path does not consult the exhausted
    // flags or move the cursors, and a refusal here has already used up an allocation number.
    if ((Limit & (EFI_PAGE_SIZE - 1)) != 0 || FirstFree(Limit) != Limit) return EFI_NOT_FOUND;
    Address = Limit;
  } else {
    for (EFI_PHYSICAL_ADDRESS *Next : Order) {
      const bool Exhausted = Next == &NextLowPage ? LowExhausted : HighExhausted;
      if (Exhausted) continue;
      // The cursor moves once the range is accepted, so a region that fails the limit is left
      // untouched. With a limit of 0x7F000FFF, one page at 0x7F000000 fits exactly, while two
      // would end at 0x7F001FFF and are passed over.
      const EFI_PHYSICAL_ADDRESS Free = FirstFree(*Next);
      // For AllocateMaxAddress the last byte of the range stays at or below the limit.
      if (Type == AllocateMaxAddress && Free + Bytes - 1 > Limit) continue;
      Address = Free;
      *Next = Free + Bytes;
      break;
    }
    if (Address == 0) return EFI_OUT_OF_RESOURCES;
  }
  Grants.push_back(
      PAGE_GRANT{Address, Pages, Type, MemoryType, Type == AllocateMaxAddress ? Limit : 0});
  *Memory = Address;
  return EFI_SUCCESS;
}

// ---- Protocol database ---------------------------------------------------------------------

SimFirmware::SIM_HANDLE *SimFirmware::FindHandle(EFI_HANDLE Handle) {
  // Compares addresses without dereferencing Handle, so an arbitrary value can be looked up.
  for (auto &Entry : HandleList) {
    if (Entry.get() == Handle) return Entry.get();
  }
  return nullptr;
}

EFI_STATUS SimFirmware::InstallInterfaces(EFI_HANDLE *Handle,
                                          const std::vector<std::pair<EFI_GUID, void *>> &Pairs) {
  if (Handle == nullptr) {
    RecordError("InstallMultipleProtocolInterfaces: null handle pointer");
    return EFI_INVALID_PARAMETER;
  }
  if (FailInstalls) return EFI_OUT_OF_RESOURCES;
  // The handle may sit at an unaligned address inside a packed record.
  EFI_HANDLE Existing;
  std::memcpy(&Existing, Handle, sizeof Existing);
  SIM_HANDLE *Target = nullptr;
  // A null handle asks for a new one; anything else has to be a handle from HandleList.
  if (Existing != nullptr) {
    Target = FindHandle(Existing);
    if (Target == nullptr) {
      RecordError("InstallMultipleProtocolInterfaces: unknown handle");
      return EFI_INVALID_PARAMETER;
    }
  }
  // Nothing is installed when any protocol is already on the handle or named twice.
  for (size_t I = 0; I < Pairs.size(); I++) {
    // Looking back at earlier pairs is enough to compare every two pairs once.
    for (size_t J = 0; J < I; J++) {
      if (GuidsEqual(Pairs[I].first, Pairs[J].first)) return EFI_INVALID_PARAMETER;
    }
    if (Target != nullptr) {
      for (const auto &Installed : Target->Interfaces) {
        if (GuidsEqual(Installed.first, Pairs[I].first)) return EFI_INVALID_PARAMETER;
      }
    }
  }
  // The handle is created after the checks have passed, so a rejected call changes neither the
  // caller's variable nor HandleList. An empty pair list gets this far too and yields a handle
  // without interfaces.
  if (Target == nullptr) {
    HandleList.push_back(std::make_unique<SIM_HANDLE>());
    Target = HandleList.back().get();
    EFI_HANDLE New = Target;
    std::memcpy(Handle, &New, sizeof New);
  }
  // Each interface goes into two places: the handle's own list for the duplicate check, and
  // InstallLog for lookups and registrations. Nothing removes log entries, so positions in it stay
  // valid.
  for (const auto &Pair : Pairs) {
    Target->Interfaces.push_back(Pair);
    InstallLog.push_back(INSTALLATION{Target, Pair.first, Pair.second});
  }
  // Registered events learn of each installation after the whole set is in place.
  for (const auto &Pair : Pairs) {
    // Walked by index because SignalEvent may run a notify function at once, and that function may
    // register further notifications and make the vector reallocate.
    for (size_t R = 0; R < RegistrationList.size(); R++) {
      SIM_REGISTRATION *Registration = RegistrationList[R].get();
      // Closed events are skipped here, as SignalEvent would record an error for them.
      if (!Registration->Event->Closed && GuidsEqual(Registration->Protocol, Pair.first)) {
        SignalEvent(Registration->Event);
      }
    }
  }
  return EFI_SUCCESS;
}

// Injected install failures are suspended for the duration, so a test can add protocols while the
// driver's own installs are set to fail. Notify functions triggered by this installation run with
// the failure suspended as well.
EFI_HANDLE SimFirmware::InstallProtocol(const EFI_GUID &Protocol, void *Interface) {
  EFI_HANDLE Handle = nullptr;
  const bool Failing = FailInstalls;
  FailInstalls = false;
  InstallInterfaces(&Handle, {{Protocol, Interface}});
  FailInstalls = Failing;
  return Handle;
}

EFI_STATUS SimFirmware::LocateProtocol(const EFI_GUID *Protocol, VOID *Registration,
                                       VOID **Interface) {
  CallCounts.LocateProtocol++;
  if (Protocol == nullptr || Interface == nullptr) {
    RecordError("LocateProtocol: invalid parameter");
    return EFI_INVALID_PARAMETER;
  }
  *Interface = nullptr;
  if (Registration != nullptr) {
    // With a registration key: the next interface installed since the last such call.
    SIM_REGISTRATION *Key = nullptr;
    // The key is used after it has been matched by address, so a stale or foreign pointer is
    // reported and not dereferenced.
    for (auto &Entry : RegistrationList) {
      if (Entry.get() == Registration) Key = Entry.get();
    }
    if (Key == nullptr) {
      RecordError("LocateProtocol: unknown registration");
      return EFI_INVALID_PARAMETER;
    }
    // Position survives between calls, so each call resumes where the last one stopped. Registered
    // with 3 log entries, it starts at 3; if entry 3 is another protocol and entry 4 matches,
    // entry 4 is returned and the next call starts at 5.
    for (; Key->Position < InstallLog.size(); Key->Position++) {
      const INSTALLATION &Entry = InstallLog[Key->Position];
      if (GuidsEqual(Entry.Protocol, Key->Protocol)) {
        *Interface = Entry.Interface;
        // Returning skips the loop's own increment, so without this step the same interface would
        // be reported again.
        Key->Position++;
        return EFI_SUCCESS;
      }
    }
    return EFI_NOT_FOUND;
  }
  // Without a key the earliest installation of the protocol wins, however many there are.
  for (const auto &Entry : InstallLog) {
    if (GuidsEqual(Entry.Protocol, *Protocol)) {
      *Interface = Entry.Interface;
      return EFI_SUCCESS;
    }
  }
  return EFI_NOT_FOUND;
}

std::vector<SimFirmware::PROTOCOL_INSTANCE> SimFirmware::Instances(const EFI_GUID &Protocol) const {
  std::vector<PROTOCOL_INSTANCE> Found;
  for (const auto &Entry : InstallLog) {
    if (GuidsEqual(Entry.Protocol, Protocol)) Found.push_back({Entry.Handle, Entry.Interface});
  }
  return Found;
}

std::vector<EFI_HANDLE> SimFirmware::Handles() const {
  std::vector<EFI_HANDLE> All;
  for (const auto &Entry : HandleList) All.push_back(Entry.get());
  return All;
}

// ---- Events --------------------------------------------------------------------------------

SimFirmware::SIM_EVENT *SimFirmware::FindEvent(EFI_EVENT Event, const char *Service) {
  // Closed events are still in the list, which is how a closed event is told apart from a pointer
  // that was never an event.
  for (auto &Entry : EventList) {
    if (Entry.get() == Event) {
      if (Entry->Closed) {
        RecordError(std::string(Service) + ": event already closed");
        return nullptr;
      }
      return Entry.get();
    }
  }
  RecordError(std::string(Service) + ": unknown event " + PointerText(Event));
  return nullptr;
}

EFI_STATUS SimFirmware::CreateEvent(UINT32 Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY Notify,
                                    VOID *Context, EFI_EVENT *Event) {
  CallCounts.CreateEvent++;
  const bool Notifying = (Type & (EVT_NOTIFY_SIGNAL | EVT_NOTIFY_WAIT)) != 0;
  // The notify level must lie above TPL_APPLICATION and no higher than TPL_HIGH_LEVEL.
  // DispatchPending() looks solely at levels above the current one, so an event at application
  // level would not get to run.
  if (Event == nullptr || (Notifying && (Notify == nullptr || NotifyTpl <= TPL_APPLICATION ||
                                         NotifyTpl > TPL_HIGH_LEVEL))) {
    RecordError("CreateEvent: invalid parameter");
    return EFI_INVALID_PARAMETER;
  }
  if (FailCreateEvent) return EFI_OUT_OF_RESOURCES;
  auto New = std::make_unique<SIM_EVENT>();
  New->Type = Type;
  New->NotifyTpl = NotifyTpl;
  New->Notify = Notify;
  New->Context = Context;
  *Event = New.get();
  // The caller's pointer was taken before the move and stays valid: the vector may reallocate its
  // unique_ptrs, but the event itself does not move.
  EventList.push_back(std::move(New));
  return EFI_SUCCESS;
}

void SimFirmware::RunNotify(SIM_EVENT *Event) {
  // A notify function that signals its own event gets one more run after it returns.
  if (Event->Running) return;
  Event->Running = true;
  while (Event->Pending && !Event->Closed) {
    // Cleared before the call, so a signal raised inside the notify function sets it again and
    // causes another pass.
    Event->Pending = false;
    // The function runs at its event's level, and the earlier level is put back afterwards even if
    // the function left it changed.
    const EFI_TPL Saved = Tpl;
    Tpl = Event->NotifyTpl;
    Event->NotifyCount++;
    Event->Notify(Event, Event->Context);
    Tpl = Saved;
  }
  // If the event was closed during its run, a signal may still be pending; it is dropped here.
  Event->Pending = false;
  Event->Running = false;
  // Events signalled during the run but held back by its level may be due now that the level is
  // lower again.
  DispatchPending();
}

void SimFirmware::DispatchPending() {
  // Highest notify level first, as a real firmware does when the level drops.
  for (EFI_TPL Level = TPL_HIGH_LEVEL; Level > Tpl; Level--) {
    // Notify functions may create events, so the list is walked by index and its size is read
    // afresh on each step.
    for (size_t I = 0; I < EventList.size(); I++) {
      SIM_EVENT *Event = EventList[I].get();
      if (Event->NotifyTpl == Level && Event->Pending && !Event->Closed && !Event->Running) {
        RunNotify(Event);
      }
    }
  }
}

EFI_STATUS SimFirmware::SignalEvent(EFI_EVENT Event) {
  CallCounts.SignalEvent++;
  SIM_EVENT *Target = FindEvent(Event, "SignalEvent");
  if (Target == nullptr) return EFI_INVALID_PARAMETER;
  // Events without a signal notification accept the signal and do nothing; no signalled state is
  // kept.
  if ((Target->Type & EVT_NOTIFY_SIGNAL) == 0 || Target->Notify == nullptr) return EFI_SUCCESS;
  // Signalled three times at TPL_NOTIFY, an event with notify level TPL_CALLBACK runs once when
  // RestoreTpl() returns to TPL_APPLICATION.
  Target->Pending = true;
  // Below the event's notify level the notify function runs at once; otherwise it runs when
  // the level drops.
  DispatchPending();
  return EFI_SUCCESS;
}

EFI_STATUS SimFirmware::CloseEvent(EFI_EVENT Event) {
  CallCounts.CloseEvent++;
  SIM_EVENT *Target = FindEvent(Event, "CloseEvent");
  if (Target == nullptr) return EFI_INVALID_PARAMETER;
  // A notification still pending is not delivered after this, because dispatching skips closed
  // events. Events() continues to list the event.
  Target->Closed = true;
  return EFI_SUCCESS;
}

EFI_STATUS SimFirmware::RegisterProtocolNotify(const EFI_GUID *Protocol, EFI_EVENT Event,
                                               VOID **Registration) {
  CallCounts.RegisterProtocolNotify++;
  if (Protocol == nullptr || Registration == nullptr) {
    RecordError("RegisterProtocolNotify: invalid parameter");
    return EFI_INVALID_PARAMETER;
  }
  SIM_EVENT *Target = FindEvent(Event, "RegisterProtocolNotify");
  if (Target == nullptr) return EFI_INVALID_PARAMETER;
  // Starting at the current end of the log leaves out interfaces installed before the
  // registration; a caller finds those with a LocateProtocol call without a key.
  RegistrationList.push_back(
      std::make_unique<SIM_REGISTRATION>(SIM_REGISTRATION{*Protocol, Target, InstallLog.size()}));
  *Registration = RegistrationList.back().get();
  return EFI_SUCCESS;
}

std::vector<SimFirmware::EVENT_STATE> SimFirmware::Events() const {
  std::vector<EVENT_STATE> States;
  for (const auto &Entry : EventList) {
    EVENT_STATE State{Entry.get(),
                      Entry->Type,
                      Entry->NotifyTpl,
                      Entry->Notify,
                      Entry->Context,
                      Entry->Closed,
                      Entry->NotifyCount,
                      {},
                      {}};
    for (const auto &Registration : RegistrationList) {
      if (Registration->Event != Entry.get()) continue;
      State.EverRegisteredFor.push_back(Registration->Protocol);
      // Closing an event does not delete its registration records, so the current list is left
      // empty for a closed event while the historical one keeps them.
      if (!Entry->Closed) State.Registrations.push_back(Registration->Protocol);
    }
    States.push_back(State);
  }
  return States;
}

// A wrong direction is recorded, but the requested level is set all the same. Nothing is
// dispatched here, since raising the level makes no further event due.
EFI_TPL SimFirmware::RaiseTpl(EFI_TPL NewTpl) {
  const EFI_TPL Old = Tpl;
  if (NewTpl < Tpl) RecordError("RaiseTPL: lower than the current level");
  Tpl = NewTpl;
  return Old;
}

void SimFirmware::RestoreTpl(EFI_TPL OldTpl) {
  if (OldTpl > Tpl) RecordError("RestoreTPL: higher than the current level");
  // The level has to drop before dispatching, because DispatchPending() compares against Tpl.
  Tpl = OldTpl;
  // Notifications held back while the level was raised run now.
  DispatchPending();
}

// ---- Configuration table -------------------------------------------------------------------

void SimFirmware::SetConfigurationTable(const std::vector<EFI_CONFIGURATION_TABLE> &Entries) {
  ConfigurationEntries = Entries;
  // The system table points straight into ConfigurationEntries, so count and pointer are refreshed
  // after each change. A table pointer that a caller saved earlier may be stale once the vector
  // has reallocated.
  System.NumberOfTableEntries = ConfigurationEntries.size();
  System.ConfigurationTable = ConfigurationEntries.empty() ? nullptr : ConfigurationEntries.data();
}

void SimFirmware::AddConfigurationEntry(const EFI_GUID &Guid, void *Table) {
  // The new entry is appended to a copy, so the system table does not point at storage that
  // push_back has just released.
  std::vector<EFI_CONFIGURATION_TABLE> Entries = ConfigurationEntries;
  Entries.push_back(EFI_CONFIGURATION_TABLE{Guid, Table});
  SetConfigurationTable(Entries);
}
