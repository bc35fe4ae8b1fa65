// SPDX-License-Identifier: MIT
// Whether a node is long enough for the renderer of its row: its Length covers every fixed
// field the renderer reads and every text the renderer prints up to a NUL ends inside it.
#pragma once

#include "devicepath/to_text/node_rendering_table.h"

// Node has a row in NodeRenderingTable; Length is its stored Length, at least 4, and the
// node lies inside the caller's buffer. AllowShortcuts matters for the messaging vendor
// shortcuts that read fields after the GUID.
BOOLEAN NodeFitsRenderer(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                         BOOLEAN AllowShortcuts);

// Both checks in one: whether the node fits its row's renderer and whether that text holds it.
// A hold check's BOOLEAN is the result for a node that fits.
enum ROW_CHECK_RESULT : UINT8 {
  ROW_TEXT_LOSES_BYTES = FALSE,  // fits, but its text cannot carry every byte
  ROW_TEXT_HOLDS_NODE = TRUE,    // fits, and its text carries every byte
  ROW_DOES_NOT_FIT,              // too short for the renderer, or a text without its NUL
};
ROW_CHECK_RESULT CheckNodeAgainstRow(const NODE_RENDERING_ENTRY *Entry,
                                     const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                                     BOOLEAN AllowShortcuts);
