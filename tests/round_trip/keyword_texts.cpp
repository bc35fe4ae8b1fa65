// SPDX-License-Identifier: MIT
#include "tests/round_trip/keyword_texts.h"

#include <cstdio>
#include <sstream>

// Shape letters: n number (decimal or 0x hexadecimal), x hexadecimal number with or without
// 0x, g GUID, h hexadecimal byte digits, s 8-bit text, 4 IPv4 address, 6 IPv6 address, e
// compressed EISA ID text, m MAC digits, u EUI-64 groups, q serial number, t node type,
// d DNS server list, a one or more numbers, S an HD signature; [A|B] one of the words, or
// a number.

namespace {

// Turns a parameter shape such as "n g n" into random text, and holds the table that pairs
// keywords with shapes and hand-written texts. GenerateParameters splits the shape at spaces,
// Parameter picks a generator by the token's first character, and Wide widens the joined 8-bit
// result, going through unsigned char so that byte 0x80 becomes U+0080 and not U+FF80. Malformed
// values are among the draws. The draws all come from the NodeRandom passed in, so an added or
// removed draw changes the texts that follow for the same seed.
std::u16string Wide(const std::string &Text) {
  std::u16string Out;
  for (char C : Text) Out += (char16_t)(unsigned char)C;
  return Out;
}

// Value is always passed as unsigned long long, so a pattern must hold one ll conversion. The
// longest 64-bit value takes 20 decimal digits, well within the buffer.
std::string Format(const char *Pattern, unsigned long long Value) {
  char Buffer[40];
  std::snprintf(Buffer, sizeof(Buffer), Pattern, Value);
  return Buffer;
}

// Drawing the width first makes small values as likely a request as 64-bit ones. Four of the ten
// cases fall to the default, plain decimal or 0x hexadecimal; the others are odd spellings, an
// empty text or no number at all.
std::string Number(NodeRandom &R) {
  static const int Widths[] = {8, 16, 32, 64};
  const uint64_t Value = R.Value(Widths[R.Below(4)]);
  switch (R.Below(10)) {
    case 0:
      return "";
    case 1:
      return "0x" + Format("%llX", Value);
    case 2:
      return "0X" + Format("%llx", Value);
    case 3:
      // Leading zeros: 255 becomes 00255, which must not be confused with C's octal form.
      return "00" + Format("%llu", Value);
    case 4:
      // Both texts are above 18446744073709551615, the largest 64-bit value, so the reader meets
      // an overflow.
      return R.Chance(50) ? "99999999999999999999999" : "0xFFFFFFFFFFFFFFFFF";
    case 5:
      return R.Chance(50) ? "junk" : Format("%llu", Value) + "z";
    default:
      return R.Chance(50) ? Format("%llu", Value) : "0x" + Format("%llx", Value);
  }
}

// The prefix is left out half the time, because a parameter of this letter is hexadecimal either
// way: 10 and 0x10 both mean sixteen.
std::string HexNumber(NodeRandom &R) {
  const std::string Digits = Format(R.Chance(50) ? "%llx" : "%llX", R.U64());
  return R.Chance(50) ? "0x" + Digits : Digits;
}

// The bound 22 is the length of Digits, ten figures and two sets of six letters, and has to follow
// any change to it. A Count of zero gives an empty text.
std::string HexDigits(NodeRandom &R, size_t Count) {
  static const char Digits[] = "0123456789abcdefABCDEF";
  std::string Out;
  for (size_t I = 0; I < Count; I++) Out += Digits[R.Below(22)];
  return Out;
}

// One draw in ten is no GUID: an empty text or a word. The others have the usual 8-4-4-4-12 digits
// in mixed case.
std::string Guid(NodeRandom &R) {
  if (R.Chance(10)) return R.Chance(50) ? "not-a-guid" : "";
  return HexDigits(R, 8) + "-" + HexDigits(R, 4) + "-" + HexDigits(R, 4) + "-" + HexDigits(R, 4) +
         "-" + HexDigits(R, 12);
}

// One draw in twenty is empty or an octet short, and some of the full addresses get a prefix
// length from /0 to /32.
std::string Ipv4(NodeRandom &R) {
  if (R.Chance(5)) return R.Chance(50) ? "" : "1.2.3";
  std::string Out = Format("%llu", R.Below(256));
  for (int I = 0; I < 3; I++) Out += "." + Format("%llu", R.Below(256));
  if (R.Chance(10)) Out += "/" + Format("%llu", R.Below(33));
  return Out;
}

// One draw in twenty is empty or far too short. Otherwise eight groups are drawn, and then either
// all are written or a run of them is replaced by a double colon.
std::string Ipv6(NodeRandom &R) {
  if (R.Chance(5)) return R.Chance(50) ? "" : "1:2";
  std::vector<std::string> Groups;
  for (int I = 0; I < 8; I++)
    Groups.push_back(Format(R.Chance(50) ? "%llx" : "%04llX", R.Below(0x10000)));
  std::string Out;
  if (R.Chance(30)) {
    // Cut groups stay in front and Count groups are dropped. Their sum is at most 7, so at least
    // the last group follows the double colon: Cut 2 and Count 3 keep groups 0, 1, 5, 6 and 7.
    const size_t Cut = R.Below(7), Count = 1 + R.Below(7 - Cut);
    for (size_t I = 0; I < Cut; I++) Out += (I ? ":" : "") + Groups[I];
    Out += "::";
    // First suppresses the separator once, since the double colon is already there and a third
    // colon would spoil the address.
    for (size_t I = Cut + Count, First = 1; I < 8; I++, First = 0)
      Out += (First ? "" : ":") + Groups[I];
  } else {
    for (size_t I = 0; I < 8; I++) Out += (I ? ":" : "") + Groups[I];
  }
  return Out;
}

// Letters holds the 32 characters from @ to _ that a 5-bit letter code can stand for, and six
// lowercase ones. Most texts then get four digits, the rest none to eight.
std::string EisaText(NodeRandom &R) {
  static const char Letters[] = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_abcxyz";
  std::string Out;
  for (int I = 0; I < 3; I++) Out += Letters[R.Below(sizeof(Letters) - 1)];
  return Out + HexDigits(R, R.Chance(80) ? 4 : R.Below(9));
}

// One draw in five gives a number in place of a word. A list of a single word, such as [DEFAULT],
// yields that word otherwise.
std::string Words(NodeRandom &R, const std::string &List) {
  std::vector<std::string> Choices;
  std::stringstream Stream(List);
  for (std::string Word; std::getline(Stream, Word, '|');) Choices.push_back(Word);
  if (R.Chance(20)) return Number(R);
  return Choices[R.Below(Choices.size())];
}

// One token can yield several parameters, because the results for a and d contain commas of their
// own.
std::string Parameter(const std::string &Token, NodeRandom &R) {
  // Now and then a parameter of any characters the parameter list can hold.
  if (R.Chance(8)) return R.Narrow(10);
  // Strips the brackets: [TCP|UDP] is passed on as TCP|UDP.
  if (Token[0] == '[') return Words(R, Token.substr(1, Token.size() - 2));
  switch (Token[0]) {
    case 'n':
      return Number(R);
    case 'x':
      return HexNumber(R);
    case 'g':
      return Guid(R);
    case 'h':
      // From none to 40 digits, odd counts included, so the last byte may have only one digit.
      return HexDigits(R, R.Below(41));
    case 's':
      return R.Narrow(16);
    case '4':
      return Ipv4(R);
    case '6':
      return Ipv6(R);
    case 'e':
      return EisaText(R);
    case 'm':
      // 12 digits make a six-byte address and 64 fill a 32-byte field; about one draw in nine has
      // some other length below 70.
      return HexDigits(R, R.Chance(45) ? 12 : R.Chance(80) ? 64 : R.Below(70));
    case 'u': {
      std::string Out = HexDigits(R, 2);
      // Gives one to nine groups in all, where a full identifier has eight, so both short and
      // overlong lists occur.
      for (uint64_t I = 0, Count = R.Below(9); I < Count; I++)
        Out += "-" + HexDigits(R, 1 + R.Below(2));
      return Out;
    }
    case 't': {
      static const unsigned Types[] = {1, 2, 3, 4, 5, 0, 6, 0x7F, 0xFF};
      return Format("0x%llx", Types[R.Below(9)]);
    }
    case 'd': {
      // Drawn once per list, so that all its servers are of one address family.
      const bool Six = R.Chance(50);
      std::string Out;
      for (uint64_t I = 0, Count = 1 + R.Below(3); I < Count; I++)
        Out += (I ? "," : "") + (Six ? Ipv6(R) : Ipv4(R));
      // The list is empty only when its single address is; with two or more, the commas remain.
      return Out.empty() ? "0.0.0.0" : Out;
    }
    case 'a': {
      std::string Out = Number(R);
      for (uint64_t I = 0, Count = R.Below(5); I < Count; I++) Out += "," + Number(R);
      return Out;
    }
    case 'S':
      // Drawn independently of the MBR or GPT word before it, so a GUID can meet MBR and a number
      // GPT.
      return R.Chance(50) ? Guid(R) : Number(R);
    case 'q': {
      std::string Serial = R.Narrow(12);
      return R.Chance(50) ? '"' + Serial + '"' : Serial;
    }
    default:
      // A letter without a case gives this text, so a new shape letter needs its own case above.
      return "?";
  }
}

}  // namespace

