// SPDX-License-Identifier: MIT
// The driver's register header and the controller model's own register map describe the same
// DesignWare core: every offset and bit the driver names must be the model's, so a wrong one on
// either side fails here instead of passing every test that runs the driver on the model.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "i2c/dw_i2c_registers.h"
#include "sim/board/dw_apb_i2c_register_map.h"

namespace {

// Holds the driver's constants beside the model's in one table and checks it from two sides. One
// test compares the two values of each row. The other reads the driver's header as text and looks
// its macro names up among the rows, since a compiled program has no list of the macros it was
// built with. The name string of a row thus serves both as the failure message and as the key for
// that lookup.
struct PIN {
  const char *DriverName;
  uint32_t Driver;
  uint32_t Model;
};

// The # operator takes its argument unexpanded, so the row keeps the spelling "IC_CON" while the
// second use expands to the value. Calling PINNED through another macro would stringize the value
// instead.
#define PINNED(DriverName, ModelName) \
  PIN { #DriverName, DriverName, ModelName }

// A name may stand here only once: the set built from the rows folds duplicates but std::size
// counts them, so a repeated row fails the last check.
const PIN Pins[] = {
    PINNED(IC_CON, DW_IC_CON),
    PINNED(IC_TAR, DW_IC_TAR),
    PINNED(IC_DATA_CMD, DW_IC_DATA_CMD),
    PINNED(IC_SS_SCL_HCNT, DW_IC_SS_SCL_HCNT),
    PINNED(IC_SS_SCL_LCNT, DW_IC_SS_SCL_LCNT),
    PINNED(IC_FS_SCL_HCNT, DW_IC_FS_SCL_HCNT),
    PINNED(IC_FS_SCL_LCNT, DW_IC_FS_SCL_LCNT),
    PINNED(IC_INTR_STAT, DW_IC_INTR_STAT),
    PINNED(IC_INTR_MASK, DW_IC_INTR_MASK),
    PINNED(IC_RAW_INTR_STAT, DW_IC_RAW_INTR_STAT),
    PINNED(IC_CLR_INTR, DW_IC_CLR_INTR),
    PINNED(IC_CLR_TX_ABRT, DW_IC_CLR_TX_ABRT),
    PINNED(IC_ENABLE, DW_IC_ENABLE),
    PINNED(IC_STATUS, DW_IC_STATUS),
    PINNED(IC_TXFLR, DW_IC_TXFLR),
    PINNED(IC_RXFLR, DW_IC_RXFLR),
    PINNED(IC_SDA_HOLD, DW_IC_SDA_HOLD),
    PINNED(IC_TX_ABRT_SOURCE, DW_IC_TX_ABRT_SOURCE),
    PINNED(IC_ENABLE_STATUS, DW_IC_ENABLE_STATUS),
    PINNED(I2C_PRIVATE_RESETS, DW_PRIVATE_RESETS),
    PINNED(IC_CON_MASTER_MODE, DW_IC_CON_MASTER_MODE),
    PINNED(IC_CON_SPEED_MASK, DW_IC_CON_SPEED_MASK),
    PINNED(IC_CON_SPEED_SHIFT, DW_IC_CON_SPEED_SHIFT),
    PINNED(IC_CON_SPEED_STANDARD, DW_IC_CON_SPEED_STANDARD),
    PINNED(IC_CON_SPEED_FAST, DW_IC_CON_SPEED_FAST),
    PINNED(IC_CON_SPEED_HIGH, DW_IC_CON_SPEED_HIGH),
    PINNED(IC_CON_RESTART_EN, DW_IC_CON_RESTART_EN),
    PINNED(IC_CON_SLAVE_DISABLE, DW_IC_CON_SLAVE_DISABLE),
    PINNED(IC_DATA_CMD_DATA_MASK, DW_IC_DATA_CMD_DAT_MASK),
    PINNED(IC_DATA_CMD_CMD, DW_IC_DATA_CMD_CMD),
    PINNED(IC_DATA_CMD_STOP, DW_IC_DATA_CMD_STOP),
    PINNED(IC_INTR_RX_OVER, DW_IC_INTR_RX_OVER),
    PINNED(IC_INTR_RX_FULL, DW_IC_INTR_RX_FULL),
    PINNED(IC_INTR_TX_EMPTY, DW_IC_INTR_TX_EMPTY),
    PINNED(IC_INTR_R_TX_ABRT, DW_IC_INTR_TX_ABRT),
    PINNED(IC_ENABLE_ENABLE, DW_IC_ENABLE_ENABLE),
    PINNED(IC_STATUS_ACTIVITY, DW_IC_STATUS_ACTIVITY),
    PINNED(IC_STATUS_TFNF, DW_IC_STATUS_TFNF),
    PINNED(IC_STATUS_TFE, DW_IC_STATUS_TFE),
    PINNED(IC_STATUS_RFNE, DW_IC_STATUS_RFNE),
    PINNED(IC_STATUS_RFF, DW_IC_STATUS_RFF),
    PINNED(IC_STATUS_MST_ACTIVITY, DW_IC_STATUS_MST_ACTIVITY),
    PINNED(IC_TX_ABRT_7B_ADDR_NOACK, DW_ABRT_7B_ADDR_NOACK),
    PINNED(IC_TX_ABRT_TXDATA_NOACK, DW_ABRT_TXDATA_NOACK),
    PINNED(IC_ENABLE_STATUS_IC_EN, DW_IC_ENABLE_STATUS_IC_EN),
    PINNED(I2C_PRIVATE_RESETS_MASK, DW_PRIVATE_RESETS_RELEASED),
};

TEST(RegisterMap, EveryOffsetAndBitOfTheDriverIsTheModels) {
  for (const PIN &Pin : Pins) {
    EXPECT_EQ(Pin.Driver, Pin.Model) << Pin.DriverName;
  }
}

// A name the driver's header gains must be pinned too.
TEST(RegisterMap, EveryNameOfTheDriversHeaderIsPinned) {
  std::ifstream Header(I2CDXE_SOURCE_DIR "/i2c/dw_i2c_registers.h");
  ASSERT_TRUE(Header.is_open());
  std::set<std::string> Pinned;
  for (const PIN &Pin : Pins) Pinned.insert(Pin.DriverName);
  // The name must be followed by a space, so an include guard with nothing after its name is
  // skipped, and so is a macro whose parameter list follows directly.
  const std::regex Define(R"(^#define ([A-Z0-9_]+) )");
  unsigned Defined = 0;
  for (std::string Line; std::getline(Header, Line);) {
    std::smatch Match;
    if (!std::regex_search(Line, Match, Define)) continue;
    Defined++;
    EXPECT_TRUE(Pinned.count(Match[1])) << Match[1] << " is not pinned against the model's map";
  }
  // The lookup above cannot see a row whose name the header no longer defines; such a row makes
  // the table longer than the count.
  EXPECT_EQ(Defined, std::size(Pins));
}

}  // namespace
