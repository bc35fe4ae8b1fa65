// SPDX-License-Identifier: MIT
// The tool's bus commands on one published I2C_HOST_PROTOCOL instance, in the manner of the
// Linux i2c-tools. Each returns the process exit status: 0 done, 1 the driver reported a failure.
// The arguments have been checked before; every message names the program.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "i2c/i2c_host_protocol.h"
#include "tools/i2c-board/transfer_messages.h"

// What reached the wire during one probe, as the board recorded it.
enum class WIRE_SEEN { Nothing, AddressNotAcknowledged, AddressAcknowledged };

// The board's record of the wire, asked around each probe.
struct WIRE_WATCH {
  std::function<void()> BeforeProbe;
  std::function<WIRE_SEEN(uint8_t Address)> AfterProbe;  // what went on the wire since
};

struct DETECT_REQUEST {
  uint8_t First = 0x08, Last = 0x77;  // addresses probed; the grid shows 0x00 to 0x7f
  WIRE_WATCH Wire;
};
// A one-byte read at every address of the range, shown as i2cdetect's grid. An address sent
// and not acknowledged is "--"; any other failure is the controller's, which ends the scan.
int DetectCommand(I2C_HOST_PROTOCOL *Bus, const DETECT_REQUEST &Request, std::ostream &Out,
                  std::ostream &Err);

// One Transfer call carrying the messages; read bytes print one line per read message, or with
// Verbose every message prints as i2ctransfer -v shows it.
int TransferCommand(I2C_HOST_PROTOCOL *Bus, const std::vector<TransferMessage> &Messages,
                    bool Verbose, std::ostream &Out, std::ostream &Err);

// i2cdetect -F: what the adapter of bus Bus can do through I2C_HOST_PROTOCOL.
int FunctionalityCommand(unsigned Bus, std::ostream &Out);

// The modes of i2cget, i2cset and i2cdump: byte data, word data (low byte first), consecutive
// bytes (one pointer write, then plain reads; i2cset's write of the register alone), I2C block
// reads and writes of bytes from the register (i2cdump's blocks are 32 bytes), and i2cdump's
// words read at even registers only, shown as bytes.
enum class ACCESS_MODE { Byte, Word, Consecutive, Block, EvenWords };

struct DUMP_REQUEST {
  uint8_t Address = 0;
  ACCESS_MODE Mode = ACCESS_MODE::Byte;
  uint8_t First = 0x00, Last = 0xFF;  // registers shown
};
int DumpCommand(I2C_HOST_PROTOCOL *Bus, const DUMP_REQUEST &Request, std::ostream &Out,
                std::ostream &Err);

// i2cget and i2cset: without a register a plain read (or write of the register alone, mode c).
struct GET_REQUEST {
  uint8_t Address = 0;
  std::optional<uint8_t> Register;
  ACCESS_MODE Mode = ACCESS_MODE::Byte;
  unsigned Length = 32;  // mode i
};
int GetCommand(I2C_HOST_PROTOCOL *Bus, const GET_REQUEST &Request, std::ostream &Out,
               std::ostream &Err);
struct SET_REQUEST {
  uint8_t Address = 0;
  uint8_t Register = 0;
  ACCESS_MODE Mode = ACCESS_MODE::Byte;
  std::vector<uint8_t> Data;     // the bytes after the register, word values low byte first
  std::optional<unsigned> Mask;  // -m: only these bits of the value; the others read first
  bool ReadBack = false;         // -r: read back and compare
};
int SetCommand(I2C_HOST_PROTOCOL *Bus, const SET_REQUEST &Request, std::ostream &Out,
               std::ostream &Err);

// GetBusFrequency, after SetBusFrequency when Hertz is given; Reported gets the rate reported.
int SpeedCommand(I2C_HOST_PROTOCOL *Bus, std::optional<unsigned long long> Hertz, std::ostream &Out,
                 std::ostream &Err, UINTN *Reported = nullptr);
