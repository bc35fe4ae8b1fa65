// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/support.h"
#include "tests/common/driver_environment.h"

namespace {

// Checks the boot pool and boot page helpers against the simulated firmware, Firmware, which
// records live blocks and page grants and can be told to refuse requests. The constructor captures
// the firmware tables before a test body runs. Filled supplies buffers with a known byte pattern,
// so a test can tell which bytes a reallocation kept. Each pool test ends with PoolClean, so a
// block that was never released fails it. One test also replaces FreePool in the boot services
// table with a hook that reports through file-level variables.
class AllocationTest : public DriverEnvironment {
 protected:
  AllocationTest() { CaptureFirmwareTables(); }
  uint8_t *Filled(size_t Size) {
    auto *Buffer = static_cast<uint8_t *>(AllocateBootPool(Size));
    // The tests ask for at most 10 bytes, so the pattern runs from 0x10 to 0x19: the bytes are all
    // different and none is zero.
    for (size_t I = 0; I < Size; I++) Buffer[I] = uint8_t(0x10 + I);
    return Buffer;
  }
};

TEST_F(AllocationTest, PoolIsBootServicesData) {
  void *Buffer = AllocateBootPool(24);
  ASSERT_NE(Buffer, nullptr);
  // Stops the test here on any other count, since block 0 is read next.
  ASSERT_EQ(Firmware.LivePoolBlocks().size(), 1u);
  EXPECT_EQ(Firmware.LivePoolBlocks()[0].Type, EfiBootServicesData);
  EXPECT_EQ(Firmware.LivePoolBlocks()[0].Size, 24u);
  FreeBootPool(Buffer);
  EXPECT_TRUE(PoolClean(Firmware));
}

TEST_F(AllocationTest, FailedPoolAllocationIsNull) {
  Firmware.FailAllocationsAfter(0);
  EXPECT_EQ(AllocateBootPool(8), nullptr);
  // The copy has to notice the refusal before it writes, as there is no buffer to copy into.
  EXPECT_EQ(AllocateBootPoolCopy(4, "abc"), nullptr);
  EXPECT_TRUE(PoolClean(Firmware));
}

TEST_F(AllocationTest, PoolCopy) {
  const char Text[] = "copy me";
  // sizeof counts the NUL, 8 bytes in all, so the string comparison below finds a terminated copy.
  char *Copy = static_cast<char *>(AllocateBootPoolCopy(sizeof Text, Text));
  ASSERT_NE(Copy, nullptr);
  EXPECT_STREQ(Copy, Text);
  FreeBootPool(Copy);
  EXPECT_TRUE(PoolClean(Firmware));
}

// The shorter of the two sizes is what has to survive: Grow4To10 keeps 4 bytes and leaves 6 to
// check against the fill.
struct REALLOCATE_CASE {
  const char *Name;
  size_t OldSize, NewSize;
};

// Without Clear the rest is as the pool gave it.
TEST_F(AllocationTest, ReallocateCopiesTheShorterLengthZeroFillsTheRestAndFreesTheOld) {
  // ToZero still expects a buffer, though it has no byte to check, and 5000 goes past one
  // 4096-byte page.
  const REALLOCATE_CASE Cases[] = {{"Shrink10To4", 10, 4},
                                   {"Grow4To10", 4, 10},
                                   {"Same6", 6, 6},
                                   {"ToZero", 5, 0},
                                   {"Grow4To5000", 4, 5000}};
  for (const BOOLEAN Clear : {TRUE, FALSE}) {
    for (const REALLOCATE_CASE &Case : Cases) {
      SCOPED_TRACE(std::string(Case.Name) + (Clear ? "" : ", not cleared"));
      uint8_t *Old = Filled(Case.OldSize);
      auto *New =
          static_cast<uint8_t *>(ReallocateBootPool(Case.OldSize, Case.NewSize, Old, Clear));
      ASSERT_NE(New, nullptr);
      const uint8_t Rest = Clear ? 0 : SimFirmware::FRESH_POOL_BYTE;
      for (size_t I = 0; I < Case.NewSize; I++) {
        // For Grow4To10, bytes 0 to 3 must be 0x10 to 0x13 and bytes 4 to 9 must be Rest. When
        // shrinking, the loop ends before Rest is needed.
        ASSERT_EQ(New[I], I < Case.OldSize ? uint8_t(0x10 + I) : Rest) << "byte " << I;
      }
      // This holds for Same6 too: handing back the old block would leave it live. Old is only
      // looked up as an address here, not read.
      EXPECT_FALSE(Firmware.IsLivePoolBlock(Old));
      FreeBootPool(New);
    }
  }
  EXPECT_TRUE(PoolClean(Firmware));
}

TEST_F(AllocationTest, ReallocateFromNullGivesAZeroedBufferAndFreesNothing) {
  // With no old buffer the old size of 7 counts for nothing, so all 9 bytes must be zero.
  auto *New = static_cast<uint8_t *>(ReallocateBootPool(7, 9, nullptr));
  ASSERT_NE(New, nullptr);
  for (size_t I = 0; I < 9; I++) EXPECT_EQ(New[I], 0);
  // Read before New is released, so that only a release made by the reallocation itself could
  // show.
  EXPECT_EQ(Firmware.Calls().FreePool, 0u);
  FreeBootPool(New);
  EXPECT_TRUE(PoolClean(Firmware));
}

// What the new buffer's bytes past the kept ones held when the old buffer was released: the
// firmware model fills fresh pool memory with FRESH_POOL_BYTE.
SimFirmware *Releasing = nullptr;
// The firmware's own FreePool, to which the hook passes each request on.
EFI_FREE_POOL ReleasingFreePool = nullptr;
bool TailUntouchedAtRelease = false;

// Runs at the moment the old buffer is released and looks at the last live block, which should by
// then be the new buffer.
EFI_STATUS EFIAPI FreePoolLookingAtTheNewestBlock(VOID *Buffer) {
  const auto Blocks = Releasing->LivePoolBlocks();
  const auto &Newest = Blocks.back();
  const auto *Bytes = static_cast<const uint8_t *>(Newest.Address);
  // If the last block is the one being released, there is no newer buffer yet and the flag starts
  // out false.
  TailUntouchedAtRelease = Newest.Address != Buffer;
  // Starts at 4 because the test keeps 4 bytes; the other 4092 must still hold the fill.
  for (size_t I = 4; I < Newest.Size; I++)
    TailUntouchedAtRelease &= Bytes[I] == SimFirmware::FRESH_POOL_BYTE;
  return ReleasingFreePool(Buffer);
}

// The zeroing of the new bytes waits until the old buffer is released, so where memory is
// mapped as it is first touched the two buffers are never both resident in full.
TEST_F(AllocationTest, ReallocateZeroesTheNewBytesOnlyOnceTheOldBufferIsReleased) {
  uint8_t *Old = Filled(4);
  // FreePool takes no context argument, so the hook reaches the fixture through these variables,
  // which must be set before it is installed.
  Releasing = &Firmware;
  ReleasingFreePool = Firmware.BootServices()->FreePool;
  Firmware.BootServices()->FreePool = FreePoolLookingAtTheNewestBlock;
  auto *New = static_cast<uint8_t *>(ReallocateBootPool(4, 4096, Old));
  // Taken out before New is freed: the hook would otherwise run again for New and overwrite the
  // flag.
  Firmware.BootServices()->FreePool = ReleasingFreePool;
  ASSERT_NE(New, nullptr);
  EXPECT_TRUE(TailUntouchedAtRelease);
  for (size_t I = 0; I < 4096; I++) ASSERT_EQ(New[I], I < 4 ? uint8_t(0x10 + I) : 0) << I;
  FreeBootPool(New);
  EXPECT_TRUE(PoolClean(Firmware));
}

TEST_F(AllocationTest, ReallocateWhenThePoolIsExhaustedKeepsTheOldBuffer) {
  uint8_t *Old = Filled(6);
  Firmware.FailAllocationsAfter(0);
  EXPECT_EQ(ReallocateBootPool(6, 12, Old), nullptr);
  // The bytes of Old may be read below only if the block is still live.
  ASSERT_TRUE(Firmware.IsLivePoolBlock(Old));
  for (size_t I = 0; I < 6; I++) EXPECT_EQ(Old[I], uint8_t(0x10 + I));
  FreeBootPool(Old);
  EXPECT_TRUE(PoolClean(Firmware));
}

TEST_F(AllocationTest, BootPagesAnyAndBelowALimit) {
  // Places unrestricted pages above 4 GB, so a low address can come only from the request with a
  // limit.
  Firmware.SetAnyPagePlacement(SimFirmware::PAGE_PLACEMENT::Above4Gb);
  const EFI_PHYSICAL_ADDRESS Any = AllocateBootPages();
  EXPECT_EQ(Any, SimFirmware::HIGH_PAGE_BASE);
  const EFI_PHYSICAL_ADDRESS Low = AllocateBootPagesBelow(0xFFFFFFFF);
  EXPECT_NE(Low, 0u);
  // The limit is the last address the page may touch: a page at 0xFFFFF000 ends at 0xFFFFFFFF and
  // just fits.
  EXPECT_LE(Low + EFI_PAGE_SIZE - 1, 0xFFFFFFFFull);
  ASSERT_EQ(Firmware.PageGrants().size(), 2u);
  EXPECT_EQ(Firmware.PageGrants()[0].AllocateType, AllocateAnyPages);
  EXPECT_EQ(Firmware.PageGrants()[0].MemoryType, EfiBootServicesData);
  EXPECT_EQ(Firmware.PageGrants()[0].Pages, 1u);
  EXPECT_EQ(Firmware.PageGrants()[1].AllocateType, AllocateMaxAddress);

  // Only the request with a limit is tried in this state; SetNoPages then covers the unrestricted
  // one. Both report failure as address 0.
  Firmware.SetLowPagesExhausted(true);
  EXPECT_EQ(AllocateBootPagesBelow(0xFFFFFFFF), 0u);
  Firmware.SetNoPages();
  EXPECT_EQ(AllocateBootPages(), 0u);
}

}  // namespace
