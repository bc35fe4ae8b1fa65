// Text forms of the messaging nodes for buses, storage links and serial lines.
#include "devicepath/to_text/messaging_renderers.h"

#include "devicepath/to_text/hex_bytes_text.h"
#include "devicepath/to_text/node_fields.h"
#include "devicepath/to_text/sas_topology_text.h"
#include "support/support.h"

namespace {

const UINT8 *NodeBytes(const EFI_DEVICE_PATH_PROTOCOL *Node) { return (const UINT8 *)Node; }

struct USB_CLASS_KEYWORD {
  UINT8 DeviceClass;
  const CHAR16 *Keyword;
};

constexpr USB_CLASS_KEYWORD UsbClassKeywords[] = {
    {0x01, u"UsbAudio"}, {0x02, u"UsbCDCControl"}, {0x03, u"UsbHID"},
    {0x06, u"UsbImage"}, {0x07, u"UsbPrinter"},    {0x08, u"UsbMassStorage"},
    {0x09, u"UsbHub"},   {0x0A, u"UsbCDCData"},    {0x0B, u"UsbSmartCard"},
    {0x0E, u"UsbVideo"}, {0xDC, u"UsbDiagnostic"}, {0xE0, u"UsbWireless"},
};

// Application-specific class 0xFE, indexed by device subclass 1 to 3.
#define USB_CLASS_APPLICATION_SPECIFIC 0xFE
constexpr const CHAR16 *UsbApplicationFormats[] = {
    u"UsbDeviceFirmwareUpdate(0x%x,0x%x,0x%x)",
    u"UsbIrdaBridge(0x%x,0x%x,0x%x)",
    u"UsbTestAndMeasurement(0x%x,0x%x,0x%x)",
};

// UART parity and stop-bit codes 0 to 5 and 0 to 3; larger codes print "x".
constexpr CHAR16 UartParityCharacters[] = u"DNEOMS";
constexpr const CHAR16 *UartStopBitsTexts[] = {u"D)", u"1)", u"1.5)", u"2)"};

// Offset of the serial number in a USB WWID node.
#define USB_WWID_SERIAL_OFFSET 10

}  // namespace

VOID EFIAPI RenderAtaNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  UINTN Lun = ReadUnaligned16(Bytes + 6);
  if ((UINT8)DisplayOnly != 0) {
    TextPoolAppend(Pool, u"Ata(0x%x)", Lun);
    return;
  }
  TextPoolAppend(Pool, u"Ata(%s,%s,0x%x)", Bytes[4] == 1 ? u"Secondary" : u"Primary",
                 Bytes[5] == 1 ? u"Slave" : u"Master", Lun);
}

VOID EFIAPI RenderScsiNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  TextPoolAppend(Pool, u"Scsi(0x%x,0x%x)", (UINTN)ReadUnaligned16(Bytes + 4),
                 (UINTN)ReadUnaligned16(Bytes + 6));
}

VOID EFIAPI RenderFibreNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  TextPoolAppend(Pool, u"Fibre(0x%lx,0x%lx)", ReadUnaligned64(Bytes + 8),
                 ReadUnaligned64(Bytes + 16));
}

// The node holds both numbers most significant byte first, so storage order reads as them.
VOID EFIAPI RenderFibreExNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                              BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  TextPoolAppend(Pool, u"FibreEx(0x");
  AppendHexBytes(Pool, Bytes + 8, 8);
  TextPoolAppend(Pool, u",0x");
  AppendHexBytes(Pool, Bytes + 16, 8);
  TextPoolAppend(Pool, u")");
}

VOID EFIAPI RenderSasExNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  TextPoolAppend(Pool, u"SasEx(0x");
  AppendHexBytes(Pool, Bytes + 4, 8);
  TextPoolAppend(Pool, u",0x");
  AppendHexBytes(Pool, Bytes + 12, 8);
  TextPoolAppend(Pool, u",0x%x,", (UINTN)ReadUnaligned16(Bytes + 22));

  AppendSasTopologyText(Pool, ReadUnaligned16(Bytes + 20));
  TextPoolAppend(Pool, u")");
}

// The EUI-64 is a little-endian number printed most significant byte first.
VOID EFIAPI RenderNVMeNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  TextPoolAppend(Pool, u"NVMe(0x%x,%02x-%02x-%02x-%02x-%02x-%02x-%02x-%02x)",
                 (UINTN)ReadUnaligned32(Bytes + 4), (UINTN)Bytes[15], (UINTN)Bytes[14],
                 (UINTN)Bytes[13], (UINTN)Bytes[12], (UINTN)Bytes[11], (UINTN)Bytes[10],
                 (UINTN)Bytes[9], (UINTN)Bytes[8]);
}

VOID EFIAPI RenderUFSNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  TextPoolAppend(Pool, u"UFS(0x%x,0x%x)", (UINTN)Bytes[4], (UINTN)Bytes[5]);
}

VOID EFIAPI RenderSDNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                         BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"SD(0x%x)", (UINTN)NodeBytes(Node)[4]);
}

