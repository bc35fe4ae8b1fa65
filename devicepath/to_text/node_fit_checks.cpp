// SPDX-License-Identifier: MIT
#include "devicepath/to_text/node_fit_checks.h"

#include "devicepath/node_kinds.h"
#include "devicepath/nodes/acpi_nodes.h"
#include "devicepath/to_text/messaging_renderers.h"
#include "devicepath/to_text/node_rendering_table.h"
#include "devicepath/to_text/sas_topology_text.h"
#include "devicepath/to_text/vendor_renderer.h"
#include "support/support.h"

namespace {

// The position of the first NUL byte from Position on before Length; Length when there is none.
UINTN NulInside(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Position, UINTN Length) {
  while (Position < Length && NodeAddress(Node)[Position] != 0) Position++;
  return Position;
}

BOOLEAN BytesZero(const UINT8 *Bytes, UINTN Count) {
  for (UINTN Index = 0; Index < Count; Index++) {
    if (Bytes[Index] != 0) return FALSE;
  }
  return TRUE;
}

// Whether Count characters of Width bytes each at Text read back whole as one parameter of a
// node's text: no NUL, parentheses that pair up (a lone ")" ends the node), and no comma
// outside them (which would start the next parameter). A file name, printed alone, also holds
// no "/" outside them, and its first "(" follows a backslash (else the name is a keyword).
// Out of line, so that the file path's scan keeps its own registers wherever the compiler folds
// the checks around it together.
__attribute__((noinline)) BOOLEAN ReadsBackWhole(const UINT8 *Text, UINTN Width, UINTN Count,
                                                 BOOLEAN FileName) {
  UINTN Depth = 0;
  BOOLEAN Backslash = FileName == FALSE ? TRUE : FALSE;
  for (UINTN Index = 0; Index < Count; Index++) {
    const UINT16 Character = Width == 1 ? Text[Index] : ReadUnaligned16(Text + 2 * Index);
    // Of the characters that matter, all but the NUL and the backslash lie from "(" to "/",
    // so most characters of a text take two comparisons.
    if (Character > u'/' || (Character < u'(' && Character != 0)) {
      if (Character == u'\\') Backslash = TRUE;
      continue;
    }
    if (Character == 0) return FALSE;
    if (Depth == 0 && (Character == u',' || (Character == u'/' && FileName != FALSE))) {
      return FALSE;
    }
    if (Character == u'(' && Depth++ == 0 && Backslash == FALSE) return FALSE;
    if (Character == u')' && Depth-- == 0) return FALSE;
  }
  return Depth == 0 ? TRUE : FALSE;
}

BOOLEAN IsOneParameter(const UINT8 *Text, UINTN Width, UINTN Count) {
  return ReadsBackWhole(Text, Width, Count, FALSE);
}

// The checks of a kind whose renderer needs more than its minimum length, named in the kinds'
// list: each tells whether the node fits and whether its text holds it, together.

// The 8-bit text at Offset prints up to its NUL, which must lie inside the node; it reads back
// when that NUL ends the node and the text is one parameter.
ROW_CHECK_RESULT TextEndsNode(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Offset, UINTN Length) {
  const UINTN End = NulInside(Node, Offset, Length);
  if (End == Length) return ROW_DOES_NOT_FIT;
  return End + 1 == Length
             ? (ROW_CHECK_RESULT)IsOneParameter(NodeAddress(Node) + Offset, 1, End - Offset)
             : ROW_TEXT_LOSES_BYTES;
}

// The three strings print up to their NULs, inside the node; they are parameters and end the
// node. A compressed ID prints as three letters and a product number, which leave out bit 15;
// the short AcpiExp form (a UID string alone) has no numeric UID.
ROW_CHECK_RESULT AcpiExRowCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                                BOOLEAN AllowShortcuts) {
  BOOLEAN Holds = ((NODE_READ(Node, ACPI_EXTENDED_HID_DEVICE_PATH, HID) |
                    NODE_READ(Node, ACPI_EXTENDED_HID_DEVICE_PATH, CID)) &
                   0x8000) == 0
                      ? TRUE
                      : FALSE;
  UINTN Position = sizeof(ACPI_EXTENDED_HID_DEVICE_PATH);
  UINTN Empty = 0;  // bit N: string N is empty
  for (UINTN String = 0; String < 3; String++) {
    const UINTN End = NulInside(Node, Position, Length);
    if (End == Length) return ROW_DOES_NOT_FIT;
    if (End == Position) Empty |= (UINTN)1 << String;
    if (IsOneParameter(NodeAddress(Node) + Position, 1, End - Position) == FALSE) Holds = FALSE;
    Position = End + 1;
  }
  if (Position != Length) return ROW_TEXT_LOSES_BYTES;
  // Only the UID string: the AcpiExp form.
  if (Empty == 5 && NODE_READ(Node, ACPI_EXTENDED_HID_DEVICE_PATH, UID) != 0) {
    return ROW_TEXT_LOSES_BYTES;
  }
  return (ROW_CHECK_RESULT)Holds;
}

