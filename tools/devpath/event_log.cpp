// SPDX-License-Identifier: MIT
#include "tools/devpath/event_log.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns the bytes of an event log into an EVENT_LOG, and the data of single events into typed
// fields. ReadEventLog reads the first event in the SHA-1 layout; if it carries the Spec ID
// signature, ReadSpecId supplies the digest sizes without which ReadAgileEvent could not step
// through the later events. Both work through one CURSOR, which holds the position and the reason
// for a failed read. A fault ends the reading, but the events stored before it stay in the log.
// The event-data readers stand apart: each takes one event's data and gives its fields or a
// reason.
constexpr char SpecIdSignature[16] = "Spec ID Event03";  // with its NUL: 16 bytes
constexpr char LocalitySignature[16] = "StartupLocality";
constexpr size_t Sha1DigestSize = 20;
constexpr size_t GptHeaderSize = 92;
constexpr size_t GptEntrySize = 128;  // the fields of one entry; EntrySize may be larger

struct NAMED_TYPE {
  uint32_t Type;
  const char *Name;
};

constexpr NAMED_TYPE EventTypes[] = {
    {0x00000000, "EV_PREBOOT_CERT"},
    {0x00000001, "EV_POST_CODE"},
    {0x00000002, "EV_UNUSED"},
    {0x00000003, "EV_NO_ACTION"},
    {0x00000004, "EV_SEPARATOR"},
    {0x00000005, "EV_ACTION"},
    {0x00000006, "EV_EVENT_TAG"},
    {0x00000007, "EV_S_CRTM_CONTENTS"},
    {0x00000008, "EV_S_CRTM_VERSION"},
    {0x00000009, "EV_CPU_MICROCODE"},
    {0x0000000A, "EV_PLATFORM_CONFIG_FLAGS"},
    {0x0000000B, "EV_TABLE_OF_DEVICES"},
    {0x0000000C, "EV_COMPACT_HASH"},
    {0x0000000D, "EV_IPL"},
    {0x0000000E, "EV_IPL_PARTITION_DATA"},
    {0x0000000F, "EV_NONHOST_CODE"},
    {0x00000010, "EV_NONHOST_CONFIG"},
    {0x00000011, "EV_NONHOST_INFO"},
    {0x00000012, "EV_OMIT_BOOT_DEVICE_EVENTS"},
    {0x80000000, "EV_EFI_EVENT_BASE"},
    {0x80000001, "EV_EFI_VARIABLE_DRIVER_CONFIG"},
    {0x80000002, "EV_EFI_VARIABLE_BOOT"},
    {0x80000003, "EV_EFI_BOOT_SERVICES_APPLICATION"},
    {0x80000004, "EV_EFI_BOOT_SERVICES_DRIVER"},
    {0x80000005, "EV_EFI_RUNTIME_SERVICES_DRIVER"},
    {0x80000006, "EV_EFI_GPT_EVENT"},
    {0x80000007, "EV_EFI_ACTION"},
    {0x80000008, "EV_EFI_PLATFORM_FIRMWARE_BLOB"},
    {0x80000009, "EV_EFI_HANDOFF_TABLES"},
    {0x8000000A, "EV_EFI_PLATFORM_FIRMWARE_BLOB2"},
    {0x8000000B, "EV_EFI_HANDOFF_TABLES2"},
    {0x8000000C, "EV_EFI_VARIABLE_BOOT2"},
    {0x80000010, "EV_EFI_HCRTM_EVENT"},
    {0x800000E0, "EV_EFI_VARIABLE_AUTHORITY"},
    {0x800000E1, "EV_EFI_SPDM_FIRMWARE_BLOB"},
    {0x800000E2, "EV_EFI_SPDM_FIRMWARE_CONFIG"},
};

struct NAMED_ALGORITHM {
  uint16_t Id;
  const char *Name;
};

constexpr NAMED_ALGORITHM Algorithms[] = {
    {TPM_ALG_SHA1, "sha1"},     {TPM_ALG_SHA256, "sha256"},   {TPM_ALG_SHA384, "sha384"},
    {TPM_ALG_SHA512, "sha512"}, {TPM_ALG_SM3_256, "sm3_256"},
};

// Little-endian reads within a span, never past its end: each read first checks that its
// bytes are there and otherwise names what was wanted.
class CURSOR {
 public:
  // Base only shifts the offsets in messages, so a cursor over one event's data can name positions
  // in the whole log. The bytes are borrowed and must outlive the cursor.
  explicit CURSOR(std::span<const uint8_t> Bytes, size_t Base = 0) : Bytes(Bytes), Base(Base) {}

