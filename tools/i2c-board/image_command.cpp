// SPDX-License-Identifier: MIT
// i2c-board image FILE: what the loader knows of a PE file, without running any of it: its
// size, CheckSum, sections, signature and Authenticode digests, and whether the loader would
// take it.
#include <cstdio>
#include <iostream>

#include "sim/image/authenticode.h"
#include "sim/image/image_signature.h"
#include "sim/image/pe_checksum.h"
#include "sim/image/pe_image.h"
#include "tools/common/file_input.h"
#include "tools/i2c-board/board_commands.h"

namespace {

// As long as the loader takes an image to be.
constexpr uint64_t LargestImageFile = 256 << 20;

// Pads to at least eight digits but never cuts: 0x1000 becomes 0x00001000, and a 64-bit value may
// take sixteen digits, which the buffer still holds.
std::string Hex8(uint64_t Value) {
  char Text[24];
  std::snprintf(Text, sizeof Text, "0x%08llX", (unsigned long long)Value);
  return Text;
}

// Stores the OpenSSL functions, not their results, because calling them is not a constant
// expression. The digests are printed in this order.
constexpr struct {
  const char *Name;
  const EVP_MD *(*Algorithm)();
} Digests[] = {{"sha256", EVP_sha256}, {"sha1", EVP_sha1}, {"sha384", EVP_sha384}};

// Damage is reported as part of the output and does not fail the command. If the signatures cannot
// be listed at all, one line says so and nothing more is printed; otherwise each is read on its
// own, so a damaged one does not hide those after it.
void PrintSignatures(std::span<const uint8_t> File, const PE_FILE_LAYOUT &Layout) {
  std::string Error;
  const auto Signatures = ImageSignatures(File, Layout, Error);
  if (!Signatures) {
    std::cout << "signature damaged: " << Error << "\n";
    return;
  }
  if (Signatures->empty()) std::cout << "signature none\n";
  for (const auto Der : *Signatures) {
    const auto Signature = IMAGE_SIGNATURE::Read(Der, Error);
    if (Signature)
      std::cout << "signature " << CertificateSubject(Signature->Signer()) << " ("
                << EVP_MD_get0_name(Signature->DigestAlgorithm()) << " digest "
                << HexDigits(Signature->SignedDigest()) << ")\n";
    else
      std::cout << "signature damaged: " << Error << "\n";
  }
}

}  // namespace

// CLI11 keeps a reference to Values.File and fills it during parsing, so Values must outlive the
// parse.
void AddImageArguments(CLI::App &Command, IMAGE_ARGUMENTS &Values) {
  Command.add_option("FILE", Values.File, "the PE image file")->required();
}

// Only an unreadable file or one without a usable PE layout gives EXIT_FAILED. From there on,
// everything found is a result to print: a wrong checksum, a damaged signature or a refusal by the
// loader still ends in EXIT_DONE.
int RunImage(const COMMAND_RUN &Run, const IMAGE_ARGUMENTS &Values) {
  std::string Error;
  const auto File = ReadInputFile(Values.File, LargestImageFile, &Error);
  if (!File) {
    std::cerr << "i2c-board image: " << Error << "\n";
    return EXIT_FAILED;
  }
  // Comes before all the output because the checksum, the signatures and the digests are located
  // through the offsets in this layout.
  const auto Layout = ReadPeFileLayout(*File, Error);
  if (!Layout) {
    std::cerr << "i2c-board image: " << Values.File << ": " << Error << "\n";
    return EXIT_FAILED;
  }
  std::cout << "size " << File->size() << "\n";
  std::cout << "size-in-memory " << Layout->ImageSize << "\n";
  // The offset of the stored CheckSum is passed along because a PE checksum leaves that field out
  // of its own sum. A file whose field was left at 0 is normally reported as not matching.
  const uint32_t Sum = pe::ImageChecksum(File->data(), File->size(), Layout->ChecksumOffset);
  std::cout << "checksum " << Hex8(Layout->Checksum)
            << (Sum == Layout->Checksum ? " matches\n"
                                        : " does not match: the file sums to " + Hex8(Sum) + "\n");
  for (const auto &Section : Layout->Sections)
    std::cout << "section " << Section.Name << " rva " << Hex8(Section.VirtualAddress)
              << " virtual-size " << Hex8(Section.VirtualSize) << " file-offset "
              << Hex8(Section.RawOffset) << " file-size " << Hex8(Section.RawSize) << "\n";
  if (Layout->CertificateSize != 0)
    std::cout << "certificate-table file-offset " << Hex8(Layout->CertificateOffset) << " size "
              << Hex8(Layout->CertificateSize) << "\n";
  PrintSignatures(*File, *Layout);
  for (const auto &Digest : Digests)
    std::cout << "authenticode " << Digest.Name << " "
              << HexDigits(AuthenticodeDigest(*File, *Layout, Digest.Algorithm())) << "\n";
  // Mapped, relocated and protected as for a run, then unmapped: nothing of it runs.
  const bool Loads = PeImage::Load(*File, Error) != nullptr;
  std::cout << (Loads ? "loader accepts\n" : "loader refuses: " + Error + "\n");
  return EXIT_DONE;
}
