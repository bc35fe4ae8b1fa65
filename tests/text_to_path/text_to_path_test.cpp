// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devicepath/from_text/node_parsing_table.h"
#include "devicepath/text_to_path.h"
#include "support/support.h"
#include "tests/common/case_names.h"
#include "tests/common/device_path_bytes.h"
#include "tests/common/device_path_texts.h"
#include "tests/common/driver_environment.h"

namespace {

// Checks the conversion of device path text to binary paths and to single nodes, comparing the
// bytes with hex dumps and the failure record field by field. Convert returns the bytes of a path
// and releases it, leaving the record in Result for the test to read. TearDown looks for blocks
// still in the pool, so every test built on this fixture is a leak check too, and a test that
// calls a converter directly must free what it gets. The strict conversion and failing allocations
// are tested against what Convert gives for the same text.
class TextToPath : public DriverEnvironment {
 protected:
  TextToPath() { CaptureFirmwareTables(); }
  void TearDown() override { EXPECT_TRUE(PoolClean(Firmware)); }

  // The converted path's bytes; empty when the conversion failed.
  std::vector<UINT8> Convert(const CHAR16 *Text) {
    // Result describes the latest call, so a test must read it before it converts another text.
    EFI_DEVICE_PATH_PROTOCOL *Path = TextToDevicePath(Text, &Result);
    if (Path == nullptr) return {};
    // The bytes are copied out first, since the path is gone once it is released.
    std::vector<UINT8> Bytes = PathBytes(Path);
    FreeBootPool(Path);
    return Bytes;
  }

