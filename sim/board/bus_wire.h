// SPDX-License-Identifier: MIT
// What a controller model's bus engine put on the wire: the SCL and SDA levels over simulated
// time, the bus conditions and bytes a logic analyser would decode from them, and one record per
// transaction (START to STOP) for code that needs to know what reached the bus.
//
// Public interface (read through DwI2cControllerModel::Wire()):
//   - Levels(): every change of SCL or SDA, in time order, for waveform files;
//   - Events(): START, repeated START, address byte, data byte, ACK/NACK, STOP with their times;
//   - Transactions(): per START-to-STOP transaction, the addresses sent (and whether anything
//     acknowledged them) and the bytes moved with their acknowledge bits. A transfer that
//     leaves no new transaction put nothing on the wire at all (no START was sent).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The board's simulated clock runs at this rate: a tick is 5 ns. With the controller's input
// clock at its default of two ticks per count (100 MHz), fast-mode counts of 193 high and 313
// low give 506 x 10 ns = 5.06 us per SCL period, 198 kHz.
constexpr uint64_t SIM_TICKS_PER_SECOND = 200000000;
constexpr uint64_t SIM_NANOSECONDS_PER_TICK = 1000000000 / SIM_TICKS_PER_SECOND;

// Bit timing in ticks: SCL low and high time, and the delay from SCL falling to SDA changing.
struct BUS_TIMING {
  uint64_t Low = 1;
  uint64_t High = 1;
  uint64_t Hold = 0;
  uint64_t Period() const { return Low + High; }
};

// Both lines from Time on.
struct BUS_LEVELS {
  uint64_t Time;
  bool Scl;
  bool Sda;
  bool operator==(const BUS_LEVELS &) const = default;
};

struct BUS_EVENT {
  enum KIND : uint8_t { Start, RepeatedStart, Address, Data, Ack, Nack, Stop };
  KIND Kind;
  uint64_t Time;  // START/Sr: SDA falls; STOP: SDA rises; bytes and ACK/NACK: first SCL rise
  uint8_t Byte;   // Address: the address byte (address << 1 | R/W); Data: the byte
  bool operator==(const BUS_EVENT &) const = default;
};
// "S", "Sr", "0x50 W", "0x50 R", "0xAB", "A", "N", "P".
std::string FormatBusEvent(const BUS_EVENT &Event);

struct BUS_BYTE {
  uint8_t Value;
  bool Acknowledged;  // by the target for written bytes, by the controller for read bytes
  bool operator==(const BUS_BYTE &) const = default;
};

// One START or repeated START: the address it sent and what followed until the next one.
struct BUS_PHASE {
  uint8_t Address;  // 7-bit
  bool Read;
  bool Acknowledged;  // whether any target answered the address
  std::vector<BUS_BYTE> Bytes;
  bool operator==(const BUS_PHASE &) const = default;
};

struct BUS_TRANSACTION {
  uint64_t StartTime = 0;
  uint64_t StopTime = 0;  // valid once Stopped
  bool Stopped = false;
  bool Aborted = false;  // the controller gave up on a NACK (transmit abort) and sent STOP
  std::vector<BUS_PHASE> Phases;
};

class BusWire {
 public:
  // How long a START (SDA falls a low time after the bus was seen free, SCL a high time later),
  // a repeated START (SDA released while SCL is low, SCL high for a high time, SDA falls, SCL
  // a high time later) and a STOP (SDA low while SCL is low, SCL high, SDA rises a high time
  // later) take on the wire.
  static uint64_t StartLength(const BUS_TIMING &Timing, bool Repeated) {
    return Timing.Period() + (Repeated ? Timing.High : 0);
  }
  static uint64_t StopLength(const BUS_TIMING &Timing) { return Timing.Period(); }
  static uint64_t ByteLength(const BUS_TIMING &Timing) { return 9 * Timing.Period(); }

  // A START, or a repeated START within a transaction, from At; returns when SCL has fallen
  // and the address byte can begin.
  uint64_t Start(uint64_t At, const BUS_TIMING &Timing, bool Repeated);
  // Nine SCL periods from At: eight bits MSB first, then the acknowledge bit (SDA low for
  // ACK). An address byte opens a phase of the transaction. Returns the byte's end.
  uint64_t Byte(uint64_t At, const BUS_TIMING &Timing, uint8_t Value, bool Acknowledged,
                bool IsAddress);
  // A STOP from At, closing the transaction; returns when SDA has risen.
  uint64_t Stop(uint64_t At, const BUS_TIMING &Timing);
  // When the last change recorded so far happened; nothing new starts before it.
  uint64_t FreeAt() const { return LastTime; }
  // The transaction under way ends in a transmit abort.
  void MarkAborted() {
    if (Open && Recording && !TransactionList.empty()) TransactionList.back().Aborted = true;
  }
  // Something outside the controller holds SDA low, or lets it go.
  void HoldSda(uint64_t Time, bool Low);

  // Both lines when the record began (power-on or the last Clear), and every change since.
  BUS_LEVELS InitialLevels() const { return Initial; }
  const std::vector<BUS_LEVELS> &Levels() const { return LevelList; }
  const std::vector<BUS_EVENT> &Events() const { return EventList; }
  const std::vector<BUS_TRANSACTION> &Transactions() const { return TransactionList; }
  bool TransactionOpen() const { return Open; }
  // Off, nothing more is kept (long runs); the lines and the transaction state still follow.
  void SetRecording(bool On) { Recording = On; }
  // Forgets what was recorded; a transaction under way is recorded from its next phase.
  void Clear(uint64_t Now);
  // Forgets the line changes before Before (a VCD stream took them), every event, and every
  // transaction but one under way, keeping the lines' start, so that a long session holds only
  // what its next command reads.
  void Forget(uint64_t Before);

 private:
  void Set(uint64_t Time, bool Scl, bool Sda);
  void SetScl(uint64_t Time, bool Level) { Set(Time, Level, SdaOut); }
  void SetSda(uint64_t Time, bool Level) { Set(Time, SclOut, Level); }
  void Note(BUS_EVENT::KIND Kind, uint64_t Time, uint8_t Value = 0);

  BUS_LEVELS Initial{0, true, true};
  std::vector<BUS_LEVELS> LevelList;
  std::vector<BUS_EVENT> EventList;
  std::vector<BUS_TRANSACTION> TransactionList;
  bool Recording = true;
  bool Open = false;
  bool SclOut = true, SdaOut = true;  // what the wire shows now
  bool SdaHeld = false;               // pulled low from outside, whatever is driven
  bool SdaDriven = true;
  uint64_t LastTime = 0;
};
