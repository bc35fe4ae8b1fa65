// SPDX-License-Identifier: MIT
// The binary-path-to-text converter on arbitrary bytes. Byte 0: bit 0 DisplayOnly, bit 1
// AllowShortcuts, bit 2 set makes every allocation after the first (bits 3 to 7) fail; the
// rest is the path, in a buffer of exactly its size so that ASan sees any read past it.
// Checks: success gives a NUL-terminated text inside its pool block; the node reports lie
// inside the buffer and the text; failure gives no text; the pool is clean afterwards.
#include "devicepath/path_to_text.h"
#include "fuzz/fuzz_support.h"

namespace {

struct VISIT {
  size_t PathSize;
  size_t Nodes = 0;
  size_t LastOffset = 0;
  std::vector<PATH_NODE_REPORT> Reports;
};

void Visit(VOID *Context, const PATH_NODE_REPORT *Report) {
  VISIT &State = *static_cast<VISIT *>(Context);
  FUZZ_CHECK(Report->Offset <= State.PathSize);
  FUZZ_CHECK(State.Nodes == 0 || Report->Offset > State.LastOffset);
  State.LastOffset = Report->Offset;
  State.Nodes++;
  State.Reports.push_back(*Report);
}

size_t TextLength(FuzzFirmware &Scope, const CHAR16 *Text) {
  const size_t Block = Scope.BlockSize(Text);
  FUZZ_CHECK(Block >= 2);
  size_t Length = 0;
  while (Length < Block / 2 && Text[Length] != 0) Length++;
  FUZZ_CHECK(Length < Block / 2);  // the terminator lies inside the block
  return Length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size < 1) return 0;
  const BOOLEAN DisplayOnly = Data[0] & 1, AllowShortcuts = (Data[0] >> 1) & 1;
  const bool Starve = Data[0] & 4;
  const size_t PathSize = Size - 1;
  uint8_t *Path = new uint8_t[PathSize ? PathSize : 1];
  std::memcpy(Path, Data + 1, PathSize);
  {
    FuzzFirmware Scope;
    if (Starve) Scope.Firmware.FailAllocationsAfter(Data[0] >> 3);

    VISIT State;
    State.PathSize = PathSize;
    CHAR16 *Text = nullptr;
    UINT32 Findings = 0;
    const EFI_STATUS Status = DevicePathToText(Path, PathSize, DisplayOnly, AllowShortcuts, &Text,
                                               &Findings, Visit, &State);
    if (Status == EFI_SUCCESS) {
      const size_t Length = TextLength(Scope, Text);
      for (const PATH_NODE_REPORT &Report : State.Reports) {
        FUZZ_CHECK(Report.TextStart + Report.TextCount <= Length);
      }
      FreeBootPool(Text);
    } else {
      FUZZ_CHECK(Status == EFI_OUT_OF_RESOURCES && Starve && Text == nullptr);
    }

    Text = nullptr;
    NODE_VERDICT Verdict;
    const EFI_STATUS NodeStatus =
        DevicePathNodeToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path), PathSize,
                             DisplayOnly, AllowShortcuts, &Text, &Verdict);
    if (NodeStatus == EFI_SUCCESS) {
      TextLength(Scope, Text);
      FreeBootPool(Text);
    } else {
      FUZZ_CHECK(NodeStatus == EFI_OUT_OF_RESOURCES && Starve && Text == nullptr);
    }
  }
  delete[] Path;
  return 0;
}
