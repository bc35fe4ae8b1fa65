// SPDX-License-Identifier: MIT
// A TCG PC Client event log (binary_bios_measurements) read into its events, in either form:
// crypto-agile (TCG_PCR_EVENT2 after a Spec ID event) or the older SHA-1 form, and the event
// data layouts UEFI firmware measures. Reading only: nothing here prints, and every fault is a
// value carrying its reason and where it lies.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// TCG algorithm identifiers.
constexpr uint16_t TPM_ALG_SHA1 = 0x0004;
constexpr uint16_t TPM_ALG_SHA256 = 0x000B;
constexpr uint16_t TPM_ALG_SHA384 = 0x000C;
constexpr uint16_t TPM_ALG_SHA512 = 0x000D;
constexpr uint16_t TPM_ALG_SM3_256 = 0x0012;

// Event types this reader decodes the data of.
constexpr uint32_t EV_NO_ACTION = 0x00000003;
constexpr uint32_t EV_SEPARATOR = 0x00000004;
constexpr uint32_t EV_EFI_VARIABLE_DRIVER_CONFIG = 0x80000001;
constexpr uint32_t EV_EFI_VARIABLE_BOOT = 0x80000002;
constexpr uint32_t EV_EFI_BOOT_SERVICES_APPLICATION = 0x80000003;
constexpr uint32_t EV_EFI_BOOT_SERVICES_DRIVER = 0x80000004;
constexpr uint32_t EV_EFI_RUNTIME_SERVICES_DRIVER = 0x80000005;
constexpr uint32_t EV_EFI_GPT_EVENT = 0x80000006;
constexpr uint32_t EV_EFI_VARIABLE_BOOT2 = 0x8000000C;
constexpr uint32_t EV_EFI_VARIABLE_AUTHORITY = 0x800000E0;

enum class EVENT_LOG_FORMAT { Sha1, CryptoAgile };

struct EVENT_LOG_ALGORITHM {
  uint16_t Id;
  uint16_t DigestSize;
};

// TCG_EfiSpecIDEvent, the data of a crypto-agile log's first event.
struct SPEC_ID_EVENT {
  uint32_t PlatformClass = 0;
  uint8_t VersionMinor = 0, VersionMajor = 0, Errata = 0, UintnSize = 0;
  std::vector<EVENT_LOG_ALGORITHM> Algorithms;
  std::vector<uint8_t> VendorInfo;
};

struct EVENT_DIGEST {
  uint16_t Algorithm;
  std::vector<uint8_t> Bytes;
};

struct LOG_EVENT {
  size_t Offset;  // of the event's first byte in the log
  uint32_t Pcr;
  uint32_t Type;
  std::vector<EVENT_DIGEST> Digests;
  size_t DataOffset;  // of the event data in the log
  std::vector<uint8_t> Data;
};

// Where reading stopped: the event (counting from 0) and the byte offset of the fault.
struct EVENT_LOG_FAULT {
  size_t Event;
  size_t Offset;
  std::string Reason;
};

struct EVENT_LOG {
  EVENT_LOG_FORMAT Format = EVENT_LOG_FORMAT::Sha1;
  std::optional<SPEC_ID_EVENT> SpecId;  // crypto-agile logs
  std::vector<LOG_EVENT> Events;        // every event read whole, the first one included
  std::optional<EVENT_LOG_FAULT> Fault;
};

// Reads Log up to its end or its first fault; nothing past Log's end is read.
EVENT_LOG ReadEventLog(std::span<const uint8_t> Log);

// The digest size of Algorithm as the log declares it (crypto-agile) or 20 (SHA-1 form).
std::optional<uint16_t> DigestSize(const EVENT_LOG &Log, uint16_t Algorithm);

// Names: "EV_SEPARATOR", "sha256"; nullptr for a value without one.
const char *EventTypeName(uint32_t Type);
const char *AlgorithmName(uint16_t Algorithm);

// The layouts of event data. Each reader gives the fields, or the reason the data does not
// hold them (an offset in a reason counts from the start of the event data).
template <typename T>
struct DECODED {
  std::optional<T> Value;
  std::string Reason;
};

// UEFI_IMAGE_LOAD_EVENT.
struct IMAGE_LOAD_EVENT {
  uint64_t Location, Length, LinkTimeAddress;
  std::vector<uint8_t> DevicePath;
};
DECODED<IMAGE_LOAD_EVENT> ReadImageLoadEvent(std::span<const uint8_t> Data);

// UEFI_VARIABLE_DATA.
struct VARIABLE_EVENT {
  uint8_t Guid[16];
  std::u16string Name;
  std::vector<uint8_t> Value;
};
DECODED<VARIABLE_EVENT> ReadVariableEvent(std::span<const uint8_t> Data);

// UEFI_GPT_DATA: the header's fields and the partition entries.
struct GPT_PARTITION {
  uint8_t TypeGuid[16], UniqueGuid[16];
  uint64_t StartingLba, EndingLba, Attributes;
  std::u16string Name;  // up to its first NUL
};
struct GPT_EVENT {
  uint64_t MyLba, AlternateLba, FirstUsableLba, LastUsableLba, PartitionEntryLba;
  uint8_t DiskGuid[16];
  uint32_t Revision, EntryCount, EntrySize;
  std::vector<GPT_PARTITION> Partitions;
};
DECODED<GPT_EVENT> ReadGptEvent(std::span<const uint8_t> Data);

// "StartupLocality\0" and its locality byte, as an EV_NO_ACTION event of PCR 0 carries it.
std::optional<uint8_t> StartupLocality(const LOG_EVENT &Event);

// Whether an event's digests go into its PCR (EV_NO_ACTION events are only logged).
bool EventExtends(const LOG_EVENT &Event);
