// SPDX-License-Identifier: MIT
#include "tests/common/test_files.h"

#include "sim/support/whole_file.h"

namespace {

// Far above any file a test writes or reads (the largest is a refused 256 MiB image).
constexpr uint64_t LargestTestFile = 1ull << 30;

}  // namespace

std::vector<uint8_t> ReadTestBytes(const std::string &Path) {
  return ReadWholeFile(Path, LargestTestFile).Bytes;
}

std::string ReadTestText(const std::string &Path) {
  const std::vector<uint8_t> Bytes = ReadTestBytes(Path);
  return std::string(Bytes.begin(), Bytes.end());
}
