// SPDX-License-Identifier: MIT
// Bus timing judged by the I2C-bus specification (NXP UM10204, the table of its characteristics
// of the SDA and SCL bus lines): a meter that follows SCL and SDA change by change, as a bus
// wire record or a VCD file gives them, and keeps the extremes of every measured interval, and
// the standard's minimum and maximum values for each speed mode to hold them against.
//
// Measured, at the logic edges of the simulated lines (they have no rise or fall time):
//   period   from one SCL rise to the next within a transaction (1 / fSCL);
//   tLOW     SCL low, from a fall to the next rise;
//   tHIGH    SCL high within a transaction, from a rise to the next fall;
//   tHD;STA  from SDA falling for a START or repeated START to SCL falling;
//   tSU;STA  from SCL rising to SDA falling for a repeated START;
//   tSU;STO  from SCL rising to SDA rising for a STOP;
//   tBUF     from a STOP to the next START;
//   tHD;DAT  from SCL falling to each SDA change while SCL is low (shortest and longest);
//            its maximum binds only where SCL is not stretched low, so the longest is also kept
//            over the low phases of the record's shortest tLOW (a longer one was stretched);
//   tSU;DAT  from the last SDA change while SCL is low to SCL rising.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/board/bus_wire.h"

enum class I2C_SPEED_MODE { Standard, Fast, FastPlus };

// Nanoseconds; 0 for a maximum the mode does not set.
struct I2C_TIMING_LIMITS {
  const char *Mode;
  uint64_t MaxHertz;  // fSCL
  uint64_t HdSta, Low, High, SuSta, HdDatMax, SuDat, SuSto, Buf;
};
const I2C_TIMING_LIMITS &Um10204Limits(I2C_SPEED_MODE Mode);

// One interval kind: how often it was seen and its shortest and longest value (ns).
struct I2C_INTERVAL {
  uint64_t Count = 0, Shortest = 0, Longest = 0;
  void Add(uint64_t Nanoseconds);
};

struct I2C_TIMING {
  I2C_INTERVAL Period, Low, High, HdSta, SuSta, SuSto, Buf, HdDat, SuDat;
  I2C_INTERVAL UnstretchedHdDat;  // the longest hold of each low phase as short as the shortest
};

class I2cTimingMeter {
 public:
  // Both lines at Time (ns) before the first change; the bus is taken as idle if both are high.
  I2cTimingMeter(uint64_t Time, bool Scl, bool Sda);
  // Both lines from Time (ns) on; times never go back. When both lines change at once, SCL is
  // taken to change first.
  void Change(uint64_t Time, bool Scl, bool Sda);
  const I2C_TIMING &Timing() const { return Measured; }

 private:
  void SclChange(uint64_t Time, bool Level);
  void SdaChange(uint64_t Time, bool Level);

  I2C_TIMING Measured;
  bool Scl, Sda;
  bool InTransaction = false;
  bool SeenFall = false, RiseInTransaction = false, StartPending = false, SeenStop = false;
  bool DataChangedWhileLow = false;
  uint64_t LastRise = 0, LastFall = 0, StartTime = 0, StopTime = 0, LastDataChange = 0;
  uint64_t PhaseHold = 0;  // the longest hold in the low phase under way
};

// The meter run over a bus wire record (its ticks in ns), or over the first bus (the first scl
// and sda wires) of a VCD file; an unreadable file measures nothing.
I2C_TIMING MeasureBusWire(const BusWire &Wire);
I2C_TIMING MeasureVcd(const std::string &Path);

// What of Measured breaks Limits, one line each ("tLOW 2640 ns < 4700 ns"); also each interval
// the limits name that was never seen, so a scenario cannot pass by measuring nothing. tBUF and
// tSU;STA need two transactions and a repeated START; Expect says whether they must be seen.
struct I2C_TIMING_EXPECT {
  bool RepeatedStart = true;
  bool TwoTransactions = true;
};
std::vector<std::string> I2cTimingViolations(const I2C_TIMING &Measured,
                                             const I2C_TIMING_LIMITS &Limits,
                                             I2C_TIMING_EXPECT Expect = {});
