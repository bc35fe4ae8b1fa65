// SPDX-License-Identifier: MIT
#include "tests/round_trip/read_back_cases.h"

#include <algorithm>

#include "tests/common/node_byte_builder.h"

// Predicts what a device path node becomes when it is printed as text and parsed again. The
// ReadBackCases table pairs a test on the node's bytes with an outcome and a builder for a sample
// node, and ExpectedReadBack runs a node through it. Cases that force the generic form are tried
// first and end the prediction with the node unchanged; the others then adjust the expected bytes
// or replace the outcome. The helpers read fields at fixed offsets counted from the node's first
// byte, so the body starts at 4, and they share no mutable state.
NODE_IMAGE GuidImage(const char *Text) { return DevicePathBytes().Guid(Text).Bytes(); }

namespace {

// Requires the whole 4-byte header before looking at it. It says nothing about the body, so a
// caller that goes on to index a field relies on the node being long enough for its kind.
bool Is(const NODE_IMAGE &Node, uint8_t Type, uint8_t SubType) {
  return Node.size() >= 4 && Node[0] == Type && Node[1] == SubType;
}

NODE_IMAGE Make(uint8_t Type, uint8_t SubType, const DevicePathBytes &Body) {
  return MakeNode(Type, SubType, Body).Bytes();
}

// Tests the half-open range From to To, clipped to the node's end, so a short node gives false for
// the bytes it lacks instead of being read past its end.
bool AnyNonZero(const NODE_IMAGE &Node, size_t From, size_t To) {
  for (size_t I = From; I < To && I < Node.size(); I++)
    if (Node[I] != 0) return true;
  return false;
}

// The messaging vendor shortcuts whose text holds no vendor data.
const char *const FixedShortcutGuids[] = {
    "E0C14753-F9BE-11D2-9A0C-0090273FC14D", "DFA66065-B419-11D3-9A2D-0090273FC14D",
    "7BAEC70B-57E0-4C76-8E87-2F9E28088343", "AD15A0D6-8BEC-4ACF-A073-D01DE77E2D88",
    "EBA4E8D2-3858-41EC-A281-2647BA9660D0"};
const char *const FlowControlGuid = "37499A9D-542F-4C89-A026-35DA142094E4";
const char *const SasGuid = "D487DDB4-008B-11D9-AFDC-001083FFCA4D";

bool IsFixedShortcut(const NODE_IMAGE &Node, bool AllowShortcuts) {
  // Without shortcuts a vendor node is not treated as one of these, whatever its GUID, so the
  // cases built on this test apply for one value of AllowShortcuts and not for the other.
  if (!AllowShortcuts || !Is(Node, 3, 10)) return false;
  for (const char *Guid : FixedShortcutGuids)
    if (HasGuid(Node, 4, GuidImage(Guid))) return true;
  return false;
}
bool IsFlowControl(const NODE_IMAGE &Node, bool AllowShortcuts) {
  // The minimum of 24 is the 4-byte header, the 16-byte GUID and the 4-byte map. It lets the
  // flow-control case read the map at offset 20 once this test has passed.
  return AllowShortcuts && Is(Node, 3, 10) && NodeLength(Node) >= 24 &&
         HasGuid(Node, 4, GuidImage(FlowControlGuid));
}
bool IsSasVendor(const NODE_IMAGE &Node, bool AllowShortcuts) {
  // The minimum of 44 covers the header and GUID (20 bytes), 20 bytes of fields, the topology word
  // at 40 and one more word at 42, so TopologyOffset can hand out 40 for a node that passes.
  return AllowShortcuts && Is(Node, 3, 10) && NodeLength(Node) >= 44 &&
         HasGuid(Node, 4, GuidImage(SasGuid));
}

// Offset of the SAS topology word, 0 when the node does not print one.
size_t TopologyOffset(const NODE_IMAGE &Node, bool AllowShortcuts) {
  // The same topology word stands at 20 in a 3/22 node and at 40 in the SAS vendor shortcut, which
  // lets the two topology cases serve both. 0 can mean "none" because offsets 0 to 3 belong to the
  // header.
  if (Is(Node, 3, 22)) return 20;
  if (IsSasVendor(Node, AllowShortcuts)) return 40;
  return 0;
}

// The UTF-16 characters of a USB WWID serial number or a file path, as stored.
std::u16string WideText(const NODE_IMAGE &Node, size_t From) {
  std::u16string Text;
  // Takes whole 2-byte units, so an odd byte at the end is left out: a 13-byte node read from 10
  // yields one character. Embedded NULs are kept for the callers to find.
  for (size_t I = From; I + 1 < Node.size(); I += 2) Text += (char16_t)Field(Node, I, 2);
  return Text;
}

// The file path's text up to its NUL.
std::u16string FilePathText(const NODE_IMAGE &Node) {
  std::u16string Text = WideText(Node, 4);
  // Without a NUL, find returns npos and substr then keeps the whole text, so an unterminated path
  // needs no separate branch.
  return Text.substr(0, Text.find(u'\0'));
}

// The length of a fixed-layout row's node, all of whose fields it prints; 0 for variable
// layouts.
size_t FixedLayoutLength(const NODE_IMAGE &Node) {
  struct LAYOUT {
    uint8_t Type, SubType;
    size_t Length;
  };
  // A kind listed here is held to exactly this length by the fixed-layout-length case. A kind
  // whose length may vary must stay out of the list and get its own line in PrintedLength if its
  // text can leave bytes out.
  static const LAYOUT Layouts[] = {
      {1, 1, 6},   {1, 2, 5},   {1, 3, 24},  {1, 5, 8},   {1, 6, 13},  {2, 1, 12},  {3, 1, 8},
      {3, 2, 8},   {3, 3, 24},  {3, 4, 16},  {3, 5, 6},   {3, 6, 8},   {3, 9, 48},  {3, 11, 37},
      {3, 14, 19}, {3, 15, 11}, {3, 17, 5},  {3, 18, 10}, {3, 20, 6},  {3, 21, 24}, {3, 22, 24},
      {3, 23, 16}, {3, 25, 6},  {3, 26, 5},  {3, 27, 10}, {3, 28, 36}, {3, 29, 5},  {3, 30, 11},
      {4, 1, 42},  {4, 2, 24},  {4, 5, 20},  {4, 6, 20},  {4, 7, 20},  {4, 8, 24},  {4, 9, 38},
      {3, 12, 27}, {3, 13, 60}, {0x7F, 1, 4}};
  for (const LAYOUT &Layout : Layouts)
    if (Is(Node, Layout.Type, Layout.SubType)) return Layout.Length;
  return 0;
}

// End of the Count NUL-terminated 8-bit strings from Offset.
size_t StringsEnd(const NODE_IMAGE &Node, size_t Offset, int Count) {
  // Stops just after the last NUL counted, or at the node's end if there are too few. An
  // unterminated last string therefore counts as fully printed: three NULs from offset 16 give 19,
  // and text running to the end gives the node's size.
  while (Count > 0 && Offset < Node.size())
    if (Node[Offset++] == 0) Count--;
  return Offset;
}

// The length of the part of a variable-length node that its text holds; its own length
// when all of it is printed.
size_t PrintedLength(const NODE_IMAGE &Node) {
  // The beyond-printed-fields case compares this with the node's size. The list formulas round
  // down to whole elements: a 9-byte 2/3 node gives 8 + 4 * (1 / 4) = 8, so its last byte is a
  // remainder. The subtractions are unsigned, so the node must be at least as long as the fixed
  // part being subtracted.
  const size_t Length = Node.size();
  if (FixedLayoutLength(Node) != 0) return FixedLayoutLength(Node);
  if (Is(Node, 2, 2)) return StringsEnd(Node, 16, 3);
  if (Is(Node, 2, 3)) return 8 + 4 * ((Length - 8) / 4);
  if (Is(Node, 3, 16)) return 10 + 2 * ((Length - 10) / 2);
  if (Is(Node, 3, 19)) return StringsEnd(Node, 18, 1);
  if (Is(Node, 3, 31)) return 5 + 16 * ((Length - 5) / 16);
  if (Is(Node, 5, 1)) return StringsEnd(Node, 8, 1);
  return Length;
}

bool IsBlank(char16_t C) { return C == u' ' || C == u'\t'; }

// The Count NUL-terminated 8-bit strings from Offset (the last one may run to the node's end).
std::vector<std::u16string> NarrowStrings(const NODE_IMAGE &Node, size_t Offset, int Count) {
  // The result has Count entries even when the node ends early, the missing strings being empty,
  // so callers may index it without checking its size. Bytes above 0x7F widen from uint8_t without
  // sign extension and keep their value.
  std::vector<std::u16string> Strings(Count);
  for (std::u16string &Text : Strings) {
    while (Offset < Node.size() && Node[Offset] != 0) Text += (char16_t)Node[Offset++];
    Offset++;
  }
  return Strings;
}

// The string fields a node's keyword text holds as parameters, as the renderer prints them
// (a URI or a USB WWID serial number whole, NULs included).
std::vector<std::u16string> TextFields(const NODE_IMAGE &Node) {
  if (Is(Node, 2, 2)) return NarrowStrings(Node, 16, 3);
  if (Is(Node, 3, 19)) return NarrowStrings(Node, 18, 1);
  if (Is(Node, 5, 1)) return NarrowStrings(Node, 8, 1);
  // The SSID is cut at its first NUL or after its 32 bytes, so HAS_NUL cannot arise for it; bytes
  // left behind the NUL are the business of the wifi-after-nul case.
  if (Is(Node, 3, 28)) {
    std::u16string Ssid;
    for (size_t I = 4; I < 36 && Node[I] != 0; I++) Ssid += (char16_t)Node[I];
    return {Ssid};
  }
  // Widens the whole body byte by byte instead of stopping at a NUL, since uri-nul depends on
  // ParameterFault seeing it. File paths are absent from this function because FilePathFault
  // judges them by other rules.
  if (Is(Node, 3, 24)) return {std::u16string(Node.begin() + 4, Node.end())};
  if (Is(Node, 3, 16)) return {WideText(Node, 10)};
  return {};
}

enum PARAMETER_FAULT { NO_FAULT, HAS_NUL, COMMA_OUTSIDE_PARENTHESES, UNPAIRED_PARENTHESIS };

// What keeps the characters from reading back as one parameter of a keyword's text: a NUL
// ends the printed text, a comma outside parentheses starts the next parameter, a parenthesis
// that does not pair up ends the node early or leaves it open.
PARAMETER_FAULT ParameterFault(const std::u16string &Text) {
  // One fault is reported per text, in the order NUL, unpaired parenthesis, comma, so a text with
  // several faults matches one of the table's cases and not the rest.
  if (Text.find(u'\0') != std::u16string::npos) return HAS_NUL;
  int Depth = 0;
  // The comma is remembered rather than returned at once, because a later unpaired parenthesis
  // takes precedence: "a,b)" is UNPAIRED_PARENTHESIS, while "a(b,c)d" has its comma at depth 1 and
  // no fault.
  bool Comma = false;
  for (char16_t C : Text) {
    if (C == u'(') Depth++;
    // Going below zero is checked at once, since the final count alone would accept ")(", whose
    // parentheses are equal in number but do not pair up.
    if (C == u')' && --Depth < 0) return UNPAIRED_PARENTHESIS;
    if (C == u',' && Depth == 0) Comma = true;
  }
  if (Depth != 0) return UNPAIRED_PARENTHESIS;
  return Comma ? COMMA_OUTSIDE_PARENTHESES : NO_FAULT;
}

bool AnyTextField(const NODE_IMAGE &Node, PARAMETER_FAULT Fault) {
  for (const std::u16string &Text : TextFields(Node))
    if (ParameterFault(Text) == Fault) return true;
  return false;
}

enum FILE_PATH_FAULT { NO_PATH_FAULT, EMPTY_PATH, BLANK_AT_END, SEPARATOR, KEYWORD_OR_UNPAIRED };

// What keeps a file path's text, printed alone, from reading back as that one file path node:
// blanks around a node's text are not part of it; a "/" or "," outside parentheses separates
// nodes; a parenthesis makes the text before it a keyword unless a backslash stands there, and
// the parentheses of a file name must pair up.
FILE_PATH_FAULT FilePathFault(const std::u16string &Text) {
  // all_of is true for an empty text, so this line also catches a path without characters. It has
  // to come before the next one, where front and back need at least one character.
  if (std::all_of(Text.begin(), Text.end(), IsBlank)) return EMPTY_PATH;
  if (IsBlank(Text.front()) || IsBlank(Text.back())) return BLANK_AT_END;
  // The first of these four characters decides how the text is read. "EFI/boot" stops at the
  // separator and "Pci(0x1,0x2)" at a parenthesis with no backslash before it, so the comma inside
  // the latter is not what gets reported.
  const size_t First = Text.find_first_of(u"()/,");
  if (First == std::u16string::npos) return NO_PATH_FAULT;
  if (Text[First] != u'(') return Text[First] == u')' ? KEYWORD_OR_UNPAIRED : SEPARATOR;
  if (Text.substr(0, First).find(u'\\') == std::u16string::npos) return KEYWORD_OR_UNPAIRED;
  // Counting can start at First because none of the four characters stands before it. "\a(1,2)"
  // goes to depth 1, passes its comma there and returns to 0, which is no fault; "\a(1" ends at
  // depth 1 and is KEYWORD_OR_UNPAIRED.
  int Depth = 0;
  for (size_t I = First; I < Text.size(); I++) {
    if (Text[I] == u'(') Depth++;
    if (Text[I] == u')' && --Depth < 0) return KEYWORD_OR_UNPAIRED;
    if ((Text[I] == u'/' || Text[I] == u',') && Depth == 0) return SEPARATOR;
  }
  return Depth == 0 ? NO_PATH_FAULT : KEYWORD_OR_UNPAIRED;
}

bool IsFilePathWith(const NODE_IMAGE &Node, FILE_PATH_FAULT Fault) {
  return Is(Node, 4, 4) && FilePathFault(FilePathText(Node)) == Fault;
}

bool AcpiExpForm(const NODE_IMAGE &Node) {
  // Three NUL-terminated strings from offset 16: HIDSTR, UIDSTR, CIDSTR.
  const std::vector<std::u16string> Strings = NarrowStrings(Node, 16, 3);
  // A CIDSTR missing at the node's end counts as empty too, because NarrowStrings fills the absent
  // entries with empty strings.
  return Strings[0].empty() && Strings[2].empty() && !Strings[1].empty();
}

}  // namespace

