// SPDX-License-Identifier: MIT
// How BuildNodeOfRow builds each keyword's node: the keyword's own parser, or a body that
// several keywords share, told apart by a value of the keyword's row in the kinds' list
// (devicepath/node_kinds.h, its last column). A shared body is one case of BuildNodeOfRow and
// a row of data per keyword, instead of a call of its own per keyword.
#pragma once

#include "devicepath/device_path_guids.h"
#include "devicepath/from_text/node_builder.h"
#include "devicepath/node_kinds.h"

enum NODE_RECIPE_BODY : UINT8 {
  NUMBER_NODE_BODY,   // ParseNumberNode of the row's NUMBER_NODE
  PNP_NODE_BODY,      // ParsePnpAcpiNode of the row's product number
  GENERIC_NODE_BODY,  // ParseGenericNode of the row's node type, or of the first parameter's
  VENDOR_NODE_BODY,   // ParseVendorNode of the kind's type and subtype
  USB_CLASS_BODY,     // ParseUsbClassNode of the row's class preset
  FIELDS_BODY,        // ParseFieldNode of the row's FIELD_NODE, as the kind's type and subtype
  OWN_PARSER_BODY,    // the keyword's own parser (each has a case of its own from here on)
};

// How a field of a FIELD_NODE is read from its parameter.
enum NODE_FIELD_CONVERSION : UINT8 {
  FIELD_NUMBER,          // BuildNumber against the field's width
  FIELD_LENIENT,         // TextToUintn
  FIELD_HEX,             // HexTextToUint64: hexadecimal, with "0x" or without
  FIELD_EISA_ID,         // TextToEisaId
  FIELD_REVERSED,        // TextToUintn stored most significant byte first
  FIELD_GUID,            // TextToGuidField
  FIELD_HEX_BYTES,       // HexTextToBytes, two digits a byte of the field
  FIELD_FIXED_GUID,      // the row's GUID, from no parameter
  FIELD_SAS_TOPOLOGY,    // SasTopologyWord of four parameters from this one on
  FIELD_ATA_CONTROLLER,  // "Primary" 0, "Secondary" 1, otherwise TextToUintn
  FIELD_ATA_DRIVE,       // "Master" 0, "Slave" 1, otherwise TextToUintn
  FIELD_FLOW_CONTROL,    // "XonXoff" 2, "Hardware" 1, otherwise 0: there is no numeric form
};

struct NODE_FIELD {
  UINT8 Conversion : 4;
  UINT8 Parameter : 4;  // its number, from 0 (none for FIELD_FIXED_GUID)
  UINT8 Offset;
  UINT8 Size;  // bytes; 0 past a FIELD_NODE's last field
};
static_assert(sizeof(NODE_FIELD) == 3);
#define FIELD_OF(Conversion, Layout, Field, Parameter) \
  { Conversion, Parameter, offsetof(Layout, Field), sizeof(Layout::Field) }
#define FIELD_NODE_FIELDS 6
// The most parameters a FIELD_NODE reads.
#define FIELD_NODE_PARAMETERS 8

// A node of fixed fields (the row's kind gives its type, subtype and length), each field read
// from its parameter in the order of the list: the order in which a strict builder notes the
// first fault.
struct FIELD_NODE {
  NODE_FIELD Fields[FIELD_NODE_FIELDS];
  UINT8 Length = 0;  // the node's, when it is not the size of the kind's layout
};

// What BuildNodeOfRow reads of a FIELDS_BODY row: the node's header, the parameters to split
// off, and its fields, FieldCount of them from FirstField of the recipe table's fields.
struct FIELD_NODE_HEAD {
  UINT8 Type;
  UINT8 SubType;
  UINT8 Length;
  UINT8 ParameterCount : 4;
  UINT8 FieldCount : 4;
  UINT8 FirstField;
  UINT8 Guid;  // FIELD_FIXED_GUID's, in the recipe table's GUIDs
};
static_assert(sizeof(FIELD_NODE_HEAD) == 6);

