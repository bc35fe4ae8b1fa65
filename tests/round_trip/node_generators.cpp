// SPDX-License-Identifier: MIT
#include "tests/round_trip/node_generators.h"

#include <algorithm>

#include "devicepath/node_kinds.h"

#include "tests/common/node_byte_builder.h"
#include "tests/round_trip/read_back_cases.h"

// Supplies, for each rendering row, a generator that returns nodes as raw bytes: for many kinds
// chosen ones first, then RANDOM_CASES random ones. The lambdas of HandWrittenRowNodes choose the
// values, helpers such as HardDrive or Iscsi lay out the body field by field, and Make adds the
// header. NodesOfEveryKind walks the rendering rows and takes the hand-written entry of the same
// type and subtype, or falls back to random bytes of the kind's size. RowNodes is initialised from
// it at start-up, so HandWrittenRowNodes has to stay above it.
const char *const RamDiskGuids[4] = {
    "77AB535A-45FC-624B-5560-F7B281D1F96E", "3D5ABD30-4175-87CE-6D64-D2ADE523C4BB",
    "5CEA02C9-4D07-69D3-269F-4496FBE096F9", "08018188-42CD-BB48-100F-5387D53DED3D"};

// The order matters: SasVendor uses entry 5, and the VenMsg row uses entry 4 for bodies with a
// 32-bit flow-control map.
const char *const VendorShortcutGuids[7] = {
    "E0C14753-F9BE-11D2-9A0C-0090273FC14D", "DFA66065-B419-11D3-9A2D-0090273FC14D",
    "7BAEC70B-57E0-4C76-8E87-2F9E28088343", "AD15A0D6-8BEC-4ACF-A073-D01DE77E2D88",
    "37499A9D-542F-4C89-A026-35DA142094E4", "D487DDB4-008B-11D9-AFDC-001083FFCA4D",
    "EBA4E8D2-3858-41EC-A281-2647BA9660D0"};

