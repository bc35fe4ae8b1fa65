// SPDX-License-Identifier: MIT
// Every i2c-tools option i2c-board takes, and every example of its manual page, held against
// what it prints or why it is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/program_run.h"

namespace {

const std::string SharedBus =
    "--board " + std::string(I2CDXE_SOURCE_DIR) + "/boards/shared-bus.toml ";
const std::string Version = std::string("i2c-board ") + I2CDXE_VERSION + "\n";

// An i2cdetect grid whose rows are blank but for those given (each 48 characters).
std::string Grid(const std::map<unsigned, std::string> &Rows) {
  std::string Text = "     0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f\n";
  for (unsigned Row = 0; Row < 0x80; Row += 0x10) {
    const auto Given = Rows.find(Row);
    Text += std::to_string(Row / 0x10) +
            "0: " + (Given == Rows.end() ? std::string(48, ' ') : Given->second) + "\n";
  }
  return Text;
}

struct OPTION_CASE {
  std::string Arguments;  // after the program name; "shell" cases read Input
  std::string Input;
  int ExitCode;
  std::string Out;  // the whole standard output, or "" to leave it unchecked when Err is given
  std::string Err;  // a part of standard error, or "" for none at all
};

// The register device at 0x60 of the shared-bus board: 0x00 (0x8a) and 0x01 (0x01) read-only,
// 0x02 (0x00) and 0x03 (0x3c) read-write.
const std::vector<OPTION_CASE> &OptionCases() {
  static const std::vector<OPTION_CASE> Cases = {
      // -V on every command, before any argument it requires.
      {"detect -V", "", 0, Version, ""},
      {"get -V", "", 0, Version, ""},
      {"set -V", "", 0, Version, ""},
      {"dump -V", "", 0, Version, ""},
      {"transfer -V", "", 0, Version, ""},
      {"speed -V", "", 0, Version, ""},
      {"shell", "get -V\n", 0, Version, ""},
      // -a: the reserved addresses only when asked for.
      {"get 0 0x07", "", 2, "", "0x07 is a reserved address: give -a"},
      {"get -a 0 0x07", "", 1, "", "get failed: Device Error"},
      {"set 0 0x78 0x00 0x01", "", 2, "", "0x78 is a reserved address"},
      {"dump 0 0x7f", "", 2, "", "0x7f is a reserved address"},
      {"transfer 0 r1@0x00", "", 2, "", "0x00 is a reserved address"},
      {"transfer -a 0 r1@0x00", "", 1, "", "transfer failed: Device Error"},
      {"detect -a 2 0x00 0x07", "", 0,
       Grid({{0x00, "-- -- -- -- -- -- -- -- " + std::string(24, ' ')}}), ""},
      // -y, -f: accepted, nothing asked.
      {SharedBus + "get -y -f 0 0x60 0x00", "", 0, "0x8a\n", ""},
      // i2cset -m: only the mask's bits are written; -r: read back and compared.
      {SharedBus + "shell", "set -m 0x0f 0 0x60 0x03 0xa5\nget 0 0x60 0x03\n", 0, "0x35\n", ""},
      {SharedBus + "shell", "set -m 0xff00 0 0x60 0x02 0xabcd w\nget 0 0x60 0x02 w\n", 0,
       "0xab00\n", ""},
      {SharedBus + "set -r 0 0x60 0x02 0x5a", "", 0, "Value 0x5a written, readback matched\n", ""},
      {SharedBus + "set -r 0 0x60 0x00 0x11", "", 1, "",
       "data mismatch: wrote 0x11, read back 0x8a"},
      {SharedBus + "set -m 0x0f 0 0x60 0x02 0x01 0x02 i", "", 2, "",
       "-m takes a value of mode b or w"},
      {SharedBus + "set -m 0x100 0 0x60 0x02 0x01", "", 2, "", "'0x100' is not a mask"},
      {SharedBus + "set -r 0 0x60 0x02 c", "", 2, "", "-r reads back a value of mode b, w or i"},
      // i2ctransfer -v: every message.
      {SharedBus + "transfer -v 0 w1@0x60 0x00 r2", "", 0,
       "msg 0: addr 0x60, write, len 1, buf 0x00\nmsg 1: addr 0x60, read, len 2, buf 0x8a 0x01\n",
       ""},
      // i2cdump's W: a word read at each even register, shown as bytes; -r from even to odd.
      {SharedBus + "dump -r 0x00-0x03 0 0x60 W", "", 0,
       "     0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f    0123456789abcdef\n"
       "00: 8a 01 00 3c " +
           std::string(36 + 3, ' ') + "...<" + std::string(12, ' ') + "\n",
       ""},
      {SharedBus + "dump -r 0x01-0x03 0 0x60 W", "", 2, "", "an even FIRST and an odd LAST"},
      {SharedBus + "dump 0 0x60 Wp", "", 2, "", "mode W takes no p"},
      // i2cdump -r, and the word rows' trailing blank.
      {SharedBus + "dump -r 0x00-0x01 0 0x60 w", "", 0,
       "     0,8  1,9  2,a  3,b  4,c  5,d  6,e  7,f\n00: 018a 0001 " + std::string(30, ' ') + "\n",
       ""},
      // i2cdetect -l and -F.
      {"detect -l", "", 0,
       "i2c-0\ti2c      \tDesignWare I2C at 00:15.0       \tI2C adapter\n"
       "i2c-1\ti2c      \tDesignWare I2C at 00:15.1       \tI2C adapter\n"
       "i2c-2\ti2c      \tDesignWare I2C at 00:15.2       \tI2C adapter\n",
       ""},
      {"detect -l 0", "", 2, "", "-l lists every bus and takes no BUS"},
      {"detect -F 1", "", 0,
       "Functionalities implemented by i2c-1:\n"
       "I2C                              yes\n"
       "SMBus Quick Command              no\n"
       "SMBus Send Byte                  yes\n"
       "SMBus Receive Byte               yes\n"
       "SMBus Write Byte                 yes\n"
       "SMBus Read Byte                  yes\n"
       "SMBus Write Word                 yes\n"
       "SMBus Read Word                  yes\n"
       "SMBus Process Call               yes\n"
       "SMBus Block Write                yes\n"
       "SMBus Block Read                 no\n"
       "SMBus Block Process Call         no\n"
       "SMBus PEC                        no\n"
       "I2C Block Write                  yes\n"
       "I2C Block Read                   yes\n",
       ""},
      {"detect -F 3", "", 1, "", "controller 3 is not published"},
      {"detect", "", 2, "", "BUS is required"},
      {"detect -q 0", "", 2, "", "-q (quick write) is not available"},
      {"detect -r 1 0x48 0x48", "", 0,
       Grid({{0x40, std::string(24, ' ') + "48 " + std::string(21, ' ')}}), ""},
      // What the driver cannot carry is named; what it refuses itself reaches it.
      {"transfer 0 w1@0x50 0 r1@0x51", "", 2, "", "messages to several addresses"},
      {"transfer 0 r?@0x50", "", 2, "", "SMBus block read) is not available"},
      {"transfer 0 w2@0x50 0x00 0x10p", "", 2, "", "pseudo-random fill (suffix p)"},
      {"get 0 0x50 0x00 bp", "", 2, "", "packet error checking"},
      {"get 0 0x50 0x00 s", "", 2, "", "mode s (SMBus block read) is not available"},
      {"transfer 0 r1@0x50 w1 0x00", "", 1, "", "(the driver carries two messages only as a write"},
      {"transfer 0 w1@0x50 0x00 r1 r1", "", 1, "", "(the driver carries at most two messages"},
      // An unknown command names itself, on the command line and on a shell line.
      {"gte 0 0x50", "", 2, "", "i2c-board: unknown command 'gte'"},
      {"shell", "gte 0 0x50\n", 1, "", "'gte 0 0x50': unknown command 'gte'"},
  };
  return Cases;
}

TEST(I2cToolsOptions, EachOptionGivesItsOutputOrItsRefusal) {
  for (const OPTION_CASE &Case : OptionCases()) {
    SCOPED_TRACE(Case.Arguments + " <<< " + Case.Input);
    const PROGRAM_RUN R = RunProgram("tools/i2c-board", Case.Arguments, Case.Input);
    EXPECT_EQ(R.ExitCode, Case.ExitCode) << R.Err;
    if (!Case.Out.empty() || Case.Err.empty()) EXPECT_EQ(R.Out, Case.Out);
    if (Case.Err.empty()) {
      EXPECT_EQ(R.Err, "");
    } else {
      EXPECT_NE(R.Err.find(Case.Err), std::string::npos) << R.Err;
    }
  }
}

// The commands of the EXAMPLES section of the manual page's source, roff escapes undone.
std::vector<std::string> ManualExamples() {
  std::ifstream Page(std::string(I2CDXE_SOURCE_DIR) + "/doc/man/i2c-board.1.in");
  std::vector<std::string> Examples;
  std::string Line;
  bool InExamples = false, InBlock = false;
  while (std::getline(Page, Line)) {
    if (Line.rfind(".SH", 0) == 0) InExamples = Line == ".SH EXAMPLES";
    if (!InExamples) continue;
    if (Line == ".nf" || Line == ".fi") {
      InBlock = Line == ".nf";
      continue;
    }
    if (!InBlock) continue;
    Line = std::regex_replace(Line, std::regex(R"(\\-)"), "-");
    Line = std::regex_replace(Line, std::regex(R"(\\e)"), "\\");
    Examples.push_back(Line);
  }
  return Examples;
}

TEST(I2cToolsOptions, EveryManualExampleGivesWhatItShows) {
  struct EXAMPLE {
    std::string Command;
    std::string Out;
  };
  const std::string Image = I2CDXE_IMAGE_FILE;
  const std::vector<EXAMPLE> Expected = {
      {"i2c-board info",
       "driver entry: EFI_SUCCESS\n"
       "controller 0  00:15.0  probe EFI_SUCCESS           BaseAddress 0x00000000FE020000  "
       "published\n"
       "controller 1  00:15.1  probe EFI_SUCCESS           BaseAddress 0x000000007F000000  "
       "published\n"
       "controller 2  00:15.2  probe EFI_SUCCESS           BaseAddress 0x0000000200000000  "
       "published\n"
       "controller 3  00:15.3  probe EFI_DEVICE_ERROR      BaseAddress 0x0000000000000001  not "
       "published\n"
       "PCI enumeration re-probe: run\n"},
      {"i2c-board transfer 0 w1@0x50 0x00 r1", "0xff\n"},
      {"printf 'set 0 0x50 0x10 0xab\\n get 0 0x50 0x10\\n' | i2c-board shell", "0xab\n"},
      {"i2c-board --image /usr/share/i2cdxe/I2cDxe.efi detect -y 1",
       "     0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f\n"
       "00:                         -- -- -- -- -- -- -- -- \n"
       "10: -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- \n"
       "20: -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- \n"
       "30: -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- \n"
       "40: -- -- -- -- -- -- -- -- 48 -- -- -- -- -- -- -- \n"
       "50: -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- \n"
       "60: -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- \n"
       "70: -- -- -- -- -- -- -- --                         \n"},
  };
  const std::vector<std::string> Examples = ManualExamples();
  ASSERT_EQ(Examples.size(), Expected.size()) << "an example of the manual page has no expected "
                                                 "output here, or one here is no longer in it";
  for (size_t I = 0; I < Examples.size(); I++) {
    SCOPED_TRACE(Examples[I]);
    ASSERT_EQ(Examples[I], Expected[I].Command);
    std::string Command = Examples[I];
    if (Command.find("--image") != std::string::npos) {
      if (Image.empty()) continue;  // this build makes no driver image
      Command = std::regex_replace(Command, std::regex("/usr/share/i2cdxe/I2cDxe.efi"), Image);
    }
    // The example as a user types it, with the built program in place of the installed one.
    Command = std::regex_replace(Command, std::regex(R"((^|\| )i2c-board )"),
                                 "$1" + std::string(I2CDXE_BINARY_DIR) + "/tools/i2c-board ");
    const PROGRAM_RUN R = RunShellCommand(Command);
    EXPECT_EQ(R.ExitCode, 0) << R.Err;
    EXPECT_EQ(R.Out, Expected[I].Out);
  }
}

}  // namespace
