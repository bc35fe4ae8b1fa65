// SPDX-License-Identifier: MIT
// Text forms of the messaging nodes for buses, storage links and serial lines.
#include "devicepath/to_text/messaging_renderers.h"

#include "devicepath/nodes/messaging_nodes.h"
#include "devicepath/to_text/hex_bytes_text.h"
#include "devicepath/to_text/node_text.h"
#include "devicepath/to_text/sas_topology_text.h"
#include "print/print.h"
#include "support/support.h"

namespace {

struct USB_CLASS_KEYWORD {
  UINT8 DeviceClass;
  const CHAR16 *Keyword;
};

// Each followed by the vendor, product, subclass and protocol numbers.
constexpr USB_CLASS_KEYWORD UsbClassKeywords[] = {
    {0x01, u"UsbAudio"}, {0x02, u"UsbCDCControl"}, {0x03, u"UsbHID"},
    {0x06, u"UsbImage"}, {0x07, u"UsbPrinter"},    {0x08, u"UsbMassStorage"},
    {0x09, u"UsbHub"},   {0x0A, u"UsbCDCData"},    {0x0B, u"UsbSmartCard"},
    {0x0E, u"UsbVideo"}, {0xDC, u"UsbDiagnostic"}, {0xE0, u"UsbWireless"},
};

// Application-specific class 0xFE, indexed by device subclass 1 to 3; each followed by the
// vendor, product and protocol numbers.
#define USB_CLASS_APPLICATION_SPECIFIC 0xFE
constexpr const CHAR16 *UsbApplicationKeywords[] = {
    u"UsbDeviceFirmwareUpdate",
    u"UsbIrdaBridge",
    u"UsbTestAndMeasurement",
};

// UART parity and stop-bit codes 0 to 5 and 0 to 3; larger codes print "x".
constexpr CHAR16 UartParityCharacters[] = u"DNEOMS";
constexpr const CHAR16 *UartStopBitsTexts[] = {u"D)", u"1)", u"1.5)", u"2)"};

}  // namespace

VOID EFIAPI RenderAtaNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  if ((UINT8)DisplayOnly != 0) {
    AppendHexFieldsNode(Pool, Node, u"Ata", HEX_FIELD(ATAPI_DEVICE_PATH, Lun));
    return;
  }
  TextPoolAppend(
      Pool, u"Ata(%s,%s,0x%x)",
      NODE_READ(Node, ATAPI_DEVICE_PATH, PrimarySecondary) == 1 ? u"Secondary" : u"Primary",
      NODE_READ(Node, ATAPI_DEVICE_PATH, SlaveMaster) == 1 ? u"Slave" : u"Master",
      (UINTN)NODE_READ(Node, ATAPI_DEVICE_PATH, Lun));
}

VOID EFIAPI RenderScsiNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(
      Pool, Node, u"Scsi",
      HexFields(HEX_FIELD(SCSI_DEVICE_PATH, Pun), HEX_FIELD(SCSI_DEVICE_PATH, Lun)));
}

VOID EFIAPI RenderFibreNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, u"Fibre",
                      HexFields(HEX_FIELD(FIBRECHANNEL_DEVICE_PATH, WWN),
                                HEX_FIELD(FIBRECHANNEL_DEVICE_PATH, Lun)));
}

// Both numbers are stored most significant byte first, so storage order reads as them.
VOID EFIAPI RenderFibreExNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                              BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"FibreEx(0x%s,0x%s)", NODE_FIELD_HEX(Node, FIBRECHANNELEX_DEVICE_PATH, WWN),
                 NODE_FIELD_HEX(Node, FIBRECHANNELEX_DEVICE_PATH, Lun));
}

VOID EFIAPI RenderSasExNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"SasEx(0x%s,0x%s,0x%x,",
                 NODE_FIELD_HEX(Node, SASEX_DEVICE_PATH, SasAddress),
                 NODE_FIELD_HEX(Node, SASEX_DEVICE_PATH, Lun),
                 (UINTN)NODE_READ(Node, SASEX_DEVICE_PATH, RelativeTargetPort));
  AppendSasTopologyText(Pool, NODE_READ(Node, SASEX_DEVICE_PATH, DeviceTopology));
  TextPoolAppend(Pool, u")");
}

