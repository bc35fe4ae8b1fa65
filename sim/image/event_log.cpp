// SPDX-License-Identifier: MIT
#include "sim/image/event_log.h"

#include <cstring>
#include <memory>

namespace {

// Builds a measured-boot log as a growing run of bytes and keeps the matching PCR values beside
// it. The constructor writes the header event; after it, Extend appends a record and folds its
// digests into the PCRs in the same pass, so the two stay in step, and Measure hashes the data and
// goes through Extend. The order of this table is shared by the header's algorithm list, the
// digests in a record and the bank index of the PCR map.
constexpr TCG_BANK BANKS[] = {{TPM_ALG_SHA1, "sha1", EVP_sha1},
                              {TPM_ALG_SHA256, "sha256", EVP_sha256}};

template <typename T>
void AppendValue(std::vector<uint8_t> &Bytes, T Value) {
  // Copies the value in host byte order, little-endian on x86, so 0x80000004 becomes 04 00 00 80.
  // Callers spell out T because it sets the field's width in the log.
  uint8_t Raw[sizeof Value];
  std::memcpy(Raw, &Value, sizeof Value);
  Bytes.insert(Bytes.end(), Raw, Raw + sizeof Value);
}

void AppendBytes(std::vector<uint8_t> &Bytes, std::span<const uint8_t> Data) {
  Bytes.insert(Bytes.end(), Data.begin(), Data.end());
}

// Hashes First and Second as one joined message; with the default empty Second the result is the
// digest of First alone.
std::vector<uint8_t> Hash(const EVP_MD *Algorithm, std::span<const uint8_t> First,
                          std::span<const uint8_t> Second = {}) {
  std::vector<uint8_t> Digest(EVP_MD_get_size(Algorithm));
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> Context(EVP_MD_CTX_new(),
                                                                        EVP_MD_CTX_free);
  EVP_DigestInit_ex(Context.get(), Algorithm, nullptr);
  EVP_DigestUpdate(Context.get(), First.data(), First.size());
  EVP_DigestUpdate(Context.get(), Second.data(), Second.size());
  EVP_DigestFinal_ex(Context.get(), Digest.data(), nullptr);
  return Digest;
}

}  // namespace

std::span<const TCG_BANK> TCG_EVENT_LOG::Banks() { return BANKS; }

TCG_EVENT_LOG::TCG_EVENT_LOG() {
  // TCG_EfiSpecIDEvent, in the SHA-1 event form every log starts with.
  std::vector<uint8_t> SpecId;
  // Sixteen bytes are the 15 characters plus the literal's closing NUL, which belongs to the
  // field.
  AppendBytes(SpecId, std::span(reinterpret_cast<const uint8_t *>("Spec ID Event03"), 16));
  AppendValue<uint32_t>(SpecId, 0);  // platformClass: client
  AppendValue<uint8_t>(SpecId, 0);   // specVersionMinor
  AppendValue<uint8_t>(SpecId, 2);   // specVersionMajor
  AppendValue<uint8_t>(SpecId, 0);   // specErrata
  AppendValue<uint8_t>(SpecId, 2);   // uintnSize: UINT64
  AppendValue<uint32_t>(SpecId, uint32_t(std::size(BANKS)));
  // Records carry an algorithm id and the bare digest but no digest size, so a reader needs the
  // sizes listed here to step through them.
  for (const TCG_BANK &Bank : BANKS) {
    AppendValue<uint16_t>(SpecId, Bank.AlgorithmId);
    AppendValue<uint16_t>(SpecId, uint16_t(EVP_MD_get_size(Bank.Algorithm())));
  }
  AppendValue<uint8_t>(SpecId, 0);  // vendorInfoSize
  AppendValue<uint32_t>(Log, 0);    // PCRIndex
  // This event is only logged: no PCR is extended, and Values stays empty.
  AppendValue<uint32_t>(Log, EV_NO_ACTION);
  Log.insert(Log.end(), 20, 0);  // a SHA-1 digest of zeros
  // With two banks this is 37: 28 bytes up to the bank count, 4 for each bank and 1 for the vendor
  // size.
  AppendValue<uint32_t>(Log, uint32_t(SpecId.size()));
  AppendBytes(Log, SpecId);
}

void TCG_EVENT_LOG::Extend(uint32_t Pcr, uint32_t Type,
                           const std::vector<std::vector<uint8_t>> &Digests,
                           std::span<const uint8_t> Data) {
  AppendValue<uint32_t>(Log, Pcr);
  AppendValue<uint32_t>(Log, Type);
  AppendValue<uint32_t>(Log, uint32_t(std::size(BANKS)));
  // Digests must hold an entry for each bank, in table order, since one Index picks from both.
  for (unsigned Index = 0; Index < std::size(BANKS); Index++) {
    AppendValue<uint16_t>(Log, BANKS[Index].AlgorithmId);
    AppendBytes(Log, Digests[Index]);
    // The first event for a PCR creates it as zeros; later ones find the value already there.
    auto [Value, Fresh] = Values.try_emplace(
        {Pcr, Index}, std::vector<uint8_t>(EVP_MD_get_size(BANKS[Index].Algorithm()), 0));
    // The new value is the hash of the old value followed by the digest, so the order of events
    // counts: A then B gives H(H(0, A), B).
    Value->second = Hash(BANKS[Index].Algorithm(), Value->second, Digests[Index]);
  }
  AppendValue<uint32_t>(Log, uint32_t(Data.size()));
  AppendBytes(Log, Data);
}

void TCG_EVENT_LOG::Measure(uint32_t Pcr, uint32_t Type, std::span<const uint8_t> Data) {
  std::vector<std::vector<uint8_t>> Digests;
  for (const TCG_BANK &Bank : BANKS) Digests.push_back(Hash(Bank.Algorithm(), Data));
  Extend(Pcr, Type, Digests, Data);
}

std::vector<uint8_t> ImageLoadEventData(uint64_t Location, uint64_t Length, uint64_t LinkAddress,
                                        std::span<const uint8_t> DevicePath) {
  std::vector<uint8_t> Data;
  AppendValue<uint64_t>(Data, Location);
  AppendValue<uint64_t>(Data, Length);
  AppendValue<uint64_t>(Data, LinkAddress);
  // The path's length stands before the path, so the data is 32 bytes plus the path.
  AppendValue<uint64_t>(Data, DevicePath.size());
  AppendBytes(Data, DevicePath);
  return Data;
}

std::vector<uint8_t> VariableEventData(const EFI_GUID &Vendor, std::u16string_view Name,
                                       std::span<const uint8_t> Data) {
  std::vector<uint8_t> Bytes;
  AppendBytes(Bytes, std::span(reinterpret_cast<const uint8_t *>(&Vendor), sizeof Vendor));
  // Counts UTF-16 units while the next field counts bytes: the name "db" gives 2 here and takes
  // four bytes below.
  AppendValue<uint64_t>(Bytes, Name.size());
  AppendValue<uint64_t>(Bytes, Data.size());
  for (const char16_t Unit : Name) AppendValue<uint16_t>(Bytes, Unit);
  AppendBytes(Bytes, Data);
  return Bytes;
}
