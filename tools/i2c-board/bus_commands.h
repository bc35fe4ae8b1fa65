// The tool's bus commands on one published I2C_HOST_PROTOCOL instance, in the manner of the
// Linux i2c-tools. Each returns the process exit status: 0 done, 1 the driver reported a failure.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "i2c/i2c_host_protocol.h"
#include "tools/i2c-board/transfer_messages.h"

// A one-byte read at every address 0x08 to 0x77, shown as i2cdetect's grid.
int DetectCommand(I2C_HOST_PROTOCOL *Bus, std::ostream &Out, std::ostream &Err);
// One Transfer call carrying the messages; read bytes print one line per read message.
int TransferCommand(I2C_HOST_PROTOCOL *Bus, const std::vector<TransferMessage> &Messages,
                    std::ostream &Out, std::ostream &Err);
// 256 bytes read with write-then-read transfers, shown as i2cdump's table.
int DumpCommand(I2C_HOST_PROTOCOL *Bus, uint8_t Address, std::ostream &Out, std::ostream &Err);
// GetBusFrequency, after SetBusFrequency when Hertz is given.
int SpeedCommand(I2C_HOST_PROTOCOL *Bus, std::optional<unsigned long long> Hertz, std::ostream &Out,
                 std::ostream &Err);
