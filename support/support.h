// SPDX-License-Identifier: MIT
// The globals start-up fills, configuration-table lookup and the primitives every other folder
// rests on for memory, allocation, text length and time. The image's entry point, which fills
// the globals and starts the driver, is the I2C driver's (i2c/driver_entry.h): support/ includes
// nothing above include/ and platform/.
#pragma once

#include "include/efi_guids.h"
#include "include/efi_status.h"
#include "include/efi_system_table.h"
#include "include/efi_types.h"

// The longest format the print engine and the longest parameter text the strict
// conversions accept, in characters.
#define TEXT_LENGTH_LIMIT 1000000ull

// Written once at start-up, read for the life of the driver.
extern EFI_SYSTEM_TABLE *SystemTablePointer;
extern EFI_BOOT_SERVICES *BootServicesTable;
extern VOID *HobList;
extern VOID *DxeServicesTable;

EFI_STATUS FindConfigurationTable(const EFI_GUID *Guid, VOID **Table);
VOID *FindHobList();

VOID *CopyBytes(VOID *Destination, const VOID *Source, UINTN Length);
VOID *ZeroBytes(VOID *Buffer, UINTN Length);

EFI_PHYSICAL_ADDRESS AllocateBootPages();
// One page of boot-services data whose last byte lies at or below MaxAddress, or 0.
EFI_PHYSICAL_ADDRESS AllocateBootPagesBelow(EFI_PHYSICAL_ADDRESS MaxAddress);
VOID *AllocateBootPool(UINTN Size);
VOID *AllocateBootPoolCopy(UINTN Size, const VOID *Source);
// A buffer of NewSize bytes that starts with the first OldSize bytes of OldBuffer (none when it
// is null), which is released, the rest zeroed (or, without Clear, as the pool gives it). Null
// when there is none, and OldBuffer is then kept.
VOID *ReallocateBootPool(UINTN OldSize, UINTN NewSize, VOID *OldBuffer, BOOLEAN Clear = TRUE);
// Releases pool memory through the boot services; the status is ignored.
VOID FreeBootPool(VOID *Buffer);

UINTN StrLenBounded(const CHAR16 *Text, UINTN Bound);
UINTN AsciiStrLenBounded(const CHAR8 *Text);

UINT64 ReadTimeStampCounter();
