#include "devicepath/to_text/node_rendering_table.h"

#include "devicepath/to_text/acpi_renderers.h"
#include "devicepath/to_text/bbs_renderer.h"
#include "devicepath/to_text/end_instance_renderer.h"
#include "devicepath/to_text/hardware_renderers.h"
#include "devicepath/to_text/media_renderers.h"
#include "devicepath/to_text/messaging_renderers.h"
#include "devicepath/to_text/vendor_renderer.h"

extern "C" constinit const NODE_RENDERING_ENTRY NodeRenderingTable[NODE_RENDERING_ROW_COUNT + 1] = {
    {HARDWARE_DEVICE_PATH, 1, RenderPciNode},
    {HARDWARE_DEVICE_PATH, 2, RenderPcCardNode},
    {HARDWARE_DEVICE_PATH, 3, RenderMemoryMappedNode},
    {HARDWARE_DEVICE_PATH, 4, RenderVendorNode},
    {HARDWARE_DEVICE_PATH, 5, RenderCtrlNode},
    {HARDWARE_DEVICE_PATH, 6, RenderBMCNode},
    {ACPI_DEVICE_PATH, 1, RenderAcpiNode},
    {ACPI_DEVICE_PATH, 2, RenderAcpiExNode},
    {ACPI_DEVICE_PATH, 3, RenderAcpiAdrNode},
    {MESSAGING_DEVICE_PATH, 1, RenderAtaNode},
    {MESSAGING_DEVICE_PATH, 2, RenderScsiNode},
    {MESSAGING_DEVICE_PATH, 3, RenderFibreNode},
    {MESSAGING_DEVICE_PATH, 21, RenderFibreExNode},
    {MESSAGING_DEVICE_PATH, 22, RenderSasExNode},
    {MESSAGING_DEVICE_PATH, 23, RenderNVMeNode},
    {MESSAGING_DEVICE_PATH, 25, RenderUFSNode},
    {MESSAGING_DEVICE_PATH, 26, RenderSDNode},
    {MESSAGING_DEVICE_PATH, 29, RendereMMCNode},
    {MESSAGING_DEVICE_PATH, 4, RenderI1394Node},
    {MESSAGING_DEVICE_PATH, 5, RenderUSBNode},
    {MESSAGING_DEVICE_PATH, 16, RenderUsbWwidNode},
    {MESSAGING_DEVICE_PATH, 17, RenderUnitNode},
    {MESSAGING_DEVICE_PATH, 15, RenderUsbClassNode},
    {MESSAGING_DEVICE_PATH, 18, RenderSataNode},
    {MESSAGING_DEVICE_PATH, 6, RenderI2ONode},
    {MESSAGING_DEVICE_PATH, 11, RenderMACNode},
    {MESSAGING_DEVICE_PATH, 12, RenderIPv4Node},
    {MESSAGING_DEVICE_PATH, 13, RenderIPv6Node},
    {MESSAGING_DEVICE_PATH, 9, RenderInfinibandNode},
    {MESSAGING_DEVICE_PATH, 14, RenderUartNode},
    {MESSAGING_DEVICE_PATH, 10, RenderVendorNode},
    {MESSAGING_DEVICE_PATH, 19, RenderiSCSINode},
    {MESSAGING_DEVICE_PATH, 20, RenderVlanNode},
    {MESSAGING_DEVICE_PATH, 31, RenderDnsNode},
    {MESSAGING_DEVICE_PATH, 24, RenderUriNode},
    {MESSAGING_DEVICE_PATH, 27, RenderBluetoothNode},
    {MESSAGING_DEVICE_PATH, 28, RenderWiFiNode},
    {MESSAGING_DEVICE_PATH, 30, RenderBluetoothLENode},
    {MEDIA_DEVICE_PATH, 1, RenderHDNode},
    {MEDIA_DEVICE_PATH, 2, RenderCDROMNode},
    {MEDIA_DEVICE_PATH, 3, RenderVendorNode},
    {MEDIA_DEVICE_PATH, 5, RenderMediaNode},
    {MEDIA_DEVICE_PATH, 4, RenderFilePathNode},
    {MEDIA_DEVICE_PATH, 7, RenderFvNode},
    {MEDIA_DEVICE_PATH, 6, RenderFvFileNode},
    {MEDIA_DEVICE_PATH, 8, RenderOffsetNode},
    {MEDIA_DEVICE_PATH, 9, RenderRamDiskNode},
    {BBS_DEVICE_PATH, 1, RenderBBSNode},
    {END_DEVICE_PATH_TYPE, END_INSTANCE_DEVICE_PATH_SUBTYPE, RenderEndInstanceNode},
    {0, 0, nullptr},
};

extern "C" constinit const NODE_TYPE_NAME_ENTRY NodeTypeNameTable[6] = {
    {HARDWARE_DEVICE_PATH, u"HardwarePath"}, {ACPI_DEVICE_PATH, u"AcpiPath"},
    {MESSAGING_DEVICE_PATH, u"Msg"},         {MEDIA_DEVICE_PATH, u"MediaPath"},
    {BBS_DEVICE_PATH, u"BbsPath"},           {0, nullptr},
};

const NODE_RENDERING_ENTRY *FindNodeRenderingEntry(UINT8 Type, UINT8 SubType) {
  for (const NODE_RENDERING_ENTRY *Entry = NodeRenderingTable; Entry->Renderer != nullptr;
       Entry++) {
    if (Entry->Type == Type && Entry->SubType == SubType) return Entry;
  }
  return nullptr;
}

const CHAR16 *FindNodeTypeName(UINT8 Type) {
  for (const NODE_TYPE_NAME_ENTRY *Entry = NodeTypeNameTable; Entry->Name != nullptr; Entry++) {
    if (Entry->Type == Type) return Entry->Name;
  }
  return nullptr;
}
