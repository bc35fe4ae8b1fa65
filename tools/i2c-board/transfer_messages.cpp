// SPDX-License-Identifier: MIT
#include "tools/i2c-board/transfer_messages.h"

#include <cerrno>
#include <cstdlib>

namespace {

constexpr unsigned long long HighestAddress = 0x7F;
constexpr unsigned long long LongestMessage = 0xFFFF;

}  // namespace

// Value may be overwritten even when the result is false, for instance by a number above Limit, so
// use it only after true.
bool ParseNumber(const std::string &Text, unsigned long long Limit, unsigned long long &Value) {
  // A digit first: strtoull would skip leading blanks and then take a sign, " -1" as 2^64 - 1.
  if (Text.empty() || Text[0] < '0' || Text[0] > '9') {
    return false;
  }
  char *End = nullptr;
  // strtoull sets errno on overflow but never clears it, so an old error would otherwise reject a
  // good number.
  errno = 0;
  Value = std::strtoull(Text.c_str(), &End, 0);
  // To the word's end: a NUL inside the word ends strtoull's reading, not the word.
  return errno == 0 && End == Text.c_str() + Text.size() && Value <= Limit;
}

bool ParseTransferMessages(const std::vector<std::string> &Words,
                           std::vector<TransferMessage> &Messages, std::string &Error) {
  // On failure Messages keeps those parsed before the bad word, so callers must go by the result.
  Messages.clear();
  bool HaveAddress = false;
  uint8_t Address = 0;
  size_t Index = 0;
  while (Index < Words.size()) {
    const std::string &Word = Words[Index++];
    TransferMessage Message;
    if (Word.size() < 2 || (Word[0] != 'r' && Word[0] != 'w')) {
      Error = "'" + Word + "' is not a message such as w2@0x50 or r4";
      return false;
    }
    Message.Read = Word[0] == 'r';
    size_t At = Word.find('@');
    // Tested before the length is parsed, since "?" is no number and would otherwise get the
    // general length error.
    if (Message.Read && Word.compare(1, 1, "?") == 0) {
      Error = std::string(NOT_AVAILABLE_PREFIX) + "'" + Word +
              "': a read of the length the target gives (SMBus block read) is not available: "
              "the driver's Transfer needs every length before it starts";
      return false;
    }
    unsigned long long Number = 0;
    // The length lies between the letter and the '@': in "w2@0x50" At is 2, so one character, "2",
    // is taken. "w@0x50" leaves an empty text, which ParseNumber refuses.
    if (!ParseNumber(Word.substr(1, At == std::string::npos ? std::string::npos : At - 1),
                     LongestMessage, Number)) {
      Error = "'" + Word + "' has no length from 0 to 65535";
      return false;
    }
    Message.Length = (uint32_t)Number;
    if (At != std::string::npos) {
      if (!ParseNumber(Word.substr(At + 1), HighestAddress, Number)) {
        Error = "'" + Word + "' has no 7-bit address, 0x00 to 0x7f";
        return false;
      }
      // Repeating the same address is accepted; only a different one is refused.
      if (HaveAddress && Number != Address) {
        Error = std::string(NOT_AVAILABLE_PREFIX) +
                "messages to several addresses in one transfer: the driver's Transfer takes "
                "one target address, so all messages of one transfer go to the same address";
        return false;
      }
      Address = (uint8_t)Number;
      HaveAddress = true;
    } else if (!HaveAddress) {
      Error = "the first message needs an address, as in w1@0x50";
      return false;
    }
    // A message without '@' inherits the address of an earlier one.
    Message.Address = Address;
    // Write data; a last value ending in '=', '+' or '-' repeats, counts up or counts down.
    while (!Message.Read && Message.Bytes.size() < Message.Length) {
      if (Index >= Words.size()) {
        Error = "'" + Word + "' needs " + std::to_string(Message.Length) +
                (Message.Length == 1 ? " data byte" : " data bytes");
        return false;
      }
      // A copy, so that dropping the suffix leaves the original word intact for the error message
      // below.
      std::string Value = Words[Index++];
      char Step = Value.empty() ? '\0' : Value.back();
      if (Step == 'p') {
        Error = std::string(NOT_AVAILABLE_PREFIX) + "'" + Value +
                "': the pseudo-random fill (suffix p) is not available; use =, + or -";
        return false;
      }
      bool Fill = Step == '=' || Step == '+' || Step == '-';
      if (Fill) Value.pop_back();
      if (!ParseNumber(Value, 0xFF, Number)) {
        Error = "'" + Words[Index - 1] + "' is not a data byte, 0x00 to 0xff";
        return false;
      }
      // The body runs once for a plain value; a fill goes on to the message's full length, so no
      // further data words are read for it.
      do {
        Message.Bytes.push_back((uint8_t)Number);
        // The cast wraps within a byte: "w4@0x50 0xfe+" gives 0xfe, 0xff, 0x00, 0x01, and counting
        // down from 0x00 goes on at 0xff.
        Number = (uint8_t)(Step == '+' ? Number + 1 : Step == '-' ? Number - 1 : Number);
      } while (Fill && Message.Bytes.size() < Message.Length);
    }
    Messages.push_back(std::move(Message));
  }
  // Reached with no messages only when Words is empty, as each word either adds to a message or
  // fails.
  if (Messages.empty()) {
    Error = "a transfer needs at least one message";
    return false;
  }
  return true;
}
