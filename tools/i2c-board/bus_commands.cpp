#include "tools/i2c-board/bus_commands.h"

#include <cstdio>
#include <string>

#include "include/efi_i2c.h"
#include "include/efi_status.h"
#include "tools/common/status_names.h"

namespace {

constexpr uint8_t FirstDetectedAddress = 0x08;
constexpr uint8_t LastDetectedAddress = 0x77;
constexpr unsigned DumpRowLength = 16;

// A request packet with room for any number of operations.
class RequestPacket {
 public:
  explicit RequestPacket(size_t Count) : Words(1 + 2 * (Count == 0 ? 1 : Count)) {
    Words[0] = Count;
  }
  EFI_I2C_OPERATION &Operation(size_t Index) { return Get()->Operation[Index]; }
  EFI_I2C_REQUEST_PACKET *Get() { return (EFI_I2C_REQUEST_PACKET *)Words.data(); }

 private:
  std::vector<uint64_t> Words;
};

EFI_STATUS Send(I2C_HOST_PROTOCOL *Bus, uint8_t Address, RequestPacket &Packet) {
  return Bus->Transfer(Bus, Address, Packet.Get());
}

int Failed(std::ostream &Err, const char *What, EFI_STATUS Status) {
  Err << What << " failed: " << StatusText(Status) << "\n";
  return 1;
}

std::string Hex(unsigned Value, const char *Format) {
  char Text[16];
  std::snprintf(Text, sizeof Text, Format, Value);
  return Text;
}

}  // namespace

int DetectCommand(I2C_HOST_PROTOCOL *Bus, std::ostream &Out, std::ostream &Err) {
  std::string Grid = "     0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f\n";
  for (unsigned Row = 0; Row < 0x80; Row += 16) {
    Grid += Hex(Row, "%02x:");
    for (unsigned Address = Row; Address < Row + 16; Address++) {
      if (Address < FirstDetectedAddress || Address > LastDetectedAddress) {
        Grid += "   ";
        continue;
      }
      uint8_t Byte = 0;
      RequestPacket Packet(1);
      Packet.Operation(0) = {I2C_FLAG_READ, 1, &Byte};
      EFI_STATUS Status = Send(Bus, (uint8_t)Address, Packet);
      if (Status == EFI_SUCCESS) {
        Grid += Hex(Address, " %02x");
      } else if (Status == EFI_DEVICE_ERROR) {
        Grid += " --";
      } else {
        // Anything but an unanswered address means the bus itself is in trouble.
        Out << Grid << "\n";
        return Failed(Err, ("detect at " + Hex(Address, "0x%02x")).c_str(), Status);
      }
    }
    Grid.erase(Grid.find_last_not_of(' ') + 1);
    Grid += "\n";
  }
  Out << Grid;
  return 0;
}

int TransferCommand(I2C_HOST_PROTOCOL *Bus, const std::vector<TransferMessage> &Messages,
                    std::ostream &Out, std::ostream &Err) {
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
  EFI_STATUS Status = Send(Bus, Messages.front().Address, Packet);
  if (Status != EFI_SUCCESS) {
    return Failed(Err, "transfer", Status);
  }
  for (size_t I = 0; I < Messages.size(); I++) {
    if (!Messages[I].Read) continue;
    std::string Line;
    for (uint8_t Byte : Buffers[I]) {
      Line += (Line.empty() ? "" : " ") + Hex(Byte, "0x%02x");
    }
    Out << Line << "\n";
  }
  return 0;
}

int DumpCommand(I2C_HOST_PROTOCOL *Bus, uint8_t Address, std::ostream &Out, std::ostream &Err) {
  std::string Table = "     0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f    0123456789abcdef\n";
  for (unsigned Row = 0; Row < 256; Row += DumpRowLength) {
    uint8_t Offset = (uint8_t)Row;
    uint8_t Bytes[DumpRowLength] = {};
    RequestPacket Packet(2);
    Packet.Operation(0) = {0, 1, &Offset};
    Packet.Operation(1) = {I2C_FLAG_READ, DumpRowLength, Bytes};
    EFI_STATUS Status = Send(Bus, Address, Packet);
    if (Status != EFI_SUCCESS) {
      Out << Table;
      return Failed(Err, ("dump at " + Hex(Row, "0x%02x")).c_str(), Status);
    }
    Table += Hex(Row, "%02x:");
    std::string Text;
    for (uint8_t Byte : Bytes) {
      Table += Hex(Byte, " %02x");
      Text += Byte >= 0x20 && Byte < 0x7F ? (char)Byte : '.';
    }
    Table += "    " + Text + "\n";
  }
  Out << Table;
  return 0;
}

int SpeedCommand(I2C_HOST_PROTOCOL *Bus, std::optional<unsigned long long> Hertz, std::ostream &Out,
                 std::ostream &Err) {
  if (Hertz) {
    EFI_STATUS Status = Bus->SetBusFrequency(Bus, *Hertz);
    if (Status != EFI_SUCCESS) {
      return Failed(Err, "SetBusFrequency", Status);
    }
  }
  UINTN Reported = 0;
  EFI_STATUS Status = Bus->GetBusFrequency(Bus, &Reported);
  if (Status != EFI_SUCCESS) {
    return Failed(Err, "GetBusFrequency", Status);
  }
  if (Reported == 0) {
    Out << "no speed mode selected\n";
  } else {
    Out << Reported << " Hz\n";
  }
  return 0;
}
