// SPDX-License-Identifier: MIT
// Throwaway keys and signed copies of the built driver image, made once per test program in a
// temporary folder: key A signs, key B is another signer. Nothing of them is kept in the tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// What a shell command printed (standard error merged) and its exit status.
struct SHELL_RUN {
  int ExitCode;
  std::string Out;
};
SHELL_RUN Shell(const std::string &Command);

std::vector<uint8_t> ReadBytes(const std::string &Path);
void WriteBytes(const std::string &Path, const std::vector<uint8_t> &Bytes);

class SigningFixture : public testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  static std::string Folder() { return Temporary; }
  static std::string At(const std::string &Name) { return Temporary + "/" + Name; }
  // A copy of the built image (and its link map) named Name in the folder.
  static std::string CopyImage(const std::string &Name, const std::vector<uint8_t> &Bytes);
  // scripts/sign-image with key "a" or "b" (a.key, a.pem ...); the signed file's path.
  static std::string Sign(const std::string &Key, const std::string &In, const std::string &Out);
  // The built image's bytes.
  static const std::vector<uint8_t> &Unsigned() { return Original; }
  // i2c-board with these arguments, standard error merged.
  static SHELL_RUN Board(const std::string &Arguments);

 private:
  static std::string Temporary;
  static std::vector<uint8_t> Original;
};
