// The devpath program converts large paths within memory proportional to its input: it runs
// with its address space limited to a fixed allowance for the program plus a multiple of the
// input's size.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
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
#include "tools/devpath/library_environment.h"

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER 1
#endif
#endif

constexpr rlim_t PROGRAM_ALLOWANCE = 16u << 20;  // the program itself: about 8 MiB today
constexpr rlim_t BYTES_PER_INPUT_BYTE = 32;

struct LIMITED_RUN {
  int ExitCode;  // -1 when the program did not exit normally (killed, aborted)
  std::string Out;
  std::string Err;
};

std::string ReadWhole(const std::string &Path) {
  std::ifstream File(Path, std::ios::binary);
  std::stringstream Text;
  Text << File.rdbuf();
  return Text.str();
}

// Runs the built devpath program on a file with RLIMIT_AS at Limit bytes: a file of Input, or
// Source when given.
LIMITED_RUN RunDevpathLimited(const std::string &Command, const std::vector<uint8_t> &Input,
                              rlim_t Limit, const std::string &Source = "") {
  const std::string Stem = testing::TempDir() + "devpath_limit_" + std::to_string(getpid());
  std::ofstream(Stem + ".bin", std::ios::binary)
      .write(reinterpret_cast<const char *>(Input.data()), (std::streamsize)Input.size());
  const std::string Program = std::string(I2CDXE_BINARY_DIR) + "/tools/devpath";
  const std::string Written = Stem + ".bin", Out = Stem + ".out", Err = Stem + ".err";
  const std::string File = Source.empty() ? Written : Source;
  const pid_t Child = fork();
  if (Child == 0) {
    dup2(open("/dev/null", O_RDONLY), 0);
    dup2(open(Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    dup2(open(Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    const rlimit Bound = {Limit, Limit};
    setrlimit(RLIMIT_AS, &Bound);
    execl(Program.c_str(), Program.c_str(), Command.c_str(), "--file", File.c_str(), nullptr);
    _exit(127);
  }
  int Status = 0;
  waitpid(Child, &Status, 0);
  LIMITED_RUN Result{WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, ReadWhole(Out), ReadWhole(Err)};
  for (const std::string &Name : {Written, Out, Err}) std::remove(Name.c_str());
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

TEST(DevpathMemoryLimitReached, InputThatNeverEndsIsRefusedAsOutOfMemory) {
#ifdef UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than the program uses";
#endif
  for (const char *Command : {"to-text", "from-text"}) {
    const LIMITED_RUN Run = RunDevpathLimited(Command, {}, PROGRAM_ALLOWANCE, "/dev/zero");
    EXPECT_EQ(Run.ExitCode, 1) << Command;
    EXPECT_EQ(Run.Err, "devpath: out of memory\n") << Command;
  }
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
