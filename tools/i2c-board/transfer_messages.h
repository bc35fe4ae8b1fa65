// SPDX-License-Identifier: MIT
// Messages in the syntax of i2ctransfer: "w2@0x50 0x00 0x10" writes two bytes to 0x50, "r4@0x50"
// (or "r4" after a message that named the address) reads four.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TransferMessage {
  bool Read = false;
  uint32_t Length = 0;
  uint8_t Address = 0;
  std::vector<uint8_t> Bytes;  // the data of a write
};

// The start of an Error that names something i2ctransfer has and the driver cannot carry out,
// rather than a wrong message.
constexpr const char *NOT_AVAILABLE_PREFIX = "not available: ";

// False with Error when the words are not such messages.
bool ParseTransferMessages(const std::vector<std::string> &Words,
                           std::vector<TransferMessage> &Messages, std::string &Error);

// A number in C syntax (0x.., 0.., decimal) no greater than Limit.
bool ParseNumber(const std::string &Text, unsigned long long Limit, unsigned long long &Value);
