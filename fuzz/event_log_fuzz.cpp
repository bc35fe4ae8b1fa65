// SPDX-License-Identifier: MIT
// The event log reader on arbitrary bytes, in a buffer of exactly their size so that ASan sees
// any read past it, and the event data readers on every event it gives. Checks: the events
// follow one another from offset 0, each one's data is the log's bytes at its offset and each
// digest has its bank's size; reading stops at the end of the log or at a fault at the next
// event's start, with a reason; each data reader's fields lie inside the event's data, or it
// gives a reason.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "tools/devpath/event_log.h"

namespace {

void CheckDataReaders(const LOG_EVENT &Event) {
  const size_t Size = Event.Data.size();
  const auto Image = ReadImageLoadEvent(Event.Data);
  FUZZ_CHECK(Image.Value ? 32 + Image.Value->DevicePath.size() <= Size : !Image.Reason.empty());
  const auto Variable = ReadVariableEvent(Event.Data);
  FUZZ_CHECK(Variable.Value
                 ? 32 + 2 * Variable.Value->Name.size() + Variable.Value->Value.size() <= Size
                 : !Variable.Reason.empty());
  const auto Gpt = ReadGptEvent(Event.Data);
  FUZZ_CHECK(Gpt.Value ? Gpt.Value->Partitions.empty() ||
                             100 + Gpt.Value->Partitions.size() * Gpt.Value->EntrySize <= Size
                       : !Gpt.Reason.empty());
  if (StartupLocality(Event)) FUZZ_CHECK(Size >= 17);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  uint8_t *Log = new uint8_t[Size ? Size : 1];
  std::memcpy(Log, Data, Size);
  const EVENT_LOG Read = ReadEventLog({Log, Size});
  size_t End = 0;
  for (const LOG_EVENT &Event : Read.Events) {
    FUZZ_CHECK(Event.Offset == End);
    FUZZ_CHECK(Event.DataOffset <= Size && Event.Data.size() <= Size - Event.DataOffset);
    FUZZ_CHECK(Event.Data.empty() ||
               std::memcmp(Event.Data.data(), Log + Event.DataOffset, Event.Data.size()) == 0);
    // The first event is of the SHA-1 form in either kind of log.
    for (const EVENT_DIGEST &Digest : Event.Digests) {
      const auto Expected =
          &Event == &Read.Events.front() ? 20 : DigestSize(Read, Digest.Algorithm);
      FUZZ_CHECK(Expected && *Expected == Digest.Bytes.size());
    }
    End = Event.DataOffset + Event.Data.size();
    CheckDataReaders(Event);
  }
  if (Read.Fault) {
    FUZZ_CHECK(Read.Fault->Event == Read.Events.size());
    FUZZ_CHECK(Read.Fault->Offset == End);
    FUZZ_CHECK(!Read.Fault->Reason.empty());
  } else {
    FUZZ_CHECK(End == Size && !Read.Events.empty());
  }
  FUZZ_CHECK(Read.SpecId.has_value() == (Read.Format == EVENT_LOG_FORMAT::CryptoAgile));
  delete[] Log;
  return 0;
}