ROW_CHECK_RESULT VendorRowCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                                BOOLEAN AllowShortcuts) {
  if (Length < VendorNodeNeededLength(Node, AllowShortcuts)) return ROW_DOES_NOT_FIT;
  return (ROW_CHECK_RESULT)VendorTextHoldsNode(Node, Length, AllowShortcuts);
}

// The target name is a text that ends the node. Only login-option bits 1, 3, 11 and 12 print,
// and bit 11 (no authentication) hides bit 12; every network protocol but 0 prints reserved (1).
ROW_CHECK_RESULT IscsiRowCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                               BOOLEAN AllowShortcuts) {
  const ROW_CHECK_RESULT Name = TextEndsNode(Node, sizeof(ISCSI_DEVICE_PATH), Length);
  if (Name != ROW_TEXT_HOLDS_NODE) return Name;
  const UINT16 Options = NODE_READ(Node, ISCSI_DEVICE_PATH, LoginOption);
  constexpr UINT16 Printed = ISCSI_HEADER_DIGEST_CRC32C | ISCSI_DATA_DIGEST_CRC32C |
                             ISCSI_AUTHENTICATION_NONE | ISCSI_AUTHENTICATION_CHAP_UNI;
  constexpr UINT16 Authentication = ISCSI_AUTHENTICATION_NONE | ISCSI_AUTHENTICATION_CHAP_UNI;
  return (Options & ~Printed) != 0 || (Options & Authentication) == Authentication ||
                 NODE_READ(Node, ISCSI_DEVICE_PATH, NetworkProtocol) > 1
             ? ROW_TEXT_LOSES_BYTES
             : ROW_TEXT_HOLDS_NODE;
}

// The path is printed alone, so it must read back as a file path node by itself: not empty,
// no blank at either end (blanks around a node's text are not part of it), no separator, and
// parentheses only after a backslash (so that the name is no keyword), pairing up, with no
// separator outside them; nothing after its NUL.
BOOLEAN FilePathReadsBack(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length) {
  // The path fills the node: its NUL is the last unit and the one scan below finds no other.
  const UINT8 *Path = NodeAddress(Node) + sizeof(FILEPATH_DEVICE_PATH);
  if (Length < sizeof(FILEPATH_DEVICE_PATH) + 4 || Length % 2 != 0) return FALSE;
  const UINTN Count = (Length - sizeof(FILEPATH_DEVICE_PATH)) / 2 - 1;
  if (ReadUnaligned16(Path + 2 * Count) != 0) return FALSE;
  const UINT16 First = ReadUnaligned16(Path);
  const UINT16 Last = ReadUnaligned16(Path + 2 * (Count - 1));
  if (First == u' ' || First == u'\t' || Last == u' ' || Last == u'\t') return FALSE;
  return ReadsBackWhole(Path, sizeof(CHAR16), Count, TRUE);
}

// The path is UTF-16 and prints up to its NUL, which must be a whole 16-bit unit inside the
// node. A path that reads back ends with its NUL in its last unit, so it fits without a scan of
// its own; only one that does not read back needs that scan for its verdict.
ROW_CHECK_RESULT FilePathRowCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                                  BOOLEAN AllowShortcuts) {
  if (FilePathReadsBack(Node, Length)) return ROW_TEXT_HOLDS_NODE;
  for (UINTN Position = sizeof(FILEPATH_DEVICE_PATH); Position + 2 <= Length; Position += 2) {
    if (ReadUnaligned16(NodeAddress(Node) + Position) == 0) return ROW_TEXT_LOSES_BYTES;
  }
  return ROW_DOES_NOT_FIT;
}

