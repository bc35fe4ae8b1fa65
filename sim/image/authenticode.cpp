// SPDX-License-Identifier: MIT
#include "sim/image/authenticode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "sim/image/pe_format.h"

namespace {

// Parses a PE32+ file from its raw bytes, hashes the ranges that Authenticode covers and slices
// the signatures out of the certificate table. ReadPeFileLayout has to run first: it checks the
// offsets and sizes against the file and returns them as a PE_FILE_LAYOUT. AuthenticodeDigest and
// ImageSignatures rely on those checks, so a layout must be used with the same bytes it was read
// from. The signature spans point into the caller's buffer and hold no copy.
constexpr unsigned DIRECTORY_SECURITY = 4;  // the attribute certificate table, by file offset
constexpr uint16_t WIN_CERT_REVISION_2_0 = 0x0200;
constexpr uint16_t WIN_CERT_TYPE_PKCS_SIGNED_DATA = 0x0002;
constexpr uint64_t WIN_CERTIFICATE_HEADER_SIZE = 8;  // dwLength, wRevision, wCertificateType

// Copies with memcpy because Offset need not be aligned for T. There is no bounds check here;
// callers establish the range first.
template <typename T>
T ReadAt(std::span<const uint8_t> File, uint64_t Offset) {
  T Value;
  std::memcpy(&Value, File.data() + Offset, sizeof Value);
  return Value;
}

std::string Hex(uint64_t Value) {
  char Text[24];
  std::snprintf(Text, sizeof Text, "0x%llX", (unsigned long long)Value);
  return Text;
}

// Subtracting instead of adding Offset and Size keeps huge values from wrapping round, and the
// first test keeps the subtraction from going below zero. For a 100-byte file, offset 90 with size
// 10 passes and size 11 fails.
bool Inside(uint64_t Offset, uint64_t Size, uint64_t FileSize) {
  return Offset <= FileSize && Size <= FileSize - Offset;
}

}  // namespace

