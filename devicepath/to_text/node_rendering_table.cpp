#include "devicepath/to_text/node_rendering_table.h"

#include "devicepath/nodes/acpi_nodes.h"
#include "devicepath/nodes/hardware_nodes.h"
#include "devicepath/nodes/media_nodes.h"
#include "devicepath/nodes/messaging_nodes.h"
#include "devicepath/nodes/network_nodes.h"
#include "devicepath/to_text/acpi_renderers.h"
#include "devicepath/to_text/bbs_renderer.h"
#include "devicepath/to_text/end_instance_renderer.h"
#include "devicepath/to_text/hardware_renderers.h"
#include "devicepath/to_text/media_renderers.h"
#include "devicepath/to_text/messaging_renderers.h"
#include "devicepath/to_text/node_kind_index.h"
#include "devicepath/to_text/vendor_renderer.h"

extern "C" constexpr NODE_RENDERING_ENTRY NodeRenderingTable[NODE_RENDERING_ROW_COUNT + 1] = {
    {HARDWARE_DEVICE_PATH, HW_PCI_DP, RenderPciNode},
    {HARDWARE_DEVICE_PATH, HW_PCCARD_DP, RenderPcCardNode},
    {HARDWARE_DEVICE_PATH, HW_MEMMAP_DP, RenderMemoryMappedNode},
    {HARDWARE_DEVICE_PATH, HW_VENDOR_DP, RenderVendorNode},
    {HARDWARE_DEVICE_PATH, HW_CONTROLLER_DP, RenderCtrlNode},
    {HARDWARE_DEVICE_PATH, HW_BMC_DP, RenderBMCNode},
    {ACPI_DEVICE_PATH, ACPI_DP, RenderAcpiNode},
    {ACPI_DEVICE_PATH, ACPI_EXTENDED_DP, RenderAcpiExNode},
    {ACPI_DEVICE_PATH, ACPI_ADR_DP, RenderAcpiAdrNode},
    {MESSAGING_DEVICE_PATH, MSG_ATAPI_DP, RenderAtaNode},
    {MESSAGING_DEVICE_PATH, MSG_SCSI_DP, RenderScsiNode},
    {MESSAGING_DEVICE_PATH, MSG_FIBRECHANNEL_DP, RenderFibreNode},
    {MESSAGING_DEVICE_PATH, MSG_FIBRECHANNELEX_DP, RenderFibreExNode},
    {MESSAGING_DEVICE_PATH, MSG_SASEX_DP, RenderSasExNode},
    {MESSAGING_DEVICE_PATH, MSG_NVME_NAMESPACE_DP, RenderNVMeNode},
    {MESSAGING_DEVICE_PATH, MSG_UFS_DP, RenderUFSNode},
    {MESSAGING_DEVICE_PATH, MSG_SD_DP, RenderSDNode},
    {MESSAGING_DEVICE_PATH, MSG_EMMC_DP, RendereMMCNode},
    {MESSAGING_DEVICE_PATH, MSG_1394_DP, RenderI1394Node},
    {MESSAGING_DEVICE_PATH, MSG_USB_DP, RenderUSBNode},
    {MESSAGING_DEVICE_PATH, MSG_USB_WWID_DP, RenderUsbWwidNode},
    {MESSAGING_DEVICE_PATH, MSG_DEVICE_LOGICAL_UNIT_DP, RenderUnitNode},
    {MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, RenderUsbClassNode},
    {MESSAGING_DEVICE_PATH, MSG_SATA_DP, RenderSataNode},
    {MESSAGING_DEVICE_PATH, MSG_I2O_DP, RenderI2ONode},
    {MESSAGING_DEVICE_PATH, MSG_MAC_ADDR_DP, RenderMACNode},
    {MESSAGING_DEVICE_PATH, MSG_IPv4_DP, RenderIPv4Node},
    {MESSAGING_DEVICE_PATH, MSG_IPv6_DP, RenderIPv6Node},
    {MESSAGING_DEVICE_PATH, MSG_INFINIBAND_DP, RenderInfinibandNode},
    {MESSAGING_DEVICE_PATH, MSG_UART_DP, RenderUartNode},
    {MESSAGING_DEVICE_PATH, MSG_VENDOR_DP, RenderVendorNode},
    {MESSAGING_DEVICE_PATH, MSG_ISCSI_DP, RenderiSCSINode},
    {MESSAGING_DEVICE_PATH, MSG_VLAN_DP, RenderVlanNode},
    {MESSAGING_DEVICE_PATH, MSG_DNS_DP, RenderDnsNode},
    {MESSAGING_DEVICE_PATH, MSG_URI_DP, RenderUriNode},
    {MESSAGING_DEVICE_PATH, MSG_BLUETOOTH_DP, RenderBluetoothNode},
    {MESSAGING_DEVICE_PATH, MSG_WIFI_DP, RenderWiFiNode},
    {MESSAGING_DEVICE_PATH, MSG_BLUETOOTH_LE_DP, RenderBluetoothLENode},
    {MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP, RenderHDNode},
    {MEDIA_DEVICE_PATH, MEDIA_CDROM_DP, RenderCDROMNode},
    {MEDIA_DEVICE_PATH, MEDIA_VENDOR_DP, RenderVendorNode},
    {MEDIA_DEVICE_PATH, MEDIA_PROTOCOL_DP, RenderMediaNode},
    {MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP, RenderFilePathNode},
    {MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_VOL_DP, RenderFvNode},
    {MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_FILE_DP, RenderFvFileNode},
    {MEDIA_DEVICE_PATH, MEDIA_RELATIVE_OFFSET_RANGE_DP, RenderOffsetNode},
    {MEDIA_DEVICE_PATH, MEDIA_RAM_DISK_DP, RenderRamDiskNode},
    {BBS_DEVICE_PATH, BBS_BBS_DP, RenderBBSNode},
    {END_DEVICE_PATH_TYPE, END_INSTANCE_DEVICE_PATH_SUBTYPE, RenderEndInstanceNode},
    {0, 0, nullptr},
};

extern "C" constinit const NODE_TYPE_NAME_ENTRY NodeTypeNameTable[6] = {
    {HARDWARE_DEVICE_PATH, u"HardwarePath"}, {ACPI_DEVICE_PATH, u"AcpiPath"},
    {MESSAGING_DEVICE_PATH, u"Msg"},         {MEDIA_DEVICE_PATH, u"MediaPath"},
    {BBS_DEVICE_PATH, u"BbsPath"},           {0, nullptr},
};

namespace {

static_assert(EveryRowHasANodeKindSlot(NodeRenderingTable, NODE_RENDERING_ROW_COUNT));
constexpr NODE_KIND_INDEX RenderingRowIndex =
    BuildNodeKindIndex(NodeRenderingTable, NODE_RENDERING_ROW_COUNT);

}  // namespace

const NODE_RENDERING_ENTRY *FindNodeRenderingEntry(UINT8 Type, UINT8 SubType) {
  return FindIndexedRow(NodeRenderingTable, RenderingRowIndex, Type, SubType);
}

const CHAR16 *FindNodeTypeName(UINT8 Type) {
  for (const NODE_TYPE_NAME_ENTRY *Entry = NodeTypeNameTable; Entry->Name != nullptr; Entry++) {
    if (Entry->Type == Type) return Entry->Name;
  }
  return nullptr;
}
