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

// Turns messaging nodes for buses, storage links and serial lines into text appended to a pool.
// Nodes that are a keyword plus plain numbers go through AppendHexFieldsNode, which gets a keyword
// row and a packed list of field descriptors. Nodes that need words, byte strings or fixed widths
// are formatted here with TextPoolAppendAscii or a NODE_TEXT. Fixed fields are read without a
// length test, so a node must first be known to be long enough, which is what
// MessagingNodeFitsRenderer establishes. The USB class renderer also picks its keyword from the
// tables below.
struct USB_CLASS_KEYWORD {
  // Each class value occurs once in the table, so the order of the entries does not affect the
  // lookup.
  UINT8 DeviceClass;
  // Holds a row number rather than a string; it must differ from NODE_KEYWORD_COUNT, which
  // RenderUsbClassNode uses to mean that no keyword was found.
  UINT8 KeywordRow;
};

// Each followed by the vendor, product, subclass and protocol numbers.
constexpr USB_CLASS_KEYWORD UsbClassKeywords[] = {
    {0x01, KeywordRow(u"UsbAudio")},      {0x02, KeywordRow(u"UsbCDCControl")},
    {0x03, KeywordRow(u"UsbHID")},        {0x06, KeywordRow(u"UsbImage")},
    {0x07, KeywordRow(u"UsbPrinter")},    {0x08, KeywordRow(u"UsbMassStorage")},
    {0x09, KeywordRow(u"UsbHub")},        {0x0A, KeywordRow(u"UsbCDCData")},
    {0x0B, KeywordRow(u"UsbSmartCard")},  {0x0E, KeywordRow(u"UsbVideo")},
    {0xDC, KeywordRow(u"UsbDiagnostic")}, {0xE0, KeywordRow(u"UsbWireless")},
};

// Application-specific class 0xFE, indexed by device subclass 1 to 3; each followed by the
// vendor, product and protocol numbers.
#define USB_CLASS_APPLICATION_SPECIFIC 0xFE
// The elements must stay one byte wide: RenderUsbClassNode takes sizeof of this array as both the
// entry count and the highest subclass that has a keyword.
constexpr UINT8 UsbApplicationKeywords[] = {
    KeywordRow(u"UsbDeviceFirmwareUpdate"),
    KeywordRow(u"UsbIrdaBridge"),
    KeywordRow(u"UsbTestAndMeasurement"),
};

// UART parity and stop-bit codes 0 to 5 and 0 to 3; larger codes print "x".
constexpr CHAR8 UartParityCharacters[] = "DNEOMS";
// Four characters hold the longest text, "1.5", and its NUL. These are narrow strings, so they
// print with %a and not %s.
constexpr CHAR8 UartStopBitsTexts[][4] = {"D", "1", "1.5", "2"};

}  // namespace

// The full form spells out channel and drive: PrimarySecondary 1, SlaveMaster 0 and Lun 0 give
// Ata(Secondary,Master,0x0). Any value other than 1 reads as Primary or Master.
VOID EFIAPI RenderAtaNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  // Any nonzero flag value selects the short form, which drops channel and drive and keeps only
  // the LUN.
  if ((UINT8)DisplayOnly != 0) {
    AppendHexFieldsNode(Pool, Node, KeywordRow(u"Ata"), HEX_FIELD(ATAPI_DEVICE_PATH, Lun));
    return;
  }
  TextPoolAppendAscii(
      Pool, "Ata(%s,%s,0x%x)",
      NODE_READ(Node, ATAPI_DEVICE_PATH, PrimarySecondary) == 1 ? u"Secondary" : u"Primary",
      NODE_READ(Node, ATAPI_DEVICE_PATH, SlaveMaster) == 1 ? u"Slave" : u"Master",
      (UINTN)NODE_READ(Node, ATAPI_DEVICE_PATH, Lun));
}

