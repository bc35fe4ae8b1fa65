// SPDX-License-Identifier: MIT
// The include check the build runs (scripts/check-includes with the layer table of the top
// CMakeLists.txt): on a small tree holding one file, an include that climbs a layer fails the
// check with the file, line and what the layer may include; an allowed one passes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct INCLUDE_CASE {
  const char *Name;
  const char *File;     // path of the one file below the tree's root
  const char *Include;  // its include line
  bool Passes;
  const char *Message;  // part of the message a failure prints
};

const INCLUDE_CASE Cases[] = {
    {"PrintIncludesI2c", "print/climb.h", "#include \"i2c/driver_entry.h\"", false,
     "print/climb.h:1: includes \"i2c/driver_entry.h\", which print/ may not include (it may "
     "include print, support, platform, include)"},
    {"PrintIncludesSupport", "print/fine.cpp", "#include \"support/support.h\"", true, ""},
    {"PrintIncludesI2cByAngleBrackets", "print/climb.cpp", "#include <i2c/driver_entry.h>", false,
     "which print/ may not include"},
    {"PrintClimbsThroughDotDot", "print/climb.cpp", "#include \"print/../i2c/driver_entry.h\"",
     false, "which print/ may not include"},
    {"PrintIncludesSystemHeader", "print/fine.cpp", "#include <stdint.h>", true, ""},
    {"PrintIncludesByOwnFolder", "print/near.cpp", "#include \"value_renderings.h\"", false,
     "not by its path from the source root"},
    {"IncludeIncludesSupport", "include/climb.h", "#include \"support/support.h\"", false,
     "which include/ may not include"},
    {"SupportIncludesPrint", "support/climb.cpp", "  #  include \"print/print.h\"", false,
     "which support/ may not include"},
    {"SupportIncludesSim", "support/climb.cpp", "#include \"sim/firmware/sim_firmware.h\"", false,
     "which support/ may not include"},
    {"I2cIncludesDevicepath", "i2c/climb.cpp", "#include \"devicepath/path_to_text.h\"", false,
     "which i2c/ may not include"},
    {"DevicepathIncludesI2c", "devicepath/to_text/climb.h", "#include \"i2c/i2c_host_protocol.h\"",
     false, "which devicepath/ may not include"},
    {"DevicepathIncludesPrint", "devicepath/to_text/fine.h", "#include \"print/print.h\"", true,
     ""},
    {"ClientIncludesPublicHeader", "client/fine.cpp", "#include \"i2c/i2c_host_protocol.h\"", true,
     ""},
    {"ClientIncludesDriverInside", "client/climb.cpp", "#include \"i2c/driver_entry.h\"", false,
     "which client/ may not include"},
    {"SimIncludesTools", "sim/board/climb.cpp", "#include \"tools/common/file_input.h\"", false,
     "which sim/ may not include"},
    {"SimIncludesDriver", "sim/board/fine.cpp", "#include \"i2c/dw_i2c_registers.h\"", true, ""},
    {"TestsIncludeAnything", "tests/any/fine.cpp", "#include \"sim/image/pe_image.h\"", true, ""},
};

struct CHECK_RUN {
  int ExitCode;
  std::string Output;
};

// Runs the check on the tree at Root; its output goes to Out.
CHECK_RUN RunCheck(const fs::path &Root, const fs::path &Out) {
  const std::string Command = std::string(I2CDXE_PYTHON) + " " + I2CDXE_SOURCE_DIR +
                              "/scripts/check-includes " + Root.string() + " - " +
                              I2CDXE_INCLUDE_RULES + " >" + Out.string() + " 2>&1";
  const int Status = std::system(Command.c_str());
  std::ifstream File(Out);
  std::stringstream Text;
  Text << File.rdbuf();
  return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Text.str()};
}

class IncludeCheck : public testing::TestWithParam<INCLUDE_CASE> {
 protected:
  void SetUp() override {
    fs::remove_all(Work);
    for (const char *Folder : {"include", "platform", "support", "print", "devicepath", "i2c",
                               "sim", "client", "tools", "tests"}) {
      fs::create_directories(Work / "tree" / Folder);
    }
  }
  void TearDown() override { fs::remove_all(Work); }

  // One folder per case and process, since ctest runs the cases side by side, and two builds
  // (or two checkouts) may run the suite at once.
  const fs::path Work =
      fs::path(testing::TempDir()) /
      ("include_check_" + std::string(GetParam().Name) + "_" + std::to_string(getpid()));
};

TEST_P(IncludeCheck, HoldsTheFileToItsLayer) {
  const INCLUDE_CASE &Case = GetParam();
  const fs::path File = Work / "tree" / Case.File;
  fs::create_directories(File.parent_path());
  std::ofstream(File) << Case.Include << "\n";
  const CHECK_RUN Run = RunCheck(Work / "tree", Work / "output.txt");
  EXPECT_EQ(Run.ExitCode, Case.Passes ? 0 : 1) << Run.Output;
  if (!Case.Passes) EXPECT_NE(Run.Output.find(Case.Message), std::string::npos) << Run.Output;
}

INSTANTIATE_TEST_SUITE_P(Includes, IncludeCheck, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<INCLUDE_CASE> &Info) {
                           return std::string(Info.param.Name);
                         });

TEST(IncludeCheckOfTheTree, PassesOnTheSourceTree) {
  const fs::path Out = fs::path(testing::TempDir()) /
                       ("include_check_tree_output_" + std::to_string(getpid()) + ".txt");
  const CHECK_RUN Run = RunCheck(I2CDXE_SOURCE_DIR, Out);
  fs::remove(Out);
  EXPECT_EQ(Run.ExitCode, 0) << Run.Output;
}

}  // namespace
