// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "include/uefi.h"
#include "platform/host/host_bus.h"
#include "sim/image/hardware_trap.h"
#include "sim/image/pe_image.h"
#include "tests/common/sanitizer_build.h"
#include "tests/image/synthetic_image.h"

namespace {

using namespace synthetic;

// The defaulted comparison covers all four fields, so comparing two vectors of these also checks
// the number and order of the accesses. For a read, Value is what the bus answered.
struct BUS_ACCESS {
  bool Write;
  uint64_t Address;
  unsigned Width;
  uint32_t Value;
  bool operator==(const BUS_ACCESS &) const = default;
};

// Stands in for the hardware: it logs reads and writes in order and answers each read with the
// whole of ReadValue, whatever the width, leaving the narrowing to the trap. Clock reads change
// Counter but are not logged.
class RecordingBus : public HostBus {
 public:
  uint32_t Read(uint64_t Address, unsigned Width) override {
    // Host code reading the clock while the trap handles an image access.
    LastRead = std::chrono::steady_clock::now();
    Accesses.push_back({false, Address, Width, ReadValue});
    return ReadValue;
  }
  void Write(uint64_t Address, unsigned Width, uint32_t Value) override {
    Accesses.push_back({true, Address, Width, Value});
  }
  // The step is added before the value is returned, so the first read gives the starting value
  // plus 1000 and successive reads differ.
  uint64_t ReadTimeStampCounter() override { return Counter += 1000; }
  std::vector<BUS_ACCESS> Accesses;
  uint32_t ReadValue = 0;
  uint64_t Counter = 0x100000000ull;
  std::chrono::steady_clock::time_point LastRead;
};

// EFIAPI on x86-64 is the Microsoft calling convention: Address arrives in RCX, Value in RDX, and
// the result is all of RAX.
typedef uint64_t(EFIAPI *STUB_FUNCTION)(uint64_t Address, uint64_t Value);

// A synthetic image whose accessor stubs fault into the trap and reach a recording bus.
class HardwareTrap : public testing::Test {
 protected:
  void SetUp() override {
#ifdef UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizers own the address space the trap reserves";
#endif
    std::string Error;
    ASSERT_TRUE(ImageHardwareTrap::Enable(Error)) << Error;
    Image = PeImage::Load(Build(), Error);
    ASSERT_NE(Image, nullptr) << Error;
    // The trap is enabled before the image is loaded and told of the image before a stub is
    // called.
    ImageHardwareTrap::AddImage(Image.get());
    Previous = AttachHostBus(&Bus);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after SetUp skipped or failed. A null Image means that nothing
    // was registered or attached; otherwise the image must leave the trap before the fixture frees
    // it, and the bus must be detached before it is destroyed.
    if (!Image) return;
    AttachHostBus(Previous);
    ImageHardwareTrap::RemoveImage(Image.get());
  }
  uint64_t Call(uint32_t Rva, uint64_t Address, uint64_t Value = 0) {
    return reinterpret_cast<STUB_FUNCTION>(Image->Base() + Rva)(Address, Value);
  }