std::optional<PE_FILE_LAYOUT> ReadPeFileLayout(std::span<const uint8_t> File, std::string &Error) {
  const uint64_t FileSize = File.size();
  if (FileSize < sizeof(pe::DosHeader) ||
      ReadAt<uint16_t>(File, offsetof(pe::DosHeader, e_magic)) != pe::DOS_SIGNATURE) {
    Error = "not a PE file: no DOS header with the signature \"MZ\"";
    return std::nullopt;
  }
  const uint64_t PeOffset = ReadAt<uint32_t>(File, offsetof(pe::DosHeader, e_lfanew));
  // The sum is done in 64 bits, so an e_lfanew close to 4 GiB cannot wrap to a small offset. The 4
  // is the length of the PE signature.
  const uint64_t OptionalOffset = PeOffset + 4 + sizeof(pe::FileHeader);
  if (!Inside(PeOffset, 4 + sizeof(pe::FileHeader), FileSize) ||
      ReadAt<uint32_t>(File, PeOffset) != pe::PE_SIGNATURE) {
    Error = "not a PE file: no PE signature and COFF header at offset " + Hex(PeOffset);
    return std::nullopt;
  }
  const auto Coff = ReadAt<pe::FileHeader>(File, PeOffset + 4);
  constexpr uint64_t FixedSize = offsetof(pe::OptionalHeader64, Directories);
  // The order matters: the magic is read only after the optional header is known to lie inside the
  // file.
  if (Coff.SizeOfOptionalHeader < FixedSize ||
      !Inside(OptionalOffset, Coff.SizeOfOptionalHeader, FileSize) ||
      ReadAt<uint16_t>(File, OptionalOffset) != pe::OPTIONAL_MAGIC_PE32_PLUS) {
    Error = "no PE32+ optional header of at least 112 bytes inside the file";
    return std::nullopt;
  }
  PE_FILE_LAYOUT Layout;
  Layout.ChecksumOffset = OptionalOffset + offsetof(pe::OptionalHeader64, CheckSum);
  Layout.Checksum = ReadAt<uint32_t>(File, Layout.ChecksumOffset);
  Layout.HeadersSize =
      ReadAt<uint32_t>(File, OptionalOffset + offsetof(pe::OptionalHeader64, SizeOfHeaders));
  Layout.ImageSize =
      ReadAt<uint32_t>(File, OptionalOffset + offsetof(pe::OptionalHeader64, SizeOfImage));
  const uint64_t DirectoryCount =
      ReadAt<uint32_t>(File, OptionalOffset + offsetof(pe::OptionalHeader64, NumberOfRvaAndSizes));
  // A 240-byte optional header leaves 128 bytes after the fixed part, room for 16 entries of 8
  // bytes, so a count of 17 is refused. This also keeps the later read of entry 4 inside the
  // header.
  if (DirectoryCount > (Coff.SizeOfOptionalHeader - FixedSize) / sizeof(pe::DataDirectory)) {
    Error = std::to_string(DirectoryCount) + " data directories do not fit in the " +
            std::to_string(Coff.SizeOfOptionalHeader) + "-byte optional header";
    return std::nullopt;
  }
  const uint64_t SectionTable = OptionalOffset + Coff.SizeOfOptionalHeader;
  const uint64_t SectionTableSize = uint64_t(Coff.NumberOfSections) * sizeof(pe::SectionHeader);
  // After this test the section headers can be read, and the header range hashed, without further
  // bounds checks.
  if (Layout.HeadersSize > FileSize || SectionTable + SectionTableSize > Layout.HeadersSize) {
    Error = "the headers (" + Hex(Layout.HeadersSize) + " bytes, section table to " +
            Hex(SectionTable + SectionTableSize) + ") do not fit in the " +
            std::to_string(FileSize) + "-byte file";
    return std::nullopt;
  }
  // Entry 4 exists only when the count is at least 5. Otherwise CertificateEntryOffset stays 0,
  // which tells AuthenticodeDigest that there is no entry to leave out.
  if (DirectoryCount > DIRECTORY_SECURITY) {
    Layout.CertificateEntryOffset =
        OptionalOffset + FixedSize + DIRECTORY_SECURITY * sizeof(pe::DataDirectory);
    const auto Entry = ReadAt<pe::DataDirectory>(File, Layout.CertificateEntryOffset);
    Layout.CertificateOffset = Entry.VirtualAddress;  // a file offset for this directory
    Layout.CertificateSize = Entry.Size;
  }
  // Starting from the end of the headers means that a certificate table overlapping them is
  // refused even in a file without sections.
  uint64_t SectionsEnd = Layout.HeadersSize;
  for (unsigned Index = 0; Index < Coff.NumberOfSections; Index++) {
    const auto Header =
        ReadAt<pe::SectionHeader>(File, SectionTable + Index * sizeof(pe::SectionHeader));
    // A name of eight characters fills its field with no terminator, so the length is capped at 8.
    PE_FILE_LAYOUT::SECTION Section{std::string(Header.Name, strnlen(Header.Name, 8)),
                                    Header.VirtualAddress,
                                    Header.VirtualSize,
                                    Header.PointerToRawData,
                                    Header.SizeOfRawData,
                                    Header.Characteristics};
    if (!Inside(Section.RawOffset, Section.RawSize, FileSize)) {
      Error = "section " + std::to_string(Index + 1) + " (" + Section.Name + ") raw data (offset " +
              Hex(Section.RawOffset) + ", " + Hex(Section.RawSize) + " bytes) lies outside the " +
              std::to_string(FileSize) + "-byte file";
      return std::nullopt;
    }
    // A section without raw data occupies no file bytes, so its offset must not move the end.
    if (Section.RawSize != 0)
      SectionsEnd = std::max<uint64_t>(SectionsEnd, Section.RawOffset + Section.RawSize);
    Layout.Sections.push_back(Section);
  }
  if (Layout.CertificateSize != 0 &&
      (!Inside(Layout.CertificateOffset, Layout.CertificateSize, FileSize) ||
       Layout.CertificateOffset < SectionsEnd)) {
    Error = "the certificate table (offset " + Hex(Layout.CertificateOffset) + ", " +
            Hex(Layout.CertificateSize) + " bytes) does not lie after the sections inside the " +
            std::to_string(FileSize) + "-byte file";
    return std::nullopt;
  }
  return Layout;
}

