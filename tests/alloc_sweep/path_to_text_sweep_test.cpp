// SPDX-License-Identifier: MIT
// The binary-path-to-text converter with each of its allocations failing in turn, on a node
// of every rendering row (built from the keyword texts) with every flag combination, and on
// paths of several nodes and instances.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "devicepath/path_to_text.h"
#include "devicepath/text_to_path.h"
#include "devicepath/to_text/node_rendering_table.h"
#include "support/support.h"
#include "tests/alloc_sweep/allocation_sweep.h"
#include "tests/common/device_path_bytes.h"
#include "tests/common/device_path_texts.h"
#include "tests/common/driver_environment.h"

namespace {

const char16_t *const MultiNodePaths[] = {
    u"PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)/HD(1,GPT,8C8CE578-8A3D-4F1C-9935-"
    u"896185C32DD3,0x800,0x100000)/\\EFI\\BOOT\\BOOTX64.EFI",
    u"PciRoot(0x0)/Pci(0x1C,0x0)/MAC(001122334455,0x1)/IPv4(192.168.0.1),PciRoot(0x0)/"
    u"Pci(0x1C,0x0)/MAC(001122334455,0x1)/Uri(http://a/b)",
};

class PathToTextSweep : public DriverEnvironment {
 protected:
  PathToTextSweep() { CaptureFirmwareTables(); }

  std::vector<UINT8> PathOf(const char16_t *Text) {
    EFI_DEVICE_PATH_PROTOCOL *Path = TextToDevicePath(Text, nullptr);
    EXPECT_NE(Path, nullptr);
    if (Path == nullptr) return {};
    std::vector<UINT8> Bytes = PathBytes(Path);
    FreeBootPool(Path);
    return Bytes;
  }
  // Every keyword's node as a path of its own, then the longer paths.
  std::vector<std::vector<UINT8>> Corpus() {
    std::vector<std::vector<UINT8>> Paths;
    for (const std::u16string &Text : KeywordNodeTexts()) Paths.push_back(PathOf(Text.c_str()));
    for (const char16_t *Text : MultiNodePaths) Paths.push_back(PathOf(Text));
    return Paths;
  }

  struct OUTCOME {
    EFI_STATUS Status;
    std::u16string Text;
    UINT32 Findings;
    bool operator==(const OUTCOME &Other) const {
      return Status == Other.Status && Text == Other.Text && Findings == Other.Findings;
    }
  };
  // One conversion, whole path or first node only; the pool must be clean afterwards.
  OUTCOME Convert(const std::vector<UINT8> &Path, bool WholePath, BOOLEAN DisplayOnly,
                  BOOLEAN AllowShortcuts) {
    const uint64_t Since = Firmware.AllocationCount();
    OUTCOME Outcome{};
    CHAR16 *Text = reinterpret_cast<CHAR16 *>(1);
    Outcome.Status =
        WholePath
            ? DevicePathToText(Path.data(), Path.size(), DisplayOnly, AllowShortcuts, &Text,
                               &Outcome.Findings, nullptr, nullptr)
            : DevicePathNodeToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path.data()),
                                   Path.size(), DisplayOnly, AllowShortcuts, &Text, nullptr);
    if (Outcome.Status == EFI_SUCCESS) {
      EXPECT_NE(Text, nullptr);
      if (Text != nullptr) Outcome.Text = Text;
      FreeBootPool(Text);
    } else {
      EXPECT_EQ(Outcome.Status, EFI_OUT_OF_RESOURCES);
      EXPECT_EQ(Text, nullptr);
    }
    EXPECT_TRUE(PoolClean(Firmware, Since));
    return Outcome;
  }

  void Sweep(const std::vector<UINT8> &Path, bool WholePath, BOOLEAN DisplayOnly,
             BOOLEAN AllowShortcuts) {
    const OUTCOME Unfailed = Convert(Path, WholePath, DisplayOnly, AllowShortcuts);
    ASSERT_EQ(Unfailed.Status, EFI_SUCCESS);
    const unsigned Failed = SweepAllocationFailures([&](uint64_t Failing) {
      InjectedFailure Failure(Firmware, Failing);
      const OUTCOME Outcome = Convert(Path, WholePath, DisplayOnly, AllowShortcuts);
      // A complete, equal text, or no text at all: never a part of it.
      if (Outcome.Status == EFI_SUCCESS) {
        EXPECT_EQ(Outcome, Unfailed) << std::string(Outcome.Text.begin(), Outcome.Text.end());
      } else {
        EXPECT_TRUE(Failure.Reached());
      }
      return Failure.Reached();
    });
    EXPECT_GE(Failed, 1u);
  }
};

TEST_F(PathToTextSweep, EveryRowWithEveryFlagCombination) {
  for (const std::vector<UINT8> &Path : Corpus()) {
    SCOPED_TRACE(testing::Message()
                 << "node type " << unsigned(Path.at(0)) << " subtype " << unsigned(Path.at(1)));
    for (unsigned Flags = 0; Flags < 4; Flags++) {
      Sweep(Path, true, Flags & 1, Flags >> 1);
      Sweep(Path, false, Flags & 1, Flags >> 1);
    }
  }
}

// A path whose text outgrows 16 KiB, so that its pool also grows to the text projected for the
// whole path: that enlargement failing leaves the pool as it was, and the text still comes out
// whole through the ordinary growth.
TEST_F(PathToTextSweep, LongPathGrowingByProjection) {
  std::vector<UINT8> Path;
  for (unsigned Index = 0; Index < 8000; Index++) {
    Path.insert(Path.end(), {1, 1, 6, 0, UINT8(Index % 8), UINT8(Index % 32)});
  }
  Path.insert(Path.end(), {0x7F, 0xFF, 4, 0});
  Sweep(Path, true, FALSE, FALSE);
}

// The corpus holds a node of every row of the rendering table.
TEST_F(PathToTextSweep, CorpusCoversEveryRenderingRow) {
  std::set<std::pair<UINT8, UINT8>> Seen;
  for (const std::vector<UINT8> &Path : Corpus()) {
    for (size_t Offset = 0; Offset + 4 <= Path.size();) {
      Seen.insert({Path[Offset], Path[Offset + 1]});
      const size_t Length = Path[Offset + 2] | Path[Offset + 3] << 8;
      if (Length < 4) break;
      Offset += Length;
    }
  }
  for (unsigned Row = 0; Row < NODE_RENDERING_ROW_COUNT; Row++) {
    const NODE_RENDERING_ENTRY &Entry = NodeRenderingTable[Row];
    EXPECT_TRUE(Seen.count({Entry.Type, Entry.SubType}))
        << "no node for row " << Row << " (" << unsigned(Entry.Type) << ", "
        << unsigned(Entry.SubType) << ")";
  }
}

}  // namespace