// A row's recipe as the list spells it; BuildNodeOfRow reads a compact form made from it.
struct NODE_RECIPE_SOURCE {
  NODE_RECIPE_BODY Body;
  const NUMBER_NODE *Numbers;  // NUMBER_NODE_BODY
  UINT32 Value;                // PNP_NODE_BODY: product; USB_CLASS_BODY: USB_CLASS_PRESET bytes
  const FIELD_NODE *Fields;    // FIELDS_BODY
  const EFI_GUID *Guid;        // FIELDS_BODY: FIELD_FIXED_GUID's
};

// The recipe forms of the list's last column.
inline constexpr NODE_RECIPE_SOURCE OWN_PARSER = {OWN_PARSER_BODY, nullptr, 0, nullptr, nullptr};
constexpr NODE_RECIPE_SOURCE NumberRecipe(const NUMBER_NODE &Numbers) {
  return {NUMBER_NODE_BODY, &Numbers, 0, nullptr, nullptr};
}
constexpr NODE_RECIPE_SOURCE PnpRecipe(UINT32 ProductNumber) {
  return {PNP_NODE_BODY, nullptr, ProductNumber, nullptr, nullptr};
}
constexpr NODE_RECIPE_SOURCE VendorRecipe() {
  return {VENDOR_NODE_BODY, nullptr, 0, nullptr, nullptr};
}
// USB_CLASS_PRESET's bytes in order: class in text, class, subclass in text, subclass.
constexpr NODE_RECIPE_SOURCE UsbClassRecipe() {
  return {USB_CLASS_BODY, nullptr, 0x00010001u, nullptr, nullptr};
}
constexpr NODE_RECIPE_SOURCE UsbClassRecipe(UINT8 Class) {
  return {USB_CLASS_BODY, nullptr, 0x00010000u | (UINT32)Class << 8, nullptr, nullptr};
}
constexpr NODE_RECIPE_SOURCE UsbClassRecipe(UINT8 Class, UINT8 SubClass) {
  return {USB_CLASS_BODY, nullptr, (UINT32)Class << 8 | (UINT32)SubClass << 24, nullptr, nullptr};
}
constexpr NODE_RECIPE_SOURCE FieldsRecipe(const FIELD_NODE &Fields) {
  return {FIELDS_BODY, nullptr, 0, &Fields, nullptr};
}
// A FIELD_NODE whose FIELD_FIXED_GUID field takes Guid.
constexpr NODE_RECIPE_SOURCE FieldsRecipe(const FIELD_NODE &Fields, const EFI_GUID &Guid) {
  return {FIELDS_BODY, nullptr, 0, &Fields, &Guid};
}

// The keywords whose every field is one number parameter.

// The text names the PCI device first; the node stores the function first.
inline constexpr NUMBER_NODE PciNumbers = {
    HARDWARE_DEVICE_PATH,
    HW_PCI_DP,
    sizeof(PCI_DEVICE_PATH),
    2,
    {NUMBER_FIELD_OF(PCI_DEVICE_PATH, Function, 1), NUMBER_FIELD_OF(PCI_DEVICE_PATH, Device, 0)}};
inline constexpr NUMBER_NODE PcCardNumbers = {
    HARDWARE_DEVICE_PATH,
    HW_PCCARD_DP,
    sizeof(PCCARD_DEVICE_PATH),
    1,
    {NUMBER_FIELD_OF(PCCARD_DEVICE_PATH, FunctionNumber, 0)}};
inline constexpr NUMBER_NODE MemoryMappedNumbers = {
    HARDWARE_DEVICE_PATH,
    HW_MEMMAP_DP,
    sizeof(MEMMAP_DEVICE_PATH),
    3,
    {NUMBER_FIELD_OF(MEMMAP_DEVICE_PATH, MemoryType, 0),
     NUMBER_FIELD_OF(MEMMAP_DEVICE_PATH, StartingAddress, 1),
     NUMBER_FIELD_OF(MEMMAP_DEVICE_PATH, EndingAddress, 2)}};
inline constexpr NUMBER_NODE CtrlNumbers = {
    HARDWARE_DEVICE_PATH,
    HW_CONTROLLER_DP,
    sizeof(CONTROLLER_DEVICE_PATH),
    1,
    {NUMBER_FIELD_OF(CONTROLLER_DEVICE_PATH, ControllerNumber, 0)}};
