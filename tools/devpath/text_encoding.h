// SPDX-License-Identifier: MIT
// UTF-8 (the terminal's) to UTF-16 (the library's) and back.
#pragma once

#include <optional>
#include <string>

// Strict decoding: nullopt with "invalid UTF-8 at byte N: what" in Error for an over-long
// form, an encoded surrogate, a code point above U+10FFFF, a stray continuation byte or a
// sequence cut short.
std::optional<std::u16string> DecodeUtf8(const std::string &Text, std::string *Error);
std::string Utf16ToUtf8(const std::u16string &Text);
std::string Utf16ToUtf8(const char16_t *Text);