  size_t Offset() const { return Base + At; }
  size_t Left() const { return Bytes.size() - At; }

  // Whether Count more bytes are there; if not, Reason says which field was cut short.
  bool Has(uint64_t Count, const char *Field) {
    // Comparing with what is left, instead of adding Count to At, cannot overflow even for a
    // 64-bit length taken from the log. A Count of 0 passes at the very end too, so empty fields
    // are valid.
    if (Count <= Left()) return true;
    Reason = std::string(Field) + " needs " + std::to_string(Count) + " bytes at offset " +
             std::to_string(Offset()) + ", " + std::to_string(Left()) + " left";
    return false;
  }
  // Unchecked, as is Take: call Has first, or At may pass the end and Left would wrap. The first
  // byte is the lowest, so 0B 00 gives 0x0B and 00 01 gives 0x100. Width may be at most 8.
  uint64_t Number(size_t Width) {
    uint64_t Value = 0;
    for (size_t Index = 0; Index < Width; Index++)
      Value |= (uint64_t)Bytes[At + Index] << 8 * Index;
    At += Width;
    return Value;
  }
  std::span<const uint8_t> Take(size_t Count) {
    const auto Part = Bytes.subspan(At, Count);
    At += Count;
    return Part;
  }
  bool Read(uint32_t &Value, const char *Field) {
    if (!Has(4, Field)) return false;
    Value = (uint32_t)Number(4);
    return true;
  }
  bool Read(uint16_t &Value, const char *Field) {
    if (!Has(2, Field)) return false;
    Value = (uint16_t)Number(2);
    return true;
  }
  bool Read(uint8_t &Value, const char *Field) {
    if (!Has(1, Field)) return false;
    Value = (uint8_t)Number(1);
    return true;
  }
  bool Read(uint64_t &Value, const char *Field) {
    if (!Has(8, Field)) return false;
    Value = Number(8);
    return true;
  }
  // The length is checked before the vector grows, so a huge size field in a short log fails
  // without a large allocation. The check also makes the cast to size_t lossless.
  bool Read(std::vector<uint8_t> &Value, uint64_t Count, const char *Field) {
    if (!Has(Count, Field)) return false;
    const auto Part = Take((size_t)Count);
    Value.assign(Part.begin(), Part.end());
    return true;
  }
  bool Read(uint8_t (&Guid)[16], const char *Field) {
    if (!Has(16, Field)) return false;
    std::memcpy(Guid, Take(16).data(), 16);
    return true;
  }

  // Set by Has when a read fails, and by ReadAgileEvent for an undeclared algorithm. A successful
  // read does not clear it, so it has meaning only after a failure.
  std::string Reason;

 private:
  std::span<const uint8_t> Bytes;
  size_t Base;
  size_t At = 0;
};

// The caller must have matched SpecIdSignature, since those 16 bytes are skipped without a check.
// Base is where Data lies in the log: with Base 32, the first algorithm entry is reported at 32 +
// 28 = offset 60. Bytes after the vendor information are ignored.
std::optional<SPEC_ID_EVENT> ReadSpecId(std::span<const uint8_t> Data, size_t Base,
                                        std::string &Reason) {
  CURSOR In(Data, Base);
  SPEC_ID_EVENT Spec;
  uint32_t Count = 0;
  In.Take(sizeof SpecIdSignature);
  if (!In.Read(Spec.PlatformClass, "platformClass") ||
      !In.Read(Spec.VersionMinor, "specVersionMinor") ||
      !In.Read(Spec.VersionMajor, "specVersionMajor") || !In.Read(Spec.Errata, "specErrata") ||
      !In.Read(Spec.UintnSize, "uintnSize") || !In.Read(Count, "numberOfAlgorithms")) {
    Reason = "Spec ID event: " + In.Reason;
    return std::nullopt;
  }
  if (Count == 0) {
    Reason = "Spec ID event lists no algorithm";
    return std::nullopt;
  }
  // An entry is two 16-bit numbers, so with 10 bytes left 2 entries fit and a Count of 3 is
  // refused. Dividing avoids a 32-bit overflow of Count * 4. Once this passes, the two reads in
  // the loop cannot fail, so their results are not tested.
  if (Count > In.Left() / 4) {
    Reason = "Spec ID event lists " + std::to_string(Count) + " algorithms, but only " +
             std::to_string(In.Left()) + " bytes follow";
    return std::nullopt;
  }
  for (uint32_t Index = 0; Index < Count; Index++) {
    EVENT_LOG_ALGORITHM Algorithm{};
    const size_t At = In.Offset();
    In.Read(Algorithm.Id, "algorithmId");
    In.Read(Algorithm.DigestSize, "digestSize");
    // A repeated identifier could declare two digest sizes, and ReadAgileEvent and DigestSize
    // would both take the first without notice.
    for (const EVENT_LOG_ALGORITHM &Seen : Spec.Algorithms) {
      if (Seen.Id == Algorithm.Id) {
        Reason = "Spec ID event lists algorithm 0x" +
                 [&] {
                   char Text[8];
                   std::snprintf(Text, sizeof Text, "%04x", Algorithm.Id);
                   return std::string(Text);
                 }() +
                 " twice (again at offset " + std::to_string(At) + ")";
        return std::nullopt;
      }
    }
    Spec.Algorithms.push_back(Algorithm);
  }
  uint8_t VendorSize = 0;
  if (!In.Read(VendorSize, "vendorInfoSize") ||
      !In.Read(Spec.VendorInfo, VendorSize, "vendorInfo")) {
    Reason = "Spec ID event: " + In.Reason;
    return std::nullopt;
  }
  return Spec;
}

