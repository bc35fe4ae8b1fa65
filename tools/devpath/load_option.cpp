// SPDX-License-Identifier: MIT
#include "tools/devpath/load_option.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "include/efi_device_path.h"
#include "tools/devpath/hex_input.h"

namespace {
// Little-endian, with no range check: the caller must have made sure that Offset + 1 lies within
// Data. Read32 needs three bytes after Offset.
uint16_t Read16(const std::vector<uint8_t> &Data, size_t Offset) {
  return (uint16_t)(Data[Offset] | Data[Offset + 1] << 8);
}

uint32_t Read32(const std::vector<uint8_t> &Data, size_t Offset) {
  return (uint32_t)Read16(Data, Offset) | (uint32_t)Read16(Data, Offset + 2) << 16;
}

void Append16(std::vector<uint8_t> &Data, uint16_t Value) {
  Data.push_back((uint8_t)Value);
  Data.push_back((uint8_t)(Value >> 8));
}

void Append32(std::vector<uint8_t> &Data, uint32_t Value) {
  Append16(Data, (uint16_t)Value);
  Append16(Data, (uint16_t)(Value >> 16));
}

std::string Hex(size_t Value) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "0x%zx", Value);
  return Text;
}

bool AllZero(const std::vector<uint8_t> &Data, size_t Start, size_t End) {
  for (size_t Index = Start; Index < End; Index++) {
    if (Data[Index] != 0) return false;
  }
  return true;
}

// An entry matches when the attributes under Mask equal Value. For a flag the two are the same
// bit. For a category Mask is the whole field, so that one category is not mistaken for another
// sharing its bits.
struct ATTRIBUTE_NAME {
  const char *Name;
  uint32_t Mask;
  uint32_t Value;
};

// Flags, then the categories (a field of its own, compared whole).
const ATTRIBUTE_NAME AttributeNames[] = {
    {"ACTIVE", LOAD_OPTION_ACTIVE, LOAD_OPTION_ACTIVE},
    {"FORCE_RECONNECT", LOAD_OPTION_FORCE_RECONNECT, LOAD_OPTION_FORCE_RECONNECT},
    {"HIDDEN", LOAD_OPTION_HIDDEN, LOAD_OPTION_HIDDEN},
    {"CATEGORY_BOOT", LOAD_OPTION_CATEGORY, LOAD_OPTION_CATEGORY_BOOT},
    {"CATEGORY_APP", LOAD_OPTION_CATEGORY, LOAD_OPTION_CATEGORY_APP},
};

constexpr uint32_t KnownAttributes =
    LOAD_OPTION_ACTIVE | LOAD_OPTION_FORCE_RECONNECT | LOAD_OPTION_HIDDEN | LOAD_OPTION_CATEGORY;

// Decodes the option that starts at Start; nullopt with the reason otherwise.
std::optional<LOAD_OPTION_VIEW> DecodeAt(const std::vector<uint8_t> &Data, size_t Start,
                                         std::string *Error) {
  LOAD_OPTION_VIEW View;
  // Start is 0, or 4 once DecodeVariable has checked that four bytes exist, so the subtraction in
  // the message cannot wrap. The six bytes are the 32-bit attributes and the 16-bit
  // FilePathListLength.
  if (Data.size() < Start + 6) {
    *Error = "load option truncated: " + std::to_string(Data.size() - Start) +
             " bytes, the fixed header needs 6";
    return std::nullopt;
  }
  View.Attributes = Read32(Data, Start);
  const size_t FilePathListLength = Read16(Data, Start + 4);
  size_t Offset = Start + 6;
  for (;;) {
    // Checked before each character, so a description without a NUL ends in an error instead of a
    // read past the data. An odd last byte ends up here too.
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
  // The loop above leaves ListStart at or before the end of the data, so the subtraction cannot
  // wrap. Comparing with what is left also avoids adding an unchecked length to an offset.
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
    // Zero padding after a complete path: shown, not guessed at.
    if (Offset == PathStart && !View.FilePaths.empty() && AllZero(Data, Offset, ListEnd)) {
      // Only zeros at a path boundary, after at least one whole path, count as padding. A list of
      // 40 bytes whose path takes 36 gets a warning about 4 stray bytes. Without this case they
      // would be read as a node of Length 0 and the option refused. Optional data still starts at
      // ListEnd.
      View.Warnings.push_back("FilePathListLength runs " + std::to_string(ListEnd - Offset) +
                              " bytes past the last device path: stray bytes " +
                              FormatHexBytes(Data.data() + Offset, ListEnd - Offset) +
                              " at offset " + Hex(Offset));
      PathStart = Offset = ListEnd;
      break;
    }
    if (ListEnd - Offset < 4) {
      *Error = "device path node at offset " + Hex(Offset) + " is cut off by FilePathListLength";
      return std::nullopt;
    }
    const size_t Length = Read16(Data, Offset + 2);
    // The length includes the node's own 4-byte header. A Length of 0 would leave Offset where it
    // is, and the loop would never end.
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
    // Both bytes must match. An end node with another subtype, as between the instances of a
    // multi-instance path, does not close the path, so its instances stay together in one entry.
    const bool EndOfPath =
        Data[Offset] == END_DEVICE_PATH_TYPE && Data[Offset + 1] == END_ENTIRE_DEVICE_PATH_SUBTYPE;
    Offset += Length;
    if (EndOfPath) {
      View.FilePaths.emplace_back(Data.begin() + PathStart, Data.begin() + Offset);
      PathStart = Offset;
    }
  }
  // PathStart moves only when a path is closed, so anything short of ListEnd here means that nodes
  // followed the last end node, or that there was no end node at all.
  if (PathStart != ListEnd) {
    *Error = "the device path at offset " + Hex(PathStart) +
             " has no End-of-entire-path node before the end of the file path list at " +
             Hex(ListEnd);
    return std::nullopt;
  }
  View.OptionalData.assign(Data.begin() + ListEnd, Data.end());
  return View;
}

