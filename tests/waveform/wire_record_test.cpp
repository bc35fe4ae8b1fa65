// SPDX-License-Identifier: MIT
// A wire that keeps no record still ends each step where a recording one does: the same free
// time, and the same lines, which the changes recorded once it records again show.
#include <gtest/gtest.h>

#include "sim/board/bus_wire.h"

namespace {

TEST(WireRecord, AWireThatKeepsNothingFollowsTheSameLines) {
  const BUS_TIMING Timings[] = {{193, 313, 30}, {5, 3, 9}};
  for (const BUS_TIMING &Timing : Timings) {
    BusWire Kept, Unkept;
    Unkept.SetRecording(false);
    uint64_t Step = 0;
    auto Both = [&](auto Action) {
      Action(Kept);
      Action(Unkept);
      EXPECT_EQ(Unkept.FreeAt(), Kept.FreeAt()) << "step " << Step++;
    };
    Both([&](BusWire &W) { W.Start(10, Timing, false); });
    Both([&](BusWire &W) { W.Byte(W.FreeAt(), Timing, 0xA0, true, true); });
    Both([&](BusWire &W) { W.Byte(W.FreeAt(), Timing, 0x5B, false, false); });
    Both([&](BusWire &W) { W.HoldSda(W.FreeAt() + 1, true); });
    Both([&](BusWire &W) { W.Byte(W.FreeAt(), Timing, 0xFF, false, false); });
    Both([&](BusWire &W) { W.HoldSda(W.FreeAt() + 1, false); });
    Both([&](BusWire &W) { W.Byte(W.FreeAt(), Timing, 0x01, true, false); });
    Unkept.SetRecording(true);
    const size_t Before = Kept.Levels().size();
    Both([&](BusWire &W) { W.Stop(W.FreeAt(), Timing); });
    EXPECT_EQ(Unkept.Levels(),
              std::vector<BUS_LEVELS>(Kept.Levels().begin() + Before, Kept.Levels().end()));
  }
}

}  // namespace
