// SPDX-License-Identifier: MIT
#include "support/support.h"

// One page of boot-services data; Address is what the allocation type reads (a limit, or
// nothing). 0 on an error status.
static EFI_PHYSICAL_ADDRESS AllocateOneBootPage(EFI_ALLOCATE_TYPE Type,
                                                EFI_PHYSICAL_ADDRESS Address) {
  const EFI_STATUS Status =
      BootServicesTable->AllocatePages(Type, EfiBootServicesData, 1, &Address);
  return EFI_ERROR(Status) ? 0 : Address;
}

EFI_PHYSICAL_ADDRESS AllocateBootPages() { return AllocateOneBootPage(AllocateAnyPages, 0); }

EFI_PHYSICAL_ADDRESS AllocateBootPagesBelow(EFI_PHYSICAL_ADDRESS MaxAddress) {
  return AllocateOneBootPage(AllocateMaxAddress, MaxAddress);
}

VOID *AllocateBootPool(UINTN Size) {
  VOID *Buffer = nullptr;
  const EFI_STATUS Status = BootServicesTable->AllocatePool(EfiBootServicesData, Size, &Buffer);
  return EFI_ERROR(Status) ? nullptr : Buffer;
}

VOID *AllocateBootPoolCopy(UINTN Size, const VOID *Source) {
  VOID *Copy = AllocateBootPool(Size);
  if (Copy != nullptr && Size != 0 && Copy != Source) CopyBytes(Copy, Source, Size);
  return Copy;
}

VOID *ReallocateBootPool(UINTN OldSize, UINTN NewSize, VOID *OldBuffer, BOOLEAN Clear) {
  VOID *New = AllocateBootPool(NewSize);
  if (New == nullptr) return nullptr;
  // The kept bytes are copied and only the bytes past them zeroed, once the old buffer is
  // released: where pool memory is mapped as it is first touched, the two are never both
  // resident in full.
  const UINTN Count = OldBuffer == nullptr ? 0 : OldSize < NewSize ? OldSize : NewSize;
  if (OldBuffer != nullptr) {
    CopyBytes(New, OldBuffer, Count);
    FreeBootPool(OldBuffer);
  }
  // A page at a time from the end down, so the first bytes an append writes next are the
  // ones touched last.
  for (UINTN End = Clear ? NewSize : 0; End > Count;) {
    const UINTN Start = End - Count > 4096 ? End - 4096 : Count;
    ZeroBytes((UINT8 *)New + Start, End - Start);
    End = Start;
  }
  return New;
}

VOID FreeBootPool(VOID *Buffer) { BootServicesTable->FreePool(Buffer); }
