// SPDX-License-Identifier: MIT
// devpath as a boot-entry tool, run as a user runs it: boot over a folder of efivarfs files,
// make-load-option, tolerant decoding, --json, strict UTF-8 text input. Every fixture is built
// here, the load options by make-load-option itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/program_run.h"
#include "tests/common/test_files.h"

namespace {

using namespace std::string_literals;

// Runs the built devpath program with command lines and standard input, then compares its exit
// code, standard output and standard error with the expected text. The fixture gives a test its
// own folder: WriteUint16s and WriteFile put raw variables there, while MakeOption has the tool
// write load options, so a fault in make-load-option can also fail tests of boot and load-option.
// Variables must be written before the run that reads them, and a test that runs the tool twice
// sees the folder as left by its earlier steps. The plain TEST cases need no folder and pass their
// input as arguments, on standard input or in a temporary file.
const char GlobalGuid[] = "-8be4df61-93ca-11d2-aa0d-00e098032b8c";
// Spelled just as the tool prints it, with an upper-case GUID and hexadecimal numbers, so the one
// string serves as input to --path and as expected output.
const char DiskPath[] =
    "HD(1,GPT,5E2B3D1A-8C9F-4D2E-9A7B-1C2D3E4F5A6B,0x800,0x100000)/\\EFI\\BOOT\\BOOTX64.EFI";

// Arguments is one command line in shell syntax: the tests rely on quotes and $(printf ...) in it
// being expanded. Input becomes the tool's standard input, which matters where the arguments name
// "-" as the file.
PROGRAM_RUN RunDevpath(const std::string &Arguments, const std::string &Input = "") {
  return RunProgram("tools/devpath", Arguments, Input);
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the tool
// sees the whole file. An existing file is truncated first. A failed open or write is not reported
// here; it shows up only in the expectations that follow.
void WriteFile(const std::string &Name, const std::string &Bytes) {
  std::ofstream(Name, std::ios::binary) << Bytes;
}

// A folder of efivarfs files of its own, removed at the end.
class EfivarFolder : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep the folders apart when tests run at the same time in
    // several processes.
    Folder = testing::TempDir() + "efivars_" + std::to_string(getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(Folder);
  }
  // Runs after a failed assertion too. remove_all deletes a symbolic link itself and not its
  // target, which matters for the link to /dev/zero made in one test.
  void TearDown() override { std::filesystem::remove_all(Folder); }

  // GlobalGuid begins with its own dash, so Boot0001 becomes "Boot0001-8be4df61-...", the name
  // efivarfs would use.
  std::string File(const std::string &Name) const { return Folder + "/" + Name + GlobalGuid; }

  // A variable of UINT16 values, with the attribute word efivarfs puts in front.
  void WriteUint16s(const std::string &Name, const std::vector<unsigned> &Values) const {
    // The s suffix keeps the three NUL bytes; as a plain C string the literal would end after
    // 0x07. The word is little-endian 7: non-volatile, boot service access and runtime access.
    std::string Bytes = "\x07\x00\x00\x00"s;
    // Low byte first, as UEFI stores a UINT16: 0xFFFE is written as FE FF. Values must fit in 16
    // bits, since higher bits would be lost in the cast to char.
    for (unsigned Value : Values) Bytes += {(char)(Value & 0xFF), (char)(Value >> 8)};
    WriteFile(File(Name), Bytes);
  }

  // A load option built by make-load-option.
  void MakeOption(const std::string &Name, const std::string &Arguments) const {
    // --efivarfs puts the four-byte attribute word in front of the option, so the file has the
    // same layout as those WriteUint16s makes.
    const PROGRAM_RUN Run =
        RunDevpath("make-load-option --efivarfs --out " + File(Name) + " " + Arguments);
    // ASSERT_EQ leaves only this helper, not the calling test; the test goes on without the
    // variable and will usually fail again further down.
    ASSERT_EQ(Run.ExitCode, 0) << Name << ": " << Run.Err;
  }

  std::string Folder;
};

// The order of the lines is what counts: entries named in BootOrder come first, in that order,
// then Boot000A, which is in no order. Boot0001 is made with CATEGORY_BOOT alone, so it lacks
// ACTIVE and shows a space where the others show a star. Driver0001 must stay out until --all is
// given.
TEST_F(EfivarFolder, BootListsTheConfigurationInBootOrderWithActiveMarks) {
  WriteUint16s("BootCurrent", {0x0003});
  WriteUint16s("Timeout", {5});
  WriteUint16s("BootOrder", {0x0003, 0x0000, 0x0001});
  MakeOption("Boot0000", "--description Windows --path 'PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0,0,0)'");
  MakeOption("Boot0001",
             "--description PXE --attributes CATEGORY_BOOT "
             "--path 'PciRoot(0x0)/Pci(0x3,0x0)/MAC(525400123456,0x1)' --optional-data 52,43");
  MakeOption("Boot0003",
             "--description 'USB boot' --path '"s + DiskPath + "' --optional-text 'quiet splash'");
  MakeOption("Boot000A",
             "--description Shell --attributes ACTIVE,CATEGORY_APP --path "
             "'Fv(7CB8BDC9-F8EB-4F34-AAEA-3EE4AF6516A1)/"
             "FvFile(7C04A583-9E3E-4F1C-AD65-E05268D0B4D1)'");
  MakeOption("Driver0001", "--description Driver --path 'PciRoot(0x0)/Pci(0x2,0x0)'");
  WriteUint16s("DriverOrder", {0x0001});
  // Not of the global variable GUID: not a boot entry.
  WriteFile(Folder + "/Boot0009-00000000-0000-0000-0000-000000000000", "\x07\x00\x00\x00"s);

  PROGRAM_RUN Run = RunDevpath("boot " + Folder);
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  EXPECT_EQ(Run.Err, "");
  const std::string Listing =
      "BootCurrent: 0003\n"
      "Timeout: 5 seconds\n"
      "BootOrder: 0003,0000,0001\n"
      "Boot0003* USB boot\t"s +
      DiskPath +
      "\t\"quiet splash\"\n"
      "Boot0000* Windows\tPciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0x0,0x0)\n"
      "Boot0001  PXE\tPciRoot(0x0)/Pci(0x3,0x0)/MAC(525400123456,0x1)\t52 43\n"
      "Boot000A* Shell\tFv(7CB8BDC9-F8EB-4F34-AAEA-3EE4AF6516A1)/"
      "FvFile(7C04A583-9E3E-4F1C-AD65-E05268D0B4D1)\n";
  EXPECT_EQ(Run.Out, Listing);

  // BootNext where set, and the entry it names marked; the other kinds with --all.
  WriteUint16s("BootNext", {0x0001});
  Run = RunDevpath("boot --all " + Folder);
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  std::string Marked = Listing;
  // The searched text is six characters before its newline (a tab, "52", a space and "43"), so +6
  // puts the mark at the end of Boot0001's line, ahead of the line break.
  Marked.insert(Marked.find("\t52 43\n") + 6, "\t(BootNext)");
  // The expected text is cut at the first "BootOrder" because the BootNext line belongs between
  // Timeout and BootOrder; the driver lines follow after the boot entries.
  EXPECT_EQ(Run.Out, Marked.substr(0, Marked.find("BootOrder")) + "BootNext: 0001\n" +
                         Marked.substr(Marked.find("BootOrder")) +
                         "DriverOrder: 0001\n"
                         "Driver0001* Driver\tPciRoot(0x0)/Pci(0x2,0x0)\n");
}

// One bad variable must not hide the others: the listing goes on to Boot0001, and only the exit
// code and the bad variable's own line tell of the failure.
TEST_F(EfivarFolder, AVariableThatCannotBeDecodedIsListedWithItsReason) {
  WriteUint16s("BootOrder", {0x0002, 0x0001});
  MakeOption("Boot0001", "--description Good --path 'PciRoot(0x0)'");
  // Ten bytes: the variable's attributes (4), the option's attributes (4) and a list length of
  // 0x40 (2). The description would start at byte 10, where the file ends, hence offset 0xa in the
  // message; offsets count from the start of the file, attribute word included.
  WriteFile(File("Boot0002"), "\x07\x00\x00\x00\x01\x00\x00\x00\x40\x00"s);
  // After the four attribute bytes a single byte is left, which is the "1 bytes" of the message.
  WriteFile(File("BootCurrent"), "\x07\x00\x00\x00\x01"s);
  const PROGRAM_RUN Run = RunDevpath("boot " + Folder);
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_EQ(Run.Out,
            "BootCurrent: (cannot decode: 1 bytes, not one UINT16)\n"
            "BootOrder: 0002,0001\n"
            "Boot0002  (cannot decode: description at offset 0xa has no terminating NUL)\n"
            "Boot0001* Good\tPciRoot(0x0)\n");
  EXPECT_EQ(RunDevpath("boot " + Folder + "/none").Err,
            "devpath: cannot read " + Folder + "/none: No such file or directory\n");
}

// UEFI: a Timeout of 0xFFFF waits for a key, without a countdown.
TEST_F(EfivarFolder, TimeoutShowsItsSeconds) {
  const struct {
    unsigned Value;
    const char *Line;
  } Cases[] = {{0, "Timeout: 0 seconds\n"},
               {0xFFFE, "Timeout: 65534 seconds\n"},
               {0xFFFF, "Timeout: wait indefinitely\n"}};
  for (const auto &Case : Cases) {
    // Overwrites the same variable in each turn, so the folder holds just this one and the listing
    // is a single line.
    WriteUint16s("Timeout", {Case.Value});
    const PROGRAM_RUN Run = RunDevpath("boot " + Folder);
    EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
    EXPECT_EQ(Run.Out, Case.Line);
    // JSON keeps the raw number even for 0xFFFF; the words "wait indefinitely" belong to the
    // listing alone.
    EXPECT_EQ(nlohmann::json::parse(RunDevpath("boot --json " + Folder).Out)["Timeout"],
              Case.Value);
  }
}

// efivarfs names a GUID in lower case; a copied folder may hold the same variable again under
// an upper-case GUID, and neither file may silently win.
TEST_F(EfivarFolder, TwoFilesWhoseGuidsDifferOnlyInCaseAreReported) {
  MakeOption("Boot0001", "--description Lower --path 'PciRoot(0x0)'");
  std::string Upper = GlobalGuid;
  // Digits and dashes pass through toupper unchanged. The cast to unsigned char is needed because
  // toupper is undefined for negative values other than EOF.
  for (char &Character : Upper) Character = (char)std::toupper((unsigned char)Character);
  // Needs a case-sensitive file system, where the two names are different files. The contents are
  // identical, so the report rests on the names and not on differing data.
  std::filesystem::copy_file(File("Boot0001"), Folder + "/Boot0001" + Upper);
  MakeOption("Boot0002", "--description Alone --path 'PciRoot(0x1)'");
  const PROGRAM_RUN Run = RunDevpath("boot " + Folder);
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_EQ(Run.Out,
            "Boot0001  (cannot decode: 2 files hold this variable, their GUIDs differing "
            "only in case: Boot0001"s +
                Upper + ", Boot0001" + GlobalGuid +
                ")\n"
                "Boot0002* Alone\tPciRoot(0x1)\n");
}

TEST_F(EfivarFolder, AFileThatIsNotARegularFileIsNotRead) {
  MakeOption("Boot0001", "--description Good --path 'PciRoot(0x0)'");
  // Opening a FIFO for reading normally blocks until a writer comes, and there is none here; a
  // tool that simply opened it would hang the test.
  ASSERT_EQ(mkfifo(File("Boot0002").c_str(), 0600), 0);
  // Reading /dev/zero has no end. PK is not a boot variable, and the expected output does not
  // mention it at all.
  std::filesystem::create_symlink("/dev/zero", File("PK"));
  const PROGRAM_RUN Run = RunDevpath("boot " + Folder);
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_EQ(Run.Out, "Boot0001* Good\tPciRoot(0x0)\nBoot0002  (cannot decode: cannot read " +
                         File("Boot0002") + ": not a regular file)\n");
}

// A description or file name may hold any character; a listing shows control characters
// escaped, so an entry cannot print lines that look like other entries or drive the terminal.
TEST_F(EfivarFolder, ControlCharactersInAnEntryAreShownEscaped) {
  // The backslashes are undone twice: C++ turns \\n into \n, and printf turns that into a line
  // break. The path's \\\\EFI likewise reaches the tool as \EFI. The shell strips only trailing
  // line breaks from $(...), so those in the middle survive.
  MakeOption("Boot0001",
             "--description \"$(printf 'Evil\\tPciRoot(0x0)\\nBoot0000* Windows\\033[2J')\" "
             "--path \"$(printf 'PciRoot(0x0)/\\\\EFI\\nBoot0002* X')\"");
  PROGRAM_RUN Run = RunDevpath("boot " + Folder);
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  // The real tab before the path is the listing's own separator; the tab inside the description
  // appears as \x09, so the two cannot be confused.
  EXPECT_EQ(Run.Out,
            "Boot0001* Evil\\x09PciRoot(0x0)\\x0ABoot0000* Windows\\x1B[2J"
            "\tPciRoot(0x0)/\\EFI\\x0ABoot0002* X\n");
  Run = RunDevpath("load-option " + File("Boot0001"));
  EXPECT_NE(Run.Out.find("Description: Evil\\x09PciRoot(0x0)\\x0ABoot0000* Windows\\x1B[2J\n"),
            std::string::npos)
      << Run.Out;
  EXPECT_NE(Run.Out.find("File path 0: PciRoot(0x0)/\\EFI\\x0ABoot0002* X\n"), std::string::npos)
      << Run.Out;
  // The machine-readable form keeps the text exactly.
  Run = RunDevpath("load-option --json " + File("Boot0001"));
  EXPECT_EQ(nlohmann::json::parse(Run.Out)["description"],
            "Evil\tPciRoot(0x0)\nBoot0000* Windows\x1b[2J");
}

// Characters that reorder or break the text around them are escaped as control characters are.
TEST_F(EfivarFolder, BidirectionalAndLineSeparatorCharactersAreShownEscaped) {
  // printf takes octal here: \342\200\256 is E2 80 AE, U+202E (right-to-left override), and
  // \342\200\250 is E2 80 A8, U+2028 (line separator).
  MakeOption("Boot0001",
             "--description \"$(printf 'Safe\\342\\200\\256exe.txt\\342\\200\\250Boot0000')\" "
             "--path 'PciRoot(0x0)' --optional-text \"$(printf 'a\\342\\200\\256b')\"");
  PROGRAM_RUN Run = RunDevpath("boot " + Folder);
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  EXPECT_EQ(Run.Out, "Boot0001* Safe\\u202Eexe.txt\\u2028Boot0000\tPciRoot(0x0)\t\"a\\u202Eb\"\n");
  Run = RunDevpath("load-option " + File("Boot0001"));
  EXPECT_NE(Run.Out.find("Description: Safe\\u202Eexe.txt\\u2028Boot0000\n"), std::string::npos)
      << Run.Out;
  EXPECT_NE(Run.Out.find("Optional text: a\\u202Eb\n"), std::string::npos) << Run.Out;
  Run = RunDevpath("load-option --json " + File("Boot0001"));
  // The literal is split because a hex escape takes in every hex digit that follows: \xae would
  // swallow the "e" of "exe", and \xa8 the "B" of "Boot0000".
  EXPECT_EQ(nlohmann::json::parse(Run.Out)["description"],
            "Safe\xe2\x80\xae"
            "exe.txt\xe2\x80\xa8"
            "Boot0000");
}

// The messages quote what was given escaped, the caret still under the character it marks.
// make-load-option writes the entry for the device the text names, or none: a number too large
// for its field is an error at its place, where from-text reads the same text leniently.
TEST(DevpathMakeLoadOption, RefusesANumberTooLargeForItsField) {
  // 0x100 does not fit the one-byte device field of a Pci node. It starts at character 17, counted
  // from 0: "PciRoot(0x0)/" takes 13 characters and "Pci(" four more. With the two-space indent
  // the caret stands after 19 spaces.
  PROGRAM_RUN Run =
      RunDevpath("make-load-option --description X --path 'PciRoot(0x0)/Pci(0x100,0x0)'");
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_EQ(Run.Err,
            "devpath: --path 1: node 1, character 17: number larger than its field holds\n"
            "  PciRoot(0x0)/Pci(0x100,0x0)\n"
            "                   ^\n");
  EXPECT_EQ(RunDevpath("from-text 'PciRoot(0x0)/Pci(0x100,0x0)'").ExitCode, 0);
}

TEST(DevpathMessages, ShowControlCharactersOfTheInputEscaped) {
  PROGRAM_RUN Run = RunDevpath("from-text \"$(printf 'PciRoot(0x0)/\\342\\200\\256Ab\\033[2J(')\"");
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_EQ(Run.Err,
            "devpath: node 1, character 20: unbalanced parenthesis\n"
            "  PciRoot(0x0)/\\u202EAb\\x1B[2J(\n"
            "                              ^\n");
  Run = RunDevpath("to-text --file \"$(printf 'none\\033[2J')\"");
  EXPECT_EQ(Run.Err, "devpath: cannot read none\\x1B[2J: No such file or directory\n");
  Run = RunDevpath(
      "make-load-option --description X --path 'PciRoot(0x0)' --attributes \"$(printf "
      "'\\033]0;x\\007')\"");
  EXPECT_NE(Run.Err.find("'\\x1B]0;x\\x07' is neither"), std::string::npos) << Run.Err;
  Run = RunDevpath("to-text \"$(printf '\\033[2J')\" --bogus\"$(printf '\\033')\"");
  EXPECT_EQ(Run.ExitCode, 2);
  EXPECT_NE(Run.Err.find("--bogus\\x1B"), std::string::npos) << Run.Err;
  // Looks for the raw escape byte anywhere in the message, so it also catches one that slipped
  // through beside a properly escaped copy.
  EXPECT_EQ(Run.Err.find('\x1b'), std::string::npos) << Run.Err;
}

// The entry as firmware in the field writes it: FilePathListLength two bytes past the End node.
std::string PaddedEntry(std::string Entry) {
  const size_t ListLengthAt = 4 + 4;  // after the variable's and the option's attributes
  // The casts to uint8_t stop a byte of 0x80 or more from being sign-extended and spoiling the
  // sum. The length is little-endian, low byte at offset 8.
  const size_t ListLength = (uint8_t)Entry[ListLengthAt] | (uint8_t)Entry[ListLengthAt + 1] << 8;
  const size_t ListEnd = Entry.size();  // the entry has no optional data
  // Both bytes are rewritten so that a carry is kept: 0x00FE becomes 0x0100. For DiskPath the list
  // is 42 + 48 + 4 = 94 bytes, and the field then says 96.
  Entry[ListLengthAt] = (char)((ListLength + 2) & 0xFF);
  Entry[ListLengthAt + 1] = (char)((ListLength + 2) >> 8);
  // The two zeros go at the end of the entry, which is the end of the path list only because there
  // is no optional data; otherwise they would land behind that data.
  return Entry.insert(ListEnd, 2, '\0');
}

TEST_F(EfivarFolder, ZeroPaddingAfterTheLastPathIsShownWithAWarningAndFailsOnlyWhenStrict) {
  MakeOption("Boot0001", "--description 'USB boot' --path '"s + DiskPath + "'");
  const std::string Padded = PaddedEntry(ReadTestText(File("Boot0001")));
  WriteFile(File("Boot0001"), Padded);
  // The stray bytes are the last two of the file. Here that is 4 + 4 + 2 bytes of fixed fields, 18
  // of description with its NUL and 94 of path list, so offset 122, or 0x7a.
  const std::string Offset = "0x" + [&] {
    std::ostringstream Text;
    Text << std::hex << Padded.size() - 2;
    return Text.str();
  }();
  const std::string Warning =
      "warning: FilePathListLength runs 2 bytes past the last device path: "
      "stray bytes 00 00 at offset " +
      Offset + "\n";

  PROGRAM_RUN Run = RunDevpath("load-option " + File("Boot0001"));
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  // "(none)" shows that the padding is counted to the path list and not taken for optional data.
  EXPECT_NE(Run.Out.find("File path 0: "s + DiskPath + "\nOptional data: (none)\n"),
            std::string::npos)
      << Run.Out;
  EXPECT_EQ(Run.Err, "devpath: " + Warning);
  EXPECT_EQ(RunDevpath("load-option --strict " + File("Boot0001")).ExitCode, 1);

  Run = RunDevpath("boot " + Folder);
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  EXPECT_EQ(Run.Out, "Boot0001* USB boot\t"s + DiskPath + "\n");
  // Unlike load-option, boot reads many variables, so its warning also names the one concerned.
  EXPECT_EQ(Run.Err, "devpath: Boot0001: " + Warning);
  EXPECT_EQ(RunDevpath("boot --strict " + Folder).ExitCode, 1);
}

TEST_F(EfivarFolder, MakeLoadOptionBuildsWhatLoadOptionShows) {
  // The inputs are spelled differently from the output on purpose: USB(3,0) comes back as
  // USB(0x3,0x0), and data given as 0x01,0x02 as "01 02". The attributes add up as 0x1 + 0x8 +
  // 0x100 = 0x109.
  MakeOption("Boot0004", "--description 'USB boot' --path '"s + DiskPath +
                             "' --path 'PciRoot(0x0)/Pci(0x14,0x0)/USB(3,0)' "
                             "--attributes ACTIVE,HIDDEN,CATEGORY_APP --optional-data 0x01,0x02");
  PROGRAM_RUN Run = RunDevpath("load-option " + File("Boot0004"));
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  EXPECT_EQ(Run.Out,
            "Variable attributes: 0x00000007\n"
            "Attributes: 0x00000109 (ACTIVE, HIDDEN, CATEGORY_APP)\n"
            "Description: USB boot\n"
            "File path 0: "s +
                DiskPath +
                "\n"
                "File path 1: PciRoot(0x0)/Pci(0x14,0x0)/USB(0x3,0x0)\n"
                "Optional data: 01 02\n");
  // To standard output, bare; the form is given rather than guessed.
  Run = RunDevpath("make-load-option --description X --path 'PciRoot(0x1)' --optional-text hi");
  ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
  const PROGRAM_RUN Decoded = RunDevpath("load-option --form bare -", Run.Out);
  // With no --attributes the option is just ACTIVE; CATEGORY_BOOT is the category value 0, so it
  // is named when no category bit is set. "hi" is stored as UTF-16 with its NUL: 68 00, 69 00, 00
  // 00.
  EXPECT_EQ(Decoded.Out,
            "Attributes: 0x00000001 (ACTIVE, CATEGORY_BOOT)\n"
            "Description: X\n"
            "File path 0: PciRoot(0x1)\n"
            "Optional data: 68 00 69 00 00 00\n"
            "Optional text: hi\n");
  // Read as efivarfs, the option's own attributes pass for the variable's, and everything after
  // shifts by four bytes: the list length is taken from bytes 8 and 9, the NUL that ends "X". The
  // wrong form must fail rather than yield a different entry.
  EXPECT_EQ(RunDevpath("load-option --form efivarfs -", Run.Out).ExitCode, 1);
  // An empty text is still a string: its NUL alone.
  Run = RunDevpath("make-load-option --description X --path 'PciRoot(0x1)' --optional-text ''");
  ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
  EXPECT_NE(RunDevpath("load-option --form bare -", Run.Out)
                .Out.find("Optional data: 00 00\nOptional text: \n"),
            std::string::npos);
}

TEST(DevpathMakeLoadOption, RefusesWhatItCannotBuild) {
  struct {
    const char *Arguments;
    // 1 is for a value that cannot be encoded or parsed, 2 for a command line whose options are
    // missing or exclude each other.
    int ExitCode;
    const char *Message;
  } const Cases[] = {
      {"--description X --path 'Bogus(1)'", 1, "devpath: --path 1: node 0, character 0: "},
      {"--description X --path 'PciRoot(0x0)' --attributes ACTIVE,SHOUTING", 1,
       "devpath: --attributes: 'SHOUTING' is neither an attribute name"},
      {"--description X --path 'PciRoot(0x0)' --optional-data 0g", 1,
       "devpath: --optional-data: not a hexadecimal digit"},
      {"--description \"$(printf '\\300\\200')\" --path 'PciRoot(0x0)'", 1,
       "devpath: --description: invalid UTF-8 at byte 0"},
      {"--description X", 2, "--path is required"},
      {"--description X --path 'PciRoot(0x0)' --optional-data 00 --optional-text a", 2, "excludes"},
  };
  for (const auto &Case : Cases) {
    const PROGRAM_RUN Run = RunDevpath(std::string("make-load-option ") + Case.Arguments);
    EXPECT_EQ(Run.ExitCode, Case.ExitCode) << Case.Arguments;
    // Matches only part of the message, so the wording after it can change without touching this
    // table.
    EXPECT_NE(Run.Err.find(Case.Message), std::string::npos) << Case.Arguments << ": " << Run.Err;
  }
}

TEST_F(EfivarFolder, JsonCarriesTheSameFacts) {
  WriteUint16s("BootCurrent", {0x0001});
  WriteUint16s("BootOrder", {0x0001});
  MakeOption("Boot0001",
             "--description 'USB boot' --path '"s + DiskPath + "' --optional-text 'quiet splash'");
  // One byte after the attribute word is too short for an option. It makes the run exit with 1,
  // yet the output must still be one complete JSON document.
  WriteFile(File("Boot0002"), "\x07\x00\x00\x00\x01"s);

  PROGRAM_RUN Run = RunDevpath("boot --json " + Folder);
  EXPECT_EQ(Run.ExitCode, 1);
  const nlohmann::json Boot = nlohmann::json::parse(Run.Out);
  EXPECT_EQ(Boot["BootCurrent"], 1);
  EXPECT_EQ(Boot["BootOrder"], nlohmann::json::array({1}));
  // An assertion, because the lines below index into the array and a const json has no defined
  // result for an index out of range.
  ASSERT_EQ(Boot["Boot"].size(), 2u);
  const nlohmann::json &Entry = Boot["Boot"][0];
  EXPECT_EQ(Entry["name"], "Boot0001");
  EXPECT_EQ(Entry["active"], true);
  EXPECT_EQ(Entry["attributes"], 1);
  EXPECT_EQ(Entry["attribute_names"], nlohmann::json::array({"ACTIVE", "CATEGORY_BOOT"}));
  EXPECT_EQ(Entry["description"], "USB boot");
  EXPECT_EQ(Entry["file_paths"][0]["text"], DiskPath);
  EXPECT_EQ(Entry["optional_text"], "quiet splash");
  // UTF-16, low byte first: 12 characters and the NUL are 26 bytes, so 52 hex digits. The raw
  // bytes are given as well as the decoded text.
  EXPECT_EQ(Entry["optional_data"], "710075006900650074002000730070006c006100730068000000");
  EXPECT_EQ(Boot["Boot"][1]["name"], "Boot0002");
  EXPECT_NE(Boot["Boot"][1]["error"].get<std::string>().find("truncated"), std::string::npos);

  Run = RunDevpath("load-option --json " + File("Boot0001"));
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  const nlohmann::json Option = nlohmann::json::parse(Run.Out);
  EXPECT_EQ(Option["variable_attributes"], 7);
  EXPECT_EQ(Option["file_paths"], Entry["file_paths"]);
  // The node's header: type 4, subtype 1, then the length 2a 00, which is 42 bytes.
  EXPECT_EQ(Option["file_paths"][0]["hex"].get<std::string>().substr(0, 8), "04012a00");

  // A variable that does not decode is a document with its reason.
  Run = RunDevpath("load-option --json " + File("Boot0002"));
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_NE(nlohmann::json::parse(Run.Out)["error"].get<std::string>().find("truncated"),
            std::string::npos)
      << Run.Out;

  // The second argument holds two nodes, so the node boundaries come from the length fields and
  // not from the spaces: 12 bytes, then 6, then the End node's 4.
  Run = RunDevpath("nodes --json 02010c00d041030a00000000 0101060000157fff0400");
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  const nlohmann::json Nodes = nlohmann::json::parse(Run.Out);
  EXPECT_EQ(Nodes["text"], "PciRoot(0x0)/Pci(0x15,0x0)");
  ASSERT_EQ(Nodes["nodes"].size(), 3u);
  // Compares the whole object, so a key added to the node output fails here too. Offset 12 is the
  // length of the first node.
  EXPECT_EQ(Nodes["nodes"][1], nlohmann::json({{"offset", 12},
                                               {"type", 1},
                                               {"subtype", 1},
                                               {"length", 6},
                                               {"text", "Pci(0x15,0x0)"},
                                               {"end_of_path", false}}));
  EXPECT_EQ(Nodes["nodes"][2]["end_of_path"], true);
}

TEST(DevpathFromText, RefusesInvalidUtf8WithTheByteOffset) {
  // The offsets count bytes: "PciRoot(0x0)/" is 13 bytes long and "\EFI\" 5. C0 80 and C1 81 are
  // two-byte forms of NUL and "A", which fit in one byte; ED A0 80 encodes U+D800, a surrogate.
  // "\xc1\x81" is split from "cpi" because c is a hex digit.
  struct {
    std::string Text;
    const char *Message;
  } const Cases[] = {
      {"PciRoot(0x0)/\xc0\x80/Pci(0x1,0x0)", "invalid UTF-8 at byte 13: an over-long encoding"},
      {"\xc1\x81"
       "cpi(PNP0A03,0)",
       "invalid UTF-8 at byte 0: an over-long encoding"},
      {"\\EFI\\\xed\xa0\x80.efi", "invalid UTF-8 at byte 5: an encoded surrogate"},
  };
  for (const auto &Case : Cases) {
    // Through a file and through standard input, so the bytes reach the tool as they are.
    const std::string File =
        testing::TempDir() + "devpath_text_" + std::to_string(getpid()) + ".txt";
    WriteFile(File, Case.Text + "\n");
    // The s suffix makes both elements std::string; with a plain literal the list would have two
    // types and the loop would not compile.
    for (const std::string &Arguments : {"from-text --file " + File, "from-text --file -"s}) {
      const PROGRAM_RUN Run = RunDevpath(Arguments, Case.Text);
      EXPECT_EQ(Run.ExitCode, 1) << Arguments;
      EXPECT_EQ(Run.Out, "") << Arguments;
      EXPECT_EQ(Run.Err, "devpath: "s + Case.Message + "\n") << Arguments;
    }
    std::remove(File.c_str());
  }
  // A long text comes whole through a file.
  std::string Long = "PciRoot(0x0)";
  // The text grows to 390,012 bytes, more than Linux accepts in a single argument (128 KiB), so it
  // has to come through standard input.
  for (int Count = 0; Count < 30000; Count++) Long += "/Pci(0x1,0x0)";
  const PROGRAM_RUN Run = RunDevpath("from-text --file -", Long + "\n");
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  // The binary path is 12 bytes for PciRoot, 6 for each Pci node and 4 for the End node, 180,016
  // in all. Each byte prints as two hex digits and one separator or line break, so 540,048
  // characters.
  EXPECT_EQ(Run.Out.size(), (12 + 30000 * 6 + 4) * 3u);
}

TEST(DevpathNodes, ATailShorterThanAHeaderShowsTheBytesThatAreThere) {
  // The arguments are joined before decoding: the first node takes six bytes and leaves 7f ff 04.
  // The length field needs bytes 2 and 3 of a header, so type and subtype are shown but the length
  // is "--".
  const PROGRAM_RUN Run = RunDevpath("nodes 0101060000 15 7fff04");
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_EQ(Run.Out,
            "offset  type subtype length  text\n"
            "0x0000  0x01 0x01    6       Pci(0x15,0x0)\n"
            "0x0006  0x7f 0xff    --        [fewer than 4 bytes left for a node header]\n");
  const std::string OneByte = RunDevpath("nodes 0101060000 15 7f").Out;
  // Skips the heading and the first node's line; the +1 steps over the line break that anchors the
  // search to the start of a line.
  EXPECT_EQ(OneByte.substr(OneByte.find("\n0x0006") + 1),
            "0x0006  0x7f --      --        [fewer than 4 bytes left for a node header]\n");
}

TEST(DevpathToText, TakesTheHexOfAnEfibootmgrDpLine) {
  // The "dp:" label, the spaces and the slashes between nodes are all dropped, so a line copied
  // from efibootmgr's output can be pasted whole. The End node adds nothing to the text.
  const PROGRAM_RUN Run = RunDevpath(
      "to-text '      dp: 02 01 0c 00 d0 41 03 0a 00 00 00 00 / 01 01 06 00 00 15 / "
      "7f ff 04 00'");
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  EXPECT_EQ(Run.Out, "PciRoot(0x0)/Pci(0x15,0x0)\n");
}

}  // namespace
