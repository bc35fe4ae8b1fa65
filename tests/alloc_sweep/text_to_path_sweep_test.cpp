// SPDX-License-Identifier: MIT
// The text-to-path converter with each of its allocations failing in turn, on every keyword's
// text and on whole paths of several nodes and instances.
#include <gtest/gtest.h>

#include "devicepath/from_text/node_parsing_table.h"
#include "devicepath/text_to_path.h"
#include "support/support.h"
#include "tests/alloc_sweep/allocation_sweep.h"
#include "tests/common/device_path_bytes.h"
#include "tests/common/device_path_texts.h"
#include "tests/common/driver_environment.h"

namespace {

class TextToPathSweep : public DriverEnvironment {
 protected:
  TextToPathSweep() { CaptureFirmwareTables(); }

  // Converts Text with the Failing-th allocation failing: either the unfailed run's bytes,
  // or null with an out-of-resources result; nothing held afterwards either way.
  bool ConvertOnce(const std::u16string &Text, bool WholePath, uint64_t Failing,
                   const std::vector<UINT8> &Unfailed) {
    const uint64_t Since = Firmware.AllocationCount();
    InjectedFailure Failure(Firmware, Failing);
    TEXT_TO_PATH_RESULT Result = {};
    EFI_DEVICE_PATH_PROTOCOL *Path = WholePath ? TextToDevicePath(Text.c_str(), &Result)
                                               : TextToDeviceNode(Text.c_str(), &Result);
    if (Path != nullptr) {
      EXPECT_EQ(Result.Status, EFI_SUCCESS);
      EXPECT_EQ(WholePath ? PathBytes(Path) : NodeBytes(Path), Unfailed);
      FreeBootPool(Path);
    } else {
      EXPECT_EQ(Result.Status, EFI_OUT_OF_RESOURCES);
      EXPECT_TRUE(Result.Error == TEXT_TO_PATH_NODE_NOT_BUILT ||
                  Result.Error == TEXT_TO_PATH_OUT_OF_RESOURCES)
          << Result.Error;
      EXPECT_TRUE(Failure.Reached()) << "failed without a failing allocation";
    }
    EXPECT_TRUE(PoolClean(Firmware, Since));
    return Failure.Reached();
  }

  void Sweep(const std::u16string &Text, bool WholePath) {
    SCOPED_TRACE(std::string(Text.begin(), Text.end()));
    TEXT_TO_PATH_RESULT Result = {};
    EFI_DEVICE_PATH_PROTOCOL *Path = WholePath ? TextToDevicePath(Text.c_str(), &Result)
                                               : TextToDeviceNode(Text.c_str(), &Result);
    ASSERT_NE(Path, nullptr) << Result.Message;
    const std::vector<UINT8> Unfailed = WholePath ? PathBytes(Path) : NodeBytes(Path);
    FreeBootPool(Path);
    const unsigned Failed = SweepAllocationFailures(
        [&](uint64_t Failing) { return ConvertOnce(Text, WholePath, Failing, Unfailed); });
    EXPECT_GE(Failed, 1u);
  }
};

TEST_F(TextToPathSweep, EveryKeywordAsAPathAndAsANode) {
  for (const std::u16string &Text : KeywordNodeTexts()) {
    Sweep(Text, true);
    Sweep(Text, false);
  }
}

TEST_F(TextToPathSweep, PathsOfSeveralNodesAndInstances) {
  for (const std::u16string &Text : {
           std::u16string(
               u"PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)/HD(1,GPT,"
               u"8C8CE578-8A3D-4F1C-9935-896185C32DD3,0x800,0x100000)/\\EFI\\BOOT\\BOOTX64.EFI"),
           std::u16string(u"PciRoot(0x0)/Pci(0x1C,0x0)/MAC(001122334455,0x1)/IPv4(192.168.0.1),"
                          u"PciRoot(0x0)/Pci(0x1C,0x0)/MAC(001122334455,0x1)/Uri(http://a/b)"),
           std::u16string(u"VenHw(8C8CE578-8A3D-4F1C-9935-896185C32DD3),Fv(7CB8BDC9-F8EB-4F34-AAEA-"
                          u"3EE4AF6516A1)/FvFile(462CAA21-7614-4503-836E-8AB6F4662331)"),
           std::u16string(u""),
           // Parameters long enough to be copied to the pool rather than the stack.
           u"VenHw(8C8CE578-8A3D-4F1C-9935-896185C32DD3," + std::u16string(600, u'A') + u")",
       }) {
    Sweep(Text, true);
  }
}

// The keyword texts name every row of the keyword table.
TEST(KeywordTexts, CoverEveryKeyword) {
  for (unsigned Row = 0; Row < NODE_PARSING_ROW_COUNT; Row++) {
    const std::u16string Keyword = NodeParsingTable[Row].Keyword;
    bool Found = false;
    for (const std::u16string &Text : KeywordNodeTexts()) {
      Found = Found || Text.compare(0, Keyword.size() + 1, Keyword + u"(") == 0;
    }
    EXPECT_TRUE(Found) << std::string(Keyword.begin(), Keyword.end());
  }
}

}  // namespace