// One event of the SHA-1 form (every event of such a log, and a crypto-agile log's first).
bool ReadSha1Event(CURSOR &In, LOG_EVENT &Event) {
  // The fixed fields take 4 + 4 + 20 + 4 = 32 bytes, so the data of a log's first event starts at
  // offset 32. On failure Event is left partly filled and the caller drops it.
  Event.Offset = In.Offset();
  uint32_t Size = 0;
  EVENT_DIGEST Digest{TPM_ALG_SHA1, {}};
  if (!In.Read(Event.Pcr, "PCRIndex") || !In.Read(Event.Type, "EventType") ||
      !In.Read(Digest.Bytes, Sha1DigestSize, "the SHA-1 digest") || !In.Read(Size, "EventSize")) {
    return false;
  }
  Event.Digests.push_back(std::move(Digest));
  Event.DataOffset = In.Offset();
  return In.Read(Event.Data, Size, "the event data (EventSize)");
}

// Reads one event after the first in a crypto-agile log. The digests carry no length of their own,
// so each is sized by the Spec ID event's entry for its algorithm. On false, In.Reason says why.
bool ReadAgileEvent(CURSOR &In, const SPEC_ID_EVENT &Spec, LOG_EVENT &Event) {
  Event.Offset = In.Offset();
  uint32_t Count = 0, Size = 0;
  if (!In.Read(Event.Pcr, "PCRIndex") || !In.Read(Event.Type, "EventType") ||
      !In.Read(Count, "the digest count")) {
    return false;
  }
  // Count needs no check beforehand: each round reads at least the 2-byte identifier, so an
  // oversized count fails at the end of the log.
  for (uint32_t Index = 0; Index < Count; Index++) {
    EVENT_DIGEST Digest{};
    const size_t At = In.Offset();
    if (!In.Read(Digest.Algorithm, "hashAlg")) return false;
    const auto Declared = std::find_if(
        Spec.Algorithms.begin(), Spec.Algorithms.end(),
        [&](const EVENT_LOG_ALGORITHM &Algorithm) { return Algorithm.Id == Digest.Algorithm; });
    // Without a declared size the end of this digest is unknown, so nothing after it can be
    // located.
    if (Declared == Spec.Algorithms.end()) {
      char Text[8];
      std::snprintf(Text, sizeof Text, "%04x", Digest.Algorithm);
      In.Reason = "digest " + std::to_string(Index) + " at offset " + std::to_string(At) +
                  " is of algorithm 0x" + Text + ", which the Spec ID event does not list";
      return false;
    }
    if (!In.Read(Digest.Bytes, Declared->DigestSize, "a digest")) return false;
    Event.Digests.push_back(std::move(Digest));
  }
  if (!In.Read(Size, "EventSize")) return false;
  Event.DataOffset = In.Offset();
  return In.Read(Event.Data, Size, "the event data (EventSize)");
}

bool StartsWith(std::span<const uint8_t> Data, const char (&Signature)[16]) {
  return Data.size() >= sizeof Signature &&
         std::memcmp(Data.data(), Signature, sizeof Signature) == 0;
}

}  // namespace

