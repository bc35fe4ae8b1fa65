// SPDX-License-Identifier: MIT
// Device path bytes for tests: hexadecimal byte lists and copies of built nodes and paths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "include/uefi.h"

// "01 01 06 00" to its bytes; blanks between the digit pairs are optional.
inline std::vector<UINT8> HexBytes(const std::string &Text) {
  std::vector<UINT8> Bytes;
  std::string Digits;
  for (char Character : Text) {
    if (Character != ' ') Digits += Character;
  }
  for (size_t Index = 0; Index + 1 < Digits.size(); Index += 2) {
    Bytes.push_back((UINT8)std::stoul(Digits.substr(Index, 2), nullptr, 16));
  }
  return Bytes;
}

// The bytes of one node, as long as its Length field says.
inline std::vector<UINT8> NodeBytes(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  const UINT8 *Bytes = (const UINT8 *)Node;
  return std::vector<UINT8>(Bytes, Bytes + DevicePathNodeLength(Node));
}

// The bytes of a whole path, up to and including its End-of-entire-path node.
inline std::vector<UINT8> PathBytes(const EFI_DEVICE_PATH_PROTOCOL *Path) {
  const UINT8 *Bytes = (const UINT8 *)Path;
  size_t Size = 0;
  for (;;) {
    const auto *Node = (const EFI_DEVICE_PATH_PROTOCOL *)(Bytes + Size);
    const UINT16 Length = DevicePathNodeLength(Node);
    Size += Length;
    if (Node->Type == END_DEVICE_PATH_TYPE && Node->SubType == END_ENTIRE_DEVICE_PATH_SUBTYPE)
      break;
    if (Length < 4) break;
  }
  return std::vector<UINT8>(Bytes, Bytes + Size);
}
