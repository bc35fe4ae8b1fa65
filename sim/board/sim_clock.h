// SPDX-License-Identifier: MIT
// Simulated time of the board: the driver's time-stamp counter and the bus engine of the
// controller models both run on it.
#pragma once

#include <cstdint>

class SimClock {
 public:
  uint64_t Now() const { return Ticks; }
  void Advance(uint64_t Delta) { Ticks += Delta; }
  // Every counter read by the driver moves time on by this many ticks, so polling loops make
  // progress and deadlines are reached.
  void SetTicksPerCounterRead(uint64_t Delta) { TicksPerRead = Delta; }
  uint64_t ReadCounter() {
    Ticks += TicksPerRead;
    return Ticks;
  }
  // A counter read while nothing on the board can change by itself: the Nth such read in a row
  // moves time on by 2^N steps, so whatever deadline the reader waits for comes within a few
  // dozen reads, and the reads stay the same for every build of the reader.
  uint64_t ReadCounterWhileSettled(unsigned Settled) {
    Ticks += TicksPerRead << (Settled < MaxDoublings ? Settled : MaxDoublings);
    return Ticks;
  }
  static constexpr unsigned MaxDoublings = 24;

 private:
  uint64_t Ticks = 0;
  uint64_t TicksPerRead = 1000;
};