  TEXT_TO_PATH_RESULT Result = {};
};

// Two nodes without an end node, so that a test can append what follows them: 12 bytes for
// PciRoot(0x0) and 6 for Pci(0x15,0x0), where the function byte comes before the device byte.
const char *const PciRootPci = "02 01 0C 00 D0 41 03 0A 00 00 00 00 01 01 06 00 00 15";

// An allocation that starts a conversion of its own, as a notify function running at that
// moment could: every node the nested conversion built, and whether it could be released.
struct NESTED_CONVERSIONS {
  // The firmware's own service. It must be set before the hook is installed, as the hook serves
  // every request through it.
  EFI_ALLOCATE_POOL Allocate = nullptr;
  // Set while the nested conversion runs. That conversion allocates through the same hook, which
  // would otherwise start another one without end.
  bool Running = false;
  // An empty entry stands for a nested conversion that gave null, and fails the later comparison.
  std::vector<std::vector<UINT8>> Nodes;
  std::vector<EFI_STATUS> Releases;
};
NESTED_CONVERSIONS Nested;

// Converts and releases a node of its own, then serves the request it was called for.
EFI_STATUS EFIAPI AllocateDuringANestedConversion(EFI_MEMORY_TYPE Type, UINTN Size, VOID **Buffer) {
  if (!Nested.Running) {
    Nested.Running = true;
    EFI_DEVICE_PATH_PROTOCOL *Node = TextToDeviceNode(u"Ctrl(0x5)", nullptr);
    Nested.Nodes.push_back(Node == nullptr ? std::vector<UINT8>() : NodeBytes(Node));
    // Calls the service directly to keep its status, which shows whether the nested node was a
    // valid block of its own.
    if (Node != nullptr) Nested.Releases.push_back(BootServicesTable->FreePool(Node));
    Nested.Running = false;
  }
  return Nested.Allocate(Type, Size, Buffer);
}

// The nested conversion builds its own node, which it can release, and the outer path comes
// out whole, whichever of the outer conversion's allocations it runs in (the long parameter
// text is copied to the pool while the path is being built, and the path grows for the IPv6
// nodes, whose bytes outnumber their characters).
TEST_F(TextToPath, AConversionDuringAnotherBuildsItsOwnNode) {
  const std::u16string Uri(300, u'u');
  const std::u16string Text = u"Pci(0x1,0x2)/Uri(" + Uri + u")/IPv6()/IPv6()";
  // The reference result, taken before the hook is in place.
  const std::vector<UINT8> Alone = Convert(Text.c_str());
  ASSERT_FALSE(Alone.empty());
  // Nested is a global, so what an earlier run may have left is dropped before the hook is
  // installed.
  Nested = {};
  Nested.Allocate = BootServicesTable->AllocatePool;
  BootServicesTable->AllocatePool = AllocateDuringANestedConversion;
  const std::vector<UINT8> During = Convert(Text.c_str());
  // Restored before the checks, since a failing ASSERT leaves the test at once and would leave the
  // hook installed.
  BootServicesTable->AllocatePool = Nested.Allocate;
  EXPECT_EQ(During, Alone);
  // Shows that the hook ran in several of the outer allocations; with no entries the loops below
  // would check nothing.
  ASSERT_GE(Nested.Nodes.size(), 3u);
  for (const std::vector<UINT8> &Node : Nested.Nodes)
    EXPECT_EQ(Node, HexBytes("01 05 08 00 05 00 00 00"));
  for (EFI_STATUS Status : Nested.Releases) EXPECT_EQ(Status, EFI_SUCCESS);
}

TEST_F(TextToPath, NodesJoinedAndEnded) {
  // Each node starts with type, subtype and a 16-bit little-endian length that counts its 4-byte
  // header: 0C 00 is 12 bytes, 06 00 is 6. The closing 7F FF 04 00 ends the whole path.
  EXPECT_EQ(Convert(u"PciRoot(0x0)/Pci(0x15,0x0)"),
            HexBytes("02 01 0C 00 D0 41 03 0A 00 00 00 00 01 01 06 00 00 15 7F FF 04 00"));
  EXPECT_EQ(Result.Status, EFI_SUCCESS);
  EXPECT_EQ(Result.Error, TEXT_TO_PATH_NO_ERROR);
}

TEST_F(TextToPath, InstancesAreSeparatedByEndOfInstance) {
  // The comma outside parentheses becomes 7F 01 04 00, which ends one instance; 7F FF appears only
  // once, at the very end.
  EXPECT_EQ(Convert(u"PciRoot(0x0)/Pci(0x15,0x0),PciRoot(0x1)"),
            HexBytes(std::string(PciRootPci) +
                     " 7F 01 04 00 02 01 0C 00 D0 41 03 0A 01 00 00 00 7F FF 04 00"));
}

TEST_F(TextToPath, TextWithoutParenthesesIsAFilePath) {
  // The file name has 18 characters and a NUL, so 38 bytes and the 4-byte header give the length
  // 0x2A. The decimal 63 and 100 appear as 3F and 64, each in 8 bytes.
  EXPECT_EQ(Convert(u"HD(1,MBR,0x1F,63,100)/\\EFI\\My Boot\\a.efi"),
            HexBytes("04 01 2A 00 01000000 3F00000000000000 6400000000000000"
                     " 1F000000 000000000000000000000000 01 01"
                     " 04 04 2A 00 5C00 4500 4600 4900 5C00 4D00 7900 2000 4200 6F00 6F00 7400"
                     " 5C00 6100 2E00 6500 6600 6900 0000 7F FF 04 00"));
  // A word without parentheses is no unknown keyword but a file name, whereas Bogus(1) is refused
  // in the error cases below.
  EXPECT_EQ(Convert(u"Bogus"), HexBytes("04 04 10 00 4200 6F00 6700 7500 7300 0000 7F FF 04 00"));
}

// Balanced parentheses are part of a parameter or a file name, with the commas and slashes
// between them: a BBS description and a file name as firmware writes them read back.
TEST_F(TextToPath, BalancedParenthesesBelongToTheParameterOrFileName) {
  // The description is 20 characters and a NUL; with the header and two 2-byte fields that makes
  // 29, or 0x1D. Its commas must not split it into further parameters.
  EXPECT_EQ(Convert(u"BBS(HD,VirtScsi(0,3,0) Disk,0x0)"),
            HexBytes("05 01 1D 00 0200 0000 56697274536373692830 2C332C302920 4469736B 00"
                     " 7F FF 04 00"));
  // The slash inside (1/2) stays in the name, while the comma outside starts a new instance. The
  // blank before that comma is dropped: 13 characters and a NUL, with the header, give 0x20.
  EXPECT_EQ(
      Convert(u"Pci(0,0)/\\a(1/2)\\b.efi ,\\c"),
      HexBytes("01 01 06 00 00 00 04 04 20 00 5C00 6100 2800 3100 2F00 3200 2900 5C00 6200"
               " 2E00 6500 6600 6900 0000 7F 01 04 00 04 04 0A 00 5C00 6300 0000 7F FF 04 00"));
}

TEST_F(TextToPath, BlanksAroundNodesAndBeforeParenthesesAreIgnored) {
  EXPECT_EQ(Convert(u" \tPciRoot(0x0) / Pci (0x15,0x0)\t"), Convert(u"PciRoot(0x0)/Pci(0x15,0x0)"));
  // The blank after the comma is not part of the name either, or the length would be 0x0C and not
  // 0x0A.
  EXPECT_EQ(Convert(u"Pci(0x15,0x0) , \\a"),
            HexBytes("01 01 06 00 00 15 7F 01 04 00 04 04 0A 00 5C00 6100 0000 7F FF 04 00"));
}

TEST_F(TextToPath, BlankTextIsTheEmptyPath) {
  // A lone end node is a successful conversion, unlike the empty vector that Convert returns on
  // failure.
  EXPECT_EQ(Convert(u""), HexBytes("7F FF 04 00"));
  EXPECT_EQ(Convert(u"  "), HexBytes("7F FF 04 00"));
}

TEST_F(TextToPath, KeywordsCompareWholeAndCaseSensitive) {
  // AcpiEx is a keyword too and begins this one, so matching by prefix would pick the wrong
  // parser.
  EXPECT_EQ(Convert(u"AcpiExp(PNP0A08,0,PCI0)"),
            HexBytes("02 02 17 00 D0 41 08 0A 00000000 00000000 00 50 43 49 30 00 00 7F FF 04 00"));
  EXPECT_TRUE(Convert(u"pci(0,0)").empty());
  EXPECT_EQ(Result.Error, TEXT_TO_PATH_UNKNOWN_KEYWORD);
  // The other way round, a text that is only the start of a keyword must not match it.
  EXPECT_TRUE(Convert(u"Pc(0,0)").empty());
  EXPECT_EQ(Result.Error, TEXT_TO_PATH_UNKNOWN_KEYWORD);
}

TEST_F(TextToPath, EveryFamilyJoins) {
  std::vector<UINT8> Expected = HexBytes(std::string(PciRootPci) +
                                         " 03 12 0A 00 0000 FFFF 0000"
                                         " 04 01 2A 00 01000000 3F00000000000000 6400000000000000"
                                         " 1F000000 000000000000000000000000 01 01"
                                         " 7F 01 04 00 03 1C 24 00 616263");
  // The last node has length 0x24: after the header, 32 bytes for the name, of which abc fills 3
  // and zeros the other 29.
  Expected.resize(Expected.size() + 29, 0);
  for (UINT8 Byte : HexBytes("7F FF 04 00")) Expected.push_back(Byte);
  // The empty second parameter of Sata comes out as FFFF, not as zero.
  EXPECT_EQ(Convert(u"PciRoot(0x0)/Pci(0x15,0x0)/Sata(0,,0)/HD(1,MBR,0x1F,63,100),Wi-Fi(abc)"),
            Expected);
}

struct ERROR_CASE {
  const CHAR16 *Text;
  TEXT_TO_PATH_ERROR Error;
  EFI_STATUS Status;
  // Counts from 0 through all instances: in Pci(0,0),Pci(1,0)/ the missing node after the slash
  // has index 2.
  UINTN NodeIndex;
  // Counts characters from 0 in the whole text, blanks included: in PciRoot(0)/ Bogus(1) the
  // keyword starts at 12.
  UINTN Position;
};

std::ostream &operator<<(std::ostream &Stream, const ERROR_CASE &Case) {
  // Handled first, because a string cannot be built from a null pointer.
  if (Case.Text == nullptr) return Stream << "null text";
  const std::u16string Text(Case.Text);
  return Stream << std::string(Text.begin(), Text.end());
}

class TextToPathErrors : public TextToPath, public testing::WithParamInterface<ERROR_CASE> {};

TEST_P(TextToPathErrors, NameTheNodeAndThePosition) {
  const ERROR_CASE &Case = GetParam();
  // Convert comes first, as it fills the Result that the other checks read.
  EXPECT_TRUE(Convert(Case.Text).empty());
  EXPECT_EQ(Result.Error, Case.Error);
  EXPECT_EQ(Result.Status, Case.Status);
  EXPECT_EQ(Result.NodeIndex, Case.NodeIndex);
  EXPECT_EQ(Result.Position, Case.Position);
  ASSERT_NE(Result.Message, nullptr);
  EXPECT_STRNE(Result.Message, "");
}

// An unclosed parenthesis is reported where it opens: Pci(1,(2) gives 3, as the inner one is
// closed. A surplus closing one is reported at itself, at 8 in Pci(1,2)). An empty node is placed
// right after its separator, even when blanks follow, so a trailing slash gives the length of the
// text.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, TextToPathErrors,
    testing::Values(
        ERROR_CASE{u"Pci(0x1F", TEXT_TO_PATH_UNBALANCED_PARENTHESIS, EFI_INVALID_PARAMETER, 0, 3},
        ERROR_CASE{u"Bogus(1)", TEXT_TO_PATH_UNKNOWN_KEYWORD, EFI_NOT_FOUND, 0, 0},
        ERROR_CASE{u"PciRoot(0)/ Bogus(1)", TEXT_TO_PATH_UNKNOWN_KEYWORD, EFI_NOT_FOUND, 1, 12},
        ERROR_CASE{u"PciRoot(0)/Pci(0x1F", TEXT_TO_PATH_UNBALANCED_PARENTHESIS,
                   EFI_INVALID_PARAMETER, 1, 14},
        ERROR_CASE{u"Pci(1,2))", TEXT_TO_PATH_UNBALANCED_PARENTHESIS, EFI_INVALID_PARAMETER, 0, 8},
        ERROR_CASE{u"Pci)1,2(", TEXT_TO_PATH_UNBALANCED_PARENTHESIS, EFI_INVALID_PARAMETER, 0, 3},
        ERROR_CASE{u"Pci(1,(2)", TEXT_TO_PATH_UNBALANCED_PARENTHESIS, EFI_INVALID_PARAMETER, 0, 3},
        ERROR_CASE{u"Pci(1,(2)))", TEXT_TO_PATH_UNBALANCED_PARENTHESIS, EFI_INVALID_PARAMETER, 0,
                   10},
        ERROR_CASE{u"\\a(1/b", TEXT_TO_PATH_UNBALANCED_PARENTHESIS, EFI_INVALID_PARAMETER, 0, 2},
        ERROR_CASE{u"\\a(1))/b", TEXT_TO_PATH_UNBALANCED_PARENTHESIS, EFI_INVALID_PARAMETER, 0, 5},
        ERROR_CASE{u"Pci(1,2) x/Pci(0,0)", TEXT_TO_PATH_TEXT_AFTER_NODE, EFI_INVALID_PARAMETER, 0,
                   9},
        ERROR_CASE{u"(1,2)", TEXT_TO_PATH_UNKNOWN_KEYWORD, EFI_NOT_FOUND, 0, 0},
        ERROR_CASE{u"PciRoot(0)//Pci(1,0)", TEXT_TO_PATH_EMPTY_NODE, EFI_INVALID_PARAMETER, 1, 11},
        ERROR_CASE{u"PciRoot(0)/ \t/Pci(1,0)", TEXT_TO_PATH_EMPTY_NODE, EFI_INVALID_PARAMETER, 1,
                   11},
        ERROR_CASE{u"PciRoot(0)/", TEXT_TO_PATH_EMPTY_NODE, EFI_INVALID_PARAMETER, 1, 11},
        ERROR_CASE{u"/Pci(1,0)", TEXT_TO_PATH_EMPTY_NODE, EFI_INVALID_PARAMETER, 0, 0},
        ERROR_CASE{u"PciRoot(0),,Pci(1,0)", TEXT_TO_PATH_EMPTY_NODE, EFI_INVALID_PARAMETER, 1, 11},
        ERROR_CASE{u"Pci(0,0),Pci(1,0)/", TEXT_TO_PATH_EMPTY_NODE, EFI_INVALID_PARAMETER, 2, 18},
        ERROR_CASE{nullptr, TEXT_TO_PATH_INVALID_TEXT, EFI_INVALID_PARAMETER, 0, 0}),
    CaseNumberedBy(&ERROR_CASE::Text));

