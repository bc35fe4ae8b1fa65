// SPDX-License-Identifier: MIT
// The four topology columns shared by the SAS vendor form and the SAS Ex node text.
#pragma once

#include "devicepath/to_text/text_pool.h"

// Appends the device topology word's columns (kind, location, connection, drive bay), or
// "NoTopology,0,0,0", or the word itself and three zeros; no comma after the last column.
VOID AppendSasTopologyText(TEXT_POOL *Pool, UINT16 Topology);

// Whether those columns read back as Topology: NoTopology reads back as 0, and a one-byte
// topology (low nibble 1) prints drive bay 0 whatever bits 8 to 15 hold.
BOOLEAN SasTopologyHasText(UINT16 Topology);