// The description is a text that ends the node.
ROW_CHECK_RESULT BbsRowCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                             BOOLEAN AllowShortcuts) {
  return TextEndsNode(Node, sizeof(BBS_BBS_DEVICE_PATH), Length);
}

// Those checks, by rendering row: a switch rather than a table of the checks' addresses, so
// that no row needs a pointer (and a relocation of the image), and a check called from here
// alone can be compiled into it.
#define FIT_CASE_FOR_NO_FIT_CHECK ~, FIT_CASE_NONE
#define FIT_CASE_SECOND(First, Second, ...) Second
#define FIT_CASE_CHOOSE(...) FIT_CASE_SECOND(__VA_ARGS__, FIT_CASE_CALL, ~)
#define FIT_CASE_NONE(Row, FitCheck)
#define FIT_CASE_CALL(Row, FitCheck) \
  case Row:                          \
    return FitCheck(Node, Length, AllowShortcuts);
#define ROW_FIT_CASE(Name, Row, Type, SubType, Layout, Renderer, MinimumLength, FitCheck, Form) \
  FIT_CASE_CHOOSE(FIT_CASE_FOR_##FitCheck)(Row, FitCheck)
ROW_CHECK_RESULT RunRowCheck(UINTN Row, const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                             BOOLEAN AllowShortcuts) {
  switch (Row) { DEVICE_PATH_NODE_KINDS(ROW_FIT_CASE, NO_NODE_ROW, NO_NODE_ROW) }
  return ROW_TEXT_HOLDS_NODE;
}

// The other kinds fit once they hold their fixed fields. Whether a row's text carries every
// byte of a node that fits it: the fields it leaves out are zero, and its words and numbers
// stand for the values stored. One check per kind whose text can drop bytes; every fixed-form
// kind must also have exactly its layout's length.

// A HID outside PNP prints as a number, which the Acpi keyword does not take.
BOOLEAN AcpiHidIsPnp(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length) {
  return (NODE_READ(Node, ACPI_HID_DEVICE_PATH, HID) & 0xFFFF) == PNP_VENDOR_HALF ? TRUE : FALSE;
}

// Only whole further addresses print.
BOOLEAN AcpiAdrFillsNode(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length) {
  return (Length - sizeof(ACPI_ADR_DEVICE_PATH)) % sizeof(UINT32) == 0 ? TRUE : FALSE;
}

BOOLEAN SasExTopologyHasText(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length) {
  return SasTopologyHasText(NODE_READ(Node, SASEX_DEVICE_PATH, DeviceTopology));
}

// Interface types 0 and 1 print the first six address bytes.
BOOLEAN MacAddressPrinted(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length) {
  if (NODE_READ(Node, MAC_ADDR_DEVICE_PATH, IfType) > 1) return TRUE;
  return BytesZero(
      NODE_FIELD_ADDRESS(Node, MAC_ADDR_DEVICE_PATH, MacAddress) + ETHERNET_ADDRESS_SIZE,
      sizeof(MAC_ADDR_DEVICE_PATH::MacAddress) - ETHERNET_ADDRESS_SIZE);
}

// The serial number is whole characters, printed up to a NUL, and one parameter.
BOOLEAN UsbWwidSerialPrinted(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length) {
  const UINTN SerialBytes = Length - sizeof(USB_WWID_DEVICE_PATH);
  return SerialBytes % sizeof(CHAR16) == 0
             ? IsOneParameter(NodeAddress(Node) + sizeof(USB_WWID_DEVICE_PATH), sizeof(CHAR16),
                              SerialBytes / 2)
             : FALSE;
}

// Whole server slots, at least one (Dns() builds no node); the flag prints as the address
// family (1 for IPv6), and an IPv4 server prints the first four bytes of its slot.
BOOLEAN DnsTextHoldsNode(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length) {
  const UINTN Slots = Length - sizeof(DNS_DEVICE_PATH);
  if (Slots == 0 || Slots % DNS_SERVER_ADDRESS_SIZE != 0) return FALSE;
  const UINT8 Family = NODE_READ(Node, DNS_DEVICE_PATH, IsIPv6);
  if (Family != 0) return Family == 1 ? TRUE : FALSE;
  for (UINTN Position = sizeof(DNS_DEVICE_PATH) + 4; Position < Length;
       Position += DNS_SERVER_ADDRESS_SIZE) {
    if (BytesZero(NodeAddress(Node) + Position, DNS_SERVER_ADDRESS_SIZE - 4) == FALSE) return FALSE;
  }
  return TRUE;
}

// The URI prints up to a NUL and is one parameter.
BOOLEAN UriIsOneParameter(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length) {
  return IsOneParameter(NodeAddress(Node) + sizeof(URI_DEVICE_PATH), 1,
                        Length - sizeof(URI_DEVICE_PATH));
}

// The SSID prints up to its NUL, is one parameter, and only zero bytes follow it.
BOOLEAN WiFiSsidPrinted(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length) {
  constexpr UINTN Start = offsetof(WIFI_DEVICE_PATH, SSId);
  constexpr UINTN Limit = NODE_FIELD_END(WIFI_DEVICE_PATH, SSId);
  const UINTN End = NulInside(Node, Start, Limit);
  return IsOneParameter(NodeAddress(Node) + Start, 1, End - Start) &&
                 BytesZero(NodeAddress(Node) + End, Limit - End)
             ? TRUE
             : FALSE;
}

// The partition-format byte is not printed (the parser sets 1 for MBR, 2 for GPT, 0 otherwise);
// an MBR signature prints four bytes, a GPT one sixteen, any other type none.
static_assert(MBR_TYPE_PCAT == SIGNATURE_TYPE_MBR &&
                  MBR_TYPE_EFI_PARTITION_TABLE_HEADER == SIGNATURE_TYPE_GUID,
              "each printed signature type's partition format has its number");
BOOLEAN HardDriveTextHoldsNode(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length) {
  const UINT8 SignatureType = NODE_READ(Node, HARDDRIVE_DEVICE_PATH, SignatureType);
  const UINTN Printed = SignatureType == SIGNATURE_TYPE_MBR    ? 4
                        : SignatureType == SIGNATURE_TYPE_GUID ? 16
                                                               : 0;
  const UINT8 Format = Printed != 0 ? SignatureType : 0;
  if (NODE_READ(Node, HARDDRIVE_DEVICE_PATH, MBRType) != Format) return FALSE;
  return BytesZero(NODE_FIELD_ADDRESS(Node, HARDDRIVE_DEVICE_PATH, Signature) + Printed,
                   sizeof(HARDDRIVE_DEVICE_PATH::Signature) - Printed);
}

// The checks, and the one each kind that needs one takes. The first ones are bounds on bytes
// of the node (ByteBounds), the others code (RunHoldCheck).
enum HOLD_CHECK : UINT8 {
  HOLD_ALWAYS,
  HOLD_ATA,
  HOLD_RESERVED_WORD,
  HOLD_UART,
  HOLD_IPV4,
  HOLD_IPV6,
  HOLD_BOUNDS_END,
  HOLD_ACPI = HOLD_BOUNDS_END,
  HOLD_ACPI_ADR,
  HOLD_SAS_EX,
  HOLD_MAC,
  HOLD_USB_WWID,
  HOLD_DNS,
  HOLD_URI,
  HOLD_WIFI,
  HOLD_HARD_DRIVE,
  HOLD_BY_ROW,  // a kind with a fit check: RunRowCheck
  // Or-ed into a fixed-form row's check: its Length must be its minimum length, its layout's.
  HOLD_EXACT_LENGTH = 0x80,
};

// A switch rather than a table of the checks' addresses, as for the row checks; every check
// has its case (-Wswitch), those not in code none of their own.
BOOLEAN RunHoldCheck(HOLD_CHECK Check, const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length) {
  switch (Check) {
    case HOLD_ACPI:
      return AcpiHidIsPnp(Node, Length);
    case HOLD_ACPI_ADR:
      return AcpiAdrFillsNode(Node, Length);
    case HOLD_SAS_EX:
      return SasExTopologyHasText(Node, Length);
    case HOLD_MAC:
      return MacAddressPrinted(Node, Length);
    case HOLD_USB_WWID:
      return UsbWwidSerialPrinted(Node, Length);
    case HOLD_DNS:
      return DnsTextHoldsNode(Node, Length);
    case HOLD_URI:
      return UriIsOneParameter(Node, Length);
    case HOLD_WIFI:
      return WiFiSsidPrinted(Node, Length);
    case HOLD_HARD_DRIVE:
      return HardDriveTextHoldsNode(Node, Length);
    case HOLD_ALWAYS:
    case HOLD_ATA:
    case HOLD_RESERVED_WORD:
    case HOLD_UART:
    case HOLD_IPV4:
    case HOLD_IPV6:
    case HOLD_BY_ROW:
    case HOLD_EXACT_LENGTH:
      break;
  }
  return TRUE;
}

// Count bytes of the node from Offset, each at most Max; a bound of no bytes says instead that
// the node's Length is Max (a fixed-form kind whose renderer reads less than its layout).
struct BYTE_BOUND {
  UINT8 Offset;
  UINT8 Count;
  UINT8 Max;
};
struct CHECK_BYTE_BOUND {
  HOLD_CHECK Check;
  BYTE_BOUND Bound;
};
static_assert(offsetof(FIBRECHANNEL_DEVICE_PATH, Reserved) == 4 &&
                  offsetof(FIBRECHANNELEX_DEVICE_PATH, Reserved) == 4 &&
                  offsetof(F1394_DEVICE_PATH, Reserved) == 4 &&
                  offsetof(UART_DEVICE_PATH, Reserved) == 4 &&
                  offsetof(MEDIA_RELATIVE_OFFSET_RANGE_DEVICE_PATH, Reserved) == 4,
              "the reserved words stand at offset 4");
static_assert(NODE_FIELD_END(ATAPI_DEVICE_PATH, PrimarySecondary) ==
                      offsetof(ATAPI_DEVICE_PATH, SlaveMaster) &&
                  NODE_FIELD_END(IPv4_DEVICE_PATH, LocalPort) ==
                      offsetof(IPv4_DEVICE_PATH, RemotePort) &&
                  NODE_FIELD_END(IPv6_DEVICE_PATH, LocalPort) ==
                      offsetof(IPv6_DEVICE_PATH, RemotePort),
              "the bytes each bound covers lie together");
constexpr CHECK_BYTE_BOUND CheckByteBounds[] = {
    // Primary/Secondary and Master/Slave stand for 0 and 1 only.
    {HOLD_ATA, {offsetof(ATAPI_DEVICE_PATH, PrimarySecondary), 2, 1}},
    // The reserved word at offset 4 of the Fibre, FibreEx, 1394, UART and Offset nodes is not
    // printed, and reads back as 0.
    {HOLD_RESERVED_WORD, {4, 4, 0}},
    // Parity and stop bits print as letters and words for codes 0 to 5 and 0 to 3. A baud rate
    // or data-bit count of 0 prints DEFAULT, which reads back as the defaults: a designed
    // difference the callers report, kept in the keyword form.
    {HOLD_UART, {4, 4, 0}},
    {HOLD_UART, {offsetof(UART_DEVICE_PATH, Parity), 1, 5}},
    {HOLD_UART, {offsetof(UART_DEVICE_PATH, StopBits), 1, 3}},
    // The gateway and mask print only at full size; the ports are not printed; Static and DHCP
    // stand for 1 and 0.
    {HOLD_IPV4, {0, 0, sizeof(IPv4_DEVICE_PATH)}},
    {HOLD_IPV4, {offsetof(IPv4_DEVICE_PATH, LocalPort), 4, 0}},
    {HOLD_IPV4, {offsetof(IPv4_DEVICE_PATH, StaticIpAddress), 1, 1}},
    // The same for the prefix and gateway; the three origin words stand for 0 to 2.
    {HOLD_IPV6, {0, 0, sizeof(IPv6_DEVICE_PATH)}},
    {HOLD_IPV6, {offsetof(IPv6_DEVICE_PATH, LocalPort), 4, 0}},
    {HOLD_IPV6, {offsetof(IPv6_DEVICE_PATH, IpAddressOrigin), 1, 2}},
};
constexpr UINTN BYTE_BOUND_COUNT = sizeof(CheckByteBounds) / sizeof(CheckByteBounds[0]);

// The bounds in check order, and where each check's begin (the next check's are its end).
struct BYTE_BOUNDS {
  BYTE_BOUND Bounds[BYTE_BOUND_COUNT];
  UINT8 First[HOLD_BOUNDS_END + 1];
};
constexpr BYTE_BOUNDS BuildByteBounds() {
  BYTE_BOUNDS Table = {};
  UINTN Next = 0;
  for (UINTN Check = 0; Check < HOLD_BOUNDS_END; Check++) {
    Table.First[Check] = (UINT8)Next;
    for (const CHECK_BYTE_BOUND &Row : CheckByteBounds) {
      if (Row.Check == Check) Table.Bounds[Next++] = Row.Bound;
    }
  }
  Table.First[HOLD_BOUNDS_END] = (UINT8)Next;
  return Table;
}
constexpr BYTE_BOUNDS ByteBounds = BuildByteBounds();
static_assert(ByteBounds.First[HOLD_BOUNDS_END] == BYTE_BOUND_COUNT,
              "every byte bound belongs to a check of bounds");

BOOLEAN BytesWithinBounds(UINTN Check, const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length) {
  for (UINTN Index = ByteBounds.First[Check]; Index < ByteBounds.First[Check + 1]; Index++) {
    const BYTE_BOUND &Bound = ByteBounds.Bounds[Index];
    if (Bound.Count == 0 && Length != Bound.Max) return FALSE;
    for (UINTN Byte = 0; Byte < Bound.Count; Byte++) {
      if (NodeAddress(Node)[Bound.Offset + Byte] > Bound.Max) return FALSE;
    }
  }
  return TRUE;
}

struct KIND_HOLD_CHECK {
  NODE_KIND_ID Kind;
  HOLD_CHECK Check;
};
constexpr KIND_HOLD_CHECK KindHoldChecks[] = {
    {NODE_KIND_Acpi, HOLD_ACPI},
    {NODE_KIND_AcpiAdr, HOLD_ACPI_ADR},
    {NODE_KIND_Atapi, HOLD_ATA},
    {NODE_KIND_FibreChannel, HOLD_RESERVED_WORD},
    {NODE_KIND_FibreChannelEx, HOLD_RESERVED_WORD},
    {NODE_KIND_I1394, HOLD_RESERVED_WORD},
    {NODE_KIND_SasEx, HOLD_SAS_EX},
    {NODE_KIND_MacAddress, HOLD_MAC},
    {NODE_KIND_Ipv4, HOLD_IPV4},
    {NODE_KIND_Ipv6, HOLD_IPV6},
    {NODE_KIND_Uart, HOLD_UART},
    {NODE_KIND_UsbWwid, HOLD_USB_WWID},
    {NODE_KIND_Dns, HOLD_DNS},
    {NODE_KIND_Uri, HOLD_URI},
    {NODE_KIND_WiFi, HOLD_WIFI},
    {NODE_KIND_HardDrive, HOLD_HARD_DRIVE},
    {NODE_KIND_OffsetRange, HOLD_RESERVED_WORD},
};

// Which kinds have a fit check.
#define FIT_FLAG_FOR_NO_FIT_CHECK ~, false
#define FIT_FLAG_CHOOSE(...) FIT_CASE_SECOND(__VA_ARGS__, true, ~)
#define ROW_FIT_FLAG(Name, Row, Type, SubType, Layout, Renderer, MinimumLength, FitCheck, Form) \
  FIT_FLAG_CHOOSE(FIT_FLAG_FOR_##FitCheck),
constexpr bool KindHasFitCheck[NODE_KIND_COUNT] = {
    DEVICE_PATH_NODE_KINDS(ROW_FIT_FLAG, NO_NODE_ROW, NO_NODE_ROW)};

// Of each rendering row: the bytes its renderer reads, and its check (HOLD_EXACT_LENGTH or-ed
// in for a fixed-form kind whose renderer reads its whole layout).
struct ROW_RULE {
  UINT8 MinimumLength;
  UINT8 Check;
};
struct ROW_RULES {
  ROW_RULE Rows[NODE_RENDERING_ROW_COUNT];
};

constexpr ROW_RULES BuildRowRules() {
  ROW_RULES Rules = {};
  for (UINTN Kind = 0; Kind < NODE_KIND_COUNT; Kind++) {
    const NODE_KIND_DESCRIPTION &Description = NodeKindDescriptions[Kind];
    ROW_RULE &Rule = Rules.Rows[Description.RenderingRow];
    Rule.MinimumLength = (UINT8)Description.MinimumLength;
    if (KindHasFitCheck[Kind]) Rule.Check = HOLD_BY_ROW;
    for (const KIND_HOLD_CHECK &Entry : KindHoldChecks) {
      if (Entry.Kind == Kind) Rule.Check = Entry.Check;
    }
    if (Description.Form == NODE_FIXED && Description.MinimumLength == Description.LayoutSize) {
      Rule.Check |= HOLD_EXACT_LENGTH;
    }
  }
  return Rules;
}
constexpr ROW_RULES RowRules = BuildRowRules();

constexpr bool RowRulesAreWhole() {
  for (UINTN Kind = 0; Kind < NODE_KIND_COUNT; Kind++) {
    const NODE_KIND_DESCRIPTION &Description = NodeKindDescriptions[Kind];
    const UINT8 Check = RowRules.Rows[Description.RenderingRow].Check;
    // The minimum length is kept in a byte.
    if (Description.MinimumLength > 0xFF) return false;
    // A kind with a fit check has its row check alone, and no other kind one.
    if (KindHasFitCheck[Kind] != (Check == HOLD_BY_ROW)) return false;
    // A fixed-form kind whose renderer reads less than its layout checks its Length itself.
    if (Description.Form == NODE_FIXED && Description.MinimumLength != Description.LayoutSize &&
        Check != HOLD_IPV4 && Check != HOLD_IPV6) {
      return false;
    }
  }
  return true;
}
static_assert(RowRulesAreWhole(), "every row's minimum length and checks fit its rule");

}  // namespace

BOOLEAN NodeFitsRenderer(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                         BOOLEAN AllowShortcuts) {
  const NODE_RENDERING_ENTRY *Entry = FindNodeRenderingEntry(Node->Type, Node->SubType);
  return Entry != nullptr &&
                 CheckNodeAgainstRow(Entry, Node, Length, AllowShortcuts) != ROW_DOES_NOT_FIT
             ? TRUE
             : FALSE;
}

BOOLEAN MessagingNodeFitsRenderer(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length) {
  // The vendor node is rendered by the shared vendor renderer, with its own needs.
  if (Node->Type != MESSAGING_DEVICE_PATH || Node->SubType == MSG_VENDOR_DP) return FALSE;
  return NodeFitsRenderer(Node, Length, FALSE);
}

ROW_CHECK_RESULT CheckNodeAgainstRow(const NODE_RENDERING_ENTRY *Entry,
                                     const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                                     BOOLEAN AllowShortcuts) {
  const UINTN Row = (UINTN)(Entry - NodeRenderingTable);
  const ROW_RULE Rule = RowRules.Rows[Row];
  if (Length < Rule.MinimumLength) return ROW_DOES_NOT_FIT;
  if (Rule.Check == HOLD_BY_ROW) return RunRowCheck(Row, Node, Length, AllowShortcuts);
  UINTN Check = Rule.Check;
  if (Check >= HOLD_EXACT_LENGTH) {
    if (Length != Rule.MinimumLength) return ROW_TEXT_LOSES_BYTES;
    Check -= HOLD_EXACT_LENGTH;
  }
  if (Check == HOLD_ALWAYS) return ROW_TEXT_HOLDS_NODE;
  if (Check < HOLD_BOUNDS_END) {
    return (ROW_CHECK_RESULT)BytesWithinBounds(Check, Node, Length);
  }
  return (ROW_CHECK_RESULT)RunHoldCheck((HOLD_CHECK)Check, Node, Length);
}
