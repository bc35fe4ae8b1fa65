// SPDX-License-Identifier: MIT
#include "sim/image/accessor_instruction.h"

#include <cstring>

namespace {

// Recognises the few instruction encodings in a fixed table and works out the RAX value a load
// leaves behind. DecodeAccessorInstruction and AccessorForms read the same table, so a new row
// reaches both at once.
struct ACCESSOR_FORM {
  uint8_t Bytes[3];
  unsigned Length;
  ACCESSOR_INSTRUCTION::KIND Kind;
  unsigned Width;
};

constexpr ACCESSOR_FORM ACCESSOR_FORMS[] = {
    {{0x8A, 0x01}, 2, ACCESSOR_INSTRUCTION::Load, 1},        // movb (%rcx), %al
    {{0x66, 0x8B, 0x01}, 3, ACCESSOR_INSTRUCTION::Load, 2},  // movw (%rcx), %ax
    {{0x8B, 0x01}, 2, ACCESSOR_INSTRUCTION::Load, 4},        // movl (%rcx), %eax
    {{0x88, 0x11}, 2, ACCESSOR_INSTRUCTION::Store, 1},       // movb %dl, (%rcx)
    {{0x89, 0x11}, 2, ACCESSOR_INSTRUCTION::Store, 4},       // movl %edx, (%rcx)
    {{0x0F, 0x31}, 2, ACCESSOR_INSTRUCTION::TimeStamp, 0},   // rdtsc
};

}  // namespace

std::optional<ACCESSOR_INSTRUCTION> DecodeAccessorInstruction(const uint8_t *Bytes,
                                                              size_t Available) {
  for (const ACCESSOR_FORM &Form : ACCESSOR_FORMS) {
    // The length test comes first, so memcmp stays within the Available bytes. No row is a prefix
    // of another, so the order of the rows does not affect the match.
    if (Form.Length <= Available && std::memcmp(Bytes, Form.Bytes, Form.Length) == 0)
      return ACCESSOR_INSTRUCTION{Form.Kind, Form.Width, Form.Length};
  }
  return std::nullopt;
}

std::vector<ACCESSOR_INSTRUCTION> AccessorForms() {
  std::vector<ACCESSOR_INSTRUCTION> Forms;
  for (const ACCESSOR_FORM &Form : ACCESSOR_FORMS)
    Forms.push_back({Form.Kind, Form.Width, Form.Length});
  return Forms;
}

uint64_t LoadIntoRax(uint64_t Rax, unsigned Width, uint32_t Value) {
  switch (Width) {
    case 1:
      // With Rax 0x1122334455667788 and Value 0xAB the result is 0x11223344556677AB.
      return (Rax & ~0xFFull) | (Value & 0xFFu);
    case 2:
      return (Rax & ~0xFFFFull) | (Value & 0xFFFFu);
    default:
      // Widening the unsigned 32-bit Value fills the upper half with zeros, so the old Rax is
      // dropped.
      return Value;
  }
}
