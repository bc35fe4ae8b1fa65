// Hexadecimal byte input as engineers paste it: digit pairs, optionally separated by blanks
// or line breaks, each group optionally prefixed with 0x.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The bytes, or nullopt with a message naming what is wrong and where in Error.
std::optional<std::vector<uint8_t>> ParseHexBytes(const std::string &Text, std::string *Error);

// Lower-case pairs separated by single spaces.
std::string FormatHexBytes(const uint8_t *Bytes, size_t Length);
