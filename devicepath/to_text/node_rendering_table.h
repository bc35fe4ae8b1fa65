// The node rendering table: (Type, SubType) to renderer, and the generic type keywords.
#pragma once

#include "text_pool.h"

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

#define NODE_RENDERING_ROW_COUNT 49

// 49 rows and an all-zero row.
extern "C" const NODE_RENDERING_ENTRY NodeRenderingTable[NODE_RENDERING_ROW_COUNT + 1];
// Five rows and an all-zero row.
extern "C" const NODE_TYPE_NAME_ENTRY NodeTypeNameTable[6];