// The HexFields arguments are listed in the order in which the numbers appear in the text, so
// swapping them changes the output.
VOID EFIAPI RenderScsiNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(
      Pool, Node, KeywordRow(u"Scsi"),
      HexFields(HEX_FIELD(SCSI_DEVICE_PATH, Pun), HEX_FIELD(SCSI_DEVICE_PATH, Lun)));
}

// Prints WWN and Lun as numbers, unlike RenderFibreExNode, which prints its two fields as byte
// strings in storage order.
VOID EFIAPI RenderFibreNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, KeywordRow(u"Fibre"),
                      HexFields(HEX_FIELD(FIBRECHANNEL_DEVICE_PATH, WWN),
                                HEX_FIELD(FIBRECHANNEL_DEVICE_PATH, Lun)));
}

// Both numbers are stored most significant byte first, so storage order reads as them.
VOID EFIAPI RenderFibreExNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                              BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  // The format supplies each 0x itself, since NODE_FIELD_HEX stands for the digits alone.
  TextPoolAppendAscii(Pool, "FibreEx(0x%s,0x%s)",
                      NODE_FIELD_HEX(Node, FIBRECHANNELEX_DEVICE_PATH, WWN),
                      NODE_FIELD_HEX(Node, FIBRECHANNELEX_DEVICE_PATH, Lun));
}

// Built in three appends that together form one node text: the opening part up to a trailing
// comma, the topology, and the closing parenthesis. Their order must be kept.
VOID EFIAPI RenderSasExNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppendAscii(Pool, "SasEx(0x%s,0x%s,0x%x,",
                      NODE_FIELD_HEX(Node, SASEX_DEVICE_PATH, SasAddress),
                      NODE_FIELD_HEX(Node, SASEX_DEVICE_PATH, Lun),
                      (UINTN)NODE_READ(Node, SASEX_DEVICE_PATH, RelativeTargetPort));
  AppendSasTopologyText(Pool, NODE_READ(Node, SASEX_DEVICE_PATH, DeviceTopology));
  TextPoolAppendCharacter(Pool, u')');
}

// The EUI-64 is a little-endian number printed most significant byte first.
VOID EFIAPI RenderNVMeNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  // Points into the node itself; the bytes are read one at a time, so the alignment of the field
  // does not matter.
  const UINT8 *Eui = NODE_FIELD_ADDRESS(Node, NVME_NAMESPACE_DEVICE_PATH, NamespaceUuid);
  NODE_TEXT Text(Pool, u"NVMe");
  Text.Hex(NODE_READ(Node, NVME_NAMESPACE_DEVICE_PATH, NamespaceId));
  // ,%02x-%02x-...: the bytes from the last to the first.
  for (UINTN Index = 8; Index-- > 0;) {
    // The loop test decrements Index before the body runs, so the body sees 7 down to 0. The first
    // pass writes the comma after the namespace ID and the later ones write dashes: stored bytes
    // 01 02 03 04 05 06 07 08 print as ,08-07-06-05-04-03-02-01.
    Text.Character(Index == 7 ? u',' : u'-');
    Text.HexDigits(Eui[Index], 2);
  }
  Text.Close();
}

VOID EFIAPI RenderUFSNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, KeywordRow(u"UFS"),
                      HexFields(HEX_FIELD(UFS_DEVICE_PATH, Pun), HEX_FIELD(UFS_DEVICE_PATH, Lun)));
}

// SD and eMMC nodes both print a single slot number, so the keyword is all that tells the two
// texts apart.
VOID EFIAPI RenderSDNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                         BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, KeywordRow(u"SD"),
                      HexFields(HEX_FIELD(SD_DEVICE_PATH, SlotNumber)));
}

VOID EFIAPI RendereMMCNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, KeywordRow(u"eMMC"),
                      HexFields(HEX_FIELD(EMMC_DEVICE_PATH, SlotNumber)));
}

VOID EFIAPI RenderI1394Node(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  // The number is padded to 16 digits and has no 0x prefix: a value of 1 prints as
  // I1394(0000000000000001).
  TextPoolAppendAscii(Pool, "I1394(%016lx)", NODE_READ(Node, F1394_DEVICE_PATH, Guid));
}