TEST_F(TextToPath, ParserGivingNullIsAnError) {
  // Two hex digits make one byte, so the data is 65532 bytes; with the 4-byte header that is
  // 65536, one more than a 16-bit length can hold.
  const std::u16string Text = u"Pci(0,0)/HardwarePath(1," + std::u16string(2 * 65532, u'A') + u")";
  EXPECT_TRUE(Convert(Text.c_str()).empty());
  EXPECT_EQ(Result.Error, TEXT_TO_PATH_NODE_NOT_BUILT);
  EXPECT_EQ(Result.NodeIndex, 1u);
  // Pci(0,0) takes characters 0 to 7 and the slash is 8, so the failing node starts at 9.
  EXPECT_EQ(Result.Position, 9u);
}

// A node whose content the 16-bit Length cannot count is refused whole, whatever part of the
// text makes it too long; none is cut short.
TEST_F(TextToPath, ContentBeyondTheLengthFieldIsRefused) {
  const std::u16string Guid = u"8C8CE578-8A3D-4F1C-9935-896185C32DD3";
  const std::u16string Long(65532, u'a');
  // Several texts are only just too long: 65532 characters of Uri and the header make 65536, as do
  // the header, a 16-byte GUID and 65516 bytes of VenHw data. UsbWwid and the file name store two
  // bytes per character, so about half as many characters are enough.
  const std::u16string Texts[] = {
      u"Uri(" + std::u16string(70000, u'u') + u")",
      u"Uri(" + Long + u")",
      u"HardwarePath(1," + std::u16string(2 * 65532, u'A') + u")",
      u"VenHw(" + Guid + u"," + std::u16string(2 * 65516, u'B') + u")",
      u"AcpiEx(PNP0A03,0,0," + Long + u",b,c)",
      u"iSCSI(" + Long + u",0,0,None,None,None,TCP)",
      u"UsbWwid(0x1,0x2,0x3," + std::u16string(32768, u's') + u")",
      u"BBS(HD," + Long + u",0x0)",
      u"\\" + std::u16string(32766, u'f'),
  };
  for (const std::u16string &Text : Texts) {
    // The good node in front gives the refused one index 1 and has to be released along with the
    // rest of the path.
    EXPECT_TRUE(Convert((u"Pci(0,0)/" + Text).c_str()).empty()) << Text.size();
    EXPECT_EQ(Result.Error, TEXT_TO_PATH_NODE_NOT_BUILT) << Text.size();
    EXPECT_EQ(Result.NodeIndex, 1u) << Text.size();
  }
}

