// SPDX-License-Identifier: MIT
#include "sim/board/register_map_target.h"

// Serves a 256-byte register map through one pointer that reads and writes share, checking each
// byte against its register's access kind. The pointer keeps its place across START, so writing
// one byte and then reading begins at that register.
RegisterMapTarget::RegisterMapTarget(const std::vector<REGISTER> &Registers) {
  Accesses.fill(ACCESS::None);
  // If an offset is listed twice, the later entry wins.
  for (const REGISTER &Register : Registers) {
    ResetValues[Register.Offset] = Register.ResetValue;
    Accesses[Register.Offset] = Register.Access;
  }
  Reset();
}

void RegisterMapTarget::Reset() {
  for (unsigned Offset = 0; Offset < Values.size(); Offset++) {
    Values[Offset] = Accesses[Offset] == ACCESS::None ? 0 : ResetValues[Offset];
  }
  Current = 0;
  ExpectPointer = false;
}

bool RegisterMapTarget::Start(bool Read) {
  ExpectPointer = !Read;
  return true;
}

bool RegisterMapTarget::WriteByte(uint8_t Byte) {
  if (ExpectPointer) {
    Current = Byte;
    ExpectPointer = false;
    return true;
  }
  const ACCESS Access = Accesses[Current];
  if (Access == ACCESS::ReadWrite || Access == ACCESS::WriteOnly) Values[Current] = Byte;
  Current++;
  return true;
}

uint8_t RegisterMapTarget::ReadByte() {
  const ACCESS Access = Accesses[Current];
  const uint8_t Byte =
      Access == ACCESS::ReadWrite || Access == ACCESS::ReadOnly ? Values[Current] : 0;
  Current++;
  return Byte;
}
