// SPDX-License-Identifier: MIT
#include "sim/board/vcd_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string_view>

namespace {

// Identifier codes are printable characters: bus N has 2N ('!' + 2N) for scl and the next one
// for sda, then two-character codes once the single ones run out.
std::string Identifier(size_t Index) {
  // The 94 codes run from '!' (33) to '~' (126).
  constexpr size_t First = 33, Count = 94;
  std::string Code;
  do {
    Code += char(First + Index % Count);
    Index /= Count;
  } while (Index-- != 0);
  return Code;
}

// Identifiers follow a bus's position in Buses, so the changes written after this must use the
// same order or be renamed. The initial levels are dumped here because later output holds only
// differences from them.
void WriteHeader(std::ostream &Out, const std::vector<VCD_BUS> &Buses, uint64_t Begin) {
  Out << "$version i2c-board simulated bus $end\n";
  Out << "$timescale 1 ns $end\n";
  for (size_t Bus = 0; Bus < Buses.size(); Bus++) {
    Out << "$scope module " << Buses[Bus].Name << " $end\n";
    Out << "$var wire 1 " << Identifier(2 * Bus) << " scl $end\n";
    Out << "$var wire 1 " << Identifier(2 * Bus + 1) << " sda $end\n";
    Out << "$upscope $end\n";
  }
  Out << "$enddefinitions $end\n";
  Out << '#' << Begin * SIM_NANOSECONDS_PER_TICK << "\n$dumpvars\n";
  for (size_t Bus = 0; Bus < Buses.size(); Bus++) {
    const BUS_LEVELS Initial = Buses[Bus].Wire->InitialLevels();
    Out << (Initial.Scl ? '1' : '0') << Identifier(2 * Bus) << '\n';
    Out << (Initial.Sda ? '1' : '0') << Identifier(2 * Bus + 1) << '\n';
  }
  Out << "$end\n";
}

uint64_t EarliestStart(const std::vector<VCD_BUS> &Buses) {
  uint64_t Begin = std::numeric_limits<uint64_t>::max();
  for (const VCD_BUS &Bus : Buses) Begin = std::min(Begin, Bus.Wire->InitialLevels().Time);
  // With no buses the minimum would stay at the largest value, so 0 is returned instead.
  return Buses.empty() ? 0 : Begin;
}

}  // namespace

// Merges the buses' changes before Before in time order, one time stamp per moment.
void VCD_CHANGES::Write(std::string &Out, const std::vector<VCD_BUS> &Buses, uint64_t Before) {
  // The first call starts from the initial levels. Later calls keep the levels reached so far, so
  // a change is compared across calls.
  if (Now.size() != Buses.size()) {
    for (size_t Bus = Now.size(); Bus < Buses.size(); Bus++) {
      Now.push_back(Buses[Bus].Wire->InitialLevels());
    }
  }
  // Reading starts at the front of each wire's list on every call, so a repeated call expects
  // lists without the changes already written.
  std::vector<size_t> Next(Buses.size(), 0);
  for (;;) {
    // The largest value stands for "no change left" and ends the loop.
    uint64_t Time = std::numeric_limits<uint64_t>::max();
    for (size_t Bus = 0; Bus < Buses.size(); Bus++) {
      const auto &Levels = Buses[Bus].Wire->Levels();
      if (Next[Bus] < Levels.size()) Time = std::min(Time, Levels[Next[Bus]].Time);
    }
    if (Time == std::numeric_limits<uint64_t>::max() || Time >= Before) break;
    bool Stamped = false;
    for (size_t Bus = 0; Bus < Buses.size(); Bus++) {
      const auto &Levels = Buses[Bus].Wire->Levels();
      if (Next[Bus] >= Levels.size() || Levels[Next[Bus]].Time != Time) continue;
      const BUS_LEVELS &Change = Levels[Next[Bus]++];
      // The stamp waits for a real difference, so an entry that repeats the current levels prints
      // nothing.
      if (!Stamped && (Change.Scl != Now[Bus].Scl || Change.Sda != Now[Bus].Sda)) {
        Out += '#';
        // No stamp may fall before the header's starting time.
        Out += std::to_string(std::max(Time, Begin) * SIM_NANOSECONDS_PER_TICK);
        Out += '\n';
        Stamped = true;
      }
      if (Change.Scl != Now[Bus].Scl) {
        Out += Change.Scl ? '1' : '0';
        Out += Identifier(2 * Bus);
        Out += '\n';
      }
      if (Change.Sda != Now[Bus].Sda) {
        Out += Change.Sda ? '1' : '0';
        Out += Identifier(2 * Bus + 1);
        Out += '\n';
      }
      Now[Bus] = Change;
    }
    // Last moves on even when the moment printed nothing.
    Last = std::max(Last, Time);
  }
}