// Narrows a text for failure messages, one char per character, which suits the plain ASCII texts
// used here. Text must not be null.
std::string Shown(const CHAR16 *Text) {
  std::string Out;
  for (; *Text != 0; Text++) Out += (char)*Text;
  return Out;
}

struct STRICT_CASE {
  const CHAR16 *Text;
  TEXT_TO_PATH_ERROR Error;
  UINTN NodeIndex;
  UINTN Position;  // the parameter at fault
};

// What the lenient conversion changes to fit (and still converts), the strict one refuses at
// the parameter; what fits converts to the same bytes either way.
TEST_F(TextToPath, StrictConversionRefusesWhatTheLenientOneChanges) {
  // The position is the first character of the parameter, not of the node. In
  // PciRoot(0x0)/Pci(0x1F,0x1FF) the second node starts at 13 and its second parameter at 22; that
  // is the one reported, because 0x1F fits in a byte and 0x1FF does not.
  const STRICT_CASE Cases[] = {
      {u"Pci(0x100,0x0)", TEXT_TO_PATH_NUMBER_TOO_LARGE, 0, 4},
      {u"PciRoot(0x0)/Pci(0x1F,0x1FF)", TEXT_TO_PATH_NUMBER_TOO_LARGE, 1, 22},
      {u"Ctrl(99999999999999999999999)", TEXT_TO_PATH_NUMBER_TOO_LARGE, 0, 5},
      {u"Path(0x101,1)", TEXT_TO_PATH_NUMBER_TOO_LARGE, 0, 5},
      {u"Pci(1z,0)", TEXT_TO_PATH_MALFORMED_NUMBER, 0, 4},
      {u"IPv4(999.1.1.1)", TEXT_TO_PATH_MALFORMED_ADDRESS, 0, 5},
      {u"IPv6(12345::1)", TEXT_TO_PATH_MALFORMED_ADDRESS, 0, 5},
      {u"VenHw(bad,01)", TEXT_TO_PATH_MALFORMED_GUID, 0, 6},
  };
  for (const STRICT_CASE &Case : Cases) {
    TEXT_TO_PATH_RESULT Strict = {};
    EXPECT_EQ(TextToDevicePathStrict(Case.Text, &Strict), nullptr) << Shown(Case.Text);
    EXPECT_EQ(Strict.Error, Case.Error) << Shown(Case.Text);
    EXPECT_EQ(Strict.Status, EFI_INVALID_PARAMETER) << Shown(Case.Text);
    EXPECT_EQ(Strict.NodeIndex, Case.NodeIndex) << Shown(Case.Text);
    EXPECT_EQ(Strict.Position, Case.Position) << Shown(Case.Text);
    // The same text must still convert leniently, which shows that the strictness alone made it
    // fail.
    EXPECT_FALSE(Convert(Case.Text).empty()) << Shown(Case.Text);
  }
  // These sit at the edge of what fits: 0xFF is the largest byte and 4294967295 the largest 32-bit
  // number. Blanks around a number and empty parameters are no fault either.
  for (const CHAR16 *Text : {u"Pci(0x1F,0x7)", u"Pci( 0x1F , 7 )", u"Pci(0xFF,)",
                             u"Ctrl(4294967295)", u"IPv4(192.168.0.1)", u"IPv4()",
                             u"VenHw(8C8CE578-8A3D-4F1C-9935-896185C32DD3,01)", u"\\EFI\\a.efi"}) {
    TEXT_TO_PATH_RESULT Strict = {};
    EFI_DEVICE_PATH_PROTOCOL *Path = TextToDevicePathStrict(Text, &Strict);
    ASSERT_NE(Path, nullptr) << Shown(Text) << ": " << Strict.Message;
    EXPECT_EQ(PathBytes(Path), Convert(Text)) << Shown(Text);
    FreeBootPool(Path);
  }
}