std::optional<LOAD_OPTION_VIEW> DecodeVariable(const std::vector<uint8_t> &Data,
                                               std::string *Error) {
  if (Data.size() < 4) {
    *Error =
        "variable truncated: " + std::to_string(Data.size()) + " bytes, its attribute word needs 4";
    return std::nullopt;
  }
  // The option is decoded in place from offset 4 rather than from a copy, so the offsets in
  // messages count from the start of the caller's data, attribute word included.
  auto View = DecodeAt(Data, 4, Error);
  if (View) {
    View->HasVariableAttributes = true;
    View->VariableAttributes = Read32(Data, 0);
  }
  return View;
}
}  // namespace

// With any form but Bare and Efivarfs, both readings are tried, each with its own error text, so
// that Error is set only when both fail.
std::optional<LOAD_OPTION_VIEW> DecodeLoadOption(const std::vector<uint8_t> &Data,
                                                 std::string *Error, LOAD_OPTION_FORM Form) {
  if (Form == LOAD_OPTION_FORM::Bare) return DecodeAt(Data, 0, Error);
  if (Form == LOAD_OPTION_FORM::Efivarfs) return DecodeVariable(Data, Error);
  std::string BareError, VariableError;
  std::optional<LOAD_OPTION_VIEW> Bare = DecodeAt(Data, 0, &BareError);
  std::optional<LOAD_OPTION_VIEW> Variable = DecodeVariable(Data, &VariableError);
  // A Boot#### variable carries BOOTSERVICE_ACCESS and RUNTIME_ACCESS (0x6) within the low
  // seven attribute bits; bit 2 of a load option's attributes is reserved.
  const bool LooksLikeVariable =
      Data.size() >= 4 && (Read32(Data, 0) & ~0x7Fu) == 0 && (Read32(Data, 0) & 0x6u) == 0x6u;
  // When both readings succeed, the first word decides. 07 00 00 00 has both access bits and
  // nothing above the low seven, so it is a variable's. 01 00 00 00, an active option's
  // attributes, lacks the access bits and is read as bare.
  if (Bare && Variable) return LooksLikeVariable ? Variable : Bare;
  if (Bare) return Bare;
  if (Variable) return Variable;
  *Error =
      LooksLikeVariable ? VariableError + " (reading the data as an efivarfs variable)" : BareError;
  return std::nullopt;
}

// The counterpart of DecodeLoadOption: with VariableAttributes the result has the efivarfs form,
// without them the bare one. Description must hold no NUL, since the decoder ends it at the first.
std::optional<std::vector<uint8_t>> EncodeLoadOption(
    uint32_t Attributes, const std::u16string &Description,
    const std::vector<std::vector<uint8_t>> &FilePaths, const std::vector<uint8_t> &OptionalData,
    std::optional<uint32_t> VariableAttributes, std::string *Error) {
  size_t ListLength = 0;
  for (const auto &Path : FilePaths) ListLength += Path.size();
  // The length field has 16 bits. Without this test the cast below would cut 65536 to 0 and put
  // the paths where a reader expects optional data.
  if (ListLength > 0xFFFF) {
    *Error = "the device paths take " + std::to_string(ListLength) +
             " bytes; FilePathListLength holds at most 65535";
    return std::nullopt;
  }
  std::vector<uint8_t> Data;
  if (VariableAttributes) Append32(Data, *VariableAttributes);
  Append32(Data, Attributes);
  Append16(Data, (uint16_t)ListLength);
  for (char16_t Character : Description) Append16(Data, Character);
  Append16(Data, 0);
  for (const auto &Path : FilePaths) Data.insert(Data.end(), Path.begin(), Path.end());
  Data.insert(Data.end(), OptionalData.begin(), OptionalData.end());
  return Data;
}

