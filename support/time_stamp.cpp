#include "platform/platform.h"
#include "support.h"

UINT64 ReadTimeStampCounter() { return PlatformReadTimeStampCounter(); }
