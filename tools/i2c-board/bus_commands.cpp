// SPDX-License-Identifier: MIT
#include "tools/i2c-board/bus_commands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "include/efi_i2c.h"
#include "include/efi_status.h"
#include "tools/common/status_names.h"

namespace {

// Carries out the tool's bus commands on an I2C_HOST_PROTOCOL and prints their results in the
// layouts of i2c-tools. Dump, get, set and detect build their transactions with WriteRead, or
// Write for a lone write, which fill a RequestPacket and pass it to Send; TransferCommand fills
// its own packet from the message list. Packets hold pointers, not bytes, so the buffers must
// outlive the Send. Results go to Out; a driver failure goes through Failed to Err and becomes
// exit status 1. FunctionalityCommand prints a fixed table without touching the bus, and
// SpeedCommand calls the protocol's frequency functions.
constexpr unsigned GridRowLength = 16;
constexpr unsigned WordRowLength = 8;
constexpr unsigned BlockLength = 32;  // an I2C block read of i2cdump

// A request packet with room for any number of operations.
class RequestPacket {
 public:
  // One 64-bit word holds the operation count and two hold an operation (flags and length, then
  // the buffer pointer), so two operations take 5 words. A count of 0 still gets room for one,
  // because the packet struct itself declares one. The uint64_t storage also gives the alignment
  // the struct needs.
  explicit RequestPacket(size_t Count) : Words(1 + 2 * (Count == 0 ? 1 : Count)) {
    Words[0] = Count;
  }
  // Index is not checked against the count given to the constructor; it must stay below it.
  EFI_I2C_OPERATION &Operation(size_t Index) { return Get()->Operation[Index]; }
  EFI_I2C_REQUEST_PACKET *Get() { return (EFI_I2C_REQUEST_PACKET *)Words.data(); }

