// SPDX-License-Identifier: MIT
// Parsers of the bus messaging nodes: ATA, Fibre Channel (both forms), 1394, InfiniBand and
// SATA. SCSI, USB, I2O and the logical unit are number nodes (node_recipes.h).
#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/messaging_fields.h"
#include "devicepath/from_text/messaging_parsers.h"
#include "devicepath/from_text/node_builder.h"
#include "devicepath/from_text/node_recipes.h"
#include "devicepath/nodes/messaging_nodes.h"
#include "support/support.h"

namespace {

constexpr PARAMETER_WORD AtaControllerWords[] = {{u"Primary", 0}, {u"Secondary", 1}};
constexpr PARAMETER_WORD AtaDriveWords[] = {{u"Master", 0}, {u"Slave", 1}};

UINTN WordOrNumber(const PARAMETER_WORD (&Words)[2], const CHAR16 *Parameter) {
  UINTN Value;
  return FindParameterWord(Words, Parameter, &Value) ? Value : TextToUintn(Parameter);
}

}  // namespace

// "Fibre" and "FibreEx" share a layout; the extended node stores its numbers byte-reversed.
static_assert(sizeof(FIBRECHANNEL_DEVICE_PATH) == sizeof(FIBRECHANNELEX_DEVICE_PATH) &&
              offsetof(FIBRECHANNEL_DEVICE_PATH, WWN) ==
                  offsetof(FIBRECHANNELEX_DEVICE_PATH, WWN) &&
              offsetof(FIBRECHANNEL_DEVICE_PATH, Lun) == offsetof(FIBRECHANNELEX_DEVICE_PATH, Lun));

EFI_DEVICE_PATH_PROTOCOL *ParseFibreNode(NODE_BUILDER *Builder, CHAR16 *ParameterText,
                                         UINT8 SubType, BOOLEAN Reversed) {
  CHAR16 *Parameters[2];
  SplitParameters(Builder, ParameterText, Parameters, 2);
  const CHAR16 *WorldWideName = Parameters[0];
  const CHAR16 *Lun = Parameters[1];
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, MESSAGING_DEVICE_PATH, SubType, sizeof(FIBRECHANNEL_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  UINT64 Name = 0;
  UINT64 Unit = 0;
  TextToUint64(WorldWideName, &Name);
  TextToUint64(Lun, &Unit);
  if (Reversed) {
    WriteReversed64(NODE_FIELD_ADDRESS(Node, FIBRECHANNELEX_DEVICE_PATH, WWN), Name);
    WriteReversed64(NODE_FIELD_ADDRESS(Node, FIBRECHANNELEX_DEVICE_PATH, Lun), Unit);
  } else {
    NODE_WRITE(Node, FIBRECHANNEL_DEVICE_PATH, WWN, Name);
    NODE_WRITE(Node, FIBRECHANNEL_DEVICE_PATH, Lun, Unit);
  }
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParseAta(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_ATAPI_DP, sizeof(ATAPI_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  CHAR16 *Cursor = ParameterText;
  NODE_WRITE(Node, ATAPI_DEVICE_PATH, PrimarySecondary,
             WordOrNumber(AtaControllerWords, NextParameter(&Cursor)));
  NODE_WRITE(Node, ATAPI_DEVICE_PATH, SlaveMaster,
             WordOrNumber(AtaDriveWords, NextParameter(&Cursor)));
  NODE_WRITE_NUMBER(Builder, Node, ATAPI_DEVICE_PATH, Lun, NextParameter(&Cursor));
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParseI1394(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Guid = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_1394_DP, sizeof(F1394_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  NODE_WRITE(Node, F1394_DEVICE_PATH, Guid, HexTextToUint64(Guid));
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParseInfiniband(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Parameters[5];
  SplitParameters(Builder, ParameterText, Parameters, 5);
  const CHAR16 *Flags = Parameters[0];
  const CHAR16 *PortGid = Parameters[1];
  const CHAR16 *ServiceId = Parameters[2];
  const CHAR16 *TargetPortId = Parameters[3];
  const CHAR16 *DeviceId = Parameters[4];
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_INFINIBAND_DP,
                                                 sizeof(INFINIBAND_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  NODE_WRITE_NUMBER(Builder, Node, INFINIBAND_DEVICE_PATH, ResourceFlags, Flags);
  TextToGuidField(Builder, PortGid, NODE_FIELD_ADDRESS(Node, INFINIBAND_DEVICE_PATH, PortGid));
  NODE_WRITE_NUMBER(Builder, Node, INFINIBAND_DEVICE_PATH, ServiceId, ServiceId);
  NODE_WRITE_NUMBER(Builder, Node, INFINIBAND_DEVICE_PATH, TargetPortId, TargetPortId);
  NODE_WRITE_NUMBER(Builder, Node, INFINIBAND_DEVICE_PATH, DeviceId, DeviceId);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParseSata(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Parameters[3];
  SplitParameters(Builder, ParameterText, Parameters, 3);
  const CHAR16 *HbaPort = Parameters[0];
  const CHAR16 *MultiplierPort = Parameters[1];
  const CHAR16 *Lun = Parameters[2];
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_SATA_DP, sizeof(SATA_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  NODE_WRITE_NUMBER(Builder, Node, SATA_DEVICE_PATH, HBAPortNumber, HbaPort);
  // An absent port-multiplier port means the device is attached directly.
  NODE_WRITE(
      Node, SATA_DEVICE_PATH, PortMultiplierPortNumber,
      ParameterIsEmpty(MultiplierPort) ? (UINT16)0xFFFF : (UINT16)TextToUintn(MultiplierPort));
  NODE_WRITE_NUMBER(Builder, Node, SATA_DEVICE_PATH, Lun, Lun);
  return Node;
}
