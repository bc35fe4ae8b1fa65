// SPDX-License-Identifier: MIT
// Rendering one node through its row of NodeRenderingTable, from an exact-size heap buffer.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "devicepath/to_text/node_rendering_table.h"
#include "tests/common/driver_builds.h"
#include "tests/common/node_byte_builder.h"
#include "tests/common/sim_firmware_test.h"

// Name becomes the last part of the gtest name, so it may hold only letters, digits and
// underscores and must be unique within its array. An empty Expected stands for a renderer that
// appends nothing.
struct RENDER_CASE {
  const char *Name;
  DevicePathBytes Node;
  bool DisplayOnly;
  bool AllowShortcuts;
  const char *Expected;
};

// gtest uses this to describe a parameter; without it a failing case would be shown as the raw
// bytes of the structure.
inline std::ostream &operator<<(std::ostream &Out, const RENDER_CASE &Case) {
  return Out << Case.Name;
}

// The text Renderer appends to an empty pool for Node; checks the pool's invariants.
inline std::string RenderWith(NODE_RENDERER Renderer, const DevicePathBytes &Node, bool DisplayOnly,
                              bool AllowShortcuts) {
  // The renderer of the same row in the build under test.
  Renderer = DriverUnderTest().RendererFor(Renderer);
  if (Renderer == nullptr) {
    // ADD_FAILURE with a return is used because gtest's ASSERT macros work only in functions that
    // return void.
    ADD_FAILURE() << "the renderer has no row in the rendering table";
    return "";
  }
  // The copy is as long as the node, so a read past its last byte leaves the allocation, where a
  // memory checker can see it.
  auto Buffer = Node.Copy();
  TEXT_POOL Pool = {};
  Renderer(&Pool, (const EFI_DEVICE_PATH_PROTOCOL *)Buffer.get(), DisplayOnly, AllowShortcuts);
  // A renderer that appends nothing leaves the pool without a buffer, which is valid as long as
  // the count is zero too.
  if (Pool.Text == nullptr) {
    EXPECT_EQ(Pool.Count, 0u);
    return "";
  }
  EXPECT_EQ(Pool.Text[Pool.Count], 0);
  // Two bytes for each character and two for the NUL must fit in the capacity, which is counted in
  // bytes.
  EXPECT_LE(2 * Pool.Count + 2, Pool.Capacity);
  std::string Text = NarrowText(Pool.Text, Pool.Count);
  // A NUL inside the counted text would mean that Count runs past the end of a string.
  EXPECT_EQ(Text.find('\0'), std::string::npos);
  FreeBootPool(Pool.Text);
  return Text;
}

// The first two bytes of the node are its type and subtype, so Node must hold at least those.
inline std::string RenderThroughTable(const DevicePathBytes &Node, bool DisplayOnly,
                                      bool AllowShortcuts) {
  const NODE_RENDERING_ENTRY *Entry = FindNodeRenderingEntry(Node.Bytes()[0], Node.Bytes()[1]);
  if (Entry == nullptr) {
    ADD_FAILURE() << "no row";
    return "";
  }
  return RenderWith(Entry->Renderer, Node, DisplayOnly, AllowShortcuts);
}

class RenderCaseTest : public SimFirmwareTest, public ::testing::WithParamInterface<RENDER_CASE> {};

// Cases has to be the name of an array, because it also serves as the instantiation's prefix:
// HardwareCases/HardwareRenderers.RendersExpectedText/PciDeviceFirst. Suite becomes a class, so it
// must be unique in its file.
#define RENDER_CASE_SUITE(Suite, Cases)                                             \
  class Suite : public RenderCaseTest {};                                           \
  TEST_P(Suite, RendersExpectedText) {                                              \
    const RENDER_CASE &Case = GetParam();                                           \
    EXPECT_EQ(RenderThroughTable(Case.Node, Case.DisplayOnly, Case.AllowShortcuts), \
              Case.Expected);                                                       \
  }                                                                                 \
  INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::ValuesIn(Cases),                \
                           [](const auto &Info) { return std::string(Info.param.Name); })
