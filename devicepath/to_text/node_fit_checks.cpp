#include "devicepath/to_text/node_fit_checks.h"

#include "devicepath/nodes/acpi_nodes.h"
#include "devicepath/nodes/hardware_nodes.h"
#include "devicepath/nodes/media_nodes.h"
#include "devicepath/nodes/messaging_nodes.h"
#include "devicepath/nodes/network_nodes.h"
#include "devicepath/to_text/messaging_renderers.h"
#include "devicepath/to_text/node_kind_index.h"
#include "devicepath/to_text/vendor_renderer.h"

namespace {

typedef BOOLEAN (*NODE_TEXT_CHECK)(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                                   BOOLEAN AllowShortcuts);

struct NODE_FIT_ENTRY {
  UINT8 Type;
  UINT8 SubType;
  UINT16 MinimumLength;   // the fixed fields the renderer reads
  NODE_TEXT_CHECK Check;  // further needs beyond the fixed fields, or null
};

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
  for (UINTN Position = sizeof(FILEPATH_DEVICE_PATH); Position + 2 <= Length; Position += 2) {
    if (ReadUnaligned16(NodeAddress(Node) + Position) == 0) return TRUE;
  }
  return FALSE;
}

BOOLEAN VendorFieldsInside(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                           BOOLEAN AllowShortcuts) {
  return Length >= VendorNodeNeededLength(Node, AllowShortcuts) ? TRUE : FALSE;
}