  std::unique_ptr<PeImage> Image;
  RecordingBus Bus;
  HostBus *Previous = nullptr;
};

constexpr uint64_t CONFIG_ADDRESS = 0xE00A8000ull;
// Lies above 4 GiB, so an address cut to 32 bits would show in the recorded accesses.
constexpr uint64_t HIGH_BAR_ADDRESS = 0x200000010ull;

TEST_F(HardwareTrap, LoadsReachTheBusAndFillRaxAsTheInstructionWould) {
  struct {
    uint32_t Stub;
    unsigned Width;
    uint64_t Rax;  // an AL or AX load keeps the upper bits of RAX (all ones here)
  } const Cases[] = {{LOAD8, 1, 0xFFFFFFFFFFFFFFA5ull},
                     {LOAD16, 2, 0xFFFFFFFFFFFFC3A5ull},
                     {LOAD32, 4, 0x8086C3A5ull}};
  // Each width gets the same 32-bit answer. The byte load may take only A5 and the word load C3A5;
  // the 32-bit load takes it all and clears the upper half of RAX, as a write to EAX does.
  Bus.ReadValue = 0x8086C3A5;
  for (const auto &Case : Cases) {
    Bus.Accesses.clear();
    EXPECT_EQ(Call(Case.Stub, CONFIG_ADDRESS), Case.Rax) << Case.Width;
    EXPECT_EQ(Bus.Accesses,
              (std::vector<BUS_ACCESS>{{false, CONFIG_ADDRESS, Case.Width, 0x8086C3A5}}));
  }
}

TEST_F(HardwareTrap, StoresPassOnlyTheStoredPartOfRdx) {
  // Of 0x11223344AABBCCDD the byte store may pass only DL, 0xDD, and the 32-bit store only EDX,
  // 0xAABBCCDD.
  Call(STORE8, HIGH_BAR_ADDRESS, 0x11223344AABBCCDDull);
  Call(STORE32, HIGH_BAR_ADDRESS + 4, 0x11223344AABBCCDDull);
  EXPECT_EQ(Bus.Accesses, (std::vector<BUS_ACCESS>{{true, HIGH_BAR_ADDRESS, 1, 0xDD},
                                                   {true, HIGH_BAR_ADDRESS + 4, 4, 0xAABBCCDD}}));
}

TEST_F(HardwareTrap, EveryAddressReachesTheBusAsTheHostBuildWouldPassIt) {
  // Unmapped above the reserved range, and non-canonical (a protection fault, not a page fault).
  const uint64_t Addresses[] = {0x400000000000ull, 0x8000000000001000ull};
  for (uint64_t Address : Addresses) Call(STORE32, Address, 7);
  EXPECT_EQ(Bus.Accesses,
            (std::vector<BUS_ACCESS>{{true, Addresses[0], 4, 7}, {true, Addresses[1], 4, 7}}));
}

TEST_F(HardwareTrap, TheImageReadsTheBusClock) {
  // The counter starts with bit 32 set, so a result that lost the half returned in EDX would not
  // match.
  EXPECT_EQ(Call(COUNTER, 0), 0x100000000ull + 1000);
  EXPECT_EQ(Call(COUNTER, 0), 0x100000000ull + 2000);
  EXPECT_TRUE(Bus.Accesses.empty());
}

TEST_F(HardwareTrap, CountersOutsideTheImageStillRunNatively) {
  const auto Before = std::chrono::steady_clock::now();
  uint32_t Low, High;
  // This rdtsc belongs to the test program, outside the image's code, so it must return the
  // processor's own counter.
  __asm__ volatile("rdtsc" : "=a"(Low), "=d"(High));
  const auto After = std::chrono::steady_clock::now();
  EXPECT_LE(Before, After);
  EXPECT_NE((uint64_t(High) << 32 | Low), Bus.Counter);
  EXPECT_EQ(Bus.Counter, 0x100000000ull);  // the bus clock was not consulted
}

// The image failed, not the program running it: its message, then exit status 1, no signal.
TEST_F(HardwareTrap, OtherFaultsInTheImageEndTheRunWithTheirMessage) {
  // The call runs in a child process, so the exit ends only that child and the second check still
  // runs.
  EXPECT_EXIT(Call(WILD_LOAD, 0, CONFIG_ADDRESS), testing::ExitedWithCode(1),
              "unexpected memory fault at image RVA 0x1070");
  EXPECT_EXIT(Call(ILLEGAL, 0), testing::ExitedWithCode(1),
              "illegal instruction at image RVA 0x1080");
}

TEST_F(HardwareTrap, AnAccessWithNoBusAttachedIsACrash) {
  // Undoes the attachment made in SetUp for this test only; TearDown still restores the previous
  // bus. EXPECT_DEATH accepts a signal as well as a non-zero exit status, unlike the checks for
  // exit status 1 above.
  AttachHostBus(nullptr);
  EXPECT_DEATH(Call(LOAD32, CONFIG_ADDRESS), "hardware access with no simulated bus attached");
}

}  // namespace
