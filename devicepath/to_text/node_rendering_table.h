// SPDX-License-Identifier: MIT
// The node rendering table: (Type, SubType) to renderer, and the generic type keywords.
#pragma once

#include "devicepath/node_kinds.h"
#include "devicepath/to_text/node_kind_index.h"
#include "devicepath/to_text/text_pool.h"

typedef VOID(EFIAPI *NODE_RENDERER)(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                    BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);

struct NODE_RENDERING_ENTRY {
  UINT8 Type;
  UINT8 SubType;
  NODE_RENDERER Renderer;
};

struct NODE_TYPE_NAME_ENTRY {
  UINT8 Type;
  const CHAR16 *Name;
};

// One row per node kind of devicepath/node_kinds.h.
#define NODE_RENDERING_ROW_COUNT ((UINTN)NODE_KIND_COUNT)

// The kinds' rows in their rendering order, and an all-zero row.
extern "C" const NODE_RENDERING_ENTRY NodeRenderingTable[NODE_RENDERING_ROW_COUNT + 1];
// The five generic type keywords of the kinds' list and an all-zero row.
extern "C" const NODE_TYPE_NAME_ENTRY NodeTypeNameTable[6];

// The first row of each (Type, SubType) slot of NodeRenderingTable.
extern const NODE_KIND_INDEX NodeRenderingRowIndex;

// The first row of (Type, SubType), found by a direct index; null when there is none.
inline const NODE_RENDERING_ENTRY *FindNodeRenderingEntry(UINT8 Type, UINT8 SubType) {
  return FindIndexedRow(NodeRenderingTable, NodeRenderingRowIndex, Type, SubType);
}
// The generic keyword of a node type 1 to 5; null for any other type.
const CHAR16 *FindNodeTypeName(UINT8 Type);
