// SPDX-License-Identifier: MIT
// Everything the driver needs from the UEFI and PI Specifications.
#pragma once

#include "include/efi_device_path.h"
#include "include/efi_guids.h"
#include "include/efi_i2c.h"
#include "include/efi_loaded_image.h"
#include "include/efi_simple_text_output.h"
#include "include/efi_status.h"
#include "include/efi_system_table.h"
#include "include/efi_types.h"
