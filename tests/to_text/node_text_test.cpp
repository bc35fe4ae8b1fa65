// SPDX-License-Identifier: MIT
// The node text writers against the format engine: each gives the text its directive gives,
// and the pool the same buffer and allocations as one append of that text, whether the text
// goes straight into the pool's room or through the local text.
#include <cstring>
#include <string>

#include "devicepath/to_text/node_text.h"
#include "tests/common/sim_firmware_test.h"
#include "tests/to_text/pool_expectations.h"

namespace {

// Each check builds two pools with the same history, runs the engine on one and the writer on the
// other, and compares them. A writer must therefore match the engine in its text, in when it
// allocates and in how large the buffer grows.
class NodeTextTest : public SimFirmwareTest {
 protected:
  // Write writes the fields after "K(" (the writer opens with "K(" and closes with ")"); Format
  // appends the same text through the engine.
  template <typename WRITE, typename FORMAT>
  void ExpectSameAsFormat(WRITE Write, FORMAT Format) {
    // Reserving 200 characters gives the text room from the start; without it the pool reaches its
    // size by repeated growth. The lengths then move the point where the room runs out: 190
    // characters in a reserved pool leave 10, enough for "K(0x0)" but not for a 64-bit number.
    for (const bool Reserved : {false, true}) {
      for (const UINTN Length : {0, 1, 5, 20, 60, 120, 190}) {
        SCOPED_TRACE(testing::Message() << (Reserved ? "reserved, " : "") << Length << " before");
        TEXT_POOL ByFormat = {}, ByWriter = {};
        if (Reserved) {
          TextPoolReserve(&ByFormat, 200);
          TextPoolReserve(&ByWriter, 200);
        }
        // The filling comes before the first count is taken, so the growths it causes are not
        // charged to either side.
        AppendToBoth(&ByFormat, &ByWriter, Length);
        // The counter runs on through the whole test, so two differences are compared: Before to
        // Between is the engine's share, and Between to the final reading is the writer's.
        const uint64_t Before = Firmware.AllocationCount();
        Format(&ByFormat);
        const uint64_t Between = Firmware.AllocationCount();
        NODE_TEXT Text(&ByWriter, u"K");
        Write(Text);
        // Close must come before the checks: it adds the ")" and finishes a text that may have
        // been collected outside the pool until then.
        Text.Close();
        EXPECT_EQ(Firmware.AllocationCount() - Between, Between - Before);
        ExpectSamePool(ByWriter, ByFormat);
        // Both pools are local to this round, and the next round starts with empty ones, so their
        // buffers are released here.
        FreeBootPool(ByFormat.Text);
        FreeBootPool(ByWriter.Text);
      }
    }
  }
};

// The values sit on both sides of a change in length or width, such as 0xF and 0x10, or 0xFFFFFFFF
// and 0x100000000. The ends are 0, which must still print one digit, and ~0ull, with 16 hex or 20
// decimal digits.
constexpr UINT64 Numbers[] = {0,
                              1,
                              0xF,
                              0x10,
                              0xFF,
                              0x1234,
                              0xFFFF,
                              0x10000,
                              0xFFFFFFFF,
                              0x100000000ull,
                              0x123456789ABCDEFull,
                              ~0ull};

TEST_F(NodeTextTest, HexIsTheEngines0xLx) {
  for (const UINT64 Value : Numbers) {
    SCOPED_TRACE(Value);
    ExpectSameAsFormat([&](NODE_TEXT &Text) { Text.Hex(Value); },
                       [&](TEXT_POOL *Pool) { TextPoolAppend(Pool, u"K(0x%lx)", Value); });
    // NextHex differs from Hex by the comma it puts before the number.
    ExpectSameAsFormat([&](NODE_TEXT &Text) { Text.NextHex(Value); },
                       [&](TEXT_POOL *Pool) { TextPoolAppend(Pool, u"K(,0x%lx)", Value); });
  }
}

TEST_F(NodeTextTest, DecimalIsTheEnginesLu) {
  for (const UINT64 Value : Numbers) {
    SCOPED_TRACE(Value);
    ExpectSameAsFormat([&](NODE_TEXT &Text) { Text.Decimal(Value); },
                       [&](TEXT_POOL *Pool) { TextPoolAppend(Pool, u"K(%lu)", Value); });
  }
}

TEST_F(NodeTextTest, HexDigitsAreTheEnginesZeroFilledWidth) {
  // Digits and the width in Format must agree, since the first drives the writer and the second
  // the engine.
  struct CASE {
    UINT64 Value;
    UINTN Digits;
    const CHAR16 *Format;
  };
  // 0x123456789ABCDEF has 15 digits, so a width of 16 adds one zero, just as 0xA03 becomes 0A03 at
  // width 4. Zero itself fills the whole width.
  const CASE Cases[] = {{0, 2, u"K(%02x)"},          {0xAB, 2, u"K(%02x)"},
                        {0x5, 2, u"K(%02x)"},        {0xA03, 4, u"K(%04x)"},
                        {0, 8, u"K(%08x)"},          {0x1234ABCD, 8, u"K(%08x)"},
                        {0xFFFFFFFF, 8, u"K(%08x)"}, {0x123456789ABCDEFull, 16, u"K(%016lx)"}};
  for (const CASE &Case : Cases) {
    SCOPED_TRACE(Case.Value);
    ExpectSameAsFormat([&](NODE_TEXT &Text) { Text.HexDigits(Case.Value, Case.Digits); },
                       [&](TEXT_POOL *Pool) { TextPoolAppend(Pool, Case.Format, Case.Value); });
  }
}

TEST_F(NodeTextTest, GuidIsTheEnginesG) {
  // Read from an odd address, as inside a byte-packed node.
  alignas(8) UINT8 Bytes[17] = {0,    0xAE, 0x4E, 0x98, 0x61, 0x17, 0x5D, 0x8B, 0x45,
                                0x92, 0x92, 0x7C, 0x7D, 0x0C, 0xBD, 0x09, 0x03};
  EFI_GUID Guid;
  // The engine is given a pointer to a real EFI_GUID, which must be aligned, so it gets a copy.
  // The writer gets the odd address itself.
  std::memcpy(&Guid, Bytes + 1, sizeof(Guid));
  ExpectSameAsFormat([&](NODE_TEXT &Text) { Text.Guid(Bytes + 1); },
                     [&](TEXT_POOL *Pool) { TextPoolAppend(Pool, u"K(%g)", &Guid); });
}

// The longest text a writer takes, with words and characters between its fields.
TEST_F(NodeTextTest, LongestTextWithWordsAndCharacters) {
  // The text comes to 93 characters: 2 for "K(", 10 decimal digits, 5, 8, 1 and 28 for the middle
  // parts, twice 19 for the last numbers, and the ")". In a reserved pool it fits after 60
  // characters but forces a growth after 120.
  ExpectSameAsFormat(
      [&](NODE_TEXT &Text) {
        Text.Decimal(0xFFFFFFFF);
        Text.Word(u",GPT,");
        Text.HexDigits(0x1234ABCD, 8);
        Text.Character(u'-');
        Text.Word(u"0123456789012345678901234567");
        Text.NextHex(~0ull);
        Text.NextHex(~0ull);
      },
      [&](TEXT_POOL *Pool) {
        TextPoolAppend(Pool, u"K(%u,GPT,%08x-%s,0x%lx,0x%lx)", (UINTN)0xFFFFFFFF, (UINTN)0x1234ABCD,
                       u"0123456789012345678901234567", ~0ull, ~0ull);
      });
}

// Fields of every width, read little-endian from an odd address, one to four of them.
TEST_F(NodeTextTest, HexFieldsAreTheEngines0xXFieldsInOrder) {
  // Packing puts Half at offset 5, Word at 7 and Long at 11. Without it the compiler would insert
  // padding, and the offsets would no longer test unaligned reads.
  struct FIELDS {
    UINT8 Header[4];
    UINT8 Byte;
    UINT16 Half;
    UINT32 Word;
    UINT64 Long;
  } __attribute__((packed));
  const UINT64 Longs[] = {0, 0x1F, 0xFFFFFFFF, 0x100000000ull, ~0ull};
  for (const UINT64 Long : Longs) {
    // The narrower fields are cut from shifted copies of Long so that they tend to differ: 0x1F
    // gives Byte 0x1F, Half 3 and Word 0. A field read from the wrong offset then shows in the
    // text.
    const UINT8 Byte = (UINT8)Long;
    const UINT16 Half = (UINT16)(Long >> 3);
    const UINT32 Word = (UINT32)(Long >> 5);
    // The extra byte in front of an 8-aligned array puts the node at an odd address. The header
    // stays zero, since the keyword's row is passed to AppendHexFieldsNode separately.
    alignas(8) UINT8 Bytes[1 + sizeof(FIELDS)] = {};
    std::memcpy(Bytes + 1 + offsetof(FIELDS, Byte), &Byte, 1);
    std::memcpy(Bytes + 1 + offsetof(FIELDS, Half), &Half, 2);
    std::memcpy(Bytes + 1 + offsetof(FIELDS, Word), &Word, 4);
    std::memcpy(Bytes + 1 + offsetof(FIELDS, Long), &Long, 8);
    const auto *Node = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Bytes + 1);
    SCOPED_TRACE(Long);
    for (UINTN Count = 1; Count <= 4; Count++) {
      SCOPED_TRACE(Count);
      // The arguments give the order in the text, which here is not the order in the structure.
      const UINT32 All = HexFields(HEX_FIELD(FIELDS, Long), HEX_FIELD(FIELDS, Byte),
                                   HEX_FIELD(FIELDS, Word), HEX_FIELD(FIELDS, Half));
      // Each field takes eight bits of the word, the first one lowest, so a Count of 2 keeps the
      // mask 0xFFFF and the fields Long and Byte. Four fields need their own branch because
      // shifting a 32-bit value by 32 is undefined.
      const UINT32 Fields = Count == 4 ? All : All & ((1u << (8 * Count)) - 1);
      TEXT_POOL ByFormat = {}, ByFields = {};
      const CHAR16 *const Formats[] = {u"Pci(0x%lx)", u"Pci(0x%lx,0x%x)", u"Pci(0x%lx,0x%x,0x%x)",
                                       u"Pci(0x%lx,0x%x,0x%x,0x%x)"};
      // All four values are passed each time; a shorter format leaves the last ones unread. The
      // casts give each narrow value the full width the engine takes from its argument list.
      TextPoolAppend(&ByFormat, Formats[Count - 1], Long, (UINTN)Byte, (UINTN)Word, (UINTN)Half);
      AppendHexFieldsNode(&ByFields, Node, KeywordRow(u"Pci"), Fields);
      EXPECT_EQ(ByFields.Count, ByFormat.Count);
      EXPECT_EQ(ByFields.Capacity, ByFormat.Capacity);
      EXPECT_EQ(std::u16string(ByFields.Text, ByFields.Count),
                std::u16string(ByFormat.Text, ByFormat.Count));
      FreeBootPool(ByFormat.Text);
      FreeBootPool(ByFields.Text);
    }
  }
}

