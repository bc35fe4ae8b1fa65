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
  FIXED_VENDOR_BODY,  // a messaging vendor node of the row's GUID alone
  USB_CLASS_BODY,     // ParseUsbClassNode of the row's class preset
  MEDIA_GUID_BODY,    // a media node of one GUID parameter, of the kind's subtype
  RAM_DISK_BODY,      // ParseRamDiskNode of the row's disk type GUID, or of the text's
  FIBRE_NODE_BODY,    // ParseFibreNode of the kind's subtype
  OWN_PARSER_BODY,    // the keyword's own parser (each has a case of its own from here on)
};

// A row's recipe as the list spells it; BuildNodeOfRow reads a compact form made from it.
struct NODE_RECIPE_SOURCE {
  NODE_RECIPE_BODY Body;
  const NUMBER_NODE *Numbers;  // NUMBER_NODE_BODY
  UINT32 Value;                // PNP_NODE_BODY: product; USB_CLASS_BODY: USB_CLASS_PRESET bytes
  const EFI_GUID *Guid;        // FIXED_VENDOR_BODY, RAM_DISK_BODY (null: from the text)
};

// The recipe forms of the list's last column.
inline constexpr NODE_RECIPE_SOURCE OWN_PARSER = {OWN_PARSER_BODY, nullptr, 0, nullptr};
constexpr NODE_RECIPE_SOURCE NumberRecipe(const NUMBER_NODE &Numbers) {
  return {NUMBER_NODE_BODY, &Numbers, 0, nullptr};
}
constexpr NODE_RECIPE_SOURCE PnpRecipe(UINT32 ProductNumber) {
  return {PNP_NODE_BODY, nullptr, ProductNumber, nullptr};
}
constexpr NODE_RECIPE_SOURCE VendorRecipe() { return {VENDOR_NODE_BODY, nullptr, 0, nullptr}; }
constexpr NODE_RECIPE_SOURCE FixedVendorRecipe(const EFI_GUID &Guid) {
  return {FIXED_VENDOR_BODY, nullptr, 0, &Guid};
}
// USB_CLASS_PRESET's bytes in order: class in text, class, subclass in text, subclass.
constexpr NODE_RECIPE_SOURCE UsbClassRecipe() {
  return {USB_CLASS_BODY, nullptr, 0x00010001u, nullptr};
}
constexpr NODE_RECIPE_SOURCE UsbClassRecipe(UINT8 Class) {
  return {USB_CLASS_BODY, nullptr, 0x00010000u | (UINT32)Class << 8, nullptr};
}
constexpr NODE_RECIPE_SOURCE UsbClassRecipe(UINT8 Class, UINT8 SubClass) {
  return {USB_CLASS_BODY, nullptr, (UINT32)Class << 8 | (UINT32)SubClass << 24, nullptr};
}
constexpr NODE_RECIPE_SOURCE MediaGuidRecipe() { return {MEDIA_GUID_BODY, nullptr, 0, nullptr}; }
constexpr NODE_RECIPE_SOURCE RamDiskRecipe() { return {RAM_DISK_BODY, nullptr, 0, nullptr}; }
constexpr NODE_RECIPE_SOURCE RamDiskRecipe(const EFI_GUID &DiskType) {
  return {RAM_DISK_BODY, nullptr, 0, &DiskType};
}
constexpr NODE_RECIPE_SOURCE FibreRecipe() { return {FIBRE_NODE_BODY, nullptr, 0, nullptr}; }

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

// The shared bodies of the parser files.
// The node of a generic keyword: of node type Type, or of the type its first parameter gives.
EFI_DEVICE_PATH_PROTOCOL *ParseGenericRow(NODE_BUILDER *Builder, CHAR16 *ParameterText, UINT8 Type);
EFI_DEVICE_PATH_PROTOCOL *NewFixedVendorNode(NODE_BUILDER *Builder, const EFI_GUID &Guid);
// The node of one GUID parameter, of type media and SubType.
EFI_DEVICE_PATH_PROTOCOL *ParseMediaGuidNode(NODE_BUILDER *Builder, CHAR16 *ParameterText,
                                             UINT8 SubType);
// The RAM-disk node; a null DiskType takes the disk type GUID from the fourth parameter.
EFI_DEVICE_PATH_PROTOCOL *ParseRamDiskNode(NODE_BUILDER *Builder, CHAR16 *ParameterText,
                                           const EFI_GUID *DiskType);
// "Fibre" and "FibreEx"; the extended node stores its numbers byte-reversed.
EFI_DEVICE_PATH_PROTOCOL *ParseFibreNode(NODE_BUILDER *Builder, CHAR16 *ParameterText,
                                         UINT8 SubType, BOOLEAN Reversed);

// ONLY_OWN_PARSER(Recipe, Macro, Parser): Macro(Parser) for a row whose recipe is OWN_PARSER,
// nothing for a row of a shared body.
#define ONLY_OWN_PARSER(Recipe, Macro, Parser) APPLY_TO_OWN_PARSER(ONLY_OWN_##Recipe, Macro, Parser)
#define APPLY_TO_OWN_PARSER(Selector, Macro, Parser) Selector(Macro, Parser)
#define ONLY_OWN_OWN_PARSER(Macro, Parser) Macro(Parser)
#define NOT_OWN_PARSER(Macro, Parser)
#define ONLY_OWN_NumberRecipe(...) NOT_OWN_PARSER
#define ONLY_OWN_PnpRecipe(...) NOT_OWN_PARSER
#define ONLY_OWN_VendorRecipe(...) NOT_OWN_PARSER
#define ONLY_OWN_FixedVendorRecipe(...) NOT_OWN_PARSER
#define ONLY_OWN_UsbClassRecipe(...) NOT_OWN_PARSER
#define ONLY_OWN_MediaGuidRecipe(...) NOT_OWN_PARSER
#define ONLY_OWN_RamDiskRecipe(...) NOT_OWN_PARSER
#define ONLY_OWN_FibreRecipe(...) NOT_OWN_PARSER
