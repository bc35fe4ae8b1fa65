// Everything the driver needs from the UEFI and PI Specifications.
#pragma once

#include "efi_device_path.h"
#include "efi_guids.h"
#include "efi_i2c.h"
#include "efi_status.h"
#include "efi_system_table.h"
#include "efi_types.h"
