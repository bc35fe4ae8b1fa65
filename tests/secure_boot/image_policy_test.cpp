// SPDX-License-Identifier: MIT
// The Secure Boot check, the signature lists and the file layout the digest is taken from, on a
// small hand-built image signed with sbsign (also where no driver image is built), and on
// crafted files whose ranges run outside them.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "include/efi_guids.h"
#include "sim/image/authenticode.h"
#include "sim/image/secure_boot.h"
#include "tests/image/synthetic_image.h"
#include "tests/secure_boot/signing_fixture.h"

namespace {

// Checks the decision to run an image at three depths: the byte ranges of the PE file, the binary
// signature lists, and the verdict that joins them. The suite makes one temporary folder with a
// gap-free unsigned image and two copies signed by keys a and b, and the tests read those files
// and change copies in memory. The file bytes go through ReadPeFileLayout, and the layout then
// goes to AuthenticodeDigest, CheckImage or ImageSignatures, so a layout has to be read before the
// rest can run. Entries are built from certificates or digests, packed by BuildSignatureLists and
// read back by ReadSignatureLists.
constexpr uint32_t CERTIFICATE_ENTRY =
    synthetic::OPTIONAL_OFFSET + offsetof(pe::OptionalHeader64, Directories) + 4 * 8;

// The synthetic image with its sections back to back after 4 KiB of headers, so that every
// reading of the hashing rules covers the same bytes.
std::vector<uint8_t> GapFreeImage() {
  // The changed fields must agree with each other: headers of 0x1000 bytes and 0x1000 raw bytes
  // for each section leave no byte between two ranges. With a gap, signing tool and digest code
  // could differ on whether the gap is hashed.
  std::vector<uint8_t> File = synthetic::Build();
  synthetic::Put(File, synthetic::OPTIONAL_OFFSET + offsetof(pe::OptionalHeader64, SizeOfHeaders),
                 uint32_t(0x1000));
  for (unsigned Index = 0; Index < synthetic::SECTION_COUNT; Index++)
    synthetic::Put(File,
                   synthetic::SectionHeaderAt(Index) + offsetof(pe::SectionHeader, SizeOfRawData),
                   uint32_t(0x1000));
  // Sealing follows the last field write, so that it works on the final header values.
  synthetic::Seal(File);
  return File;
}

class ImagePolicy : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // mkdtemp replaces the six X in place, so the template has to be a writable string, and its
    // new content is the folder's name.
    std::string Template = testing::TempDir() + "image-policy-XXXXXX";
    ASSERT_NE(mkdtemp(Template.data()), nullptr);
    Folder = Template;
    WriteBytes(Folder + "/unsigned.efi", GapFreeImage());
    // Each key gets a self-signed certificate with the subject /CN=signer a or b, and sbsign runs
    // only if openssl succeeded. Exit codes are not looked at here; a failed step shows later as a
    // file that reads empty, which the size check in the first test catches.
    for (const char *Key : {"a", "b"}) {
      const std::string Stem = Folder + "/" + Key;
      Shell("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -keyout " + Stem + ".key -out " +
            Stem + ".pem -subj '/CN=signer " + Key + "' && sbsign --key " + Stem + ".key --cert " +
            Stem + ".pem --output " + Stem + ".efi " + Folder + "/unsigned.efi");
    }
  }
  static void TearDownTestSuite() { Shell("rm -rf " + Folder); }

  static std::vector<uint8_t> File(const std::string &Name) {
    return ReadBytes(Folder + "/" + Name);
  }
  // Takes a file name in the folder. A file that gives no entry fails the test but still returns a
  // blank entry, so the caller never dereferences an empty optional.
  static SIGNATURE_ENTRY Entry(const std::string &Name) {
    std::string Error;
    const auto Read = SignatureEntryFromFile(File(Name), Error);
    EXPECT_TRUE(Read) << Name << ": " << Error;
    return Read.value_or(SIGNATURE_ENTRY{});
  }
  // Builds a db or dbx entry from an image whose layout is readable. The Authenticode digest
  // leaves out the CheckSum, the certificate directory entry and the certificate table, so the
  // digest of unsigned.efi also stands for its signed copies.
  static SIGNATURE_ENTRY DigestEntry(const std::vector<uint8_t> &Image) {
    std::string Error;
    const auto Layout = ReadPeFileLayout(Image, Error);
    return {EFI_CERT_SHA256_GUID, SIM_SIGNATURE_OWNER_GUID,
            AuthenticodeDigest(Image, *Layout, EVP_sha256())};
  }

  static std::string Folder;
};
std::string ImagePolicy::Folder;

