#include "tools/devpath/load_option.h"

#include <cstdio>

namespace {
uint16_t Read16(const std::vector<uint8_t> &Data, size_t Offset) {
  return (uint16_t)(Data[Offset] | Data[Offset + 1] << 8);
}

uint32_t Read32(const std::vector<uint8_t> &Data, size_t Offset) {
  return (uint32_t)Read16(Data, Offset) | (uint32_t)Read16(Data, Offset + 2) << 16;
}

std::string Hex(size_t Value) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "0x%zx", Value);
  return Text;
}

// Decodes the option that starts at Start; nullopt with the reason otherwise.
std::optional<LOAD_OPTION_VIEW> DecodeAt(const std::vector<uint8_t> &Data, size_t Start,
                                         std::string *Error) {
  LOAD_OPTION_VIEW View;
  if (Data.size() < Start + 6) {
    *Error = "load option truncated: " + std::to_string(Data.size() - Start) +
             " bytes, the fixed header needs 6";
    return std::nullopt;
  }
  View.Attributes = Read32(Data, Start);
  const size_t FilePathListLength = Read16(Data, Start + 4);
  size_t Offset = Start + 6;
  for (;;) {
    if (Offset + 2 > Data.size()) {
      *Error = "description at offset " + Hex(Start + 6) + " has no terminating NUL";
      return std::nullopt;
    }
    const char16_t Character = Read16(Data, Offset);
    Offset += 2;
    if (Character == 0) break;
    View.Description += Character;
  }
  const size_t ListStart = Offset;
  if (FilePathListLength > Data.size() - ListStart) {
    *Error = "FilePathListLength " + std::to_string(FilePathListLength) + " at offset " +
             Hex(Start + 4) + " runs past the end of the data (" +
             std::to_string(Data.size() - ListStart) + " bytes follow the description at " +
             Hex(ListStart) + ")";
    return std::nullopt;
  }
  if (FilePathListLength == 0) {
    *Error = "FilePathListLength at offset " + Hex(Start + 4) + " is 0: no device path";
    return std::nullopt;
  }
  const size_t ListEnd = ListStart + FilePathListLength;
  size_t PathStart = ListStart;
  Offset = ListStart;
  while (Offset < ListEnd) {
    if (ListEnd - Offset < 4) {
      *Error = "device path node at offset " + Hex(Offset) + " is cut off by FilePathListLength";
      return std::nullopt;
    }
    const size_t Length = Read16(Data, Offset + 2);
    if (Length < 4) {
      *Error = "device path node at offset " + Hex(Offset) + " has Length " +
               std::to_string(Length) + " (at least 4)";
      return std::nullopt;
    }
    if (Length > ListEnd - Offset) {
      *Error = "device path node at offset " + Hex(Offset) + " has Length " +
               std::to_string(Length) + ", beyond the end of the file path list at " + Hex(ListEnd);
      return std::nullopt;
    }
    const bool EndOfPath = Data[Offset] == 0x7F && Data[Offset + 1] == 0xFF;
    Offset += Length;
    if (EndOfPath) {
      View.FilePaths.emplace_back(Data.begin() + PathStart, Data.begin() + Offset);
      PathStart = Offset;
    }
  }
  if (PathStart != ListEnd) {
    *Error = "the device path at offset " + Hex(PathStart) +
             " has no End-of-entire-path node before the end of the file path list at " +
             Hex(ListEnd);
    return std::nullopt;
  }
  View.OptionalData.assign(Data.begin() + ListEnd, Data.end());
  return View;
}
}  // namespace

std::optional<LOAD_OPTION_VIEW> DecodeLoadOption(const std::vector<uint8_t> &Data,
                                                 std::string *Error) {
  std::string BareError, VariableError;
  std::optional<LOAD_OPTION_VIEW> Bare = DecodeAt(Data, 0, &BareError);
  std::optional<LOAD_OPTION_VIEW> Variable;
  if (Data.size() >= 4) Variable = DecodeAt(Data, 4, &VariableError);
  if (Variable) {
    Variable->HasVariableAttributes = true;
    Variable->VariableAttributes = Read32(Data, 0);
  }
  // A Boot#### variable carries BOOTSERVICE_ACCESS and RUNTIME_ACCESS (0x6) within the low
  // seven attribute bits; bit 2 of a load option's attributes is reserved.
  const bool LooksLikeVariable =
      Data.size() >= 4 && (Read32(Data, 0) & ~0x7Fu) == 0 && (Read32(Data, 0) & 0x6u) == 0x6u;
  if (Bare && Variable) return LooksLikeVariable ? Variable : Bare;
  if (Bare) return Bare;
  if (Variable) return Variable;
  *Error =
      LooksLikeVariable ? VariableError + " (reading the data as an efivarfs variable)" : BareError;
  return std::nullopt;
}

std::string DescribeLoadOptionAttributes(uint32_t Attributes) {
  std::string Text;
  auto Add = [&Text](const std::string &Word) {
    if (!Text.empty()) Text += ", ";
    Text += Word;
  };
  if (Attributes & LOAD_OPTION_ACTIVE) Add("ACTIVE");
  if (Attributes & LOAD_OPTION_FORCE_RECONNECT) Add("FORCE_RECONNECT");
  if (Attributes & LOAD_OPTION_HIDDEN) Add("HIDDEN");
  const uint32_t Category = Attributes & LOAD_OPTION_CATEGORY;
  if (Category == LOAD_OPTION_CATEGORY_BOOT) {
    Add("CATEGORY BOOT");
  } else if (Category == LOAD_OPTION_CATEGORY_APP) {
    Add("CATEGORY APP");
  } else {
    Add("CATEGORY " + Hex(Category));
  }
  const uint32_t Unknown = Attributes & ~(LOAD_OPTION_ACTIVE | LOAD_OPTION_FORCE_RECONNECT |
                                          LOAD_OPTION_HIDDEN | LOAD_OPTION_CATEGORY);
  if (Unknown != 0) Add("reserved bits " + Hex(Unknown));
  return Text;
}
