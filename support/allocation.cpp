#include "support.h"

EFI_PHYSICAL_ADDRESS AllocateBootPages() {
  EFI_PHYSICAL_ADDRESS Address = 0;
  const EFI_STATUS Status =
      BootServicesTable->AllocatePages(AllocateAnyPages, EfiBootServicesData, 1, &Address);
  return EFI_ERROR(Status) ? 0 : Address;
}

EFI_PHYSICAL_ADDRESS AllocateBootPagesBelow(EFI_PHYSICAL_ADDRESS MaxAddress) {
  EFI_PHYSICAL_ADDRESS Address = MaxAddress;
  const EFI_STATUS Status =
      BootServicesTable->AllocatePages(AllocateMaxAddress, EfiBootServicesData, 1, &Address);
  return EFI_ERROR(Status) ? 0 : Address;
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

VOID *ReallocateBootPool(UINTN OldSize, UINTN NewSize, VOID *OldBuffer) {
  VOID *New = AllocateBootPool(NewSize);
  if (New == nullptr) return nullptr;
  if (NewSize != 0) ZeroBytes(New, NewSize);
  if (OldBuffer != nullptr) {
    const UINTN Count = OldSize < NewSize ? OldSize : NewSize;
    if (Count != 0 && New != OldBuffer) CopyBytes(New, OldBuffer, Count);
    FreeBootPool(OldBuffer);
  }
  return New;
}

VOID FreeBootPool(VOID *Buffer) { BootServicesTable->FreePool(Buffer); }
