// SPDX-License-Identifier: MIT
// The Authenticode hash of a PE/COFF image file (Microsoft's Authenticode PE format): the file
// read as the hashing rules lay it out, with the CheckSum field, the certificate table's data
// directory entry and the attribute certificate table left out, and the PKCS#7 signatures that
// table carries. Works on the file's bytes alone, before anything of it is mapped.
#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The parts of a PE file that its hash and its description need, every range inside the file.
struct PE_FILE_LAYOUT {
  struct SECTION {
    std::string Name;
    uint32_t VirtualAddress, VirtualSize, RawOffset, RawSize, Characteristics;
  };
  uint64_t ChecksumOffset = 0;          // file offset of the CheckSum field
  uint32_t Checksum = 0;                // the CheckSum the header carries
  uint64_t CertificateEntryOffset = 0;  // file offset of data directory entry 4; 0: none
  uint64_t HeadersSize = 0;             // SizeOfHeaders
  uint64_t ImageSize = 0;               // SizeOfImage, its size in memory
  std::vector<SECTION> Sections;        // in section table order
  uint64_t CertificateOffset = 0;       // the attribute certificate table; size 0: none
  uint64_t CertificateSize = 0;
};

// The layout of File, or nullopt with Error naming what lies outside the file.
std::optional<PE_FILE_LAYOUT> ReadPeFileLayout(std::span<const uint8_t> File, std::string &Error);

// The Authenticode hash of File with Algorithm (SHA-1, SHA-256, SHA-384 ...).
std::vector<uint8_t> AuthenticodeDigest(std::span<const uint8_t> File, const PE_FILE_LAYOUT &Layout,
                                        const EVP_MD *Algorithm);

// The DER bytes of every PKCS#7 signed-data entry of the attribute certificate table, in table
// order; nullopt with Error when an entry's length runs outside the table.
std::optional<std::vector<std::span<const uint8_t>>> ImageSignatures(std::span<const uint8_t> File,
                                                                     const PE_FILE_LAYOUT &Layout,
                                                                     std::string &Error);

// Lower-case hexadecimal digits of Bytes.
std::string HexDigits(std::span<const uint8_t> Bytes);
