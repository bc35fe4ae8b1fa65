// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "devicepath/from_text/conversions.h"
#include "support/support.h"
#include "tests/common/case_names.h"

namespace {

// Checks the conversions that turn text into numbers, bytes, GUIDs and IP addresses, and the
// splitter that cuts a parameter list apart in place. Tables of cases feed one parameterized body
// per conversion, and single tests cover null pointers, length limits and end pointers. Strict
// conversions return a status and can report where they stopped; lenient ones give just a number,
// with 0 for unusable text and the largest value on overflow. Outputs are preset to values such as
// EE bytes, so that a write on a refused text, or a missing write on an accepted one, shows up.
constexpr UINTN Largest = ~0ull;

struct NUMBER_CASE {
  const CHAR16 *Text;
  UINTN Expected;
};

class TextToUintnCases : public testing::TestWithParam<NUMBER_CASE> {};

// One expected number serves both functions, so a case cannot pass if the returning and the
// storing form drift apart.
TEST_P(TextToUintnCases, BothLenientFormsAgree) {
  const NUMBER_CASE &Case = GetParam();
  EXPECT_EQ(TextToUintn(Case.Text), Case.Expected);
  // No case expects 12345, so a TextToUint64 that stored nothing would fail here.
  UINT64 Value = 12345;
  TextToUint64(Case.Text, &Value);
  EXPECT_EQ(Value, Case.Expected);
}

// The base follows from an x after leading zeros: "00x10" is hexadecimal 16, while "001f" has no
// x, is read as decimal and stops at the f with 1. An x without a zero before it gives 0, and so
// does a tab before 0x, although spaces there are skipped. 2^64 does not fit, so it gives the
// largest value in either base.
INSTANTIATE_TEST_SUITE_P(
    BaseChoice, TextToUintnCases,
    testing::Values(NUMBER_CASE{u"0x1F", 31}, NUMBER_CASE{u"0X1f", 31}, NUMBER_CASE{u"  0x1F", 31},
                    NUMBER_CASE{u"001f", 1}, NUMBER_CASE{u"12abc", 12}, NUMBER_CASE{u"x1F", 0},
                    NUMBER_CASE{u"\t0x10", 0}, NUMBER_CASE{u"", 0}, NUMBER_CASE{u"00x10", 16},
                    NUMBER_CASE{u"18446744073709551615", Largest},
                    NUMBER_CASE{u"18446744073709551616", Largest},
                    NUMBER_CASE{u"0x10000000000000000", Largest}, NUMBER_CASE{u"-5", 0}),
    CaseNumberedBy(&NUMBER_CASE::Text));

TEST(HexTextToUintn, PrefixIsOptional) {
  // The same "001f" that TextToUintn reads as 1 is 31 here, since the base is fixed and the prefix
  // changes nothing.
  for (const CHAR16 *Text : {u"1F", u"0x1F", u"001f", u" \t0X1f"}) {
    UINTN Value = 0;
    EXPECT_EQ(HexTextToUintn(Text, nullptr, &Value), EFI_SUCCESS);
    EXPECT_EQ(Value, 31u);
  }
}

// Finding no number is still a success with value 0. A caller can tell it from a real zero by the
// end pointer, which goes back before the blanks too.
TEST(HexTextToUintn, XWithoutZeroIsNoNumberAndEndStaysAtStart) {
  const CHAR16 *Text = u"  x1F";
  const CHAR16 *End = nullptr;
  UINTN Value = 7;
  EXPECT_EQ(HexTextToUintn(Text, &End, &Value), EFI_SUCCESS);
  EXPECT_EQ(Value, 0u);
  EXPECT_EQ(End, Text);
}

TEST(HexTextToUintn, OverflowGivesLargestValueAtTheDigit) {
  UINTN Value = 0;
  EXPECT_EQ(HexTextToUintn(u"FFFFFFFFFFFFFFFF", nullptr, &Value), EFI_SUCCESS);
  EXPECT_EQ(Value, Largest);
  // Sixteen hex digits fill 64 bits, so the seventeenth, at index 16, is the one that no longer
  // fits and the one End points to.
  const CHAR16 *Text = u"10000000000000000";
  const CHAR16 *End = nullptr;
  Value = 0;
  EXPECT_EQ(HexTextToUintn(Text, &End, &Value), EFI_UNSUPPORTED);
  EXPECT_EQ(Value, Largest);
  EXPECT_EQ(End, Text + 16);
}

// The text is 2^64, one more than the largest value. Its first 19 digits still fit, and End stays
// on the twentieth, at index 19.
TEST(DecimalTextToUintn, OverflowAtTheLastDigit) {
  const CHAR16 *Text = u"18446744073709551616";
  const CHAR16 *End = nullptr;
  UINTN Value = 0;
  EXPECT_EQ(DecimalTextToUintn(Text, &End, &Value), EFI_UNSUPPORTED);
  EXPECT_EQ(Value, Largest);
  EXPECT_EQ(End, Text + 19);
  EXPECT_EQ(DecimalTextToUintn(u"18446744073709551615", nullptr, &Value), EFI_SUCCESS);
  EXPECT_EQ(Value, Largest);
}

// The blank and both zeros are passed before the plus sign stops the reading, so End is at index
// 3. This differs from the x case of HexTextToUintn, where End returns to the start.
TEST(DecimalTextToUintn, NoDigitsGivesZeroWithEndPastBlanksAndZeros) {
  const CHAR16 *Text = u" 00+1";
  const CHAR16 *End = nullptr;
  UINTN Value = 9;
  EXPECT_EQ(DecimalTextToUintn(Text, &End, &Value), EFI_SUCCESS);
  EXPECT_EQ(Value, 0u);
  EXPECT_EQ(End, Text + 3);
}

TEST(StrictConversions, RefuseNullAndOverLongTextWritingNothing) {
  std::u16string Long(TEXT_LENGTH_LIMIT + 1, u'1');
  // Zeros keep a text of the full permitted length from overflowing, so its success depends on the
  // length check alone.
  std::u16string Exact(TEXT_LENGTH_LIMIT, u'0');
  // A real address that none of the inputs share, so End can be compared by pointer to show that a
  // refusal left it alone.
  const CHAR16 *Untouched = u"sentinel";
  for (auto Convert : {DecimalTextToUintn, HexTextToUintn}) {
    const CHAR16 *End = Untouched;
    UINTN Value = 77;
    EXPECT_EQ(Convert(nullptr, &End, &Value), EFI_INVALID_PARAMETER);
    EXPECT_EQ(Convert(u"1", &End, nullptr), EFI_INVALID_PARAMETER);
    EXPECT_EQ(Convert(Long.c_str(), &End, &Value), EFI_INVALID_PARAMETER);
    // Checked after three refusals in a row: a null text, a null result pointer and a text one
    // character too long. None of them may touch either output.
    EXPECT_EQ(Value, 77u);
    EXPECT_EQ(End, Untouched);
    EXPECT_EQ(Convert(Exact.c_str(), &End, &Value), EFI_SUCCESS);
    EXPECT_EQ(Value, 0u);
  }
}

// The length is judged before the value: a run of ones this long would otherwise overflow and give
// the largest value instead of 0. TextToUint64 has to store that 0, replacing the 5.
TEST(LenientConversions, OverLongOrNullTextGivesZero) {
  std::u16string Long(TEXT_LENGTH_LIMIT + 1, u'1');
  EXPECT_EQ(TextToUintn(Long.c_str()), 0u);
  UINT64 Value = 5;
  TextToUint64(Long.c_str(), &Value);
  EXPECT_EQ(Value, 0u);
  EXPECT_EQ(HexTextToUint64(Long.c_str()), 0u);
  EXPECT_EQ(HexTextToUint64(nullptr), 0u);
  EXPECT_EQ(HexTextToUint64(u"x12"), 0u);
  EXPECT_EQ(HexTextToUint64(u"0x12g"), 0x12u);
  EXPECT_EQ(HexTextToUint64(u"10000000000000000"), Largest);
}

// Whether the number ends at the text's end or before it, a text one character over the limit
// gives 0 and one at the limit its number.
TEST(LenientConversions, LimitHoldsWhereverTheNumberStops) {
  // The four characters of "0x12" and the filler add up to exactly TEXT_LENGTH_LIMIT, although the
  // number ends at the first g.
  std::u16string Tail = u"0x12" + std::u16string(TEXT_LENGTH_LIMIT - 4, u'g');
  std::u16string Blanks = std::u16string(TEXT_LENGTH_LIMIT - 1, u' ') + u"7";
  EXPECT_EQ(TextToUintn(Tail.c_str()), 0x12u);
  EXPECT_EQ(HexTextToUint64(Tail.c_str()), 0x12u);
  EXPECT_EQ(TextToUintn(Blanks.c_str()), 7u);
  EXPECT_EQ(HexTextToUint64(Blanks.c_str()), 7u);
  Tail += u'g';
  // The extra blank goes in front so that the 7 stays the last character; both texts are now one
  // over the limit.
  Blanks.insert(Blanks.begin(), u' ');
  EXPECT_EQ(TextToUintn(Tail.c_str()), 0u);
  EXPECT_EQ(HexTextToUint64(Tail.c_str()), 0u);
  EXPECT_EQ(TextToUintn(Blanks.c_str()), 0u);
  EXPECT_EQ(HexTextToUint64(Blanks.c_str()), 0u);
}

// Every character of the first two 256-character pages as one digit, in both bases: only
// "0" to "9", "A" to "F" and "a" to "f" are digits, whatever their low byte.
TEST(LenientConversions, EachCharacterAsADigit) {
  // Starts at 1 because character 0 would end the text and leave it empty. Going past 0xFF catches
  // a digit test that looks at the low byte: 0x131 ends in the byte of "1" but must give 0.
  for (UINTN Character = 1; Character < 0x200; Character++) {
    SCOPED_TRACE(testing::Message() << "character " << Character);
    const CHAR16 Text[] = {(CHAR16)Character, 0};
    UINTN Hex = 0;
    if (Character >= u'0' && Character <= u'9') Hex = Character - u'0';
    if (Character >= u'A' && Character <= u'F') Hex = Character - u'A' + 10;
    if (Character >= u'a' && Character <= u'f') Hex = Character - u'a' + 10;
    EXPECT_EQ(HexTextToUint64(Text), Hex);
    // In the decimal reading a letter is no digit, so "A" gives 0 here and 10 in the line above.
    EXPECT_EQ(TextToUintn(Text), Hex < 10 ? Hex : 0);
  }
}

// The function does not check its input: "z" becomes "Z" and gives 25 + 10 = 35. A caller that
// needs a value below 16 has to know already that the character is a hex digit.
TEST(HexDigitValue, FoldsLowerCase) {
  EXPECT_EQ(HexDigitValue(u'0'), 0u);
  EXPECT_EQ(HexDigitValue(u'9'), 9u);
  EXPECT_EQ(HexDigitValue(u'A'), 10u);
  EXPECT_EQ(HexDigitValue(u'f'), 15u);
  EXPECT_EQ(HexDigitValue(u'z'), 35u);
}

// The text must be a writable array, because NextParameter replaces commas with terminators and
// returns pointers into it. An empty parameter between two commas counts as one of its own.
TEST(NextParameter, SplitsInPlaceAndKeepsReturningEmpty) {
  CHAR16 Text[] = u"1,,3";
  CHAR16 *Cursor = Text;
  EXPECT_EQ(std::u16string(NextParameter(&Cursor)), u"1");
  EXPECT_EQ(std::u16string(NextParameter(&Cursor)), u"");
  EXPECT_EQ(std::u16string(NextParameter(&Cursor)), u"3");
  // Past the last parameter the result is an empty text, not null, so a parser can ask for more
  // parameters than were given and read the missing ones as empty.
  for (int Call = 0; Call < 3; Call++) {
    CHAR16 *Parameter = NextParameter(&Cursor);
    ASSERT_NE(Parameter, nullptr);
    EXPECT_EQ(Parameter[0], 0);
  }
  EXPECT_EQ(Text[1], 0);
  EXPECT_EQ(Text[2], 0);
}

// The splitter trims nothing; skipping blanks is left to whatever reads the parameter.
TEST(NextParameter, BlanksBelongToTheParameter) {
  CHAR16 Text[] = u" a ,b";
  CHAR16 *Cursor = Text;
  EXPECT_EQ(std::u16string(NextParameter(&Cursor)), u" a ");
}

struct BYTES_CASE {
  const CHAR16 *Text;
  // Counts characters, not bytes, and may stop short of the text's end or run past it.
  UINTN Length;
  UINTN BufferSize;
  EFI_STATUS Status;
  std::vector<UINT8> Written;  // the buffer afterwards, which starts as EE bytes
};

class HexTextToBytesCases : public testing::TestWithParam<BYTES_CASE> {};

TEST_P(HexTextToBytesCases, StatusAndBuffer) {
  const BYTES_CASE &Case = GetParam();
  // The real buffer has 4 bytes whatever size the case claims, so bytes beyond the claimed size
  // can be checked too.
  std::vector<UINT8> Buffer(4, 0xEE);
  EXPECT_EQ(HexTextToBytes(Case.Text, Case.Length, Buffer.data(), Case.BufferSize), Case.Status);
  EXPECT_EQ(Buffer, Case.Written);
}

const std::vector<UINT8> Untouched4 = {0xEE, 0xEE, 0xEE, 0xEE};

// The cases fix which refusal wins. An odd length, or one over the limit, is an invalid parameter
// even with a buffer size of 0; TEXT_LENGTH_LIMIT + 2 is even, so oddness is not what refuses it.
// Four digits need 2 bytes, so a size of 1 is too small. With length 4, "12" runs into its
// terminator, which is no hex digit, while "12zz" with length 2 never reaches the z.
INSTANTIATE_TEST_SUITE_P(
    CheckOrder, HexTextToBytesCases,
    testing::Values(BYTES_CASE{u"0aFf", 4, 4, EFI_SUCCESS, {0x0A, 0xFF, 0xEE, 0xEE}},
                    BYTES_CASE{u"123", 3, 0, EFI_INVALID_PARAMETER, Untouched4},
                    BYTES_CASE{u"1234", 4, 1, EFI_BUFFER_TOO_SMALL, Untouched4},
                    BYTES_CASE{u"1G", 2, 4, EFI_UNSUPPORTED, Untouched4},
                    BYTES_CASE{u"12", 4, 4, EFI_UNSUPPORTED, Untouched4},
                    BYTES_CASE{u"12zz", 2, 4, EFI_SUCCESS, {0x12, 0xEE, 0xEE, 0xEE}},
                    BYTES_CASE{u"", 0, 0, EFI_SUCCESS, Untouched4},
                    BYTES_CASE{u"12", TEXT_LENGTH_LIMIT + 2, 0, EFI_INVALID_PARAMETER, Untouched4}),
    CaseNumberedBy(&BYTES_CASE::Text));

TEST(HexTextToBytes, NullPointers) {
  UINT8 Byte = 0;
  EXPECT_EQ(HexTextToBytes(nullptr, 2, &Byte, 1), EFI_INVALID_PARAMETER);
  EXPECT_EQ(HexTextToBytes(u"12", 2, nullptr, 1), EFI_INVALID_PARAMETER);
}

using BYTES16 = std::array<UINT8, 16>;

struct GUID_CASE {
  const CHAR16 *Text;
  bool Accepted;
};

class TextToGuidCases : public testing::TestWithParam<GUID_CASE> {};

TEST_P(TextToGuidCases, StoresOrLeavesUntouched) {
  // The first three fields are stored low byte first, so 61984EAE becomes AE 4E 98 61 and 5D17
  // becomes 17 5D; the last eight bytes keep the order of the text.
  const BYTES16 Expected = {0xAE, 0x4E, 0x98, 0x61, 0x17, 0x5D, 0x8B, 0x45,
                            0x92, 0x92, 0x7C, 0x7D, 0x0C, 0xBD, 0x09, 0x03};
  BYTES16 Guid;
  Guid.fill(0xEE);
  BYTES16 Untouched = Guid;
  const EFI_STATUS Status = TextToGuid(GetParam().Text, (EFI_GUID *)Guid.data());
  EXPECT_EQ(Status, GetParam().Accepted ? EFI_SUCCESS : EFI_UNSUPPORTED);
  EXPECT_EQ(Guid, GetParam().Accepted ? Expected : Untouched);
}

// Text after the 36 characters of the GUID is ignored, but a brace in front, a missing dash or a
// missing last digit refuses the whole text and leaves the output as it was.
INSTANTIATE_TEST_SUITE_P(
    Forms, TextToGuidCases,
    testing::Values(GUID_CASE{u"61984EAE-5D17-458B-9292-7C7D0CBD0903", true},
                    GUID_CASE{u"61984eae-5d17-458b-9292-7c7d0cbd0903xyz", true},
                    GUID_CASE{u"{61984EAE-5D17-458B-9292-7C7D0CBD0903}", false},
                    GUID_CASE{u"61984EAE-5D17458B-9292-7C7D0CBD0903", false},
                    GUID_CASE{u"61984EAE-5D17-458B-9292-7C7D0CBD090", false},
                    GUID_CASE{u"61984EAE", false}, GUID_CASE{u"", false}),
    CaseNumberedBy(&GUID_CASE::Text));

TEST(TextToGuid, NullPointers) {
  EFI_GUID Guid;
  EXPECT_EQ(TextToGuid(nullptr, &Guid), EFI_INVALID_PARAMETER);
  EXPECT_EQ(TextToGuid(u"61984EAE-5D17-458B-9292-7C7D0CBD0903", nullptr), EFI_INVALID_PARAMETER);
}

struct IPV4_CASE {
  const CHAR16 *Text;
  EFI_STATUS Status;
  std::array<UINT8, 4> Address;  // starts as EE bytes
};

class TextToIpv4Cases : public testing::TestWithParam<IPV4_CASE> {};

TEST_P(TextToIpv4Cases, Grammar) {
  std::array<UINT8, 4> Address;
  Address.fill(0xEE);
  EXPECT_EQ(TextToIpv4Address(GetParam().Text, Address.data()), GetParam().Status);
  EXPECT_EQ(Address, GetParam().Address);
}

constexpr std::array<UINT8, 4> NoIpv4 = {0xEE, 0xEE, 0xEE, 0xEE};
constexpr std::array<UINT8, 4> Ip1234 = {1, 2, 3, 4};

// A prefix length is checked but not stored: 24 passes, 33 is over 32, and a repeated one is
// checked again, so "/8/40" fails at the 40. An empty prefix and trailing letters are accepted.
// Leading zeros do not mean octal: 010 is 10. Since refusals leave all four bytes at EE, the
// address is not written piece by piece.
INSTANTIATE_TEST_SUITE_P(
    Grammar, TextToIpv4Cases,
    testing::Values(IPV4_CASE{u"192.168.0.1", EFI_SUCCESS, {0xC0, 0xA8, 0x00, 0x01}},
                    IPV4_CASE{u"1.2.3", EFI_UNSUPPORTED, NoIpv4},
                    IPV4_CASE{u"1.2.3.256", EFI_UNSUPPORTED, NoIpv4},
                    IPV4_CASE{u"1.2.3.4/24", EFI_SUCCESS, Ip1234},
                    IPV4_CASE{u"1.2.3.4/", EFI_SUCCESS, Ip1234},
                    IPV4_CASE{u"1.2.3.4xyz", EFI_SUCCESS, Ip1234},
                    IPV4_CASE{u"1.2.3.4/33", EFI_UNSUPPORTED, NoIpv4},
                    IPV4_CASE{u"1.2.3.4/8/16", EFI_SUCCESS, Ip1234},
                    IPV4_CASE{u"1.2.3.4/8/40", EFI_UNSUPPORTED, NoIpv4},
                    IPV4_CASE{u"001.002.003.010", EFI_SUCCESS, {1, 2, 3, 10}},
                    IPV4_CASE{u"1.2..4", EFI_UNSUPPORTED, NoIpv4},
                    IPV4_CASE{u"1.2.3.99999999999999999999", EFI_UNSUPPORTED, NoIpv4},
                    IPV4_CASE{u"", EFI_UNSUPPORTED, NoIpv4}),
    CaseNumberedBy(&IPV4_CASE::Text));

// Prefix lengths may repeat up to the longest text a strict conversion takes, read in one
// pass; one character more and the first number's reading refuses the whole text.
TEST(TextToIpv4Address, LongestTextWithRepeatedPrefixLengths) {
  std::u16string Text = u"1.2.3.4";
  while (Text.size() + 2 <= TEXT_LENGTH_LIMIT) Text += u"/1";
  // Seven characters plus pairs always make an odd length, so one last slash, an empty prefix, is
  // needed to reach the even limit exactly.
  Text += u"/";
  ASSERT_EQ(Text.size(), TEXT_LENGTH_LIMIT);
  std::array<UINT8, 4> Address;
  Address.fill(0xEE);
  EXPECT_EQ(TextToIpv4Address(Text.c_str(), Address.data()), EFI_SUCCESS);
  EXPECT_EQ(Address, Ip1234);
  Text += u"1";
  Address.fill(0xEE);
  // The status is EFI_UNSUPPORTED, not the EFI_INVALID_PARAMETER that DecimalTextToUintn itself
  // returns for an over-long text.
  EXPECT_EQ(TextToIpv4Address(Text.c_str(), Address.data()), EFI_UNSUPPORTED);
  EXPECT_EQ(Address, NoIpv4);
}

struct IPV6_CASE {
  const CHAR16 *Text;
  EFI_STATUS Status;
  BYTES16 Address;  // starts as EE bytes
};

class TextToIpv6Cases : public testing::TestWithParam<IPV6_CASE> {};

TEST_P(TextToIpv6Cases, Grammar) {
  BYTES16 Address;
  Address.fill(0xEE);
  EXPECT_EQ(TextToIpv6Address(GetParam().Text, Address.data()), GetParam().Status);
  EXPECT_EQ(Address, GetParam().Address);
}

constexpr BYTES16 NoIpv6 = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                            0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
constexpr BYTES16 Zero16 = {};
constexpr BYTES16 OneThenZeros = {0, 1};
// Each group takes two bytes, high byte first, so group 1 is stored as 0, 1.
constexpr BYTES16 Eight = {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8};

// A double colon stands for missing groups, so it may appear once and not beside eight written
// groups. Without it, seven groups are too few, and reading stops after the eighth, which is why
// ":9" does no harm. A group has at most four digits, leading zeros included, yet "0x1F" is
// accepted. The prefix is decimal and at most 128.
INSTANTIATE_TEST_SUITE_P(
    Grammar, TextToIpv6Cases,
    testing::Values(
        IPV6_CASE{u"::", EFI_SUCCESS, Zero16}, IPV6_CASE{u"1::", EFI_SUCCESS, OneThenZeros},
        IPV6_CASE{u"::1", EFI_SUCCESS, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        IPV6_CASE{u"1::/64", EFI_SUCCESS, OneThenZeros},
        IPV6_CASE{u"1::/129", EFI_UNSUPPORTED, NoIpv6},
        IPV6_CASE{u"1::/A", EFI_UNSUPPORTED, NoIpv6},
        IPV6_CASE{u"1:2:3:4:5:6:7:8", EFI_SUCCESS, Eight},
        IPV6_CASE{u"1:2:3:4:5:6:7:8:9", EFI_SUCCESS, Eight},
        IPV6_CASE{u"1:2:3:4:5:6:7:8/128", EFI_SUCCESS, Eight},
        IPV6_CASE{u"1:2:3:4:5:6:7", EFI_UNSUPPORTED, NoIpv6},
        IPV6_CASE{u"1:2:3:4:5:6:7::8", EFI_UNSUPPORTED, NoIpv6},
        IPV6_CASE{u"1::2::3", EFI_UNSUPPORTED, NoIpv6}, IPV6_CASE{u":1::", EFI_UNSUPPORTED, NoIpv6},
        IPV6_CASE{u"ABCDE::", EFI_UNSUPPORTED, NoIpv6},
        IPV6_CASE{u"00001::", EFI_UNSUPPORTED, NoIpv6},
        IPV6_CASE{u"0x1F::", EFI_SUCCESS, {0x00, 0x1F}},
        IPV6_CASE{u"FE80::1:abcd",
                  EFI_SUCCESS,
                  {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0xAB, 0xCD}},
        IPV6_CASE{u"", EFI_UNSUPPORTED, NoIpv6}),
    CaseNumberedBy(&IPV6_CASE::Text));

TEST(AddressConversions, NullPointers) {
  UINT8 Address[16];
  EXPECT_EQ(TextToIpv4Address(nullptr, Address), EFI_INVALID_PARAMETER);
  EXPECT_EQ(TextToIpv4Address(u"1.2.3.4", nullptr), EFI_INVALID_PARAMETER);
  EXPECT_EQ(TextToIpv6Address(nullptr, Address), EFI_INVALID_PARAMETER);
  EXPECT_EQ(TextToIpv6Address(u"::", nullptr), EFI_INVALID_PARAMETER);
}

}  // namespace
