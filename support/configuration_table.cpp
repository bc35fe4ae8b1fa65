// SPDX-License-Identifier: MIT
#include "include/unaligned_access.h"
#include "support/support.h"

// Looks up a firmware configuration table by GUID with a linear scan in which the first match
// wins, and builds on that a lookup of the HOB list, which is cached in the HobList global.
EFI_STATUS FindConfigurationTable(const EFI_GUID *Guid, VOID **Table) {
  *Table = nullptr;
  const UINTN Count = SystemTablePointer->NumberOfTableEntries;
  if (Count == 0) return EFI_NOT_FOUND;
  const UINT64 WantedLow = ReadUnaligned64(Guid);
  const UINT64 WantedHigh = ReadUnaligned64((const UINT8 *)Guid + 8);
  const EFI_CONFIGURATION_TABLE *Entries = SystemTablePointer->ConfigurationTable;
  for (UINTN Index = 0; Index < Count; Index++) {
    const EFI_GUID *Vendor = &Entries[Index].VendorGuid;
    if (ReadUnaligned64(Vendor) == WantedLow &&
        ReadUnaligned64((const UINT8 *)Vendor + 8) == WantedHigh) {
      *Table = Entries[Index].VendorTable;
      return EFI_SUCCESS;
    }
  }
  return EFI_NOT_FOUND;
}

VOID *FindHobList() {
  if (HobList != nullptr) return HobList;
  // A failed search leaves HobList null, so the next call scans again.
  FindConfigurationTable(&EFI_HOB_LIST_GUID, &HobList);
  return HobList;
}
