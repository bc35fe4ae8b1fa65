#include "devicepath/from_text/node_parsing_table.h"

#include "devicepath/from_text/acpi_parsers.h"
#include "devicepath/from_text/hardware_parsers.h"
#include "devicepath/from_text/media_parsers.h"
#include "devicepath/from_text/messaging_parsers.h"

// Keywords are compared whole: several begin with another keyword that does not stand first.
#define NODE_KEYWORD_ROWS(ROW)                                  \
  ROW(u"Path", ParsePath)                                       \
  ROW(u"HardwarePath", ParseHardwarePath)                       \
  ROW(u"Pci", ParsePci)                                         \
  ROW(u"PcCard", ParsePcCard)                                   \
  ROW(u"MemoryMapped", ParseMemoryMapped)                       \
  ROW(u"VenHw", ParseVenHw)                                     \
  ROW(u"Ctrl", ParseCtrl)                                       \
  ROW(u"BMC", ParseBMC)                                         \
  ROW(u"AcpiPath", ParseAcpiPath)                               \
  ROW(u"Acpi", ParseAcpi)                                       \
  ROW(u"PciRoot", ParsePciRoot)                                 \
  ROW(u"PcieRoot", ParsePcieRoot)                               \
  ROW(u"Floppy", ParseFloppy)                                   \
  ROW(u"Keyboard", ParseKeyboard)                               \
  ROW(u"Serial", ParseSerial)                                   \
  ROW(u"ParallelPort", ParseParallelPort)                       \
  ROW(u"AcpiEx", ParseAcpiEx)                                   \
  ROW(u"AcpiExp", ParseAcpiExp)                                 \
  ROW(u"AcpiAdr", ParseAcpiAdr)                                 \
  ROW(u"Msg", ParseMsg)                                         \
  ROW(u"Ata", ParseAta)                                         \
  ROW(u"Scsi", ParseScsi)                                       \
  ROW(u"Fibre", ParseFibre)                                     \
  ROW(u"FibreEx", ParseFibreEx)                                 \
  ROW(u"I1394", ParseI1394)                                     \
  ROW(u"USB", ParseUSB)                                         \
  ROW(u"I2O", ParseI2O)                                         \
  ROW(u"Infiniband", ParseInfiniband)                           \
  ROW(u"VenMsg", ParseVenMsg)                                   \
  ROW(u"VenPcAnsi", ParseVenPcAnsi)                             \
  ROW(u"VenVt100", ParseVenVt100)                               \
  ROW(u"VenVt100Plus", ParseVenVt100Plus)                       \
  ROW(u"VenUtf8", ParseVenUtf8)                                 \
  ROW(u"UartFlowCtrl", ParseUartFlowCtrl)                       \
  ROW(u"SAS", ParseSAS)                                         \
  ROW(u"SasEx", ParseSasEx)                                     \
  ROW(u"NVMe", ParseNVMe)                                       \
  ROW(u"UFS", ParseUFS)                                         \
  ROW(u"SD", ParseSD)                                           \
  ROW(u"eMMC", ParseeMMC)                                       \
  ROW(u"DebugPort", ParseDebugPort)                             \
  ROW(u"MAC", ParseMAC)                                         \
  ROW(u"IPv4", ParseIPv4)                                       \
  ROW(u"IPv6", ParseIPv6)                                       \
  ROW(u"Uart", ParseUart)                                       \
  ROW(u"UsbClass", ParseUsbClass)                               \
  ROW(u"UsbAudio", ParseUsbAudio)                               \
  ROW(u"UsbCDCControl", ParseUsbCDCControl)                     \
  ROW(u"UsbHID", ParseUsbHID)                                   \
  ROW(u"UsbImage", ParseUsbImage)                               \
  ROW(u"UsbPrinter", ParseUsbPrinter)                           \
  ROW(u"UsbMassStorage", ParseUsbMassStorage)                   \
  ROW(u"UsbHub", ParseUsbHub)                                   \
  ROW(u"UsbCDCData", ParseUsbCDCData)                           \
  ROW(u"UsbSmartCard", ParseUsbSmartCard)                       \
  ROW(u"UsbVideo", ParseUsbVideo)                               \
  ROW(u"UsbDiagnostic", ParseUsbDiagnostic)                     \
  ROW(u"UsbWireless", ParseUsbWireless)                         \
  ROW(u"UsbDeviceFirmwareUpdate", ParseUsbDeviceFirmwareUpdate) \
  ROW(u"UsbIrdaBridge", ParseUsbIrdaBridge)                     \
  ROW(u"UsbTestAndMeasurement", ParseUsbTestAndMeasurement)     \
  ROW(u"UsbWwid", ParseUsbWwid)                                 \
  ROW(u"Unit", ParseUnit)                                       \
  ROW(u"iSCSI", ParseiSCSI)                                     \
  ROW(u"Vlan", ParseVlan)                                       \
  ROW(u"Dns", ParseDns)                                         \
  ROW(u"Uri", ParseUri)                                         \
  ROW(u"Bluetooth", ParseBluetooth)                             \
  ROW(u"Wi-Fi", ParseWiFi)                                      \
  ROW(u"BluetoothLE", ParseBluetoothLE)                         \
  ROW(u"MediaPath", ParseMediaPath)                             \
  ROW(u"HD", ParseHD)                                           \
  ROW(u"CDROM", ParseCDROM)                                     \
  ROW(u"VenMedia", ParseVenMedia)                               \
  ROW(u"Media", ParseMedia)                                     \
  ROW(u"Fv", ParseFv)                                           \
  ROW(u"FvFile", ParseFvFile)                                   \
  ROW(u"Offset", ParseOffset)                                   \
  ROW(u"RamDisk", ParseRamDisk)                                 \
  ROW(u"VirtualDisk", ParseVirtualDisk)                         \
  ROW(u"VirtualCD", ParseVirtualCD)                             \
  ROW(u"PersistentVirtualDisk", ParsePersistentVirtualDisk)     \
  ROW(u"PersistentVirtualCD", ParsePersistentVirtualCD)         \
  ROW(u"BbsPath", ParseBbsPath)                                 \
  ROW(u"BBS", ParseBBS)                                         \
  ROW(u"Sata", ParseSata)

