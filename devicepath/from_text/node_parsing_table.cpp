#include "devicepath/from_text/node_parsing_table.h"

#include "devicepath/from_text/acpi_parsers.h"
#include "devicepath/from_text/hardware_parsers.h"
#include "devicepath/from_text/media_parsers.h"
#include "devicepath/from_text/messaging_parsers.h"

// Keywords are compared whole: several begin with another keyword that does not stand first.
extern "C" constexpr NODE_PARSING_ENTRY NodeParsingTable[NODE_PARSING_ROW_COUNT + 1] = {
    {u"Path", ParsePath},
    {u"HardwarePath", ParseHardwarePath},
    {u"Pci", ParsePci},
    {u"PcCard", ParsePcCard},
    {u"MemoryMapped", ParseMemoryMapped},
    {u"VenHw", ParseVenHw},
    {u"Ctrl", ParseCtrl},
    {u"BMC", ParseBMC},
    {u"AcpiPath", ParseAcpiPath},
    {u"Acpi", ParseAcpi},
    {u"PciRoot", ParsePciRoot},
    {u"PcieRoot", ParsePcieRoot},
    {u"Floppy", ParseFloppy},
    {u"Keyboard", ParseKeyboard},
    {u"Serial", ParseSerial},
    {u"ParallelPort", ParseParallelPort},
    {u"AcpiEx", ParseAcpiEx},
    {u"AcpiExp", ParseAcpiExp},
    {u"AcpiAdr", ParseAcpiAdr},
    {u"Msg", ParseMsg},
    {u"Ata", ParseAta},
    {u"Scsi", ParseScsi},
    {u"Fibre", ParseFibre},
    {u"FibreEx", ParseFibreEx},
    {u"I1394", ParseI1394},
    {u"USB", ParseUSB},
    {u"I2O", ParseI2O},
    {u"Infiniband", ParseInfiniband},
    {u"VenMsg", ParseVenMsg},
    {u"VenPcAnsi", ParseVenPcAnsi},
    {u"VenVt100", ParseVenVt100},
    {u"VenVt100Plus", ParseVenVt100Plus},
    {u"VenUtf8", ParseVenUtf8},
    {u"UartFlowCtrl", ParseUartFlowCtrl},
    {u"SAS", ParseSAS},
    {u"SasEx", ParseSasEx},
    {u"NVMe", ParseNVMe},
    {u"UFS", ParseUFS},
    {u"SD", ParseSD},
    {u"eMMC", ParseeMMC},
    {u"DebugPort", ParseDebugPort},
    {u"MAC", ParseMAC},
    {u"IPv4", ParseIPv4},
    {u"IPv6", ParseIPv6},
    {u"Uart", ParseUart},
    {u"UsbClass", ParseUsbClass},
    {u"UsbAudio", ParseUsbAudio},
    {u"UsbCDCControl", ParseUsbCDCControl},
    {u"UsbHID", ParseUsbHID},
    {u"UsbImage", ParseUsbImage},
    {u"UsbPrinter", ParseUsbPrinter},
    {u"UsbMassStorage", ParseUsbMassStorage},
    {u"UsbHub", ParseUsbHub},
    {u"UsbCDCData", ParseUsbCDCData},
    {u"UsbSmartCard", ParseUsbSmartCard},
    {u"UsbVideo", ParseUsbVideo},
    {u"UsbDiagnostic", ParseUsbDiagnostic},
    {u"UsbWireless", ParseUsbWireless},
    {u"UsbDeviceFirmwareUpdate", ParseUsbDeviceFirmwareUpdate},
    {u"UsbIrdaBridge", ParseUsbIrdaBridge},
    {u"UsbTestAndMeasurement", ParseUsbTestAndMeasurement},
    {u"UsbWwid", ParseUsbWwid},
    {u"Unit", ParseUnit},
    {u"iSCSI", ParseiSCSI},
    {u"Vlan", ParseVlan},
    {u"Dns", ParseDns},
    {u"Uri", ParseUri},
    {u"Bluetooth", ParseBluetooth},
    {u"Wi-Fi", ParseWiFi},
    {u"BluetoothLE", ParseBluetoothLE},
    {u"MediaPath", ParseMediaPath},
    {u"HD", ParseHD},
    {u"CDROM", ParseCDROM},
    {u"VenMedia", ParseVenMedia},
    {u"Media", ParseMedia},
    {u"Fv", ParseFv},
    {u"FvFile", ParseFvFile},
    {u"Offset", ParseOffset},
    {u"RamDisk", ParseRamDisk},
    {u"VirtualDisk", ParseVirtualDisk},
    {u"VirtualCD", ParseVirtualCD},
    {u"PersistentVirtualDisk", ParsePersistentVirtualDisk},
    {u"PersistentVirtualCD", ParsePersistentVirtualCD},
    {u"BbsPath", ParseBbsPath},
    {u"BBS", ParseBBS},
    {u"Sata", ParseSata},
    {nullptr, nullptr},
};

namespace {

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

}  // namespace

NODE_PARSER FindNodeParser(const CHAR16 *Name, UINTN Length) {
  if (Length == 0) return nullptr;
  for (UINT8 Row = KeywordIndex.First[KeywordBucket(Name, Length)]; Row != NO_KEYWORD_ROW;
       Row = KeywordIndex.Next[Row]) {
    const CHAR16 *Keyword = NodeParsingTable[Row].Keyword;
    UINTN Index = 0;
    while (Index < Length && Keyword[Index] == Name[Index]) Index++;
    if (Index == Length && Keyword[Index] == 0) return NodeParsingTable[Row].Parser;
  }
  return nullptr;
}