// Variable-length nodes (USB WWID, DNS, URI and the texts) count only their fixed head here,
// and IPv4 and IPv6 read their gateway fields only at the full size.
constexpr NODE_FIT_ENTRY NodeFitTable[] = {
    {HARDWARE_DEVICE_PATH, HW_PCI_DP, sizeof(PCI_DEVICE_PATH), nullptr},
    {HARDWARE_DEVICE_PATH, HW_PCCARD_DP, sizeof(PCCARD_DEVICE_PATH), nullptr},
    {HARDWARE_DEVICE_PATH, HW_MEMMAP_DP, sizeof(MEMMAP_DEVICE_PATH), nullptr},
    {HARDWARE_DEVICE_PATH, HW_VENDOR_DP, sizeof(VENDOR_DEVICE_PATH), nullptr},
    {HARDWARE_DEVICE_PATH, HW_CONTROLLER_DP, sizeof(CONTROLLER_DEVICE_PATH), nullptr},
    {HARDWARE_DEVICE_PATH, HW_BMC_DP, sizeof(BMC_DEVICE_PATH), nullptr},
    {ACPI_DEVICE_PATH, ACPI_DP, sizeof(ACPI_HID_DEVICE_PATH), nullptr},
    {ACPI_DEVICE_PATH, ACPI_EXTENDED_DP, sizeof(ACPI_EXTENDED_HID_DEVICE_PATH),
     AcpiExStringsEndInside},
    {ACPI_DEVICE_PATH, ACPI_ADR_DP, sizeof(ACPI_ADR_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_ATAPI_DP, sizeof(ATAPI_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_SCSI_DP, sizeof(SCSI_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_FIBRECHANNEL_DP, sizeof(FIBRECHANNEL_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_1394_DP, sizeof(F1394_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_DP, sizeof(USB_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_I2O_DP, sizeof(I2O_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_INFINIBAND_DP, sizeof(INFINIBAND_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_VENDOR_DP, sizeof(VENDOR_DEVICE_PATH), VendorFieldsInside},
    {MESSAGING_DEVICE_PATH, MSG_MAC_ADDR_DP, sizeof(MAC_ADDR_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_IPv4_DP, NODE_FIELD_END(IPv4_DEVICE_PATH, StaticIpAddress),
     nullptr},
    {MESSAGING_DEVICE_PATH, MSG_IPv6_DP, NODE_FIELD_END(IPv6_DEVICE_PATH, IpAddressOrigin),
     nullptr},
    {MESSAGING_DEVICE_PATH, MSG_UART_DP, sizeof(UART_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, sizeof(USB_CLASS_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_WWID_DP, sizeof(USB_WWID_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_DEVICE_LOGICAL_UNIT_DP, sizeof(DEVICE_LOGICAL_UNIT_DEVICE_PATH),
     nullptr},
    {MESSAGING_DEVICE_PATH, MSG_SATA_DP, sizeof(SATA_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_ISCSI_DP, sizeof(ISCSI_DEVICE_PATH) + 1, IscsiTargetNameEndsInside},
    {MESSAGING_DEVICE_PATH, MSG_VLAN_DP, sizeof(VLAN_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_FIBRECHANNELEX_DP, sizeof(FIBRECHANNELEX_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_SASEX_DP, sizeof(SASEX_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_NVME_NAMESPACE_DP, sizeof(NVME_NAMESPACE_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_URI_DP, sizeof(URI_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_UFS_DP, sizeof(UFS_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_SD_DP, sizeof(SD_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_BLUETOOTH_DP, sizeof(BLUETOOTH_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_WIFI_DP, sizeof(WIFI_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_EMMC_DP, sizeof(EMMC_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_BLUETOOTH_LE_DP, sizeof(BLUETOOTH_LE_DEVICE_PATH), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_DNS_DP, sizeof(DNS_DEVICE_PATH), nullptr},
    {MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP, sizeof(HARDDRIVE_DEVICE_PATH), nullptr},
    {MEDIA_DEVICE_PATH, MEDIA_CDROM_DP, sizeof(CDROM_DEVICE_PATH), nullptr},
    {MEDIA_DEVICE_PATH, MEDIA_VENDOR_DP, sizeof(VENDOR_DEVICE_PATH), nullptr},
    {MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP, sizeof(FILEPATH_DEVICE_PATH), FilePathEndsInside},
    {MEDIA_DEVICE_PATH, MEDIA_PROTOCOL_DP, sizeof(MEDIA_PROTOCOL_DEVICE_PATH), nullptr},
    {MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_FILE_DP, sizeof(MEDIA_PROTOCOL_DEVICE_PATH), nullptr},
    {MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_VOL_DP, sizeof(MEDIA_PROTOCOL_DEVICE_PATH), nullptr},
    {MEDIA_DEVICE_PATH, MEDIA_RELATIVE_OFFSET_RANGE_DP,
     sizeof(MEDIA_RELATIVE_OFFSET_RANGE_DEVICE_PATH), nullptr},
    {MEDIA_DEVICE_PATH, MEDIA_RAM_DISK_DP, sizeof(MEDIA_RAM_DISK_DEVICE_PATH), nullptr},
    {BBS_DEVICE_PATH, BBS_BBS_DP, sizeof(BBS_BBS_DEVICE_PATH), BbsDescriptionEndsInside},
    {END_DEVICE_PATH_TYPE, END_INSTANCE_DEVICE_PATH_SUBTYPE, sizeof(EFI_DEVICE_PATH_PROTOCOL),
     nullptr},
};

constexpr UINTN NODE_FIT_ROW_COUNT = sizeof(NodeFitTable) / sizeof(NodeFitTable[0]);
static_assert(EveryRowHasANodeKindSlot(NodeFitTable, NODE_FIT_ROW_COUNT));
constexpr NODE_KIND_INDEX FitRowIndex = BuildNodeKindIndex(NodeFitTable, NODE_FIT_ROW_COUNT);

const NODE_FIT_ENTRY *FindFitEntry(UINT8 Type, UINT8 SubType) {
  return FindIndexedRow(NodeFitTable, FitRowIndex, Type, SubType);
}

}  // namespace

BOOLEAN NodeFitsRenderer(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                         BOOLEAN AllowShortcuts) {
  const NODE_FIT_ENTRY *Entry = FindFitEntry(Node->Type, Node->SubType);
  if (Entry == nullptr || Length < Entry->MinimumLength) return FALSE;
  return Entry->Check == nullptr ? TRUE : Entry->Check(Node, Length, AllowShortcuts);
}

BOOLEAN MessagingNodeFitsRenderer(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length) {
  // The vendor node is rendered by the shared vendor renderer, with its own needs.
  if (Node->Type != MESSAGING_DEVICE_PATH || Node->SubType == MSG_VENDOR_DP) return FALSE;
  return NodeFitsRenderer(Node, Length, FALSE);
}
