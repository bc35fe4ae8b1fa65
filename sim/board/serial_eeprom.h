// SPDX-License-Identifier: MIT
// A serial EEPROM of the 24Cxx family: a word address of one or two bytes (high byte first),
// sequential reads that wrap around the whole array, page writes that wrap inside the page and
// take effect at STOP, a write cycle during which the device acknowledges nothing, and a
// write-protect input under which data bytes are not acknowledged and nothing is written.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/board/i2c_target.h"
#include "sim/board/sim_clock.h"

struct EEPROM_GEOMETRY {
  std::string_view Name;  // the part's family name, as a board file gives it ("24c256")
  unsigned Size;          // bytes, a power of two
  unsigned PageSize;      // bytes per page write, a power of two
  unsigned AddressBytes;  // word address bytes: 1 or 2
};

// The parts the model stands for, from 24c02 (256 bytes, 8-byte pages, one address byte) to
// 24c512 (64 KiB, 128-byte pages).
const std::vector<EEPROM_GEOMETRY> &EepromGeometries();
// The geometry of the part called Name, null when there is none.
const EEPROM_GEOMETRY *FindEepromGeometry(std::string_view Name);

class SerialEeprom : public I2cTarget {
 public:
  // Clock is needed only for a write cycle time other than 0.
  explicit SerialEeprom(const EEPROM_GEOMETRY &Geometry, const SimClock *Clock = nullptr);

  bool Start(bool Read) override;
  bool WriteByte(uint8_t Byte) override;
  uint8_t ReadByte() override;
  void Stop() override;

  // Simulated ticks from the STOP of a page write until the device answers again.
  void SetWriteCycleTicks(uint64_t Ticks) { WriteCycleTicks = Ticks; }
  void SetWriteProtect(bool On) { WriteProtected = On; }

  const EEPROM_GEOMETRY &Geometry() const { return Shape; }
  std::vector<uint8_t> &Contents() { return Memory; }
  unsigned WordAddress() const { return Pointer; }
  bool InWriteCycle() const;

 private:
  EEPROM_GEOMETRY Shape;
  const SimClock *Clock;
  std::vector<uint8_t> Memory;
  unsigned Pointer = 0;
  // Word address bytes still expected after a START for writing, and those received so far.
  unsigned AddressBytesLeft = 0;
  unsigned NewPointer = 0;
  uint64_t WriteCycleTicks = 0;
  uint64_t BusyUntil = 0;
  bool WriteProtected = false;
  // Bytes of the page write under way, applied in order at STOP.
  std::vector<std::pair<unsigned, uint8_t>> PendingWrites;
};
