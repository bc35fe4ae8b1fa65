// The node builder and the shared builders behind the generic, vendor and PNP keywords.
#pragma once

#include "include/uefi.h"

// The largest node the 16-bit Length field can describe.
#define DEVICE_NODE_LENGTH_LIMIT 0xFFFFull

// The path a whole-path conversion is building. While NodeBuildTarget points at one,
// NewDeviceNode places the node at the path's end, where it stays, instead of in a block of
// its own that would be copied there and released.
struct NODE_BUILD_TARGET {
  UINT8 *Bytes;          // pool memory, or null before the first byte
  UINTN Size;            // bytes of the path so far
  UINTN Capacity;        // bytes of the buffer
  BOOLEAN GrowthFailed;  // the buffer could not grow to take a node
};
extern NODE_BUILD_TARGET *NodeBuildTarget;

// Room for Length more bytes after Size: the buffer at least doubles when it grows. FALSE
// when it could not grow; the path is left as it was.
BOOLEAN ReservePathBytes(NODE_BUILD_TARGET *Path, UINTN Length);

// A zero-filled node of Length bytes with its header set, or null: at the end of the
// NodeBuildTarget path when one is set (the caller adds it to the path's Size), otherwise in
// a pool block of its own.
EFI_DEVICE_PATH_PROTOCOL *NewDeviceNode(UINT8 Type, UINT8 SubType, UINT16 Length);
// As NewDeviceNode, always in a pool block of its own: for a parser that resizes its node.
EFI_DEVICE_PATH_PROTOCOL *NewPoolDeviceNode(UINT8 Type, UINT8 SubType, UINT16 Length);
// As NewDeviceNode for a length computed from text: null when it exceeds
// DEVICE_NODE_LENGTH_LIMIT, so no node is ever cut short or written past.
EFI_DEVICE_PATH_PROTOCOL *NewSizedDeviceNode(UINT8 Type, UINT8 SubType, UINTN Length);
// Characters of a parameter, counted to at most TEXT_LENGTH_LIMIT + 1.
UINTN ParameterTextLength(const CHAR16 *Parameter);
// GUID text into the 16 bytes at Field, which may lie at any address; a rejected text leaves
// them as they were.
VOID TextToGuidField(const CHAR16 *Text, UINT8 *Field);

EFI_DEVICE_PATH_PROTOCOL *ParseGenericNode(UINT8 Type, CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *ParseVendorNode(CHAR16 *ParameterText, UINT8 Type, UINT8 SubType);
UINT32 TextToEisaId(const CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParsePnpAcpiNode(CHAR16 *ParameterText, UINT32 ProductNumber);
