// SPDX-License-Identifier: MIT
// Texts of the messaging nodes for buses, storage links and serial lines.
#include "tests/to_text_messaging/messaging_render_fixture.h"

namespace {

// Feeds hand-built bus, storage and serial nodes to their renderers and compares the exact text.
// Most tests go through Render, which uses a new pool for each node and frees it, while two tests
// drive a pool themselves to control its allocations or its earlier content. Node bodies are built
// field by field in storage order, so the expected strings also pin down byte order, field order
// and which fields are left out. Offsets into the heap block repeat some cases at odd addresses.
class BusStorageRenderTest : public MessagingRenderTest {};

TEST_F(BusStorageRenderTest, FixedFormNodes) {
  // Byte order differs between rows. The first three GUID fields are little-endian, so AE 4E 98 61
  // prints as 61984EAE, while its last eight bytes keep their order. The NVMe identifier is
  // printed from its last byte to its first, and the Fibre Ex name and LUN in storage order. For
  // ATA just the value 1 selects Secondary or Slave, so 2 and 0xFF read as Primary and Master. The
  // leading 32-bit field of Fibre, I1394 and Fibre Ex does not appear in the text.
  RunCases({
      {"ata primary slave", RenderAtaNode, 1, NodeBody().U8(0).U8(1).U16(0), FALSE,
       "Ata(Primary,Slave,0x0)"},
      {"ata secondary master", RenderAtaNode, 1, NodeBody().U8(1).U8(0).U16(0x1234), FALSE,
       "Ata(Secondary,Master,0x1234)"},
      {"ata values above 1 read as primary and master", RenderAtaNode, 1,
       NodeBody().U8(2).U8(0xFF).U16(3), FALSE, "Ata(Primary,Master,0x3)"},
      {"ata display only", RenderAtaNode, 1, NodeBody().U8(1).U8(1).U16(0), TRUE, "Ata(0x0)"},
      {"scsi", RenderScsiNode, 2, NodeBody().U16(0xABCD).U16(0x12), FALSE, "Scsi(0xABCD,0x12)"},
      {"fibre", RenderFibreNode, 3,
       NodeBody().U32(0xFFFFFFFF).U64(0x0123456789ABCDEFull).U64(0xFFFFFFFFFFFFFFFFull), FALSE,
       "Fibre(0x123456789ABCDEF,0xFFFFFFFFFFFFFFFF)"},
      {"1394 keeps leading zeros", RenderI1394Node, 4, NodeBody().U32(0).U64(0x1234), FALSE,
       "I1394(0000000000001234)"},
      {"usb", RenderUSBNode, 5, NodeBody().U8(3).U8(0), FALSE, "USB(0x3,0x0)"},
      {"i2o", RenderI2ONode, 6, NodeBody().U32(0xDEADBEEF), FALSE, "I2O(0xDEADBEEF)"},
      {"infiniband", RenderInfinibandNode, 9,
       NodeBody()
           .U32(1)
           .Raw({0xAE, 0x4E, 0x98, 0x61, 0x17, 0x5D, 0x8B, 0x45, 0x92, 0x92, 0x7C, 0x7D, 0x0C, 0xBD,
                 0x09, 0x03})
           .U64(0x10)
           .U64(0x2000000000ull)
           .U64(~0ull),
       FALSE,
       "Infiniband(0x1,61984EAE-5D17-458B-9292-7C7D0CBD0903,0x10,0x2000000000,0xFFFFFFFFFFFFFFFF)"},
      {"unit", RenderUnitNode, 17, NodeBody().U8(5), FALSE, "Unit(0x5)"},
      {"sata", RenderSataNode, 18, NodeBody().U16(1).U16(0xFFFF).U16(0), FALSE,
       "Sata(0x1,0xFFFF,0x0)"},
      {"nvme eui-64 most significant byte first", RenderNVMeNode, 23,
       NodeBody().U32(1).Raw({1, 2, 3, 4, 5, 6, 7, 8}), FALSE, "NVMe(0x1,08-07-06-05-04-03-02-01)"},
      {"nvme hex digits upper case", RenderNVMeNode, 23,
       NodeBody().U32(0xABCDEF01).Raw({0xAB, 0, 0, 0, 0, 0, 0, 0xFE}), FALSE,
       "NVMe(0xABCDEF01,FE-00-00-00-00-00-00-AB)"},
      {"ufs", RenderUFSNode, 25, NodeBody().U8(2).U8(0xA), FALSE, "UFS(0x2,0xA)"},
      {"sd", RenderSDNode, 26, NodeBody().U8(1), FALSE, "SD(0x1)"},
      {"emmc", RendereMMCNode, 29, NodeBody().U8(0), FALSE, "eMMC(0x0)"},
      {"fibre ex in storage order", RenderFibreExNode, 21,
       NodeBody()
           .U32(0)
           .Raw({1, 2, 3, 4, 5, 6, 7, 8})
           .Raw({0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0xAB}),
       FALSE, "FibreEx(0x0102030405060708,0x11121314151617AB)"},
  });
}

// SAS Ex node: address, LUN, topology, relative target port.
NodeBody SasEx(uint16_t Topology) {
  // Address and LUN are raw bytes because they print in storage order; the two 16-bit fields are
  // little-endian. The target port prints before the topology, although it is stored after it.
  return NodeBody()
      .Raw({0x50, 0, 0, 0, 0, 0, 0, 0xA1})
      .Raw({0, 0, 0, 0, 0, 0, 0, 1})
      .U16(Topology)
      .U16(0x12);
}

// The low four bits of the topology select the form: 0 means no device, 1 gives the connection
// details, and 2 adds a number taken from the high byte plus one. Bit 4 turns SAS into SATA, and
// bits 5 and 6 set together give External and Expanded. So 0x0472 reads as form 2, SATA, External,
// Expanded, and 4 + 1 = 0x5. A low value of 3, or bit 7 set, makes the renderer print the raw
// topology followed by zeros.
TEST_F(BusStorageRenderTest, SasExTopology) {
  const char *Head = "SasEx(0x50000000000000A1,0x0000000000000001,0x12,";
  struct {
    uint16_t Topology;
    // What follows the target port, including the closing parenthesis. 0xFF02 expects 0x100, so
    // the addition of one must not wrap at 8 bits.
    const char *Tail;
  } Cases[] = {
      {0x0000, "NoTopology,0,0,0)"},
      {0x0070, "NoTopology,0,0,0)"},  // bits 4 to 6 alone mean no device
      {0x0001, "SAS,Internal,Direct,0)"},
      {0x0011, "SATA,Internal,Direct,0)"},
      {0x0062, "SAS,External,Expanded,0x1)"},
      {0x0472, "SATA,External,Expanded,0x5)"},
      {0xFF02, "SAS,Internal,Direct,0x100)"},
      {0x0003, "0x3,0,0,0)"},
      {0x0081, "0x81,0,0,0)"},
      {0x0080, "0x80,0,0,0)"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Topology);
    // The temporary node lives until the end of the full expression, so its bytes remain valid
    // throughout the render.
    EXPECT_EQ(Render(RenderSasExNode, HeapNode(22, SasEx(Case.Topology))),
              std::string(Head) + Case.Tail);
  }
}

TEST_F(BusStorageRenderTest, Uart) {
  auto Uart = [](uint64_t Baud, uint8_t DataBits, uint8_t Parity, uint8_t StopBits) {
    // The chained calls return a reference to a temporary; the lambda's deduced return type is a
    // plain NodeBody, so the body is copied out before that temporary dies. The leading 32-bit
    // zero is not part of the text.
    return NodeBody().U32(0).U64(Baud).U8(DataBits).U8(Parity).U8(StopBits);
  };
  // Parity codes 0 to 5 print as D, N, E, O, M and S, and stop bit codes 0 to 3 as D, 1, 1.5 and
  // 2; the codes just above, 6 and 4, print as x. Zero means DEFAULT for the baud rate and the
  // data bits, which are otherwise plain decimal numbers, even 255.
  RunCases({
      {"typical", RenderUartNode, 14, Uart(115200, 8, 1, 1), FALSE, "Uart(115200,8,N,1)"},
      {"all defaults", RenderUartNode, 14, Uart(0, 0, 0, 0), FALSE, "Uart(DEFAULT,DEFAULT,D,D)"},
      {"even, 1.5 stop bits", RenderUartNode, 14, Uart(9600, 7, 2, 2), FALSE, "Uart(9600,7,E,1.5)"},
      // The baud rate is unsigned: bit 63 set must not print a minus sign.
      {"largest baud rate", RenderUartNode, 14, Uart(~0ull, 8, 1, 1), FALSE,
       "Uart(18446744073709551615,8,N,1)"},
      {"odd, 2 stop bits", RenderUartNode, 14, Uart(300, 5, 3, 3), FALSE, "Uart(300,5,O,2)"},
      {"mark", RenderUartNode, 14, Uart(1, 6, 4, 1), FALSE, "Uart(1,6,M,1)"},
      {"space", RenderUartNode, 14, Uart(1, 6, 5, 1), FALSE, "Uart(1,6,S,1)"},
      {"unknown parity and stop bits", RenderUartNode, 14, Uart(1, 255, 6, 4), FALSE,
       "Uart(1,255,x,x)"},
      {"baud rate beyond 32 bits", RenderUartNode, 14, Uart(5000000000ull, 8, 1, 1), FALSE,
       "Uart(5000000000,8,N,1)"},
  });
}

TEST_F(BusStorageRenderTest, UsbClass) {
  auto Class = [](uint8_t DeviceClass, uint8_t SubClass, uint8_t Protocol) {
    return NodeBody().U16(0x1234).U16(0xABCD).U8(DeviceClass).U8(SubClass).U8(Protocol);
  };
  // A class with its own name drops the class code from the text, leaving subclass and protocol.
  // Class 0xFE is named by its subclass, so for subclasses 1 to 3 the subclass is dropped too and
  // just the protocol remains. The rows for subclasses 0 and 4 check both edges of that range,
  // where the generic UsbClass form prints all five values.
  RunCases({
      {"mass storage", RenderUsbClassNode, 15, Class(0x08, 6, 0x50), FALSE,
       "UsbMassStorage(0x1234,0xABCD,0x6,0x50)"},
      {"audio", RenderUsbClassNode, 15, Class(0x01, 0, 0), FALSE,
       "UsbAudio(0x1234,0xABCD,0x0,0x0)"},
      {"wireless", RenderUsbClassNode, 15, Class(0xE0, 1, 2), FALSE,
       "UsbWireless(0x1234,0xABCD,0x1,0x2)"},
      {"diagnostic", RenderUsbClassNode, 15, Class(0xDC, 1, 2), FALSE,
       "UsbDiagnostic(0x1234,0xABCD,0x1,0x2)"},
      {"firmware update", RenderUsbClassNode, 15, Class(0xFE, 1, 7), FALSE,
       "UsbDeviceFirmwareUpdate(0x1234,0xABCD,0x7)"},
      {"irda bridge", RenderUsbClassNode, 15, Class(0xFE, 2, 0), FALSE,
       "UsbIrdaBridge(0x1234,0xABCD,0x0)"},
      {"test and measurement", RenderUsbClassNode, 15, Class(0xFE, 3, 1), FALSE,
       "UsbTestAndMeasurement(0x1234,0xABCD,0x1)"},
      {"application class, other subclass", RenderUsbClassNode, 15, Class(0xFE, 4, 1), FALSE,
       "UsbClass(0x1234,0xABCD,0xFE,0x4,0x1)"},
      {"application class, subclass 0", RenderUsbClassNode, 15, Class(0xFE, 0, 1), FALSE,
       "UsbClass(0x1234,0xABCD,0xFE,0x0,0x1)"},
      {"unnamed class", RenderUsbClassNode, 15, Class(0x04, 1, 1), FALSE,
       "UsbClass(0x1234,0xABCD,0x4,0x1,0x1)"},
      {"vendor class", RenderUsbClassNode, 15, Class(0xFF, 0xFF, 0xFF), FALSE,
       "UsbClass(0x1234,0xABCD,0xFF,0xFF,0xFF)"},
  });
}

// USB WWID node: interface number, vendor ID, product ID, then the serial number.
NodeBody Wwid() { return NodeBody().U16(0x2).U16(0x1234).U16(0xABCD); }

TEST_F(BusStorageRenderTest, UsbWwidSerialNumber) {
  // The serial number's length follows from the node length: 10 bytes come before it, and the rest
  // is halved, rounding down. "XY" plus one byte leaves 5 bytes, hence 2 characters. Utf16 takes
  // an explicit count, so each row decides whether a NUL goes into the node: 3 characters of
  // "AB\0" include it, 4 of "S123" do not. The interface number is stored first but printed third.
  RunCases({
      {"no serial number", RenderUsbWwidNode, 16, Wwid(), FALSE, "UsbWwid(0x1234,0xABCD,0x2,\"\")"},
      {"a lone odd byte is dropped", RenderUsbWwidNode, 16, Wwid().U8('A'), FALSE,
       "UsbWwid(0x1234,0xABCD,0x2,\"\")"},
      {"terminated inside the node", RenderUsbWwidNode, 16, Wwid().Utf16(u"AB\0", 3), FALSE,
       "UsbWwid(0x1234,0xABCD,0x2,\"AB\")"},
      {"ends at its first NUL", RenderUsbWwidNode, 16, Wwid().Utf16(u"A\0C\0", 4), FALSE,
       "UsbWwid(0x1234,0xABCD,0x2,\"A\")"},
      {"unterminated prints all characters", RenderUsbWwidNode, 16, Wwid().Utf16(u"S123", 4), FALSE,
       "UsbWwid(0x1234,0xABCD,0x2,\"S123\")"},
      {"unterminated with an inner NUL", RenderUsbWwidNode, 16, Wwid().Utf16(u"A\0C", 3), FALSE,
       "UsbWwid(0x1234,0xABCD,0x2,\"A\")"},
      {"odd trailing byte dropped", RenderUsbWwidNode, 16, Wwid().Utf16(u"XY", 2).U8(0), FALSE,
       "UsbWwid(0x1234,0xABCD,0x2,\"XY\")"},
      {"non-ASCII character", RenderUsbWwidNode, 16, Wwid().Utf16(u"\u00E9", 1), FALSE,
       "UsbWwid(0x1234,0xABCD,0x2,\"\\u00E9\")"},
  });
}

// The characters come straight from the node, with no copy of them: the same text with every
// allocation after the pool's own failing, and no read beyond the node's end.
TEST_F(BusStorageRenderTest, UsbWwidWithoutSerialCopy) {
  struct {
    const char *Name;
    NodeBody Body;
    const char *Expected;
  } Cases[] = {
      {"unterminated", Wwid().Utf16(u"S123", 4), "UsbWwid(0x1234,0xABCD,0x2,\"S123\")"},
      {"inner NUL", Wwid().Utf16(u"A\0C", 3), "UsbWwid(0x1234,0xABCD,0x2,\"A\")"},
      {"odd trailing byte", Wwid().Utf16(u"XY", 2).U8('Z'), "UsbWwid(0x1234,0xABCD,0x2,\"XY\")"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    HeapNode Node(16, Case.Body);
    TEXT_POOL Pool = {};
    // Reserved before the failure is armed, so this allocation does not use it up. The longest
    // expected text has 33 characters and fits without growing the pool.
    TextPoolReserve(&Pool, 96);
    // From here the first further allocation fails, so a renderer that needed a copy of the serial
    // number could not make one.
    Firmware.FailNthAllocation(1);
    DriverUnderTest().RendererFor(RenderUsbWwidNode)(&Pool, Node.Node(), FALSE, FALSE);
    Firmware.ClearAllocationFailures();
    // Stops the test if the pool failed, because its text could then not be compared.
    ASSERT_FALSE(TextPoolFailed(&Pool));
    EXPECT_EQ(Narrow(Pool.Text), Case.Expected);
    FreeBootPool(Pool.Text);
  }
}

// Nodes may start at any address; the serial number then lies at an odd address too.
TEST_F(BusStorageRenderTest, UsbWwidAtOddAddress) {
  // The serial number starts 10 bytes into the node, so with the node at offset 1 it lies at
  // offset 11 of the block.
  HeapNode Terminated(16, Wwid().Utf16(u"AB\0", 3), 1);
  EXPECT_EQ(Render(RenderUsbWwidNode, Terminated), "UsbWwid(0x1234,0xABCD,0x2,\"AB\")");
  // Without a terminator the last character ends exactly at the end of the block, so a search for
  // a NUL past the node would leave the allocation.
  HeapNode Unterminated(16, Wwid().Utf16(u"ABC", 3), 1);
  EXPECT_EQ(Render(RenderUsbWwidNode, Unterminated), "UsbWwid(0x1234,0xABCD,0x2,\"ABC\")");
}

// Multi-byte fields are read unaligned: the same texts with every field at an odd address.
TEST_F(BusStorageRenderTest, FieldsAtOddAddresses) {
  HeapNode Fibre(3, NodeBody().U32(0).U64(0x0123456789ABCDEFull).U64(2), 1);
  EXPECT_EQ(Render(RenderFibreNode, Fibre), "Fibre(0x123456789ABCDEF,0x2)");
  // Offset 3 places the 32-bit field at 7, the GUID at 11 and the 64-bit values at 27, 35 and 43,
  // a different misalignment from the Fibre node above.
  HeapNode Infiniband(9,
                      NodeBody()
                          .U32(1)
                          .Raw({0xAE, 0x4E, 0x98, 0x61, 0x17, 0x5D, 0x8B, 0x45, 0x92, 0x92, 0x7C,
                                0x7D, 0x0C, 0xBD, 0x09, 0x03})
                          .U64(1)
                          .U64(2)
                          .U64(3),
                      3);
  EXPECT_EQ(Render(RenderInfinibandNode, Infiniband),
            "Infiniband(0x1,61984EAE-5D17-458B-9292-7C7D0CBD0903,0x1,0x2,0x3)");
}

// A renderer appends to what the pool already holds.
TEST_F(BusStorageRenderTest, AppendsToExistingText) {
  TEXT_POOL Pool = {};
  TextPoolAppend(&Pool, u"PciRoot(0x0)/");
  HeapNode Usb(5, NodeBody().U8(1).U8(2));
  // Both renderers write to the same pool in turn. Neither adds a separator, so SD follows USB
  // directly in the expected text.
  DriverUnderTest().RendererFor(RenderUSBNode)(&Pool, Usb.Node(), FALSE, FALSE);
  DriverUnderTest().RendererFor(RenderSDNode)(&Pool, HeapNode(26, NodeBody().U8(3)).Node(), FALSE,
                                              FALSE);
  EXPECT_EQ(Narrow(Pool.Text), "PciRoot(0x0)/USB(0x1,0x2)SD(0x3)");
  // This pool does not go through Render, so it must be freed here for the leak check in TearDown
  // to pass.
  FreeBootPool(Pool.Text);
}

}  // namespace
