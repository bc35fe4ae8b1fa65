// SPDX-License-Identifier: MIT
// The node builder and the shared builders behind the generic, vendor and PNP keywords.
#pragma once

#include "include/uefi.h"

// The largest node the 16-bit Length field can describe.
#define DEVICE_NODE_LENGTH_LIMIT 0xFFFFull

// What a parser builds its node with, handed down from the conversion that called it, so a
// conversion started during another (from a notify function or an allocation) has its own.
// A whole-path conversion keeps the path it joins here and sets InPlace: NewDeviceNode then
// places the node at the path's end, where it stays, instead of in a block of its own that
// would be copied there and released. All zero, every node gets a pool block of its own.
// What only a strict builder reports: a value the lenient conversions would change or drop.
enum NODE_BUILD_FAULT : UINT8 {
  NODE_BUILD_NO_FAULT,
  NODE_BUILD_NUMBER_TOO_LARGE,   // more than its field holds
  NODE_BUILD_MALFORMED_NUMBER,   // not one whole decimal or 0x hexadecimal number
  NODE_BUILD_MALFORMED_ADDRESS,  // an IPv4 or IPv6 address that does not read
  NODE_BUILD_MALFORMED_GUID,
};

// The commas of a parameter text the converter's scan keeps for the parser; most nodes have
// fewer.
#define PARAMETER_COMMAS_KEPT 8

struct NODE_BUILDER {
  UINT8 *Bytes;          // the path: pool memory, or null before the first byte
  UINTN Size;            // bytes of the path so far
  UINTN Capacity;        // bytes of the buffer
  UINTN FirstCapacity;   // bytes of the first buffer (at least what it must hold then)
  BOOLEAN GrowthFailed;  // the buffer could not grow to take a node
  BOOLEAN InPlace;       // nodes are built at the path's end
  // A strict builder notes the first fault of a parameter that is given (not empty) and where
  // it stands: Parameters is the parser's parameter text, ParametersPosition the character of
  // the whole text it starts at.
  BOOLEAN Strict;
  const CHAR16 *Parameters;
  UINTN ParametersPosition;
  // The converter's split of Parameters, made while it scanned the node: the offsets of its
  // commas outside parentheses, CommaCount of them, of which the first PARAMETER_COMMAS_KEPT
  // are kept, and its end. SplitParameters cuts there without searching; null once used or
  // when there is none.
  const UINT32 *Commas;
  UINTN CommaCount;
  CHAR16 *ParametersEnd;
  NODE_BUILD_FAULT Fault;
  UINTN FaultPosition;
};

// Both forms of the keyword parser Name: as the conversions call it with their builder
// (through BuildNodeOfRow), and as NodeParsingTable publishes it, building on a builder of its
// own.
#define DECLARE_NODE_PARSER(Name)                               \
  EFI_DEVICE_PATH_PROTOCOL *EFIAPI Name(CHAR16 *ParameterText); \
  EFI_DEVICE_PATH_PROTOCOL *Name(NODE_BUILDER *Builder, CHAR16 *ParameterText)

// Room for Length more bytes after Size: the buffer at least doubles when it grows. FALSE
// when it could not grow; the path is left as it was.
BOOLEAN ReservePathBytes(NODE_BUILDER *Path, UINTN Length);

// A zero-filled node of Length bytes with its header set, or null: at the end of the
// builder's path when it builds in place (the caller adds it to the path's Size), otherwise
// in a pool block of its own.
EFI_DEVICE_PATH_PROTOCOL *NewDeviceNode(NODE_BUILDER *Builder, UINT8 Type, UINT8 SubType,
                                        UINT16 Length);
// As NewDeviceNode, always in a pool block of its own: for a parser that resizes its node.
EFI_DEVICE_PATH_PROTOCOL *NewPoolDeviceNode(UINT8 Type, UINT8 SubType, UINT16 Length);
// As NewDeviceNode for a length computed from text: null when it exceeds
// DEVICE_NODE_LENGTH_LIMIT, so no node is ever cut short or written past.
EFI_DEVICE_PATH_PROTOCOL *NewSizedDeviceNode(NODE_BUILDER *Builder, UINT8 Type, UINT8 SubType,
                                             UINTN Length);
