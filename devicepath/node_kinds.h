// SPDX-License-Identifier: MIT
// Every device path node kind the text library renders or parses, described once. From this
// list come NodeRenderingTable and the fit rows beside it, NodeParsingTable, NodeTypeNameTable,
// their row counts, the declarations of every renderer and parser, and the lists that the
// tests, the benchmarks and the fuzz dictionaries walk.
//
// KIND(Name, Row, Type, SubType, Layout, Renderer, MinimumLength, FitCheck, Form)
//   Row: the kind's row in NodeRenderingTable; a new kind takes the next free number.
//   Layout: its struct in devicepath/nodes/. MinimumLength: the bytes its renderer reads
//   (variable-length nodes count their fixed head, and the NULs of the texts that must
//   follow it; IPv4 and IPv6 read their gateway fields only at full size).
//   FitCheck: for a renderer that needs more than them, the function of
//   to_text/node_fit_checks.cpp that checks the fit and the text's hold together, or
//   NO_FIT_CHECK. Form: NODE_FIXED, or NODE_VARIABLE when text, list or data bytes follow
//   the fixed fields.
// KEYWORD(Keyword, Parser, Kind, Recipe): a row of NodeParsingTable, the kind its parser builds
//   and how the conversions build it (devicepath/from_text/node_recipes.h): OWN_PARSER, the
//   keyword's own code, or a body it shares with other keywords and the value that sets it apart.
// GENERIC(Keyword, Parser, Type): a generic keyword (any subtype of Type; 0: any type).
// NodeParsingTable holds the keywords in the order they stand here.
#pragma once

#include "devicepath/nodes/acpi_nodes.h"
#include "devicepath/nodes/hardware_nodes.h"
#include "devicepath/nodes/media_nodes.h"
#include "devicepath/nodes/messaging_nodes.h"
#include "devicepath/nodes/network_nodes.h"

