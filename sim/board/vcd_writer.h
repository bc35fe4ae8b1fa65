// Value Change Dump (IEEE 1364) of simulated I2C buses, for GTKWave, PulseView and sigrok-cli:
// one module per bus holding the wires scl and sda, times in nanoseconds.
#pragma once

#include <cstdint>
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
