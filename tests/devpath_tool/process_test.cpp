// SPDX-License-Identifier: MIT
// The devpath program as a user runs it: output, messages and exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/program_run.h"
#include "tests/common/test_files.h"

namespace {

using namespace std::string_literals;

// Ends in a slash, so file names are appended as they are; I2CDXE_SOURCE_DIR has to be a string
// literal for the two to join at compile time.
const std::string Data = I2CDXE_SOURCE_DIR "/tests/devpath_tool/data/";

// Arguments is one string with shell-style quoting: callers put path text in single quotes,
// because a shell would act on its parentheses and spaces. Input is a std::string so that it can
// carry NUL bytes to standard input.
PROGRAM_RUN RunDevpath(const std::string &Arguments, const std::string &Input = "") {
  return RunProgram("tools/devpath", Arguments, Input);
}

// Three nodes, 12 + 6 + 4 = 22 bytes; bytes 2 and 3 of each node are its length, low byte first
// (0c 00, 06 00, 04 00). The Pci body is 00 15, function before device, while the text shows the
// device first: Pci(0x15,0x0). The string is both an expected output and an input, so its spacing
// and lower case must match what from-text prints.
const char PciPathHex[] = "02 01 0c 00 d0 41 03 0a 00 00 00 00 01 01 06 00 00 15 7f ff 04 00";

TEST(DevpathProgram, ConvertsBothWays) {
  PROGRAM_RUN Result = RunDevpath("from-text 'PciRoot(0x0)/Pci(0x15,0x0)'");
  EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
  EXPECT_EQ(Result.Out, std::string(PciPathHex) + "\n");

  // Unquoted, so each byte is an argument of its own and the program has to join them again.
  Result = RunDevpath(std::string("to-text ") + PciPathHex);
  EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
  EXPECT_EQ(Result.Out, "PciRoot(0x0)/Pci(0x15,0x0)\n");

  // One argument, 0x prefixes, and hex on standard input.
  EXPECT_EQ(RunDevpath("to-text 0x02010c00d041030a00000000 0x0101060000157fff0400").Out,
            "PciRoot(0x0)/Pci(0x15,0x0)\n");
  EXPECT_EQ(RunDevpath("to-text -", PciPathHex).Out, "PciRoot(0x0)/Pci(0x15,0x0)\n");
}

// Out and Err are compared whole, so an empty string demands that the stream stays empty.
struct PATH_LIST_CASE {
  const char *Arguments;
  int ExitCode;
  const char *Out;
  const char *Err;
};

// Paths one after another print a line each; bytes after the last End node that are not a
// path are warned about, listed by nodes, and fail the run under --strict.
TEST(DevpathProgram, PathListsShowEveryPathAndTheBytesAfterThem) {
  // Nodes at 0 (12 bytes), 12 (End), 16 (6 bytes) and 22 (End), 26 bytes in all.
  const std::string Two = "02010c00d041030a00000000 7fff0400 0101060000157fff0400";
  // Offsets run over the joined bytes of all arguments, not within one argument: a 6-byte Pci node
  // and a 4-byte End node put the stray bytes at 10. In the nodes case a second End node follows
  // directly and counts as a path of its own, so the stray byte sits at 6 + 4 + 4 = 14, 0x000e.
  // The strict case still prints the path; the message only loses its "warning: " and the exit
  // code becomes 1.
  const PATH_LIST_CASE Cases[] = {
      {"to-text 0101060000157fff0400", 0, "Pci(0x15,0x0)\n", ""},
      {"to-text 'dp: 02 01 0c 00 d0 41 03 0a 00 00 00 00 7f ff 04 00 01 01 06 00 00 15 7f ff 04 "
       "00'",
       0, "PciRoot(0x0)\nPci(0x15,0x0)\n", ""},
      {"to-text 0101060000157fff0400 0000", 0, "Pci(0x15,0x0)\n",
       "devpath: warning: 2 bytes after the End node, at byte offset 10, are not a device path: "
       "00 00\n"},
      {"to-text --strict 0101060000157fff0400 01", 1, "Pci(0x15,0x0)\n",
       "devpath: 1 byte after the End node, at byte offset 10, are not a device path: 01\n"},
      {"nodes 0101060000157fff0400 7fff0400 00", 0,
       "offset  type subtype length  text\n"
       "0x0000  0x01 0x01    6       Pci(0x15,0x0)\n"
       "0x0006  0x7f 0xff    4       (end of path)\n"
       "0x000a  0x7f 0xff    4       (end of path)\n"
       "0x000e  (1 byte not a path)  00\n",
       "devpath: warning: 1 byte after the End node, at byte offset 14, are not a device path: "
       "00\n"},
  };
  for (const PATH_LIST_CASE &Case : Cases) {
    const PROGRAM_RUN Run = RunDevpath(Case.Arguments);
    EXPECT_EQ(Run.ExitCode, Case.ExitCode) << Case.Arguments;
    EXPECT_EQ(Run.Out, Case.Out) << Case.Arguments;
    EXPECT_EQ(Run.Err, Case.Err) << Case.Arguments;
  }
  // The strict failure must not cost the JSON: the complete document is still expected on standard
  // output and is parsed below.
  const PROGRAM_RUN Run = RunDevpath("nodes --json --strict " + Two + " 0102");
  EXPECT_EQ(Run.ExitCode, 1);
  const nlohmann::json Document = nlohmann::json::parse(Run.Out);
  // "text" holds the first path alone, "paths" holds both.
  EXPECT_EQ(Document["text"], "PciRoot(0x0)");
  EXPECT_EQ(Document["paths"], nlohmann::json({"PciRoot(0x0)", "Pci(0x15,0x0)"}));
  EXPECT_EQ(Document["trailing_bytes"], "0102");
  // The nodes array is flat and counts End nodes: index 0 is PciRoot at 0, index 1 its End node at
  // 12, index 2 the Pci node at 16.
  EXPECT_EQ(Document["nodes"][2]["offset"], 16);
}

// A node whose text reads back as other bytes is named with both byte strings: a warning, or
// under --strict a failure (to-text, nodes and load-option alike).
TEST(DevpathProgram, NodesWhoseTextReadsBackOtherwiseAreReported) {
  // A UART node of 0x13 = 19 bytes: 4 of header, 4 reserved, 8 of baud rate, then data bits,
  // parity and stop bits. The zero baud rate prints as DEFAULT, which reads back as 115200
  // (0x1c200, stored 00 c2 01 00 ...), so text and bytes disagree.
  const std::string Uart = "030e1300000000000000000000000000080101 7fff0400";
  // Kept without a prefix because each use puts a different one in front: "devpath: warning: ",
  // "devpath: " under --strict, or one that also names the file path of a load option.
  const std::string Note =
      "node 0 at byte offset 0, Uart(DEFAULT,8,N,1), reads back as 03 0e 13 00 00 00 00 00 00 c2 "
      "01 00 00 00 00 00 08 01 01 instead of 03 0e 13 00 00 00 00 00 00 00 00 00 00 00 00 00 08 "
      "01 01\n";
  // Holds std::string where PATH_LIST_CASE holds pointers: these values are concatenated at run
  // time, and a pointer into such a temporary would dangle.
  struct NOTE_CASE {
    std::string Arguments;
    int ExitCode;
    std::string Err;
  };
  const NOTE_CASE Cases[] = {
      {"to-text 0101060000157fff0400", 0, ""},
      {"to-text " + Uart, 0, "devpath: warning: " + Note},
      {"to-text --strict " + Uart, 1, "devpath: " + Note},
      // A display-only text leaves fields out by design: nothing is compared.
      {"to-text --display-only --strict " + Uart, 0, ""},
      {"nodes --strict " + Uart, 1, "devpath: " + Note},
  };
  for (const NOTE_CASE &Case : Cases) {
    const PROGRAM_RUN Run = RunDevpath(Case.Arguments);
    EXPECT_EQ(Run.ExitCode, Case.ExitCode) << Case.Arguments;
    EXPECT_EQ(Run.Err, Case.Err) << Case.Arguments;
  }
  EXPECT_EQ(RunDevpath("to-text " + Uart).Out, "Uart(DEFAULT,8,N,1)\n");
  // A load option: a warning in its list, and exit 1 under --strict.
  const std::string Option = "\x01\x00\x00\x00\x17\x00"s + "a\x00\x00\x00"s + "\x03\x0e\x13\x00"s +
                             std::string(12, '\0') + "\x08\x01\x01" + "\x7f\xff\x04\x00"s;
  PROGRAM_RUN Run = RunDevpath("load-option --form bare -", Option);
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  EXPECT_EQ(Run.Err, "devpath: warning: file path 0: " + Note);
  Run = RunDevpath("load-option --strict --form bare -", Option);
  EXPECT_EQ(Run.ExitCode, 1);
}

// A blank text is valid input, whether an empty argument, a space or an empty file. Giving
// from-text no argument at all is a usage error instead, with exit code 2.
TEST(DevpathProgram, TheEmptyTextIsTheEndNode) {
  for (const char *Arguments : {"from-text ''", "from-text ' '", "from-text --file /dev/null"}) {
    const PROGRAM_RUN Result = RunDevpath(Arguments);
    EXPECT_EQ(Result.ExitCode, 0) << Arguments << ": " << Result.Err;
    EXPECT_EQ(Result.Out, "7f ff 04 00\n") << Arguments;
  }
}

TEST(DevpathProgram, WritesAndReadsRawFiles) {
  // The process id keeps test processes running at the same time off each other's file.
  const std::string File = testing::TempDir() + "devpath_raw_" + std::to_string(getpid()) + ".bin";
  PROGRAM_RUN Result = RunDevpath("from-text 'PciRoot(0x0)/Pci(0x15,0x0)' --out " + File);
  ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
  EXPECT_EQ(Result.Out, "");
  // Raw bytes, not hex text: 12 + 6 + 4 = 22.
  EXPECT_EQ(ReadTestText(File).size(), 22u);
  EXPECT_EQ(RunDevpath("to-text --file " + File).Out, "PciRoot(0x0)/Pci(0x15,0x0)\n");
  EXPECT_EQ(RunDevpath("to-text --file -", ReadTestText(File)).Out, "PciRoot(0x0)/Pci(0x15,0x0)\n");
}

TEST(DevpathProgram, ListsNodesAndMarksThoseThatFailTheChecks) {
  PROGRAM_RUN Result = RunDevpath("nodes 02010c00d041030a00000000 0101060000157fff0400");
  EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
  EXPECT_EQ(Result.Out,
            "offset  type subtype length  text\n"
            "0x0000  0x02 0x01    12      PciRoot(0x0)\n"
            "0x000c  0x01 0x01    6       Pci(0x15,0x0)\n"
            "0x0012  0x7f 0xff    4       (end of path)\n");
  // A PCI node one byte short of its fields is shown generically and marked.
  Result = RunDevpath("nodes 0101050000 7fff0400");
  // The Length of 5 leaves one body byte where a Pci node needs two, function and device. Listing
  // such a node is not a failure, so the exit code stays 0.
  EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
  EXPECT_NE(Result.Out.find("0x0000  0x01 0x01    5       HardwarePath("), std::string::npos)
      << Result.Out;
  EXPECT_NE(Result.Out.find("[too short for its fields"), std::string::npos) << Result.Out;
  // So is an ATA node whose controller byte 2 has no word, and --strict finds nothing to report:
  // its text reads back byte for byte.
  Result = RunDevpath("nodes --strict 0301080002000100 7fff0400");
  EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
  // The generic form gives the subtype and then the 8 - 4 = 4 body bytes as hex, so nothing is
  // lost when it is read back.
  EXPECT_NE(Result.Out.find("0x0000  0x03 0x01    8       Msg(0x1,02000100)  [its keyword text "
                            "cannot hold all of its bytes: shown generically]"),
            std::string::npos)
      << Result.Out;
  EXPECT_EQ(Result.Err, "");
}

TEST(DevpathProgram, DecodesLoadOptions) {
  PROGRAM_RUN Result = RunDevpath("load-option " + Data + "Boot0001-ubuntu.efivar");
  EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
  EXPECT_EQ(Result.Out,
            "Variable attributes: 0x00000007\n"
            "Attributes: 0x00000001 (ACTIVE, CATEGORY_BOOT)\n"
            "Description: ubuntu\n"
            "File path 0: HD(1,GPT,5E2B3D1A-8C9F-4D2E-9A7B-1C2D3E4F5A6B,0x800,0x100000)/"
            "\\EFI\\ubuntu\\shimx64.efi\n"
            "Optional data: (none)\n");
  // Neither run passes --form, though only the first file's expected output has a line of variable
  // attributes ahead of the option's own.
  Result = RunDevpath("load-option -", ReadTestText(Data + "Boot0002-usb.bin"));
  EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
  // 0x109 is 0x100 (CATEGORY_APP) + 0x8 (HIDDEN) + 0x1 (ACTIVE).
  EXPECT_NE(Result.Out.find("Attributes: 0x00000109 (ACTIVE, HIDDEN, CATEGORY_APP)\n"),
            std::string::npos);
  EXPECT_NE(Result.Out.find("Description: USB stick\n"), std::string::npos);
  EXPECT_NE(Result.Out.find("Optional data: 52 43\n"), std::string::npos);
}

// Input is a std::string since some cases contain NUL bytes. Message need only occur somewhere in
// standard error, so it can leave out the program's prefix.
struct BAD_INPUT {
  const char *Arguments;
  std::string Input;
  const char *Message;
};

TEST(DevpathProgram, BadInputGetsOneClearMessageAndExitOne) {
  // Positions in hex input count from 1: the unpaired digit of 02010 is character 5. Positions in
  // path text count from 0: the parenthesis of Pci( is character 3, and the NUL after the 12
  // characters of PciRoot(0x0) is byte 12.
  const BAD_INPUT Cases[] = {
      {"to-text 02010", "", "odd number of hexadecimal digits: the digit at character 5"},
      {"to-text 0201zz", "", "not a hexadecimal digit: 'z' at character 5"},
      {"to-text 02010c", "", "truncated node at byte offset 0: 3 bytes left"},
      {"to-text 02010c00d041", "",
       "node at byte offset 0 has Length 12, beyond the end of the data (6 bytes left)"},
      {"to-text 01010300", "", "node at byte offset 0 has Length 3, below the minimum of 4"},
      {"to-text 0101060000 15", "", "without an End-of-entire-path node"},
      {"from-text 'Bogus(1)'", "", "node 0, character 0: unknown keyword"},
      {"from-text 'Pci(0x1F'", "", "node 0, character 3: unbalanced parenthesis"},
      {"from-text --file -", "PciRoot(0x0)\0/Pci(0x1,0x0)"s,
       "a NUL character at byte 12 would end the text there"},
      {"load-option -",
       "\x01\x00\x00\x00\x40\x00"
       "a\x00\x00\x00\x7f\xff\x04\x00"s,
       "FilePathListLength 64 at offset 0x4 runs past the end of the data"},
      {"load-option /nonexistent/Boot0000", "", "cannot read /nonexistent/Boot0000"},
      {"from-text 'PciRoot(0x0)' --out /nonexistent/path.bin", "",
       "cannot write /nonexistent/path.bin: No such file or directory"},
      {"make-load-option --description X --path 'PciRoot(0x0)' --out /dev/full", "",
       "cannot write /dev/full: No space left on device"},
      {"load-option .", "", "cannot read .: Is a directory"},
      {"to-text --file .", "", "cannot read .: Is a directory"},
      {"nodes --file .", "", "cannot read .: Is a directory"},
      {"to-text --file /proc/self/mem", "", "cannot read /proc/self/mem: Input/output error"},
  };
  for (const BAD_INPUT &Case : Cases) {
    const PROGRAM_RUN Result = RunDevpath(Case.Arguments, Case.Input);
    EXPECT_EQ(Result.ExitCode, 1) << Case.Arguments;
    // Input that fails must leave standard output empty, with no partial result for a pipeline to
    // pick up.
    EXPECT_EQ(Result.Out, "") << Case.Arguments;
    EXPECT_NE(Result.Err.find(Case.Message), std::string::npos)
        << Case.Arguments << ": " << Result.Err;
  }
}

// Every write to /dev/full fails with "no space left". Output this short can sit in a buffer until
// the end of the run, so the error may appear only at the final flush.
TEST(DevpathProgram, OutputThatCannotBeWrittenFailsTheRun) {
  const std::string Err = testing::TempDir() + "devpath_full_" + std::to_string(getpid()) + ".err";
  for (const char *Arguments : {"from-text 'PciRoot(0x0)'", "to-text 7fff0400",
                                "make-load-option --description X --path 'PciRoot(0x0)'"}) {
    // Built by hand rather than through RunDevpath, because standard output has to go to
    // /dev/full. Each run's redirection truncates Err, so the file holds that run's message alone.
    const std::string Command =
        std::string(I2CDXE_BINARY_DIR) + "/tools/devpath " + Arguments + " >/dev/full 2>" + Err;
    const int Status = std::system(Command.c_str());
    // std::system returns a wait status, not an exit code; -1 stands for an abnormal end and can
    // never match the expected 1.
    EXPECT_EQ(WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, 1) << Arguments;
    EXPECT_EQ(ReadTestText(Err), "devpath: cannot write standard output\n") << Arguments;
  }
  std::remove(Err.c_str());
}

TEST(DevpathProgram, WrongCommandLinePrintsUsageAndExitsTwo) {
  // Exit code 2 separates a wrong command line from bad input, which exits 1. A file combined with
  // hex bytes is refused for the combination, so x need not exist.
  for (const char *Arguments : {"", "frobnicate", "to-text", "to-text --file x 0201", "from-text",
                                "to-text --bogus 00", "load-option"}) {
    const PROGRAM_RUN Result = RunDevpath(Arguments);
    EXPECT_EQ(Result.ExitCode, 2) << Arguments;
    EXPECT_NE(Result.Err.find("Usage"), std::string::npos) << Arguments << ": " << Result.Err;
  }
}

}  // namespace
