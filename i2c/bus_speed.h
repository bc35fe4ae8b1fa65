// SPDX-License-Identifier: MIT
// The bus timings the driver programs: the fixed fast-mode timing a transfer runs at until a
// speed is set, and the bands SetBusFrequency chooses from. The record of each controller keeps
// the band its transfers use (I2C_CONTROLLER_INSTANCE::BusSpeed).
#pragma once

#include "include/efi_types.h"

// Each field at its needed width, so the table stays small in the image.
struct BUS_SPEED_TIMING {
  UINT32 NominalHertz;  // what GetBusFrequency reports while transfers run at this timing
  UINT32 SdaHold;
  UINT16 HighCount;
  UINT16 LowCount;
  UINT8 HighCountRegister;  // offset of the SCL high count register of the speed mode
  UINT8 LowCountRegister;
  UINT8 Control;  // IC_CON: master, restart enabled, slave disabled and the speed field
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
// Writes Timing's IC_SDA_HOLD, then its SCL high and low counts, to the controller at Registers.
VOID WriteBusTiming(UINT64 Registers, const BUS_SPEED_TIMING *Timing);