TEST_F(ImagePolicy, TheDatabasesDecideWhichImageRuns) {
  const auto Signed = File("a.efi"), Other = File("b.efi"), Unsigned = File("unsigned.efi");
  // A signature is appended, so a signed file must be larger. If signing failed the file reads as
  // empty, and the test stops here with a clear message instead of failing in the table below.
  ASSERT_GT(Signed.size(), Unsigned.size()) << "sbsign did not sign the synthetic image";
  auto Tampered = Signed;
  // One flipped bit in a hashed section leaves the signature itself intact, so the refusal has to
  // come from comparing digests.
  Tampered[synthetic::TEXT + 0x100] ^= 1;
  auto Damaged = Signed;  // a byte of the PKCS#7 signature's own signature value
  // An RSA-2048 signature value is 256 bytes and stands last in the PKCS#7 data, followed by a few
  // padding bytes at most, so 20 bytes from the end falls inside it. The image's own bytes stay
  // unchanged, which separates BadSignature from DigestMismatch.
  Damaged[Damaged.size() - 20] ^= 1;
  const SIGNATURE_ENTRY A = Entry("a.pem"), B = Entry("b.pem"), Digest = DigestEntry(Unsigned);
  using R = SECURE_BOOT_REFUSAL;
  // Image is a reference and AllowedBy a pointer, so both rely on the locals above outliving the
  // table. The order {B, A} shows that an entry that does not match is passed over, and the last
  // two rows show that dbx wins although A in db would allow the image.
  const struct {
    const char *Case;
    const std::vector<uint8_t> &Image;
    std::vector<SIGNATURE_ENTRY> Db, Dbx;
    SECURE_BOOT_REFUSAL Refusal;
    const SIGNATURE_ENTRY *AllowedBy;
  } Cases[] = {
      {"signed by db", Signed, {B, A}, {}, R::None, &A},
      {"digest in db", Unsigned, {Digest}, {}, R::None, &Digest},
      {"other signer, digest in db", Other, {A, Digest}, {}, R::None, &Digest},
      {"unsigned", Unsigned, {A}, {}, R::Unsigned, nullptr},
      {"no db at all", Signed, {}, {B}, R::SignerNotInDb, nullptr},
      {"other signer", Other, {A}, {}, R::SignerNotInDb, nullptr},
      {"tampered", Tampered, {A}, {}, R::DigestMismatch, nullptr},
      {"signature damaged", Damaged, {A}, {}, R::BadSignature, nullptr},
      {"signer in dbx", Signed, {A}, {A}, R::Revoked, nullptr},
      {"digest in dbx", Signed, {A}, {Digest}, R::Revoked, nullptr},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Case);
    std::string Error;
    const auto Layout = ReadPeFileLayout(Case.Image, Error);
    ASSERT_TRUE(Layout) << Error;
    // The databases are handed over in their packed form, so each row exercises the list writer
    // and reader as well as the decision.
    const SECURE_BOOT_VERDICT Verdict = CheckImage(
        Case.Image, *Layout, {BuildSignatureLists(Case.Db), BuildSignatureLists(Case.Dbx)});
    // Comparing names instead of enum values makes a failure print readable refusals.
    EXPECT_EQ(RefusalName(Verdict.Refusal), std::string(RefusalName(Case.Refusal)))
        << Verdict.Reason;
    // This has to be an ASSERT, because the next line dereferences the optional when an entry is
    // expected.
    ASSERT_EQ(Verdict.AllowedBy.has_value(), Case.AllowedBy != nullptr);
    if (Case.AllowedBy) EXPECT_EQ(Verdict.AllowedBy->Data, Case.AllowedBy->Data);
  }
}