void WriteVcd(std::ostream &Out, const std::vector<VCD_BUS> &Buses, uint64_t EndTick) {
  const uint64_t Begin = EarliestStart(Buses);
  WriteHeader(Out, Buses, Begin);
  VCD_CHANGES Changes{Begin, Begin, {}};
  std::string Text;
  Changes.Write(Text, Buses, std::numeric_limits<uint64_t>::max());
  Out << Text;
  // A closing stamp makes the final levels last until EndTick.
  if (EndTick > Changes.Last) Out << '#' << EndTick * SIM_NANOSECONDS_PER_TICK << '\n';
}

VcdStream::VcdStream(std::vector<VCD_BUS> Buses)
    : Buses(std::move(Buses)), Carried(this->Buses.size(), false), Spool(std::tmpfile()) {
  SpoolFailed = Spool == nullptr;
}

VcdStream::~VcdStream() {
  if (Spool != nullptr) std::fclose(Spool);
}

void VcdStream::Take(uint64_t Before) {
  for (size_t Bus = 0; Bus < Buses.size(); Bus++) {
    const auto &Levels = Buses[Bus].Wire->Levels();
    // Marks buses with at least one recorded change; Finish leaves the others out.
    if (!Levels.empty() && Levels.front().Time < Before) Carried[Bus] = true;
  }
  std::string Text;
  Changes.Write(Text, Buses, Before);
  // A failure sticks: after one short write nothing more is spooled, and Finish returns false.
  if (!SpoolFailed && std::fwrite(Text.data(), 1, Text.size(), Spool) != Text.size()) {
    SpoolFailed = true;
  }
}

bool VcdStream::Finish(std::ostream &Out, uint64_t EndTick) {
  Take(std::numeric_limits<uint64_t>::max());
  // The buses shown, and the identifier each one's changes were spooled under.
  std::vector<VCD_BUS> Shown;
  // An empty entry means the bus is not shown. If only the third of three buses changed, its codes
  // for indexes 4 and 5 become those for 0 and 1.
  std::vector<std::string> Renamed(2 * Buses.size());
  for (size_t Bus = 0; Bus < Buses.size(); Bus++) {
    if (!Carried[Bus]) continue;
    Renamed[2 * Bus] = Identifier(2 * Shown.size());
    Renamed[2 * Bus + 1] = Identifier(2 * Shown.size() + 1);
    Shown.push_back(Buses[Bus]);
  }
  // When no bus changed, the first is still shown with its initial levels.
  if (Shown.empty() && !Buses.empty()) Shown.push_back(Buses.front());
  const uint64_t Begin = EarliestStart(Shown);
  WriteHeader(Out, Shown, Begin);
  // SpoolFailed is tested first, which keeps a null Spool from the calls after it. The header is
  // already in Out when this returns false.
  if (SpoolFailed || std::fflush(Spool) != 0 || std::fseek(Spool, 0, SEEK_SET) != 0) return false;
  // The spool can be copied unaltered only if no stamp needs raising to Begin and every shown bus
  // keeps its identifiers.
  bool Same = Begin == 0;
  for (size_t Code = 0; Code < Renamed.size(); Code++) {
    Same = Same && (Renamed[Code].empty() || Renamed[Code] == Identifier(Code));
  }
  std::vector<char> Chunk(1 << 20);
  if (Same) {
    while (const size_t Read = std::fread(Chunk.data(), 1, Chunk.size(), Spool)) {
      Out.write(Chunk.data(), std::streamsize(Read));
    }
  } else {
    std::map<std::string, std::string, std::less<>> Codes;
    for (size_t Code = 0; Code < Renamed.size(); Code++) Codes[Identifier(Code)] = Renamed[Code];
    // getline allocates this buffer and grows it as needed, so it is freed once after the loop.
    char *Line = nullptr;
    size_t Room = 0;
    ssize_t Length;
    while ((Length = getline(&Line, &Room, Spool)) > 0) {
      // Drops the newline that ends every spooled line.
      std::string_view Text(Line, size_t(Length) - 1);
      // '#' can also occur in an identifier, but a value line starts with 0 or 1, so the first
      // character decides.
      if (Text[0] == '#') {
        Out << '#'
            << std::max<uint64_t>(std::strtoull(Line + 1, nullptr, 10),
                                  Begin * SIM_NANOSECONDS_PER_TICK)
            << '\n';
      } else {
        // The lookup finds an entry because spooled codes come from the same Identifier numbering.
        Out << Text[0] << Codes.find(Text.substr(1))->second << '\n';
      }
    }
    std::free(Line);
  }
  // A zero from fread or a failed getline can mean the end or an error; this tells them apart.
  if (std::ferror(Spool)) return false;
  if (EndTick > std::max(Changes.Last, Begin))
    Out << '#' << EndTick * SIM_NANOSECONDS_PER_TICK << '\n';
  return true;
}
