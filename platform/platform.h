// SPDX-License-Identifier: MIT
// The hardware seam: every memory-mapped register access and every time-stamp-counter read
// of the driver goes through these functions. The image links the hardware back end, the host
// build links the back end that hands each access to the simulated board.
#pragma once

#include "include/efi_types.h"

extern "C" {
UINT8 PlatformMmioRead8(UINT64 Address);
UINT16 PlatformMmioRead16(UINT64 Address);
UINT32 PlatformMmioRead32(UINT64 Address);
VOID PlatformMmioWrite8(UINT64 Address, UINT8 Value);
VOID PlatformMmioWrite32(UINT64 Address, UINT32 Value);
UINT64 PlatformReadTimeStampCounter();
}
