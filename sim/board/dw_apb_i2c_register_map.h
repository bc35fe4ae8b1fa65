// SPDX-License-Identifier: MIT
// The register map of the Synopsys DesignWare APB I2C core (DW_apb_i2c) as its databook lays it
// out, and the private reset register of the PCI function that wraps it, as the controller model
// implements them. The model reads this map and never the driver's register header, so an offset
// or bit that one of the two gets wrong shows up as a disagreement (tests/sim/register_map_test).
// Names are the databook's, prefixed DW_ so both maps can be compared side by side.
#pragma once

#include <cstdint>

// Register offsets within the controller's block.
constexpr uint32_t DW_IC_CON = 0x00;
constexpr uint32_t DW_IC_TAR = 0x04;
constexpr uint32_t DW_IC_SAR = 0x08;
constexpr uint32_t DW_IC_HS_MADDR = 0x0C;
constexpr uint32_t DW_IC_DATA_CMD = 0x10;
constexpr uint32_t DW_IC_SS_SCL_HCNT = 0x14;
constexpr uint32_t DW_IC_SS_SCL_LCNT = 0x18;
constexpr uint32_t DW_IC_FS_SCL_HCNT = 0x1C;
constexpr uint32_t DW_IC_FS_SCL_LCNT = 0x20;
constexpr uint32_t DW_IC_HS_SCL_HCNT = 0x24;
constexpr uint32_t DW_IC_HS_SCL_LCNT = 0x28;
constexpr uint32_t DW_IC_INTR_STAT = 0x2C;
constexpr uint32_t DW_IC_INTR_MASK = 0x30;
constexpr uint32_t DW_IC_RAW_INTR_STAT = 0x34;
constexpr uint32_t DW_IC_RX_TL = 0x38;
constexpr uint32_t DW_IC_TX_TL = 0x3C;
constexpr uint32_t DW_IC_CLR_INTR = 0x40;
constexpr uint32_t DW_IC_CLR_RX_UNDER = 0x44;
constexpr uint32_t DW_IC_CLR_RX_OVER = 0x48;
constexpr uint32_t DW_IC_CLR_TX_OVER = 0x4C;
constexpr uint32_t DW_IC_CLR_RD_REQ = 0x50;
constexpr uint32_t DW_IC_CLR_TX_ABRT = 0x54;
constexpr uint32_t DW_IC_CLR_RX_DONE = 0x58;
constexpr uint32_t DW_IC_CLR_ACTIVITY = 0x5C;
constexpr uint32_t DW_IC_CLR_STOP_DET = 0x60;
constexpr uint32_t DW_IC_CLR_START_DET = 0x64;
constexpr uint32_t DW_IC_CLR_GEN_CALL = 0x68;
constexpr uint32_t DW_IC_ENABLE = 0x6C;
constexpr uint32_t DW_IC_STATUS = 0x70;
constexpr uint32_t DW_IC_TXFLR = 0x74;
constexpr uint32_t DW_IC_RXFLR = 0x78;
constexpr uint32_t DW_IC_SDA_HOLD = 0x7C;
constexpr uint32_t DW_IC_TX_ABRT_SOURCE = 0x80;
constexpr uint32_t DW_IC_SLV_DATA_NACK_ONLY = 0x84;
constexpr uint32_t DW_IC_DMA_CR = 0x88;
constexpr uint32_t DW_IC_DMA_TDLR = 0x8C;
constexpr uint32_t DW_IC_DMA_RDLR = 0x90;
constexpr uint32_t DW_IC_SDA_SETUP = 0x94;
constexpr uint32_t DW_IC_ACK_GENERAL_CALL = 0x98;
constexpr uint32_t DW_IC_ENABLE_STATUS = 0x9C;
constexpr uint32_t DW_IC_FS_SPKLEN = 0xA0;
constexpr uint32_t DW_IC_HS_SPKLEN = 0xA4;
constexpr uint32_t DW_IC_COMP_PARAM_1 = 0xF4;
constexpr uint32_t DW_IC_COMP_VERSION = 0xF8;
constexpr uint32_t DW_IC_COMP_TYPE = 0xFC;
// The wrapper's private space follows the core's 256 bytes; its reset register holds the core
// in reset while any of bits 2:0 is clear.
constexpr uint32_t DW_PRIVATE_RESETS = 0x204;
constexpr uint32_t DW_PRIVATE_RESETS_RELEASED = 0x7;

