// SPDX-License-Identifier: MIT
// Texts in the form the renderers print read as a node that prints the same text again:
// one or more per keyword of NodeParsingTable.
#include <gtest/gtest.h>

#include <set>

#include "devicepath/from_text/node_parsing_table.h"
#include "tests/round_trip/round_trip_fixture.h"

namespace {

// Parses each text of the array once and renders the resulting node twice, with shortcuts off and
// on, and expects the input back character for character. A text therefore belongs here only in
// the printers' own spelling: number base, zero padding, letter case and written-out defaults. The
// second test reads the same array for the words before the first parenthesis and looks up each
// keyword of the parsing table among them. A new parsing row thus needs a text here, and a looser
// spelling of it fails the first test.
#define G u"61984EAE-5D17-458B-9292-7C7D0CBD0903"
// Seven of the eight groups with the colon after them; the text supplies the last group, so Z6
// u"0001" is a full address. These are macros because only adjacent literals join at compile time.
#define Z6 u"0000:0000:0000:0000:0000:0000:0000:"
#define FE80 u"FE80:0000:0000:0000:0000:0000:0000:"

// Padding and base differ by keyword: FibreEx pads to sixteen digits where Fibre does not, Vlan
// and Uart are decimal, and BluetoothLE prints 0x01 rather than 0x1.
const char16_t *const CanonicalTexts[] = {
    u"Path(0x6,0x1,AB)",
    u"Path(0x0,0x0)",
    u"HardwarePath(0x80,0102)",
    u"Pci(0x1F,0x2)",
    u"PcCard(0x5)",
    u"MemoryMapped(0xB,0x100,0x1FF)",
    u"VenHw(" G u",01AB)",
    u"VenHw(" G u")",
    u"Ctrl(0x1)",
    u"BMC(0x1,0xCA2)",
    u"AcpiPath(0x40,01)",
    u"Acpi(PNP0C09,0x1)",
    u"PciRoot(0x0)",
    u"PcieRoot(0x1)",
    u"Floppy(0x0)",
    u"Keyboard(0x0)",
    u"Serial(0x1)",
    u"ParallelPort(0x0)",
    u"AcpiEx(PNP0A08,PNP0A03,0x1,AB,CD,EF)",
    u"AcpiEx(PNP0A08,PNP0A03,0x0,,,)",
    u"AcpiExp(PNP0A08,0,PCI0)",
    u"AcpiExp(PNP0A08,PNP0A03,PCI0)",
    u"AcpiAdr(0x1,0x20)",
    u"Msg(0x7,00)",
    u"Ata(Secondary,Slave,0x3)",
    u"Ata(Primary,Master,0x0)",
    u"Scsi(0x5,0x0)",
    u"Fibre(0x102,0x0)",
    u"FibreEx(0x0000000000000102,0x0000000000000000)",
    u"I1394(0000000000001234)",
    u"USB(0x1,0x2)",
    u"I2O(0x3)",
    u"Infiniband(0x1," G u",0x2,0x3,0x4)",
    u"VenMsg(" G u",0102)",
    u"VenPcAnsi()",
    u"VenVt100()",
    u"VenVt100Plus()",
    u"VenUtf8()",
    u"UartFlowCtrl(XonXoff)",
    u"UartFlowCtrl(Hardware)",
    u"UartFlowCtrl(None)",
    u"SAS(0x10,0x0,0x0,SATA,External,Expanded,0x3,0x0)",
    u"SAS(0x10,0x0,0x0,NoTopology,0,0,0,0x0)",
    u"SAS(0x10,0x0,0x0,SAS,Internal,Direct,0,0x7)",
    u"SAS(0x10,0x0,0x0,0x3,0,0,0,0x0)",
    u"SasEx(0x0000000000000102,0x0000000000000000,0x0,NoTopology,0,0,0)",
    u"SasEx(0x0000000000000102,0x0000000000000001,0x1,SATA,External,Direct,0x6)",
    u"NVMe(0x1,00-11-22-33-44-55-66-77)",
    u"UFS(0x1,0x2)",
    u"SD(0x0)",
    u"eMMC(0x1)",
    u"DebugPort()",
    u"MAC(AABBCCDDEEFF,0x1)",
    u"IPv4(192.168.0.2,TCP,Static,192.168.0.9,192.168.0.1,255.255.255.0)",
    u"IPv4(10.0.0.1,UDP,DHCP,0.0.0.0,0.0.0.0,0.0.0.0)",
    u"IPv4(10.0.0.1,0x0,DHCP,0.0.0.0,0.0.0.0,0.0.0.0)",
    u"IPv6(" Z6 u"0001,TCP,Static," FE80 u"0002,0x40," FE80 u"0001)",
    u"IPv6(" Z6 u"0001,UDP,StatelessAutoConfigure," Z6 u"0000,0x0," Z6 u"0000)",
    u"IPv6(" Z6 u"0001,0x2F,StatefulAutoConfigure," Z6 u"0000,0x0," Z6 u"0000)",
    u"Uart(115200,8,N,1)",
    u"Uart(300,7,E,1.5)",
    u"Uart(9600,8,D,D)",
    u"Uart(9600,8,O,2)",
    u"Uart(9600,8,M,1)",
    u"Uart(9600,8,S,1)",
    u"UsbClass(0x1,0x2,0x5,0x4,0x5)",
    u"UsbAudio(0x1,0x2,0x0,0x0)",
    u"UsbCDCControl(0x1,0x2,0x3,0x4)",
    u"UsbHID(0x46D,0xFFFF,0x1,0x2)",
    u"UsbImage(0x1,0x2,0x3,0x4)",
    u"UsbPrinter(0x1,0x2,0x3,0x4)",
    u"UsbMassStorage(0x781,0x5567,0x6,0x50)",
    u"UsbHub(0x1,0x2,0x3,0x4)",
    u"UsbCDCData(0x1,0x2,0x3,0x4)",
    u"UsbSmartCard(0x1,0x2,0x3,0x4)",
    u"UsbVideo(0x1,0x2,0x3,0x4)",
    u"UsbDiagnostic(0x1,0x2,0x3,0x4)",
    u"UsbWireless(0x1,0x2,0x3,0x4)",
    u"UsbDeviceFirmwareUpdate(0x1,0x2,0x5)",
    u"UsbIrdaBridge(0x1,0x2,0x5)",
    u"UsbTestAndMeasurement(0x1,0x2,0x5)",
    u"UsbWwid(0x1,0x2,0x3,\"AB\")",
    u"UsbWwid(0x1,0x2,0x3,\"\")",
    u"Unit(0x2)",
    u"iSCSI(iqn.x,0x1,0x0000000000000102,CRC32C,None,CHAP_UNI,TCP)",
    u"iSCSI(iqn.x,0x1,0x0000000000000102,None,CRC32C,None,TCP)",
    u"iSCSI(iqn.x,0x1,0x0000000000000000,None,None,CHAP_BI,reserved)",
    u"Vlan(4095)",
    u"Dns(1.2.3.4,5.6.7.8)",
    u"Dns(" FE80 u"0001)",
    u"Uri(http://example.com/boot.efi)",
    u"Uri()",
    u"Bluetooth(001122334455)",
    u"Wi-Fi(HomeNetwork)",
    u"Wi-Fi()",
    u"BluetoothLE(001122334455,0x01)",
    u"MediaPath(0x20,0102)",
    u"HD(1,MBR,0x0000ABCD,0x800,0x100000)",
    u"HD(2,GPT," G u",0x22,0x64)",
    u"HD(1,0,0,0x800,0x100000)",
    u"CDROM(0x2,0x10,0x20)",
    u"VenMedia(" G u",01)",
    u"Media(" G u")",
    u"Fv(" G u")",
    u"FvFile(" G u")",
    u"Offset(0x100,0x1FF)",
    u"RamDisk(0x100,0x1FF,0," G u")",
    u"VirtualDisk(0x100,0x1FF,0)",
    u"VirtualCD(0x100,0x1FF,1)",
    u"PersistentVirtualDisk(0x1,0x2,3)",
    u"PersistentVirtualCD(0x1,0x2,3)",
    u"BbsPath(0x2,01)",
    u"BBS(HD,Disk 0,0x0)",
    u"BBS(Network,,0x10)",
    u"BBS(0x7,x,0x0)",
    u"BBS(Floppy,a,0x0)",
    u"BBS(CDROM,a,0x0)",
    u"BBS(PCMCIA,a,0x0)",
    u"BBS(USB,a,0x0)",
    u"Sata(0x1,0xFFFF,0x0)",
    u"\\EFI\\BOOT\\BOOTX64.EFI",
};

// Searching backwards from position 0 can match only at the start of the text. The parenthesis
// belongs to each keyword, so VenVt100( does not match a VenVt100Plus text.
bool IsVendorShortcut(const std::u16string &Text) {
  // A messaging vendor shortcut missing from this list would fail with shortcuts off. Keywords
  // such as PciRoot or UsbHID are left out because they must print the same in both modes.
  for (const char16_t *Keyword : {u"VenPcAnsi(", u"VenVt100(", u"VenVt100Plus(", u"VenUtf8(",
                                  u"UartFlowCtrl(", u"SAS(", u"DebugPort("})
    if (Text.rfind(Keyword, 0) == 0) return true;
  return false;
}

// A text that parses or renders to nothing ends the test at once and leaves the later texts
// untried, while a differing text is reported and the loop goes on.
TEST_F(RoundTripTest, CanonicalTextsPrintThemselves) {
  for (const char16_t *Text : CanonicalTexts) {
    SCOPED_TRACE(Narrow(Text));
    const std::optional<NODE_IMAGE> Node = Parse(Text);
    ASSERT_TRUE(Node.has_value());
    // Vendor shortcut texts must still render with shortcuts off; only the comparison is skipped
    // for them.
    for (bool AllowShortcuts : {false, true}) {
      NODE_VERDICT Verdict;
      const std::optional<std::u16string> Again = Render(*Node, AllowShortcuts, &Verdict);
      ASSERT_TRUE(Again.has_value());
      // Without shortcuts the messaging vendor shortcuts print as VenMsg.
      if (AllowShortcuts || !IsVendorShortcut(Text)) EXPECT_EQ(Narrow(*Again), Narrow(Text));
    }
  }
  // Checked once for the whole array, so a failure here does not tell which text caused it.
  EXPECT_TRUE(PoolClean(Firmware));
}

// Works in one direction only: a word in the array that is no parsing keyword goes unreported
// here.
TEST(RoundTripCoverage, EveryParsingKeywordHasACanonicalText) {
  std::set<std::u16string> Keywords;
  for (const char16_t *Text : CanonicalTexts) {
    const std::u16string Whole(Text);
    // The file path has no parenthesis and no keyword. Without this test the whole path would
    // enter the set, since substr with npos takes everything.
    if (Whole.find(u'(') != std::u16string::npos)
      Keywords.insert(Whole.substr(0, Whole.find(u'(')));
  }
  // The table ends at the row whose Keyword is null. The lookup is case-sensitive, so the array
  // must spell each keyword as the table does.
  for (const NODE_PARSING_ENTRY *Row = NodeParsingTable; Row->Keyword != nullptr; Row++)
    EXPECT_TRUE(Keywords.count(Row->Keyword)) << Narrow(Row->Keyword);
}

}  // namespace
