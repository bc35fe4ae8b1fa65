// SPDX-License-Identifier: MIT
#include "client/pci_location.h"

namespace {

// Configuration-table entries of the ACPI root pointer (UEFI Specification, EFI System Table).
constexpr EFI_GUID ACPI_20_TABLE_GUID = {
    0x8868E871, 0xE4F1, 0x11D3, {0xBC, 0x22, 0x00, 0x80, 0xC7, 0x3C, 0x88, 0x81}};
constexpr EFI_GUID ACPI_10_TABLE_GUID = {
    0xEB9D2D30, 0x2D88, 0x11D3, {0x9A, 0x16, 0x00, 0x90, 0x27, 0x3F, 0xC1, 0x4D}};

// Offsets of the ACPI Specification's root pointer, table header and MCFG table.
#define RSDP_REVISION 15
#define RSDP_RSDT_ADDRESS 16
#define RSDP_XSDT_ADDRESS 24
#define TABLE_LENGTH 4
#define TABLE_HEADER_SIZE 36
#define MCFG_FIRST_ENTRY 44
#define MCFG_ENTRY_SIZE 16

#define PCI_MAX_WINDOWS 8
#define PCI_BAR0 0x10
#define PCI_BAR_IO_SPACE 0x1u
#define PCI_BAR_TYPE_MASK 0x6u
#define PCI_BAR_TYPE_64BIT 0x4u
#define PCI_HEADER_TYPE 0x0E
#define PCI_HEADER_MULTI_FUNCTION 0x80u

// One bus range of memory-mapped configuration space, copied from an MCFG entry. StartBus and
// EndBus are both inclusive.
struct PCI_WINDOW {
  UINT64 Base;
  UINT16 Segment;
  UINT8 StartBus;
  UINT8 EndBus;
};

// Filled by PciWindowsFound through ReadMcfg and read by FindFunctionByBar0; only the first
// WindowCount entries are valid.
PCI_WINDOW Windows[PCI_MAX_WINDOWS];
UINTN WindowCount = 0;

const UINT8 *Bytes(UINT64 Address) { return (const UINT8 *)(UINTN)Address; }

// Assembled byte by byte because table fields need not be aligned: the XSDT's 8-byte entries start
// at offset 36.
UINT32 Read32(const UINT8 *At) {
  return (UINT32)At[0] | (UINT32)At[1] << 8 | (UINT32)At[2] << 16 | (UINT32)At[3] << 24;
}

UINT64 Read64(const UINT8 *At) { return Read32(At) | (UINT64)Read32(At + 4) << 32; }

BOOLEAN SignatureIs(const UINT8 *At, const char *Signature, UINTN Length) {
  for (UINTN I = 0; I < Length; I++) {
    if (At[I] != (UINT8)Signature[I]) return FALSE;
  }
  return TRUE;
}

BOOLEAN SameGuid(const EFI_GUID &A, const EFI_GUID &B) {
  const UINT8 *X = (const UINT8 *)&A, *Y = (const UINT8 *)&B;
  for (UINTN I = 0; I < sizeof(EFI_GUID); I++) {
    if (X[I] != Y[I]) return FALSE;
  }
  return TRUE;
}

// An ACPI 2.0 entry wins wherever it stands in the table; the 1.0 entry is only remembered until
// the loop ends. Null when there is neither.
const UINT8 *FindRootPointer(const EFI_SYSTEM_TABLE *SystemTable) {
  const UINT8 *Older = nullptr;
  for (UINTN I = 0; I < SystemTable->NumberOfTableEntries; I++) {
    const EFI_CONFIGURATION_TABLE &Entry = SystemTable->ConfigurationTable[I];
    if (SameGuid(Entry.VendorGuid, ACPI_20_TABLE_GUID)) return (const UINT8 *)Entry.VendorTable;
    if (SameGuid(Entry.VendorGuid, ACPI_10_TABLE_GUID)) Older = (const UINT8 *)Entry.VendorTable;
  }
  return Older;
}

VOID ReadMcfg(const UINT8 *Mcfg) {
  const UINT32 Length = Read32(Mcfg + TABLE_LENGTH);
  // The bound admits whole entries only. With Length 76, entries at 44 and 60 are read, and 76 +
  // 16 exceeds the length.
  for (UINT32 At = MCFG_FIRST_ENTRY; At + MCFG_ENTRY_SIZE <= Length; At += MCFG_ENTRY_SIZE) {
    // Further entries are dropped once the array is full, so functions behind them are not found.
    if (WindowCount == PCI_MAX_WINDOWS) return;
    const UINT8 *Entry = Mcfg + At;
    Windows[WindowCount++] = {Read64(Entry), (UINT16)(Entry[8] | Entry[9] << 8), Entry[10],
                              Entry[11]};
  }
}

// Each function has 4 KiB of configuration space: device 2, function 1, offset 0x10 contribute
// 0x10000 + 0x1000 + 0x10 = 0x11010. Volatile keeps every register read a real access.
volatile UINT32 *ConfigurationRegister(const PCI_WINDOW &Window, UINTN Bus, UINTN Device,
                                       UINTN Function, UINTN Offset) {
  const UINT64 Address =
      Window.Base + ((Bus - Window.StartBus) << 20) + (Device << 15) + (Function << 12) + Offset;
  return (volatile UINT32 *)(UINTN)Address;
}

// The memory address BAR0 of a present function decodes, or 0.
UINT64 Bar0Address(const PCI_WINDOW &Window, UINTN Bus, UINTN Device, UINTN Function) {
  const UINT32 Low = *ConfigurationRegister(Window, Bus, Device, Function, PCI_BAR0);
  if ((Low & PCI_BAR_IO_SPACE) != 0) return 0;
  // The low four bits of a memory BAR are flags, not address.
  UINT64 Address = Low & ~0xFull;
  if ((Low & PCI_BAR_TYPE_MASK) == PCI_BAR_TYPE_64BIT) {
    // A 64-bit BAR keeps its upper half in the next register: low 0x10000004 and high 0x40 give
    // 0x4010000000.
    Address |= (UINT64)*ConfigurationRegister(Window, Bus, Device, Function, PCI_BAR0 + 4) << 32;
  }
  return Address;
}

}  // namespace

