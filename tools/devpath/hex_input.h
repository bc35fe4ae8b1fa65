// SPDX-License-Identifier: MIT
// Hexadecimal byte input as engineers paste it: digit pairs, optionally separated by blanks,
// line breaks, commas or slashes, each group optionally prefixed with 0x; the line may start
// with "dp:", as efibootmgr prints a device path's bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The bytes, or nullopt with a message naming what is wrong and where in Error.
std::optional<std::vector<uint8_t>> ParseHexBytes(const std::string &Text, std::string *Error);

// Lower-case pairs separated by single spaces.
std::string FormatHexBytes(const uint8_t *Bytes, size_t Length);
