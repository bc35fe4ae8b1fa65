// SPDX-License-Identifier: MIT
#include "devicepath/to_text/sas_topology_text.h"

// Turns a SAS topology word into four text columns and tells whether those columns keep all its
// bits; both functions start from the same 0x8F mask, so their cases agree.
VOID AppendSasTopologyText(TEXT_POOL *Pool, UINT16 Topology) {
  if ((Topology & 0x8F) == 0) {
    TextPoolAppendAscii(Pool, "NoTopology,0,0,0");
  } else if ((Topology & 0x0F) <= 2 && (Topology & 0x80) == 0) {
    // One byte of topology: no drive bay, shown as 0.
    TextPoolAppendAscii(Pool, (Topology & 0x0F) == 1 ? "%s,%s,%s,0" : "%s,%s,%s,0x%x",
                        (Topology & 0x10) != 0 ? u"SATA" : u"SAS",
                        (Topology & 0x20) != 0 ? u"External" : u"Internal",
                        (Topology & 0x40) != 0 ? u"Expanded" : u"Direct",
                        (UINTN)((Topology >> 8) + 1));
  } else {
    TextPoolAppendAscii(Pool, "0x%x,0,0,0", (UINTN)Topology);
  }
}

BOOLEAN SasTopologyHasText(UINT16 Topology) {
  // 0x0010 prints as NoTopology too, which would lose bit 4: FALSE.
  if ((Topology & 0x8F) == 0) return Topology == 0 ? TRUE : FALSE;
  return (Topology & 0x8F) == 1 && (Topology >> 8) != 0 ? FALSE : TRUE;
}