// Entries hold a name, the reason, the test (its second argument is AllowShortcuts), the outcome,
// the change to the expected node and a builder for a sample. The change is nullptr unless the
// outcome is READS_BACK, and such an entry must supply it because ExpectedReadBack calls it
// unchecked. The tests index bytes directly, so they are meant for nodes long enough for their
// row.
const std::vector<READ_BACK_CASE> ReadBackCases = {
    {"fixed-layout-length",
     "a fixed-layout node of another length than its layout's (an IPv4 node but of 27 bytes, an "
     "IPv6 node but of 60) has no text of that length: the parser builds the layout's length",
     [](const NODE_IMAGE &N, bool) {
       // The first condition keeps variable layouts out, for which the length is 0. The sample
       // below is an IPv4 node of 4 + 12 + 2 + 1 = 19 bytes against a layout of 27.
       return FixedLayoutLength(N) != 0 && N.size() != FixedLayoutLength(N);
     },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(3, 12, DevicePathBytes().Fill(12).U16(6).U8(0)); }},
    {"beyond-printed-fields",
     "bytes past the fields a renderer prints (after the last string's NUL, or a remainder too "
     "short for another element) are not printed",
     [](const NODE_IMAGE &N, bool) { return N.size() > PrintedLength(N); }, SHOWN_GENERICALLY,
     nullptr, [] { return Make(2, 3, DevicePathBytes().U32(1).U8(2)); }},
    {"acpi-numeric-hid",
     "a HID outside PNP prints as a number, and the Acpi keyword has no numeric HID",
     [](const NODE_IMAGE &N, bool) { return Is(N, 2, 1) && (Field(N, 4, 4) & 0xFFFF) != 0x41D0; },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(2, 1, DevicePathBytes().U32(0x0A0341D1).U32(0)); }},
    {"acpiex-id-bit-15",
     "a compressed ID prints as three letters and a product number; bit 15 has no character",
     [](const NODE_IMAGE &N, bool) {
       // OR-ing the HID at 4 with the CID at 12 tests bit 15 of both at once. The sample's low
       // word 0xC1D0 is 0x41D0, the PNP value, with that bit added.
       return Is(N, 2, 2) && ((Field(N, 4, 4) | Field(N, 12, 4)) & 0x8000) != 0;
     },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(2, 2, DevicePathBytes().U32(0x0A03C1D0).U32(1).U32(0).Fill(3)); }},
    {"acpiexp-uid",
     "with only a UID string the short AcpiExp form is printed, which has no numeric UID",
     [](const NODE_IMAGE &N, bool) { return Is(N, 2, 2) && AcpiExpForm(N) && Field(N, 8, 4) != 0; },
     SHOWN_GENERICALLY, nullptr,
     [] {
       return Make(2, 2, DevicePathBytes().U32(0x0A0341D0).U32(5).U32(0).U8(0).Ascii("PCI0").U8(0));
     }},
    {"ata-fallback-words",
     "a controller or drive byte other than 0 and 1 has no word (Primary or Secondary, Master "
     "or Slave)",
     [](const NODE_IMAGE &N, bool) { return Is(N, 3, 1) && (N[4] > 1 || N[5] > 1); },
     SHOWN_GENERICALLY, nullptr, [] { return Make(3, 1, DevicePathBytes().U8(2).U8(7).U16(3)); }},
    {"reserved-word",
     "the Fibre, FibreEx, I1394, Uart and Offset texts have no place for the reserved word",
     [](const NODE_IMAGE &N, bool) {
       return (Is(N, 3, 3) || Is(N, 3, 21) || Is(N, 3, 4) || Is(N, 3, 14) || Is(N, 4, 8)) &&
              Field(N, 4, 4) != 0;
     },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(3, 3, DevicePathBytes().U32(0x55).U64(1).U64(2)); }},
    {"sas-no-topology",
     "a topology word without bits 0-3 and 7 prints as NoTopology, which reads back as 0",
     [](const NODE_IMAGE &N, bool S) {
       const size_t At = TopologyOffset(N, S);
       // A word of 0 is left out because NoTopology reads back as exactly that. For the sample,
       // 0x0130 & 0x8F is 0 while the word is not, so its bits would be lost.
       return At != 0 && Field(N, At, 2) != 0 && (Field(N, At, 2) & 0x8F) == 0;
     },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(3, 22, DevicePathBytes().Fill(16).U16(0x0130).U16(0)); }},
    {"sas-one-byte-topology",
     "a one-byte topology (low nibble 1) prints drive bay 0 whatever bits 8-15 hold",
     [](const NODE_IMAGE &N, bool S) {
       const size_t At = TopologyOffset(N, S);
       // Returning here keeps the header's type and subtype from being read as a topology word
       // when the node has none.
       if (At == 0) return false;
       const uint64_t T = Field(N, At, 2);
       // In the sample 0x0511 the low nibble is 1, bit 7 is clear and the high byte is 5, a value
       // the text would drop.
       return (T & 0x0F) == 1 && (T & 0x80) == 0 && (T >> 8) != 0;
     },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(3, 22, DevicePathBytes().Fill(16).U16(0x0511).U16(0)); }},
    {"usbwwid-serial-nul", "a serial number prints up to its first NUL character",
     [](const NODE_IMAGE &N, bool) { return Is(N, 3, 16) && AnyTextField(N, HAS_NUL); },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(3, 16, DevicePathBytes().U16(1).U16(2).U16(3).Utf16(u"AB")); }},
    {"mac-beyond-six-bytes",
     "interface types 0 and 1 print six address bytes; the other 26 are not printed",
     [](const NODE_IMAGE &N, bool) { return Is(N, 3, 11) && N[36] <= 1 && AnyNonZero(N, 10, 36); },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(3, 11, DevicePathBytes().Fill(6, 0xAA).Fill(26, 0x11).U8(1)); }},
    {"ip-ports", "the local and remote ports of the IPv4 and IPv6 nodes are not printed",
     [](const NODE_IMAGE &N, bool) {
       // The ports follow the two addresses: 4 + 2 * 4 = 12 for IPv4 and 4 + 2 * 16 = 36 for IPv6,
       // with two bytes for either port.
       return (Is(N, 3, 12) && AnyNonZero(N, 12, 16)) || (Is(N, 3, 13) && AnyNonZero(N, 36, 40));
     },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(3, 12, DevicePathBytes().Fill(8).U16(80).U16(8080).U16(6).U8(0).Fill(8)); }},
    {"ipv4-static-flag", "a static-address flag above 1 prints Static, which stands for 1",
     [](const NODE_IMAGE &N, bool) { return Is(N, 3, 12) && N[18] > 1; }, SHOWN_GENERICALLY,
     nullptr, [] { return Make(3, 12, DevicePathBytes().Fill(12).U16(6).U8(2).Fill(8)); }},
    {"ipv6-origin", "an origin above 2 prints StatefulAutoConfigure, which stands for 2",
     [](const NODE_IMAGE &N, bool) { return Is(N, 3, 13) && N[42] > 2; }, SHOWN_GENERICALLY,
     nullptr, [] { return Make(3, 13, DevicePathBytes().Fill(36).U16(6).U8(7).U8(0).Fill(16)); }},
    {"uart-default",
     "a baud rate or data-bit count of 0 prints DEFAULT, which the parser maps to 115200 baud "
     "and 8 data bits",
     [](const NODE_IMAGE &N, bool) { return Is(N, 3, 14) && (Field(N, 8, 8) == 0 || N[16] == 0); },
     READS_BACK,
     [](NODE_IMAGE &N) {
       // The two fields are replaced independently. The sample, with both at 0, is expected back
       // with 115200 baud and 8 data bits, its parity and stop bits still 1.
       if (Field(N, 8, 8) == 0) SetField(N, 8, 8, 115200);
       if (N[16] == 0) N[16] = 8;
     },
     [] { return Make(3, 14, DevicePathBytes().U32(0).U64(0).U8(0).U8(1).U8(1)); }},
    {"uart-fallback-words", "parity above 5 and stop bits above 3 have no letter or word",
     [](const NODE_IMAGE &N, bool) { return Is(N, 3, 14) && (N[17] > 5 || N[18] > 3); },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(3, 14, DevicePathBytes().U32(0).U64(9600).U8(8).U8(6).U8(4)); }},
    {"vendor-shortcut-data", "the terminal and debug-port shortcuts print no vendor data",
     [](const NODE_IMAGE &N, bool S) { return IsFixedShortcut(N, S) && NodeLength(N) > 20; },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(3, 10, DevicePathBytes().Guid(FixedShortcutGuids[0]).U8(0x12).U8(0x34)); }},
    {"flow-control-map",
     "a flow-control map above 2 has no word (both low bits set print no text at all), and bytes "
     "after the map are not printed",
     [](const NODE_IMAGE &N, bool S) {
       // The length check also catches a valid map of 0, 1 or 2 that is followed by further bytes.
       return IsFlowControl(N, S) && (Field(N, 20, 4) > 2 || NodeLength(N) > 24);
     },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(3, 10, DevicePathBytes().Guid(FlowControlGuid).U32(3)); }},
    {"sas-vendor-extra-bytes",
     "the SAS shortcut prints the fields up to offset 44 and nothing after them",
     [](const NODE_IMAGE &N, bool S) { return IsSasVendor(N, S) && NodeLength(N) > 44; },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(3, 10, DevicePathBytes().Guid(SasGuid).Fill(20).U16(0).U16(0).U8(9)); }},
    {"iscsi-login-options",
     "only login-option bits 1, 3, 11 and 12 print, and bit 11 (no authentication) hides bit 12",
     [](const NODE_IMAGE &N, bool) {
       if (!Is(N, 3, 19)) return false;
       const uint64_t Options = Field(N, 6, 2);
       // 0x180A is the sum of bits 1, 3, 11 and 12, and 0x1800 of bits 11 and 12. The sample
       // 0x1801 meets both conditions: bit 0 does not print, and bit 11 hides bit 12.
       return (Options & ~0x180Aull) != 0 || (Options & 0x1800) == 0x1800;
     },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(3, 19, DevicePathBytes().U16(0).U16(0x1801).Fill(10).Ascii("t")); }},
    {"iscsi-protocol", "every network protocol but 0 prints reserved, which stands for 1",
     [](const NODE_IMAGE &N, bool) { return Is(N, 3, 19) && Field(N, 4, 2) > 1; },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(3, 19, DevicePathBytes().U16(2).U16(0).Fill(10).Ascii("t")); }},
    {"dns-ipv4-slots", "an IPv4 server prints the first four bytes of its 16-byte slot",
     [](const NODE_IMAGE &N, bool) {
       if (!Is(N, 3, 31) || N[4] != 0) return false;
       // Servers start at 5, after the header and the family flag. The loop visits whole 16-byte
       // slots; a shorter remainder is left to beyond-printed-fields.
       for (size_t Slot = 5; Slot + 16 <= N.size(); Slot += 16)
         if (AnyNonZero(N, Slot + 4, Slot + 16)) return true;
       return false;
     },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(3, 31, DevicePathBytes().U8(0).U32(0x04030201).Fill(12, 0xEE)); }},
    {"dns-family-flag", "a family flag above 1 prints IPv6 addresses, which stand for flag 1",
     [](const NODE_IMAGE &N, bool) { return Is(N, 3, 31) && N[4] > 1 && N.size() >= 21; },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(3, 31, DevicePathBytes().U8(2).Fill(15).U8(1)); }},
    {"dns-no-server", "a DNS node without a server prints Dns(), and an empty list builds no node",
     [](const NODE_IMAGE &N, bool) { return Is(N, 3, 31) && N.size() < 21; }, SHOWN_GENERICALLY,
     nullptr, [] { return Make(3, 31, DevicePathBytes().U8(0)); }},
    {"uri-nul", "the URI prints up to its first NUL byte",
     [](const NODE_IMAGE &N, bool) { return Is(N, 3, 24) && AnyTextField(N, HAS_NUL); },
     SHOWN_GENERICALLY, nullptr, [] { return Make(3, 24, DevicePathBytes().Ascii("a:b")); }},
    {"wifi-after-nul", "the SSID prints up to its first NUL; the bytes after it are not printed",
     [](const NODE_IMAGE &N, bool) {
       if (!Is(N, 3, 28)) return false;
       // Searches the 32 SSID bytes at offsets 4 to 35, so the node must have its full 36 bytes.
       // An SSID that fills the field has no NUL and loses nothing, hence the comparison with the
       // end of the field.
       const auto Nul = std::find(N.begin() + 4, N.begin() + 36, 0);
       return Nul != N.begin() + 36 && AnyNonZero(N, (size_t)(Nul - N.begin()), 36);
     },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(3, 28, DevicePathBytes().Ascii("net").U8(7).Fill(27)); }},
    {"hd-partition-format",
     "the partition-format byte is not printed; the parser sets 1 for MBR, 2 for GPT and 0 "
     "otherwise",
     [](const NODE_IMAGE &N, bool) {
       // Byte 41 is the signature type and byte 40 the format the parser derives from it. The
       // sample has type 2, which implies format 2, but stores 7.
       return Is(N, 4, 1) && N[40] != (N[41] == 1 ? 1 : N[41] == 2 ? 2 : 0);
     },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(4, 1, DevicePathBytes().U32(1).U64(0).U64(0).Fill(16).U8(7).U8(2)); }},
    {"hd-signature",
     "an MBR signature prints its first four bytes, and a signature type other than MBR and "
     "GPT prints no signature",
     [](const NODE_IMAGE &N, bool) {
       // The signature takes offsets 24 to 39. With type 1 its first four bytes print, so 28 to 39
       // must be zero; with type 2 nothing is lost; with other types all 16 bytes must be zero.
       return Is(N, 4, 1) && ((N[41] == 1 && AnyNonZero(N, 28, 40)) ||
                              (N[41] != 1 && N[41] != 2 && AnyNonZero(N, 24, 40)));
     },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(4, 1, DevicePathBytes().U32(1).U64(0).U64(0).Fill(16, 0x5A).U8(1).U8(1)); }},
    {"file-path-beyond-nul",
     "a file path prints up to its NUL; characters after it are not printed",
     [](const NODE_IMAGE &N, bool) {
       // The bound is the header plus the characters and their NUL, two bytes apiece: for the text
       // "a" it is 4 + 2 * 2 = 8, and a longer node holds bytes the text leaves out.
       return Is(N, 4, 4) && N.size() > 4 + 2 * (FilePathText(N).size() + 1);
     },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(4, 4, DevicePathBytes().Utf16(u"a").Utf16(u"b")); }},
    {"file-path-blanks",
     "blanks around a node's text are not part of it, so a file path would lose its leading and "
     "trailing blanks",
     [](const NODE_IMAGE &N, bool) { return IsFilePathWith(N, BLANK_AT_END); }, SHOWN_GENERICALLY,
     nullptr, [] { return Make(4, 4, DevicePathBytes().Utf16(u" \\a.efi ")); }},
    {"file-path-empty",
     "a file path of blanks or no characters prints nothing a node can be read from",
     [](const NODE_IMAGE &N, bool) { return IsFilePathWith(N, EMPTY_PATH); }, SHOWN_GENERICALLY,
     nullptr, [] { return Make(4, 4, DevicePathBytes().Utf16(u"")); }},
    {"file-path-separator",
     "a file path holding / or , outside parentheses would print as more than one node",
     [](const NODE_IMAGE &N, bool) { return IsFilePathWith(N, SEPARATOR); }, SHOWN_GENERICALLY,
     nullptr, [] { return Make(4, 4, DevicePathBytes().Utf16(u"EFI/boot")); }},
    {"file-path-parenthesis",
     "a file path whose first parenthesis has no backslash before it would read as a keyword "
     "and its parameters, and one whose parentheses do not pair up reads as nothing",
     [](const NODE_IMAGE &N, bool) { return IsFilePathWith(N, KEYWORD_OR_UNPAIRED); },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(4, 4, DevicePathBytes().Utf16(u"Pci(0x1,0x2)")); }},
    {"text-field-parenthesis",
     "a parenthesis inside a string field that does not pair up with another there would end "
     "the node's parameters early or leave them open",
     [](const NODE_IMAGE &N, bool) { return AnyTextField(N, UNPAIRED_PARENTHESIS); },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(5, 1, DevicePathBytes().U16(1).U16(0).Ascii("a)b")); }},
    {"text-field-comma",
     "a comma outside parentheses inside a string field would split it into two parameters",
     [](const NODE_IMAGE &N, bool) { return AnyTextField(N, COMMA_OUTSIDE_PARENTHESES); },
     SHOWN_GENERICALLY, nullptr,
     [] { return Make(5, 1, DevicePathBytes().U16(1).U16(0).Ascii("a,b")); }},
    {"end-instance-alone",
     "the end-of-instance node prints the instance separator alone, which is no node text; it "
     "reads back between two instances of a path",
     [](const NODE_IMAGE &N, bool) { return Is(N, 0x7F, 1); }, NOT_BUILT, nullptr,
     [] { return Make(0x7F, 1, DevicePathBytes()); }},
};