// The first Count parameters of a parser's ParameterText into Parameters, as Count calls of
// NextParameter from its start give them; returns the cursor after them. On the converter's
// text it cuts at the commas found while scanning, without searching again.
CHAR16 *SplitParameters(NODE_BUILDER *Builder, CHAR16 *ParameterText, CHAR16 **Parameters,
                        UINTN Count);
// Characters of a parameter, counted to at most TEXT_LENGTH_LIMIT + 1.
UINTN ParameterTextLength(const CHAR16 *Parameter);
// GUID text into the 16 bytes at Field, which may lie at any address; a rejected text leaves
// them as they were (and is a fault of a strict builder).
VOID TextToGuidField(NODE_BUILDER *Builder, const CHAR16 *Text, UINT8 *Field);

// The largest value of a field of Size bytes.
constexpr UINT64 FieldMaximum(UINTN Size) { return Size >= 8 ? ~0ull : (1ull << (8 * Size)) - 1; }
// TextToUintn of Text; a strict builder also notes a text that is no whole number or is above
// Maximum.
UINT64 BuildNumber(NODE_BUILDER *Builder, const CHAR16 *Text, UINT64 Maximum);
// NODE_WRITE of the number parameter Text into Field, checked against the field's width.
#define NODE_WRITE_NUMBER(Builder, Node, Layout, Field, Text) \
  NODE_WRITE(Node, Layout, Field, BuildNumber(Builder, Text, FieldMaximum(sizeof(Layout::Field))))
// TextToIpv4Address and TextToIpv6Address; a strict builder notes an address that does not read.
VOID BuildIpv4Address(NODE_BUILDER *Builder, const CHAR16 *Text, UINT8 *Address);
VOID BuildIpv6Address(NODE_BUILDER *Builder, const CHAR16 *Text, UINT8 *Address);

// A node whose every field is one number parameter: its header and, in the order its parser
// converts them, each field's parameter and place (offset in bits 5 to 0, below 64; size
// 1 << bits 7 and 6).
struct NUMBER_FIELD {
  UINT8 Parameter;
  UINT8 Place;
};
#define NUMBER_NODE_FIELDS 3
struct NUMBER_NODE {
  UINT8 Type;
  UINT8 SubType;
  UINT8 Length;
  UINT8 Count;  // fields, and parameters taken
  NUMBER_FIELD Fields[NUMBER_NODE_FIELDS];
};
constexpr UINT8 NumberFieldPlace(UINTN Offset, UINTN Size) {
  return (UINT8)(Offset | (Size == 8 ? 3 : Size == 4 ? 2 : Size == 2 ? 1 : 0) << 6);
}
// The field of Layout that the parameter numbered Parameter (from 0) fills.
#define NUMBER_FIELD_OF(Layout, Field, Parameter) \
  { Parameter, NumberFieldPlace(offsetof(Layout, Field), sizeof(Layout::Field)) }
// The node of Numbers: each field BuildNumber of its parameter against the field's width,
// stored little-endian. One body for every such keyword instead of a parser each.
EFI_DEVICE_PATH_PROTOCOL *ParseNumberNode(NODE_BUILDER *Builder, CHAR16 *ParameterText,
                                          const NUMBER_NODE &Numbers);

EFI_DEVICE_PATH_PROTOCOL *ParseGenericNode(NODE_BUILDER *Builder, UINT8 Type,
                                           CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *ParseVendorNode(NODE_BUILDER *Builder, CHAR16 *ParameterText, UINT8 Type,
                                          UINT8 SubType);
UINT32 TextToEisaId(const CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParsePnpAcpiNode(NODE_BUILDER *Builder, CHAR16 *ParameterText,
                                           UINT32 ProductNumber);
