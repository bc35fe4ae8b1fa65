// SPDX-License-Identifier: MIT
// A failure of the host code told as what could not be done and why, kept apart so that each
// caller can word its own message from the two.
#pragma once

#include <string>

struct HOST_ERROR {
  std::string What;    // "cannot read /tmp/board.toml"
  std::string Reason;  // the system's reason or the check's; empty when What says it all

  std::string Message() const { return Reason.empty() ? What : What + ": " + Reason; }
};

// The system's reason for error number Number, as strerror words it.
std::string SystemReason(int Number);
