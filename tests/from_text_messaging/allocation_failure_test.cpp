// SPDX-License-Identifier: MIT
#include "devicepath/from_text/messaging_parsers.h"
#include "tests/from_text_messaging/parser_cases.h"

using MessagingAllocationFailure = ParserTest;

namespace {

// Text must be parameters the parser accepts when memory is available, because the test first
// demands a node from them. Keyword serves only to name the sample in failure messages.
struct SAMPLE {
  const char *Keyword;
  NODE_PARSER Parser;
  const char16_t *Text;
};

// Only parsers listed here go through the allocation failures, so a new messaging parser needs a
// row of its own. Empty texts belong to parsers that build a node without parameters.
const SAMPLE Samples[] = {
    {"Msg", ParseMsg, u"1,0102"},
    {"Ata", ParseAta, u"Primary,Master,0"},
    {"Scsi", ParseScsi, u"1,2"},
    {"Fibre", ParseFibre, u"1,2"},
    {"FibreEx", ParseFibreEx, u"1,2"},
    {"I1394", ParseI1394, u"10"},
    {"USB", ParseUSB, u"1,2"},
    {"I2O", ParseI2O, u"1"},
    {"Infiniband", ParseInfiniband, u"1,61984EAE-5D17-458B-9292-7C7D0CBD0903,2,3,4"},
    {"VenMsg", ParseVenMsg, u"61984EAE-5D17-458B-9292-7C7D0CBD0903,AB"},
    {"VenPcAnsi", ParseVenPcAnsi, u""},
    {"VenVt100", ParseVenVt100, u""},
    {"VenVt100Plus", ParseVenVt100Plus, u""},
    {"VenUtf8", ParseVenUtf8, u""},
    {"UartFlowCtrl", ParseUartFlowCtrl, u"XonXoff"},
    {"SAS", ParseSAS, u"1,0,0,SAS,Internal,Direct,1,0"},
    {"SasEx", ParseSasEx, u"1,0,0,SAS,Internal,Direct,1"},
    {"NVMe", ParseNVMe, u"1,00-11"},
    {"UFS", ParseUFS, u"1,2"},
    {"SD", ParseSD, u"1"},
    {"eMMC", ParseeMMC, u"1"},
    {"DebugPort", ParseDebugPort, u""},
    {"Uart", ParseUart, u"DEFAULT,DEFAULT,N,1"},
    {"Unit", ParseUnit, u"1"},
    {"Sata", ParseSata, u"1,,0"},
    {"MAC", ParseMAC, u"AABBCCDDEEFF,1"},
    {"IPv4", ParseIPv4, u"1.2.3.4,TCP,Static,5.6.7.8,1.1.1.1,255.0.0.0"},
    {"IPv6", ParseIPv6, u"::1,TCP,Static,fe80::2,64,fe80::1"},
    {"UsbClass", ParseUsbClass, u"1,2,3,4,5"},
    {"UsbAudio", ParseUsbAudio, u"1,2,3,4"},
    {"UsbCDCControl", ParseUsbCDCControl, u""},
    {"UsbHID", ParseUsbHID, u""},
    {"UsbImage", ParseUsbImage, u""},
    {"UsbPrinter", ParseUsbPrinter, u""},
    {"UsbMassStorage", ParseUsbMassStorage, u""},
    {"UsbHub", ParseUsbHub, u""},
    {"UsbCDCData", ParseUsbCDCData, u""},
    {"UsbSmartCard", ParseUsbSmartCard, u""},
    {"UsbVideo", ParseUsbVideo, u""},
    {"UsbDiagnostic", ParseUsbDiagnostic, u""},
    {"UsbWireless", ParseUsbWireless, u""},
    {"UsbDeviceFirmwareUpdate", ParseUsbDeviceFirmwareUpdate, u""},
    {"UsbIrdaBridge", ParseUsbIrdaBridge, u""},
    {"UsbTestAndMeasurement", ParseUsbTestAndMeasurement, u""},
    {"UsbWwid", ParseUsbWwid, u"1,2,3,\"AB\""},
    {"iSCSI", ParseiSCSI, u"iqn.x,1,0,CRC32C,None,None,TCP"},
    {"Vlan", ParseVlan, u"1"},
    {"Dns", ParseDns, u"1.2.3.4,5.6.7.8"},
    {"Uri", ParseUri, u"http://x"},
    {"Bluetooth", ParseBluetooth, u"001122334455"},
    {"Wi-Fi", ParseWiFi, u"HomeNet"},
    {"BluetoothLE", ParseBluetoothLE, u"001122334455,1"},
};

}  // namespace

// For each sample the test fails allocation 1, then 2, and so on, until a run finishes without
// reaching the chosen one. The leak check is in Run, which examines the pool when it gets null and
// expects a single block when it gets a node.
TEST_F(MessagingAllocationFailure, EveryParserGivesNullAndLeaksNothing) {
  for (const SAMPLE &Sample : Samples) {
    SCOPED_TRACE(Sample.Keyword);
    EXPECT_TRUE(Run(Sample.Parser, Sample.Text).has_value());
    // Whatever allocation of the parser fails, it gives null and keeps nothing.
    for (uint64_t Failing = 1;; Failing++) {
      // The count is cumulative, so the difference across the run gives the allocations of this
      // run alone.
      const uint64_t Before = Firmware.AllocationCount();
      Firmware.FailNthAllocation(Failing);
      const auto Node = Run(Sample.Parser, Sample.Text);
      const uint64_t Made = Firmware.AllocationCount() - Before;
      // In the last round the chosen allocation was not reached. Clearing here, before the break,
      // keeps the pending failure from hitting the next sample.
      Firmware.ClearAllocationFailures();
      // This is the way out of the loop. With a parser that allocates once, round 1 makes 1
      // request, which is not below 1, so null is expected; round 2 makes 1, which is below 2, so
      // a node is expected and the loop ends. It relies on the failed request being counted too.
      if (Made < Failing) {
        EXPECT_TRUE(Node.has_value());  // the parser made fewer allocations than that
        break;
      }
      EXPECT_FALSE(Node.has_value()) << "allocation " << Failing;
    }
  }
}