std::vector<std::string> LoadOptionAttributeNames(uint32_t Attributes) {
  std::vector<std::string> Names;
  for (const ATTRIBUTE_NAME &Entry : AttributeNames) {
    if (Entry.Mask != LOAD_OPTION_CATEGORY && (Attributes & Entry.Mask) == Entry.Value) {
      Names.push_back(Entry.Name);
    }
  }
  const uint32_t Category = Attributes & LOAD_OPTION_CATEGORY;
  // The category is a number, not a set of flags, so exactly one name is added for it. A value
  // without a name keeps its number: 0x201 gives ACTIVE and CATEGORY_0x200.
  std::string CategoryName = "CATEGORY_" + Hex(Category);
  for (const ATTRIBUTE_NAME &Entry : AttributeNames) {
    if (Entry.Mask == LOAD_OPTION_CATEGORY && Category == Entry.Value) CategoryName = Entry.Name;
  }
  Names.push_back(CategoryName);
  if ((Attributes & ~KnownAttributes) != 0) {
    Names.push_back("RESERVED_" + Hex(Attributes & ~KnownAttributes));
  }
  return Names;
}

std::string DescribeLoadOptionAttributes(uint32_t Attributes) {
  std::string Text;
  for (std::string Name : LoadOptionAttributeNames(Attributes)) {
    // Only the wording changes for people: 0x5 gives RESERVED_0x4 in the list of names and
    // "reserved bits 0x4" here. The 9 is the length of the prefix.
    if (Name.rfind("RESERVED_", 0) == 0) Name = "reserved bits " + Name.substr(9);
    Text += (Text.empty() ? "" : ", ") + Name;
  }
  return Text;
}

std::optional<uint32_t> ParseLoadOptionAttributes(const std::string &Text, std::string *Error) {
  uint32_t Attributes = 0;
  size_t Start = 0;
  // Start may equal the size, so an empty text and the empty word after a closing comma are both
  // looked at, and refused, rather than passed over.
  while (Start <= Text.size()) {
    size_t End = Text.find_first_of(",|", Start);
    if (End == std::string::npos) End = Text.size();
    std::string Word = Text.substr(Start, End - Start);
    Word.erase(0, Word.find_first_not_of(' '));
    Word.erase(Word.find_last_not_of(' ') + 1);
    bool Known = false;
    for (const ATTRIBUTE_NAME &Entry : AttributeNames) {
      if (Word == Entry.Name) {
        // Flags add up, but a category replaces the one before it, so the last one named wins. For
        // a flag the cleared mask is 0 and nothing is lost.
        Attributes = (Attributes & ~(Entry.Mask & LOAD_OPTION_CATEGORY)) | Entry.Value;
        Known = true;
      }
    }
    if (!Known) {
      char *Rest = nullptr;
      errno = 0;
      const unsigned long long Value = std::strtoull(Word.c_str(), &Rest, 0);
      // The digit test keeps out the signs and blanks that strtoull would accept; "-1" would
      // otherwise wrap round. Base 0 takes 0x as hexadecimal and a leading 0 as octal, so 010 is
      // 8. Numbers are ORed in, category bits included.
      if (Word.empty() || !std::isdigit((unsigned char)Word[0]) || *Rest != 0 || errno != 0 ||
          Value > 0xFFFFFFFFull) {
        *Error = "'" + Word + "' is neither an attribute name (ACTIVE, FORCE_RECONNECT, HIDDEN, " +
                 "CATEGORY_BOOT, CATEGORY_APP) nor a 32-bit number";
        return std::nullopt;
      }
      Attributes |= (uint32_t)Value;
    }
    Start = End + 1;
  }
  return Attributes;
}

// Gives text only when the data is surely a NUL-terminated UTF-16 string, so that
// OptionalTextBytes turns the result back into the same bytes. A NUL alone gives an empty text,
// not nullopt.
std::optional<std::u16string> OptionalDataText(const std::vector<uint8_t> &Data) {
  if (Data.size() < 2 || Data.size() % 2 != 0) return std::nullopt;
  std::u16string Text;
  for (size_t Offset = 0; Offset < Data.size(); Offset += 2) {
    Text += (char16_t)Read16(Data, Offset);
  }
  if (Text.back() != 0) return std::nullopt;
  Text.pop_back();
  for (size_t Index = 0; Index < Text.size(); Index++) {
    const char16_t Unit = Text[Index];
    // Control characters are refused, which includes a NUL before the end, tabs and line breaks.
    if (Unit < 0x20 || (Unit >= 0x7F && Unit < 0xA0)) return std::nullopt;
    if (Unit >= 0xDC00 && Unit < 0xE000) return std::nullopt;
    if (Unit >= 0xD800 && Unit < 0xDC00) {
      // A high surrogate needs a low one right after it, and the pair is then stepped over
      // together. A low surrogate met on its own was refused above.
      if (Index + 1 >= Text.size() || Text[Index + 1] < 0xDC00 || Text[Index + 1] >= 0xE000) {
        return std::nullopt;
      }
      Index++;
    }
  }
  return Text;
}

std::vector<uint8_t> OptionalTextBytes(const std::u16string &Text) {
  std::vector<uint8_t> Data;
  for (char16_t Character : Text) Append16(Data, Character);
  Append16(Data, 0);
  return Data;
}