// The EUI-64 is a little-endian number printed most significant byte first.
VOID EFIAPI RenderNVMeNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Eui = NODE_FIELD_ADDRESS(Node, NVME_NAMESPACE_DEVICE_PATH, NamespaceUuid);
  NODE_TEXT Text(Pool, u"NVMe");
  Text.Hex(NODE_READ(Node, NVME_NAMESPACE_DEVICE_PATH, NamespaceId));
  // ,%02x-%02x-...: the bytes from the last to the first.
  for (UINTN Index = 8; Index-- > 0;) {
    Text.Character(Index == 7 ? u',' : u'-');
    Text.HexDigits(Eui[Index], 2);
  }
  Text.Close();
}

VOID EFIAPI RenderUFSNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, u"UFS",
                      HexFields(HEX_FIELD(UFS_DEVICE_PATH, Pun), HEX_FIELD(UFS_DEVICE_PATH, Lun)));
}

VOID EFIAPI RenderSDNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                         BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, u"SD", HexFields(HEX_FIELD(SD_DEVICE_PATH, SlotNumber)));
}

VOID EFIAPI RendereMMCNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, u"eMMC", HexFields(HEX_FIELD(EMMC_DEVICE_PATH, SlotNumber)));
}

VOID EFIAPI RenderI1394Node(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"I1394(%016lx)", NODE_READ(Node, F1394_DEVICE_PATH, Guid));
}

VOID EFIAPI RenderUSBNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, u"USB",
                      HexFields(HEX_FIELD(USB_DEVICE_PATH, ParentPortNumber),
                                HEX_FIELD(USB_DEVICE_PATH, InterfaceNumber)));
}

// The serial number runs to the node's end and need not be terminated there.
// It prints through the node itself when its last character is NUL, otherwise through a
// terminated pool copy; when that copy cannot be had, the characters are read one by one
// from the node, which gives the same text.
VOID EFIAPI RenderUsbWwidNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                              BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  UINTN Length = DevicePathNodeLength(Node);
  UINTN SerialCount = Length < sizeof(USB_WWID_DEVICE_PATH)
                          ? 0
                          : (Length - sizeof(USB_WWID_DEVICE_PATH)) / sizeof(CHAR16);
  const UINT8 *Serial = NodeAddress(Node) + sizeof(USB_WWID_DEVICE_PATH);
  UINTN VendorId = NODE_READ(Node, USB_WWID_DEVICE_PATH, VendorId);
  UINTN ProductId = NODE_READ(Node, USB_WWID_DEVICE_PATH, ProductId);
  UINTN InterfaceNumber = NODE_READ(Node, USB_WWID_DEVICE_PATH, InterfaceNumber);

  if (SerialCount == 0) {
    TextPoolAppend(Pool, u"UsbWwid(0x%x,0x%x,0x%x,\"%s\")", VendorId, ProductId, InterfaceNumber,
                   u"");
    return;
  }
  if (ReadUnaligned16(Serial + 2 * (SerialCount - 1)) == 0) {
    TextPoolAppend(Pool, u"UsbWwid(0x%x,0x%x,0x%x,\"%s\")", VendorId, ProductId, InterfaceNumber,
                   (const CHAR16 *)Serial);
    return;
  }

  CHAR16 *Copy = (CHAR16 *)AllocateBootPool((SerialCount + 1) * sizeof(CHAR16));
  if (Copy != nullptr) {
    CopyBytes(Copy, Serial, SerialCount * sizeof(CHAR16));
    Copy[SerialCount] = 0;
    TextPoolAppend(Pool, u"UsbWwid(0x%x,0x%x,0x%x,\"%s\")", VendorId, ProductId, InterfaceNumber,
                   Copy);
    FreeBootPool(Copy);
    return;
  }

  TextPoolAppend(Pool, u"UsbWwid(0x%x,0x%x,0x%x,\"", VendorId, ProductId, InterfaceNumber);
  for (UINTN Index = 0; Index < SerialCount; Index++) {
    UINT16 Character = ReadUnaligned16(Serial + 2 * Index);
    if (Character == 0) break;
    TextPoolAppend(Pool, u"%c", (UINTN)Character);
  }
  TextPoolAppend(Pool, u"\")");
}

VOID EFIAPI RenderUnitNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, u"Unit",
                      HexFields(HEX_FIELD(DEVICE_LOGICAL_UNIT_DEVICE_PATH, Lun)));
}