inline constexpr NUMBER_NODE ScsiNumbers = {
    MESSAGING_DEVICE_PATH,
    MSG_SCSI_DP,
    sizeof(SCSI_DEVICE_PATH),
    2,
    {NUMBER_FIELD_OF(SCSI_DEVICE_PATH, Pun, 0), NUMBER_FIELD_OF(SCSI_DEVICE_PATH, Lun, 1)}};
inline constexpr NUMBER_NODE UsbNumbers = {MESSAGING_DEVICE_PATH,
                                           MSG_USB_DP,
                                           sizeof(USB_DEVICE_PATH),
                                           2,
                                           {NUMBER_FIELD_OF(USB_DEVICE_PATH, ParentPortNumber, 0),
                                            NUMBER_FIELD_OF(USB_DEVICE_PATH, InterfaceNumber, 1)}};
inline constexpr NUMBER_NODE I2oNumbers = {MESSAGING_DEVICE_PATH,
                                           MSG_I2O_DP,
                                           sizeof(I2O_DEVICE_PATH),
                                           1,
                                           {NUMBER_FIELD_OF(I2O_DEVICE_PATH, Tid, 0)}};
inline constexpr NUMBER_NODE UnitNumbers = {
    MESSAGING_DEVICE_PATH,
    MSG_DEVICE_LOGICAL_UNIT_DP,
    sizeof(DEVICE_LOGICAL_UNIT_DEVICE_PATH),
    1,
    {NUMBER_FIELD_OF(DEVICE_LOGICAL_UNIT_DEVICE_PATH, Lun, 0)}};
// The SD and eMMC nodes: a slot number alone; an eMMC node has the SD node's layout.
inline constexpr NUMBER_NODE SdNumbers = {MESSAGING_DEVICE_PATH,
                                          MSG_SD_DP,
                                          sizeof(SD_DEVICE_PATH),
                                          1,
                                          {NUMBER_FIELD_OF(SD_DEVICE_PATH, SlotNumber, 0)}};
inline constexpr NUMBER_NODE EmmcNumbers = {MESSAGING_DEVICE_PATH,
                                            MSG_EMMC_DP,
                                            sizeof(SD_DEVICE_PATH),
                                            1,
                                            {NUMBER_FIELD_OF(SD_DEVICE_PATH, SlotNumber, 0)}};
inline constexpr NUMBER_NODE UfsNumbers = {
    MESSAGING_DEVICE_PATH,
    MSG_UFS_DP,
    sizeof(UFS_DEVICE_PATH),
    2,
    {NUMBER_FIELD_OF(UFS_DEVICE_PATH, Pun, 0), NUMBER_FIELD_OF(UFS_DEVICE_PATH, Lun, 1)}};
inline constexpr NUMBER_NODE CdromNumbers = {
    MEDIA_DEVICE_PATH,
    MEDIA_CDROM_DP,
    sizeof(CDROM_DEVICE_PATH),
    3,
    {NUMBER_FIELD_OF(CDROM_DEVICE_PATH, BootEntry, 0),
     NUMBER_FIELD_OF(CDROM_DEVICE_PATH, PartitionStart, 1),
     NUMBER_FIELD_OF(CDROM_DEVICE_PATH, PartitionSize, 2)}};

// The keywords of fixed fields that are not all plain numbers.
inline constexpr FIELD_NODE AcpiFields = {{FIELD_OF(FIELD_EISA_ID, ACPI_HID_DEVICE_PATH, HID, 0),
                                           FIELD_OF(FIELD_NUMBER, ACPI_HID_DEVICE_PATH, UID, 1)}};
// The base address is always hexadecimal, prefix or not.
inline constexpr FIELD_NODE BmcFields = {{FIELD_OF(FIELD_NUMBER, BMC_DEVICE_PATH, InterfaceType, 0),
                                          FIELD_OF(FIELD_HEX, BMC_DEVICE_PATH, BaseAddress, 1)}};
inline constexpr FIELD_NODE FibreFields = {
    {FIELD_OF(FIELD_LENIENT, FIBRECHANNEL_DEVICE_PATH, WWN, 0),
     FIELD_OF(FIELD_LENIENT, FIBRECHANNEL_DEVICE_PATH, Lun, 1)}};
