// SPDX-License-Identifier: MIT
// The bus transfer at its default timing: the simulator drives it directly and nothing in the
// driver calls it, so the link keeps it through this pointer (/include:KeptBusTransfer).
#include "i2c/i2c_operations.h"

extern "C" const decltype(&I2cBusTransfer) KeptBusTransfer = I2cBusTransfer;
