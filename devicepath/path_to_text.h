// SPDX-License-Identifier: MIT
// Binary device path to text. The input is a pointer and a size in bytes: every node is
// checked against the buffer and against its renderer's needs before it is read, so nothing
// outside the caller's buffer is ever read.
#pragma once

#include "include/uefi.h"

// What the converter made of one node.
enum NODE_VERDICT : UINT8 {
  NODE_RENDERED,          // passed its row's checks and was rendered by its renderer
  NODE_WITHOUT_ROW,       // no row for its (Type, SubType): rendered generically
  NODE_FAILS_CHECKS,      // too short for its renderer, or a text without its NUL: generic
  NODE_BAD_LENGTH,        // Length below 4 or past the buffer: its bytes inside the buffer
                          // are rendered generically and the walk stops there
  NODE_HEADER_TRUNCATED,  // fewer than 4 bytes left: nothing to render, the walk stops
  NODE_END_OF_PATH,       // the End-of-entire-path node: the walk stops, no text
  NODE_TEXT_LOSES_BYTES,  // fits its renderer, but that text cannot carry all of its bytes:
                          // rendered generically
};

// Findings of a whole-path conversion, or-ed together.
#define PATH_TEXT_NO_END_NODE 0x1u    // the buffer ended without an End-of-entire-path node
#define PATH_TEXT_BAD_LENGTH 0x2u     // a node's Length or header did not fit; walk cut short
#define PATH_TEXT_GENERIC_NODES 0x4u  // some node had no row, failed its checks or lost bytes

struct PATH_NODE_REPORT {
  UINTN Offset;  // of the node from the start of the path, in bytes
  UINT8 Type;    // 0 when the header is truncated
  UINT8 SubType;
  UINT16 Length;  // as stored
  NODE_VERDICT Verdict;
  UINTN TextStart;  // the node's text: characters [TextStart, TextStart + TextCount)
  UINTN TextCount;  // of the whole text, the "/" before it not included
};

// Called once per node examined, in path order, the End-of-entire-path node included.
typedef VOID (*PATH_NODE_VISITOR)(VOID *Context, const PATH_NODE_REPORT *Report);

// What the converter would do with the node at Node, Available bytes before the buffer's end.
NODE_VERDICT CheckDevicePathNode(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Available,
                                 BOOLEAN AllowShortcuts);

// Converts the path of PathSize bytes at Path. Nodes of one instance are joined by "/", an
// end-of-instance node renders ",", and the walk stops at the End-of-entire-path node.
// On EFI_SUCCESS *Text is a NUL-terminated text (never null, possibly empty) that the caller
// releases with FreePool, and *Findings (when not null) tells what was wrong with the path.
// EFI_OUT_OF_RESOURCES: the text could not be grown; *Text is null and nothing is held.
// EFI_INVALID_PARAMETER: Text is null, or Path is null while PathSize is not 0.
// Visitor, when not null, is told about every node.
EFI_STATUS DevicePathToText(const VOID *Path, UINTN PathSize, BOOLEAN DisplayOnly,
                            BOOLEAN AllowShortcuts, CHAR16 **Text, UINT32 *Findings,
                            PATH_NODE_VISITOR Visitor, VOID *Context);

// Converts the one node at Node, Available bytes before the buffer's end, as the whole-path
// converter would show it (any node type, the End nodes included, goes through the same
// checks; a node without a row renders generically). Results as for DevicePathToText;
// *Verdict, when not null, receives the node's verdict.
EFI_STATUS DevicePathNodeToText(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Available,
                                BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts, CHAR16 **Text,
                                NODE_VERDICT *Verdict);
