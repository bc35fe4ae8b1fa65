// SPDX-License-Identifier: MIT
// Renderers under allocation failure at each step: the text is either complete or the pool
// reports the failure, and nothing stays allocated.
#include "tests/to_text_messaging/messaging_render_fixture.h"

namespace {

// Renders four messaging nodes repeatedly, moving a simulated allocation failure one step later
// each time. Every attempt starts with an empty pool and ends by freeing the text, so the leak
// check covers that attempt alone. A renderer may survive a failed allocation, but then its text
// must match in full.
class MessagingAllocationFailureTest : public MessagingRenderTest {};

TEST_F(MessagingAllocationFailureTest, EveryAllocationFailsInTurn) {
  NodeBody Ipv6;
  Ipv6.Fill(16, 0).Fill(16, 0x11).U16(1).U16(2).U16(6).U8(1).U8(64).Fill(16, 0x22);
  const std::string Group1 = "0000:0000:0000:0000:0000:0000:0000:0000";
  const std::string Group2 = "1111:1111:1111:1111:1111:1111:1111:1111";
  const std::string Group3 = "2222:2222:2222:2222:2222:2222:2222:2222";
  NodeBody Sas;
  Sas.Fill(8, 0xAB).Fill(8, 0).U16(0x0102).U16(1);
  const RENDER_CASE Cases[] = {
      {"usb wwid with serial copy", RenderUsbWwidNode, 16,
       NodeBody().U16(1).U16(2).U16(3).Utf16(u"SERIAL", 6), FALSE,
       "UsbWwid(0x2,0x3,0x1,\"SERIAL\")"},
      {"uri", RenderUriNode, 24, NodeBody().Ascii("http://a/b", false), FALSE, "Uri(http://a/b)"},
      {"ipv6 in many appends", RenderIPv6Node, 13, Ipv6, FALSE,
       "IPv6(" + Group2 + ",TCP,StatelessAutoConfigure," + Group1 + ",0x40," + Group3 + ")"},
      {"sas ex byte by byte", RenderSasExNode, 22, Sas, FALSE,
       "SasEx(0xABABABABABABABAB,0x0000000000000000,0x1,SAS,Internal,Direct,0x2)"},
  };
  for (const RENDER_CASE &Case : Cases) {
    HeapNode Node(Case.SubType, Case.Body);
    // Twelve attempts per node; once the number exceeds the allocations a renderer makes, nothing
    // fails and the complete text is required.
    for (uint64_t Failing = 1; Failing <= 12; Failing++) {
      SCOPED_TRACE(testing::Message() << Case.Name << ", allocation " << Failing << " fails");
      Firmware.FailNthAllocation(Failing);
      TEXT_POOL Pool = {};
      DriverUnderTest().RendererFor(Case.Renderer)(&Pool, Node.Node(), FALSE, FALSE);
      // Disarmed before the checks, so that a failure not yet reached cannot outlive this attempt.
      Firmware.ClearAllocationFailures();
      if (TextPoolFailed(&Pool)) {
        EXPECT_EQ(Pool.Text, nullptr);
      } else {
        EXPECT_EQ(Narrow(Pool.Text), Case.Expected);
      }
      // Freed before the next line, which would otherwise count the text as a leak.
      if (Pool.Text != nullptr) FreeBootPool(Pool.Text);
      EXPECT_TRUE(PoolClean(Firmware));
    }
  }
}

}  // namespace