// Each parser's published form builds its node on a builder of its own.
#define DEFINE_PUBLISHED_PARSER(Keyword, Parser)                   \
  EFI_DEVICE_PATH_PROTOCOL *EFIAPI Parser(CHAR16 *ParameterText) { \
    return ParseOnItsOwn(ParameterText, Parser);                   \
  }
NODE_KEYWORD_ROWS(DEFINE_PUBLISHED_PARSER)

#define PUBLISHED_ROW(Keyword, Parser) {Keyword, Parser},
extern "C" constexpr NODE_PARSING_ENTRY NodeParsingTable[NODE_PARSING_ROW_COUNT + 1] = {
    NODE_KEYWORD_ROWS(PUBLISHED_ROW){nullptr, nullptr},
};

namespace {

#define BUILD_PARSER(Keyword, Parser) Parser,
// The parsers as the conversions call them, row for row.
constexpr NODE_BUILD_PARSER NodeBuildParsers[NODE_PARSING_ROW_COUNT] = {
    NODE_KEYWORD_ROWS(BUILD_PARSER)};

// Keywords are found through buckets chosen by length and first and last letter; each bucket
// chains its rows in table order, so the first row that matches is the one a scan would find.
constexpr UINTN KEYWORD_BUCKET_COUNT = 128;
constexpr UINT8 NO_KEYWORD_ROW = 0xFF;
static_assert(NODE_PARSING_ROW_COUNT < NO_KEYWORD_ROW);

constexpr UINTN KeywordBucket(const CHAR16 *Name, UINTN Length) {
  return (Length * 7 + (UINTN)Name[0] * 3 + (UINTN)Name[Length - 1]) % KEYWORD_BUCKET_COUNT;
}

constexpr UINTN KeywordLength(const CHAR16 *Keyword) {
  UINTN Length = 0;
  while (Keyword[Length] != 0) Length++;
  return Length;
}

struct KEYWORD_INDEX {
  UINT8 First[KEYWORD_BUCKET_COUNT];   // first row of each bucket, or NO_KEYWORD_ROW
  UINT8 Next[NODE_PARSING_ROW_COUNT];  // the next row of the same bucket, or NO_KEYWORD_ROW
};

constexpr KEYWORD_INDEX BuildKeywordIndex() {
  KEYWORD_INDEX Index = {};
  for (UINT8 &Row : Index.First) Row = NO_KEYWORD_ROW;
  for (UINTN Row = NODE_PARSING_ROW_COUNT; Row-- > 0;) {
    const CHAR16 *Keyword = NodeParsingTable[Row].Keyword;
    const UINTN Bucket = KeywordBucket(Keyword, KeywordLength(Keyword));
    Index.Next[Row] = Index.First[Bucket];
    Index.First[Bucket] = (UINT8)Row;
  }
  return Index;
}

constexpr KEYWORD_INDEX KeywordIndex = BuildKeywordIndex();

// The first row whose keyword is the Length characters at Name, or NO_KEYWORD_ROW.
UINT8 FindKeywordRow(const CHAR16 *Name, UINTN Length) {
  if (Length == 0) return NO_KEYWORD_ROW;
  for (UINT8 Row = KeywordIndex.First[KeywordBucket(Name, Length)]; Row != NO_KEYWORD_ROW;
       Row = KeywordIndex.Next[Row]) {
    const CHAR16 *Keyword = NodeParsingTable[Row].Keyword;
    UINTN Index = 0;
    while (Index < Length && Keyword[Index] == Name[Index]) Index++;
    if (Index == Length && Keyword[Index] == 0) return Row;
  }
  return NO_KEYWORD_ROW;
}

}  // namespace

NODE_PARSER FindNodeParser(const CHAR16 *Name, UINTN Length) {
  const UINT8 Row = FindKeywordRow(Name, Length);
  return Row == NO_KEYWORD_ROW ? nullptr : NodeParsingTable[Row].Parser;
}

NODE_BUILD_PARSER FindNodeBuildParser(const CHAR16 *Name, UINTN Length) {
  const UINT8 Row = FindKeywordRow(Name, Length);
  return Row == NO_KEYWORD_ROW ? nullptr : NodeBuildParsers[Row];
}