VOID EFIAPI RenderUsbClassNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                               BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 DeviceClass = NODE_READ(Node, USB_CLASS_DEVICE_PATH, DeviceClass);
  const UINT8 DeviceSubClass = NODE_READ(Node, USB_CLASS_DEVICE_PATH, DeviceSubClass);
  // The longest keyword (24 characters) and these four fields stay well below the writer's
  // limit.
  const UINT32 Vendor = HEX_FIELD(USB_CLASS_DEVICE_PATH, VendorId);
  const UINT32 Product = HEX_FIELD(USB_CLASS_DEVICE_PATH, ProductId);
  const UINT32 SubClass = HEX_FIELD(USB_CLASS_DEVICE_PATH, DeviceSubClass);
  const UINT32 Protocol = HEX_FIELD(USB_CLASS_DEVICE_PATH, DeviceProtocol);

  for (const USB_CLASS_KEYWORD &Entry : UsbClassKeywords) {
    if (Entry.DeviceClass == DeviceClass) {
      AppendHexFieldsNode(Pool, Node, Entry.Keyword,
                          HexFields(Vendor, Product, SubClass, Protocol));
      return;
    }
  }
  if (DeviceClass == USB_CLASS_APPLICATION_SPECIFIC && DeviceSubClass >= 1 &&
      DeviceSubClass <= sizeof(UsbApplicationKeywords) / sizeof(UsbApplicationKeywords[0])) {
    AppendHexFieldsNode(Pool, Node, UsbApplicationKeywords[DeviceSubClass - 1],
                        HexFields(Vendor, Product, Protocol));
    return;
  }
  TextPoolAppend(Pool, u"UsbClass(0x%x,0x%x,0x%x,0x%x,0x%x)",
                 (UINTN)NODE_READ(Node, USB_CLASS_DEVICE_PATH, VendorId),
                 (UINTN)NODE_READ(Node, USB_CLASS_DEVICE_PATH, ProductId), (UINTN)DeviceClass,
                 (UINTN)DeviceSubClass,
                 (UINTN)NODE_READ(Node, USB_CLASS_DEVICE_PATH, DeviceProtocol));
}

VOID EFIAPI RenderSataNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, u"Sata",
                      HexFields(HEX_FIELD(SATA_DEVICE_PATH, HBAPortNumber),
                                HEX_FIELD(SATA_DEVICE_PATH, PortMultiplierPortNumber),
                                HEX_FIELD(SATA_DEVICE_PATH, Lun)));
}

VOID EFIAPI RenderI2ONode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, u"I2O", HexFields(HEX_FIELD(I2O_DEVICE_PATH, Tid)));
}

VOID EFIAPI RenderInfinibandNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                 BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const EFI_GUID PortGid = NODE_GUID(Node, INFINIBAND_DEVICE_PATH, PortGid);
  TextPoolAppend(Pool, u"Infiniband(0x%x,%g,0x%lx,0x%lx,0x%lx)",
                 (UINTN)NODE_READ(Node, INFINIBAND_DEVICE_PATH, ResourceFlags), &PortGid,
                 NODE_READ(Node, INFINIBAND_DEVICE_PATH, ServiceId),
                 NODE_READ(Node, INFINIBAND_DEVICE_PATH, TargetPortId),
                 NODE_READ(Node, INFINIBAND_DEVICE_PATH, DeviceId));
}

VOID EFIAPI RenderUartNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  UINT64 BaudRate = NODE_READ(Node, UART_DEVICE_PATH, BaudRate);
  UINT8 DataBits = NODE_READ(Node, UART_DEVICE_PATH, DataBits);
  UINT8 Parity = NODE_READ(Node, UART_DEVICE_PATH, Parity);
  UINT8 StopBits = NODE_READ(Node, UART_DEVICE_PATH, StopBits);

  // Numbers go into local texts first, so the whole node goes out in one append.
  CHAR16 BaudText[24];
  CHAR16 DataBitsText[4];
  if (BaudRate != 0) UnicodePrintToBuffer(BaudText, sizeof(BaudText), u"%lu", BaudRate);
  if (DataBits != 0)
    UnicodePrintToBuffer(DataBitsText, sizeof(DataBitsText), u"%d", (UINTN)DataBits);
  CHAR16 ParityCharacter = Parity < sizeof(UartParityCharacters) / sizeof(CHAR16) - 1
                               ? UartParityCharacters[Parity]
                               : u'x';
  TextPoolAppend(Pool, u"Uart(%s,%s,%c,%s", BaudRate != 0 ? BaudText : u"DEFAULT",
                 DataBits != 0 ? DataBitsText : u"DEFAULT", (UINTN)ParityCharacter,
                 StopBits < sizeof(UartStopBitsTexts) / sizeof(UartStopBitsTexts[0])
                     ? UartStopBitsTexts[StopBits]
                     : u"x)");
}