// IC_CON
constexpr uint32_t DW_IC_CON_MASTER_MODE = 1u << 0;
constexpr uint32_t DW_IC_CON_SPEED_SHIFT = 1;
constexpr uint32_t DW_IC_CON_SPEED_MASK = 0x3u << DW_IC_CON_SPEED_SHIFT;
constexpr uint32_t DW_IC_CON_SPEED_STANDARD = 1;  // values of the SPEED field
constexpr uint32_t DW_IC_CON_SPEED_FAST = 2;      // fast mode and fast mode plus
constexpr uint32_t DW_IC_CON_SPEED_HIGH = 3;
constexpr uint32_t DW_IC_CON_10BITADDR_SLAVE = 1u << 3;
constexpr uint32_t DW_IC_CON_10BITADDR_MASTER = 1u << 4;
constexpr uint32_t DW_IC_CON_RESTART_EN = 1u << 5;
constexpr uint32_t DW_IC_CON_SLAVE_DISABLE = 1u << 6;
constexpr uint32_t DW_IC_CON_STOP_DET_IFADDRESSED = 1u << 7;
constexpr uint32_t DW_IC_CON_TX_EMPTY_CTRL = 1u << 8;
constexpr uint32_t DW_IC_CON_RX_FIFO_FULL_HLD_CTRL = 1u << 9;

// IC_TAR: the target address in bits 9:0 (7-bit addresses in 6:0).
constexpr uint32_t DW_IC_TAR_7BIT_MASK = 0x7F;
constexpr uint32_t DW_IC_TAR_GC_OR_START = 1u << 10;
constexpr uint32_t DW_IC_TAR_SPECIAL = 1u << 11;

// IC_DATA_CMD
constexpr uint32_t DW_IC_DATA_CMD_DAT_MASK = 0xFF;
constexpr uint32_t DW_IC_DATA_CMD_CMD = 1u << 8;  // 1: read
constexpr uint32_t DW_IC_DATA_CMD_STOP = 1u << 9;
constexpr uint32_t DW_IC_DATA_CMD_RESTART = 1u << 10;

// IC_INTR_STAT, IC_INTR_MASK and IC_RAW_INTR_STAT share their bits.
constexpr uint32_t DW_IC_INTR_RX_UNDER = 1u << 0;
constexpr uint32_t DW_IC_INTR_RX_OVER = 1u << 1;
constexpr uint32_t DW_IC_INTR_RX_FULL = 1u << 2;
constexpr uint32_t DW_IC_INTR_TX_OVER = 1u << 3;
constexpr uint32_t DW_IC_INTR_TX_EMPTY = 1u << 4;
constexpr uint32_t DW_IC_INTR_RD_REQ = 1u << 5;
constexpr uint32_t DW_IC_INTR_TX_ABRT = 1u << 6;
constexpr uint32_t DW_IC_INTR_RX_DONE = 1u << 7;
constexpr uint32_t DW_IC_INTR_ACTIVITY = 1u << 8;
constexpr uint32_t DW_IC_INTR_STOP_DET = 1u << 9;
constexpr uint32_t DW_IC_INTR_START_DET = 1u << 10;
constexpr uint32_t DW_IC_INTR_GEN_CALL = 1u << 11;

// IC_ENABLE
constexpr uint32_t DW_IC_ENABLE_ENABLE = 1u << 0;
constexpr uint32_t DW_IC_ENABLE_ABORT = 1u << 1;

// IC_STATUS
constexpr uint32_t DW_IC_STATUS_ACTIVITY = 1u << 0;
constexpr uint32_t DW_IC_STATUS_TFNF = 1u << 1;
constexpr uint32_t DW_IC_STATUS_TFE = 1u << 2;
constexpr uint32_t DW_IC_STATUS_RFNE = 1u << 3;
constexpr uint32_t DW_IC_STATUS_RFF = 1u << 4;
constexpr uint32_t DW_IC_STATUS_MST_ACTIVITY = 1u << 5;
constexpr uint32_t DW_IC_STATUS_SLV_ACTIVITY = 1u << 6;

// IC_SDA_HOLD: hold time in ic_clk cycles while transmitting (15:0) and receiving (23:16).
constexpr uint32_t DW_IC_SDA_TX_HOLD_MASK = 0xFFFF;
constexpr uint32_t DW_IC_SDA_RX_HOLD_SHIFT = 16;
constexpr uint32_t DW_IC_SDA_RX_HOLD_MASK = 0xFFu << DW_IC_SDA_RX_HOLD_SHIFT;

// IC_TX_ABRT_SOURCE
constexpr uint32_t DW_ABRT_7B_ADDR_NOACK = 1u << 0;
constexpr uint32_t DW_ABRT_10ADDR1_NOACK = 1u << 1;
constexpr uint32_t DW_ABRT_10ADDR2_NOACK = 1u << 2;
constexpr uint32_t DW_ABRT_TXDATA_NOACK = 1u << 3;
constexpr uint32_t DW_ABRT_GCALL_NOACK = 1u << 4;
constexpr uint32_t DW_ABRT_MASTER_DIS = 1u << 11;
constexpr uint32_t DW_ARB_LOST = 1u << 12;

// IC_ENABLE_STATUS
constexpr uint32_t DW_IC_ENABLE_STATUS_IC_EN = 1u << 0;
constexpr uint32_t DW_IC_ENABLE_STATUS_SLV_DISABLED_WHILE_BUSY = 1u << 1;
constexpr uint32_t DW_IC_ENABLE_STATUS_SLV_RX_DATA_LOST = 1u << 2;