VOID EFIAPI RenderUSBNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, KeywordRow(u"USB"),
                      HexFields(HEX_FIELD(USB_DEVICE_PATH, ParentPortNumber),
                                HEX_FIELD(USB_DEVICE_PATH, InterfaceNumber)));
}

// The serial number runs to the node's end and need not be terminated there: its characters
// up to a NUL or that end, which may be unaligned.
VOID EFIAPI RenderUsbWwidNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                              BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINTN Length = DevicePathNodeLength(Node);
  // The comparison keeps the unsigned subtraction from wrapping on a node shorter than its fixed
  // part. The division drops an odd last byte: with a 10-byte fixed part, a Length of 21 gives (21
  // - 10) / 2 = 5 characters.
  const UINTN Units = Length < sizeof(USB_WWID_DEVICE_PATH)
                          ? 0
                          : (Length - sizeof(USB_WWID_DEVICE_PATH)) / sizeof(CHAR16);
  const UINT8 *Serial = NodeAddress(Node) + sizeof(USB_WWID_DEVICE_PATH);
  // The bound is tested before each read, so the scan does not read past the last whole character
  // of the node. An empty serial number leaves Count at 0 and prints as "".
  UINTN Count = 0;
  while (Count < Units && ReadUnaligned16(Serial + 2 * Count) != 0) Count++;
  TextPoolAppendAscii(Pool, "UsbWwid(0x%x,0x%x,0x%x,\"",
                      (UINTN)NODE_READ(Node, USB_WWID_DEVICE_PATH, VendorId),
                      (UINTN)NODE_READ(Node, USB_WWID_DEVICE_PATH, ProductId),
                      (UINTN)NODE_READ(Node, USB_WWID_DEVICE_PATH, InterfaceNumber));
  // The count is passed explicitly because the serial number may have no NUL for %s to stop at.
  TextPoolAppendText(Pool, Serial, Count);
  TextPoolAppendAscii(Pool, "\")");
}

VOID EFIAPI RenderUnitNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, KeywordRow(u"Unit"),
                      HexFields(HEX_FIELD(DEVICE_LOGICAL_UNIT_DEVICE_PATH, Lun)));
}

// Chooses among three forms: class keyword with four numbers, application-specific keyword with
// three, or the general UsbClass text with all five numbers.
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

  // A class with a keyword of its own, or an application-specific subclass that has one
  // (without the subclass field).
  UINTN Row = NODE_KEYWORD_COUNT;
  // The class itself is left out of the list because a keyword already implies it.
  UINT32 Fields = HexFields(Vendor, Product, SubClass, Protocol);
  // Class 0xFE is not in this table, so for it Row still says "none" when the subclass test below
  // is reached.
  for (const USB_CLASS_KEYWORD &Entry : UsbClassKeywords) {
    if (Entry.DeviceClass == DeviceClass) Row = Entry.KeywordRow;
  }
  // Subclass 0 would index before the array and subclass 4 past its end; both keep Row unset and
  // end in the general form.
  if (DeviceClass == USB_CLASS_APPLICATION_SPECIFIC && DeviceSubClass >= 1 &&
      DeviceSubClass <= sizeof(UsbApplicationKeywords)) {
    Row = UsbApplicationKeywords[DeviceSubClass - 1];
    // Here the keyword implies the subclass as well, so that field is dropped; Row and Fields must
    // change together.
    Fields = HexFields(Vendor, Product, Protocol);
  }
  if (Row != NODE_KEYWORD_COUNT) {
    AppendHexFieldsNode(Pool, Node, (UINT8)Row, Fields);
    return;
  }
  // No keyword stands for the class here, so class and subclass are printed too. Vendor 1, product
  // 2, class 0x10, subclass 3 and protocol 4 give UsbClass(0x1,0x2,0x10,0x3,0x4).
  TextPoolAppendAscii(Pool, "UsbClass(0x%x,0x%x,0x%x,0x%x,0x%x)",
                      (UINTN)NODE_READ(Node, USB_CLASS_DEVICE_PATH, VendorId),
                      (UINTN)NODE_READ(Node, USB_CLASS_DEVICE_PATH, ProductId), (UINTN)DeviceClass,
                      (UINTN)DeviceSubClass,
                      (UINTN)NODE_READ(Node, USB_CLASS_DEVICE_PATH, DeviceProtocol));
}

