// SPDX-License-Identifier: MIT
#include "devicepath/to_text/node_fit_checks.h"

#include "devicepath/node_kinds.h"
#include "devicepath/to_text/messaging_renderers.h"
#include "devicepath/to_text/node_rendering_table.h"
#include "devicepath/to_text/vendor_renderer.h"
#include "support/support.h"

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

// Whether a row's text carries every byte of a node that fits it: the fields it leaves out
// are zero, and its words and numbers stand for the values stored. One check per kind whose
// text can drop bytes; every fixed-form kind must also have exactly its layout's length.

// The reserved word at offset 4 of the Fibre, FibreEx, 1394, UART and Offset nodes is not
// printed, and reads back as 0.
static_assert(offsetof(FIBRECHANNEL_DEVICE_PATH, Reserved) == 4 &&
                  offsetof(FIBRECHANNELEX_DEVICE_PATH, Reserved) == 4 &&
                  offsetof(F1394_DEVICE_PATH, Reserved) == 4 &&
                  offsetof(UART_DEVICE_PATH, Reserved) == 4 &&
                  offsetof(MEDIA_RELATIVE_OFFSET_RANGE_DEVICE_PATH, Reserved) == 4,
              "the reserved words stand at offset 4");
BOOLEAN ReservedWordClear(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                          BOOLEAN AllowShortcuts) {
  return NODE_READ(Node, FIBRECHANNEL_DEVICE_PATH, Reserved) == 0 ? TRUE : FALSE;
}

// Primary/Secondary and Master/Slave stand for 0 and 1 only.
BOOLEAN AtaBytesHaveWords(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                          BOOLEAN AllowShortcuts) {
  return NODE_READ(Node, ATAPI_DEVICE_PATH, PrimarySecondary) <= 1 &&
                 NODE_READ(Node, ATAPI_DEVICE_PATH, SlaveMaster) <= 1
             ? TRUE
             : FALSE;
}

// Parity and stop bits print as letters and words for codes 0 to 5 and 0 to 3. A baud rate or
// data-bit count of 0 prints DEFAULT, which reads back as the defaults: a designed difference
// the callers report, kept in the keyword form.
BOOLEAN UartFieldsHaveText(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                           BOOLEAN AllowShortcuts) {
  return ReservedWordClear(Node, Length, AllowShortcuts) &&
                 NODE_READ(Node, UART_DEVICE_PATH, Parity) <= 5 &&
                 NODE_READ(Node, UART_DEVICE_PATH, StopBits) <= 3
             ? TRUE
             : FALSE;
}

// The checks, and the one each kind that needs one takes.
enum HOLD_CHECK : UINT8 { HOLD_ALWAYS, HOLD_ATA, HOLD_RESERVED_WORD, HOLD_UART };
constexpr NODE_TEXT_CHECK HoldChecks[] = {nullptr, AtaBytesHaveWords, ReservedWordClear,
                                          UartFieldsHaveText};

struct KIND_HOLD_CHECK {
  NODE_KIND_ID Kind;
  HOLD_CHECK Check;
};
constexpr KIND_HOLD_CHECK KindHoldChecks[] = {
    {NODE_KIND_Atapi, HOLD_ATA},
    {NODE_KIND_FibreChannel, HOLD_RESERVED_WORD},
    {NODE_KIND_FibreChannelEx, HOLD_RESERVED_WORD},
    {NODE_KIND_I1394, HOLD_RESERVED_WORD},
    {NODE_KIND_Uart, HOLD_UART},
    {NODE_KIND_OffsetRange, HOLD_RESERVED_WORD},
};

// Of each rendering row: the exact length of a fixed-form node (0: any), and its check.
struct ROW_HOLD_RULE {
  UINT8 FixedLength;
  HOLD_CHECK Check;
};
struct ROW_HOLD_RULES {
  ROW_HOLD_RULE Rows[NODE_RENDERING_ROW_COUNT];
};

constexpr ROW_HOLD_RULES BuildRowHoldRules() {
  ROW_HOLD_RULES Rules = {};
  for (const NODE_KIND_DESCRIPTION &Kind : NodeKindDescriptions) {
    if (Kind.Form == NODE_FIXED) Rules.Rows[Kind.RenderingRow].FixedLength = (UINT8)Kind.LayoutSize;
  }
  for (const KIND_HOLD_CHECK &Entry : KindHoldChecks) {
    Rules.Rows[NodeKindDescriptions[Entry.Kind].RenderingRow].Check = Entry.Check;
  }
  return Rules;
}
constexpr ROW_HOLD_RULES RowHoldRules = BuildRowHoldRules();

constexpr bool FixedLayoutsFitAByte() {
  for (const NODE_KIND_DESCRIPTION &Kind : NodeKindDescriptions) {
    if (Kind.Form == NODE_FIXED && Kind.LayoutSize > 0xFF) return false;
  }
  return true;
}
static_assert(FixedLayoutsFitAByte(), "a fixed layout's length is kept in a byte");

}  // namespace

BOOLEAN NodeFitsRenderer(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                         BOOLEAN AllowShortcuts) {
  const NODE_RENDERING_ENTRY *Entry = FindNodeRenderingEntry(Node->Type, Node->SubType);
  return Entry == nullptr ? FALSE : NodeFitsRow(Entry, Node, Length, AllowShortcuts);
}

BOOLEAN NodeFitsRow(const NODE_RENDERING_ENTRY *Entry, const EFI_DEVICE_PATH_PROTOCOL *Node,
                    UINTN Length, BOOLEAN AllowShortcuts) {
  const UINTN Row = (UINTN)(Entry - NodeRenderingTable);
  if (Length < RowMinimumLengths[Row]) return FALSE;
  return RowFitChecks[Row] == nullptr ? TRUE : RowFitChecks[Row](Node, Length, AllowShortcuts);
}

BOOLEAN MessagingNodeFitsRenderer(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length) {
  // The vendor node is rendered by the shared vendor renderer, with its own needs.
  if (Node->Type != MESSAGING_DEVICE_PATH || Node->SubType == MSG_VENDOR_DP) return FALSE;
  return NodeFitsRenderer(Node, Length, FALSE);
}

BOOLEAN NodeTextHoldsEveryByte(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                               BOOLEAN AllowShortcuts) {
  const NODE_RENDERING_ENTRY *Entry = FindNodeRenderingEntry(Node->Type, Node->SubType);
  return Entry == nullptr ? FALSE : NodeTextHoldsRow(Entry, Node, Length, AllowShortcuts);
}

BOOLEAN NodeTextHoldsRow(const NODE_RENDERING_ENTRY *Entry, const EFI_DEVICE_PATH_PROTOCOL *Node,
                         UINTN Length, BOOLEAN AllowShortcuts) {
  const ROW_HOLD_RULE &Rule = RowHoldRules.Rows[Entry - NodeRenderingTable];
  if (Rule.FixedLength != 0 && Length != Rule.FixedLength) return FALSE;
  return Rule.Check == HOLD_ALWAYS ? TRUE : HoldChecks[Rule.Check](Node, Length, AllowShortcuts);
}
