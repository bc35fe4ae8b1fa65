// SPDX-License-Identifier: MIT
// The bus timings the driver programs: the fixed fast-mode timing a transfer runs at until a
// speed is set, and the bands SetBusFrequency chooses from. The record of each controller keeps
// the band its transfers use (I2C_CONTROLLER_INSTANCE::BusSpeed).
#pragma once

#include "include/efi_types.h"

struct BUS_SPEED_TIMING {
  UINTN NominalHertz;  // what GetBusFrequency reports while transfers run at this timing
  UINT32 SdaHold;
  UINT32 HighCountRegister;
  UINT32 HighCount;
  UINT32 LowCountRegister;
  UINT32 LowCount;
  UINT32 Control;  // IC_CON: master, restart enabled, slave disabled and the speed field
};

// Values of the record's BusSpeed.
#define BUS_SPEED_TRANSFER_DEFAULT 0  // no speed set since the driver started or the last Reset
#define BUS_SPEED_STANDARD 1
#define BUS_SPEED_FAST 2
#define BUS_SPEED_FAST_PLUS 3
#define BUS_SPEED_COUNT 4
#define BUS_SPEED_NONE 0xFFu  // below the slowest band

// The band SetBusFrequency chooses for Hertz, or BUS_SPEED_NONE.
UINT8 BusSpeedForHertz(UINTN Hertz);
// The timing of Speed; a value out of range is the transfer's default.
const BUS_SPEED_TIMING *BusSpeedTiming(UINT8 Speed);
