// SPDX-License-Identifier: MIT
#include "tests/common/i2c_timing_check.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// UM10204, characteristics of the SDA and SCL bus lines for Standard, Fast and Fast-mode Plus.
constexpr I2C_TIMING_LIMITS Limits[] = {
    {"standard", 100000, 4000, 4700, 4000, 4700, 3450, 250, 4000, 4700},
    {"fast", 400000, 600, 1300, 600, 600, 900, 100, 600, 1300},
    {"fast-plus", 1000000, 260, 500, 260, 260, 0, 50, 260, 500},
};

}  // namespace

// The enumerator's value is the row number, so the rows of the table must stay in the order of
// I2C_SPEED_MODE.
const I2C_TIMING_LIMITS &Um10204Limits(I2C_SPEED_MODE Mode) { return Limits[unsigned(Mode)]; }

void I2C_INTERVAL::Add(uint64_t Nanoseconds) {
  // Shortest starts at 0, which std::min would never leave, so the first value replaces it
  // outright.
  Shortest = Count == 0 ? Nanoseconds : std::min(Shortest, Nanoseconds);
  Longest = std::max(Longest, Nanoseconds);
  Count++;
}

I2cTimingMeter::I2cTimingMeter(uint64_t Time, bool Scl, bool Sda) : Scl(Scl), Sda(Sda) {
  // A record that begins with a line low is taken to begin inside a transaction.
  InTransaction = !(Scl && Sda);
  // These are only placeholders, not edges. SeenFall and RiseInTransaction stay false until a real
  // edge comes, which keeps intervals from the start of the record out of the results.
  LastRise = LastFall = Time;
}

void I2cTimingMeter::Change(uint64_t Time, bool NewScl, bool NewSda) {
  // The order decides how a simultaneous change is read: SDA moving as SCL falls is a data change
  // with a hold of 0, not a START or STOP.
  if (NewScl != Scl) SclChange(Time, NewScl);
  if (NewSda != Sda) SdaChange(Time, NewSda);
}

void I2cTimingMeter::SclChange(uint64_t Time, bool Level) {
  Scl = Level;
  if (Level) {
    if (SeenFall) {
      const uint64_t Low = Time - LastFall;
      // A phase shorter than any before makes every earlier one a stretched one.
      if (Measured.Low.Count == 0 || Low < Measured.Low.Shortest) Measured.UnstretchedHdDat = {};
      // This must run before Low.Add, while Shortest still covers only the earlier phases. Low
      // phases of 5000, 4700, 4700 and 6000 ns with holds of 300, 200, 250 and 900 leave 200 and
      // 250: the second phase discards the 300, and the fourth is too long to count.
      if (DataChangedWhileLow && (Measured.Low.Count == 0 || Low <= Measured.Low.Shortest)) {
        Measured.UnstretchedHdDat.Add(PhaseHold);
      }
      Measured.Low.Add(Low);
    }
    // RiseInTransaction still describes the previous rise here. A STOP clears it, so the idle time
    // between two transactions is not taken for a clock period.
    if (RiseInTransaction) Measured.Period.Add(Time - LastRise);
    if (DataChangedWhileLow) Measured.SuDat.Add(Time - LastDataChange);
    DataChangedWhileLow = false;
    LastRise = Time;
    RiseInTransaction = InTransaction;
    return;
  }
  // For the first fall after an idle bus the flag is false, so the time the bus sat idle is not
  // counted as tHIGH.
  if (RiseInTransaction) Measured.High.Add(Time - LastRise);
  if (StartPending) Measured.HdSta.Add(Time - StartTime);
  StartPending = false;
  SeenFall = true;
  LastFall = Time;
}

void I2cTimingMeter::SdaChange(uint64_t Time, bool Level) {
  Sda = Level;
  if (!Scl) {
    // Data (or a release before a repeated START or STOP) may change only while SCL is low.
    if (SeenFall) {
      Measured.HdDat.Add(Time - LastFall);
      // The first change in a low phase replaces the hold left from the phase before; later ones
      // can only lengthen it.
      PhaseHold = DataChangedWhileLow ? std::max(PhaseHold, Time - LastFall) : Time - LastFall;
    }
    DataChangedWhileLow = true;
    LastDataChange = Time;
    return;
  }
  // SDA falling while SCL is high is a START, and a repeated one if no STOP came since the last.
  if (!Level) {
    if (InTransaction) {
      // Without a rise seen in this transaction, LastRise is no valid starting point for the setup
      // time.
      if (RiseInTransaction) Measured.SuSta.Add(Time - LastRise);
    } else if (SeenStop) {
      Measured.Buf.Add(Time - StopTime);
    }
    InTransaction = true;
    StartPending = true;
    StartTime = Time;
    return;
  }
  if (InTransaction && RiseInTransaction) Measured.SuSto.Add(Time - LastRise);
  InTransaction = false;
  // Cleared so that the next SCL edge does not measure tHIGH or a period across the STOP.
  RiseInTransaction = false;
  SeenStop = true;
  StopTime = Time;
}

