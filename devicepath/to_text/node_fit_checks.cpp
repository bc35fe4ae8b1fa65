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
  // The walk runs this only for a path that does not read back (one that does ends with its
  // NUL in its last unit), so it needs no quick test of that unit.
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

// The same, row for row with NodeRenderingTable, found through its index.
#define ROW_MINIMUM_LENGTH(Name, ...) KindMinimumLengths[KindAtRenderingRow(NODE_KIND_##Name)],
constexpr UINT16 RowMinimumLengths[NODE_RENDERING_ROW_COUNT] = {
    DEVICE_PATH_NODE_KINDS(ROW_MINIMUM_LENGTH, NO_NODE_ROW, NO_NODE_ROW)};

// The check of each row, by its rendering row: a switch rather than a table of the checks'
// addresses, so that no row needs a pointer (and a relocation of the image), and a check
// called from here alone can be compiled into it. A NO_FIT_CHECK row has no case: it fits
// once it holds its fixed fields.
#define FIT_CASE_FOR_NO_FIT_CHECK ~, FIT_CASE_NONE
#define FIT_CASE_SECOND(First, Second, ...) Second
#define FIT_CASE_CHOOSE(...) FIT_CASE_SECOND(__VA_ARGS__, FIT_CASE_CALL, ~)
#define FIT_CASE_NONE(Row, FitCheck)
#define FIT_CASE_CALL(Row, FitCheck) \
  case Row:                          \
    return FitCheck(Node, Length, AllowShortcuts);
