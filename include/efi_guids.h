// SPDX-License-Identifier: MIT
// GUIDs of the firmware tables and protocols the driver looks up (PI Specification).
#pragma once

#include "include/efi_types.h"

// HOB list configuration-table entry.
inline constexpr EFI_GUID EFI_HOB_LIST_GUID = {
    0x7739F24C, 0x93D7, 0x11D4, {0x9A, 0x3A, 0x00, 0x90, 0x27, 0x3F, 0xC1, 0x4D}};

// DXE services table configuration-table entry.
inline constexpr EFI_GUID DXE_SERVICES_TABLE_GUID = {
    0x05AD34BA, 0x6F02, 0x4214, {0x95, 0x2E, 0x4D, 0xA0, 0x39, 0x8E, 0x2B, 0xB9}};

// Installed by the PCI bus driver once enumeration is complete; used only as a signal.
inline constexpr EFI_GUID EFI_PCI_ENUMERATION_COMPLETE_PROTOCOL_GUID = {
    0x30CFE3E7, 0x3DE1, 0x4586, {0xBE, 0x20, 0xDE, 0xAB, 0xA1, 0xB3, 0xB7, 0x93}};

// At run time the two GUIDs are compared as two 64-bit halves each.
inline constexpr bool GuidsEqual(const EFI_GUID &A, const EFI_GUID &B) {
  if (!__builtin_is_constant_evaluated()) {
    UINT64 Left[2], Right[2];
    __builtin_memcpy(Left, &A, sizeof Left);
    __builtin_memcpy(Right, &B, sizeof Right);
    return ((Left[0] ^ Right[0]) | (Left[1] ^ Right[1])) == 0;
  }
  if (A.Data1 != B.Data1 || A.Data2 != B.Data2 || A.Data3 != B.Data3) return false;
  for (int I = 0; I < 8; I++) {
    if (A.Data4[I] != B.Data4[I]) return false;
  }
  return true;
}
