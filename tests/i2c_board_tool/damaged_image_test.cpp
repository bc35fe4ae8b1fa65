// SPDX-License-Identifier: MIT
// A damaged driver image never runs: copies of the built image with one byte changed are
// refused by i2c-board --image (exit 1, one message line, nothing else printed) and by the
// loader in this process, before anything of them runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sim/image/link_map.h"
#include "sim/image/pe_checksum.h"
#include "sim/image/pe_image.h"
#include "sim/support/host_random.h"
#include "tests/common/program_run.h"
#include "tests/common/test_files.h"

namespace {

constexpr unsigned RANDOM_COPIES = 200;
constexpr uint32_t SEED = 20261224;

void WriteFile(const std::string &Path, const std::vector<uint8_t> &Bytes) {
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char *>(Bytes.data()), std::streamsize(Bytes.size()));
}

class DamagedImage : public testing::Test {
 protected:
  void SetUp() override {
    if (std::string(I2CDXE_IMAGE_FILE).empty()) GTEST_SKIP() << "this build makes no driver image";
    Original = ReadTestBytes(I2CDXE_IMAGE_FILE);
    ASSERT_GT(Original.size(), 0x400u);
    // The runner finds the image's symbols in the link map beside it.
    WriteFile(LinkMapPathFor(Copy), ReadTestBytes(LinkMapPathFor(I2CDXE_IMAGE_FILE)));
  }
  void TearDown() override {
    std::remove(Copy.c_str());
    std::remove(LinkMapPathFor(Copy).c_str());
  }

  // Named after this process: other builds of the tree may run the same test at the same time.
  const std::string Copy =
      testing::TempDir() + "damaged-I2cDxe-" + std::to_string(getpid()) + ".efi";
  std::vector<uint8_t> Original;
};

TEST_F(DamagedImage, EveryCopyWithOneByteChangedIsRefused) {
  // The unchanged copy at the same place runs: the refusals below come from the damage alone.
  WriteFile(Copy, Original);
  ASSERT_EQ(RunProgram("tools/i2c-board", "--image " + Copy + " info").ExitCode, 0);

  struct CHANGE {
    uint64_t Offset;
    uint8_t Mask;  // XORed into the byte, never 0
  };
  std::vector<CHANGE> Changes;
  HOST_RANDOM Random{SEED};
  for (unsigned Index = 0; Index < RANDOM_COPIES; Index++)
    Changes.push_back({Random.Below(Original.size()), uint8_t(Random.Between(1, 255))});
  // The CheckSum field itself: the stored value no longer matches what the rest sums to.
  const uint64_t Field = pe::ChecksumFieldOffset(Original.data(), Original.size());
  ASSERT_NE(Field, 0u);
  for (uint64_t Byte = 0; Byte < 4; Byte++) Changes.push_back({Field + Byte, 0x01});

  const std::string Prefix = "i2c-board: cannot run the driver image " + Copy + ": ";
  std::string Failures;
  for (const CHANGE &Change : Changes) {
    std::vector<uint8_t> Damaged = Original;
    Damaged[Change.Offset] ^= Change.Mask;
    const std::string Where =
        "byte " + std::to_string(Change.Offset) + " ^ " + std::to_string(Change.Mask) + ": ";
    std::string Error;
    if (PeImage::Load(Damaged, Error) != nullptr) Failures += Where + "loaded in process\n";
    WriteFile(Copy, Damaged);
    const PROGRAM_RUN Run = RunProgram("tools/i2c-board", "--image " + Copy + " info");
    const bool OneMessageLine = Run.Err.rfind(Prefix, 0) == 0 &&
                                Run.Err.size() > Prefix.size() + 1 &&
                                Run.Err.find('\n') == Run.Err.size() - 1;
    if (Run.ExitCode != 1 || !Run.Out.empty() || !OneMessageLine)
      Failures += Where + "exit " + std::to_string(Run.ExitCode) + ", output \"" + Run.Out +
                  "\", message \"" + Run.Err + "\"\n";
  }
  EXPECT_EQ(Failures, "");
}

}  // namespace