// A text of up to 255 characters is copied once, whole, for its parsers, a longer one node by
// node: either way the path is the same, and a strict fault is placed in the whole text.
TEST_F(TextToPath, ShortAndLongTextsConvertAlike) {
  const std::u16string Nodes = u"PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)";
  const std::vector<UINT8> Expected = Convert(Nodes.c_str());
  ASSERT_FALSE(Expected.empty());
  const std::u16string Faulty = u"Pci(0x100,0x0)";
  // 254 and 255 lie on one side of the change in copying, 256 and 300 on the other.
  for (const size_t Length : {254, 255, 256, 300}) {
    // Blanks after the last node are ignored, so they change the length of the text but not its
    // path.
    const std::u16string Text = Nodes + std::u16string(Length - Nodes.size(), u' ');
    EXPECT_EQ(Convert(Text.c_str()), Expected) << Length;
    // Here the blanks go in front, so that the fault moves along with the length.
    const std::u16string Padded = std::u16string(Length - Faulty.size(), u' ') + Faulty;
    TEXT_TO_PATH_RESULT Strict = {};
    EXPECT_EQ(TextToDevicePathStrict(Padded.c_str(), &Strict), nullptr) << Length;
    EXPECT_EQ(Strict.Error, TEXT_TO_PATH_NUMBER_TOO_LARGE) << Length;
    // The faulty text has 14 characters and its first parameter starts at 4, so for a length of
    // 256 the position is 242 + 4 = 246.
    EXPECT_EQ(Strict.Position, Length - Faulty.size() + 4) << Length;
  }
}

