// SPDX-License-Identifier: MIT
#include "tests/round_trip/round_trip_fixture.h"

#include <vector>

#include "devicepath/from_text/node_parsing_table.h"
#include "devicepath/text_to_path.h"
#include "devicepath/to_text/node_rendering_table.h"
#include "support/support.h"
#include "tests/common/driver_environment.h"

// Turns node bytes into text and text back into bytes, and holds the outcome against
// ExpectedReadBack. Render goes through the converter and also yields its verdict, while
// RenderByRow calls the row's renderer directly; both copy the text into a string before freeing
// the pool block. Parse goes the other way and returns a copy of the node's bytes. ExpectReadBack
// joins them: the verdict decides whether the row's own text is tried too, and the pool is checked
// last, once the helpers have given their blocks back. Narrow makes UTF-16 text fit for failure
// messages by escaping what lies outside 0x20 to 0x7E.
std::string Narrow(const std::u16string &Text) {
  std::string Out;
  for (char16_t C : Text) {
    if (C >= 0x20 && C < 0x7F) {
      Out += (char)C;
    } else {
      static const char Digits[] = "0123456789abcdef";
      Out += "\\u";
      for (int Shift = 12; Shift >= 0; Shift -= 4) Out += Digits[(C >> Shift) & 15];
    }
  }
  return Out;
}

std::optional<std::u16string> RoundTripTest::Render(const NODE_IMAGE &Node, bool AllowShortcuts,
                                                    NODE_VERDICT *Verdict) {
  // An exact-size copy, so that the sanitizers see any read past the node.
  std::vector<uint8_t> Copy(Node);
  CHAR16 *Text = nullptr;
  const EFI_STATUS Status =
      DevicePathNodeToText((const EFI_DEVICE_PATH_PROTOCOL *)Copy.data(), Copy.size(), FALSE,
                           AllowShortcuts ? TRUE : FALSE, &Text, Verdict);
  // Success with a null text counts as a failure too, so the string below is never built from a
  // null pointer.
  if (Status != EFI_SUCCESS || Text == nullptr) return std::nullopt;
  std::u16string Result(Text);
  FreeBootPool(Text);
  return Result;
}

std::optional<std::u16string> RoundTripTest::RenderByRow(const NODE_IMAGE &Node,
                                                         bool AllowShortcuts) {
  std::vector<uint8_t> Copy(Node);
  const auto *Header = (const EFI_DEVICE_PATH_PROTOCOL *)Copy.data();
  const NODE_RENDERING_ENTRY *Entry = FindNodeRenderingEntry(Header->Type, Header->SubType);
  if (Entry == nullptr) return std::nullopt;
  TEXT_POOL Pool = {};
  // Skips the converter, so Node must already fit its row; ExpectReadBack calls this only after
  // NODE_TEXT_LOSES_BYTES.
  Entry->Renderer(&Pool, Header, FALSE, AllowShortcuts ? TRUE : FALSE);
  if (TextPoolFailed(&Pool)) return std::nullopt;
  // A renderer that leaves no text without failing gives an empty string, not nullopt.
  std::u16string Result(Pool.Text != nullptr ? Pool.Text : u"");
  if (Pool.Text != nullptr) FreeBootPool(Pool.Text);
  return Result;
}

std::optional<NODE_IMAGE> RoundTripTest::Parse(const std::u16string &Text) {
  EFI_DEVICE_PATH_PROTOCOL *Node = TextToDeviceNode(Text.c_str(), nullptr);
  if (Node == nullptr) return std::nullopt;
  const uint8_t *Bytes = (const uint8_t *)Node;
  // The length comes from the node's own header, and the bytes are copied, so Image outlives the
  // free below.
  NODE_IMAGE Image(Bytes, Bytes + DevicePathNodeLength(Node));
  FreeBootPool(Node);
  return Image;
}

std::optional<NODE_IMAGE> RoundTripTest::ParseKeyword(const std::u16string &Keyword,
                                                      const std::u16string &Parameters) {
  return Parse(Keyword + u"(" + Parameters + u")");
}

void RoundTripTest::ExpectReadBack(const NODE_IMAGE &Node, bool AllowShortcuts, bool RowRendered,
                                   const std::string &Origin) {
  SCOPED_TRACE(Origin + " [" + HexText(Node) + "] shortcuts " + (AllowShortcuts ? "on" : "off"));
  NODE_VERDICT Verdict = NODE_END_OF_PATH;
  const std::optional<std::u16string> Text = Render(Node, AllowShortcuts, &Verdict);
  ASSERT_TRUE(Text.has_value()) << "no text";
  SCOPED_TRACE("text " + Narrow(*Text));
  // A node whose text loses bytes still passed its row's checks, so both verdicts count as
  // fitting.
  const bool FitsRow = Verdict == NODE_RENDERED || Verdict == NODE_TEXT_LOSES_BYTES;
  if (RowRendered) EXPECT_TRUE(FitsRow) << "the node fails its row's checks";

  const READ_BACK_EXPECTATION Expected = ExpectedReadBack(Node, AllowShortcuts, FitsRow);
  std::string Cases;
  for (const std::string &Name : Expected.Cases) Cases += " " + Name;
  SCOPED_TRACE("read-back cases:" + (Cases.empty() ? std::string(" none") : Cases));
  // The converter and the read-back table agree on which nodes their keyword text cannot hold.
  if (FitsRow) EXPECT_EQ(Verdict == NODE_TEXT_LOSES_BYTES, Expected.Generic);
  if (Verdict == NODE_TEXT_LOSES_BYTES) {
    // Rightly so: the row's own text does not read back as the node.
    const std::optional<std::u16string> RowText = RenderByRow(Node, AllowShortcuts);
    ASSERT_TRUE(RowText.has_value());
    const std::optional<NODE_IMAGE> RowBack = Parse(*RowText);
    // Text that does not read back at all proves the loss as well; only an identical image would
    // make the generic form needless.
    EXPECT_TRUE(!RowBack.has_value() || *RowBack != Node)
        << "the row's text " << Narrow(*RowText) << " reads back as the node";
  }

  const std::optional<NODE_IMAGE> Back = Parse(*Text);
  switch (Expected.Outcome) {
    case READS_BACK:
      ASSERT_TRUE(Back.has_value()) << "the text does not read back";
      EXPECT_EQ(HexText(*Back), HexText(Expected.Node));
      break;
    case NOT_BUILT:
      // The message is evaluated only on failure, when Back does hold a node, so the dereference
      // is valid.
      EXPECT_FALSE(Back.has_value()) << "read back as [" << HexText(*Back) << "]";
      break;
    case NOT_COMPARED:
    case SHOWN_GENERICALLY:
      break;
  }
  EXPECT_TRUE(PoolClean(Firmware));
}
