// SPDX-License-Identifier: MIT
// Register offsets and bits of the DesignWare APB I2C core as the driver uses them, plus the
// private reset register that follows the core's register space.
#pragma once

#define IC_CON 0x00u
#define IC_TAR 0x04u
#define IC_DATA_CMD 0x10u
#define IC_SS_SCL_HCNT 0x14u
#define IC_SS_SCL_LCNT 0x18u
#define IC_FS_SCL_HCNT 0x1Cu
#define IC_FS_SCL_LCNT 0x20u
#define IC_INTR_STAT 0x2Cu
#define IC_INTR_MASK 0x30u
#define IC_RAW_INTR_STAT 0x34u
#define IC_CLR_INTR 0x40u
#define IC_CLR_TX_ABRT 0x54u
#define IC_ENABLE 0x6Cu
#define IC_STATUS 0x70u
#define IC_TXFLR 0x74u
#define IC_RXFLR 0x78u
#define IC_SDA_HOLD 0x7Cu
#define IC_TX_ABRT_SOURCE 0x80u
#define IC_ENABLE_STATUS 0x9Cu
#define I2C_PRIVATE_RESETS 0x204u

#define IC_CON_MASTER_MODE 0x01u
#define IC_CON_SPEED_MASK 0x06u
#define IC_CON_SPEED_SHIFT 1
#define IC_CON_SPEED_STANDARD 1u
#define IC_CON_SPEED_FAST 2u
#define IC_CON_SPEED_HIGH 3u
#define IC_CON_RESTART_EN 0x20u
#define IC_CON_SLAVE_DISABLE 0x40u

#define IC_DATA_CMD_DATA_MASK 0xFFu
#define IC_DATA_CMD_CMD 0x100u
#define IC_DATA_CMD_STOP 0x200u

#define IC_INTR_RX_OVER 0x02u
#define IC_INTR_RX_FULL 0x04u
#define IC_INTR_TX_EMPTY 0x10u
#define IC_INTR_R_TX_ABRT 0x40u

#define IC_ENABLE_ENABLE 0x01u

#define IC_STATUS_ACTIVITY 0x01u
#define IC_STATUS_TFNF 0x02u
#define IC_STATUS_TFE 0x04u
#define IC_STATUS_RFNE 0x08u
#define IC_STATUS_RFF 0x10u
#define IC_STATUS_MST_ACTIVITY 0x20u

#define IC_TX_ABRT_7B_ADDR_NOACK 0x001u
#define IC_TX_ABRT_TXDATA_NOACK 0x008u

#define IC_ENABLE_STATUS_IC_EN 0x01u

// Bits 2:0 of the private reset register hold the core in reset while any of them is clear.
#define I2C_PRIVATE_RESETS_MASK 0x07u
