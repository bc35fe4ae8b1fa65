#include "sim/board/vcd_writer.h"

#include <algorithm>
#include <limits>

namespace {

// Identifier codes are printable characters: bus N has 2N ('!' + 2N) for scl and the next one
// for sda, then two-character codes once the single ones run out.
std::string Identifier(size_t Index) {
  constexpr size_t First = 33, Count = 94;
  std::string Code;
  do {
    Code += char(First + Index % Count);
    Index /= Count;
  } while (Index-- != 0);
  return Code;
}

}  // namespace

void WriteVcd(std::ostream &Out, const std::vector<VCD_BUS> &Buses, uint64_t EndTick) {
  Out << "$version i2c-board simulated bus $end\n";
  Out << "$timescale 1 ns $end\n";
  for (size_t Bus = 0; Bus < Buses.size(); Bus++) {
    Out << "$scope module " << Buses[Bus].Name << " $end\n";
    Out << "$var wire 1 " << Identifier(2 * Bus) << " scl $end\n";
    Out << "$var wire 1 " << Identifier(2 * Bus + 1) << " sda $end\n";
    Out << "$upscope $end\n";
  }
  Out << "$enddefinitions $end\n";

  uint64_t Begin = std::numeric_limits<uint64_t>::max();
  for (const VCD_BUS &Bus : Buses) Begin = std::min(Begin, Bus.Wire->InitialLevels().Time);
  if (Buses.empty()) Begin = 0;
  std::vector<BUS_LEVELS> Now(Buses.size());
  std::vector<size_t> Next(Buses.size(), 0);
  Out << '#' << Begin * SIM_NANOSECONDS_PER_TICK << "\n$dumpvars\n";
  for (size_t Bus = 0; Bus < Buses.size(); Bus++) {
    Now[Bus] = Buses[Bus].Wire->InitialLevels();
    Out << (Now[Bus].Scl ? '1' : '0') << Identifier(2 * Bus) << '\n';
    Out << (Now[Bus].Sda ? '1' : '0') << Identifier(2 * Bus + 1) << '\n';
  }
  Out << "$end\n";

  // Merges the buses' changes in time order, one timestamp per moment.
  uint64_t Last = Begin;
  for (;;) {
    uint64_t Time = std::numeric_limits<uint64_t>::max();
    for (size_t Bus = 0; Bus < Buses.size(); Bus++) {
      const auto &Levels = Buses[Bus].Wire->Levels();
      if (Next[Bus] < Levels.size()) Time = std::min(Time, Levels[Next[Bus]].Time);
    }
    if (Time == std::numeric_limits<uint64_t>::max()) break;
    bool Stamped = false;
    for (size_t Bus = 0; Bus < Buses.size(); Bus++) {
      const auto &Levels = Buses[Bus].Wire->Levels();
      if (Next[Bus] >= Levels.size() || Levels[Next[Bus]].Time != Time) continue;
      const BUS_LEVELS &Change = Levels[Next[Bus]++];
      if (!Stamped && (Change.Scl != Now[Bus].Scl || Change.Sda != Now[Bus].Sda)) {
        Out << '#' << std::max(Time, Begin) * SIM_NANOSECONDS_PER_TICK << '\n';
        Stamped = true;
      }
      if (Change.Scl != Now[Bus].Scl)
        Out << (Change.Scl ? '1' : '0') << Identifier(2 * Bus) << '\n';
      if (Change.Sda != Now[Bus].Sda) {
        Out << (Change.Sda ? '1' : '0') << Identifier(2 * Bus + 1) << '\n';
      }
      Now[Bus] = Change;
    }
    Last = std::max(Last, Time);
  }
  if (EndTick > Last) Out << '#' << EndTick * SIM_NANOSECONDS_PER_TICK << '\n';
}