 private:
  std::vector<uint64_t> Words;
};

EFI_STATUS Send(I2C_HOST_PROTOCOL *Bus, uint8_t Address, RequestPacket &Packet) {
  return Bus->Transfer(Bus, Address, Packet.Get());
}

// One transfer: the bytes written (if any), then Read filled (if it has room).
EFI_STATUS WriteRead(I2C_HOST_PROTOCOL *Bus, uint8_t Address, std::vector<uint8_t> Written,
                     std::vector<uint8_t> &Read) {
  // An empty vector adds no operation: a pointer byte plus a read buffer makes 2, a lone read 1.
  const size_t Count = (Written.empty() ? 0 : 1) + (Read.empty() ? 0 : 1);
  RequestPacket Packet(Count);
  size_t Index = 0;
  // Index moves on only when an operation is stored, so a read without a write lands in slot 0.
  // Written is a by-value copy, which supplies a writable pointer that stays good until Send
  // returns.
  if (!Written.empty()) Packet.Operation(Index++) = {0, UINT32(Written.size()), Written.data()};
  if (!Read.empty()) Packet.Operation(Index++) = {I2C_FLAG_READ, UINT32(Read.size()), Read.data()};
  return Send(Bus, Address, Packet);
}

EFI_STATUS Write(I2C_HOST_PROTOCOL *Bus, uint8_t Address, std::vector<uint8_t> Written) {
  std::vector<uint8_t> None;
  return WriteRead(Bus, Address, std::move(Written), None);
}

// Returns the exit status itself, so a command can report and leave in one statement.
int Failed(std::ostream &Err, const std::string &What, EFI_STATUS Status,
           const std::string &Why = "") {
  Err << "i2c-board: " << What << " failed: " << StatusText(Status) << Why << "\n";
  return 1;
}

std::string Hex(unsigned Value, const char *Format) {
  char Text[16];
  std::snprintf(Text, sizeof Text, Format, Value);
  return Text;
}

// The part of the report after the status, saying why a failed probe is the controller's.
std::string WhyNotEmpty(WIRE_SEEN Seen) {
  switch (Seen) {
    case WIRE_SEEN::Nothing:
      return " (nothing reached the wire)";
    case WIRE_SEEN::AddressAcknowledged:
      return " (the address was acknowledged)";
    case WIRE_SEEN::AddressNotAcknowledged:
      return " (the address was not acknowledged)";
  }
  return "";
}

// The values of a dump, read in ascending register order until the first failure.
struct DUMP_VALUES {
  // Wider than a byte because word mode stores 16-bit values here.
  std::array<unsigned, 256> Value{};
  unsigned ReadUpTo = 0;  // registers below this one were read
};

EFI_STATUS ReadDumpValues(I2C_HOST_PROTOCOL *Bus, const DUMP_REQUEST &Request,
                          DUMP_VALUES &Values) {
  // Set before any access, so that if the first one fails the caller names First and prints no
  // row.
  Values.ReadUpTo = Request.First;
  // Computed as unsigned: with Last at 0xFF the end is 256, which a uint8_t would wrap to 0.
  const unsigned End = unsigned(Request.Last) + 1;
  if (Request.Mode == ACCESS_MODE::Consecutive) {
    // Sets the target's register pointer once; the reads below carry no register and rely on the
    // target advancing by itself.
    EFI_STATUS Status = Write(Bus, Request.Address, {Request.First});
    if (Status != EFI_SUCCESS) return Status;
  }
  while (Values.ReadUpTo < End) {
    const unsigned Register = Values.ReadUpTo;
    // The length is cut at the end of the range: in block mode 0x00 to 0x2f is read as 32 and then
    // 16 bytes, and in EvenWords mode a range ending on an even register closes with a single
    // byte. EvenWords reads stay on even registers only if First is even.
    const unsigned Length = Request.Mode == ACCESS_MODE::Block
                                ? std::min(BlockLength, End - Register)
                            : Request.Mode == ACCESS_MODE::Word ? 2
                            // A word read at an even register gives it and the next one.
                            : Request.Mode == ACCESS_MODE::EvenWords ? std::min(2u, End - Register)
                                                                     : 1;
    std::vector<uint8_t> Read(Length);
    std::vector<uint8_t> Pointer;
    if (Request.Mode != ACCESS_MODE::Consecutive) Pointer.push_back(uint8_t(Register));
    EFI_STATUS Status = WriteRead(Bus, Request.Address, Pointer, Read);
    if (Status != EFI_SUCCESS) return Status;
    // Word mode reads two bytes but moves on by one register, so neighbouring words overlap. The
    // low byte comes first: 0x34, 0x12 is stored as 0x1234.
    if (Request.Mode == ACCESS_MODE::Word) {
      Values.Value[Register] = Read[0] | unsigned(Read[1]) << 8;
      Values.ReadUpTo++;
      continue;
    }
    for (uint8_t Byte : Read) Values.Value[Values.ReadUpTo++] = Byte;
  }
  return EFI_SUCCESS;
}

// The table's rows that were read whole, in i2cdump's layout; registers outside the range blank.
std::string DumpTable(const DUMP_REQUEST &Request, const DUMP_VALUES &Values) {
  const bool Words = Request.Mode == ACCESS_MODE::Word;
  const unsigned RowLength = Words ? WordRowLength : GridRowLength;
  std::string Table = Words ? "     0,8  1,9  2,a  3,b  4,c  5,d  6,e  7,f\n"
                            : "     0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f"
                              "    0123456789abcdef\n";
  // The first row is rounded down to a multiple of the row length: First 0x13 starts at row 0x10,
  // with the three cells before it blank.
  for (unsigned Row = Request.First - Request.First % RowLength; Row <= Request.Last;
       Row += RowLength) {
    const unsigned RowEnd = std::min(Row + RowLength - 1, unsigned(Request.Last));
    // A row cut short by a failure is left out whole. With a range to 0xff and a failure at 0x18,
    // ReadUpTo is 0x18: row 0x00 ends at 0x0f and is printed, row 0x10 ends at 0x1f and stops the
    // table.
    if (RowEnd >= Values.ReadUpTo) break;
    Table += Hex(Row, "%02x: ");
    std::string Text;
    for (unsigned Register = Row; Register < Row + RowLength; Register++) {
      const bool Shown = Register >= Request.First && Register <= Request.Last;
      const unsigned Value = Values.Value[Register];
      if (Words) {
        Table += Shown ? Hex(Value, "%04x ") : "     ";
        continue;
      }
      Table += Shown ? Hex(Value, "%02x ") : "   ";
      // Only 0x20 to 0x7e show as characters; other bytes become a dot, so control codes never
      // reach the terminal.
      Text += !Shown ? ' ' : Value >= 0x20 && Value < 0x7F ? char(Value) : '.';
    }
    // i2cdump's cells each end in a blank, the last one of a row too.
    Table += Words ? "\n" : "   " + Text + "\n";
  }
  return Table;
}

std::string ByteList(const std::vector<uint8_t> &Bytes) {
  std::string Line;
  for (uint8_t Byte : Bytes) Line += (Line.empty() ? "" : " ") + Hex(Byte, "0x%02x");
  return Line;
}

}  // namespace