std::vector<uint8_t> AuthenticodeDigest(std::span<const uint8_t> File, const PE_FILE_LAYOUT &Layout,
                                        const EVP_MD *Algorithm) {
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> Context(EVP_MD_CTX_new(),
                                                                        EVP_MD_CTX_free);
  EVP_DigestInit_ex(Context.get(), Algorithm, nullptr);
  // Hashes the half-open range from From up to To; an empty range adds nothing.
  const auto Hash = [&](uint64_t From, uint64_t To) {
    if (To > From) EVP_DigestUpdate(Context.get(), File.data() + From, To - From);
  };
  // The headers, without the CheckSum field and the certificate table's directory entry.
  Hash(0, Layout.ChecksumOffset);
  if (Layout.CertificateEntryOffset != 0) {
    // With the PE signature at 0x80, CheckSum is at 0xD8 and the directory entry at 0x128. The
    // hashed pieces are then 0 to 0xD8, 0xDC to 0x128, and 0x130 to HeadersSize.
    Hash(Layout.ChecksumOffset + 4, Layout.CertificateEntryOffset);
    Hash(Layout.CertificateEntryOffset + sizeof(pe::DataDirectory), Layout.HeadersSize);
  } else {
    Hash(Layout.ChecksumOffset + 4, Layout.HeadersSize);
  }
  // The sections in the order of their file offsets.
  std::vector<const PE_FILE_LAYOUT::SECTION *> Sections;
  for (const auto &Section : Layout.Sections)
    if (Section.RawSize != 0) Sections.push_back(&Section);
  // The section table need not follow file order, and the digest depends on the order in which
  // bytes are fed. Sections with equal offsets keep their table order.
  std::stable_sort(Sections.begin(), Sections.end(),
                   [](const auto *A, const auto *B) { return A->RawOffset < B->RawOffset; });
  uint64_t End = Layout.HeadersSize;
  for (const auto *Section : Sections) {
    Hash(Section->RawOffset, uint64_t(Section->RawOffset) + Section->RawSize);
    // Taking the maximum keeps End at the furthest byte reached, even if a later section ends
    // before an earlier one.
    End = std::max<uint64_t>(End, uint64_t(Section->RawOffset) + Section->RawSize);
  }
  // What follows the sections, but the certificate table.
  if (Layout.CertificateSize != 0) {
    Hash(End, Layout.CertificateOffset);
    Hash(Layout.CertificateOffset + Layout.CertificateSize, File.size());
  } else {
    Hash(End, File.size());
  }
  // Sized for the algorithm's digest, then trimmed to the length that the final call reports.
  std::vector<uint8_t> Digest(EVP_MD_get_size(Algorithm));
  unsigned Length = 0;
  EVP_DigestFinal_ex(Context.get(), Digest.data(), &Length);
  Digest.resize(Length);
  return Digest;
}

std::optional<std::vector<std::span<const uint8_t>>> ImageSignatures(std::span<const uint8_t> File,
                                                                     const PE_FILE_LAYOUT &Layout,
                                                                     std::string &Error) {
  std::vector<std::span<const uint8_t>> Signatures;
  uint64_t Offset = 0;
  // A table of size 0 skips the loop and yields an empty list, which differs from the nullopt of a
  // malformed table.
  while (Offset < Layout.CertificateSize) {
    const uint64_t At = Layout.CertificateOffset + Offset;
    if (Layout.CertificateSize - Offset < WIN_CERTIFICATE_HEADER_SIZE) {
      Error = "the certificate table ends inside the entry header at offset " + Hex(At);
      return std::nullopt;
    }
    const uint64_t Length = ReadAt<uint32_t>(File, At);
    const uint16_t Revision = ReadAt<uint16_t>(File, At + 4);
    const uint16_t Type = ReadAt<uint16_t>(File, At + 6);
    // Length counts the 8-byte header too. The lower bound keeps the payload size from wrapping
    // below zero and ensures that the loop advances.
    if (Length < WIN_CERTIFICATE_HEADER_SIZE || Length > Layout.CertificateSize - Offset) {
      Error =
          "the certificate table entry at offset " + Hex(At) + " has a bad length " + Hex(Length);
      return std::nullopt;
    }
    // Entries of another revision or type are stepped over without an error.
    if (Revision == WIN_CERT_REVISION_2_0 && Type == WIN_CERT_TYPE_PKCS_SIGNED_DATA)
      Signatures.push_back(
          File.subspan(At + WIN_CERTIFICATE_HEADER_SIZE, Length - WIN_CERTIFICATE_HEADER_SIZE));
    // A length of 0x5A9 advances by 0x5B0. If padding carries Offset past the table's end, the
    // loop simply stops.
    Offset += (Length + 7) / 8 * 8;  // entries are 8-byte aligned
  }
  return Signatures;
}

// The high half of a byte comes first, so 0x0F becomes "0f" and the result has twice as many
// characters as there are bytes.
std::string HexDigits(std::span<const uint8_t> Bytes) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string Text;
  for (const uint8_t Byte : Bytes) {
    Text += Digits[Byte >> 4];
    Text += Digits[Byte & 15];
  }
  return Text;
}