// The extended node stores its numbers byte-reversed.
inline constexpr FIELD_NODE FibreExFields = {
    {FIELD_OF(FIELD_REVERSED, FIBRECHANNELEX_DEVICE_PATH, WWN, 0),
     FIELD_OF(FIELD_REVERSED, FIBRECHANNELEX_DEVICE_PATH, Lun, 1)}};
inline constexpr FIELD_NODE I1394Fields = {{FIELD_OF(FIELD_HEX, F1394_DEVICE_PATH, Guid, 0)}};
inline constexpr FIELD_NODE InfinibandFields = {
    {FIELD_OF(FIELD_NUMBER, INFINIBAND_DEVICE_PATH, ResourceFlags, 0),
     FIELD_OF(FIELD_GUID, INFINIBAND_DEVICE_PATH, PortGid, 1),
     FIELD_OF(FIELD_NUMBER, INFINIBAND_DEVICE_PATH, ServiceId, 2),
     FIELD_OF(FIELD_NUMBER, INFINIBAND_DEVICE_PATH, TargetPortId, 3),
     FIELD_OF(FIELD_NUMBER, INFINIBAND_DEVICE_PATH, DeviceId, 4)}};
// A vendor node whose only content is its GUID; the parameter text is not used.
inline constexpr FIELD_NODE FixedVendorFields = {
    {FIELD_OF(FIELD_FIXED_GUID, VENDOR_DEVICE_PATH, Guid, 0)}};
inline constexpr FIELD_NODE VlanFields = {{FIELD_OF(FIELD_NUMBER, VLAN_DEVICE_PATH, VlanId, 0)}};
inline constexpr FIELD_NODE BluetoothFields = {
    {FIELD_OF(FIELD_HEX_BYTES, BLUETOOTH_DEVICE_PATH, BDAddr, 0)}};
inline constexpr FIELD_NODE BluetoothLeFields = {
    {FIELD_OF(FIELD_HEX_BYTES, BLUETOOTH_LE_DEVICE_PATH, Address, 0),
     FIELD_OF(FIELD_NUMBER, BLUETOOTH_LE_DEVICE_PATH, AddressType, 1)}};
// The media nodes of one GUID: protocol, firmware volume and firmware file.
inline constexpr FIELD_NODE MediaGuidFields = {
    {FIELD_OF(FIELD_GUID, MEDIA_PROTOCOL_DEVICE_PATH, Protocol, 0)}};
inline constexpr FIELD_NODE OffsetFields = {
    {FIELD_OF(FIELD_LENIENT, MEDIA_RELATIVE_OFFSET_RANGE_DEVICE_PATH, StartingOffset, 0),
     FIELD_OF(FIELD_NUMBER, MEDIA_RELATIVE_OFFSET_RANGE_DEVICE_PATH, EndingOffset, 1)}};
// RamDisk takes the disk type GUID from its fourth parameter, the others name theirs.
inline constexpr FIELD_NODE RamDiskFields = {
    {FIELD_OF(FIELD_NUMBER, MEDIA_RAM_DISK_DEVICE_PATH, StartingAddress, 0),
     FIELD_OF(FIELD_NUMBER, MEDIA_RAM_DISK_DEVICE_PATH, EndingAddress, 1),
     FIELD_OF(FIELD_GUID, MEDIA_RAM_DISK_DEVICE_PATH, TypeGuid, 3),
     FIELD_OF(FIELD_NUMBER, MEDIA_RAM_DISK_DEVICE_PATH, Instance, 2)}};
inline constexpr FIELD_NODE RamDiskTypeFields = {
    {FIELD_OF(FIELD_NUMBER, MEDIA_RAM_DISK_DEVICE_PATH, StartingAddress, 0),
     FIELD_OF(FIELD_NUMBER, MEDIA_RAM_DISK_DEVICE_PATH, EndingAddress, 1),
     FIELD_OF(FIELD_FIXED_GUID, MEDIA_RAM_DISK_DEVICE_PATH, TypeGuid, 0),
     FIELD_OF(FIELD_NUMBER, MEDIA_RAM_DISK_DEVICE_PATH, Instance, 2)}};

