// SPDX-License-Identifier: MIT
// The measured-boot event log the simulated firmware writes (TCG PC Client Platform Firmware
// Profile, crypto-agile form) and the PCR banks it extends as it logs: a Spec ID event first,
// then one TCG_PCR_EVENT2 per measurement with a digest per bank (SHA-1 and SHA-256).
#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "include/efi_types.h"

constexpr uint32_t EV_NO_ACTION = 0x3;
constexpr uint32_t EV_EFI_BOOT_SERVICES_DRIVER = 0x80000004;
constexpr uint32_t EV_EFI_VARIABLE_AUTHORITY = 0x800000E0;
constexpr uint16_t TPM_ALG_SHA1 = 0x0004;
constexpr uint16_t TPM_ALG_SHA256 = 0x000B;

struct TCG_BANK {
  uint16_t AlgorithmId;
  const char *Name;  // as tpm2_eventlog names the bank
  const EVP_MD *(*Algorithm)();
};

class TCG_EVENT_LOG {
 public:
  TCG_EVENT_LOG();  // the log with its Spec ID event, every PCR zero

  static std::span<const TCG_BANK> Banks();

  // Logs an event with one digest per bank, in Banks() order, and extends Pcr by them.
  void Extend(uint32_t Pcr, uint32_t Type, const std::vector<std::vector<uint8_t>> &Digests,
              std::span<const uint8_t> Data);
  // Logs an event whose digests are those of its own data.
  void Measure(uint32_t Pcr, uint32_t Type, std::span<const uint8_t> Data);

  const std::vector<uint8_t> &Bytes() const { return Log; }
  // The value of every PCR an event extended, per bank: (PCR, bank index) -> value.
  const std::map<std::pair<uint32_t, unsigned>, std::vector<uint8_t>> &Pcrs() const {
    return Values;
  }

 private:
  std::vector<uint8_t> Log;
  std::map<std::pair<uint32_t, unsigned>, std::vector<uint8_t>> Values;
};

// UEFI_IMAGE_LOAD_EVENT: where the image lies, its length and link-time address, its path.
std::vector<uint8_t> ImageLoadEventData(uint64_t Location, uint64_t Length, uint64_t LinkAddress,
                                        std::span<const uint8_t> DevicePath);
// UEFI_VARIABLE_DATA: the variable's GUID and name (UTF-16, no NUL) and the data.
std::vector<uint8_t> VariableEventData(const EFI_GUID &Vendor, std::u16string_view Name,
                                       std::span<const uint8_t> Data);
