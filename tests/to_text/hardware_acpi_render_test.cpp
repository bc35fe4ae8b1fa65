// SPDX-License-Identifier: MIT
#include "devicepath/to_text/vendor_renderer.h"
#include "tests/to_text/render_case.h"

namespace {

using B = DevicePathBytes;

// This GUID has no keyword of its own in the vendor renderer, so the cases below expect it spelled
// out, as VenHw(...), VenMsg(...) or VenMedia(...).
constexpr const char *SomeGuid = "61984EAE-5D17-458B-9292-7C7D0CBD0903";
constexpr const char *PcAnsiGuid = "E0C14753-F9BE-11D2-9A0C-0090273FC14D";
constexpr const char *FlowControlGuid = "37499A9D-542F-4C89-A026-35DA142094E4";
constexpr const char *SasGuid = "D487DDB4-008B-11D9-AFDC-001083FFCA4D";

// 0x41D0 is what Eisa('P', 'N', 'P', ...) gives in its low half: 16 << 10 is 0x4000, 14 << 5 is
// 0x1C0 and 16 is 0x10. Pnp(0x0A03) is therefore 0x0A0341D0, which the renderers print as PNP0A03
// or replace by a keyword.
constexpr uint32_t Pnp(uint32_t Product) { return (Product << 16) | 0x41D0; }
// The compressed EISA form of three letters and a product number.
constexpr uint32_t Eisa(char A, char Bc, char C, uint32_t Product) {
  // Each capital letter becomes a five-bit number with 'A' as 1. "ABC" with 0x1234 gives 0x400 |
  // 0x40 | 0x3, so 0x12340443. Reading an id of zero back the same way gives '@' for each letter,
  // which is why cases below expect "@@@0000".
  return (Product << 16) | ((A - 0x40) << 10) | ((Bc - 0x40) << 5) | (C - 0x40);
}

// The fields hold different values, so a swapped pair shows in the text, which prints them in
// another order than the node stores them: 0x77 comes first in the node and last in the text.
// Topology 0x0532 has low digit 2, bits 4 and 5 set for SATA and External, bit 6 clear for Direct,
// and a high byte of 5 that is printed plus one, as 0x6. With low digit 1 the last number is 0
// instead.
B Sas(uint16_t Topology) {
  return MakeNode(
      3, 10, B().Guid(SasGuid).U32(0x77).U64(0x5000C500AABBCCDD).U64(0x2).U16(Topology).U16(0x1));
}
// The map is stored little-endian after the GUID, so FlowControl(2) reads as 02000000 when it is
// printed as plain vendor data.
B FlowControl(uint32_t Map) { return MakeNode(3, 10, B().Guid(FlowControlGuid).U32(Map)); }
// The parameters follow the order in the node, Hid, Uid, Cid, for both the numbers and the
// strings. The text puts Cid before Uid, so the expected strings below are not in argument order.
B AcpiEx(uint32_t Hid, uint32_t Uid, uint32_t Cid, const char *HidStr, const char *UidStr,
         const char *CidStr) {
  return MakeNode(2, 2, B().U32(Hid).U32(Uid).U32(Cid).Ascii(HidStr).Ascii(UidStr).Ascii(CidStr));
}

// The values are chosen to expose order and width mistakes. The PCI node stores 2 before 0x1F but
// prints 0x1F first, the memory range needs more than 32 bits, and the BMC address starts at byte
// 5 of the node, after the four-byte header and one type byte, so it can't be read as an aligned
// 64-bit value.
const RENDER_CASE HardwareCases[] = {
    {"PciDeviceFirst", MakeNode(1, 1, B().U8(2).U8(0x1F)), false, false, "Pci(0x1F,0x2)"},
    {"PcCard", MakeNode(1, 2, B().U8(5)), false, false, "PcCard(0x5)"},
    {"MemoryMapped", MakeNode(1, 3, B().U32(11).U64(0x1FED00000).U64(0x1FED003FF)), false, false,
     "MemoryMapped(0xB,0x1FED00000,0x1FED003FF)"},
    {"CtrlFull32Bits", MakeNode(1, 5, B().U32(0xFFFFFFFF)), false, false, "Ctrl(0xFFFFFFFF)"},
    {"BmcUnalignedBase", MakeNode(1, 6, B().U8(1).U64(0x123456789A)), false, false,
     "BMC(0x1,0x123456789A)"},
};
RENDER_CASE_SUITE(HardwareRenderers, HardwareCases);

// Keywords need both AllowShortcuts and a messaging node: the PC-ANSI GUID on a hardware node is
// still printed as VenHw. Flow control looks at the two lowest bits of the map, so 5 reads as 1
// (Hardware), while 3 matches no word and leaves the pool without text. A SAS topology whose low
// digit is 3, or that has bit 7 set, is printed as a raw number followed by three zeros.
const RENDER_CASE VendorCases[] = {
    {"HwNoData", MakeNode(1, 4, B().Guid(SomeGuid)), false, true,
     "VenHw(61984EAE-5D17-458B-9292-7C7D0CBD0903)"},
    {"HwTwoDataBytes", MakeNode(1, 4, B().Guid(SomeGuid).U8(0x01).U8(0xAB)), false, false,
     "VenHw(61984EAE-5D17-458B-9292-7C7D0CBD0903,01AB)"},
    {"MediaData", MakeNode(4, 3, B().Guid(SomeGuid).U8(0x00).U8(0xFF)), false, true,
     "VenMedia(61984EAE-5D17-458B-9292-7C7D0CBD0903,00FF)"},
    {"MsgUnknownGuid", MakeNode(3, 10, B().Guid(SomeGuid).U8(0x5A)), false, true,
     "VenMsg(61984EAE-5D17-458B-9292-7C7D0CBD0903,5A)"},
    {"PcAnsiShortcut", MakeNode(3, 10, B().Guid(PcAnsiGuid)), false, true, "VenPcAnsi()"},
    {"PcAnsiWithoutShortcuts", MakeNode(3, 10, B().Guid(PcAnsiGuid)), true, false,
     "VenMsg(E0C14753-F9BE-11D2-9A0C-0090273FC14D)"},
    {"PcAnsiGuidOnHardwareNode", MakeNode(1, 4, B().Guid(PcAnsiGuid)), false, true,
     "VenHw(E0C14753-F9BE-11D2-9A0C-0090273FC14D)"},
    {"Vt100DataNotPrinted", MakeNode(3, 10, B().Guid("DFA66065-B419-11D3-9A2D-0090273FC14D").U8(1)),
     false, true, "VenVt100()"},
    {"Vt100Plus", MakeNode(3, 10, B().Guid("7BAEC70B-57E0-4C76-8E87-2F9E28088343")), false, true,
     "VenVt100Plus()"},
    {"Utf8", MakeNode(3, 10, B().Guid("AD15A0D6-8BEC-4ACF-A073-D01DE77E2D88")), false, true,
     "VenUtf8()"},
    {"DebugPort", MakeNode(3, 10, B().Guid("EBA4E8D2-3858-41EC-A281-2647BA9660D0")), false, true,
     "DebugPort()"},
    {"FlowNone", FlowControl(0), false, true, "UartFlowCtrl(None)"},
    {"FlowHardware", FlowControl(1), false, true, "UartFlowCtrl(Hardware)"},
    {"FlowXonXoff", FlowControl(2), false, true, "UartFlowCtrl(XonXoff)"},
    {"FlowBothBitsGivesNoText", FlowControl(3), false, true, ""},
    {"FlowHighBitsIgnored", FlowControl(5), false, true, "UartFlowCtrl(Hardware)"},
    {"FlowWithoutShortcuts", FlowControl(2), false, false,
     "VenMsg(37499A9D-542F-4C89-A026-35DA142094E4,02000000)"},
    {"SasNoTopology", Sas(0), false, true, "SAS(0x5000C500AABBCCDD,0x2,0x1,NoTopology,0,0,0,0x77)"},
    {"SasInternalDirect", Sas(0x0001), false, true,
     "SAS(0x5000C500AABBCCDD,0x2,0x1,SAS,Internal,Direct,0,0x77)"},
    {"SataExternalBay", Sas(0x0532), false, true,
     "SAS(0x5000C500AABBCCDD,0x2,0x1,SATA,External,Direct,0x6,0x77)"},
    {"SasExpanded", Sas(0x0042), false, true,
     "SAS(0x5000C500AABBCCDD,0x2,0x1,SAS,Internal,Expanded,0x1,0x77)"},
    {"SasReservedKind", Sas(0x0003), false, true, "SAS(0x5000C500AABBCCDD,0x2,0x1,0x3,0,0,0,0x77)"},
    {"SasBit7", Sas(0x0080), false, true, "SAS(0x5000C500AABBCCDD,0x2,0x1,0x80,0,0,0,0x77)"},
    {"SasWithoutShortcuts", Sas(0x0001), false, false,
     "VenMsg(D487DDB4-008B-11D9-AFDC-001083FFCA4D,"
     "77000000DDCCBBAA00C5005002000000000000000100"
     "0100)"},
};
RENDER_CASE_SUITE(VendorRenderer, VendorCases);

class VendorRendererTypeWord : public SimFirmwareTest {};

// RenderWith is called directly because RenderThroughTable would choose the renderer from the
// node's own type and subtype, and the published rows give the vendor renderer types 1, 3 and 4. A
// node of type 2 shows the word used for a type it doesn't know.
TEST_F(VendorRendererTypeWord, OtherTypesReadQuestionMark) {
  EXPECT_EQ(RenderWith(RenderVendorNode, MakeNode(2, 4, B().Guid(SomeGuid)), false, true),
            "Ven?(61984EAE-5D17-458B-9292-7C7D0CBD0903)");
}

// A PNP id with a keyword prints that keyword and the Uid, another PNP id prints as
// Acpi(PNP0C09,...), and an id without the PNP low half prints as eight hex digits. The _ADR cases
// divide the bytes after the header by four and drop the rest: 10 bytes give two values, 6 bytes
// give one.
const RENDER_CASE AcpiCases[] = {
    {"PciRoot", MakeNode(2, 1, B().U32(Pnp(0x0A03)).U32(0)), false, false, "PciRoot(0x0)"},
    {"PciRootWhateverTheFlags", MakeNode(2, 1, B().U32(Pnp(0x0A03)).U32(0)), true, true,
     "PciRoot(0x0)"},
    {"PcieRoot", MakeNode(2, 1, B().U32(Pnp(0x0A08)).U32(1)), false, false, "PcieRoot(0x1)"},
    {"Floppy", MakeNode(2, 1, B().U32(Pnp(0x0604)).U32(0)), false, false, "Floppy(0x0)"},
    {"Keyboard", MakeNode(2, 1, B().U32(Pnp(0x0301)).U32(0)), false, false, "Keyboard(0x0)"},
    {"Serial", MakeNode(2, 1, B().U32(Pnp(0x0501)).U32(2)), false, false, "Serial(0x2)"},
    {"ParallelPort", MakeNode(2, 1, B().U32(Pnp(0x0401)).U32(0)), false, false,
     "ParallelPort(0x0)"},
    {"OtherPnp", MakeNode(2, 1, B().U32(Pnp(0x0C09)).U32(1)), false, false, "Acpi(PNP0C09,0x1)"},
    {"NotPnp", MakeNode(2, 1, B().U32(1).U32(0)), false, false, "Acpi(0x00000001,0x0)"},
    {"AdrOneValue", MakeNode(2, 3, B().U32(0x80010100)), false, false, "AcpiAdr(0x80010100)"},
    {"AdrThreeValues", MakeNode(2, 3, B().U32(1).U32(2).U32(0xFFFFFFFF)), false, false,
     "AcpiAdr(0x1,0x2,0xFFFFFFFF)"},
    {"AdrRemainderDropped", MakeNode(2, 3, B().U32(1).U32(2).U16(0xFFFF)), false, false,
     "AcpiAdr(0x1,0x2)"},
    {"AdrBelowTwelve", MakeNode(2, 3, B().U32(1).U16(0xFFFF)), false, false, "AcpiAdr(0x1)"},
};
RENDER_CASE_SUITE(AcpiRenderers, AcpiCases);

// With DisplayOnly a PCI root id comes first, in Hid or Cid, and PNP0A08 in Hid beats PNP0A03 in
// Cid. Next comes the AcpiExp form, taken with either flag value when the Uid string is the one
// string present; a zero Cid prints there as 0, not @@@0000. What remains is AcpiEx: all six
// fields without DisplayOnly, otherwise three, each the number if it isn't zero and the string if
// it is. Uid 7 with "U" thus prints 0x7, and Cid 0 with "C" prints C.
const RENDER_CASE ExpandedAcpiCases[] = {
    {"FullForm", AcpiEx(Pnp(0x0A08), 0, Pnp(0x0A03), "", "", ""), false, false,
     "AcpiEx(PNP0A08,PNP0A03,0x0,,,)"},
    {"DisplayOnlyPcieRootBeatsPciCid", AcpiEx(Pnp(0x0A08), 0, Pnp(0x0A03), "", "", ""), true, false,
     "PcieRoot()"},
    {"DisplayOnlyPciRootByUid", AcpiEx(Pnp(0x0A03), 5, 0, "", "", ""), true, false, "PciRoot(0x5)"},
    {"DisplayOnlyPciRootByCid", AcpiEx(Eisa('A', 'B', 'C', 0x1234), 0, Pnp(0x0A03), "", "X", ""),
     true, false, "PciRoot(X)"},
    {"ExpFormEvenWithoutDisplayOnly", AcpiEx(Pnp(0x0A08), 0, 0, "", "PCI0", ""), false, false,
     "AcpiExp(PNP0A08,0,PCI0)"},
    {"ExpFormWithCid", AcpiEx(Pnp(0x0A08), 0, Pnp(0x0A03), "", "PCI0", ""), false, false,
     "AcpiExp(PNP0A08,PNP0A03,PCI0)"},
    {"ExpFormZeroHid", AcpiEx(0, 0, 0, "", "PCI0", ""), true, false, "AcpiExp(@@@0000,0,PCI0)"},
    {"FullFormWithStrings", AcpiEx(Eisa('A', 'B', 'C', 0x1234), 7, 0, "H", "U", "C"), false, false,
     "AcpiEx(ABC1234,@@@0000,0x7,H,C,U)"},
    {"DisplayOnlyNumbersWhereNonZero", AcpiEx(Eisa('A', 'B', 'C', 0x1234), 7, 0, "H", "U", "C"),
     true, false, "AcpiEx(ABC1234,C,0x7)"},
    {"DisplayOnlyStringsWhereZero", AcpiEx(0, 0, 0, "H", "U", "C"), true, false, "AcpiEx(H,C,U)"},
};
RENDER_CASE_SUITE(ExpandedAcpiRenderer, ExpandedAcpiCases);

}  // namespace