TEST_F(TextToPath, OverLongTextIsRefused) {
  // One character over the limit. Without parentheses it would otherwise count as a file name, so
  // the error must come from the length.
  const std::u16string Text(TEXT_LENGTH_LIMIT + 1, u'a');
  EXPECT_TRUE(Convert(Text.c_str()).empty());
  EXPECT_EQ(Result.Error, TEXT_TO_PATH_INVALID_TEXT);
}

TEST_F(TextToPath, ResultRecordIsOptional) {
  EFI_DEVICE_PATH_PROTOCOL *Path = TextToDevicePath(u"Pci(0,0)", nullptr);
  ASSERT_NE(Path, nullptr);
  FreeBootPool(Path);
  // A failing text matters here too, as that is when the converter has an error to record and no
  // record to write it to.
  EXPECT_EQ(TextToDevicePath(u"Pci(0,0", nullptr), nullptr);
}

// Every allocation of a conversion fails in turn: each gives null and leaks nothing, until the
// conversion needs no more than the firmware gives.
TEST_F(TextToPath, AllocationFailuresLeakNothing) {
  const CHAR16 *Text = u"PciRoot(0x0)/Pci(0x15,0x0)/AcpiAdr(1,2,3),\\EFI\\BOOT\\BOOTX64.EFI";
  const std::vector<UINT8> Expected = Convert(Text);
  ASSERT_FALSE(Expected.empty());
  bool Converted = false;
  // Failing number N reaches the Nth allocation; once N is beyond the last one the conversion
  // succeeds and the loop ends. The bound of 100 stops a conversion that never does.
  for (uint64_t Failing = 1; !Converted && Failing < 100; Failing++) {
    // Drops the failure set for the previous round before the next one is set.
    Firmware.ClearAllocationFailures();
    Firmware.FailNthAllocation(Failing);
    const std::vector<UINT8> Bytes = Convert(Text);
    Converted = !Bytes.empty();
    if (Converted) {
      EXPECT_EQ(Bytes, Expected);
    } else {
      // Both errors are accepted, since the refused allocation may be the converter's own or one
      // made while a node is built; the status must be the same for either.
      EXPECT_TRUE(Result.Error == TEXT_TO_PATH_OUT_OF_RESOURCES ||
                  Result.Error == TEXT_TO_PATH_NODE_NOT_BUILT)
          << "allocation " << Failing;
      EXPECT_EQ(Result.Status, EFI_OUT_OF_RESOURCES);
    }
    EXPECT_TRUE(PoolClean(Firmware)) << "allocation " << Failing;
  }
  // Without this, a loop that ran to its bound would pass without having seen a success.
  EXPECT_TRUE(Converted);
}

