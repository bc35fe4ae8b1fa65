// SPDX-License-Identifier: MIT
// Host back end of the hardware seam: the driver's register accesses and counter reads are
// handed to whatever bus the simulation attached (normally the simulated board).
#pragma once

#include <cstdint>

class HostBus {
 public:
  virtual ~HostBus() = default;
  // Width is 1, 2 or 4 bytes.
  virtual uint32_t Read(uint64_t Address, unsigned Width) = 0;
  virtual void Write(uint64_t Address, unsigned Width, uint32_t Value) = 0;
  virtual uint64_t ReadTimeStampCounter() = 0;
  // The end of a range this bus's devices claim that overlaps [Address, Address + Bytes), or 0
  // when none does: memory the firmware's map must not hand out.
  virtual uint64_t ClaimedUntil(uint64_t /*Address*/, uint64_t /*Bytes*/) const { return 0; }
};

// Attaches the bus that receives every access; null detaches. Returns the previous bus.
HostBus *AttachHostBus(HostBus *Bus);
HostBus *AttachedHostBus();
