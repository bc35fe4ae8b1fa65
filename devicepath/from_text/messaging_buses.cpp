// SPDX-License-Identifier: MIT
// Parsers of the bus messaging nodes: generic, ATA, SCSI, Fibre Channel, 1394, USB, I2O,
// InfiniBand, logical unit and SATA.
#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/messaging_fields.h"
#include "devicepath/from_text/messaging_parsers.h"
#include "devicepath/from_text/node_builder.h"
#include "devicepath/nodes/messaging_nodes.h"
#include "support/support.h"

namespace {

constexpr PARAMETER_WORD AtaControllerWords[] = {{u"Primary", 0}, {u"Secondary", 1}};
constexpr PARAMETER_WORD AtaDriveWords[] = {{u"Master", 0}, {u"Slave", 1}};

UINTN WordOrNumber(const PARAMETER_WORD (&Words)[2], const CHAR16 *Parameter) {
  UINTN Value;
  return FindParameterWord(Words, Parameter, &Value) ? Value : TextToUintn(Parameter);
}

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

}  // namespace

namespace {

constexpr NUMBER_NODE ScsiNumbers = {
    MESSAGING_DEVICE_PATH,
    MSG_SCSI_DP,
    sizeof(SCSI_DEVICE_PATH),
    2,
    {NUMBER_FIELD_OF(SCSI_DEVICE_PATH, Pun, 0), NUMBER_FIELD_OF(SCSI_DEVICE_PATH, Lun, 1)}};
constexpr NUMBER_NODE UsbNumbers = {MESSAGING_DEVICE_PATH,
                                    MSG_USB_DP,
                                    sizeof(USB_DEVICE_PATH),
                                    2,
                                    {NUMBER_FIELD_OF(USB_DEVICE_PATH, ParentPortNumber, 0),
                                     NUMBER_FIELD_OF(USB_DEVICE_PATH, InterfaceNumber, 1)}};
constexpr NUMBER_NODE I2oNumbers = {MESSAGING_DEVICE_PATH,
                                    MSG_I2O_DP,
                                    sizeof(I2O_DEVICE_PATH),
                                    1,
                                    {NUMBER_FIELD_OF(I2O_DEVICE_PATH, Tid, 0)}};
constexpr NUMBER_NODE UnitNumbers = {MESSAGING_DEVICE_PATH,
                                     MSG_DEVICE_LOGICAL_UNIT_DP,
                                     sizeof(DEVICE_LOGICAL_UNIT_DEVICE_PATH),
                                     1,
                                     {NUMBER_FIELD_OF(DEVICE_LOGICAL_UNIT_DEVICE_PATH, Lun, 0)}};

}  // namespace

EFI_DEVICE_PATH_PROTOCOL *ParseMsg(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return ParseGenericNode(Builder, MESSAGING_DEVICE_PATH, ParameterText);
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

EFI_DEVICE_PATH_PROTOCOL *ParseScsi(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return ParseNumberNode(Builder, ParameterText, ScsiNumbers);
}

EFI_DEVICE_PATH_PROTOCOL *ParseFibre(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return ParseFibreNode(Builder, ParameterText, MSG_FIBRECHANNEL_DP, FALSE);
}

EFI_DEVICE_PATH_PROTOCOL *ParseFibreEx(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return ParseFibreNode(Builder, ParameterText, MSG_FIBRECHANNELEX_DP, TRUE);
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

EFI_DEVICE_PATH_PROTOCOL *ParseUSB(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return ParseNumberNode(Builder, ParameterText, UsbNumbers);
}

EFI_DEVICE_PATH_PROTOCOL *ParseI2O(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return ParseNumberNode(Builder, ParameterText, I2oNumbers);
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

EFI_DEVICE_PATH_PROTOCOL *ParseUnit(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  return ParseNumberNode(Builder, ParameterText, UnitNumbers);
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
