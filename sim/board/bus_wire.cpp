// SPDX-License-Identifier: MIT
#include "sim/board/bus_wire.h"

#include <algorithm>
#include <cstdio>

namespace {
// Turns controller operations into SCL and SDA level changes and, while recording is on, into
// decoded events and per-transaction records. Start, Byte and Stop each begin at the later of the
// requested time and LastTime, drive the lines through Set, and return LastTime, so a caller
// chains them by passing one result to the next. The line levels and the open flag are kept up
// even with recording off.
constexpr unsigned BitsPerByte = 9;  // eight data bits and the acknowledge
}

std::string FormatBusEvent(const BUS_EVENT &Event) {
  char Text[16];
  switch (Event.Kind) {
    case BUS_EVENT::Start:
      return "S";
    case BUS_EVENT::RepeatedStart:
      return "Sr";
    case BUS_EVENT::Address:
      // The R/W flag is bit 0 of the byte, so 0xA1 prints as "0x50 R".
      std::snprintf(Text, sizeof Text, "0x%02X %c", Event.Byte >> 1, (Event.Byte & 1) ? 'R' : 'W');
      return Text;
    case BUS_EVENT::Data:
      std::snprintf(Text, sizeof Text, "0x%02X", Event.Byte);
      return Text;
    case BUS_EVENT::Ack:
      return "A";
    case BUS_EVENT::Nack:
      return "N";
    case BUS_EVENT::Stop:
      return "P";
  }
  return "?";
}

void BusWire::Set(uint64_t Time, bool Scl, bool Sda) {
  SdaDriven = Sda;
  const bool SdaLevel = Sda && !SdaHeld;
  Time = std::max(Time, LastTime);
  LastTime = Time;
  // LastTime has already moved, so even a call that changes no level pushes back the earliest time
  // of the next change.
  if (Scl == SclOut && SdaLevel == SdaOut) return;
  SclOut = Scl;
  SdaOut = SdaLevel;
  if (!Recording) return;
  // Changes on the same tick collapse into one entry, the last one winning, so times in LevelList
  // strictly increase.
  if (!LevelList.empty() && LevelList.back().Time == Time) {
    LevelList.back() = {Time, Scl, SdaLevel};
  } else {
    LevelList.push_back({Time, Scl, SdaLevel});
  }
}

void BusWire::Note(BUS_EVENT::KIND Kind, uint64_t Time, uint8_t Value) {
  if (Recording) EventList.push_back({Kind, std::max(Time, LastTime), Value});
}

uint64_t BusWire::Start(uint64_t At, const BUS_TIMING &Timing, bool Repeated) {
  const uint64_t Begin = std::max(At, LastTime);
  const bool RepeatedStart = Repeated && Open;
  if (RepeatedStart) {
    // SDA must rise while SCL is low, since a rise under a high SCL is a STOP. With Low 10, High 6
    // and Hold 2, SDA rises at +2, SCL at +10, SDA falls at +16 and SCL at +22.
    SetSda(Begin + Timing.Hold, true);
    SetScl(Begin + Timing.Low, true);
    SetSda(Begin + Timing.Period(), false);
    Note(BUS_EVENT::RepeatedStart, LastTime);
  } else {
    Set(Begin, true, true);
    SetSda(Begin + Timing.Low, false);
    Note(BUS_EVENT::Start, LastTime);
    if (Recording) {
      TransactionList.push_back({});
      TransactionList.back().StartTime = LastTime;
    }
    Open = true;
  }
  SetScl(Begin + StartLength(Timing, RepeatedStart), false);
  return LastTime;
}

uint64_t BusWire::Byte(uint64_t At, const BUS_TIMING &Timing, uint8_t Value, bool Acknowledged,
                       bool IsAddress) {
  const uint64_t Begin = std::max(At, LastTime);
  if (!Recording) {
    // Nothing is kept, so only where the lines end up matters: SCL low after the acknowledge
    // bit, SDA at that bit's level, the latest change as the bit by bit steps below leave them.
    const bool Level = Acknowledged ? false : !SdaHeld;
    SclOut = false;
    SdaOut = SdaDriven = Level;
    LastTime = std::max({LastTime, Begin + ByteLength(Timing),
                         Begin + (BitsPerByte - 1) * Timing.Period() + Timing.Hold});
    return LastTime;
  }
  for (unsigned Bit = 0; Bit < BitsPerByte; Bit++) {
    const uint64_t Cell = Begin + Bit * Timing.Period();
    const bool Level = Bit < 8 ? ((Value >> (7 - Bit)) & 1) != 0 : !Acknowledged;
    SetScl(Cell, false);
    SetSda(Cell + Timing.Hold, Level);
    SetScl(Cell + Timing.Low, true);
    // SCL has just risen, so LastTime is the rise that stamps the event.
    if (Bit == 0) Note(IsAddress ? BUS_EVENT::Address : BUS_EVENT::Data, LastTime, Value);
    if (Bit == 8) Note(Acknowledged ? BUS_EVENT::Ack : BUS_EVENT::Nack, LastTime);
  }
  SetScl(Begin + ByteLength(Timing), false);
  if (Recording && !TransactionList.empty()) {
    std::vector<BUS_PHASE> &Phases = TransactionList.back().Phases;
    if (IsAddress) {
      Phases.push_back({uint8_t(Value >> 1), (Value & 1) != 0, Acknowledged, {}});
    } else if (!Phases.empty()) {
      Phases.back().Bytes.push_back({Value, Acknowledged});
    }
  }
  return LastTime;
}

uint64_t BusWire::Stop(uint64_t At, const BUS_TIMING &Timing) {
  const uint64_t Begin = std::max(At, LastTime);
  // SDA is first brought low under a low SCL, so that its later rise under a high SCL forms the
  // STOP.
  SetScl(Begin, false);
  SetSda(Begin + Timing.Hold, false);
  SetScl(Begin + Timing.Low, true);
  SetSda(Begin + StopLength(Timing), true);
  Note(BUS_EVENT::Stop, LastTime);
  // Without the Open test, a STOP outside a transaction would overwrite the end time of the last
  // finished record.
  if (Open && Recording && !TransactionList.empty()) {
    TransactionList.back().Stopped = true;
    TransactionList.back().StopTime = LastTime;
  }
  Open = false;
  return LastTime;
}

void BusWire::HoldSda(uint64_t Time, bool Low) {
  SdaHeld = Low;
  Set(Time, SclOut, SdaDriven);
}

void BusWire::Forget(uint64_t Before) {
  LevelList.erase(LevelList.begin(), std::find_if(LevelList.begin(), LevelList.end(),
                                                  [Before](const BUS_LEVELS &Levels) {
                                                    return Levels.Time >= Before;
                                                  }));
  EventList.clear();
  // Only the last record can still be under way.
  const size_t Kept = Open && !TransactionList.empty() ? 1 : 0;
  TransactionList.erase(TransactionList.begin(), TransactionList.end() - Kept);
}

void BusWire::Clear(uint64_t Now) {
  Initial = {std::max(Now, LastTime), SclOut, SdaOut};
  LevelList.clear();
  EventList.clear();
  TransactionList.clear();
}
