// UTF-8 (the terminal's) to UTF-16 (the library's) and back.
#pragma once

#include <string>

std::u16string Utf8ToUtf16(const std::string &Text);
std::string Utf16ToUtf8(const std::u16string &Text);
std::string Utf16ToUtf8(const char16_t *Text);