// The entries go in as One, A, Two and come out as A, One, Two: the certificate has a list of its
// own, placed first, and the two digests share the second list in their given order.
TEST_F(ImagePolicy, ListsHoldOneListPerCertificateAndOneForAllDigests) {
  const SIGNATURE_ENTRY A = Entry("a.pem");
  SIGNATURE_ENTRY One{EFI_CERT_SHA256_GUID, SIM_SIGNATURE_OWNER_GUID, std::vector<uint8_t>(32, 1)};
  SIGNATURE_ENTRY Two = One;
  Two.Data.assign(32, 2);
  const std::vector<uint8_t> Lists = BuildSignatureLists({One, A, Two});
  // Copies the field out instead of casting a pointer, because the second list starts right after
  // a certificate of arbitrary length and may be unaligned.
  const auto U32 = [&](size_t At) {
    uint32_t Value;
    std::memcpy(&Value, Lists.data() + At, 4);
    return Value;
  };
  // A list header is 28 bytes, a 16-byte type GUID and three 32-bit fields, and each signature
  // starts with a 16-byte owner GUID. A certificate of 800 bytes would give a list of 844.
  const uint32_t CertificateList = uint32_t(28 + 16 + A.Data.size());
  // Each digest takes 48 bytes, 16 for the owner and 32 for the hash, so the second list is 28 +
  // 96 = 124 bytes long.
  ASSERT_EQ(Lists.size(), CertificateList + 28 + 2 * 48);
  EXPECT_EQ(std::memcmp(Lists.data(), &EFI_CERT_X509_GUID, 16), 0);
  // The three fields after the type are the list's size at 16, its extra header's size at 20, and
  // the size of one signature at 24.
  EXPECT_EQ(U32(16), CertificateList);
  EXPECT_EQ(U32(20), 0u);
  EXPECT_EQ(U32(24), 16 + A.Data.size());
  EXPECT_EQ(std::memcmp(Lists.data() + 28, &SIM_SIGNATURE_OWNER_GUID, 16), 0);
  EXPECT_EQ(std::memcmp(Lists.data() + CertificateList, &EFI_CERT_SHA256_GUID, 16), 0);
  EXPECT_EQ(U32(CertificateList + 16), 28u + 2 * 48);
  EXPECT_EQ(U32(CertificateList + 24), 48u);
  std::string Error;
  const auto Read = ReadSignatureLists(Lists, Error);
  ASSERT_TRUE(Read) << Error;
  ASSERT_EQ(Read->size(), 3u);
  EXPECT_EQ((*Read)[0].Data, A.Data);
  EXPECT_EQ((*Read)[1].Data, One.Data);
  EXPECT_EQ((*Read)[2].Data, Two.Data);
}

TEST_F(ImagePolicy, DamagedListsAreRefused) {
  // One list with one digest: 28 + 48 = 76 bytes. The faults below are measured against that: a
  // list size of 77 passes the end, 27 is less than the header, 15 is less than the owner GUID,
  // and the 48 bytes of entries are not a multiple of 47.
  const std::vector<uint8_t> Good = BuildSignatureLists(
      {{EFI_CERT_SHA256_GUID, SIM_SIGNATURE_OWNER_GUID, std::vector<uint8_t>(32, 7)}});
  const struct {
    const char *Case;
    size_t Offset;  // of a 32-bit field set to Value; Good.size() cuts the lists instead
    uint32_t Value;
  } Cases[] = {
      {"cut inside the header", 20, 0},
      {"list longer than the lists", 16, 28 + 49},
      {"list shorter than its header", 16, 27},
      {"signature shorter than its owner", 24, 15},
      {"entries not whole", 24, 47},
      {"header larger than the list", 20, 100},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Case);
    std::vector<uint8_t> Lists = Good;
    // A Value of 0 marks the row that cuts: the lists shrink to Offset, here 20 of 76 bytes, which
    // ends inside the 28-byte header. The other rows overwrite one field and keep the length.
    if (Case.Value == 0)
      Lists.resize(Case.Offset);
    else
      std::memcpy(Lists.data() + Case.Offset, &Case.Value, 4);
    std::string Error;
    EXPECT_FALSE(ReadSignatureLists(Lists, Error));
    EXPECT_NE(Error.find("the signature list at offset 0"), std::string::npos) << Error;
  }
}