EVENT_LOG ReadEventLog(std::span<const uint8_t> Bytes) {
  EVENT_LOG Log;
  CURSOR In(Bytes);
  if (Bytes.empty()) {
    Log.Fault = EVENT_LOG_FAULT{0, 0, "the log is empty"};
    return Log;
  }
  LOG_EVENT First{};
  if (!ReadSha1Event(In, First)) {
    Log.Fault = EVENT_LOG_FAULT{0, 0, In.Reason};
    return Log;
  }
  if (First.Type == EV_NO_ACTION && StartsWith(First.Data, SpecIdSignature)) {
    std::string Reason;
    Log.SpecId = ReadSpecId(First.Data, First.DataOffset, Reason);
    if (!Log.SpecId) {
      Log.Fault = EVENT_LOG_FAULT{0, First.Offset, Reason};
      return Log;
    }
    Log.Format = EVENT_LOG_FORMAT::CryptoAgile;
  }
  Log.Events.push_back(std::move(First));
  while (In.Left() > 0) {
    LOG_EVENT Event{};
    const size_t Start = In.Offset();
    const bool Read =
        Log.SpecId ? ReadAgileEvent(In, *Log.SpecId, Event) : ReadSha1Event(In, Event);
    if (!Read) {
      // The number of events stored is the index of the failed one: after 3 good events, the fault
      // names event 3. Start is where that event begins; the offset of the field that failed is in
      // the reason.
      Log.Fault = EVENT_LOG_FAULT{Log.Events.size(), Start, In.Reason};
      return Log;
    }
    Log.Events.push_back(std::move(Event));
  }
  return Log;
}

std::optional<uint16_t> DigestSize(const EVENT_LOG &Log, uint16_t Algorithm) {
  if (!Log.SpecId)
    return Algorithm == TPM_ALG_SHA1 ? std::optional<uint16_t>(Sha1DigestSize) : std::nullopt;
  for (const EVENT_LOG_ALGORITHM &Declared : Log.SpecId->Algorithms) {
    if (Declared.Id == Algorithm) return Declared.DigestSize;
  }
  return std::nullopt;
}

const char *EventTypeName(uint32_t Type) {
  for (const NAMED_TYPE &Named : EventTypes) {
    if (Named.Type == Type) return Named.Name;
  }
  return nullptr;
}

const char *AlgorithmName(uint16_t Algorithm) {
  for (const NAMED_ALGORITHM &Named : Algorithms) {
    if (Named.Id == Algorithm) return Named.Name;
  }
  return nullptr;
}

// Four 8-byte numbers come first, which puts the device path at offset 32. Its bytes are copied
// undecoded, and anything after them is ignored.
DECODED<IMAGE_LOAD_EVENT> ReadImageLoadEvent(std::span<const uint8_t> Data) {
  CURSOR In(Data);
  IMAGE_LOAD_EVENT Image{};
  uint64_t PathLength = 0;
  if (!In.Read(Image.Location, "ImageLocationInMemory") ||
      !In.Read(Image.Length, "ImageLengthInMemory") ||
      !In.Read(Image.LinkTimeAddress, "ImageLinkTimeAddress") ||
      !In.Read(PathLength, "LengthOfDevicePath") ||
      !In.Read(Image.DevicePath, PathLength, "the device path (LengthOfDevicePath)")) {
    return {std::nullopt, In.Reason};
  }
  return {std::move(Image), ""};
}

DECODED<VARIABLE_EVENT> ReadVariableEvent(std::span<const uint8_t> Data) {
  CURSOR In(Data);
  VARIABLE_EVENT Variable{};
  uint64_t NameLength = 0, ValueLength = 0;
  std::vector<uint8_t> Name;
  if (!In.Read(Variable.Guid, "VariableName") || !In.Read(NameLength, "UnicodeNameLength") ||
      !In.Read(ValueLength, "VariableDataLength")) {
    return {std::nullopt, In.Reason};
  }
  // NameLength counts UTF-16 units, not bytes. Halving what is left keeps NameLength * 2 from
  // wrapping and makes the name read below certain to succeed. "BootOrder", 9 units, takes 18
  // bytes, so its value starts at 32 + 18 = offset 50.
  if (NameLength > In.Left() / 2) {
    return {std::nullopt, "UnicodeNameLength " + std::to_string(NameLength) + " needs " +
                              std::to_string(NameLength) + " UTF-16 characters at offset " +
                              std::to_string(In.Offset()) + ", " + std::to_string(In.Left()) +
                              " bytes left"};
  }
  In.Read(Name, NameLength * 2, "UnicodeName");
  for (size_t Index = 0; Index + 1 < Name.size(); Index += 2) {
    Variable.Name += (char16_t)(Name[Index] | Name[Index + 1] << 8);
  }
  if (!In.Read(Variable.Value, ValueLength, "the variable data (VariableDataLength)")) {
    return {std::nullopt, In.Reason};
  }
  return {std::move(Variable), ""};
}

