// SPDX-License-Identifier: MIT
#include "devicepath/to_text/node_fit_checks.h"

#include "devicepath/node_kinds.h"
#include "devicepath/to_text/messaging_renderers.h"
#include "devicepath/to_text/node_rendering_table.h"
#include "devicepath/to_text/vendor_renderer.h"

namespace {

typedef BOOLEAN (*NODE_TEXT_CHECK)(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                                   BOOLEAN AllowShortcuts);

// TRUE when Count NUL-terminated 8-bit strings start at Offset and all end before Length.
BOOLEAN AsciiStringsEndInside(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Offset, UINTN Length,
                              UINTN Count) {
  for (UINTN Position = Offset; Position < Length && Count > 0; Position++) {
    if (NodeAddress(Node)[Position] == 0) Count--;
  }
  return Count == 0 ? TRUE : FALSE;
}

BOOLEAN AcpiExStringsEndInside(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                               BOOLEAN AllowShortcuts) {
  return AsciiStringsEndInside(Node, sizeof(ACPI_EXTENDED_HID_DEVICE_PATH), Length, 3);
}

BOOLEAN BbsDescriptionEndsInside(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                                 BOOLEAN AllowShortcuts) {
  return AsciiStringsEndInside(Node, sizeof(BBS_BBS_DEVICE_PATH), Length, 1);
}

// The target name prints up to its NUL, which must lie inside the node.
BOOLEAN IscsiTargetNameEndsInside(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                                  BOOLEAN AllowShortcuts) {
  return AsciiStringsEndInside(Node, sizeof(ISCSI_DEVICE_PATH), Length, 1);
}

// The path is UTF-16; its NUL must be a whole 16-bit unit inside the node.
BOOLEAN FilePathEndsInside(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                           BOOLEAN AllowShortcuts) {
  for (UINTN Position = sizeof(FILEPATH_DEVICE_PATH); Position + 2 <= Length; Position += 2) {
    if (ReadUnaligned16(NodeAddress(Node) + Position) == 0) return TRUE;
  }
  return FALSE;
}

BOOLEAN VendorFieldsInside(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                           BOOLEAN AllowShortcuts) {
  return Length >= VendorNodeNeededLength(Node, AllowShortcuts) ? TRUE : FALSE;
}

// The minimum lengths and checks of the kinds, in the order of the kinds' list.
#define KIND_MINIMUM_LENGTH(Name, Row, Type, SubType, Layout, Renderer, MinimumLength, ...) \
  MinimumLength,
constexpr UINT16 KindMinimumLengths[NODE_KIND_COUNT] = {
    DEVICE_PATH_NODE_KINDS(KIND_MINIMUM_LENGTH, NO_NODE_ROW, NO_NODE_ROW)};
#define NO_FIT_CHECK nullptr
#define KIND_FIT_CHECK(Name, Row, Type, SubType, Layout, Renderer, MinimumLength, FitCheck, Form) \
  FitCheck,
constexpr NODE_TEXT_CHECK KindFitChecks[NODE_KIND_COUNT] = {
    DEVICE_PATH_NODE_KINDS(KIND_FIT_CHECK, NO_NODE_ROW, NO_NODE_ROW)};

// The same, row for row with NodeRenderingTable, found through its index.
#define ROW_MINIMUM_LENGTH(Name, ...) KindMinimumLengths[KindAtRenderingRow(NODE_KIND_##Name)],
constexpr UINT16 RowMinimumLengths[NODE_RENDERING_ROW_COUNT] = {
    DEVICE_PATH_NODE_KINDS(ROW_MINIMUM_LENGTH, NO_NODE_ROW, NO_NODE_ROW)};
#define ROW_FIT_CHECK(Name, ...) KindFitChecks[KindAtRenderingRow(NODE_KIND_##Name)],
constexpr NODE_TEXT_CHECK RowFitChecks[NODE_RENDERING_ROW_COUNT] = {
    DEVICE_PATH_NODE_KINDS(ROW_FIT_CHECK, NO_NODE_ROW, NO_NODE_ROW)};

}  // namespace

BOOLEAN NodeFitsRenderer(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                         BOOLEAN AllowShortcuts) {
  const NODE_RENDERING_ENTRY *Entry = FindNodeRenderingEntry(Node->Type, Node->SubType);
  if (Entry == nullptr) return FALSE;
  const UINTN Row = (UINTN)(Entry - NodeRenderingTable);
  if (Length < RowMinimumLengths[Row]) return FALSE;
  return RowFitChecks[Row] == nullptr ? TRUE : RowFitChecks[Row](Node, Length, AllowShortcuts);
}

BOOLEAN MessagingNodeFitsRenderer(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length) {
  // The vendor node is rendered by the shared vendor renderer, with its own needs.
  if (Node->Type != MESSAGING_DEVICE_PATH || Node->SubType == MSG_VENDOR_DP) return FALSE;
  return NodeFitsRenderer(Node, Length, FALSE);
}
