// SPDX-License-Identifier: MIT
// Node fields by name: a field's offset and width come from the node's packed layout, and its
// bytes are read and written little-endian through the unaligned helpers, because a node may
// start at any address (no node is ever read through a pointer to its layout).
#pragma once

#include "include/efi_device_path.h"

inline const UINT8 *NodeAddress(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  return (const UINT8 *)Node;
}
inline UINT8 *NodeAddress(EFI_DEVICE_PATH_PROTOCOL *Node) { return (UINT8 *)Node; }

// The integer of Size bytes at an address, by the unaligned helpers.
template <UINTN Size>
struct NODE_VALUE;
template <>
struct NODE_VALUE<1> {
  static UINT8 Read(const UINT8 *At) { return *At; }
  static VOID Write(UINT8 *At, UINT8 Value) { *At = Value; }
};
template <>
struct NODE_VALUE<2> {
  static UINT16 Read(const UINT8 *At) { return ReadUnaligned16(At); }
  static VOID Write(UINT8 *At, UINT16 Value) { WriteUnaligned16(At, Value); }
};
template <>
struct NODE_VALUE<4> {
  static UINT32 Read(const UINT8 *At) { return ReadUnaligned32(At); }
  static VOID Write(UINT8 *At, UINT32 Value) { WriteUnaligned32(At, Value); }
};
template <>
struct NODE_VALUE<8> {
  static UINT64 Read(const UINT8 *At) { return ReadUnaligned64(At); }
  static VOID Write(UINT8 *At, UINT64 Value) { WriteUnaligned64(At, Value); }
};

// The address of Field in Node (const or not, as Node is), for arrays, GUIDs and texts.
#define NODE_FIELD_ADDRESS(Node, Layout, Field) (NodeAddress(Node) + offsetof(Layout, Field))
// One past Field: the shortest node that holds it.
#define NODE_FIELD_END(Layout, Field) (offsetof(Layout, Field) + sizeof(Layout::Field))
// The value of the integer Field of Node.
#define NODE_READ(Node, Layout, Field) \
  (NODE_VALUE<sizeof(Layout::Field)>::Read(NODE_FIELD_ADDRESS(Node, Layout, Field)))
// Stores Value, cut to the width of Field, into Node.
#define NODE_WRITE(Node, Layout, Field, Value)                                       \
  (NODE_VALUE<sizeof(Layout::Field)>::Write(NODE_FIELD_ADDRESS(Node, Layout, Field), \
                                            (decltype(Layout::Field))(Value)))

// An aligned copy of the GUID at Offset, so that "%g" never reads through a misaligned pointer.
inline EFI_GUID NodeGuidAt(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Offset) {
  const UINT8 *Bytes = NodeAddress(Node) + Offset;
  EFI_GUID Guid;
  __builtin_memcpy(&Guid, Bytes, sizeof Guid);
  return Guid;
}
#define NODE_GUID(Node, Layout, Field) (NodeGuidAt(Node, offsetof(Layout, Field)))

// Stores Guid into the 16 bytes at Field, which may lie at any address.
inline VOID WriteGuidBytes(UINT8 *Field, const EFI_GUID &Guid) {
  __builtin_memcpy(Field, &Guid, sizeof Guid);
}