#define ROW_FIT_CASE(Name, Row, Type, SubType, Layout, Renderer, MinimumLength, FitCheck, Form) \
  FIT_CASE_CHOOSE(FIT_CASE_FOR_##FitCheck)(Row, FitCheck)
BOOLEAN RowFits(UINTN Row, const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                BOOLEAN AllowShortcuts) {
  switch (Row) { DEVICE_PATH_NODE_KINDS(ROW_FIT_CASE, NO_NODE_ROW, NO_NODE_ROW) }
  return TRUE;
}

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

BOOLEAN BytesZero(const UINT8 *Bytes, UINTN Count) {
  for (UINTN Index = 0; Index < Count; Index++) {
    if (Bytes[Index] != 0) return FALSE;
  }
  return TRUE;
}

UINTN AsciiLength(const UINT8 *Text) { return AsciiStrLenBounded((const CHAR8 *)Text); }

// Whether Count characters of Width bytes each at Text read back whole as one parameter of a
// node's text: no NUL, parentheses that pair up (a lone ")" ends the node), and no comma
// outside them (which would start the next parameter). A file name, printed alone, also holds
// no "/" outside them, and its first "(" follows a backslash (else the name is a keyword).
BOOLEAN ReadsBackWhole(const UINT8 *Text, UINTN Width, UINTN Count, BOOLEAN FileName) {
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

// A HID outside PNP prints as a number, which the Acpi keyword does not take.
BOOLEAN AcpiHidIsPnp(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length, BOOLEAN AllowShortcuts) {
  return (NODE_READ(Node, ACPI_HID_DEVICE_PATH, HID) & 0xFFFF) == PNP_VENDOR_HALF ? TRUE : FALSE;
}

// A compressed ID prints as three letters and a product number, which leave out bit 15; the
// three strings are parameters and end the node; the short AcpiExp form (a UID string alone)
// has no numeric UID.
BOOLEAN AcpiExTextHoldsNode(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                            BOOLEAN AllowShortcuts) {
  if (((NODE_READ(Node, ACPI_EXTENDED_HID_DEVICE_PATH, HID) |
        NODE_READ(Node, ACPI_EXTENDED_HID_DEVICE_PATH, CID)) &
       0x8000) != 0) {
    return FALSE;
  }
  UINTN Offset = sizeof(ACPI_EXTENDED_HID_DEVICE_PATH);
  UINTN Lengths[3];
  for (UINTN &StringLength : Lengths) {
    StringLength = AsciiLength(NodeAddress(Node) + Offset);
    if (IsOneParameter(NodeAddress(Node) + Offset, 1, StringLength) == FALSE) return FALSE;
    Offset += StringLength + 1;
  }
  if (Offset != Length) return FALSE;
  return Lengths[0] == 0 && Lengths[2] == 0 && Lengths[1] != 0 &&
                 NODE_READ(Node, ACPI_EXTENDED_HID_DEVICE_PATH, UID) != 0
             ? FALSE
             : TRUE;
}

// Only whole further addresses print.
BOOLEAN AcpiAdrFillsNode(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                         BOOLEAN AllowShortcuts) {
  return (Length - sizeof(ACPI_ADR_DEVICE_PATH)) % sizeof(UINT32) == 0 ? TRUE : FALSE;
}

BOOLEAN SasExTopologyHasText(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                             BOOLEAN AllowShortcuts) {
  return SasTopologyHasText(NODE_READ(Node, SASEX_DEVICE_PATH, DeviceTopology));
}

// Interface types 0 and 1 print the first six address bytes.
BOOLEAN MacAddressPrinted(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                          BOOLEAN AllowShortcuts) {
  if (NODE_READ(Node, MAC_ADDR_DEVICE_PATH, IfType) > 1) return TRUE;
  return BytesZero(
      NODE_FIELD_ADDRESS(Node, MAC_ADDR_DEVICE_PATH, MacAddress) + ETHERNET_ADDRESS_SIZE,
      sizeof(MAC_ADDR_DEVICE_PATH::MacAddress) - ETHERNET_ADDRESS_SIZE);
}

// The ports are not printed; Static and DHCP stand for 1 and 0.
BOOLEAN Ipv4TextHoldsNode(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                          BOOLEAN AllowShortcuts) {
  return NODE_READ(Node, IPv4_DEVICE_PATH, LocalPort) == 0 &&
                 NODE_READ(Node, IPv4_DEVICE_PATH, RemotePort) == 0 &&
                 NODE_READ(Node, IPv4_DEVICE_PATH, StaticIpAddress) <= 1
             ? TRUE
             : FALSE;
}

// The ports are not printed; the three origin words stand for 0 to 2.
BOOLEAN Ipv6TextHoldsNode(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                          BOOLEAN AllowShortcuts) {
  return NODE_READ(Node, IPv6_DEVICE_PATH, LocalPort) == 0 &&
                 NODE_READ(Node, IPv6_DEVICE_PATH, RemotePort) == 0 &&
                 NODE_READ(Node, IPv6_DEVICE_PATH, IpAddressOrigin) <= 2
             ? TRUE
             : FALSE;
}

// The serial number is whole characters, printed up to a NUL, and one parameter.
BOOLEAN UsbWwidSerialPrinted(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                             BOOLEAN AllowShortcuts) {
  const UINTN SerialBytes = Length - sizeof(USB_WWID_DEVICE_PATH);
  return SerialBytes % sizeof(CHAR16) == 0
             ? IsOneParameter(NodeAddress(Node) + sizeof(USB_WWID_DEVICE_PATH), sizeof(CHAR16),
                              SerialBytes / 2)
             : FALSE;
}

// Only login-option bits 1, 3, 11 and 12 print, and bit 11 (no authentication) hides bit 12;
// every network protocol but 0 prints reserved (1); the target name is a parameter and ends
// the node.
BOOLEAN IscsiTextHoldsNode(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                           BOOLEAN AllowShortcuts) {
  const UINT16 Options = NODE_READ(Node, ISCSI_DEVICE_PATH, LoginOption);
  constexpr UINT16 Printed = ISCSI_HEADER_DIGEST_CRC32C | ISCSI_DATA_DIGEST_CRC32C |
                             ISCSI_AUTHENTICATION_NONE | ISCSI_AUTHENTICATION_CHAP_UNI;
  constexpr UINT16 Authentication = ISCSI_AUTHENTICATION_NONE | ISCSI_AUTHENTICATION_CHAP_UNI;
  if ((Options & ~Printed) != 0 || (Options & Authentication) == Authentication) return FALSE;
  if (NODE_READ(Node, ISCSI_DEVICE_PATH, NetworkProtocol) > 1) return FALSE;
  const UINT8 *Name = NodeAddress(Node) + sizeof(ISCSI_DEVICE_PATH);
  const UINTN NameLength = AsciiLength(Name);
  return sizeof(ISCSI_DEVICE_PATH) + NameLength + 1 == Length ? IsOneParameter(Name, 1, NameLength)
                                                              : FALSE;
}

// Whole server slots, at least one (Dns() builds no node); the flag prints as the address
// family (1 for IPv6), and an IPv4 server prints the first four bytes of its slot.
BOOLEAN DnsTextHoldsNode(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                         BOOLEAN AllowShortcuts) {
  const UINTN Slots = Length - sizeof(DNS_DEVICE_PATH);
  if (Slots == 0 || Slots % DNS_SERVER_ADDRESS_SIZE != 0) return FALSE;
  const UINT8 Family = NODE_READ(Node, DNS_DEVICE_PATH, IsIPv6);
  if (Family > 1) return FALSE;
  for (UINTN Slot = 0; Family == 0 && Slot < Slots; Slot += DNS_SERVER_ADDRESS_SIZE) {
    if (BytesZero(NodeAddress(Node) + sizeof(DNS_DEVICE_PATH) + Slot + 4,
                  DNS_SERVER_ADDRESS_SIZE - 4) == FALSE) {
      return FALSE;
    }
  }
  return TRUE;
}

// The URI prints up to a NUL and is one parameter.
BOOLEAN UriIsOneParameter(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                          BOOLEAN AllowShortcuts) {
  return IsOneParameter(NodeAddress(Node) + sizeof(URI_DEVICE_PATH), 1,
                        Length - sizeof(URI_DEVICE_PATH));
}

// The SSID prints up to its NUL, is one parameter, and only zero bytes follow it.
BOOLEAN WiFiSsidPrinted(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                        BOOLEAN AllowShortcuts) {
  const UINT8 *Ssid = NODE_FIELD_ADDRESS(Node, WIFI_DEVICE_PATH, SSId);
  UINTN SsidLength = 0;
  while (SsidLength < sizeof(WIFI_DEVICE_PATH::SSId) && Ssid[SsidLength] != 0) SsidLength++;
  return IsOneParameter(Ssid, 1, SsidLength) &&
                 BytesZero(Ssid + SsidLength, sizeof(WIFI_DEVICE_PATH::SSId) - SsidLength)
             ? TRUE
             : FALSE;
}

// The partition-format byte is not printed (the parser sets 1 for MBR, 2 for GPT, 0 otherwise);
// an MBR signature prints four bytes, a GPT one sixteen, any other type none.
BOOLEAN HardDriveTextHoldsNode(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                               BOOLEAN AllowShortcuts) {
  const UINT8 SignatureType = NODE_READ(Node, HARDDRIVE_DEVICE_PATH, SignatureType);
  const BOOLEAN Mbr = SignatureType == SIGNATURE_TYPE_MBR ? TRUE : FALSE;
  const BOOLEAN Gpt = SignatureType == SIGNATURE_TYPE_GUID ? TRUE : FALSE;
  const UINT8 Format = Mbr ? MBR_TYPE_PCAT : Gpt ? MBR_TYPE_EFI_PARTITION_TABLE_HEADER : 0;
  if (NODE_READ(Node, HARDDRIVE_DEVICE_PATH, MBRType) != Format) return FALSE;
  const UINTN Printed = Mbr ? 4 : Gpt ? 16 : 0;
  return BytesZero(NODE_FIELD_ADDRESS(Node, HARDDRIVE_DEVICE_PATH, Signature) + Printed,
                   sizeof(HARDDRIVE_DEVICE_PATH::Signature) - Printed);
}

// The path is printed alone, so it must read back as a file path node by itself: not empty,
// no blank at either end (blanks around a node's text are not part of it), no separator, and
// parentheses only after a backslash (so that the name is no keyword), pairing up, with no
// separator outside them; nothing after its NUL.
BOOLEAN FilePathReadsBack(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                          BOOLEAN AllowShortcuts) {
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

// The description is a parameter and ends the node.
BOOLEAN BbsDescriptionPrinted(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                              BOOLEAN AllowShortcuts) {
  const UINT8 *Description = NodeAddress(Node) + sizeof(BBS_BBS_DEVICE_PATH);
  const UINTN DescriptionLength = AsciiLength(Description);
  return sizeof(BBS_BBS_DEVICE_PATH) + DescriptionLength + 1 == Length
             ? IsOneParameter(Description, 1, DescriptionLength)
             : FALSE;
}

// The checks, and the one each kind that needs one takes.
// The checks of the kinds that also have a fit check come last, from HOLD_ACPI_EX on.
enum HOLD_CHECK : UINT8 {
  HOLD_ALWAYS,
  HOLD_ATA,
  HOLD_RESERVED_WORD,
  HOLD_UART,
  HOLD_ACPI,
  HOLD_ACPI_ADR,
  HOLD_SAS_EX,
  HOLD_MAC,
  HOLD_IPV4,
  HOLD_IPV6,
  HOLD_USB_WWID,
  HOLD_DNS,
  HOLD_URI,
  HOLD_WIFI,
  HOLD_HARD_DRIVE,
  HOLD_ACPI_EX,
  HOLD_VENDOR,
  HOLD_ISCSI,
  HOLD_FILE_PATH,
  HOLD_BBS,
};
// A switch rather than a table of the checks' addresses, as for the fit checks; every check
// has its case (-Wswitch).
BOOLEAN RunHoldCheck(HOLD_CHECK Check, const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                     BOOLEAN AllowShortcuts) {
  switch (Check) {
    case HOLD_ALWAYS:
      break;
    case HOLD_ATA:
      return AtaBytesHaveWords(Node, Length, AllowShortcuts);
    case HOLD_RESERVED_WORD:
      return ReservedWordClear(Node, Length, AllowShortcuts);
    case HOLD_UART:
      return UartFieldsHaveText(Node, Length, AllowShortcuts);
    case HOLD_ACPI:
      return AcpiHidIsPnp(Node, Length, AllowShortcuts);
    case HOLD_ACPI_EX:
      return AcpiExTextHoldsNode(Node, Length, AllowShortcuts);
    case HOLD_ACPI_ADR:
      return AcpiAdrFillsNode(Node, Length, AllowShortcuts);
    case HOLD_SAS_EX:
      return SasExTopologyHasText(Node, Length, AllowShortcuts);
    case HOLD_VENDOR:
      return VendorTextHoldsNode(Node, Length, AllowShortcuts);
    case HOLD_MAC:
      return MacAddressPrinted(Node, Length, AllowShortcuts);
    case HOLD_IPV4:
      return Ipv4TextHoldsNode(Node, Length, AllowShortcuts);
    case HOLD_IPV6:
      return Ipv6TextHoldsNode(Node, Length, AllowShortcuts);
    case HOLD_USB_WWID:
      return UsbWwidSerialPrinted(Node, Length, AllowShortcuts);
    case HOLD_ISCSI:
      return IscsiTextHoldsNode(Node, Length, AllowShortcuts);
    case HOLD_DNS:
      return DnsTextHoldsNode(Node, Length, AllowShortcuts);
    case HOLD_URI:
      return UriIsOneParameter(Node, Length, AllowShortcuts);
    case HOLD_WIFI:
      return WiFiSsidPrinted(Node, Length, AllowShortcuts);
    case HOLD_HARD_DRIVE:
      return HardDriveTextHoldsNode(Node, Length, AllowShortcuts);
    case HOLD_FILE_PATH:
      return FilePathReadsBack(Node, Length, AllowShortcuts);
    case HOLD_BBS:
      return BbsDescriptionPrinted(Node, Length, AllowShortcuts);
  }
  return TRUE;
}

struct KIND_HOLD_CHECK {
  NODE_KIND_ID Kind;
  HOLD_CHECK Check;
};
constexpr KIND_HOLD_CHECK KindHoldChecks[] = {
    {NODE_KIND_Acpi, HOLD_ACPI},
    {NODE_KIND_AcpiExtended, HOLD_ACPI_EX},
    {NODE_KIND_AcpiAdr, HOLD_ACPI_ADR},
    {NODE_KIND_Atapi, HOLD_ATA},
    {NODE_KIND_FibreChannel, HOLD_RESERVED_WORD},
    {NODE_KIND_FibreChannelEx, HOLD_RESERVED_WORD},
    {NODE_KIND_I1394, HOLD_RESERVED_WORD},
    {NODE_KIND_MessagingVendor, HOLD_VENDOR},
    {NODE_KIND_SasEx, HOLD_SAS_EX},
    {NODE_KIND_MacAddress, HOLD_MAC},
    {NODE_KIND_Ipv4, HOLD_IPV4},
    {NODE_KIND_Ipv6, HOLD_IPV6},
    {NODE_KIND_Uart, HOLD_UART},
    {NODE_KIND_UsbWwid, HOLD_USB_WWID},
    {NODE_KIND_Iscsi, HOLD_ISCSI},
    {NODE_KIND_Dns, HOLD_DNS},
    {NODE_KIND_Uri, HOLD_URI},
    {NODE_KIND_WiFi, HOLD_WIFI},
    {NODE_KIND_HardDrive, HOLD_HARD_DRIVE},
    {NODE_KIND_FilePath, HOLD_FILE_PATH},
    {NODE_KIND_OffsetRange, HOLD_RESERVED_WORD},
    {NODE_KIND_Bbs, HOLD_BBS},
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

// Which rows have a fit check (for the check below; nothing of it is in the image).
#define FIT_FLAG_FOR_NO_FIT_CHECK ~, false
#define FIT_FLAG_CHOOSE(...) FIT_CASE_SECOND(__VA_ARGS__, true, ~)
#define ROW_FIT_FLAG(Name, Row, Type, SubType, Layout, Renderer, MinimumLength, FitCheck, Form) \
  FIT_FLAG_CHOOSE(FIT_FLAG_FOR_##FitCheck),
constexpr bool KindHasFitCheck[NODE_KIND_COUNT] = {
    DEVICE_PATH_NODE_KINDS(ROW_FIT_FLAG, NO_NODE_ROW, NO_NODE_ROW)};

constexpr bool FitChecksHaveLateHoldChecks() {
  for (UINTN Kind = 0; Kind < NODE_KIND_COUNT; Kind++) {
    const HOLD_CHECK Check = RowHoldRules.Rows[NodeKindDescriptions[Kind].RenderingRow].Check;
    if (KindHasFitCheck[Kind] && Check < HOLD_ACPI_EX) return false;
  }
  return true;
}
static_assert(FitChecksHaveLateHoldChecks(),
              "a kind with a fit check has a hold check from HOLD_ACPI_EX on");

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
  return RowFits(Row, Node, Length, AllowShortcuts);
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
  return RunHoldCheck(Rule.Check, Node, Length, AllowShortcuts);
}

ROW_CHECK_RESULT CheckNodeAgainstRow(const NODE_RENDERING_ENTRY *Entry,
                                     const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                                     BOOLEAN AllowShortcuts) {
  const UINTN Row = (UINTN)(Entry - NodeRenderingTable);
  if (Length < RowMinimumLengths[Row]) return ROW_DOES_NOT_FIT;
  const ROW_HOLD_RULE &Rule = RowHoldRules.Rows[Row];
  // A file path that reads back ends with its NUL in its last unit, so it fits without the
  // fit check's own scan; only one that does not read back needs that scan for its verdict.
  if (Rule.Check == HOLD_FILE_PATH) {
    if (FilePathReadsBack(Node, Length, AllowShortcuts)) return ROW_TEXT_HOLDS_NODE;
    return FilePathEndsInside(Node, Length, AllowShortcuts) ? ROW_TEXT_LOSES_BYTES
                                                            : ROW_DOES_NOT_FIT;
  }
  // Only the kinds with a late hold check may have a fit check beyond the minimum length.
  if (Rule.Check >= HOLD_ACPI_EX && RowFits(Row, Node, Length, AllowShortcuts) == FALSE) {
    return ROW_DOES_NOT_FIT;
  }
  if (Rule.FixedLength != 0 && Length != Rule.FixedLength) return ROW_TEXT_LOSES_BYTES;
  if (Rule.Check == HOLD_ALWAYS) return ROW_TEXT_HOLDS_NODE;
  return (ROW_CHECK_RESULT)RunHoldCheck(Rule.Check, Node, Length, AllowShortcuts);
}
