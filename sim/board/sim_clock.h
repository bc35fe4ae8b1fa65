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

 private:
  uint64_t Ticks = 0;
  uint64_t TicksPerRead = 1000;
};
