#include <gtest/gtest.h>

#include "tools/devpath/hex_input.h"
#include "tools/devpath/load_option.h"

namespace {

struct HexCase {
  const char *Text;
  std::vector<uint8_t> Bytes;
  const char *Error;  // substring of the message, or null when the text is good
};

TEST(HexInput, AcceptsPairsBlanksAndPrefixesAndNamesWhatIsWrong) {
  const HexCase Cases[] = {
      {"02 01 0c 00", {0x02, 0x01, 0x0C, 0x00}, nullptr},
      {"02010C00", {0x02, 0x01, 0x0C, 0x00}, nullptr},
      {"0x02 0x01\n0xff", {0x02, 0x01, 0xFF}, nullptr},
      {"0x7fff0400", {0x7F, 0xFF, 0x04, 0x00}, nullptr},
      {"", {}, nullptr},
      {"02 1", {}, "odd number of hexadecimal digits: the digit at character 4"},
      {"02 g1", {}, "not a hexadecimal digit: 'g' at character 4"},
      {"02\x01", {}, "byte 0x01 at character 3"},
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
  EXPECT_EQ(FormatHexBytes(Bytes, 0), "");
}

// Attributes, FilePathListLength, "ab", a PCI node + end, optional data.
std::vector<uint8_t> SampleOption() {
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
  EXPECT_EQ(View->FilePaths[0].size(), 10u);
  EXPECT_EQ(View->OptionalData, (std::vector<uint8_t>{0xDE, 0xAD}));
}

TEST(LoadOption, DecodesTheEfivarfsFormAndSeveralPaths) {
  std::vector<uint8_t> Data = {0x07, 0x00, 0x00, 0x00};
  std::vector<uint8_t> Option = SampleOption();
  Option[4] = 0x0E;  // a second path, a lone end node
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
    std::vector<uint8_t> Data = SampleOption();
    Data[C.Offset] = C.Value;
    std::string Error;
    EXPECT_FALSE(DecodeLoadOption(Data, &Error)) << C.Error;
    EXPECT_NE(Error.find(C.Error), std::string::npos) << C.Error << " / " << Error;
  }
  std::string Error;
  EXPECT_FALSE(DecodeLoadOption({0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 'a', 0}, &Error));
  EXPECT_NE(Error.find("no terminating NUL"), std::string::npos) << Error;
}

TEST(LoadOption, NamesTheAttributes) {
  EXPECT_EQ(DescribeLoadOptionAttributes(0x0B), "ACTIVE, FORCE_RECONNECT, HIDDEN, CATEGORY BOOT");
  EXPECT_EQ(DescribeLoadOptionAttributes(0x101), "ACTIVE, CATEGORY APP");
  EXPECT_EQ(DescribeLoadOptionAttributes(0x10000), "CATEGORY BOOT, reserved bits 0x10000");
}

}  // namespace