int DetectCommand(I2C_HOST_PROTOCOL *Bus, const DETECT_REQUEST &Request, std::ostream &Out,
                  std::ostream &Err) {
  std::string Grid = "     0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f\n";
  for (unsigned Row = 0; Row < 0x80; Row += GridRowLength) {
    std::string Line = Hex(Row, "%02x: ");
    for (unsigned Address = Row; Address < Row + GridRowLength; Address++) {
      if (Address < Request.First || Address > Request.Last) {
        Line += "   ";
        continue;
      }
      std::vector<uint8_t> Byte(1);
      // Must come right before the probe, so that AfterProbe reports on this address and not on an
      // earlier one.
      Request.Wire.BeforeProbe();
      const EFI_STATUS Status = WriteRead(Bus, uint8_t(Address), {}, Byte);
      if (Status == EFI_SUCCESS) {
        Line += Hex(Address, "%02x ");
        continue;
      }
      const WIRE_SEEN Seen = Request.Wire.AfterProbe(uint8_t(Address));
      // Both conditions are needed: a device error alone may have another cause, and only the wire
      // record shows that the address went out and was not acknowledged.
      if (Status == EFI_DEVICE_ERROR && Seen == WIRE_SEEN::AddressNotAcknowledged) {
        Line += "-- ";
        continue;
      }
      // The address was not left unanswered: the controller, not the bus, is in trouble.
      Out << Grid;
      // Grid holds finished rows only, so the cells already probed in the failing row are not
      // printed; the message names the address where the scan stopped.
      return Failed(Err, "detect at " + Hex(Address, "0x%02x"), Status, WhyNotEmpty(Seen));
    }
    // As i2cdetect prints it: each cell, the last one too, ends in a blank.
    Grid += Line + "\n";
  }
  Out << Grid;
  return 0;
}

int TransferCommand(I2C_HOST_PROTOCOL *Bus, const std::vector<TransferMessage> &Messages,
                    bool Verbose, std::ostream &Out, std::ostream &Err) {
  // The buffers are all in place before the second loop takes pointers to them, and they live
  // until the output below, since the driver puts the read bytes there.
  std::vector<std::vector<uint8_t>> Buffers;
  RequestPacket Packet(Messages.size());
  for (size_t I = 0; I < Messages.size(); I++) {
    const TransferMessage &Message = Messages[I];
    Buffers.push_back(Message.Read ? std::vector<uint8_t>(Message.Length) : Message.Bytes);
  }
  for (size_t I = 0; I < Messages.size(); I++) {
    Packet.Operation(I) = {Messages[I].Read ? I2C_FLAG_READ : 0u, Messages[I].Length,
                           Buffers[I].empty() ? nullptr : Buffers[I].data()};
  }
  // Transfer takes one address for the whole packet, so the first message's is used: Messages must
  // not be empty and its entries must share that address.
  EFI_STATUS Status = Send(Bus, Messages.front().Address, Packet);
  if (Status != EFI_SUCCESS) {
    // The driver carries one message, or a write followed by a read; it refuses the rest.
    return Failed(Err, "transfer", Status,
                  Status == EFI_UNSUPPORTED && Messages.size() > 1
                      ? Messages.size() > 2
                            ? " (the driver carries at most two messages, a write then a read)"
                            : " (the driver carries two messages only as a write then a read)"
                      : "");
  }
  for (size_t I = 0; I < Messages.size(); I++) {
    const TransferMessage &Message = Messages[I];
    if (Verbose) {
      // i2ctransfer -v: every message, with its bytes when it has any.
      Out << "msg " << I << ": addr " << Hex(Message.Address, "0x%02x") << ", "
          << (Message.Read ? "read" : "write") << ", len " << Message.Length;
      if (Message.Length > 0) Out << ", buf " << ByteList(Buffers[I]);
      Out << "\n";
    } else if (Message.Read) {
      // Writes print nothing without Verbose; a read of length 0 still prints its empty line.
      Out << ByteList(Buffers[I]) << "\n";
    }
  }
  return 0;
}