BOOLEAN PciWindowsFound(const EFI_SYSTEM_TABLE *SystemTable) {
  // Starting from zero lets a repeated call rebuild the list, and leaves it empty on every early
  // return.
  WindowCount = 0;
  const UINT8 *Root = FindRootPointer(SystemTable);
  if (Root == nullptr || !SignatureIs(Root, "RSD PTR ", 8)) return FALSE;
  // The revision is tested first because a revision 0 root pointer ends before the XSDT field.
  const BOOLEAN Extended = Root[RSDP_REVISION] >= 2 && Read64(Root + RSDP_XSDT_ADDRESS) != 0;
  const UINT8 *RootTable =
      Bytes(Extended ? Read64(Root + RSDP_XSDT_ADDRESS) : Read32(Root + RSDP_RSDT_ADDRESS));
  if (RootTable == nullptr) return FALSE;
  const UINTN EntrySize = Extended ? 8 : 4;
  const UINT32 Length = Read32(RootTable + TABLE_LENGTH);
  for (UINT32 At = TABLE_HEADER_SIZE; At + EntrySize <= Length; At += EntrySize) {
    const UINT8 *Table = Bytes(Extended ? Read64(RootTable + At) : (UINT64)Read32(RootTable + At));
    if (Table != nullptr && SignatureIs(Table, "MCFG", 4)) ReadMcfg(Table);
  }
  return WindowCount != 0;
}

// Needs a prior PciWindowsFound; without windows it returns FALSE. The first match wins, and
// Location is written only then.
BOOLEAN FindFunctionByBar0(UINT64 Address, PCI_LOCATION *Location) {
  // Bar0Address gives 0 for I/O or unassigned BARs, so a zero Address would match an unrelated
  // function.
  if (Address == 0) return FALSE;
  for (UINTN W = 0; W < WindowCount; W++) {
    const PCI_WINDOW &Window = Windows[W];
    // Bus is wider than EndBus, so the loop still ends when EndBus is 255.
    for (UINTN Bus = Window.StartBus; Bus <= Window.EndBus; Bus++) {
      for (UINTN Device = 0; Device < 32; Device++) {
        for (UINTN Function = 0; Function < 8; Function++) {
          const UINT32 Identity = *ConfigurationRegister(Window, Bus, Device, Function, 0);
          // An absent function reads as all ones. Function 0 is mandatory, so its absence rules
          // out the device, while a gap at a higher number is just skipped.
          if ((Identity & 0xFFFF) == 0xFFFF) {
            if (Function == 0) break;  // no device here
            continue;
          }
          if (Bar0Address(Window, Bus, Device, Function) == Address) {
            *Location = {Window.Segment, (UINT8)Bus, (UINT8)Device, (UINT8)Function};
            return TRUE;
          }
          const UINT32 HeaderWord = *ConfigurationRegister(Window, Bus, Device, 0, 0x0C);
          // Offset 0x0E is byte 2 of the word at 0x0C, hence a shift by 16.
          const UINT8 HeaderType = (UINT8)(HeaderWord >> ((PCI_HEADER_TYPE & 3) * 8));
          // Tested after the comparison, so function 0 itself is still checked. Single-function
          // devices may answer at other function numbers too.
          if (Function == 0 && (HeaderType & PCI_HEADER_MULTI_FUNCTION) == 0) break;
        }
      }
    }
  }
  return FALSE;
}
