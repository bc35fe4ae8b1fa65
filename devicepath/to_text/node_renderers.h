// SPDX-License-Identifier: MIT
// The renderer of every node kind, declared from the kinds' list.
#pragma once

#include "devicepath/node_kinds.h"
#include "devicepath/to_text/text_pool.h"

#define DECLARE_NODE_RENDERER(Name, Row, Type, SubType, Layout, Renderer, ...)                     \
  VOID EFIAPI Renderer(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly, \
                       BOOLEAN AllowShortcuts);
DEVICE_PATH_NODE_KINDS(DECLARE_NODE_RENDERER, NO_NODE_ROW, NO_NODE_ROW)
#undef DECLARE_NODE_RENDERER

// The generic form of a node (its type keyword or Path, the subtype, its data as hex), which
// parses back to every byte: for a node whose keyword form cannot carry all of them.
VOID AppendGenericNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Size);
