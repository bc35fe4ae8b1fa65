// SPDX-License-Identifier: MIT
// The PCR values an event log replays to, PCR = H(PCR || digest) for each event's digest of
// each bank, by one of two rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/devpath/event_log.h"

enum class REPLAY_RULE {
  // As a TPM holds them (TCG PC Client): every PCR starts at zero, PCR 0 at the locality a
  // StartupLocality event names, and EV_NO_ACTION events are not extended.
  Tcg,
  // As tpm2_eventlog 5.4 lists them: every PCR starts at zero and every event after the first
  // is extended, EV_NO_ACTION events (StartupLocality's among them) too.
  Tpm2Eventlog,
};

struct PCR_VALUE {
  uint16_t Algorithm;
  uint32_t Pcr;
  std::vector<uint8_t> Value;
};

struct EVENT_LOG_REPLAY {
  // By bank in the order of algorithm identifiers, then by PCR; only PCRs some event extends.
  std::vector<PCR_VALUE> Values;
  // Banks that cannot be replayed, with the reason (an algorithm without a hash here, or a
  // digest size the Spec ID event gives wrong).
  std::vector<std::string> Skipped;
};

// OnlyPcr: that PCR alone. Uses the events read, up to a fault if the log has one.
EVENT_LOG_REPLAY ReplayEventLog(const EVENT_LOG &Log, REPLAY_RULE Rule,
                                std::optional<uint32_t> OnlyPcr);