inline constexpr FIELD_NODE AtaFields = {
    {FIELD_OF(FIELD_ATA_CONTROLLER, ATAPI_DEVICE_PATH, PrimarySecondary, 0),
     FIELD_OF(FIELD_ATA_DRIVE, ATAPI_DEVICE_PATH, SlaveMaster, 1),
     FIELD_OF(FIELD_NUMBER, ATAPI_DEVICE_PATH, Lun, 2)}};
// A messaging vendor node of its own GUID.
inline constexpr FIELD_NODE UartFlowControlFields = {
    {FIELD_OF(FIELD_FIXED_GUID, UART_FLOW_CONTROL_DEVICE_PATH, Vendor.Guid, 0),
     FIELD_OF(FIELD_FLOW_CONTROL, UART_FLOW_CONTROL_DEVICE_PATH, FlowControlMap, 0)},
    sizeof(UART_FLOW_CONTROL_DEVICE_PATH)};
// The SAS node is a messaging vendor node of its own GUID, its numbers little-endian; SasEx
// stores address and LUN most significant byte first. The topology reads the fourth to seventh
// parameters.
inline constexpr FIELD_NODE SasFields = {
    {FIELD_OF(FIELD_FIXED_GUID, SAS_DEVICE_PATH, Vendor.Guid, 0),
     FIELD_OF(FIELD_NUMBER, SAS_DEVICE_PATH, Reserved, 7),
     FIELD_OF(FIELD_NUMBER, SAS_DEVICE_PATH, SasAddress, 0),
     FIELD_OF(FIELD_NUMBER, SAS_DEVICE_PATH, Lun, 1),
     FIELD_OF(FIELD_SAS_TOPOLOGY, SAS_DEVICE_PATH, DeviceTopology, 3),
     FIELD_OF(FIELD_NUMBER, SAS_DEVICE_PATH, RelativeTargetPort, 2)},
    sizeof(SAS_DEVICE_PATH)};
inline constexpr FIELD_NODE SasExFields = {
    {FIELD_OF(FIELD_REVERSED, SASEX_DEVICE_PATH, SasAddress, 0),
     FIELD_OF(FIELD_REVERSED, SASEX_DEVICE_PATH, Lun, 1),
     FIELD_OF(FIELD_SAS_TOPOLOGY, SASEX_DEVICE_PATH, DeviceTopology, 3),
     FIELD_OF(FIELD_NUMBER, SASEX_DEVICE_PATH, RelativeTargetPort, 2)}};

// The shared bodies of the parser files.
// The SAS topology word of the four parameters at Topology: kind, location, connection and
// drive bay.
UINT16 SasTopologyWord(const CHAR16 *const *Topology);
// The node of a generic keyword: of node type Type, or of the type its first parameter gives.
EFI_DEVICE_PATH_PROTOCOL *ParseGenericRow(NODE_BUILDER *Builder, CHAR16 *ParameterText, UINT8 Type);
// The node of Head, its fields Fields[0] to Fields[Head.FieldCount - 1]; Guids holds the GUID
// of a FIELD_FIXED_GUID field.
EFI_DEVICE_PATH_PROTOCOL *ParseFieldNode(NODE_BUILDER *Builder, CHAR16 *ParameterText,
                                         const FIELD_NODE_HEAD &Head, const NODE_FIELD *Fields,
                                         const EFI_GUID *Guids);

// ONLY_OWN_PARSER(Recipe, Macro, Parser): Macro(Parser) for a row whose recipe is OWN_PARSER,
// nothing for a row of a shared body.
#define ONLY_OWN_PARSER(Recipe, Macro, Parser) APPLY_TO_OWN_PARSER(ONLY_OWN_##Recipe, Macro, Parser)
#define APPLY_TO_OWN_PARSER(Selector, Macro, Parser) Selector(Macro, Parser)
#define ONLY_OWN_OWN_PARSER(Macro, Parser) Macro(Parser)
#define NOT_OWN_PARSER(Macro, Parser)
#define ONLY_OWN_NumberRecipe(...) NOT_OWN_PARSER
#define ONLY_OWN_PnpRecipe(...) NOT_OWN_PARSER
#define ONLY_OWN_VendorRecipe(...) NOT_OWN_PARSER
#define ONLY_OWN_UsbClassRecipe(...) NOT_OWN_PARSER
#define ONLY_OWN_FieldsRecipe(...) NOT_OWN_PARSER