READ_BACK_EXPECTATION ExpectedReadBack(const NODE_IMAGE &Node, bool AllowShortcuts,
                                       bool RenderedByRow) {
  // Starts from a perfect round trip, which the cases then narrow. Generic is set by a table case
  // alone, so it stays false when RenderedByRow is false even though that node is shown
  // generically as well.
  READ_BACK_EXPECTATION Expected = {READS_BACK, Node, {}, false};
  // The generic form of a node that has no row or fails its row's checks holds every byte.
  if (!RenderedByRow) return Expected;
  // So does that of a node whose keyword text cannot hold it.
  for (const READ_BACK_CASE &Case : ReadBackCases) {
    // The loop goes on after a match so that Cases names all the reasons that apply, not just the
    // first.
    if (Case.Outcome != SHOWN_GENERICALLY || !Case.Applies(Node, AllowShortcuts)) continue;
    Expected.Cases.push_back(Case.Name);
    Expected.Generic = true;
  }
  // Returning before the second pass matters because the generic form keeps the bytes as they are.
  // A Uart node with baud rate 0 and parity 6 is generic through uart-fallback-words and must be
  // expected back with baud 0, not 115200.
  if (Expected.Generic) return Expected;
  for (const READ_BACK_CASE &Case : ReadBackCases) {
    // Tests Expected.Node rather than Node, so a case sees the changes made by entries above it;
    // the table's order counts in this pass.
    if (Case.Outcome == SHOWN_GENERICALLY || !Case.Applies(Expected.Node, AllowShortcuts)) continue;
    Expected.Cases.push_back(Case.Name);
    // The comparison of outcomes relies on the enumerators being declared in order of rank.
    // ReadsBackAs is nullptr for these cases, so the continue must come before the call below.
    if (Case.Outcome != READS_BACK) {
      // A text that is not read back outranks every field difference; one whose reading
      // depends on its characters outranks both.
      if (Case.Outcome > Expected.Outcome) Expected.Outcome = Case.Outcome;
      continue;
    }
    Case.ReadsBackAs(Expected.Node);
  }
  return Expected;
}