DECODED<GPT_EVENT> ReadGptEvent(std::span<const uint8_t> Data) {
  CURSOR In(Data);
  GPT_EVENT Gpt{};
  uint64_t Count = 0;
  if (!In.Has(GptHeaderSize, "the GPT header")) return {std::nullopt, In.Reason};
  // This cursor covers 92 bytes already known to be there, and the fields taken from it add up to
  // 88, so its reads cannot fail. NumberOfPartitions follows at offset 92 and the entries at 100.
  CURSOR Header(In.Take(GptHeaderSize));
  Header.Take(8);  // "EFI PART"
  Header.Read(Gpt.Revision, "Revision");
  Header.Take(12);  // HeaderSize, HeaderCRC32, Reserved
  Header.Read(Gpt.MyLba, "MyLBA");
  Header.Read(Gpt.AlternateLba, "AlternateLBA");
  Header.Read(Gpt.FirstUsableLba, "FirstUsableLBA");
  Header.Read(Gpt.LastUsableLba, "LastUsableLBA");
  Header.Read(Gpt.DiskGuid, "DiskGUID");
  Header.Read(Gpt.PartitionEntryLba, "PartitionEntryLBA");
  Header.Read(Gpt.EntryCount, "NumberOfPartitionEntries");
  Header.Read(Gpt.EntrySize, "SizeOfPartitionEntry");
  if (!In.Read(Count, "NumberOfPartitions")) return {std::nullopt, In.Reason};
  // Must come before the next check, which divides by EntrySize. Both are passed over when Count
  // is 0, so an event without partitions may give any entry size.
  if (Count > 0 && Gpt.EntrySize < GptEntrySize) {
    return {std::nullopt, "SizeOfPartitionEntry " + std::to_string(Gpt.EntrySize) +
                              " is below the 128 bytes of a partition entry"};
  }
  // Count is the event's own number of entries, not the header's EntryCount. Dividing avoids a
  // product that could wrap: 300 bytes left hold 2 entries of 128.
  if (Count > 0 && Count > In.Left() / Gpt.EntrySize) {
    return {std::nullopt, "NumberOfPartitions " + std::to_string(Count) + " of " +
                              std::to_string(Gpt.EntrySize) + " bytes each at offset " +
                              std::to_string(In.Offset()) + ", " + std::to_string(In.Left()) +
                              " bytes left"};
  }
  for (uint64_t Index = 0; Index < Count; Index++) {
    // Each entry gets its own cursor, so the next one starts EntrySize bytes on even if the name
    // loop stops early. Of a 256-byte entry, the last 128 bytes are passed over.
    CURSOR Entry(In.Take(Gpt.EntrySize));
    GPT_PARTITION Partition{};
    Entry.Read(Partition.TypeGuid, "PartitionTypeGUID");
    Entry.Read(Partition.UniqueGuid, "UniquePartitionGUID");
    Entry.Read(Partition.StartingLba, "StartingLBA");
    Entry.Read(Partition.EndingLba, "EndingLBA");
    Entry.Read(Partition.Attributes, "Attributes");
    // The name field is bytes 56 to 127 of the entry, 36 units of 2 bytes. A name that fills it
    // has no NUL, so the count ends the loop.
    for (int Character = 0; Character < 36; Character++) {
      uint16_t Unit = 0;
      Entry.Read(Unit, "PartitionName");
      if (Unit == 0) break;
      Partition.Name += (char16_t)Unit;
    }
    Gpt.Partitions.push_back(std::move(Partition));
  }
  return {std::move(Gpt), ""};
}

// Needs at least 17 bytes: the signature with its NUL, then the locality at index 16. The PCR is
// not tested here; ReplayEventLog does that before calling.
std::optional<uint8_t> StartupLocality(const LOG_EVENT &Event) {
  if (Event.Type != EV_NO_ACTION || !StartsWith(Event.Data, LocalitySignature) ||
      Event.Data.size() < sizeof LocalitySignature + 1) {
    return std::nullopt;
  }
  return Event.Data[sizeof LocalitySignature];
}

bool EventExtends(const LOG_EVENT &Event) { return Event.Type != EV_NO_ACTION; }