TEST_F(TextToPath, ParserGetsAWritableCopyAndTheTextStaysAsItWas) {
  // The parameters are written 3,4 but stored as 04 03, function before device.
  std::u16string Text = u"AcpiAdr(1,2)/Pci(3,4)";
  const std::u16string Original = Text;
  EXPECT_EQ(Convert(Text.c_str()),
            HexBytes("02 03 0C 00 01000000 02000000 01 01 06 00 04 03 7F FF 04 00"));
  EXPECT_EQ(Text, Original);
}

// Does for a single node what Convert does for a path, with the same Result and leak check. The
// bytes are those of the node alone, with no end node after it.
class TextToNode : public TextToPath {
 protected:
  std::vector<UINT8> ConvertNode(const CHAR16 *Text) {
    EFI_DEVICE_PATH_PROTOCOL *Node = TextToDeviceNode(Text, &Result);
    if (Node == nullptr) return {};
    std::vector<UINT8> Bytes = NodeBytes(Node);
    FreeBootPool(Node);
    return Bytes;
  }
};

TEST_F(TextToNode, OneNodeWithoutEnd) {
  EXPECT_EQ(ConvertNode(u" Pci(0x15,0x0) "), HexBytes("01 01 06 00 00 15"));
  EXPECT_EQ(ConvertNode(u"\\a"), HexBytes("04 04 0A 00 5C00 6100 0000"));
}

