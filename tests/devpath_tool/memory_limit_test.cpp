// SPDX-License-Identifier: MIT
// The devpath program converts large paths within memory proportional to its input: it runs
// with its address space limited to a fixed allowance for the program plus a multiple of the
// input's size.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/support.h"
#include "tests/common/node_byte_builder.h"
#include "tests/common/sanitizer_build.h"
#include "tests/common/test_files.h"
#include "tools/common/file_input.h"
#include "tools/devpath/library_environment.h"

namespace {

constexpr rlim_t PROGRAM_ALLOWANCE = 16u << 20;  // the program itself: about 8 MiB today
constexpr rlim_t BYTES_PER_INPUT_BYTE = 32;

struct LIMITED_RUN {
  int ExitCode;  // -1 when the program did not exit normally (killed, aborted)
  std::string Out;
  std::string Err;
};

// Runs the built devpath program with Arguments and RLIMIT_AS at Limit bytes, standard input
// read from Input.
LIMITED_RUN RunLimited(const std::vector<std::string> &Arguments, rlim_t Limit,
                       const std::string &Input = "/dev/null") {
  const std::string Stem = testing::TempDir() + "devpath_limit_" + std::to_string(getpid());
  const std::string Program = std::string(I2CDXE_BINARY_DIR) + "/tools/devpath";
  const std::string Out = Stem + ".out", Err = Stem + ".err";
  std::vector<char *> Words = {const_cast<char *>(Program.c_str())};
  for (const std::string &Argument : Arguments)
    Words.push_back(const_cast<char *>(Argument.c_str()));
  Words.push_back(nullptr);
  const pid_t Child = fork();
  if (Child == 0) {
    dup2(open(Input.c_str(), O_RDONLY), 0);
    dup2(open(Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    dup2(open(Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    const rlimit Bound = {Limit, Limit};
    setrlimit(RLIMIT_AS, &Bound);
    execv(Program.c_str(), Words.data());
    _exit(127);
  }
  int Status = 0;
  waitpid(Child, &Status, 0);
  LIMITED_RUN Result{WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, ReadTestText(Out),
                     ReadTestText(Err)};
  for (const std::string &Name : {Out, Err}) std::remove(Name.c_str());
  return Result;
}

// Runs the built devpath program on a file with RLIMIT_AS at Limit bytes: a file of Input, or
// Source when given.
LIMITED_RUN RunDevpathLimited(const std::string &Command, const std::vector<uint8_t> &Input,
                              rlim_t Limit, const std::string &Source = "") {
  const std::string Written =
      testing::TempDir() + "devpath_limit_" + std::to_string(getpid()) + ".bin";
  std::ofstream(Written, std::ios::binary)
      .write(reinterpret_cast<const char *>(Input.data()), (std::streamsize)Input.size());
  const LIMITED_RUN Result =
      RunLimited({Command, "--file", Source.empty() ? Written : Source}, Limit);
  std::remove(Written.c_str());
  return Result;
}

DevicePathBytes VendorNode(size_t Length) {
  DevicePathBytes Body;
  Body.Guid("61984EAE-5D17-458B-9292-7C7D0CBD0903");
  for (size_t Index = 20; Index < Length; Index++) Body.U8(Index * 7);
  return MakeNode(1, 4, Body);
}

std::string VendorText(size_t Length) {
  std::string Text = "VenHw(61984EAE-5D17-458B-9292-7C7D0CBD0903,";
  char Digits[3];
  for (size_t Index = 20; Index < Length; Index++) {
    std::snprintf(Digits, sizeof Digits, "%02X", (unsigned)(uint8_t)(Index * 7));
    Text += Digits;
  }
  return Text + ")";
}

// Pci nodes up to Size bytes with the End node.
void AddPciNodes(DevicePathBytes &Path, std::string &Text, size_t Size) {
  while (Path.Size() + 6 + 4 <= Size) {
    if (!Text.empty()) Text += "/";
    Path.Node(1, 1, DevicePathBytes().U8(2).U8(0x15));
    Text += "Pci(0x15,0x2)";
  }
}

struct LIMIT_CASE {
  const char *Name;
  const char *Command;
  std::function<void(DevicePathBytes &Path, std::string &Text)> Build;
};

void PrintTo(const LIMIT_CASE &Case, std::ostream *Stream) { *Stream << Case.Name; }

class DevpathMemoryLimit : public testing::TestWithParam<LIMIT_CASE> {};

TEST_P(DevpathMemoryLimit, ConvertsWithinABudgetProportionalToTheInput) {
#ifdef UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than the program uses";
#endif
  DevicePathBytes Path;
  std::string Text;
  GetParam().Build(Path, Text);
  Path.EndPath();
  const rlim_t Budget = PROGRAM_ALLOWANCE + BYTES_PER_INPUT_BYTE * Path.Size();
  const LIMITED_RUN Run = RunDevpathLimited(GetParam().Command, Path.Bytes(), Budget);
  ASSERT_EQ(Run.ExitCode, 0) << Path.Size() << " input bytes, " << (Budget >> 20)
                             << " MiB of address space: " << Run.Err.substr(0, 200);
  if (std::string(GetParam().Command) == "to-text") {
    EXPECT_TRUE(Run.Out == Text + "\n") << Run.Out.size() << " bytes of output";
    return;
  }
  // One line per node, the End node's included, under the heading; the texts in order.
  std::istringstream Lines(Run.Out);
  std::string Line, Texts;
  size_t Count = 0;
  while (std::getline(Lines, Line)) {
    if (Count > 0 && Line.find("(end of path)") == std::string::npos) {
      Texts += (Texts.empty() ? "" : "/") + Line.substr(Line.find_last_of(' ') + 1);
    }
    Count++;
  }
  EXPECT_TRUE(Texts == Text) << Texts.size() << " bytes of node texts";
}

INSTANTIATE_TEST_SUITE_P(Large, DevpathMemoryLimit,
                         testing::Values(LIMIT_CASE{"VendorNodeOf65535Bytes", "to-text",
                                                    [](DevicePathBytes &Path, std::string &Text) {
                                                      Path.Raw(VendorNode(65535).Bytes());
                                                      Text = VendorText(65535);
                                                    }},
                                         LIMIT_CASE{"PciNodesOf120KB", "to-text",
                                                    [](DevicePathBytes &Path, std::string &Text) {
                                                      AddPciNodes(Path, Text, 120000);
                                                    }},
                                         LIMIT_CASE{"PciNodesOf1MB", "to-text",
                                                    [](DevicePathBytes &Path, std::string &Text) {
                                                      AddPciNodes(Path, Text, 1 << 20);
                                                    }},
                                         LIMIT_CASE{"VendorAndPciNodesOf1MBAsNodeLines", "nodes",
                                                    [](DevicePathBytes &Path, std::string &Text) {
                                                      for (int Index = 0; Index < 15; Index++) {
                                                        Path.Raw(VendorNode(65535).Bytes());
                                                        Text += (Index == 0 ? "" : "/") +
                                                                VendorText(65535);
                                                      }
                                                      AddPciNodes(Path, Text, 1 << 20);
                                                    }}),
                         [](const testing::TestParamInfo<LIMIT_CASE> &Info) {
                           return std::string(Info.param.Name);
                         });

// An input that never ends is read no further than its kind's cap, from a file or from
// standard input, within memory for the cap alone.
TEST(DevpathMemoryLimitReached, InputThatNeverEndsIsRefusedAtItsCap) {
#ifdef UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than the program uses";
#endif
  const struct {
    std::vector<std::string> Arguments;
    uint64_t Cap;
  } Cases[] = {
      {{"to-text", "--file", "/dev/zero"}, LargestPathFile},
      {{"nodes", "--file", "-"}, LargestPathFile},
      {{"to-text", "-"}, LargestHexPathFile},
      {{"from-text", "--file", "/dev/zero"}, LargestTextFile},
      {{"from-text", "--file", "-"}, LargestTextFile},
      {{"load-option", "/dev/zero"}, LargestVariableFile},
      {{"load-option", "-"}, LargestVariableFile},
      {{"eventlog", "/dev/zero"}, LargestEventLogFile},
      {{"eventlog", "--json", "-"}, LargestEventLogFile},
  };
  for (const auto &Case : Cases) {
    const std::string Name = Case.Arguments.back() == "-" ? "standard input" : "/dev/zero";
    SCOPED_TRACE(Case.Arguments[0] + " " + Name);
    // The bytes read up to the cap, and the room they grew in.
    const LIMITED_RUN Run =
        RunLimited(Case.Arguments, PROGRAM_ALLOWANCE + 3 * Case.Cap, "/dev/zero");
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_EQ(Run.Err,
              "devpath: " + Name + " is larger than " + std::to_string(Case.Cap) + " bytes\n");
  }
}

// A file larger than its cap is refused by its size, before a byte of it is read: a 4 GiB
// sparse variable file, alone or in an efivarfs folder.
TEST(DevpathMemoryLimitReached, AFileLargerThanItsCapIsNotRead) {
#ifdef UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than the program uses";
#endif
  const std::string Folder = testing::TempDir() + "devpath_sparse_" + std::to_string(getpid());
  ASSERT_EQ(mkdir(Folder.c_str(), 0700), 0);
  const std::string Variable = Folder + "/Boot0000-8be4df61-93ca-11d2-aa0d-00e098032b8c";
  std::ofstream(Variable, std::ios::binary).put('\x07');
  ASSERT_EQ(truncate(Variable.c_str(), 4ll << 30), 0);
  const std::string TooLarge =
      Variable + " is larger than " + std::to_string(LargestVariableFile) + " bytes";
  LIMITED_RUN Run = RunLimited({"load-option", Variable}, PROGRAM_ALLOWANCE);
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_EQ(Run.Err, "devpath: " + TooLarge + "\n");
  Run = RunLimited({"boot", Folder}, PROGRAM_ALLOWANCE);
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_EQ(Run.Out, "Boot0000  (cannot decode: " + TooLarge + ")\n");
  std::remove(Variable.c_str());
  rmdir(Folder.c_str());
}

// A log of the smallest events there are (32 zero bytes each: PCR 0, EV_PREBOOT_CERT, no data)
// is read, listed, written as JSON and replayed within memory in proportion to it.
TEST(DevpathMemoryLimitReached, AnEventLogOfTinyEventsStaysInProportion) {
#ifdef UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than the program uses";
#endif
  const std::string Log = testing::TempDir() + "devpath_tiny_events_" + std::to_string(getpid());
  const rlim_t Size = LargestEventLogFile / 2;
  std::ofstream(Log, std::ios::binary) << std::string(Size, '\0');
  for (const char *Mode : {"--pcr=0", "--json", "--replay"}) {
    const LIMITED_RUN Run = RunLimited({"eventlog", Mode, Log}, PROGRAM_ALLOWANCE + 8 * Size);
    EXPECT_EQ(Run.ExitCode, 0) << Mode << ": " << Run.Err.substr(0, 200);
    EXPECT_FALSE(Run.Out.empty()) << Mode;
  }
  std::remove(Log.c_str());
}

TEST(DevpathLibraryEnvironment, FreedPoolGoesBackAtOnce) {
  LIBRARY_ENVIRONMENT Environment;
  VOID *Block = AllocateBootPool(1 << 20);
  ASSERT_NE(Block, nullptr);
  FreeBootPool(Block);
  ASSERT_NE(SimFirmware::Current(), nullptr);
  EXPECT_EQ(SimFirmware::Current()->KeptFreedBytes(), 0u);
  EXPECT_TRUE(SimFirmware::Current()->Errors().empty());
}

}  // namespace