I2C_TIMING MeasureBusWire(const BusWire &Wire) {
  const BUS_LEVELS First = Wire.InitialLevels();
  I2cTimingMeter Meter(First.Time * SIM_NANOSECONDS_PER_TICK, First.Scl, First.Sda);
  for (const BUS_LEVELS &Levels : Wire.Levels()) {
    Meter.Change(Levels.Time * SIM_NANOSECONDS_PER_TICK, Levels.Scl, Levels.Sda);
  }
  return Meter.Timing();
}

I2C_TIMING MeasureVcd(const std::string &Path) {
  std::ifstream File(Path);
  std::string SclCode, SdaCode;
  bool Scl = true, Sda = true, Dated = false;
  uint64_t Time = 0;
  std::unique_ptr<I2cTimingMeter> Meter;
  // The levels at the end of each time step are what the lines show from that time on.
  auto Flush = [&] {
    if (!Dated) return;
    // The first dated step sets the starting levels, so they are not measured as edges.
    if (Meter == nullptr) {
      Meter = std::make_unique<I2cTimingMeter>(Time, Scl, Sda);
    } else {
      Meter->Change(Time, Scl, Sda);
    }
  };
  for (std::string Line; std::getline(File, Line);) {
    std::istringstream Words(Line);
    std::string First;
    Words >> First;
    if (First == "$var") {
      std::string Type, Width, Code, Name;
      Words >> Type >> Width >> Code >> Name;
      // Only the first scl wire is taken, and likewise the first sda; later buses in the file are
      // ignored.
      if (Name == "scl" && SclCode.empty()) SclCode = Code;
      if (Name == "sda" && SdaCode.empty()) SdaCode = Code;
    } else if (!First.empty() && First[0] == '#') {
      // The levels gathered so far belong to the old time, so they are handed on before Time
      // moves.
      Flush();
      // The number is used as nanoseconds as it stands; the file's $timescale is not read.
      Time = std::stoull(First.substr(1));
      // A scalar change such as "1!" is the new level followed by the wire's code. Other values,
      // such as x or z, leave the level as it was.
      Dated = true;
    } else if (First.size() >= 2 && (First[0] == '0' || First[0] == '1')) {
      const std::string Code = First.substr(1);
      if (Code == SclCode) Scl = First[0] == '1';
      if (Code == SdaCode) Sda = First[0] == '1';
    }
  }
  // No further time mark follows the last step, so it is handed on here.
  Flush();
  return Meter == nullptr ? I2C_TIMING{} : Meter->Timing();
}

std::vector<std::string> I2cTimingViolations(const I2C_TIMING &Measured,
                                             const I2C_TIMING_LIMITS &Limits,
                                             I2C_TIMING_EXPECT Expect) {
  std::vector<std::string> Found;
  auto Minimum = [&](const char *Name, const I2C_INTERVAL &Interval, uint64_t Least,
                     bool Required) {
    if (Interval.Count == 0) {
      if (Required) Found.push_back(std::string(Name) + " not seen");
      return;
    }
    if (Interval.Shortest < Least) {
      Found.push_back(std::string(Name) + " " + std::to_string(Interval.Shortest) + " ns < " +
                      std::to_string(Least) + " ns");
    }
  };
  // Rounded up so that a period just short of the limit is caught: 400000 Hz gives 2500 ns
  // exactly, while 300000 Hz would give 3334, not 3333.
  const uint64_t ShortestPeriod = (1000000000 + Limits.MaxHertz - 1) / Limits.MaxHertz;
  Minimum("SCL period", Measured.Period, ShortestPeriod, true);
  Minimum("tLOW", Measured.Low, Limits.Low, true);
  Minimum("tHIGH", Measured.High, Limits.High, true);
  Minimum("tHD;STA", Measured.HdSta, Limits.HdSta, true);
  Minimum("tSU;STA", Measured.SuSta, Limits.SuSta, Expect.RepeatedStart);
  Minimum("tSU;STO", Measured.SuSto, Limits.SuSto, true);
  Minimum("tBUF", Measured.Buf, Limits.Buf, Expect.TwoTransactions);
  Minimum("tSU;DAT", Measured.SuDat, Limits.SuDat, true);
  // With a least value of 0 this only demands that a data change was seen; the maximum is checked
  // below.
  Minimum("tHD;DAT", Measured.HdDat, 0, true);
  const I2C_INTERVAL &Hold = Measured.UnstretchedHdDat;
  if (Limits.HdDatMax != 0 && Hold.Count != 0 && Hold.Longest > Limits.HdDatMax) {
    Found.push_back("tHD;DAT " + std::to_string(Hold.Longest) + " ns > " +
                    std::to_string(Limits.HdDatMax) + " ns");
  }
  return Found;
}
