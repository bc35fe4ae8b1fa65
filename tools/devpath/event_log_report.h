// SPDX-License-Identifier: MIT
// devpath eventlog: an event log's events as lines or one JSON document, each event's data
// decoded where its type says what it holds (image paths through the device path library,
// Boot#### variables as load-option shows them, GPT partition lists), and the PCR values the
// log replays to.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "tools/devpath/event_log_replay.h"
#include "tools/devpath/path_conversion.h"

struct EVENT_LOG_OPTIONS {
  std::optional<uint32_t> Pcr;  // that PCR's events (and values) alone
  bool Replay = false;          // the PCR values instead of the events
  REPLAY_RULE Rule = REPLAY_RULE::Tcg;
  bool Json = false;
  RENDER_OPTIONS Render;
};

// Exit status 0, or 1 when the log is damaged (the events before the fault are still shown).
// Runs inside a LIBRARY_ENVIRONMENT.
int ReportEventLog(const std::vector<uint8_t> &Log, const EVENT_LOG_OPTIONS &Options,
                   std::ostream &Out, std::ostream &Err);