int DumpCommand(I2C_HOST_PROTOCOL *Bus, const DUMP_REQUEST &Request, std::ostream &Out,
                std::ostream &Err) {
  DUMP_VALUES Values;
  const EFI_STATUS Status = ReadDumpValues(Bus, Request, Values);
  // Printed before the status is looked at, so the full rows read ahead of a failure are still
  // shown.
  Out << DumpTable(Request, Values);
  if (Status != EFI_SUCCESS) {
    // ReadUpTo is the first register not read: a block dump from 0x00 whose second block fails
    // reports 0x20.
    return Failed(Err, "dump at " + Hex(Values.ReadUpTo, "0x%02x"), Status);
  }
  return 0;
}

int GetCommand(I2C_HOST_PROTOCOL *Bus, const GET_REQUEST &Request, std::ostream &Out,
               std::ostream &Err) {
  // Without a register the read is one byte whatever the mode; Request.Length counts only in block
  // mode.
  const unsigned Length = !Request.Register                    ? 1
                          : Request.Mode == ACCESS_MODE::Word  ? 2
                          : Request.Mode == ACCESS_MODE::Block ? Request.Length
                                                               : 1;
  std::vector<uint8_t> Read(Length);
  std::vector<uint8_t> Pointer;
  // Left empty when there is no register, so WriteRead sends a plain read.
  if (Request.Register) Pointer.push_back(*Request.Register);
  EFI_STATUS Status = EFI_SUCCESS;
  if (Request.Mode == ACCESS_MODE::Consecutive && Request.Register) {
    // A write of the register alone, then a read on its own: two transactions.
    Status = Write(Bus, Request.Address, Pointer);
    if (Status == EFI_SUCCESS) Status = WriteRead(Bus, Request.Address, {}, Read);
  } else {
    // Pointer and read travel in one packet, so the register write and the read form a single
    // transaction.
    Status = WriteRead(Bus, Request.Address, Pointer, Read);
  }
  if (Status != EFI_SUCCESS) return Failed(Err, "get", Status);
  // The register test matters as much as the mode: without a register only one byte was read and
  // Read[1] would be out of range.
  if (Request.Register && Request.Mode == ACCESS_MODE::Word) {
    Out << Hex(Read[0] | unsigned(Read[1]) << 8, "0x%04x") << "\n";
  } else {
    Out << ByteList(Read) << "\n";
  }
  return 0;
}

