// SPDX-License-Identifier: MIT
// The fixed instruction forms of the image's hardware accessors: a load from (%rcx) into
// AL/AX/EAX, a store of DL/EDX to (%rcx), and RDTSC: one per accessor of the image's hardware
// back end (platform/hardware/mmio.cpp), and no other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct ACCESSOR_INSTRUCTION {
  enum KIND : uint8_t { Load, Store, TimeStamp };
  KIND Kind;
  unsigned Width;   // bytes moved: 1, 2 or 4 (0 for RDTSC)
  unsigned Length;  // instruction bytes
};

// Decodes the instruction in Bytes (Available bytes readable), or nothing when it is not one
// of the accessor forms.
std::optional<ACCESSOR_INSTRUCTION> DecodeAccessorInstruction(const uint8_t *Bytes,
                                                              size_t Available);

// Every form DecodeAccessorInstruction knows.
std::vector<ACCESSOR_INSTRUCTION> AccessorForms();

// What a load leaves in RAX: AL and AX loads keep the upper bits, an EAX load clears them.
uint64_t LoadIntoRax(uint64_t Rax, unsigned Width, uint32_t Value);