// An 8-bit word gives the characters of the same UTF-16 word.
TEST_F(NodeTextTest, AsciiWordIsTheWideWord) {
  ExpectSameAsFormat([&](NODE_TEXT &Text) { Text.Word(",MBR,0x~"); },
                     [&](TEXT_POOL *Pool) { TextPoolAppend(Pool, u"K(,MBR,0x~)"); });
  ExpectSameAsFormat([&](NODE_TEXT &Text) { Text.Word(""); },
                     [&](TEXT_POOL *Pool) { TextPoolAppend(Pool, u"K()"); });
}

// A keyword's row is its row of NodeParsingTable, whose keyword the renderers then write.
TEST_F(NodeTextTest, KeywordRowIsTheParsingTablesRow) {
  // The rows are constexpr, so a keyword is looked up while compiling and the renderers carry just
  // a one-byte row number.
  constexpr UINT8 Rows[] = {KeywordRow(u"Path"), KeywordRow(u"Pci"), KeywordRow(u"PciRoot"),
                            KeywordRow(u"UsbTestAndMeasurement"), KeywordRow(u"Sata")};
  const char16_t *const Keywords[] = {u"Path", u"Pci", u"PciRoot", u"UsbTestAndMeasurement",
                                      u"Sata"};
  for (UINTN Index = 0; Index < sizeof(Rows); Index++) {
    EXPECT_EQ(std::u16string(NodeParsingTable[Rows[Index]].Keyword), Keywords[Index]);
    EXPECT_EQ(RowKeyword(Rows[Index]), NodeParsingTable[Rows[Index]].Keyword);
  }
}

TEST_F(NodeTextTest, FailedPoolTakesNothing) {
  TEXT_POOL Pool = {};
  Firmware.FailNthAllocation(1);
  TextPoolAppend(&Pool, u"abc");
  // Allocation works again from here on, so the unchanged count below shows that the writer didn't
  // try to allocate, not that its attempt failed.
  Firmware.ClearAllocationFailures();
  ASSERT_TRUE(TextPoolFailed(&Pool));
  const uint64_t Allocations = Firmware.AllocationCount();
  NODE_TEXT Text(&Pool, u"Pci");
  Text.Hex(1);
  Text.Close();
  EXPECT_TRUE(TextPoolFailed(&Pool));
  // The failed pool owns no buffer, so the test has nothing to free.
  EXPECT_EQ(Pool.Text, nullptr);
  EXPECT_EQ(Firmware.AllocationCount(), Allocations);
}

}  // namespace