int SetCommand(I2C_HOST_PROTOCOL *Bus, const SET_REQUEST &Request, std::ostream &Out,
               std::ostream &Err) {
  // A copy, because a mask rewrites the bytes below; from there on Data is what is sent and
  // compared.
  std::vector<uint8_t> Data = Request.Data;
  const bool Word = Request.Mode == ACCESS_MODE::Word;
  if (Request.Mask) {
    // Bits outside the mask keep what the register holds.
    std::vector<uint8_t> Old(Data.size());
    EFI_STATUS Status = WriteRead(Bus, Request.Address, {Request.Register}, Old);
    if (Status != EFI_SUCCESS) return Failed(Err, "set (reading the old value for -m)", Status);
    for (size_t I = 0; I < Data.size(); I++) {
      // Picks the mask byte matching data byte I, low byte first: mask 0x0ff0 gives 0xf0 and then
      // 0x0f. With a mask, Data may be no longer than an unsigned, or the shift would exceed its
      // width.
      const uint8_t MaskByte = uint8_t(*Request.Mask >> (8 * I));
      // Data 0xab with mask 0x0f over an old value of 0x52 gives 0x0b | 0x50 = 0x5b.
      Data[I] = uint8_t((Data[I] & MaskByte) | (Old[I] & ~MaskByte));
    }
  }
  // Register and data go out as one write; with no data this is the register byte alone.
  std::vector<uint8_t> Bytes = {Request.Register};
  Bytes.insert(Bytes.end(), Data.begin(), Data.end());
  EFI_STATUS Status = Write(Bus, Request.Address, Bytes);
  if (Status != EFI_SUCCESS) return Failed(Err, "set", Status);
  if (!Request.ReadBack) return 0;
  std::vector<uint8_t> Back(Data.size());
  Status = WriteRead(Bus, Request.Address, {Request.Register}, Back);
  if (Status != EFI_SUCCESS) return Failed(Err, "set (reading back)", Status);
  const auto Shown = [Word](const std::vector<uint8_t> &Value) {
    return Word ? Hex(Value[0] | unsigned(Value[1]) << 8, "0x%04x") : ByteList(Value);
  };
  // Compares whole bytes, including the bits kept from the old value, so a register with read-only
  // or self-clearing bits can mismatch although the write succeeded. That too ends with status 1.
  if (Back != Data) {
    Err << "i2c-board: set: data mismatch: wrote " << Shown(Data) << ", read back " << Shown(Back)
        << "\n";
    return 1;
  }
  Out << "Value " << Shown(Data) << " written, readback matched\n";
  return 0;
}

int FunctionalityCommand(unsigned Bus, std::ostream &Out) {
  // What a transfer through I2C_HOST_PROTOCOL can be: one write, one read, or a write then a
  // read, of 1 to 65535 bytes each, with no PEC byte and every length known before it starts.
  static const struct {
    const char *Name;
    bool Implemented;
  } Functions[] = {
      {"I2C", true},
      {"SMBus Quick Command", false},  // a transfer of no bytes is refused
      {"SMBus Send Byte", true},
      {"SMBus Receive Byte", true},
      {"SMBus Write Byte", true},
      {"SMBus Read Byte", true},
      {"SMBus Write Word", true},
      {"SMBus Read Word", true},
      {"SMBus Process Call", true},
      {"SMBus Block Write", true},
      {"SMBus Block Read", false},  // its length comes from the target
      {"SMBus Block Process Call", false},
      {"SMBus PEC", false},
      {"I2C Block Write", true},
      {"I2C Block Read", true},
  };
  Out << "Functionalities implemented by i2c-" << Bus << ":\n";
  for (const auto &Function : Functions) {
    char Line[64];
    // The name is padded to 32 columns to line up the answers; snprintf would cut a line that
    // outgrew the buffer.
    std::snprintf(Line, sizeof Line, "%-32s %s\n", Function.Name,
                  Function.Implemented ? "yes" : "no");
    Out << Line;
  }
  return 0;
}

int SpeedCommand(I2C_HOST_PROTOCOL *Bus, std::optional<unsigned long long> Hertz, std::ostream &Out,
                 std::ostream &Err, UINTN *Reported) {
  if (Hertz) {
    // A refused rate ends the command here, before anything is printed or stored in Reported.
    EFI_STATUS Status = Bus->SetBusFrequency(Bus, *Hertz);
    if (Status != EFI_SUCCESS) {
      return Failed(Err, "SetBusFrequency", Status);
    }
  }
  UINTN Rate = 0;
  // The rate is asked from the driver even after a successful set, so the line shows what the
  // driver reports and not the Hertz requested.
  EFI_STATUS Status = Bus->GetBusFrequency(Bus, &Rate);
  if (Status != EFI_SUCCESS) {
    return Failed(Err, "GetBusFrequency", Status);
  }
  Out << Rate << " Hz\n";
  // Written only on success; after a failure the caller's variable keeps its old value.
  if (Reported != nullptr) *Reported = Rate;
  return 0;
}
