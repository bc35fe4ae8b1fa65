// SPDX-License-Identifier: MIT
// sigrok-cli's decoders as independent judges of the simulated bus, run on a VCD file (scl and
// sda wires):
// - its I2C decoder gives the annotations "Start", "Write" (the R/W bit), "Address write: 50",
//   "ACK", "Start repeat", "Read", "Address read: 50", "Data read: AB", "NACK", "Stop";
// - its timing decoder gives the time from each edge of scl to the next.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct I2C_DECODE {
  bool Ran;                         // sigrok-cli ran and exited with status 0
  std::string Errors;               // what it printed on standard error
  std::vector<std::string> Frames;  // address/data row annotations, in order
};

I2C_DECODE DecodeI2cVcd(const std::string &VcdPath);

struct SCL_TIMING_DECODE {
  bool Ran;
  std::string Errors;
  // Nanoseconds between consecutive edges of the kind asked for, in order: with "any", the
  // pulses of scl (low first, since the bus idles high), with "rising", its periods.
  std::vector<uint64_t> Intervals;
};

SCL_TIMING_DECODE DecodeSclTiming(const std::string &VcdPath, const std::string &Edge);
