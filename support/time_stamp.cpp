// SPDX-License-Identifier: MIT
#include "platform/platform.h"
#include "support/support.h"

// Forwards to the platform layer, which supplies the counter value.
UINT64 ReadTimeStampCounter() { return PlatformReadTimeStampCounter(); }
