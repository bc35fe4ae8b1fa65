// SPDX-License-Identifier: MIT
// scripts/sign-image signs the driver image with sbsign; sbverify and osslsigncode, the two
// judges, accept the result and refuse a copy with one byte changed where the signature covers.
#include <gtest/gtest.h>

#include "sim/image/authenticode.h"
#include "tests/secure_boot/signing_fixture.h"

namespace {

// Puts scripts/sign-image between two independent verifiers: the script signs, and sbverify and
// osslsigncode each judge the file by exit code. One test checks the right and the wrong
// certificate, another flips single bits at offsets taken from the file's own layout. The last two
// treat the script as a command, checking its default output name and its exit codes. The helpers
// take a key name for the certificate but a full path for the image, as Sign and CopyImage return
// it.
class Signing : public SigningFixture {
 protected:
  static SHELL_RUN Sbverify(const std::string &Key, const std::string &Image) {
    return Shell("sbverify --cert " + At(Key) + ".pem " + Image);
  }
  static SHELL_RUN Osslsigncode(const std::string &Key, const std::string &Image) {
    return Shell("osslsigncode verify -CAfile " + At(Key) + ".pem -in " + Image);
  }
};

TEST_F(Signing, TheSignedImageVerifiesWithItsCertificateOnly) {
  const std::string Signed = Sign("a", "unsigned.efi", "signed.efi");
  // The message after << is evaluated only on failure, so the second run of the tool happens just
  // to show its output.
  EXPECT_EQ(Sbverify("a", Signed).ExitCode, 0) << Sbverify("a", Signed).Out;
  EXPECT_EQ(Osslsigncode("a", Signed).ExitCode, 0) << Osslsigncode("a", Signed).Out;
  // Certificate b is valid but did not sign, so a pass here would mean that the verifier does not
  // look at the signer.
  EXPECT_NE(Sbverify("b", Signed).ExitCode, 0);
  EXPECT_NE(Osslsigncode("b", Signed).ExitCode, 0);
  EXPECT_NE(Sbverify("a", At("unsigned.efi")).ExitCode, 0);
}

TEST_F(Signing, ACopyWithOneByteChangedInASignedRegionIsRefused) {
  const std::vector<uint8_t> Signed = ReadBytes(Sign("a", "unsigned.efi", "signed.efi"));
  std::string Error;
  const auto Layout = ReadPeFileLayout(Signed, Error);
  ASSERT_TRUE(Layout) << Error;
  // Refers into Layout, which has to stay alive while the table below is built.
  const auto &Last = Layout->Sections.back();
  // Offset 2 lies just after the "MZ" mark, so the file is still recognised as PE. CheckSum is
  // 0x40 into the optional header, and TimeDateStamp is 0x10 before that header, since it sits at
  // 4 in a COFF header of 20 bytes. For the last section, an offset of 0x400 and a size of 0x200
  // give 0x5FF; the cast makes the sum 64 bits wide.
  const struct {
    const char *Where;
    uint64_t Offset;
  } Changes[] = {
      {"the DOS header", 0x2},
      {"the COFF header's TimeDateStamp", Layout->ChecksumOffset - 0x40 - 0x10},
      {"the first byte of .text", Layout->Sections.front().RawOffset},
      {"the last byte of the last section", uint64_t(Last.RawOffset) + Last.RawSize - 1},
  };
  for (const auto &Change : Changes) {
    SCOPED_TRACE(Change.Where);
    // A fresh copy for each row, so that every refusal comes from one changed byte and not from
    // earlier rows.
    std::vector<uint8_t> Copy = Signed;
    Copy[Change.Offset] ^= 0x01;
    const std::string Path = CopyImage("changed.efi", Copy);
    EXPECT_NE(Sbverify("a", Path).ExitCode, 0);
    EXPECT_NE(Osslsigncode("a", Path).ExitCode, 0);
  }
}

TEST_F(Signing, TheScriptNamesItsOutputAfterItsInputAndCopiesTheMap) {
  // With no fourth argument the script puts "-signed" before the extension, so unsigned.efi gives
  // unsigned-signed.efi in the same folder.
  const SHELL_RUN Run = Shell(std::string(I2CDXE_SOURCE_DIR) + "/scripts/sign-image " + At("a") +
                              ".key " + At("a") + ".pem " + At("unsigned.efi"));
  ASSERT_EQ(Run.ExitCode, 0) << Run.Out;
  EXPECT_EQ(Sbverify("a", At("unsigned-signed.efi")).ExitCode, 0);
  // The map is compared byte for byte: signing appends to the image and moves no code, so the same
  // map still fits.
  EXPECT_EQ(ReadBytes(At("unsigned-signed.map")), ReadBytes(At("unsigned.map")));
}

TEST_F(Signing, AWrongCommandLineOrAMissingFileIsRefused) {
  const std::string Script = std::string(I2CDXE_SOURCE_DIR) + "/scripts/sign-image ";
  // Exit code 2 stands for a wrong call, with none, one or five arguments, or an output that is
  // also the input. Exit code 1 stands for a well-formed call whose key file does not exist.
  const struct {
    std::string Arguments;
    int ExitCode;
  } Cases[] = {
      {"", 2},
      {At("a") + ".key", 2},
      {At("a") + ".key " + At("a") + ".pem a b c", 2},
      {At("missing.key") + " " + At("a") + ".pem " + At("unsigned.efi"), 1},
      {At("a") + ".key " + At("a") + ".pem " + At("unsigned.efi") + " " + At("unsigned.efi"), 2},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Arguments);
    EXPECT_EQ(Shell(Script + Case.Arguments).ExitCode, Case.ExitCode);
  }
}

}  // namespace
