// SPDX-License-Identifier: MIT
#include "tools/devpath/event_log_replay.h"

#include <openssl/evp.h>

#include <algorithm>
#include <map>

namespace {

// Recomputes PCR values from a log already read, one bank per digest algorithm. ReplayEventLog
// takes the banks from the Spec ID event, or SHA-1 alone without one, and folds each counted
// event's digests into its PCR through Extend. A bank is skipped with a reason when Hash gives
// nullptr or its digest size differs from the hash's.
const EVP_MD *Hash(uint16_t Algorithm) {
  switch (Algorithm) {
    case TPM_ALG_SHA1:
      return EVP_sha1();
    case TPM_ALG_SHA256:
      return EVP_sha256();
    case TPM_ALG_SHA384:
      return EVP_sha384();
    case TPM_ALG_SHA512:
      return EVP_sha512();
    case TPM_ALG_SM3_256:
      return EVP_sm3();
    default:
      return nullptr;
  }
}

// The new value is the hash of the old value followed by the digest, so the order of events
// matters. The result overwrites Pcr, which must already be as long as the hash's output.
void Extend(const EVP_MD *Md, std::vector<uint8_t> &Pcr, const std::vector<uint8_t> &Digest) {
  std::vector<uint8_t> Input = Pcr;
  Input.insert(Input.end(), Digest.begin(), Digest.end());
  unsigned Size = 0;
  EVP_Digest(Input.data(), Input.size(), Pcr.data(), &Size, Md, nullptr);
}

}  // namespace

EVENT_LOG_REPLAY ReplayEventLog(const EVENT_LOG &Log, REPLAY_RULE Rule,
                                std::optional<uint32_t> OnlyPcr) {
  std::vector<EVENT_LOG_ALGORITHM> Banks =
      Log.SpecId ? Log.SpecId->Algorithms : std::vector<EVENT_LOG_ALGORITHM>{{TPM_ALG_SHA1, 20}};
  std::sort(Banks.begin(), Banks.end(),
            [](const EVENT_LOG_ALGORITHM &A, const EVENT_LOG_ALGORITHM &B) { return A.Id < B.Id; });
  const bool Tcg = Rule == REPLAY_RULE::Tcg;
  uint8_t Locality = 0;
  for (const LOG_EVENT &Event : Log.Events) {
    if (Event.Pcr != 0 || !Tcg) continue;
    if (auto Found = StartupLocality(Event)) Locality = *Found;
  }
  EVENT_LOG_REPLAY Replay;
  for (const EVENT_LOG_ALGORITHM &Bank : Banks) {
    const char *Name = AlgorithmName(Bank.Id);
    const std::string Shown = Name != nullptr ? Name : "algorithm " + std::to_string(Bank.Id);
    const EVP_MD *Md = Hash(Bank.Id);
    if (Md == nullptr) {
      Replay.Skipped.push_back(Shown + ": no hash for this algorithm");
      continue;
    }
    // The PCR buffers below are DigestSize bytes long while Extend writes the hash's full size, so
    // a smaller declared size would be overrun.
    if ((int)Bank.DigestSize != EVP_MD_get_size(Md)) {
      Replay.Skipped.push_back(Shown + ": the Spec ID event gives its digests " +
                               std::to_string(Bank.DigestSize) + " bytes, not " +
                               std::to_string(EVP_MD_get_size(Md)));
      continue;
    }
    std::map<uint32_t, std::vector<uint8_t>> Pcrs;
    for (size_t Index = 0; Index < Log.Events.size(); Index++) {
      const LOG_EVENT &Event = Log.Events[Index];
      // Tcg leaves out EV_NO_ACTION events wherever they stand; the other rule leaves one out only
      // as the first event.
      const bool Extends = Tcg ? EventExtends(Event) : Index > 0 || EventExtends(Event);
      if (!Extends || (OnlyPcr && Event.Pcr != *OnlyPcr)) continue;
      for (const EVENT_DIGEST &Digest : Event.Digests) {
        if (Digest.Algorithm != Bank.Id) continue;
        auto [Entry, New] = Pcrs.try_emplace(Event.Pcr, Bank.DigestSize, 0);
        // A PCR starts as zeros, except that PCR 0 ends in the startup locality: for SHA-256 and
        // locality 3, 31 zero bytes and then 03.
        if (New && Event.Pcr == 0) Entry->second.back() = Locality;
        Extend(Md, Entry->second, Digest.Bytes);
      }
    }
    for (auto &[Pcr, Value] : Pcrs) Replay.Values.push_back({Bank.Id, Pcr, std::move(Value)});
  }
  return Replay;
}
