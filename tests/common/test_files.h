// SPDX-License-Identifier: MIT
// Whole files a test reads (what a program it ran wrote, a fixture, the built image), through
// the host code's one bounded reader. A file that cannot be read reads as empty: the test's own
// expectations then say what is missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> ReadTestBytes(const std::string &Path);
std::string ReadTestText(const std::string &Path);
