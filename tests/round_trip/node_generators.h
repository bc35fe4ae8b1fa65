// SPDX-License-Identifier: MIT
// The nodes generated for each row of NodeRenderingTable: every enumerated value of each
// field, a value outside each list, and random nodes, all of the row's layout.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/round_trip/node_image.h"
#include "tests/round_trip/node_random.h"

struct ROW_NODES {
  uint8_t Type;
  uint8_t SubType;
  const char *Name;
  std::function<std::vector<NODE_IMAGE>(NodeRandom &Random)> Nodes;
};

// One entry per node kind, in rendering row order: its hand-written generator, or random bytes
// of its layout for a kind that has none.
extern const std::vector<ROW_NODES> RowNodes;

// The 4 RAM disk GUIDs with keywords, the 7 messaging vendor shortcut GUIDs.
extern const char *const RamDiskGuids[4];
extern const char *const VendorShortcutGuids[7];
