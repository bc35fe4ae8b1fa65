// SPDX-License-Identifier: MIT
// What `speed BUS HZ` adds after the rate GetBusFrequency reports: the band the driver chose
// and the SCL rate its programmed counts give at the board's controller clock.
#pragma once

#include <string>

#include "include/efi_types.h"
#include "sim/board/dw_i2c_controller_model.h"

// "standard band: SCL 85.6 kHz (high 528, low 640 counts of the 100 MHz controller clock)",
// from the reported rate and the counts of the speed the controller has selected.
std::string SpeedBandText(UINTN Reported, const DwI2cControllerModel &Model);
