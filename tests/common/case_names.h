// SPDX-License-Identifier: MIT
// Names for the cases of value-parameterised tests, the same on every build: googletest names a
// case by its index otherwise, and the test listing then shows the case's bytes, pointers
// included. Pass one as the last argument of INSTANTIATE_TEST_SUITE_P:
//   INSTANTIATE_TEST_SUITE_P(Forms, GuidCases, testing::Values(...),
//   CaseNumberedBy(&GUID_CASE::Text));
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace case_names {

constexpr size_t LONGEST_PART = 40;

// The letters and digits of a text, every run of other characters as one '_'.
template <typename CHARACTER>
std::string Part(std::basic_string_view<CHARACTER> Text) {
  std::string Name;
  for (const CHARACTER Character : Text) {
    if (Name.size() >= LONGEST_PART) break;
    const bool Plain = (Character >= '0' && Character <= '9') ||
                       (Character >= 'A' && Character <= 'Z') ||
                       (Character >= 'a' && Character <= 'z');
    if (Plain)
      Name += char(Character);
    else if (Name.empty() || Name.back() != '_')
      Name += '_';
  }
  return Name;
}
inline std::string Part(const char *Text) {
  return Text == nullptr ? "null" : Part(std::string_view(Text));
}
inline std::string Part(const char16_t *Text) {
  return Text == nullptr ? "null" : Part(std::u16string_view(Text));
}
inline std::string Part(const std::string &Text) { return Part(std::string_view(Text)); }

}  // namespace case_names

// Names each case by the text of its fields, joined by '_'; for tables whose texts are unique.
template <typename CASE, typename... FIELDS>
auto CaseNamedBy(FIELDS CASE::*...Fields) {
  return [=](const testing::TestParamInfo<CASE> &Info) {
    std::string Name;
    ((Name += (Name.empty() ? "" : "_") + case_names::Part(Info.param.*Fields)), ...);
    return Name.empty() ? std::string("empty") : Name;
  };
}

// Names each case by its place in the table, then the text of its fields; for tables whose
// texts may repeat or differ only in punctuation.
template <typename CASE, typename... FIELDS>
auto CaseNumberedBy(FIELDS CASE::*...Fields) {
  return [=](const testing::TestParamInfo<CASE> &Info) {
    std::string Name = std::to_string(Info.index);
    ((Name += "_" + case_names::Part(Info.param.*Fields)), ...);
    return Name;
  };
}
