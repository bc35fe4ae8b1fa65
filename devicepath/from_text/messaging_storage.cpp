// SPDX-License-Identifier: MIT
// The parser of the NVMe namespace node, and the topology word of the SAS and SasEx field nodes
// (UFS, SD and eMMC are number nodes).
#include "devicepath/device_path_guids.h"
#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/messaging_fields.h"
#include "devicepath/from_text/messaging_parsers.h"
#include "devicepath/from_text/node_builder.h"
#include "devicepath/from_text/node_recipes.h"
#include "devicepath/nodes/messaging_nodes.h"
#include "support/support.h"

namespace {

constexpr PARAMETER_WORD SasLocationWords[] = {{u"External", 1}, {u"Internal", 0}};
constexpr PARAMETER_WORD SasConnectionWords[] = {{u"Expanded", 1}, {u"Direct", 0}};

#define SAS_TOPOLOGY_ONE_BYTE 0x0001
#define SAS_TOPOLOGY_TWO_BYTES 0x0002
#define SAS_TOPOLOGY_SATA 0x0010

}  // namespace

UINT16 SasTopologyWord(const CHAR16 *const *Topology) {
  const CHAR16 *Kind = Topology[0];
  const CHAR16 *LocationText = Topology[1];
  const CHAR16 *ConnectionText = Topology[2];
  const CHAR16 *DriveBay = Topology[3];
  if (ParameterIs(Kind, u"NoTopology")) return 0;
  const BOOLEAN Sata = ParameterIs(Kind, u"SATA");
  if (!Sata && !ParameterIs(Kind, u"SAS")) return (UINT16)TextToUintn(Kind);

  // The text counts drive bays from 1, the topology word from 0.
  const UINT16 Bay = (UINT16)TextToUintn(DriveBay);
  UINT16 Word = Bay == 0 ? (UINT16)SAS_TOPOLOGY_ONE_BYTE
                         : (UINT16)((((UINT16)(Bay - 1)) << 8) | SAS_TOPOLOGY_TWO_BYTES);
  if (Sata) Word |= SAS_TOPOLOGY_SATA;
  UINTN Location;
  if (!FindParameterWord(SasLocationWords, LocationText, &Location)) {
    Location = TextToUintn(LocationText) & 1;
  }
  UINTN Connection;
  if (!FindParameterWord(SasConnectionWords, ConnectionText, &Connection)) {
    Connection = TextToUintn(ConnectionText) & 3;
  }
  return (UINT16)(Word | (Location << 5) | (Connection << 6));
}

namespace {

// An EUI-64 in its usual spelling, eight groups of two hexadecimal digits, read in place: the
// last group is the lowest byte. FALSE for any other text, which the groups' conversions read.
BOOLEAN ReadEuiPairs(const CHAR16 *Text, UINT64 *Eui) {
  UINT64 Value = 0;
  for (UINTN Index = 0, Column = 0; Index < 24; Index++, Column++) {
    const CHAR16 Character = Text[Index];
    if (Column == 2) {
      if (Character != (Index == 23 ? 0 : u'-')) return FALSE;
      Column = ~(UINTN)0;
      continue;
    }
    UINTN Digit = (UINTN)Character - u'0';
    if (Digit > 9) {
      Digit = (UINTN)(Character | 0x20) - u'a';
      if (Digit > 5) return FALSE;
      Digit += 10;
    }
    Value = Value << 4 | Digit;
  }
  *Eui = Value;
  return TRUE;
}

}  // namespace

EFI_DEVICE_PATH_PROTOCOL *ParseNVMe(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Parameters[2];
  SplitParameters(Builder, ParameterText, Parameters, 2);
  const CHAR16 *NamespaceId = Parameters[0];
  CHAR16 *Eui64 = Parameters[1];
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(
      Builder, MESSAGING_DEVICE_PATH, MSG_NVME_NAMESPACE_DP, sizeof(NVME_NAMESPACE_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  NODE_WRITE_NUMBER(Builder, Node, NVME_NAMESPACE_DEVICE_PATH, NamespaceId, NamespaceId);
  // The EUI-64 is written most significant group first and stored least significant byte first.
  UINT8 *Eui = NODE_FIELD_ADDRESS(Node, NVME_NAMESPACE_DEVICE_PATH, NamespaceUuid);
  constexpr UINTN EuiBytes = sizeof(NVME_NAMESPACE_DEVICE_PATH::NamespaceUuid);
  UINT64 Pairs;
  if (ReadEuiPairs(Eui64, &Pairs)) {
    WriteUnaligned64(Eui, Pairs);
    return Node;
  }
  CHAR16 *GroupCursor = Eui64;
  for (UINTN Index = 0; Index < EuiBytes; Index++) {
    // The lenient reading gives what the strict one stores, 0 for a text it refuses.
    Eui[EuiBytes - 1 - Index] = (UINT8)HexTextToUint64(NextSeparatedParameter(&GroupCursor, u'-'));
  }
  return Node;
}