TEST_F(ImagePolicy, AnEntryFileIsACertificateOrOneDigest) {
  const std::string Hex(64, 'a');
  // An entry made from PEM holds the certificate as DER, so its data serves as the DER input and
  // as the expected size for both forms.
  const std::vector<uint8_t> Der = Entry("a.pem").Data;
  auto Trailing = Der;
  Trailing.push_back(0);
  const auto Bytes = [](const std::string &Text) {
    return std::vector<uint8_t>(Text.begin(), Text.end());
  };
  // Dropping one digit and adding 'g' keeps the length at 64, so that row fails on the digit
  // alone. Certificate matters only where Read is true.
  const struct {
    const char *Case;
    std::vector<uint8_t> File;
    bool Certificate, Read;
  } Cases[] = {
      {"PEM", File("a.pem"), true, true},
      {"DER", Der, true, true},
      {"digest with white space", Bytes(" \n" + Hex + "\r\n"), false, true},
      {"digest in capitals", Bytes(std::string(64, 'F')), false, true},
      {"63 digits", Bytes(Hex.substr(1)), false, false},
      {"65 digits", Bytes(Hex + "a"), false, false},
      {"not hexadecimal", Bytes(Hex.substr(1) + "g"), false, false},
      {"two digests", Bytes(Hex + " " + Hex), false, false},
      {"DER and a byte more", Trailing, false, false},
      {"empty", {}, false, false},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Case);
    std::string Error;
    const auto Read = SignatureEntryFromFile(Case.File, Error);
    ASSERT_EQ(Read.has_value(), Case.Read) << Error;
    // A refused input has no entry to look at; its has_value was already compared above.
    if (!Read) continue;
    EXPECT_TRUE(
        GuidsEqual(Read->Type, Case.Certificate ? EFI_CERT_X509_GUID : EFI_CERT_SHA256_GUID));
    EXPECT_EQ(Read->Data.size(), Case.Certificate ? Der.size() : 32u);
  }
}

TEST_F(ImagePolicy, RangesOutsideTheFileAreRefusedBeforeAnythingIsHashed) {
  const std::vector<uint8_t> Signed = File("a.efi");
  // sbsign appends the certificate table, so it begins where the unsigned image ended.
  const uint32_t CertificateOffset = uint32_t(GapFreeImage().size());
  // Each row overwrites one 32-bit field. In the PE32+ optional header, 60 is SizeOfHeaders and
  // 108 the number of data directories; 20 into a section header is the raw data's file offset. An
  // e_lfanew of 0xFFFFFFF0 also tests the width of the sums: adding 0x18 in 32 bits would wrap to
  // 8 and look valid.
  const struct {
    const char *Case;
    uint64_t Offset;
    uint32_t Value;
    const char *Message;
  } Cases[] = {
      {"PE header outside", offsetof(pe::DosHeader, e_lfanew), 0xFFFFFFF0, "no PE signature"},
      {"directories beyond the optional header", synthetic::OPTIONAL_OFFSET + 108, 17,
       "data directories do not fit"},
      {"headers larger than the file", synthetic::OPTIONAL_OFFSET + 60, 0x100000, "do not fit"},
      {"section beyond the file", synthetic::SectionHeaderAt(3) + 20, 0x7FFFF000, "lies outside"},
      {"certificate table beyond the file", CERTIFICATE_ENTRY + 4, 0x10000, "certificate table"},
      {"certificate table over a section", CERTIFICATE_ENTRY, 0x4000, "certificate table"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Case);
    std::vector<uint8_t> Copy = Signed;
    std::memcpy(Copy.data() + Case.Offset, &Case.Value, 4);
    std::string Error;
    EXPECT_FALSE(ReadPeFileLayout(Copy, Error));
    EXPECT_NE(Error.find(Case.Message), std::string::npos) << Error;
  }
  // An entry of the table whose length runs past the table.
  std::vector<uint8_t> Copy = Signed;
  const uint32_t Huge = 0x100000;
  // The first four bytes of a certificate table entry are its length. The directory entry still
  // describes a table inside the file, so the layout reads, and the fault appears only when
  // ImageSignatures walks the entries.
  std::memcpy(Copy.data() + CertificateOffset, &Huge, 4);
  std::string Error;
  const auto Layout = ReadPeFileLayout(Copy, Error);
  ASSERT_TRUE(Layout) << Error;
  EXPECT_FALSE(ImageSignatures(Copy, *Layout, Error));
  EXPECT_NE(Error.find("has a bad length"), std::string::npos) << Error;
}

}  // namespace