// The converter hands each parser the commas it found while scanning; the node is the one the
// keyword's published parser builds from the same parameters, splitting them itself: for every
// keyword's text, and for parameter lists with empty parameters, parentheses and more commas
// than the scan keeps.
TEST_F(TextToNode, ScannedCommasSplitAsTheParserDoes) {
  // Each text must have its closing parenthesis as the last character, because the parameters are
  // cut out by position below.
  std::vector<std::u16string> Texts = KeywordNodeTexts();
  for (const char16_t *Keyword : {u"Pci", u"HD", u"SAS", u"UsbClass", u"UsbAudio", u"IPv6",
                                  u"iSCSI", u"BBS", u"AcpiEx", u"Uart", u"UsbWwid", u"Path"}) {
    // Only commas outside inner parentheses separate: a(b,c),d(e,(f,g)),h is three parameters.
    // Lists that make no sense for a keyword are welcome, since only agreement between the two
    // ways is checked.
    for (const char16_t *Parameters :
         {u"", u",", u"1,,3", u",,,,,,,,,,,,", u"1,2,3,4,5,6,7,8,9,10,11,12",
          u"a(b,c),d(e,(f,g)),h", u"0x1,2", u"1,GPT,x,1,2", u"1,MBR,0x12,(,),3,4,5,6,7,8,9"}) {
      Texts.push_back(std::u16string(Keyword) + u"(" + Parameters + u")");
    }
  }
  for (const std::u16string &Text : Texts) {
    SCOPED_TRACE(std::string(Text.begin(), Text.end()));
    const size_t Open = Text.find(u'(');
    // Open is also the length of the keyword, as the text starts with it.
    const NODE_PARSER Parser = FindNodeParser(Text.c_str(), Open);
    ASSERT_NE(Parser, nullptr);
    // Leaves out the keyword and both parentheses: Pci(1,2) has 8 characters and Open is 3, so 3
    // characters are taken from 4 on, giving 1,2.
    std::u16string Parameters = Text.substr(Open + 1, Text.size() - Open - 2);
    // The parser gets a string of its own that it may write to, so Text is still whole for the
    // converter.
    EFI_DEVICE_PATH_PROTOCOL *Alone = Parser(Parameters.data());
    // A parser that gives null is matched by the empty vector of a failed ConvertNode, so both
    // ways must also refuse the same lists.
    const std::vector<UINT8> Expected = Alone == nullptr ? std::vector<UINT8>() : NodeBytes(Alone);
    if (Alone != nullptr) FreeBootPool(Alone);
    EXPECT_EQ(ConvertNode(Text.c_str()), Expected);
  }
}

TEST_F(TextToNode, Errors) {
  EXPECT_TRUE(ConvertNode(u"Pci(1,0)/Pci(2,0)").empty());
  EXPECT_EQ(Result.Error, TEXT_TO_PATH_NOT_ONE_NODE);
  // Points at the slash, the first character beyond the one node that is allowed.
  EXPECT_EQ(Result.Position, 8u);
  // Blank text is an empty path for Convert, but there is no such thing as an empty node.
  EXPECT_TRUE(ConvertNode(u"").empty());
  EXPECT_EQ(Result.Error, TEXT_TO_PATH_EMPTY_NODE);
  EXPECT_TRUE(ConvertNode(u"Pci(0x1F").empty());
  EXPECT_EQ(Result.Error, TEXT_TO_PATH_UNBALANCED_PARENTHESIS);
  EXPECT_EQ(Result.Position, 3u);
  EXPECT_TRUE(ConvertNode(u"Bogus(1)").empty());
  EXPECT_EQ(Result.Error, TEXT_TO_PATH_UNKNOWN_KEYWORD);
  EXPECT_TRUE(ConvertNode(nullptr).empty());
  EXPECT_EQ(Result.Error, TEXT_TO_PATH_INVALID_TEXT);
  // Comes last, because allocations are refused from here on.
  Firmware.FailAllocationsAfter(0);
  EXPECT_TRUE(ConvertNode(u"Pci(0,0)").empty());
  EXPECT_EQ(Result.Status, EFI_OUT_OF_RESOURCES);
}

}  // namespace