// The stream splits at white space, so a word list in a shape must not contain a space.
std::u16string GenerateParameters(const char *Shape, NodeRandom &Random) {
  std::string Text;
  std::stringstream Stream(Shape);
  bool First = true;
  for (std::string Token; Stream >> Token; First = false)
    Text += (First ? "" : ",") + Parameter(Token, Random);
  // One text in ten has a parameter more than its shape asks for.
  if (Random.Chance(10)) Text += ",extra";
  return Wide(Text);
}

// A macro so that it joins the literals beside it: GUID_TEXT u",01" is one string.
#define GUID_TEXT u"61984EAE-5D17-458B-9292-7C7D0CBD0903"

// Keywords must be unique and each needs at least one hand-written text. These hold the parameters
// alone, the tests add keyword and parentheses, and each must build a node. The coverage test
// checks the node kind on the first text, so that one has to be typical of its keyword.
const std::vector<KEYWORD_TEXTS> KeywordTexts = {
    {u"Path", "t n h", {u"1,1,0300", u"0x7F,0xFF", u"3,7,0102", u"0x10,0x20,ABC"}},
    {u"HardwarePath", "n h", {u"5,0A0", u"5,0G", u"0x80,"}},
    {u"Pci", "n n", {u"0x1F,0x7", u"0x100,2", u""}},
    {u"PcCard", "n", {u"0x5", u""}},
    {u"MemoryMapped", "n n n", {u"11,0x100,511"}},
    {u"VenHw", "g h", {GUID_TEXT u",ABC", GUID_TEXT u",ABCD", u"bad,01", GUID_TEXT}},
    {u"Ctrl", "n", {u"0xFFFFFFFF"}},
    {u"BMC", "n x", {u"1,CA2", u"1,0x10", u"1,10"}},
    {u"AcpiPath", "n h", {u"1,D041030A00000000", u"0x40,01"}},
    {u"Acpi", "e n", {u"PNP0A03,0", u"pnp0a03,0x0", u"0x0A0341D0,0", u"PNP0C09,1", u"ABC1234,7"}},
    {u"PciRoot", "n", {u"0x1", u""}},
    {u"PcieRoot", "n", {u"2"}},
    {u"Floppy", "n", {u"0"}},
    {u"Keyboard", "n", {u"0"}},
    {u"Serial", "n", {u"1"}},
    {u"ParallelPort", "n", {u"0"}},
    {u"AcpiEx",
     "e e n s s s",
     {u"PNP0A08,PNP0A03,0,,,", u"PNP0A08,PNP0A03,1,AB,CD,EF", u"@@@0000,PNP0A03,0,,x,"}},
    {u"AcpiExp", "e [0] s", {u"PNP0A08,0,PCI0", u"PNP0A08,PNP0A03,PCI0", u"PNP0A03,,"}},
    {u"AcpiAdr", "a", {u"1,0x20", u"1,,3", u""}},
    {u"Msg", "n h", {u"7,00", u"8,", u"1,0000010000"}},
    {u"Ata",
     "[Primary|Secondary] [Master|Slave] n",
     {u"Secondary,Slave,3", u"1,0,0x10", u"primary,Master,0", u"Primary,Master,0x10000"}},
    {u"Scsi", "n n", {u"5"}},
    {u"Fibre", "n n", {u"0x0102,0"}},
    {u"FibreEx", "n n", {u"0x0102,0"}},
    {u"I1394", "x", {u"10", u"0x10"}},
    {u"USB", "n n", {u"1,2"}},
    {u"I2O", "n", {u"3"}},
    {u"Infiniband", "n g n n n", {u"1," GUID_TEXT u",2,3,4"}},
    {u"VenMsg",
     "g h",
     {GUID_TEXT u",0102", u"E0C14753-F9BE-11D2-9A0C-0090273FC14D,",
      u"D487DDB4-008B-11D9-AFDC-001083FFCA4D"}},
    {u"VenPcAnsi", "s", {u"", u"ignored"}},
    {u"VenVt100", "s", {u""}},
    {u"VenVt100Plus", "s", {u""}},
    {u"VenUtf8", "s", {u"", u"x"}},
    {u"UartFlowCtrl", "[XonXoff|Hardware|None]", {u"XonXoff", u"Hardware", u"2", u"None"}},
    {u"SAS",
     "n n n [NoTopology|SAS|SATA] [Internal|External] [Direct|Expanded] n n",
     {u"0x10,0,0,SATA,External,Expanded,3,0", u"0x10,0,0,SATA,External,Expanded,0,0",
      u"0,0,0,NoTopology,1,1,1,5", u"0x10,0,0,0x12,External,Expanded,3,7",
      u"0,0,0,SAS,Internal,Direct,1,0"}},
    {u"SasEx",
     "n n n [NoTopology|SAS|SATA] [Internal|External] [Direct|Expanded] n",
     {u"0x0102,0,0,NoTopology,0,0,0", u"1,2,3,SAS,External,Direct,0x100"}},
    {u"NVMe", "n u", {u"1,00-11-22-33-44-55-66-77", u"1,AA-BB"}},
    {u"UFS", "n n", {u"1,2"}},
    {u"SD", "n", {u"0"}},
    {u"eMMC", "n", {u"1"}},
    {u"DebugPort", "s", {u""}},
    {u"MAC", "m n", {u"AABBCCDDEEFF,1", u"AABBCCDDEE,1", u"AABBCCDDEEFF,6"}},
    {u"IPv4",
     "4 [TCP|UDP] [Static|DHCP] 4 4 4",
     {u"192.168.0.2,TCP,Static,192.168.0.9,192.168.0.1,255.255.255.0",
      u"192.168.0.2,UDP,DHCP,0.0.0.0,192.168.0.1,", u"1.2.3.4"}},
    {u"IPv6",
     "6 [TCP|UDP] [Static|StatelessAutoConfigure|StatefulAutoConfigure] 6 n 6",
     {u"::1,TCP,Static,fe80::2,64,fe80::1", u"::1,TCP,,fe80::2,64,fe80::1",
      u"::1,UDP,StatelessAutoConfigure,::,,"}},
    {u"Uart",
     "[DEFAULT] [DEFAULT] [D|N|E|O|M|S] [D|1|1.5|2]",
     {u"DEFAULT,DEFAULT,N,1", u"300,7,Even,1.5", u"300,8,n,D", u"0,0,D,D"}},
    {u"UsbClass", "n n n n n", {u"1,2,3,4,5", u"", u"1,2,0xFE,1,0"}},
    {u"UsbAudio", "n n n n", {u"1,2,0,0"}},
    {u"UsbCDCControl", "n n n n", {u""}},
    {u"UsbHID", "n n n n", {u"0x046D,,1,2", u""}},
    {u"UsbImage", "n n n n", {u"1,2,3,4"}},
    {u"UsbPrinter", "n n n n", {u"1,2,3,4"}},
    {u"UsbMassStorage", "n n n n", {u"0x781,0x5567,6,0x50"}},
    {u"UsbHub", "n n n n", {u"1,2,3,4"}},
    {u"UsbCDCData", "n n n n", {u"1,2,3,4"}},
    {u"UsbSmartCard", "n n n n", {u"1,2,3,4"}},
    {u"UsbVideo", "n n n n", {u"1,2,3,4"}},
    {u"UsbDiagnostic", "n n n n", {u"1,2,3,4"}},
    {u"UsbWireless", "n n n n", {u"1,2,3,4"}},
    {u"UsbDeviceFirmwareUpdate", "n n n", {u"1,2,5"}},
    {u"UsbIrdaBridge", "n n n", {u"1,2,5"}},
    {u"UsbTestAndMeasurement", "n n n", {u"1,2,5"}},
    {u"UsbWwid", "n n n q", {u"1,2,3,AB", u"1,2,3,\"AB\"", u"1,2,3,\"", u"1,2,3"}},
    {u"Unit", "n", {u"0x2"}},
    {u"iSCSI",
     "s n n [CRC32C|None] [CRC32C|None] [None|CHAP_UNI|CHAP_BI] [TCP|UDP]",
     {u"iqn.x,1,0x0102,CRC32C,None,CHAP_UNI,TCP", u"iqn.x,1,0x0102,CRC32C,None,None,TCP",
      u"iqn.x,1,0x0102,None,None,CHAP_BI,UDP", u""}},
    {u"Vlan", "n", {u"4095", u"65536"}},
    {u"Dns", "d", {u"1.2.3.4,5.6.7.8", u"fe80::1", u"1.2.3.4,", u",1.2.3.4"}},
    {u"Uri", "s", {u"a,b", u"http://example.com/boot.efi", u""}},
    {u"Bluetooth", "m", {u"001122334455", u"0011"}},
    {u"Wi-Fi", "s", {u"HomeNetwork", u"0123456789012345678901234567890123456789", u""}},
    {u"BluetoothLE", "m n", {u"001122334455,1"}},
    {u"MediaPath", "n h", {u"4,4100", u"9,00", u"0x20,0102"}},
    {u"HD",
     "n [MBR|GPT] S n n",
     {u"1,MBR,0x1F,63,100", u"2,GPT," GUID_TEXT u",34,100", u"2,GPT,bad,34,100", u"3,7,x,0,0",
      u"1,mbr,1,2,3"}},
    {u"CDROM", "n n n", {u"2,0x10,0x20"}},
    {u"VenMedia", "g h", {GUID_TEXT u",01"}},
    {u"Media", "g", {GUID_TEXT}},
    {u"Fv", "g", {GUID_TEXT}},
    {u"FvFile", "g", {GUID_TEXT}},
    {u"Offset", "n n", {u"0x100", u"1,2"}},
    {u"RamDisk",
     "n n n g",
     {u"0x100,0x1FF,0," GUID_TEXT, u"0x100,0x1FF,0",
      u"1,2,3,77AB535A-45FC-624B-5560-F7B281D1F96E"}},
    {u"VirtualDisk", "n n n", {u"0x100,0x1FF,0"}},
    {u"VirtualCD", "n n n", {u"0x100,0x1FF,0,ignored"}},
    {u"PersistentVirtualDisk", "n n n", {u"1,2,3"}},
    {u"PersistentVirtualCD", "n n n", {u"1,2,3"}},
    {u"BbsPath", "n h", {u"1,0100000000", u"2,"}},
    {u"BBS",
     "[Floppy|HD|CDROM|PCMCIA|USB|Network] s n",
     {u"HD,Disk 0,0", u"Network,,0x10", u"7,x,0", u"HD,VirtScsi(0,3,0) Disk,0x0"}},
    {u"Sata", "n n n", {u"1,,0", u"1,0,0"}},
};
