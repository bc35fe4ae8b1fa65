// SPDX-License-Identifier: MIT
// Direct lookup of a row by its node's (Type, SubType): every pair a row can have (types 1 to 5
// with subtypes below 32, and the end-of-instance node) gets a slot, and an index built at
// compile time holds the first row of each slot.
#pragma once

#include "include/efi_device_path.h"

constexpr UINTN NODE_SUBTYPES_PER_TYPE = 32;
constexpr UINTN NODE_KIND_SLOT_COUNT =
    (BBS_DEVICE_PATH - HARDWARE_DEVICE_PATH + 1) * NODE_SUBTYPES_PER_TYPE + 1;
constexpr UINTN NO_NODE_KIND_SLOT = NODE_KIND_SLOT_COUNT;

constexpr UINTN NodeKindSlot(UINT8 Type, UINT8 SubType) {
  if (Type == END_DEVICE_PATH_TYPE) {
    return SubType == END_INSTANCE_DEVICE_PATH_SUBTYPE ? NODE_KIND_SLOT_COUNT - 1
                                                       : NO_NODE_KIND_SLOT;
  }
  if (Type < HARDWARE_DEVICE_PATH || Type > BBS_DEVICE_PATH || SubType >= NODE_SUBTYPES_PER_TYPE) {
    return NO_NODE_KIND_SLOT;
  }
  return (UINTN)(Type - HARDWARE_DEVICE_PATH) * NODE_SUBTYPES_PER_TYPE + SubType;
}

// Row number plus one for each slot; 0 where no row has that pair.
struct NODE_KIND_INDEX {
  UINT8 RowPlusOne[NODE_KIND_SLOT_COUNT];
};

// The index of the first Count rows; rows later in the table never hide an earlier one.
template <typename ROW, UINTN Size>
constexpr NODE_KIND_INDEX BuildNodeKindIndex(const ROW (&Rows)[Size], UINTN Count) {
  NODE_KIND_INDEX Index = {};
  for (UINTN Row = Count; Row-- > 0;) {
    const UINTN Slot = NodeKindSlot(Rows[Row].Type, Rows[Row].SubType);
    if (Slot != NO_NODE_KIND_SLOT) Index.RowPlusOne[Slot] = (UINT8)(Row + 1);
  }
  return Index;
}

// TRUE when every one of the first Count rows has a slot, so the index finds them all.
template <typename ROW, UINTN Size>
constexpr bool EveryRowHasANodeKindSlot(const ROW (&Rows)[Size], UINTN Count) {
  for (UINTN Row = 0; Row < Count; Row++) {
    if (NodeKindSlot(Rows[Row].Type, Rows[Row].SubType) == NO_NODE_KIND_SLOT) return false;
  }
  return Count < 256;
}

// The row of (Type, SubType), or null.
template <typename ROW, UINTN Size>
inline const ROW *FindIndexedRow(const ROW (&Rows)[Size], const NODE_KIND_INDEX &Index, UINT8 Type,
                                 UINT8 SubType) {
  const UINTN Slot = NodeKindSlot(Type, SubType);
  if (Slot == NO_NODE_KIND_SLOT || Index.RowPlusOne[Slot] == 0) return nullptr;
  return &Rows[Index.RowPlusOne[Slot] - 1];
}
