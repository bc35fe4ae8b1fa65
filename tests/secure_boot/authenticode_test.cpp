// SPDX-License-Identifier: MIT
// The loader's own Authenticode digests, as i2c-board image prints them, against osslsigncode's
// "Calculated message digest" of images it and sbsign signed, and what image tells of a file.
#include <gtest/gtest.h>

#include <cctype>
#include <regex>

#include "tests/secure_boot/signing_fixture.h"

namespace {

// Compares digests and reports that i2c-board prints for test images with independent evidence.
// JudgesDigest and OurDigest each run a tool and pick one digest out of its output, both in lower
// case so that they compare as strings. The tests cover signed images against osslsigncode, the
// same image before and after signing, the lines of the image report, and files or arguments that
// must be rejected. Images are made under the fixture's directory first, since the tools receive
// them by path.
class Authenticode : public SigningFixture {
 protected:
  // The digest osslsigncode calculates for a signed image, in lower case.
  static std::string JudgesDigest(const std::string &Image) {
    const SHELL_RUN Run = Shell("osslsigncode verify -in " + Image);
    std::smatch Found;
    // When the line is absent, the returned text carries the tool's whole output in place of a
    // digest, so the failed comparison shows what the tool said.
    if (!std::regex_search(Run.Out, Found, std::regex("Calculated message digest : ([0-9A-F]+)")))
      return "none in: " + Run.Out;
    std::string Digest = Found[1];
    for (char &Digit : Digest) Digit = char(std::tolower(Digit));
    return Digest;
  }
  // The digest of one algorithm that i2c-board image prints.
  static std::string OurDigest(const std::string &Image, const std::string &Algorithm) {
    const SHELL_RUN Run = Board("image " + Image);
    std::smatch Found;
    if (!std::regex_search(Run.Out, Found,
                           std::regex("authenticode " + Algorithm + " ([0-9a-f]+)")))
      return "none in: " + Run.Out;
    return Found[1];
  }
  // The XOR with the index makes neighbouring bytes differ: the first three are 0xA5, 0xA4, 0xA7.
  static std::vector<uint8_t> WithAppended(size_t Count) {
    std::vector<uint8_t> Bytes = Unsigned();
    for (size_t Index = 0; Index < Count; Index++) Bytes.push_back(uint8_t(0xA5 ^ Index));
    return Bytes;
  }
};

TEST_F(Authenticode, OurDigestIsTheJudgesForEverySignedForm) {
  CopyImage("appended13.efi", WithAppended(13));  // sbsign pads it to 8 bytes before its table
  // 16 is a multiple of 8, so this file keeps the alignment of the unsigned image's size.
  CopyImage("appended16.efi", WithAppended(16));
  // Ends in an open "-out ", so each use must append the output path first and then the -h option.
  const std::string Osslsign = "osslsigncode sign -certs " + At("a") + ".pem -key " + At("a") +
                               ".key -in " + At("unsigned.efi") + " -out ";
  // In the osslsigncode entries the comma operator runs the signing and then yields the path as
  // Image. All five images are therefore signed before the loop starts.
  const struct {
    const char *Form;
    std::string Image;
    const char *Algorithm;
  } Cases[] = {
      {"sbsign", Sign("a", "unsigned.efi", "signed.efi"), "sha256"},
      {"sbsign after 13 bytes appended", Sign("a", "appended13.efi", "signed13.efi"), "sha256"},
      {"sbsign after 16 bytes appended", Sign("a", "appended16.efi", "signed16.efi"), "sha256"},
      {"osslsigncode -h sha1", (Shell(Osslsign + At("sha1.efi") + " -h sha1"), At("sha1.efi")),
       "sha1"},
      {"osslsigncode -h sha384",
       (Shell(Osslsign + At("sha384.efi") + " -h sha384"), At("sha384.efi")), "sha384"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Form);
    EXPECT_EQ(OurDigest(Case.Image, Case.Algorithm), JudgesDigest(Case.Image));
  }
}

// An Authenticode digest skips the checksum field, the certificate table's directory entry and the
// table itself, which are what signing fills in. The digest of a file must therefore be the same
// before and after it.
TEST_F(Authenticode, SigningAddsOnlyWhatTheDigestLeavesOut) {
  CopyImage("appended16.efi", WithAppended(16));
  const struct {
    const char *Unsigned, *Signed;
  } Pairs[] = {{"unsigned.efi", "signed.efi"}, {"appended16.efi", "signed16.efi"}};
  for (const auto &Pair : Pairs) {
    SCOPED_TRACE(Pair.Unsigned);
    Sign("a", Pair.Unsigned, Pair.Signed);
    for (const char *Algorithm : {"sha256", "sha1", "sha384"})
      EXPECT_EQ(OurDigest(At(Pair.Unsigned), Algorithm), OurDigest(At(Pair.Signed), Algorithm));
  }
  // The counterpart of the equalities above: appended bytes are content, so 16 more of them must
  // change the digest.
  EXPECT_NE(OurDigest(At("unsigned.efi"), "sha256"), OurDigest(At("appended16.efi"), "sha256"));
}

TEST_F(Authenticode, ImageTellsSizeChecksumSectionsSignatureAndWhetherItLoads) {
  const std::string Signed = Sign("a", "unsigned.efi", "signed.efi");
  std::vector<uint8_t> Changed = ReadBytes(Signed);
  // Flips one bit beyond the headers, as .text already starts at 0x200. The file still parses, but
  // its stored checksum no longer matches. The signed image must be longer than 0x401 bytes.
  Changed[0x401] ^= 0x01;
  // Lines holds regular expressions, not plain text, so literal dots and parentheses are escaped.
  const struct {
    std::string Image;
    std::vector<std::string> Lines;
  } Cases[] = {
      {At("unsigned.efi"),
       {"\nsize " + std::to_string(Unsigned().size()) + "\n", "\nsize-in-memory [0-9]+\n",
        "\nchecksum 0x[0-9A-F]{8} matches\n",
        "\nsection \\.text rva 0x00001000 virtual-size 0x[0-9A-F]{8} file-offset 0x00000200 "
        "file-size 0x[0-9A-F]{8}\n",
        "\nsection \\.reloc ", "\nsignature none\n", "\nloader accepts\n"}},
      {Signed,
       {"\ncertificate-table file-offset 0x[0-9A-F]{8} size 0x[0-9A-F]{8}\n",
        "\nsignature /CN=signer a \\(SHA256 digest [0-9a-f]{64}\\)\n", "\nloader accepts\n"}},
      {CopyImage("changed.efi", Changed),
       {"\nchecksum 0x[0-9A-F]{8} does not match: the file sums to 0x[0-9A-F]{8}\n",
        "\nloader refuses: checksum mismatch"}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Image);
    const SHELL_RUN Run = Board("image " + Case.Image);
    // The exit code is 0 even for changed.efi: a refusal by the loader is part of the report, not
    // a failure of the command.
    EXPECT_EQ(Run.ExitCode, 0);
    // The newline put before the output lets a pattern that begins with one match the very first
    // line too.
    for (const std::string &Line : Case.Lines)
      EXPECT_TRUE(std::regex_search("\n" + Run.Out, std::regex(Line))) << Line << "\n" << Run.Out;
  }
}

TEST_F(Authenticode, ImageOfAFileThatIsNoPeImageFails) {
  WriteBytes(At("text.efi"), {'M', 'Z', 'n', 'o'});
  // Exit code 1 goes with a file that cannot be read or is no PE image, 2 with a command line that
  // lacks its argument.
  const struct {
    std::string Arguments;
    int ExitCode;
    const char *Message;
  } Cases[] = {
      {"image " + At("text.efi"), 1, "not a PE file"},
      {"image " + At("missing.efi"), 1, "cannot read"},
      {"image", 2, "FILE is required"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Arguments);
    const SHELL_RUN Run = Board(Case.Arguments);
    EXPECT_EQ(Run.ExitCode, Case.ExitCode);
    EXPECT_NE(Run.Out.find(Case.Message), std::string::npos) << Run.Out;
  }
}

}  // namespace