// The port multiplier number is printed as stored; no value of it gets a special word.
VOID EFIAPI RenderSataNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, KeywordRow(u"Sata"),
                      HexFields(HEX_FIELD(SATA_DEVICE_PATH, HBAPortNumber),
                                HEX_FIELD(SATA_DEVICE_PATH, PortMultiplierPortNumber),
                                HEX_FIELD(SATA_DEVICE_PATH, Lun)));
}

VOID EFIAPI RenderI2ONode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, KeywordRow(u"I2O"), HexFields(HEX_FIELD(I2O_DEVICE_PATH, Tid)));
}

VOID EFIAPI RenderInfinibandNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                 BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  // %g is handed a pointer to a GUID, so the 16 bytes are first copied to an aligned local; the
  // port GID thus prints in GUID form.
  const EFI_GUID PortGid = NODE_GUID(Node, INFINIBAND_DEVICE_PATH, PortGid);
  TextPoolAppendAscii(Pool, "Infiniband(0x%x,%g,0x%lx,0x%lx,0x%lx)",
                      (UINTN)NODE_READ(Node, INFINIBAND_DEVICE_PATH, ResourceFlags), &PortGid,
                      NODE_READ(Node, INFINIBAND_DEVICE_PATH, ServiceId),
                      NODE_READ(Node, INFINIBAND_DEVICE_PATH, TargetPortId),
                      NODE_READ(Node, INFINIBAND_DEVICE_PATH, DeviceId));
}

// A zero baud rate or data bit count prints as DEFAULT, and code 0 of parity or stop bits as D.
// Baud rate 115200, 8 data bits, parity 1 and stop bits 1 give Uart(115200,8,N,1).
VOID EFIAPI RenderUartNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT64 BaudRate = NODE_READ(Node, UART_DEVICE_PATH, BaudRate);
  const UINT8 DataBits = NODE_READ(Node, UART_DEVICE_PATH, DataBits);
  const UINT8 Parity = NODE_READ(Node, UART_DEVICE_PATH, Parity);
  const UINT8 StopBits = NODE_READ(Node, UART_DEVICE_PATH, StopBits);

  // Numbers go into local texts first, so the whole node goes out in one append.
  CHAR16 BaudText[24];
  // Room for the largest UINT8, "255", and its NUL.
  CHAR16 DataBitsText[4];
  // Both buffers stay uninitialized when their value is 0. The append below repeats the same tests
  // before using them, so the two places must be changed together.
  if (BaudRate != 0) PrintToBuffer(BaudText, 24, PRINT_WIDE_OUTPUT, "%lu", BaudRate);
  if (DataBits != 0) PrintToBuffer(DataBitsText, 4, PRINT_WIDE_OUTPUT, "%d", (UINTN)DataBits);
  // The parity bound subtracts 1 to leave out the string's NUL: parity 6 then prints x instead of
  // a NUL character. The stop-bit bound counts rows, so code 4 prints x as well.
  TextPoolAppendAscii(
      Pool, "Uart(%s,%s,%c,%a)", BaudRate != 0 ? BaudText : u"DEFAULT",
      DataBits != 0 ? DataBitsText : u"DEFAULT",
      (UINTN)(Parity < sizeof(UartParityCharacters) - 1 ? UartParityCharacters[Parity] : 'x'),
      StopBits < sizeof(UartStopBitsTexts) / sizeof(UartStopBitsTexts[0])
          ? UartStopBitsTexts[StopBits]
          : "x");
}
