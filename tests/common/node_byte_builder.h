// SPDX-License-Identifier: MIT
// Building device path nodes byte by byte for tests, and handing them to the code under test
// in heap buffers of exactly their size, so that the sanitizers catch any read past the end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

class DevicePathBytes {
 public:
  DevicePathBytes &U8(uint64_t Value) { return Put(Value, 1); }
  DevicePathBytes &U16(uint64_t Value) { return Put(Value, 2); }
  DevicePathBytes &U32(uint64_t Value) { return Put(Value, 4); }
  DevicePathBytes &U64(uint64_t Value) { return Put(Value, 8); }
  DevicePathBytes &Raw(const std::vector<uint8_t> &More) {
    Data.insert(Data.end(), More.begin(), More.end());
    return *this;
  }
  DevicePathBytes &Fill(size_t Count, uint8_t Value = 0) {
    Data.insert(Data.end(), Count, Value);
    return *this;
  }
  // Registry form without braces, stored as an EFI_GUID (first three groups little-endian).
  DevicePathBytes &Guid(const char *Text) {
    unsigned D1, D2, D3, B[8];
    std::sscanf(Text, "%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x", &D1, &D2, &D3, &B[0], &B[1], &B[2],
                &B[3], &B[4], &B[5], &B[6], &B[7]);
    U32(D1).U16(D2).U16(D3);
    for (unsigned Byte : B) U8(Byte);
    return *this;
  }
  // 8-bit text; its NUL follows when Terminated.
  DevicePathBytes &Ascii(const std::string &Text, bool Terminated = true) {
    Data.insert(Data.end(), Text.begin(), Text.end());
    if (Terminated) Data.push_back(0);
    return *this;
  }
  // UTF-16 text; its NUL follows when Terminated.
  DevicePathBytes &Utf16(const std::u16string &Text, bool Terminated = true) {
    for (char16_t C : Text) U16(C);
    if (Terminated) U16(0);
    return *this;
  }
  // A whole node: header with Length = 4 + the body's size.
  DevicePathBytes &Node(uint8_t Type, uint8_t SubType, const DevicePathBytes &Body) {
    return NodeWithLength(Type, SubType, 4 + Body.Size(), Body);
  }
  // A node whose stored Length need not match its bytes.
  DevicePathBytes &NodeWithLength(uint8_t Type, uint8_t SubType, uint64_t Length,
                                  const DevicePathBytes &Body) {
    U8(Type).U8(SubType).U16(Length);
    return Raw(Body.Data);
  }
  DevicePathBytes &EndInstance() { return Node(0x7F, 0x01, {}); }
  DevicePathBytes &EndPath() { return Node(0x7F, 0xFF, {}); }

  size_t Size() const { return Data.size(); }
  const std::vector<uint8_t> &Bytes() const { return Data; }

  // A heap copy of exactly Size() bytes (at least one byte is allocated).
  std::unique_ptr<uint8_t[]> Copy() const {
    std::unique_ptr<uint8_t[]> Buffer(new uint8_t[Data.empty() ? 1 : Data.size()]);
    if (!Data.empty()) std::memcpy(Buffer.get(), Data.data(), Data.size());
    return Buffer;
  }

 private:
  DevicePathBytes &Put(uint64_t Value, int Width) {
    for (int I = 0; I < Width; I++) Data.push_back((uint8_t)(Value >> (8 * I)));
    return *this;
  }
  std::vector<uint8_t> Data;
};

// A node given by its body: a shorthand for DevicePathBytes().Node(...).
inline DevicePathBytes MakeNode(uint8_t Type, uint8_t SubType, const DevicePathBytes &Body) {
  return DevicePathBytes().Node(Type, SubType, Body);
}

// UTF-16 text of the device path library as 8-bit text (the tests use ASCII only).
inline std::string NarrowText(const char16_t *Text, size_t Count) {
  std::string Narrow;
  for (size_t I = 0; I < Count; I++) Narrow.push_back(Text[I] < 0x80 ? (char)Text[I] : '?');
  return Narrow;
}
