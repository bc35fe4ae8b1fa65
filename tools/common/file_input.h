// Whole files as bytes, with the system's reason when one cannot be read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The bytes of file Name ("-": standard input), or nullopt with "cannot read NAME: reason"
// in Error.
std::optional<std::vector<uint8_t>> ReadInputFile(const std::string &Name, std::string *Error);