VOID EFIAPI RendereMMCNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"eMMC(0x%x)", (UINTN)NodeBytes(Node)[4]);
}

VOID EFIAPI RenderI1394Node(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"I1394(%016lx)", ReadUnaligned64(NodeBytes(Node) + 8));
}

VOID EFIAPI RenderUSBNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  TextPoolAppend(Pool, u"USB(0x%x,0x%x)", (UINTN)Bytes[4], (UINTN)Bytes[5]);
}

// The serial number runs from offset 10 to the node's end and need not be terminated there.
// It prints through the node itself when its last character is NUL, otherwise through a
// terminated pool copy; when that copy cannot be had, the characters are read one by one
// from the node, which gives the same text.
VOID EFIAPI RenderUsbWwidNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                              BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  UINTN Length = DevicePathNodeLength(Node);
  UINTN SerialCount = Length < 12 ? 0 : (Length - USB_WWID_SERIAL_OFFSET) / 2;
  const UINT8 *Serial = Bytes + USB_WWID_SERIAL_OFFSET;
  UINTN VendorId = ReadUnaligned16(Bytes + 6);
  UINTN ProductId = ReadUnaligned16(Bytes + 8);
  UINTN InterfaceNumber = ReadUnaligned16(Bytes + 4);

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
  TextPoolAppend(Pool, u"Unit(0x%x)", (UINTN)NodeBytes(Node)[4]);
}

VOID EFIAPI RenderUsbClassNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                               BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  UINTN VendorId = ReadUnaligned16(Bytes + 4);
  UINTN ProductId = ReadUnaligned16(Bytes + 6);
  UINT8 DeviceClass = Bytes[8];
  UINT8 DeviceSubClass = Bytes[9];
  UINT8 DeviceProtocol = Bytes[10];

  for (const USB_CLASS_KEYWORD &Entry : UsbClassKeywords) {
    if (Entry.DeviceClass == DeviceClass) {
      TextPoolAppend(Pool, Entry.Keyword);
      TextPoolAppend(Pool, u"(0x%x,0x%x,0x%x,0x%x)", VendorId, ProductId, (UINTN)DeviceSubClass,
                     (UINTN)DeviceProtocol);
      return;
    }
  }
  if (DeviceClass == USB_CLASS_APPLICATION_SPECIFIC && DeviceSubClass >= 1 &&
      DeviceSubClass <= sizeof(UsbApplicationFormats) / sizeof(UsbApplicationFormats[0])) {
    TextPoolAppend(Pool, UsbApplicationFormats[DeviceSubClass - 1], VendorId, ProductId,
                   (UINTN)DeviceProtocol);
    return;
  }
  TextPoolAppend(Pool, u"UsbClass(0x%x,0x%x,0x%x,0x%x,0x%x)", VendorId, ProductId,
                 (UINTN)DeviceClass, (UINTN)DeviceSubClass, (UINTN)DeviceProtocol);
}

VOID EFIAPI RenderSataNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  TextPoolAppend(Pool, u"Sata(0x%x,0x%x,0x%x)", (UINTN)ReadUnaligned16(Bytes + 4),
                 (UINTN)ReadUnaligned16(Bytes + 6), (UINTN)ReadUnaligned16(Bytes + 8));
}

VOID EFIAPI RenderI2ONode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"I2O(0x%x)", (UINTN)ReadUnaligned32(NodeBytes(Node) + 4));
}

VOID EFIAPI RenderInfinibandNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                 BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  const EFI_GUID PortGid = NodeGuid(Node, 8);
  TextPoolAppend(Pool, u"Infiniband(0x%x,%g,0x%lx,0x%lx,0x%lx)", (UINTN)ReadUnaligned32(Bytes + 4),
                 &PortGid, ReadUnaligned64(Bytes + 24), ReadUnaligned64(Bytes + 32),
                 ReadUnaligned64(Bytes + 40));
}

VOID EFIAPI RenderUartNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT8 *Bytes = NodeBytes(Node);
  UINT64 BaudRate = ReadUnaligned64(Bytes + 8);
  UINT8 DataBits = Bytes[16];
  UINT8 Parity = Bytes[17];
  UINT8 StopBits = Bytes[18];

  if (BaudRate == 0) {
    TextPoolAppend(Pool, u"Uart(DEFAULT,");
  } else {
    TextPoolAppend(Pool, u"Uart(%lu,", BaudRate);
  }
  if (DataBits == 0) {
    TextPoolAppend(Pool, u"DEFAULT,");
  } else {
    TextPoolAppend(Pool, u"%d,", (UINTN)DataBits);
  }
  CHAR16 ParityCharacter = Parity < sizeof(UartParityCharacters) / sizeof(CHAR16) - 1
                               ? UartParityCharacters[Parity]
                               : u'x';
  TextPoolAppend(Pool, u"%c,", (UINTN)ParityCharacter);
  TextPoolAppend(Pool, StopBits < sizeof(UartStopBitsTexts) / sizeof(UartStopBitsTexts[0])
                           ? UartStopBitsTexts[StopBits]
                           : u"x)");
}
