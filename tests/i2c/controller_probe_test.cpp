// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "i2c/controller_probe.h"
#include "support/support.h"
#include "tests/common/driver_builds.h"

namespace {

constexpr uint64_t PRIOR_REGISTER_BASE = 0xABC000;  // what the record held before the probe
// Offsets in PCI configuration space. A 64-bit BAR0 keeps the upper half of its address in BAR1.
constexpr uint32_t VENDOR = 0x00, COMMAND = 0x04, BAR0 = 0x10, BAR1 = 0x14;

// One expected configuration access of controller 0, by offset.
struct CONFIG_ACCESS {
  BOARD_ACCESS::KIND Kind;
  unsigned Width;
  uint32_t Offset;
  uint32_t Value;
};

// Turns the offsets into full addresses of one controller's configuration space. The result is
// compared with the whole recorded trace, so an extra access, another order or another width fails
// a test just as a wrong value does.
std::vector<BOARD_ACCESS> ConfigTrace(unsigned Index, const std::vector<CONFIG_ACCESS> &Accesses) {
  std::vector<BOARD_ACCESS> Trace;
  for (const CONFIG_ACCESS &Access : Accesses) {
    Trace.push_back({Access.Kind, Access.Width, SimBoard::ConfigAddress(Index) + Access.Offset,
                     Access.Value, BOARD_ACCESS::Config});
  }
  return Trace;
}

// Runs ProbeController on a single record against the simulated board and firmware. Both addresses
// in the record start with marker values that no case expects, so a test can tell a field that was
// written from one left alone. Success stores the register address in both fields; failure sets
// BaseAddress to 1 and leaves RegisterBase as it was.
class ProbeTest : public DriverBuildEnvironment {
 protected:
  ProbeTest() {
    CaptureFirmwareTables();
    Record.RegisterBase = PRIOR_REGISTER_BASE;
    Record.BaseAddress = 0x5555;
  }
  EFI_STATUS Probe(UINTN Index = 0) {
    // Leaves only the accesses of this one probe in the trace.
    Board->ClearTrace();
    return ProbeController(&Record, Index);
  }
  I2C_CONTROLLER_INSTANCE Record{};
};

struct BAR_CASE {
  const char *Name;
  std::function<void(SimBoard &)> Configure;  // controller 0's function
  uint64_t Expected;                          // RegisterBase and BaseAddress afterwards
  std::vector<CONFIG_ACCESS> Accesses;        // every configuration access, in order
};

constexpr uint64_t LOW_PAGE = SimFirmware::LOW_PAGE_BASE;
constexpr uint64_t HIGH_PAGE = SimFirmware::HIGH_PAGE_BASE;
constexpr auto R = BOARD_ACCESS::Read;
constexpr auto W = BOARD_ACCESS::Write;

// The rows share one order: vendor ID, BAR0, BAR1 only when the type bits of BAR0 (0x4) say
// 64-bit, the BAR writes when no address was assigned, and the command byte last. Its value 0x06
// turns on memory decoding and bus mastering, which must wait until the BAR holds its final
// address. In Bar64HighHalfOnly BAR0 has no address bits at all, so both halves must be joined
// before the address is taken as unassigned: 0x2 in BAR1 gives 0x200000000.
const BAR_CASE BarCases[] = {
    {"Assigned32",
     [](SimBoard &B) { B.SetFunction(0, Bar32(0xFE020000)); },
     0xFE020000,
     {{R, 2, VENDOR, 0x8086}, {R, 4, BAR0, 0xFE020000}, {W, 1, COMMAND, 0x06}}},
    {"LowBitsIgnored",
     [](SimBoard &B) {
       B.SetFunction(0, Bar32(0));
       // The type bits 2:1 are 0, so this remains a 32-bit BAR and BAR1 is not read. Clearing the
       // low 12 bits gives 0xFE020000.
       B.ConfigPoke32(0, BAR0, 0xFE020FF9);  // prefetchable, I/O indicator, bits 11:4
     },
     0xFE020000,
     {{R, 2, VENDOR, 0x8086}, {R, 4, BAR0, 0xFE020FF9}, {W, 1, COMMAND, 0x06}}},
    {"Bar64HighHalfOnly",
     [](SimBoard &B) { B.SetFunction(0, Bar64(0x200000000)); },
     0x200000000,
     {{R, 2, VENDOR, 0x8086}, {R, 4, BAR0, 0x4}, {R, 4, BAR1, 0x2}, {W, 1, COMMAND, 0x06}}},
    {"Bar64BothHalves",
     [](SimBoard &B) { B.SetFunction(0, Bar64(0x3FE030000)); },
     0x3FE030000,
     {{R, 2, VENDOR, 0x8086}, {R, 4, BAR0, 0xFE030004}, {R, 4, BAR1, 0x3}, {W, 1, COMMAND, 0x06}}},
    // Pages come from above 4 GiB first here: a 32-bit BAR still gets a page it can hold.
    {"Unassigned32GetsPageBelow4Gb",
     [](SimBoard &B) { B.SetFunction(0, Bar32(0)); },
     LOW_PAGE,
     {{R, 2, VENDOR, 0x8086},
      {R, 4, BAR0, 0},
      {W, 4, BAR0, uint32_t(LOW_PAGE)},
      {W, 1, COMMAND, 0x06}}},
    {"Unassigned64GetsAnyPage",
     [](SimBoard &B) { B.SetFunction(0, Bar64(0)); },
     HIGH_PAGE,
     {{R, 2, VENDOR, 0x8086},
      {R, 4, BAR0, 0x4},
      {R, 4, BAR1, 0},
      {W, 4, BAR0, uint32_t(HIGH_PAGE)},
      {W, 4, BAR1, uint32_t(HIGH_PAGE >> 32)},
      {W, 1, COMMAND, 0x06}}},
};

TEST_P(ProbeTest, BarCases) {
  for (const BAR_CASE &Case : BarCases) {
    SCOPED_TRACE(Case.Name);
    // A new board for each row, so that no BAR or command value is carried over from the row
    // before.
    Board = std::make_unique<SimBoard>();
    Board->Attach();
    Case.Configure(*Board);
    Firmware.SetAnyPagePlacement(SimFirmware::PAGE_PLACEMENT::Above4Gb);
    // The firmware is shared by all rows and its list of grants keeps growing, so each row counts
    // only what it added.
    const size_t GrantsBefore = Firmware.PageGrants().size();

    ASSERT_EQ(Probe(), EFI_SUCCESS);
    EXPECT_EQ(uint64_t(Record.RegisterBase), Case.Expected);
    EXPECT_EQ(uint64_t(Record.BaseAddress), Case.Expected);
    EXPECT_EQ(Board->Trace(), ConfigTrace(0, Case.Accesses));
    EXPECT_EQ(Board->ConfigRead8(0, COMMAND), 0x06);
    // The register block really answers at the recorded address now.
    EXPECT_EQ(Board->RegisterBlockBase(0), Case.Expected);
    // Only the two unassigned rows expect one of these page addresses; an assigned BAR must not
    // cost a page.
    const bool TookPage = Case.Expected == LOW_PAGE || Case.Expected == HIGH_PAGE;
    EXPECT_EQ(Firmware.PageGrants().size() - GrantsBefore, TookPage ? 1u : 0u);
    Board->Detach();
  }
}

TEST_P(ProbeTest, PageForA32BitBarIsAskedBelow4Gb) {
  Board->SetFunction(0, Bar32(0));
  ASSERT_EQ(Probe(), EFI_SUCCESS);
  ASSERT_EQ(Firmware.PageGrants().size(), 1u);
  const SimFirmware::PAGE_GRANT &Grant = Firmware.PageGrants()[0];
  // With this type the address is the highest one the allocation may use, so the page lies
  // entirely below 4 GiB and its address fits into 32 bits.
  EXPECT_EQ(Grant.AllocateType, AllocateMaxAddress);
  EXPECT_EQ(Grant.MaxAddress, 0xFFFFFFFFull);
  EXPECT_EQ(Grant.MemoryType, EfiBootServicesData);
  EXPECT_EQ(Grant.Pages, 1u);
  EXPECT_EQ(Board->ConfigRead32(0, BAR1), 0u) << "BAR1 of a 32-bit BAR is not touched";
}

TEST_P(ProbeTest, NoUsablePageFailsAndKeepsTheRecordAndTheFunctionUntouched) {
  struct CASE {
    const char *Name;
    bool Bar64, LowExhausted, HighExhausted;
  };
  // In the first row a page above 4 GiB is still free. The probe must fail all the same, since a
  // 32-bit BAR cannot hold that address.
  const CASE Cases[] = {
      {"32-bit BAR, only pages above 4 GiB", false, true, false},
      {"32-bit BAR, no page", false, true, true},
      {"64-bit BAR, no page", true, true, true},
  };
  for (const CASE &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Board->SetFunction(0, Case.Bar64 ? Bar64(0) : Bar32(0));
    Firmware.SetLowPagesExhausted(Case.LowExhausted);
    Firmware.SetHighPagesExhausted(Case.HighExhausted);
    Record.RegisterBase = PRIOR_REGISTER_BASE;

    EXPECT_EQ(Probe(), EFI_OUT_OF_RESOURCES);
    EXPECT_EQ(uint64_t(Record.BaseAddress), 1u);
    EXPECT_EQ(uint64_t(Record.RegisterBase), PRIOR_REGISTER_BASE);
    // Only reads are allowed: neither the BAR nor the command byte may change when there is no
    // page to point to.
    for (const BOARD_ACCESS &Access : Board->Trace()) {
      EXPECT_EQ(Access.Kind, BOARD_ACCESS::Read) << FormatBoardAccess(Access);
    }
    EXPECT_EQ(Board->RegisterBlockBase(0), 0u);
  }
  EXPECT_TRUE(Firmware.PageGrants().empty());
}

TEST_P(ProbeTest, AbsentFunctionFailsAfterTheVendorRead) {
  Board->SetFunction(0, AbsentFunction());
  EXPECT_EQ(Probe(), EFI_DEVICE_ERROR);
  EXPECT_EQ(uint64_t(Record.BaseAddress), 1u);
  EXPECT_EQ(uint64_t(Record.RegisterBase), PRIOR_REGISTER_BASE);
  // A read from an absent PCI function returns all ones. The probe stops at vendor ID 0xFFFF and
  // does not read the BARs.
  EXPECT_EQ(Board->Trace(), ConfigTrace(0, {{R, 2, VENDOR, 0xFFFF}}));
}

TEST_P(ProbeTest, IndexBeyondTheTableTouchesNothing) {
  // The first index past the four controllers, the next one and the largest possible value. The
  // empty trace shows that the index is checked before any configuration address is used.
  for (UINTN Index : {UINTN(4), UINTN(5), ~UINTN(0)}) {
    EXPECT_EQ(Probe(Index), EFI_DEVICE_ERROR);
    EXPECT_EQ(uint64_t(Record.BaseAddress), 1u);
    EXPECT_EQ(uint64_t(Record.RegisterBase), PRIOR_REGISTER_BASE);
    EXPECT_TRUE(Board->Trace().empty());
  }
}

TEST_P(ProbeTest, EachIndexReachesItsOwnFunction) {
  for (unsigned Index = 0; Index < 4; Index++) {
    SCOPED_TRACE(Index);
    Board->SetFunction(Index, Bar32(0xFE000000 + 0x1000 * Index));
    ASSERT_EQ(Probe(Index), EFI_SUCCESS);
    EXPECT_EQ(uint64_t(Record.BaseAddress), 0xFE000000 + 0x1000 * Index);
    // The first access is the vendor ID at offset 0, so it shows the start of the function's
    // configuration space. These lie 0x1000 apart: index 2 is at 0xE00AA000.
    EXPECT_EQ(Board->Trace().front().Address, 0xE00A8000ull + 0x1000 * Index);
  }
}

TEST_P(ProbeTest, CommandHighByteIsNotWritten) {
  SimBoard::FUNCTION_CONFIG Config = Bar32(0xFE020000);
  // The probe writes the low byte as a whole and does not merge it: 0x01 becomes 0x06, which also
  // clears the I/O space bit, while the high byte 0x04 stays. The result is 0x0406.
  Config.Command = 0x0401;  // INTx disabled, I/O space enabled
  Board->SetFunction(0, Config);
  ASSERT_EQ(Probe(), EFI_SUCCESS);
  EXPECT_EQ(Board->ConfigRead16(0, COMMAND), 0x0406);
}

INSTANTIATE_DRIVER_BUILDS(ProbeTest);

}  // namespace
