// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tools/common/shown_text.h"
#include "tools/devpath/hex_input.h"
#include "tools/devpath/load_option.h"
#include "tools/devpath/text_encoding.h"

namespace {

// Calls the parsing, encoding and display functions directly, mostly through tables that pair an
// input with its expected result or error. Functions that can refuse their input return an empty
// result and put a reason in an Error string, so the tests check for a result before reading it,
// or look for the reason after a refusal. A null expected error or result in a table marks which
// of the two outcomes is meant. The load option tests share one small valid option from
// SampleOption and change single bytes of it, so its offsets matter to them.
struct HexCase {
  const char *Text;
  std::vector<uint8_t> Bytes;
  const char *Error;  // substring of the message, or null when the text is good
};

TEST(HexInput, AcceptsPairsBlanksAndPrefixesAndNamesWhatIsWrong) {
  // Character positions in the messages count from 1: in "02 g1" the g is the fourth character.
  // Empty text is valid and gives no bytes, and one 0x may stand before a whole run of pairs.
  const HexCase Cases[] = {
      {"02 01 0c 00", {0x02, 0x01, 0x0C, 0x00}, nullptr},
      {"02010C00", {0x02, 0x01, 0x0C, 0x00}, nullptr},
      {"0x02 0x01\n0xff", {0x02, 0x01, 0xFF}, nullptr},
      {"0x7fff0400", {0x7F, 0xFF, 0x04, 0x00}, nullptr},
      {"", {}, nullptr},
      {"02 1", {}, "odd number of hexadecimal digits: the digit at character 4"},
      {"02 g1", {}, "not a hexadecimal digit: 'g' at character 4"},
      {"02\x01", {}, "byte 0x01 at character 3"},
      // As efibootmgr prints a path's bytes: a "dp:" label and " / " between nodes.
      {"      dp: 01 01 06 00 00 15 / 7f ff 04 00",
       {1, 1, 6, 0, 0, 0x15, 0x7F, 0xFF, 4, 0},
       nullptr},
      {"dp:7fff0400", {0x7F, 0xFF, 0x04, 0x00}, nullptr},
  };
  for (const HexCase &Case : Cases) {
    std::string Error;
    auto Bytes = ParseHexBytes(Case.Text, &Error);
    if (Case.Error == nullptr) {
      ASSERT_TRUE(Bytes) << Case.Text << ": " << Error;
      EXPECT_EQ(*Bytes, Case.Bytes) << Case.Text;
    } else {
      EXPECT_FALSE(Bytes) << Case.Text;
      EXPECT_NE(Error.find(Case.Error), std::string::npos) << Case.Text << ": " << Error;
    }
  }
}

TEST(HexInput, FormatsLowerCasePairs) {
  const uint8_t Bytes[] = {0x02, 0xAB, 0x7F};
  EXPECT_EQ(FormatHexBytes(Bytes, 3), "02 ab 7f");
  // A size of 0 gives an empty string, with no stray separator.
  EXPECT_EQ(FormatHexBytes(Bytes, 0), "");
}

// Attributes, FilePathListLength, "ab", a PCI node + end, optional data.
std::vector<uint8_t> SampleOption() {
  // By offset: attributes 0 to 3, list length 4 and 5, description with its NUL 6 to 11, PCI node
  // 12 to 17, end node 18 to 21, optional data 22 and 23. The list length 0x0A is the 6-byte node
  // plus the 4-byte end node. The tests below patch bytes by these offsets.
  return {0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 'a',  0,    'b',  0,    0,    0,
          0x01, 0x01, 0x06, 0x00, 0x00, 0x15, 0x7F, 0xFF, 0x04, 0x00, 0xDE, 0xAD};
}

TEST(LoadOption, DecodesTheBareForm) {
  std::string Error;
  auto View = DecodeLoadOption(SampleOption(), &Error);
  ASSERT_TRUE(View) << Error;
  EXPECT_FALSE(View->HasVariableAttributes);
  EXPECT_EQ(View->Attributes, LOAD_OPTION_ACTIVE);
  EXPECT_EQ(View->Description, u"ab");
  ASSERT_EQ(View->FilePaths.size(), 1u);
  // A path keeps its end node: 6 + 4 bytes.
  EXPECT_EQ(View->FilePaths[0].size(), 10u);
  EXPECT_EQ(View->OptionalData, (std::vector<uint8_t>{0xDE, 0xAD}));
}

TEST(LoadOption, DecodesTheEfivarfsFormAndSeveralPaths) {
  std::vector<uint8_t> Data = {0x07, 0x00, 0x00, 0x00};
  std::vector<uint8_t> Option = SampleOption();
  // The list length must grow with the insertion below, from 10 to 14, or the new end node would
  // be read as optional data.
  Option[4] = 0x0E;  // a second path, a lone end node
  // Offset 22 is just behind the first path's end node and before the optional data.
  Option.insert(Option.begin() + 22, {0x7F, 0xFF, 0x04, 0x00});
  Data.insert(Data.end(), Option.begin(), Option.end());
  std::string Error;
  auto View = DecodeLoadOption(Data, &Error);
  ASSERT_TRUE(View) << Error;
  EXPECT_TRUE(View->HasVariableAttributes);
  EXPECT_EQ(View->VariableAttributes, 7u);
  EXPECT_EQ(View->FilePaths.size(), 2u);
  EXPECT_EQ(View->OptionalData.size(), 2u);
}

TEST(LoadOption, RefusesLengthsThatDisagree) {
  struct Case {
    size_t Offset;
    uint8_t Value;
    const char *Error;
  };
  // Offset 4 is the low byte of the list length and 14 that of the PCI node's length. List length
  // 0x08 leaves 2 bytes of the end node at 0x12, too few for a 4-byte node header; 0x0B takes in
  // one byte of the optional data at 0x16. Node length 2 is smaller than the header itself, and
  // 0x20 reaches beyond the 10-byte list.
  const Case Cases[] = {
      {4, 0x40, "runs past the end of the data"},
      {4, 0x06, "has no End-of-entire-path node"},
      {4, 0x08, "at offset 0x12 is cut off by FilePathListLength"},
      {4, 0x00, "is 0: no device path"},
      {14, 0x02, "has Length 2 (at least 4)"},
      {14, 0x20, "beyond the end of the file path list"},
      {4, 0x0B, "at offset 0x16 is cut off by FilePathListLength"},
  };
  for (const Case &C : Cases) {
    // A fresh copy for each case, so that one changed byte is the sole difference from the valid
    // option.
    std::vector<uint8_t> Data = SampleOption();
    Data[C.Offset] = C.Value;
    std::string Error;
    EXPECT_FALSE(DecodeLoadOption(Data, &Error)) << C.Error;
    EXPECT_NE(Error.find(C.Error), std::string::npos) << C.Error << " / " << Error;
  }
  std::string Error;
  // The data ends after the letter a, so the description is never closed.
  EXPECT_FALSE(DecodeLoadOption({0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 'a', 0}, &Error));
  EXPECT_NE(Error.find("no terminating NUL"), std::string::npos) << Error;
}

TEST(LoadOption, LeavesZeroPaddingInsideTheListOutWithAWarning) {
  std::vector<uint8_t> Data = SampleOption();
  // The length 12 takes in offsets 22 and 23, which were the optional data; hence that data is
  // empty below.
  Data[4] = 0x0C;  // two bytes past the End node
  Data[22] = Data[23] = 0;
  std::string Error;
  auto View = DecodeLoadOption(Data, &Error);
  ASSERT_TRUE(View) << Error;
  ASSERT_EQ(View->FilePaths.size(), 1u);
  EXPECT_EQ(View->FilePaths[0].size(), 10u);
  EXPECT_TRUE(View->OptionalData.empty());
  ASSERT_EQ(View->Warnings.size(), 1u);
  EXPECT_EQ(View->Warnings[0],
            "FilePathListLength runs 2 bytes past the last device path: stray bytes 00 00 at "
            "offset 0x16");
  // Bytes that are not zero would need a guess: refused, as is padding with no path before it.
  Data[23] = 0x01;
  EXPECT_FALSE(DecodeLoadOption(Data, &Error));
  EXPECT_NE(Error.find("at offset 0x16 is cut off by FilePathListLength"), std::string::npos);
  // Here the description is empty and the 4-byte list is all zeros, so the first node's header has
  // Length 0 and there is no path for the zeros to follow.
  std::vector<uint8_t> OnlyZeros = {0x01, 0, 0, 0, 0x04, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(DecodeLoadOption(OnlyZeros, &Error));
  EXPECT_NE(Error.find("has Length 0"), std::string::npos) << Error;
}

TEST(LoadOption, TheFormCanBeGivenInsteadOfGuessed) {
  // The sample's first word (ACTIVE) does not look like a variable's attributes.
  std::vector<uint8_t> Data = {0x07, 0x00, 0x00, 0x00};
  const std::vector<uint8_t> Option = SampleOption();
  Data.insert(Data.end(), Option.begin(), Option.end());
  std::string Error;
  EXPECT_TRUE(DecodeLoadOption(Data, &Error, LOAD_OPTION_FORM::Efivarfs)->HasVariableAttributes);
  // With its first word taken as variable attributes, the option's list length falls on the letter
  // b, 0x62. That is 98 bytes where 12 are left, so it is refused.
  EXPECT_FALSE(DecodeLoadOption(Option, &Error, LOAD_OPTION_FORM::Efivarfs)) << "no word in front";
  // Read as bare, the list length falls on the option's own attributes, 01 00. A 1-byte list
  // cannot hold a node header.
  EXPECT_FALSE(DecodeLoadOption(Data, &Error, LOAD_OPTION_FORM::Bare));
}

TEST(LoadOption, EncodesWhatItDecodes) {
  const std::vector<std::vector<uint8_t>> Paths = {
      {0x01, 0x01, 0x06, 0x00, 0x00, 0x15, 0x7F, 0xFF, 0x04, 0x00}, {0x7F, 0xFF, 0x04, 0x00}};
  std::string Error;
  const auto Bare = EncodeLoadOption(0x109, u"USB", Paths, {0x52, 0x43}, std::nullopt, &Error);
  ASSERT_TRUE(Bare) << Error;
  auto View = DecodeLoadOption(*Bare, &Error, LOAD_OPTION_FORM::Bare);
  ASSERT_TRUE(View) << Error;
  EXPECT_EQ(View->Attributes, 0x109u);
  EXPECT_EQ(View->Description, u"USB");
  EXPECT_EQ(View->FilePaths, Paths);
  EXPECT_EQ(View->OptionalData, (std::vector<uint8_t>{0x52, 0x43}));
  const auto Variable = EncodeLoadOption(1, u"", Paths, {}, 7u, &Error);
  ASSERT_TRUE(Variable) << Error;
  // The bare form is 30 bytes. The empty description saves 6, the missing optional data saves 2,
  // and the variable attributes in front add 4, giving 26.
  EXPECT_EQ(Variable->size(), Bare->size() - 6 - 2 + 4);
  EXPECT_EQ(DecodeLoadOption(*Variable, &Error)->VariableAttributes, 7u);
  // Two paths of 0x8000 bytes make 65536, one more than the 16-bit list length can hold.
  const std::vector<std::vector<uint8_t>> TooLong(2, std::vector<uint8_t>(0x8000));
  EXPECT_FALSE(EncodeLoadOption(1, u"", TooLong, {}, std::nullopt, &Error));
  EXPECT_NE(Error.find("65535"), std::string::npos) << Error;
}

TEST(LoadOption, ParsesAttributeNamesAndNumbers) {
  // Names and numbers are combined, separated by a comma or a bar: HIDDEN,0x10000 is 0x8 +
  // 0x10000. The category is one field, not a set of flags, so CATEGORY_BOOT after CATEGORY_APP
  // gives 0. Names are case-sensitive, an empty item is refused, and a number must fit in 32 bits.
  struct {
    const char *Text;
    std::optional<uint32_t> Attributes;
  } const Cases[] = {
      {"ACTIVE", 0x1},
      {"ACTIVE,HIDDEN", 0x9},
      {"ACTIVE|FORCE_RECONNECT, CATEGORY_APP", 0x103},
      {"CATEGORY_APP,CATEGORY_BOOT", 0x0},
      {"0x109", 0x109},
      {"HIDDEN,0x10000", 0x10008},
      {"active", std::nullopt},
      {"ACTIVE,", std::nullopt},
      {"0x100000000", std::nullopt},
      {"-1", std::nullopt},
  };
  for (const auto &Case : Cases) {
    std::string Error;
    EXPECT_EQ(ParseLoadOptionAttributes(Case.Text, &Error), Case.Attributes) << Case.Text;
  }
  EXPECT_EQ(LoadOptionAttributeNames(0x10109),
            (std::vector<std::string>{"ACTIVE", "HIDDEN", "CATEGORY_APP", "RESERVED_0x10000"}));
}

TEST(LoadOption, OptionalDataIsTextOnlyAsAWholeUtf16String) {
  EXPECT_EQ(OptionalDataText(OptionalTextBytes(u"quiet splash")), u"quiet splash");
  // The last character takes a surrogate pair in UTF-16, which is accepted; half a pair is refused
  // in the table below.
  EXPECT_EQ(OptionalDataText(OptionalTextBytes(u"caf\u00e9 \U0001F600")), u"caf\u00e9 \U0001F600");
  const std::vector<uint8_t> NotText[] = {
      {0x52, 0x43},                                      // no NUL at the end
      {0x41, 0x00, 0x00},                                // odd length
      {0x41, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00},  // a NUL inside
      {0x0A, 0x00, 0x00, 0x00},                          // a control character
      {0x00, 0xD8, 0x00, 0x00},                          // a lone surrogate
  };
  // A lone NUL is an empty text, which is a result and not a refusal.
  EXPECT_EQ(OptionalDataText({0x00, 0x00}), u"");
  for (const auto &Data : NotText) {
    EXPECT_FALSE(OptionalDataText(Data)) << FormatHexBytes(Data.data(), Data.size());
  }
}

TEST(TextEncoding, DecodesUtf8StrictlyAndNamesTheByte) {
  // Bytes count from 0, and the message names where the faulty sequence starts, not where it
  // breaks: for e2 82 x that is byte 0. The bytes c1 81 would decode to 0x41, which has a one-byte
  // form, so they are over-long; f4 90 80 80 would be U+110000. One literal is split because the c
  // after \x80 would be read as another hex digit.
  struct {
    const char *Text;
    const char16_t *Decoded;  // null: refused
    const char *Error;
  } const Cases[] = {
      {"Pci(0x1,0x0)", u"Pci(0x1,0x0)", nullptr},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", u"\u00e9\u20ac\U0001F600", nullptr},
      {"ab\xc0\x80"
       "cd",
       nullptr, "invalid UTF-8 at byte 2: an over-long encoding"},
      {"\xc1\x81", nullptr, "invalid UTF-8 at byte 0: an over-long encoding"},
      {"\xe0\x81\x81", nullptr, "invalid UTF-8 at byte 0: an over-long encoding"},
      {"x\xed\xa0\x80", nullptr, "invalid UTF-8 at byte 1: an encoded surrogate"},
      {"\xf4\x90\x80\x80", nullptr, "invalid UTF-8 at byte 0: a code point above U+10FFFF"},
      {"\xf5\x80\x80\x80", nullptr, "invalid UTF-8 at byte 0: not a lead byte of UTF-8"},
      {"a\x80", nullptr, "invalid UTF-8 at byte 1: a continuation byte without a lead byte"},
      {"\xe2\x82", nullptr, "invalid UTF-8 at byte 0: a sequence cut short"},
      {"\xe2\x82x", nullptr, "invalid UTF-8 at byte 0: a sequence cut short"},
  };
  for (const auto &Case : Cases) {
    std::string Error;
    const auto Decoded = DecodeUtf8(Case.Text, &Error);
    if (Case.Decoded != nullptr) {
      ASSERT_TRUE(Decoded) << Case.Text << ": " << Error;
      EXPECT_EQ(*Decoded, Case.Decoded) << Case.Text;
    } else {
      EXPECT_FALSE(Decoded) << Case.Text;
      EXPECT_EQ(Error, Case.Error) << Case.Text;
    }
  }
}

TEST(LoadOption, NamesTheAttributes) {
  // The category is named even when its bits are zero, so 0x0B, which is 1 + 2 + 8, ends with
  // CATEGORY_BOOT.
  EXPECT_EQ(DescribeLoadOptionAttributes(0x0B), "ACTIVE, FORCE_RECONNECT, HIDDEN, CATEGORY_BOOT");
  EXPECT_EQ(DescribeLoadOptionAttributes(0x101), "ACTIVE, CATEGORY_APP");
  EXPECT_EQ(DescribeLoadOptionAttributes(0x10000), "CATEGORY_BOOT, reserved bits 0x10000");
}

TEST(ShownText, EscapesWhatCouldStartALineDriveTheTerminalOrReorderText) {
  const struct {
    std::string Text, Shown;
  } Cases[] = {
      {"PciRoot(0x0)", "PciRoot(0x0)"},
      {"a\tb\nc\rd\x1b[2J\x7f", "a\\x09b\\x0Ac\\x0Dd\\x1B[2J\\x7F"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\xc2\x85\xc2\x9b", "\\u0085\\u009B"},  // C1: NEL, CSI
      {"\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
       "\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
      {"\xe2\x80\xae"
       "abc\xe2\x80\xac",
       "\\u202Eabc\\u202C"},                           // right-to-left override, pop
      {"\xe2\x80\xa8\xe2\x80\xa9", "\\u2028\\u2029"},  // line and paragraph separators
      {"\xe2\x81\xa6\xe2\x81\xa9\xe2\x80\x8f\xd8\x9c", "\\u2066\\u2069\\u200F\\u061C"},
      {"\xe2\x80\xad\xe2\x80\xaa", "\\u202D\\u202A"},
      {"\x9b"
       "2J \xff \xc0\x80 \xed\xa0\x80 \xe2\x80",
       "\\x9B2J \\xFF \\xC0\\x80 \\xED\\xA0\\x80 \\xE2\\x80"},
  };
  for (const auto &Case : Cases) EXPECT_EQ(ShownText(Case.Text), Case.Shown) << Case.Shown;
}

}  // namespace
