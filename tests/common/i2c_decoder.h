// sigrok-cli's I2C decoder as an independent judge of the simulated bus: it decodes a VCD file
// (scl and sda wires) into its annotations: "Start", "Write" (the R/W bit), "Address write: 50",
// "ACK", "Start repeat", "Read", "Address read: 50", "Data read: AB", "NACK", "Stop".
#pragma once

#include <string>
#include <vector>

struct I2C_DECODE {
  bool Ran;                         // sigrok-cli ran and exited with status 0
  std::string Errors;               // what it printed on standard error
  std::vector<std::string> Frames;  // address/data row annotations, in order
};

I2C_DECODE DecodeI2cVcd(const std::string &VcdPath);
