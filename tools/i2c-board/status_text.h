// A status in the words the driver's own format engine gives it ("Device Error", "Time out").
#pragma once

#include <string>

#include "include/uefi.h"

std::string StatusText(EFI_STATUS Status);
