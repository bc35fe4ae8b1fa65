// SPDX-License-Identifier: MIT
#include "i2c/bus_speed.h"

#include "i2c/dw_i2c_registers.h"
#include "platform/platform.h"

#define SPEED_CONTROL(Speed) \
  (IC_CON_MASTER_MODE | ((Speed) << IC_CON_SPEED_SHIFT) | IC_CON_RESTART_EN | IC_CON_SLAVE_DISABLE)
static_assert(SPEED_CONTROL(IC_CON_SPEED_STANDARD) == 0x63 &&
              SPEED_CONTROL(IC_CON_SPEED_FAST) == 0x65);

// Indexed by BusSpeed. Fast mode plus runs in the core's fast speed mode with its own counts. At
// its fields' alignment, not the 16 bytes a large array gets by default: no padding before it.
__attribute__((aligned(4))) static const BUS_SPEED_TIMING BusSpeedTimings[BUS_SPEED_COUNT] = {
    {400000, 0x001E001Eu, 193, 313, IC_FS_SCL_HCNT, IC_FS_SCL_LCNT,
     SPEED_CONTROL(IC_CON_SPEED_FAST)},
    {100000, 0x001C001Cu, 528, 640, IC_SS_SCL_HCNT, IC_SS_SCL_LCNT,
     SPEED_CONTROL(IC_CON_SPEED_STANDARD)},
    {400000, 0x001C001Cu, 128, 160, IC_FS_SCL_HCNT, IC_FS_SCL_LCNT,
     SPEED_CONTROL(IC_CON_SPEED_FAST)},
    {1000000, 0x00280028u, 30, 80, IC_FS_SCL_HCNT, IC_FS_SCL_LCNT,
     SPEED_CONTROL(IC_CON_SPEED_FAST)},
};
static_assert(sizeof(BUS_SPEED_TIMING) == 16);

UINT8 BusSpeedForHertz(UINTN Hertz) {
  // Each band begins at its nominal rate and reaches up to the next band's.
  for (UINT8 Speed = BUS_SPEED_FAST_PLUS; Speed >= BUS_SPEED_STANDARD; Speed--) {
    if (Hertz >= BusSpeedTimings[Speed].NominalHertz) return Speed;
  }
  return BUS_SPEED_NONE;
}

const BUS_SPEED_TIMING *BusSpeedTiming(UINT8 Speed) {
  return &BusSpeedTimings[Speed < BUS_SPEED_COUNT ? Speed : BUS_SPEED_TRANSFER_DEFAULT];
}

VOID WriteBusTiming(UINT64 Registers, const BUS_SPEED_TIMING *Timing) {
  PlatformMmioWrite32(Registers + IC_SDA_HOLD, Timing->SdaHold);
  PlatformMmioWrite32(Registers + Timing->HighCountRegister, Timing->HighCount);
  PlatformMmioWrite32(Registers + Timing->LowCountRegister, Timing->LowCount);
}
