// SPDX-License-Identifier: MIT
// Secure Boot in the simulated firmware: the db (allowed) and dbx (forbidden) databases as the
// firmware keeps them, a series of EFI_SIGNATURE_LISTs (UEFI 32.4), and the check an image must
// pass before any page of it runs: a signature that holds, signs the image's own Authenticode
// digest and chains to a db certificate, or a digest listed in db; and nothing of it in dbx.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "include/efi_types.h"
#include "sim/image/authenticode.h"

inline constexpr EFI_GUID EFI_CERT_X509_GUID = {
    0xA5C059A1, 0x94E4, 0x4AA7, {0x87, 0xB5, 0xAB, 0x15, 0x5C, 0x2B, 0xF0, 0x72}};
inline constexpr EFI_GUID EFI_CERT_SHA256_GUID = {
    0xC1C41626, 0x504C, 0x4092, {0xAC, 0xA9, 0x41, 0xF9, 0x36, 0x93, 0x43, 0x28}};
inline constexpr EFI_GUID EFI_IMAGE_SECURITY_DATABASE_GUID = {
    0xD719B2CB, 0x3D3A, 0x4596, {0xA3, 0xBC, 0xDA, 0xD0, 0x0E, 0x67, 0x65, 0x6F}};
// The owner the simulated firmware records for the entries it is given.
inline constexpr EFI_GUID SIM_SIGNATURE_OWNER_GUID = {
    0x12ACD2EC, 0x71A9, 0x49F1, {0x94, 0x97, 0xEE, 0x34, 0xD7, 0x43, 0x70, 0x60}};

// One EFI_SIGNATURE_DATA and the type of the list that holds it.
struct SIGNATURE_ENTRY {
  EFI_GUID Type;              // EFI_CERT_X509_GUID or EFI_CERT_SHA256_GUID
  EFI_GUID Owner;             // SignatureOwner
  std::vector<uint8_t> Data;  // a DER certificate or a 32-byte image digest
};

// The entry a db or dbx file gives: a PEM or DER X.509 certificate, or one SHA-256 image digest
// as 64 hexadecimal digits (white space around them allowed). Nullopt with Error otherwise.
std::optional<SIGNATURE_ENTRY> SignatureEntryFromFile(std::span<const uint8_t> Bytes,
                                                      std::string &Error);

// The variable's contents: one list per certificate, one list for all the digests.
std::vector<uint8_t> BuildSignatureLists(const std::vector<SIGNATURE_ENTRY> &Entries);
// The entries of a variable's contents; nullopt with Error naming the list that is damaged.
std::optional<std::vector<SIGNATURE_ENTRY>> ReadSignatureLists(std::span<const uint8_t> Lists,
                                                               std::string &Error);
// The EFI_SIGNATURE_DATA bytes of an entry: SignatureOwner, then SignatureData.
std::vector<uint8_t> SignatureDataBytes(const SIGNATURE_ENTRY &Entry);

struct SECURE_BOOT_DATABASES {
  std::vector<uint8_t> Db, Dbx;  // the variables "db" and "dbx", EFI_SIGNATURE_LISTs
};

enum class SECURE_BOOT_REFUSAL {
  None,
  Unsigned,
  BadSignature,
  DigestMismatch,
  SignerNotInDb,
  Revoked
};

struct SECURE_BOOT_VERDICT {
  SECURE_BOOT_REFUSAL Refusal = SECURE_BOOT_REFUSAL::None;
  std::string Reason;                        // why, when refused
  std::optional<SIGNATURE_ENTRY> AllowedBy;  // the db entry that let the image run
};

// Whether the image File may run with these databases.
SECURE_BOOT_VERDICT CheckImage(std::span<const uint8_t> File, const PE_FILE_LAYOUT &Layout,
                               const SECURE_BOOT_DATABASES &Databases);

// The short name of a refusal: "unsigned", "digest mismatch", "signer not in db", "revoked" ...
const char *RefusalName(SECURE_BOOT_REFUSAL Refusal);
