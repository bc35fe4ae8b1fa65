// Reading a node's fields by offset: every field is little-endian and may be unaligned.
#pragma once

#include "include/uefi.h"

inline const UINT8 *NodeFieldAddress(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Offset) {
  return (const UINT8 *)Node + Offset;
}

inline UINT8 NodeField8(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Offset) {
  return *NodeFieldAddress(Node, Offset);
}

inline UINT16 NodeField16(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Offset) {
  return ReadUnaligned16(NodeFieldAddress(Node, Offset));
}

inline UINT32 NodeField32(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Offset) {
  return ReadUnaligned32(NodeFieldAddress(Node, Offset));
}

inline UINT64 NodeField64(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Offset) {
  return ReadUnaligned64(NodeFieldAddress(Node, Offset));
}

// An aligned copy of the GUID at Offset, so that "%g" never reads through a misaligned pointer.
inline EFI_GUID NodeGuid(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Offset) {
  const UINT8 *Bytes = NodeFieldAddress(Node, Offset);
  EFI_GUID Guid;
  Guid.Data1 = ReadUnaligned32(Bytes);
  Guid.Data2 = ReadUnaligned16(Bytes + 4);
  Guid.Data3 = ReadUnaligned16(Bytes + 6);
  for (int I = 0; I < 8; I++) Guid.Data4[I] = Bytes[8 + I];
  return Guid;
}