namespace {

using BODY = DevicePathBytes;
using NODES = std::vector<NODE_IMAGE>;

// Body is what follows the four-byte node header, so a node is four bytes longer than the body
// built here.
NODE_IMAGE Make(uint8_t Type, uint8_t SubType, const BODY &Body) {
  return MakeNode(Type, SubType, Body).Bytes();
}

// Enumerated nodes from Enumerate(), then RANDOM_CASES nodes from Draw().
template <typename DRAW>
NODES WithRandom(NODES Nodes, NodeRandom &Random, DRAW Draw) {
  // Each call draws from the shared Random, so a node depends on the seed and on all draws before
  // it, those for the enumerated nodes included.
  for (int I = 0; I < RANDOM_CASES; I++) Nodes.push_back(Draw(Random));
  return Nodes;
}

// Starts from an empty list, so the result is exactly RANDOM_CASES nodes.
template <typename DRAW>
NODES RandomOnly(NodeRandom &Random, DRAW Draw) {
  return WithRandom({}, Random, Draw);
}

// A compressed EISA ID: three 5-bit letters and a product number (bit 15 sometimes set).
uint32_t EisaId(NodeRandom &R) {
  // 0x41D0 packs the letters PNP, counted from A = 1: 16 << 10 | 14 << 5 | 16. With product 0x0A03
  // in the high half the ID is 0x0A0341D0, PNP0A03. The cast comes before the shift to keep it in
  // unsigned 32-bit arithmetic.
  if (R.Chance(30)) return 0x41D0 | (uint32_t)R.U16() << 16;
  return (uint32_t)R.U32();
}

// The vendor subtype depends on the type: 10 for messaging, 4 for hardware and 3 for media, which
// is what any other Type gets. A random GUID is followed by 0 to 23 data bytes.
NODE_IMAGE Vendor(uint8_t Type, NodeRandom &R) {
  return Make(Type,
              Type == 3   ? 10
              : Type == 1 ? 4
                          : 3,
              BODY().Raw(R.Bytes(16)).Raw(R.Bytes(R.Below(24))));
}

// For the media kinds whose body is a GUID and nothing else.
NODE_IMAGE Guid(uint8_t SubType, NodeRandom &R) {
  return Make(4, SubType, BODY().Raw(R.Bytes(16)));
}

// Topology words covering every branch of the SAS topology text.
const uint16_t Topologies[] = {0x0000, 0x0001, 0x0002, 0x0011, 0x0021, 0x0041, 0x0071,
                               0x0532, 0xFF72, 0x0003, 0x0080, 0x008F, 0x0010, 0x0101};

// The body is 16 + 4 + 8 + 8 + 2 + 2 = 40 bytes. Topology is a parameter so that the enumerated
// and the random words share one layout.
NODE_IMAGE SasVendor(uint16_t Topology, NodeRandom &R) {
  return Make(3, 10,
              BODY()
                  .Guid(VendorShortcutGuids[5])
                  .U32(R.U32())
                  .U64(R.U64())
                  .U64(R.U64())
                  .U16(Topology)
                  .U16(R.U16()));
}

// Has no vendor GUID and no reserved word: 16 raw bytes for address and LUN come straight before
// the topology, 20 body bytes in all.
NODE_IMAGE SasEx(uint16_t Topology, NodeRandom &R) {
  return Make(3, 22, BODY().Raw(R.Bytes(16)).U16(Topology).U16(R.U16()));
}

// The first word is zero because the Uart text has no parameter for it; another value could not
// come back from that text.
NODE_IMAGE Uart(uint64_t Baud, uint8_t Data, uint8_t Parity, uint8_t Stop) {
  return Make(3, 14, BODY().U32(0).U64(Baud).U8(Data).U8(Parity).U8(Stop));
}

// The two words after the addresses are the ports. They are random although the IPv4 text has no
// parameter for them, so their values cannot come back from it. The body is 8 + 2 + 2 + 2 + 1 + 8
// = 23 bytes.
NODE_IMAGE Ipv4(NodeRandom &R, uint16_t Protocol, uint8_t Static) {
  return Make(
      3, 12,
      BODY().Raw(R.Bytes(8)).U16(R.U16()).U16(R.U16()).U16(Protocol).U8(Static).Raw(R.Bytes(8)));
}

// The layout has both addresses first, then ports, protocol, origin, prefix length and gateway, 56
// body bytes. The text gives the fields in another order.
NODE_IMAGE Ipv6(NodeRandom &R, uint16_t Protocol, uint8_t Origin) {
  return Make(3, 13,
              BODY()
                  .Raw(R.Bytes(32))
                  .U16(R.U16())
                  .U16(R.U16())
                  .U16(Protocol)
                  .U8(Origin)
                  .U8(R.U8())
                  .Raw(R.Bytes(16)));
}

// The target name comes last and ends with a terminator, so the node is 19 bytes longer than the
// name: 4 header, 14 fixed and 1 for the end.
NODE_IMAGE Iscsi(NodeRandom &R, uint16_t Protocol, uint16_t Options) {
  return Make(3, 19,
              BODY().U16(Protocol).U16(Options).Raw(R.Bytes(8)).U16(R.U16()).Ascii(R.Narrow(24)));
}

// Each server takes 16 bytes whatever the flag: an IPv4 address has 4 bytes and 12 of filler. Two
// servers make a body of 1 + 32 bytes, and none leaves the flag alone.
NODE_IMAGE Dns(NodeRandom &R, uint8_t Flag, size_t Servers) {
  BODY Body;
  Body.U8(Flag);
  for (size_t I = 0; I < Servers; I++)
    Body.Raw(Flag == 0 ? R.Bytes(4) : R.Bytes(16)).Fill(Flag == 0 ? 12 : 0);
  return Make(3, 31, Body);
}

NODE_IMAGE HardDrive(NodeRandom &R, uint8_t SignatureType) {
  BODY Body;
  // Four in five partition numbers have the top bit clear; the others are any 32-bit value.
  Body.U32(R.Chance(80) ? R.Below(0x80000000) : R.U32()).U64(R.U64()).U64(R.U64());
  // The signature field is 16 bytes in all three branches, or the two bytes after it would move:
  // MBR uses the first 4, GPT all of them, other types none.
  if (SignatureType == 1)
    Body.Raw(R.Bytes(4)).Fill(12);
  else if (SignatureType == 2)
    Body.Raw(R.Bytes(16));
  else
    Body.Fill(16);
  // The format byte normally agrees with the signature type, 1 for MBR and 2 for GPT, and is 0 for
  // other types. One node in ten gets a random byte instead, so the two can disagree.
  const uint8_t Format = SignatureType == 1 || SignatureType == 2 ? SignatureType : 0;
  return Make(4, 1, Body.U8(R.Chance(90) ? Format : R.U8()).U8(SignatureType));
}

// The description ends with a terminator, so a node is 9 bytes longer than its text.
NODE_IMAGE Bbs(NodeRandom &R, uint16_t DeviceType) {
  return Make(5, 1, BODY().U16(DeviceType).U16(R.U16()).Ascii(R.Narrow(20)));
}

// Class and SubClass are parameters because they decide which Usb keyword the node prints under;
// the other fields are random.
NODE_IMAGE UsbClass(NodeRandom &R, uint8_t Class, uint8_t SubClass) {
  return Make(3, 15, BODY().U16(R.U16()).U16(R.U16()).U8(Class).U8(SubClass).U8(R.U8()));
}

// The node stores HID, UID, CID, first as numbers and then as strings, while the AcpiEx text puts
// CID before UID. An empty string still takes one byte for its terminator.
NODE_IMAGE AcpiEx(NodeRandom &R, const std::string &Hid, const std::string &Uid,
                  const std::string &Cid) {
  return Make(2, 2,
              BODY()
                  .U32(EisaId(R))
                  .U32(R.U32())
                  .U32(R.Chance(20) ? 0 : EisaId(R))
                  .Ascii(Hid)
                  .Ascii(Uid)
                  .Ascii(Cid));
}

// The longest node of a variable layout: its Length field at or just below 65535.
constexpr size_t LONGEST = 65535;
// Vendor data, _ADR values and DNS servers print one append each, every one growing the text (and
// each further _ADR value grows the parsed node): long, not the longest.
constexpr size_t LONG_VENDOR_DATA = 3000;
// Counts four-byte values, so the _ADR body is 4000 bytes. The DNS row takes half the count, 500
// servers of 16 bytes.
constexpr size_t LONG_ADR_COUNT = 1000;

}  // namespace