// clang-format off
#define DEVICE_PATH_NODE_KINDS(KIND, KEYWORD, GENERIC) \
  GENERIC(u"Path", ParsePath, 0) \
  GENERIC(u"HardwarePath", ParseHardwarePath, HARDWARE_DEVICE_PATH) \
  KIND(Pci, 0, HARDWARE_DEVICE_PATH, HW_PCI_DP, PCI_DEVICE_PATH, RenderPciNode, sizeof(PCI_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"Pci", ParsePci, Pci, NumberRecipe(PciNumbers)) \
  KIND(PcCard, 1, HARDWARE_DEVICE_PATH, HW_PCCARD_DP, PCCARD_DEVICE_PATH, RenderPcCardNode, sizeof(PCCARD_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"PcCard", ParsePcCard, PcCard, NumberRecipe(PcCardNumbers)) \
  KIND(MemoryMapped, 2, HARDWARE_DEVICE_PATH, HW_MEMMAP_DP, MEMMAP_DEVICE_PATH, RenderMemoryMappedNode, sizeof(MEMMAP_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"MemoryMapped", ParseMemoryMapped, MemoryMapped, NumberRecipe(MemoryMappedNumbers)) \
  KIND(HardwareVendor, 3, HARDWARE_DEVICE_PATH, HW_VENDOR_DP, VENDOR_DEVICE_PATH, RenderVendorNode, sizeof(VENDOR_DEVICE_PATH), NO_FIT_CHECK, NODE_VARIABLE) \
  KEYWORD(u"VenHw", ParseVenHw, HardwareVendor, VendorRecipe()) \
  KIND(Controller, 4, HARDWARE_DEVICE_PATH, HW_CONTROLLER_DP, CONTROLLER_DEVICE_PATH, RenderCtrlNode, sizeof(CONTROLLER_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"Ctrl", ParseCtrl, Controller, NumberRecipe(CtrlNumbers)) \
  KIND(Bmc, 5, HARDWARE_DEVICE_PATH, HW_BMC_DP, BMC_DEVICE_PATH, RenderBMCNode, sizeof(BMC_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"BMC", ParseBMC, Bmc, FieldsRecipe(BmcFields)) \
  GENERIC(u"AcpiPath", ParseAcpiPath, ACPI_DEVICE_PATH) \
  KIND(Acpi, 6, ACPI_DEVICE_PATH, ACPI_DP, ACPI_HID_DEVICE_PATH, RenderAcpiNode, sizeof(ACPI_HID_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"Acpi", ParseAcpi, Acpi, FieldsRecipe(AcpiFields)) \
  KEYWORD(u"PciRoot", ParsePciRoot, Acpi, PnpRecipe(PNP_PRODUCT_PCI_ROOT)) \
  KEYWORD(u"PcieRoot", ParsePcieRoot, Acpi, PnpRecipe(PNP_PRODUCT_PCIE_ROOT)) \
  KEYWORD(u"Floppy", ParseFloppy, Acpi, PnpRecipe(PNP_PRODUCT_FLOPPY)) \
  KEYWORD(u"Keyboard", ParseKeyboard, Acpi, PnpRecipe(PNP_PRODUCT_KEYBOARD)) \
  KEYWORD(u"Serial", ParseSerial, Acpi, PnpRecipe(PNP_PRODUCT_SERIAL)) \
  KEYWORD(u"ParallelPort", ParseParallelPort, Acpi, PnpRecipe(PNP_PRODUCT_PARALLEL_PORT)) \
  KIND(AcpiExtended, 7, ACPI_DEVICE_PATH, ACPI_EXTENDED_DP, ACPI_EXTENDED_HID_DEVICE_PATH, RenderAcpiExNode, sizeof(ACPI_EXTENDED_HID_DEVICE_PATH) + 3, AcpiExRowCheck, NODE_VARIABLE) \
  KEYWORD(u"AcpiEx", ParseAcpiEx, AcpiExtended, OWN_PARSER) \
  KEYWORD(u"AcpiExp", ParseAcpiExp, AcpiExtended, OWN_PARSER) \
  KIND(AcpiAdr, 8, ACPI_DEVICE_PATH, ACPI_ADR_DP, ACPI_ADR_DEVICE_PATH, RenderAcpiAdrNode, sizeof(ACPI_ADR_DEVICE_PATH), NO_FIT_CHECK, NODE_VARIABLE) \
  KEYWORD(u"AcpiAdr", ParseAcpiAdr, AcpiAdr, OWN_PARSER) \
  GENERIC(u"Msg", ParseMsg, MESSAGING_DEVICE_PATH) \
  KIND(Atapi, 9, MESSAGING_DEVICE_PATH, MSG_ATAPI_DP, ATAPI_DEVICE_PATH, RenderAtaNode, sizeof(ATAPI_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"Ata", ParseAta, Atapi, FieldsRecipe(AtaFields)) \
  KIND(Scsi, 10, MESSAGING_DEVICE_PATH, MSG_SCSI_DP, SCSI_DEVICE_PATH, RenderScsiNode, sizeof(SCSI_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"Scsi", ParseScsi, Scsi, NumberRecipe(ScsiNumbers)) \
  KIND(FibreChannel, 11, MESSAGING_DEVICE_PATH, MSG_FIBRECHANNEL_DP, FIBRECHANNEL_DEVICE_PATH, RenderFibreNode, sizeof(FIBRECHANNEL_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"Fibre", ParseFibre, FibreChannel, FieldsRecipe(FibreFields)) \
  KIND(FibreChannelEx, 12, MESSAGING_DEVICE_PATH, MSG_FIBRECHANNELEX_DP, FIBRECHANNELEX_DEVICE_PATH, RenderFibreExNode, sizeof(FIBRECHANNELEX_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"FibreEx", ParseFibreEx, FibreChannelEx, FieldsRecipe(FibreExFields)) \
  KIND(I1394, 18, MESSAGING_DEVICE_PATH, MSG_1394_DP, F1394_DEVICE_PATH, RenderI1394Node, sizeof(F1394_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"I1394", ParseI1394, I1394, FieldsRecipe(I1394Fields)) \
  KIND(Usb, 19, MESSAGING_DEVICE_PATH, MSG_USB_DP, USB_DEVICE_PATH, RenderUSBNode, sizeof(USB_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"USB", ParseUSB, Usb, NumberRecipe(UsbNumbers)) \
  KIND(I2o, 24, MESSAGING_DEVICE_PATH, MSG_I2O_DP, I2O_DEVICE_PATH, RenderI2ONode, sizeof(I2O_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"I2O", ParseI2O, I2o, NumberRecipe(I2oNumbers)) \
  KIND(Infiniband, 28, MESSAGING_DEVICE_PATH, MSG_INFINIBAND_DP, INFINIBAND_DEVICE_PATH, RenderInfinibandNode, sizeof(INFINIBAND_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"Infiniband", ParseInfiniband, Infiniband, FieldsRecipe(InfinibandFields)) \
  KIND(MessagingVendor, 30, MESSAGING_DEVICE_PATH, MSG_VENDOR_DP, VENDOR_DEVICE_PATH, RenderVendorNode, sizeof(VENDOR_DEVICE_PATH), VendorRowCheck, NODE_VARIABLE) \
  KEYWORD(u"VenMsg", ParseVenMsg, MessagingVendor, VendorRecipe()) \
  KEYWORD(u"VenPcAnsi", ParseVenPcAnsi, MessagingVendor, FieldsRecipe(FixedVendorFields, EFI_PC_ANSI_GUID)) \
  KEYWORD(u"VenVt100", ParseVenVt100, MessagingVendor, FieldsRecipe(FixedVendorFields, EFI_VT_100_GUID)) \
  KEYWORD(u"VenVt100Plus", ParseVenVt100Plus, MessagingVendor, FieldsRecipe(FixedVendorFields, EFI_VT_100_PLUS_GUID)) \
  KEYWORD(u"VenUtf8", ParseVenUtf8, MessagingVendor, FieldsRecipe(FixedVendorFields, EFI_VT_UTF8_GUID)) \
  KEYWORD(u"UartFlowCtrl", ParseUartFlowCtrl, MessagingVendor, FieldsRecipe(UartFlowControlFields, DEVICE_PATH_MESSAGING_UART_FLOW_CONTROL)) \
  KEYWORD(u"SAS", ParseSAS, MessagingVendor, FieldsRecipe(SasFields, EFI_SAS_DEVICE_PATH_GUID)) \
  KIND(SasEx, 13, MESSAGING_DEVICE_PATH, MSG_SASEX_DP, SASEX_DEVICE_PATH, RenderSasExNode, sizeof(SASEX_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"SasEx", ParseSasEx, SasEx, FieldsRecipe(SasExFields)) \
  KIND(NvmeNamespace, 14, MESSAGING_DEVICE_PATH, MSG_NVME_NAMESPACE_DP, NVME_NAMESPACE_DEVICE_PATH, RenderNVMeNode, sizeof(NVME_NAMESPACE_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"NVMe", ParseNVMe, NvmeNamespace, OWN_PARSER) \
  KIND(Ufs, 15, MESSAGING_DEVICE_PATH, MSG_UFS_DP, UFS_DEVICE_PATH, RenderUFSNode, sizeof(UFS_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"UFS", ParseUFS, Ufs, NumberRecipe(UfsNumbers)) \
  KIND(Sd, 16, MESSAGING_DEVICE_PATH, MSG_SD_DP, SD_DEVICE_PATH, RenderSDNode, sizeof(SD_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"SD", ParseSD, Sd, NumberRecipe(SdNumbers)) \
  KIND(Emmc, 17, MESSAGING_DEVICE_PATH, MSG_EMMC_DP, EMMC_DEVICE_PATH, RendereMMCNode, sizeof(EMMC_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"eMMC", ParseeMMC, Emmc, NumberRecipe(EmmcNumbers)) \
  KEYWORD(u"DebugPort", ParseDebugPort, MessagingVendor, FieldsRecipe(FixedVendorFields, EFI_DEBUGPORT_PROTOCOL_GUID)) \
  KIND(MacAddress, 25, MESSAGING_DEVICE_PATH, MSG_MAC_ADDR_DP, MAC_ADDR_DEVICE_PATH, RenderMACNode, sizeof(MAC_ADDR_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"MAC", ParseMAC, MacAddress, OWN_PARSER) \
  KIND(Ipv4, 26, MESSAGING_DEVICE_PATH, MSG_IPv4_DP, IPv4_DEVICE_PATH, RenderIPv4Node, NODE_FIELD_END(IPv4_DEVICE_PATH, StaticIpAddress), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"IPv4", ParseIPv4, Ipv4, OWN_PARSER) \
  KIND(Ipv6, 27, MESSAGING_DEVICE_PATH, MSG_IPv6_DP, IPv6_DEVICE_PATH, RenderIPv6Node, NODE_FIELD_END(IPv6_DEVICE_PATH, IpAddressOrigin), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"IPv6", ParseIPv6, Ipv6, OWN_PARSER) \
  KIND(Uart, 29, MESSAGING_DEVICE_PATH, MSG_UART_DP, UART_DEVICE_PATH, RenderUartNode, sizeof(UART_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"Uart", ParseUart, Uart, OWN_PARSER) \
  KIND(UsbClass, 22, MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, USB_CLASS_DEVICE_PATH, RenderUsbClassNode, sizeof(USB_CLASS_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"UsbClass", ParseUsbClass, UsbClass, UsbClassRecipe()) \
  KEYWORD(u"UsbAudio", ParseUsbAudio, UsbClass, UsbClassRecipe(0x01)) \
  KEYWORD(u"UsbCDCControl", ParseUsbCDCControl, UsbClass, UsbClassRecipe(0x02)) \
  KEYWORD(u"UsbHID", ParseUsbHID, UsbClass, UsbClassRecipe(0x03)) \
  KEYWORD(u"UsbImage", ParseUsbImage, UsbClass, UsbClassRecipe(0x06)) \
  KEYWORD(u"UsbPrinter", ParseUsbPrinter, UsbClass, UsbClassRecipe(0x07)) \
  KEYWORD(u"UsbMassStorage", ParseUsbMassStorage, UsbClass, UsbClassRecipe(0x08)) \
  KEYWORD(u"UsbHub", ParseUsbHub, UsbClass, UsbClassRecipe(0x09)) \
  KEYWORD(u"UsbCDCData", ParseUsbCDCData, UsbClass, UsbClassRecipe(0x0A)) \
  KEYWORD(u"UsbSmartCard", ParseUsbSmartCard, UsbClass, UsbClassRecipe(0x0B)) \
  KEYWORD(u"UsbVideo", ParseUsbVideo, UsbClass, UsbClassRecipe(0x0E)) \
  KEYWORD(u"UsbDiagnostic", ParseUsbDiagnostic, UsbClass, UsbClassRecipe(0xDC)) \
  KEYWORD(u"UsbWireless", ParseUsbWireless, UsbClass, UsbClassRecipe(0xE0)) \
  KEYWORD(u"UsbDeviceFirmwareUpdate", ParseUsbDeviceFirmwareUpdate, UsbClass, UsbClassRecipe(0xFE, 0x01)) \
  KEYWORD(u"UsbIrdaBridge", ParseUsbIrdaBridge, UsbClass, UsbClassRecipe(0xFE, 0x02)) \
  KEYWORD(u"UsbTestAndMeasurement", ParseUsbTestAndMeasurement, UsbClass, UsbClassRecipe(0xFE, 0x03)) \
  KIND(UsbWwid, 20, MESSAGING_DEVICE_PATH, MSG_USB_WWID_DP, USB_WWID_DEVICE_PATH, RenderUsbWwidNode, sizeof(USB_WWID_DEVICE_PATH), NO_FIT_CHECK, NODE_VARIABLE) \
  KEYWORD(u"UsbWwid", ParseUsbWwid, UsbWwid, OWN_PARSER) \
  KIND(LogicalUnit, 21, MESSAGING_DEVICE_PATH, MSG_DEVICE_LOGICAL_UNIT_DP, DEVICE_LOGICAL_UNIT_DEVICE_PATH, RenderUnitNode, sizeof(DEVICE_LOGICAL_UNIT_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"Unit", ParseUnit, LogicalUnit, NumberRecipe(UnitNumbers)) \
  KIND(Iscsi, 31, MESSAGING_DEVICE_PATH, MSG_ISCSI_DP, ISCSI_DEVICE_PATH, RenderiSCSINode, sizeof(ISCSI_DEVICE_PATH) + 1, IscsiRowCheck, NODE_VARIABLE) \
  KEYWORD(u"iSCSI", ParseiSCSI, Iscsi, OWN_PARSER) \
  KIND(Vlan, 32, MESSAGING_DEVICE_PATH, MSG_VLAN_DP, VLAN_DEVICE_PATH, RenderVlanNode, sizeof(VLAN_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"Vlan", ParseVlan, Vlan, FieldsRecipe(VlanFields)) \
  KIND(Dns, 33, MESSAGING_DEVICE_PATH, MSG_DNS_DP, DNS_DEVICE_PATH, RenderDnsNode, sizeof(DNS_DEVICE_PATH), NO_FIT_CHECK, NODE_VARIABLE) \
  KEYWORD(u"Dns", ParseDns, Dns, OWN_PARSER) \
  KIND(Uri, 34, MESSAGING_DEVICE_PATH, MSG_URI_DP, URI_DEVICE_PATH, RenderUriNode, sizeof(URI_DEVICE_PATH), NO_FIT_CHECK, NODE_VARIABLE) \
  KEYWORD(u"Uri", ParseUri, Uri, OWN_PARSER) \
  KIND(Bluetooth, 35, MESSAGING_DEVICE_PATH, MSG_BLUETOOTH_DP, BLUETOOTH_DEVICE_PATH, RenderBluetoothNode, sizeof(BLUETOOTH_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"Bluetooth", ParseBluetooth, Bluetooth, FieldsRecipe(BluetoothFields)) \
  KIND(WiFi, 36, MESSAGING_DEVICE_PATH, MSG_WIFI_DP, WIFI_DEVICE_PATH, RenderWiFiNode, sizeof(WIFI_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"Wi-Fi", ParseWiFi, WiFi, OWN_PARSER) \
  KIND(BluetoothLe, 37, MESSAGING_DEVICE_PATH, MSG_BLUETOOTH_LE_DP, BLUETOOTH_LE_DEVICE_PATH, RenderBluetoothLENode, sizeof(BLUETOOTH_LE_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"BluetoothLE", ParseBluetoothLE, BluetoothLe, FieldsRecipe(BluetoothLeFields)) \
  GENERIC(u"MediaPath", ParseMediaPath, MEDIA_DEVICE_PATH) \
  KIND(HardDrive, 38, MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP, HARDDRIVE_DEVICE_PATH, RenderHDNode, sizeof(HARDDRIVE_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"HD", ParseHD, HardDrive, OWN_PARSER) \
  KIND(CdRom, 39, MEDIA_DEVICE_PATH, MEDIA_CDROM_DP, CDROM_DEVICE_PATH, RenderCDROMNode, sizeof(CDROM_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"CDROM", ParseCDROM, CdRom, NumberRecipe(CdromNumbers)) \
  KIND(MediaVendor, 40, MEDIA_DEVICE_PATH, MEDIA_VENDOR_DP, VENDOR_DEVICE_PATH, RenderVendorNode, sizeof(VENDOR_DEVICE_PATH), NO_FIT_CHECK, NODE_VARIABLE) \
  KEYWORD(u"VenMedia", ParseVenMedia, MediaVendor, VendorRecipe()) \
  KIND(MediaProtocol, 41, MEDIA_DEVICE_PATH, MEDIA_PROTOCOL_DP, MEDIA_PROTOCOL_DEVICE_PATH, RenderMediaNode, sizeof(MEDIA_PROTOCOL_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"Media", ParseMedia, MediaProtocol, FieldsRecipe(MediaGuidFields)) \
  KIND(FilePath, 42, MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP, FILEPATH_DEVICE_PATH, RenderFilePathNode, sizeof(FILEPATH_DEVICE_PATH), FilePathRowCheck, NODE_VARIABLE) \
  KIND(FirmwareVolume, 43, MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_VOL_DP, MEDIA_PROTOCOL_DEVICE_PATH, RenderFvNode, sizeof(MEDIA_PROTOCOL_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"Fv", ParseFv, FirmwareVolume, FieldsRecipe(MediaGuidFields)) \
  KIND(FirmwareFile, 44, MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_FILE_DP, MEDIA_PROTOCOL_DEVICE_PATH, RenderFvFileNode, sizeof(MEDIA_PROTOCOL_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"FvFile", ParseFvFile, FirmwareFile, FieldsRecipe(MediaGuidFields)) \
  KIND(OffsetRange, 45, MEDIA_DEVICE_PATH, MEDIA_RELATIVE_OFFSET_RANGE_DP, MEDIA_RELATIVE_OFFSET_RANGE_DEVICE_PATH, RenderOffsetNode, sizeof(MEDIA_RELATIVE_OFFSET_RANGE_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"Offset", ParseOffset, OffsetRange, FieldsRecipe(OffsetFields)) \
  KIND(RamDisk, 46, MEDIA_DEVICE_PATH, MEDIA_RAM_DISK_DP, MEDIA_RAM_DISK_DEVICE_PATH, RenderRamDiskNode, sizeof(MEDIA_RAM_DISK_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"RamDisk", ParseRamDisk, RamDisk, FieldsRecipe(RamDiskFields)) \
  KEYWORD(u"VirtualDisk", ParseVirtualDisk, RamDisk, FieldsRecipe(RamDiskTypeFields, EFI_VIRTUAL_DISK_GUID)) \
  KEYWORD(u"VirtualCD", ParseVirtualCD, RamDisk, FieldsRecipe(RamDiskTypeFields, EFI_VIRTUAL_CD_GUID)) \
  KEYWORD(u"PersistentVirtualDisk", ParsePersistentVirtualDisk, RamDisk, FieldsRecipe(RamDiskTypeFields, EFI_PERSISTENT_VIRTUAL_DISK_GUID)) \
  KEYWORD(u"PersistentVirtualCD", ParsePersistentVirtualCD, RamDisk, FieldsRecipe(RamDiskTypeFields, EFI_PERSISTENT_VIRTUAL_CD_GUID)) \
  GENERIC(u"BbsPath", ParseBbsPath, BBS_DEVICE_PATH) \
  KIND(Bbs, 47, BBS_DEVICE_PATH, BBS_BBS_DP, BBS_BBS_DEVICE_PATH, RenderBBSNode, sizeof(BBS_BBS_DEVICE_PATH), BbsRowCheck, NODE_VARIABLE) \
  KEYWORD(u"BBS", ParseBBS, Bbs, OWN_PARSER) \
  KIND(Sata, 23, MESSAGING_DEVICE_PATH, MSG_SATA_DP, SATA_DEVICE_PATH, RenderSataNode, sizeof(SATA_DEVICE_PATH), NO_FIT_CHECK, NODE_FIXED) \
  KEYWORD(u"Sata", ParseSata, Sata, OWN_PARSER) \
  KIND(EndInstance, 48, END_DEVICE_PATH_TYPE, END_INSTANCE_DEVICE_PATH_SUBTYPE, EFI_DEVICE_PATH_PROTOCOL, RenderEndInstanceNode, sizeof(EFI_DEVICE_PATH_PROTOCOL), NO_FIT_CHECK, NODE_FIXED)
// clang-format on

// Expands to nothing: for the row forms an expansion does not use.
#define NO_NODE_ROW(...)

// The form can't be worked out from the two sizes in the description. AcpiAdr is NODE_VARIABLE
// although its minimum equals its 8-byte struct, because further addresses may follow the first.
// Ipv4 is NODE_FIXED although its renderer accepts less than the whole struct.
enum NODE_KIND_FORM : UINT8 { NODE_FIXED, NODE_VARIABLE };

// Turns a KIND row into one enumerator, so Pci becomes NODE_KIND_Pci followed by a comma. The
// variadic part swallows the other eight arguments, so a new column in KIND needs no change here.
#define NODE_KIND_ENUMERATOR(Name, ...) NODE_KIND_##Name,
// Numbers the kinds by their place in the list, which is not their rendering row: SasEx is the
// nineteenth KIND, so its value is 18, while its row is 13. Moving a KIND line therefore renumbers
// kinds but leaves NodeRenderingTable's order alone. Use KindAtRenderingRow to go from a row to a
// kind.
enum NODE_KIND_ID : UINT8 {
  // Each expanded row ends in a comma, so NODE_KIND_COUNT comes right after the last kind and
  // equals their number, now 49. It also serves as the "no kind" value in the keyword rows and in
  // KindAtRenderingRow, so test for it before using a kind as an index into NodeKindDescriptions.
  DEVICE_PATH_NODE_KINDS(NODE_KIND_ENUMERATOR, NO_NODE_ROW, NO_NODE_ROW) NODE_KIND_COUNT
};

// What the list says about one kind, as plain data that a loop can walk. The renderer and the fit
// check are left out, so this table needs neither of them declared. The rows are filled by
// position: a change to the order of the fields must be matched in NODE_KIND_DESCRIPTION_ROW, and
// since Type, SubType and RenderingRow are all UINT8, swapping two of them would still compile.
struct NODE_KIND_DESCRIPTION {
  // The kind's name as spelled in the KIND row, which is not always the keyword of the text form:
  // Atapi is written with the keyword Ata, and HardwareVendor with VenHw.
  const char *Name;
  // Type and SubType identify a node only as a pair, since subtypes start again within each type:
  // subtype 4 is HardwareVendor under the hardware type and FilePath under the media type.
  UINT8 Type;
  UINT8 SubType;
  // Taken from the Row argument, not from the position in this array. The static_assert at the end
  // of the header holds these values to 0 to NODE_KIND_COUNT - 1 without gaps or repeats.
  UINT8 RenderingRow;
  NODE_KIND_FORM Form;
  // Kinds may share a struct and so a size: the three vendor kinds all have 20 here, the 4-byte
  // header and a 16-byte GUID. For FilePath it is only the 4-byte header, because the name itself
  // is not part of the struct.
  UINT16 LayoutSize;     // sizeof its struct
  // May lie on either side of LayoutSize. AcpiExtended needs 16 + 3 = 19 bytes, the fixed fields
  // and one NUL for each of its three strings even when all are empty. Ipv4 and Ipv6 need less
  // than their struct, as their minimum stops at an earlier field. Don't use LayoutSize in its
  // place to decide whether a node is long enough.
  UINT16 MinimumLength;  // the bytes its renderer reads
};

// Puts the arguments in the order of the struct's fields, so Row moves from second to fourth
// place. #Name makes a string of the name exactly as written. Brace initialization refuses a
// constant that doesn't fit its field, so a Row above 255 or a size above 65535 stops the build
// instead of being cut short.
#define NODE_KIND_DESCRIPTION_ROW(Name, Row, Type, SubType, Layout, Renderer, MinimumLength, \
                                  FitCheck, Form)                                            \
  {#Name, Type, SubType, Row, Form, sizeof(Layout), MinimumLength},
// In the order of the list.
inline constexpr NODE_KIND_DESCRIPTION NodeKindDescriptions[NODE_KIND_COUNT] = {
    DEVICE_PATH_NODE_KINDS(NODE_KIND_DESCRIPTION_ROW, NO_NODE_ROW, NO_NODE_ROW)};

// Describes a keyword of the text form and what it leads to. Kinds and keywords don't pair off:
// UsbClass is built by sixteen keywords, while FilePath and EndInstance have none. A search for a
// kind's keywords must therefore expect no match or several.
struct NODE_KEYWORD_DESCRIPTION {
  // Kept apart from the parser's name because it can hold characters that an identifier can't:
  // Wi-Fi is parsed by ParseWiFi. It points to a string literal, so it lives as long as the
  // program and must not be freed.
  const CHAR16 *Keyword;
  // Look at this field before Type. When it is below NODE_KIND_COUNT, it indexes
  // NodeKindDescriptions, where the node's type and subtype are found.
  UINT8 Kind;  // the NODE_KIND_ID its parser builds; NODE_KIND_COUNT for a generic keyword
  // Also 0 in the row of a keyword that builds one particular kind, so 0 means "any type" only
  // when Kind is NODE_KIND_COUNT. Path is the one generic keyword with 0 here; HardwarePath, for
  // example, carries HARDWARE_DEVICE_PATH.
  UINT8 Type;  // a generic keyword's node type, 0 for any
};

// Kind is pasted onto NODE_KIND_, so a keyword that names a kind absent from the list fails to
// compile. The recipe falls into the variadic part and is dropped, which lets this header be used
// without the declarations the recipes refer to.
#define NODE_KEYWORD_DESCRIPTION_ROW(Keyword, Parser, Kind, ...) {Keyword, NODE_KIND_##Kind, 0},
// A generic keyword settles at most the node's type, so it gets NODE_KIND_COUNT in place of a
// kind.
#define NODE_GENERIC_DESCRIPTION_ROW(Keyword, Parser, Type) {Keyword, NODE_KIND_COUNT, Type},
// In the order of NodeParsingTable.
inline constexpr NODE_KEYWORD_DESCRIPTION NodeKeywordDescriptions[] = {DEVICE_PATH_NODE_KINDS(
    NO_NODE_ROW, NODE_KEYWORD_DESCRIPTION_ROW, NODE_GENERIC_DESCRIPTION_ROW)};
// The array takes its length from its initializer, so the count follows the list by itself. At
// present it is 80 keywords that build a particular kind plus 6 generic ones, 86 in all.
inline constexpr UINTN NODE_KEYWORD_COUNT =
    sizeof(NodeKeywordDescriptions) / sizeof(NodeKeywordDescriptions[0]);

// The kind whose rendering row is Row; NODE_KIND_COUNT when none is.
constexpr UINTN KindAtRenderingRow(UINTN Row) {
  // A linear search, because the list is not in row order. Row 18 belongs to I1394, the fourteenth
  // KIND, so the loop stops at Kind 13 and returns that.
  for (UINTN Kind = 0; Kind < NODE_KIND_COUNT; Kind++) {
    // The first match is the only one, as the static_assert below rules out two kinds with the
    // same row.
    if (NodeKindDescriptions[Kind].RenderingRow == Row) return Kind;
  }
  // Reached for a Row of NODE_KIND_COUNT or more, since each smaller row has a kind. The result is
  // then not a valid index into NodeKindDescriptions.
  return NODE_KIND_COUNT;
}

// TRUE when the rendering rows are 0 to NODE_KIND_COUNT - 1, each once.
constexpr bool RenderingRowsAreAPermutation() {
  // Checking only the rows from 0 to NODE_KIND_COUNT - 1 is enough. There are as many kinds as
  // rows, so once each row has exactly one holder, no kind is left over to carry a number outside
  // the range.
  for (UINTN Row = 0; Row < NODE_KIND_COUNT; Row++) {
    // Counts the kinds that claim this row. It starts again at 0 for each row, and each comparison
    // below adds 1 when it is true and 0 when it is not.
    UINTN Holders = 0;
    // Goes through the whole table instead of stopping at the first match, as KindAtRenderingRow
    // does, because a second holder has to be noticed too.
    for (const NODE_KIND_DESCRIPTION &Kind : NodeKindDescriptions)
      Holders += Kind.RenderingRow == Row;
    // Catches both kinds of mistake. If Sata were given 22, which UsbClass has, row 22 would have
    // two holders. If a fiftieth kind were given 50 instead of 49, row 49 would have none.
    if (Holders != 1) return false;
  }
  // Reached only when each row had exactly one holder, which is what makes KindAtRenderingRow the
  // exact inverse of the RenderingRow field.
  return true;
}
// Evaluated at compile time wherever this header is included, so a wrong row number never reaches
// a running program. Adding a kind means giving it 49, the present count. Removing one leaves a
// gap that must be closed: without Bbs, row 47, there would be 48 kinds while EndInstance still
// held 48, so the later rows have to be renumbered, with NodeRenderingTable's order changing
// accordingly.
static_assert(RenderingRowsAreAPermutation(), "every kind needs its own rendering row, 0 to N-1");
