// SPDX-License-Identifier: MIT
// Shared fixture of the messaging renderer tests: a simulated firmware whose pool backs the
// text pool, nodes built into exact-size heap buffers so that any read beyond a node's end
// is caught by AddressSanitizer, and a render helper that checks nothing is left allocated.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "devicepath/to_text/messaging_renderers.h"
#include "devicepath/to_text/node_rendering_table.h"
#include "support/support.h"
#include "tests/common/driver_builds.h"
#include "tests/common/driver_environment.h"

// Little-endian node body builder.
class NodeBody {
 public:
  NodeBody &U8(uint8_t Value) {
    Bytes.push_back(Value);
    return *this;
  }
  NodeBody &U16(uint16_t Value) { return Le(Value, 2); }
  NodeBody &U32(uint32_t Value) { return Le(Value, 4); }
  NodeBody &U64(uint64_t Value) { return Le(Value, 8); }
  NodeBody &Raw(std::initializer_list<uint8_t> Values) {
    Bytes.insert(Bytes.end(), Values);
    return *this;
  }
  NodeBody &Fill(size_t Count, uint8_t Value) {
    Bytes.insert(Bytes.end(), Count, Value);
    return *this;
  }
  NodeBody &Ascii(const char *Text, bool WithNul) {
    Bytes.insert(Bytes.end(), Text, Text + std::strlen(Text) + (WithNul ? 1 : 0));
    return *this;
  }
  NodeBody &Utf16(const char16_t *Text, size_t Count) {
    for (size_t Index = 0; Index < Count; Index++) U16(Text[Index]);
    return *this;
  }
  const std::vector<uint8_t> &Data() const { return Bytes; }

 private:
  NodeBody &Le(uint64_t Value, int Size) {
    for (int Index = 0; Index < Size; Index++) Bytes.push_back((uint8_t)(Value >> (8 * Index)));
    return *this;
  }
  std::vector<uint8_t> Bytes;
};

// A messaging node in a heap block of exactly its Length bytes, placed Offset bytes into the
// block (an odd Offset puts every field at an odd address).
class HeapNode {
 public:
  HeapNode(uint8_t SubType, const NodeBody &Body, size_t Offset = 0)
      : Size(4 + Body.Data().size()),
        Block(new uint8_t[Offset + Size]),
        Start(Block.get() + Offset) {
    Start[0] = MESSAGING_DEVICE_PATH;
    Start[1] = SubType;
    Start[2] = (uint8_t)Size;
    Start[3] = (uint8_t)(Size >> 8);
    if (!Body.Data().empty()) std::memcpy(Start + 4, Body.Data().data(), Body.Data().size());
  }
  const EFI_DEVICE_PATH_PROTOCOL *Node() const { return (const EFI_DEVICE_PATH_PROTOCOL *)Start; }
  size_t Length() const { return Size; }

 private:
  size_t Size;
  std::unique_ptr<uint8_t[]> Block;
  uint8_t *Start;
};

// ASCII rendering of a UTF-16 text; anything else shows as \uXXXX.
inline std::string Narrow(const CHAR16 *Text) {
  std::string Result;
  for (; Text != nullptr && *Text != 0; Text++) {
    if (*Text < 0x80) {
      Result += (char)*Text;
    } else {
      char Escape[8];
      std::snprintf(Escape, sizeof(Escape), "\\u%04X", (unsigned)*Text);
      Result += Escape;
    }
  }
  return Result;
}

// One table row: a node of SubType with Body, the DisplayOnly flag and the expected text.
struct RENDER_CASE {
  const char *Name;
  NODE_RENDERER Renderer;
  uint8_t SubType;
  NodeBody Body;
  BOOLEAN DisplayOnly;
  std::string Expected;
};

class MessagingRenderTest : public DriverEnvironment {
 protected:
  void SetUp() override { CaptureFirmwareTables(); }
  void TearDown() override { EXPECT_TRUE(PoolClean(Firmware)); }

  // Renders the node into a fresh pool, returns its text and releases the pool.
  std::string Render(NODE_RENDERER Renderer, const HeapNode &Node, BOOLEAN DisplayOnly = FALSE,
                     BOOLEAN AllowShortcuts = FALSE) {
    TEXT_POOL Pool = {};
    DriverUnderTest().RendererFor(Renderer)(&Pool, Node.Node(), DisplayOnly, AllowShortcuts);
    EXPECT_FALSE(TextPoolFailed(&Pool));
    std::string Text = Narrow(Pool.Text);
    EXPECT_EQ(Pool.Count, Pool.Text ? std::char_traits<char16_t>::length(Pool.Text) : 0);
    if (Pool.Text != nullptr) FreeBootPool(Pool.Text);
    return Text;
  }

  void RunCases(const std::vector<RENDER_CASE> &Cases) {
    for (const RENDER_CASE &Case : Cases) {
      SCOPED_TRACE(Case.Name);
      HeapNode Node(Case.SubType, Case.Body);
      EXPECT_EQ(Render(Case.Renderer, Node, Case.DisplayOnly), Case.Expected);
    }
  }
};