namespace {

// Rows are found by type and subtype, the name being a label, and their order here has no effect.
// If two rows shared a type and subtype, only the first would be used. A kind with strings or a
// variable length needs a row, as the fallback knows only a fixed size.
const std::vector<ROW_NODES> HandWrittenRowNodes = {
    {1, 1, "Pci",
     [](NodeRandom &R) {
       return RandomOnly(R, [](NodeRandom &R) { return Make(1, 1, BODY().U8(R.U8()).U8(R.U8())); });
     }},
    {1, 2, "PcCard",
     [](NodeRandom &R) {
       return RandomOnly(R, [](NodeRandom &R) { return Make(1, 2, BODY().U8(R.U8())); });
     }},
    {1, 3, "MemoryMapped",
     [](NodeRandom &R) {
       return RandomOnly(R, [](NodeRandom &R) {
         return Make(1, 3, BODY().U32(R.U32()).U64(R.U64()).U64(R.U64()));
       });
     }},
    {1, 4, "VenHw",
     [](NodeRandom &R) {
       // 4 + 16 + 3000 bytes, so the data printer runs through many appends.
       NODES Nodes = {Make(1, 4, BODY().Raw(R.Bytes(16)).Raw(R.Bytes(LONG_VENDOR_DATA)))};
       return WithRandom(Nodes, R, [](NodeRandom &R) { return Vendor(1, R); });
     }},
    {1, 5, "Ctrl",
     [](NodeRandom &R) {
       return RandomOnly(R, [](NodeRandom &R) { return Make(1, 5, BODY().U32(R.U32())); });
     }},
    {1, 6, "BMC",
     [](NodeRandom &R) {
       return RandomOnly(R,
                         [](NodeRandom &R) { return Make(1, 6, BODY().U8(R.U8()).U64(R.U64())); });
     }},
    {2, 1, "Acpi",
     [](NodeRandom &R) {
       // The product goes into the high half of the HID: 0x0A03 gives 0x0A0341D0.
       NODES Nodes;
       // The six shortcut products, another PNP product, and HIDs outside PNP.
       for (uint32_t Product :
            {0x0A03u, 0x0A08u, 0x0604u, 0x0301u, 0x0501u, 0x0401u, 0x0C09u, 0u, 0xFFFFu})
         Nodes.push_back(Make(2, 1, BODY().U32(Product << 16 | 0x41D0).U32(R.U32())));
       // The low half is 1 and not 0x41D0, so this HID does not spell PNP.
       Nodes.push_back(Make(2, 1, BODY().U32(1).U32(0)));
       return WithRandom(
           Nodes, R, [](NodeRandom &R) { return Make(2, 1, BODY().U32(EisaId(R)).U32(R.U32())); });
     }},
    {2, 2, "AcpiEx",
     [](NodeRandom &R) {
       // The AcpiExp form (UID string alone, CID zero or not) and the full AcpiEx form.
       NODES Nodes = {AcpiEx(R, "", "PCI0", ""), AcpiEx(R, "", "", ""), AcpiEx(R, "HID", "", ""),
                      AcpiEx(R, "", "", "CID"), AcpiEx(R, "A", "B", "C")};
       // Built by hand because AcpiEx() draws its numbers and makes the CID zero only some of the
       // time. Here HID, UID and CID are fixed, so every run has this form.
       Nodes.push_back(Make(2, 2, BODY().U32(0x0A0341D0).U32(0).U32(0).U8(0).Ascii("PCI0").U8(0)));
       // 19 bytes are fixed: 4 header, 12 numbers and 3 terminators. The strings take 20000 +
       // 20000 + 25516, which brings the node to exactly 65535.
       Nodes.push_back(Make(2, 2,
                            BODY()
                                .U32(EisaId(R))
                                .U32(R.U32())
                                .U32(EisaId(R))
                                .Ascii(R.NarrowOfLength(20000))
                                .Ascii(R.NarrowOfLength(20000))
                                .Ascii(R.NarrowOfLength(LONGEST - 19 - 40000))));
       return WithRandom(Nodes, R, [](NodeRandom &R) {
         // HID and CID strings are each left empty half the time, so about a quarter of the nodes
         // or more have neither.
         return AcpiEx(R, R.Chance(50) ? "" : R.Narrow(12), R.Narrow(12),
                       R.Chance(50) ? "" : R.Narrow(12));
       });
     }},
    {2, 3, "AcpiAdr",
     [](NodeRandom &R) {
       BODY Longest;
       for (size_t I = 0; I < LONG_ADR_COUNT; I++) Longest.U32(R.U32());
       return WithRandom({Make(2, 3, Longest)}, R, [](NodeRandom &R) {
         BODY Body;
         // One to six values, so a node without any value is not generated.
         for (uint64_t I = 0, Count = 1 + R.Below(6); I < Count; I++) Body.U32(R.U32());
         return Make(2, 3, Body);
       });
     }},
    {3, 1, "Ata",
     [](NodeRandom &R) {
       NODES Nodes;
       // Nine nodes. 0 and 1 have words in the text, such as Primary and Slave; 2 and 0xFF lie
       // outside them.
       for (uint8_t Controller : {0, 1, 2})
         for (uint8_t Drive : {0, 1, 0xFF})
           Nodes.push_back(Make(3, 1, BODY().U8(Controller).U8(Drive).U16(R.U16())));
       return WithRandom(Nodes, R, [](NodeRandom &R) {
         // A plain random byte would be 0 or 1 in only 2 of 256 draws, so most draws are limited
         // to those values.
         return Make(3, 1,
                     BODY()
                         .U8(R.Chance(70) ? R.Below(2) : R.U8())
                         .U8(R.Chance(70) ? R.Below(2) : R.U8())
                         .U16(R.U16()));
       });
     }},
    {3, 2, "Scsi",
     [](NodeRandom &R) {
       return RandomOnly(
           R, [](NodeRandom &R) { return Make(3, 2, BODY().U16(R.U16()).U16(R.U16())); });
     }},
    {3, 3, "Fibre",
     [](NodeRandom &R) {
       // The leading word is zero for the same reason as in Uart().
       return RandomOnly(
           R, [](NodeRandom &R) { return Make(3, 3, BODY().U32(0).U64(R.U64()).U64(R.U64())); });
     }},
    {3, 21, "FibreEx",
     [](NodeRandom &R) {
       return RandomOnly(R,
                         [](NodeRandom &R) { return Make(3, 21, BODY().U32(0).Raw(R.Bytes(16))); });
     }},
    {3, 22, "SasEx",
     [](NodeRandom &R) {
       NODES Nodes;
       // Random words would seldom land on these mostly small values, so each goes in once before
       // them.
       for (uint16_t Topology : Topologies) Nodes.push_back(SasEx(Topology, R));
       return WithRandom(Nodes, R, [](NodeRandom &R) { return SasEx(R.U16(), R); });
     }},
    {3, 23, "NVMe",
     [](NodeRandom &R) {
       return RandomOnly(
           R, [](NodeRandom &R) { return Make(3, 23, BODY().U32(R.U32()).Raw(R.Bytes(8))); });
     }},
    {3, 25, "UFS",
     [](NodeRandom &R) {
       return RandomOnly(R,
                         [](NodeRandom &R) { return Make(3, 25, BODY().U8(R.U8()).U8(R.U8())); });
     }},
    {3, 26, "SD",
     [](NodeRandom &R) {
       return RandomOnly(R, [](NodeRandom &R) { return Make(3, 26, BODY().U8(R.U8())); });
     }},
    {3, 29, "eMMC",
     [](NodeRandom &R) {
       return RandomOnly(R, [](NodeRandom &R) { return Make(3, 29, BODY().U8(R.U8())); });
     }},
    {3, 4, "I1394",
     [](NodeRandom &R) {
       return RandomOnly(R, [](NodeRandom &R) { return Make(3, 4, BODY().U32(0).U64(R.U64())); });
     }},
    {3, 5, "USB",
     [](NodeRandom &R) {
       return RandomOnly(R, [](NodeRandom &R) { return Make(3, 5, BODY().U8(R.U8()).U8(R.U8())); });
     }},
    {3, 16, "UsbWwid",
     [](NodeRandom &R) {
       // In turn: no serial, a lone quotation mark, a plain serial, two strings in a row with
       // their terminators, and the longest. That one has (65535 - 10) / 2 = 32762 characters
       // after a 10-byte start and so ends at 65534, since a character takes two bytes.
       NODES Nodes = {
           Make(3, 16, BODY().U16(1).U16(2).U16(3)),
           Make(3, 16, BODY().U16(1).U16(2).U16(3).Utf16(u"\"")),
           Make(3, 16, BODY().U16(1).U16(2).U16(3).Utf16(u"SN1")),
           Make(3, 16, BODY().U16(1).U16(2).U16(3).Utf16(u"AB", true).Utf16(u"CD", true)),
           Make(3, 16,
                BODY().U16(1).U16(2).U16(3).Utf16(R.WideOfLength((LONGEST - 10) / 2), false))};
       // The random serials have no terminator; the node's length alone ends them.
       return WithRandom(Nodes, R, [](NodeRandom &R) {
         return Make(3, 16, BODY().U16(R.U16()).U16(R.U16()).U16(R.U16()).Utf16(R.Wide(16), false));
       });
     }},
    {3, 17, "Unit",
     [](NodeRandom &R) {
       return RandomOnly(R, [](NodeRandom &R) { return Make(3, 17, BODY().U8(R.U8())); });
     }},
    {3, 15, "UsbClass",
     [](NodeRandom &R) {
       NODES Nodes;
       // The first twelve classes have keywords of their own, such as UsbAudio for 1; 0x00, 0x05
       // and 0xFF print as UsbClass.
       for (uint8_t Class : {0x01, 0x02, 0x03, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0E, 0xDC, 0xE0,
                             0x00, 0x05, 0xFF})
         Nodes.push_back(UsbClass(R, Class, R.U8()));
       // Under class 0xFE the subclass selects the keyword: 1, 2 and 3 have one each, and 0, 4 and
       // 0xFF have none.
       for (uint8_t SubClass : {1, 2, 3, 0, 4, 0xFF}) Nodes.push_back(UsbClass(R, 0xFE, SubClass));
       return WithRandom(Nodes, R, [](NodeRandom &R) { return UsbClass(R, R.U8(), R.U8()); });
     }},
    {3, 18, "Sata",
     [](NodeRandom &R) {
       return RandomOnly(R, [](NodeRandom &R) {
         return Make(3, 18, BODY().U16(R.U16()).U16(R.U16()).U16(R.U16()));
       });
     }},
    {3, 6, "I2O",
     [](NodeRandom &R) {
       return RandomOnly(R, [](NodeRandom &R) { return Make(3, 6, BODY().U32(R.U32())); });
     }},
    {3, 11, "MAC",
     [](NodeRandom &R) {
       NODES Nodes;
       // Types 0 and 1 show only six address bytes, so the other 26 of the 32-byte field are
       // filler. The types in the next loop use the whole field.
       for (uint8_t Type : {0, 1})
         Nodes.push_back(Make(3, 11, BODY().Raw(R.Bytes(6)).Fill(26).U8(Type)));
       for (uint8_t Type : {2, 6, 0xFF})
         Nodes.push_back(Make(3, 11, BODY().Raw(R.Bytes(32)).U8(Type)));
       return WithRandom(Nodes, R, [](NodeRandom &R) {
         const uint8_t Type = R.U8();
         // Even for types 0 and 1, one draw in five fills all 32 bytes, so data beyond the sixth
         // byte occurs there too.
         return Make(3, 11,
                     Type <= 1 && R.Chance(80) ? BODY().Raw(R.Bytes(6)).Fill(26).U8(Type)
                                               : BODY().Raw(R.Bytes(32)).U8(Type));
       });
     }},
    {3, 12, "IPv4",
     [](NodeRandom &R) {
       NODES Nodes;
       // Fifteen nodes: protocols 6 and 17 print as TCP and UDP and the others as numbers, and the
       // flag 2 is neither DHCP nor Static.
       for (uint16_t Protocol : {6, 17, 0, 1, 0xFFFF})
         for (uint8_t Static : {0, 1, 2}) Nodes.push_back(Ipv4(R, Protocol, Static));
       return WithRandom(Nodes, R, [](NodeRandom &R) { return Ipv4(R, R.U16(), R.U8()); });
     }},
    {3, 13, "IPv6",
     [](NodeRandom &R) {
       NODES Nodes;
       // Origins 0 to 2 have words in the text and 3 has none.
       for (uint16_t Protocol : {6, 17, 0, 0xFFFF})
         for (uint8_t Origin : {0, 1, 2, 3}) Nodes.push_back(Ipv6(R, Protocol, Origin));
       return WithRandom(Nodes, R, [](NodeRandom &R) { return Ipv6(R, R.U16(), R.U8()); });
     }},
    {3, 9, "Infiniband",
     [](NodeRandom &R) {
       return RandomOnly(R, [](NodeRandom &R) {
         return Make(3, 9,
                     BODY().U32(R.U32()).Raw(R.Bytes(16)).U64(R.U64()).U64(R.U64()).U64(R.U64()));
       });
     }},
    {3, 14, "Uart",
     [](NodeRandom &R) {
       NODES Nodes;
       // Parity 0 to 5 and stop bits 0 to 3 have their own texts, D, N, E, O, M, S and D, 1, 1.5,
       // 2. Both loops run one value past the end.
       for (uint8_t Parity = 0; Parity <= 6; Parity++) Nodes.push_back(Uart(9600, 8, Parity, 1));
       for (uint8_t Stop = 0; Stop <= 4; Stop++) Nodes.push_back(Uart(115200, 7, 1, Stop));
       Nodes.push_back(Uart(0, 0, 0, 0));
       // The largest baud rate that fits a signed 64-bit number, with the three byte fields at
       // their maximum.
       Nodes.push_back(Uart(0x7FFFFFFFFFFFFFFFull, 0xFF, 0xFF, 0xFF));
       return WithRandom(Nodes, R, [](NodeRandom &R) {
         return Uart(R.U64(), R.U8(), R.Chance(70) ? R.Below(6) : R.U8(),
                     R.Chance(70) ? R.Below(4) : R.U8());
       });
     }},
    {3, 10, "VenMsg",
     [](NodeRandom &R) {
       NODES Nodes;
       // Two nodes per GUID: the bare one, as VenPcAnsi() stands for, and one with 1 to 8 bytes of
       // data. The comparison below is between pointers, which works because Guid is copied from
       // this same array.
       for (const char *Guid : VendorShortcutGuids) {
         // The flow-control and SAS shortcuts have their own layouts, below.
         if (Guid == VendorShortcutGuids[4] || Guid == VendorShortcutGuids[5]) continue;
         Nodes.push_back(Make(3, 10, BODY().Guid(Guid)));
         Nodes.push_back(Make(3, 10, BODY().Guid(Guid).Raw(R.Bytes(1 + R.Below(8)))));
       }
       // 0, 1 and 2 are None, Hardware and XonXoff. 3 sets both bits, 5 adds a higher bit to
       // Hardware, and 0xFFFFFFFC sets every bit but those two.
       for (uint32_t Map : {0u, 1u, 2u, 3u, 5u, 0xFFFFFFFCu})
         Nodes.push_back(Make(3, 10, BODY().Guid(VendorShortcutGuids[4]).U32(Map)));
       for (uint16_t Topology : Topologies) Nodes.push_back(SasVendor(Topology, R));
       return WithRandom(Nodes, R, [](NodeRandom &R) {
         // Two of the three cases use shortcut GUIDs, which 16 random bytes would practically
         // never hit.
         switch (R.Below(3)) {
           case 0:
             return Make(3, 10, BODY().Guid(VendorShortcutGuids[4]).U32(R.U32()));
           case 1:
             return SasVendor(R.U16(), R);
           default:
             return Vendor(3, R);
         }
       });
     }},
    {3, 19, "iSCSI",
     [](NodeRandom &R) {
       NODES Nodes;
       // The option bits appear singly and together: 0x0002 and 0x0008 are the two digests, 0x000A
       // both, 0x0800 and 0x1000 the authentication bits, and 0x180A all four.
       for (uint16_t Options :
            {0x0000, 0x0002, 0x0008, 0x000A, 0x0800, 0x1000, 0x1800, 0x180A, 0xFFFF})
         for (uint16_t Protocol : {0, 1, 2}) Nodes.push_back(Iscsi(R, Protocol, Options));
       // With the 19 bytes that surround the name, the node is exactly 65535 long.
       Nodes.push_back(
           Make(3, 19,
                BODY().U16(0).U16(0).Raw(R.Bytes(8)).U16(1).Ascii(R.NarrowOfLength(LONGEST - 19))));
       return WithRandom(
           Nodes, R, [](NodeRandom &R) { return Iscsi(R, R.Chance(70) ? 0 : R.U16(), R.U16()); });
     }},
    {3, 20, "Vlan",
     [](NodeRandom &R) {
       return RandomOnly(R, [](NodeRandom &R) { return Make(3, 20, BODY().U16(R.U16())); });
     }},
    {3, 31, "Dns",
     [](NodeRandom &R) {
       NODES Nodes;
       // Twelve nodes. A count of zero gives a node with the flag byte alone, and flag 2 is
       // neither IPv4 nor IPv6.
       for (uint8_t Flag : {0, 1, 2})
         for (size_t Servers : {0, 1, 2, 3}) Nodes.push_back(Dns(R, Flag, Servers));
       Nodes.push_back(Dns(R, 1, LONG_ADR_COUNT / 2));
       return WithRandom(Nodes, R, [](NodeRandom &R) {
         // About 45 in 100 nodes have flag 0, half have flag 1 and the rest any byte. There is
         // always at least one server here.
         return Dns(R, R.Chance(45) ? 0 : R.Chance(90) ? 1 : R.U8(), 1 + R.Below(4));
       });
     }},
    {3, 24, "Uri",
     [](NodeRandom &R) {
       // A Uri has no terminator, so the empty node is a bare header and the longest text is 65535
       // - 4 characters.
       NODES Nodes = {Make(3, 24, BODY()), Make(3, 24, BODY().Ascii("http://host/a?b=c", false)),
                      Make(3, 24, BODY().Ascii(R.NarrowOfLength(LONGEST - 4), false))};
       return WithRandom(
           Nodes, R, [](NodeRandom &R) { return Make(3, 24, BODY().Ascii(R.Narrow(40), false)); });
     }},
    {3, 27, "Bluetooth",
     [](NodeRandom &R) {
       return RandomOnly(R, [](NodeRandom &R) { return Make(3, 27, BODY().Raw(R.Bytes(6))); });
     }},
    {3, 28, "Wi-Fi",
     [](NodeRandom &R) {
       // The two ends of the 32-byte SSID field: nothing but filler, and 32 characters with no
       // room for a terminator.
       NODES Nodes = {Make(3, 28, BODY().Fill(32)),
                      Make(3, 28, BODY().Ascii("0123456789abcdef0123456789ABCDEF", false))};
       return WithRandom(Nodes, R, [](NodeRandom &R) {
         std::string Ssid = R.Narrow(32);
         // Pads the name to 32 bytes, so HomeNetwork, 11 characters, gets 21. A longer name would
         // make the unsigned subtraction wrap, hence the limit of 32 in the draw.
         return Make(3, 28, BODY().Ascii(Ssid, false).Fill(32 - Ssid.size()));
       });
     }},
    {3, 30, "BluetoothLE",
     [](NodeRandom &R) {
       return RandomOnly(
           R, [](NodeRandom &R) { return Make(3, 30, BODY().Raw(R.Bytes(6)).U8(R.U8())); });
     }},
    {4, 1, "HD",
     [](NodeRandom &R) {
       NODES Nodes;
       // MBR and GPT signatures first, then three types that are neither and carry only filler.
       for (uint8_t Type : {1, 2, 0, 3, 0xFF}) Nodes.push_back(HardDrive(R, Type));
       return WithRandom(Nodes, R, [](NodeRandom &R) {
         return HardDrive(R, R.Chance(80) ? 1 + R.Below(2) : R.U8());
       });
     }},
    {4, 2, "CDROM",
     [](NodeRandom &R) {
       return RandomOnly(R, [](NodeRandom &R) {
         return Make(4, 2, BODY().U32(R.U32()).U64(R.U64()).U64(R.U64()));
       });
     }},
    {4, 3, "VenMedia",
     [](NodeRandom &R) {
       NODES Nodes = {Make(4, 3, BODY().Raw(R.Bytes(16)).Raw(R.Bytes(LONG_VENDOR_DATA)))};
       return WithRandom(Nodes, R, [](NodeRandom &R) { return Vendor(4, R); });
     }},
    {4, 5, "Media",
     [](NodeRandom &R) { return RandomOnly(R, [](NodeRandom &R) { return Guid(5, R); }); }},
    {4, 4, "FilePath",
     [](NodeRandom &R) {
       // A usual path, a text with a space and no backslash, and the longest. That one has 32763
       // characters plus backslash and terminator, 65530 bytes, and ends at 65534 with the header.
       NODES Nodes = {
           Make(4, 4, BODY().Utf16(u"\\EFI\\BOOT\\BOOTX64.EFI")), Make(4, 4, BODY().Utf16(u"a b")),
           Make(4, 4, BODY().Utf16(u"\\" + R.WideOfLength((LONGEST - 4) / 2 - 2, u"/ \t")))};
       return WithRandom(Nodes, R, [](NodeRandom &R) {
         // A file path is read without a keyword, so the backslash keeps a random text from
         // beginning with one, such as Pci(.
         std::u16string Path = u"\\" + R.Wide(30, u"/ \t");
         return Make(4, 4, BODY().Utf16(Path));
       });
     }},
    {4, 7, "Fv",
     [](NodeRandom &R) { return RandomOnly(R, [](NodeRandom &R) { return Guid(7, R); }); }},
    {4, 6, "FvFile",
     [](NodeRandom &R) { return RandomOnly(R, [](NodeRandom &R) { return Guid(6, R); }); }},
    {4, 8, "Offset",
     [](NodeRandom &R) {
       return RandomOnly(
           R, [](NodeRandom &R) { return Make(4, 8, BODY().U32(0).U64(R.U64()).U64(R.U64())); });
     }},
    {4, 9, "RamDisk",
     [](NodeRandom &R) {
       NODES Nodes;
       // These four GUIDs have shortcut keywords such as VirtualDisk, so each gets a node in every
       // run.
       for (const char *Guid : RamDiskGuids)
         Nodes.push_back(Make(4, 9, BODY().U64(R.U64()).U64(R.U64()).Guid(Guid).U16(R.U16())));
       return WithRandom(Nodes, R, [](NodeRandom &R) {
         BODY Body;
         Body.U64(R.U64()).U64(R.U64());
         // Random bytes would practically never equal one of the four, so about a third of the
         // draws take one directly.
         if (R.Chance(30))
           Body.Guid(RamDiskGuids[R.Below(4)]);
         else
           Body.Raw(R.Bytes(16));
         return Make(4, 9, Body.U16(R.U16()));
       });
     }},
    {5, 1, "BBS",
     [](NodeRandom &R) {
       NODES Nodes;
       // 1 to 6 have words, from Floppy to Network; 0, 7 and 0xFFFF print as numbers.
       for (uint16_t Type : {1, 2, 3, 4, 5, 6, 0, 7, 0xFFFF}) Nodes.push_back(Bbs(R, Type));
       Nodes.push_back(Make(5, 1, BODY().U16(2).U16(0).Ascii(R.NarrowOfLength(LONGEST - 9))));
       return WithRandom(
           Nodes, R, [](NodeRandom &R) { return Bbs(R, R.Chance(50) ? 1 + R.Below(6) : R.U16()); });
     }},
    {0x7F, 1, "EndInstance", [](NodeRandom &) { return NODES{Make(0x7F, 1, BODY())}; }},
};

// Gives one row per kind in the order of the rendering table, which is what the coverage test
// counts against.
std::vector<ROW_NODES> NodesOfEveryKind() {
  std::vector<ROW_NODES> Rows;
  for (UINTN Row = 0; Row < NODE_KIND_COUNT; Row++) {
    const NODE_KIND_DESCRIPTION &Kind = NodeKindDescriptions[KindAtRenderingRow(Row)];
    const auto Written = std::find_if(
        HandWrittenRowNodes.begin(), HandWrittenRowNodes.end(),
        [&](const ROW_NODES &R) { return R.Type == Kind.Type && R.SubType == Kind.SubType; });
    if (Written != HandWrittenRowNodes.end()) {
      Rows.push_back(*Written);
      continue;
    }
    // Kind is captured by value because the generator runs long after this loop has ended.
    Rows.push_back({Kind.Type, Kind.SubType, Kind.Name, [Kind](NodeRandom &R) {
                      return RandomOnly(R, [Kind](NodeRandom &R) {
                        // LayoutSize includes the four-byte header: a size of 12 gives 8 random
                        // bytes. It must be at least 4, since the subtraction is unsigned.
                        return Make(Kind.Type, Kind.SubType,
                                    BODY().Raw(R.Bytes(Kind.LayoutSize - 4u)));
                      });
                    }});
  }
  return Rows;
}

}  // namespace

// Holds generators, not nodes: the bytes are made only when a test calls one with its own Random.
const std::vector<ROW_NODES> RowNodes = NodesOfEveryKind();
