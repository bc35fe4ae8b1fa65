// SPDX-License-Identifier: MIT
// Value Change Dump (IEEE 1364) of simulated I2C buses, for GTKWave, PulseView and sigrok-cli:
// one module per bus holding the wires scl and sda, times in nanoseconds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "sim/board/bus_wire.h"

struct VCD_BUS {
  std::string Name;  // the module's name, "bus0"
  const BusWire *Wire;
};

// Writes the buses' lines from the earliest start of their records to EndTick (board ticks),
// or to the last change if that is later.
void WriteVcd(std::ostream &Out, const std::vector<VCD_BUS> &Buses, uint64_t EndTick);

// The changes part of a dump, written in pieces: each bus's lines as last written and the time
// of the latest change.
struct VCD_CHANGES {
  uint64_t Begin = 0;  // no time stamp is earlier
  uint64_t Last = 0;
  std::vector<BUS_LEVELS> Now;
  // Appends the buses' changes before Before, in time order, one time stamp per moment.
  void Write(std::string &Out, const std::vector<VCD_BUS> &Buses, uint64_t Before);
};

// A dump written as a long session goes, so that no wire has to keep its changes: Take()
// writes the changes before a time to a spool file, after which the wires may forget them, and
// Finish() writes what WriteVcd would have written from the whole record, byte for byte, for
// the buses that carried anything (the first bus when none did).
class VcdStream {
 public:
  explicit VcdStream(std::vector<VCD_BUS> Buses);
  ~VcdStream();
  VcdStream(const VcdStream &) = delete;
  VcdStream &operator=(const VcdStream &) = delete;

  void Take(uint64_t Before);
  // False when the spool could not be written or read back (errno tells why).
  bool Finish(std::ostream &Out, uint64_t EndTick);

 private:
  std::vector<VCD_BUS> Buses;
  std::vector<bool> Carried;
  VCD_CHANGES Changes;
  std::FILE *Spool;
  bool SpoolFailed = false;
};
