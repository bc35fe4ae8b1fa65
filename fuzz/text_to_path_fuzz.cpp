// SPDX-License-Identifier: MIT
// The text-to-path converter on arbitrary UTF-16 text (the input's bytes in pairs), as a
// whole path and as one node. A result is whole nodes inside its pool block and ends with the
// End node; a null result comes with an error; the pool is clean afterwards.
#include "devicepath/text_to_path.h"
#include "fuzz/fuzz_support.h"

namespace {

void CheckResult(FuzzFirmware &Scope, EFI_DEVICE_PATH_PROTOCOL *Path,
                 const TEXT_TO_PATH_RESULT &Result, bool WholePath) {
  if (Path == nullptr) {
    FUZZ_CHECK(Result.Error != TEXT_TO_PATH_NO_ERROR && Result.Error < TEXT_TO_PATH_ERROR_COUNT);
    FUZZ_CHECK(EFI_ERROR(Result.Status) && Result.Message != nullptr);
    return;
  }
  FUZZ_CHECK(Result.Error == TEXT_TO_PATH_NO_ERROR && Result.Status == EFI_SUCCESS);
  const size_t Block = Scope.BlockSize(Path);
  FUZZ_CHECK(Block != 0);
  const size_t Covered = CheckNodes(reinterpret_cast<const uint8_t *>(Path), Block, WholePath);
  if (!WholePath) FUZZ_CHECK(Covered == Block);
  FreeBootPool(Path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  const std::vector<char16_t> Text = WideText(Data, Size);
  FuzzFirmware Scope;
  TEXT_TO_PATH_RESULT Result = {};
  CheckResult(Scope, TextToDevicePath(Text.data(), &Result), Result, true);
  Result = {};
  CheckResult(Scope, TextToDeviceNode(Text.data(), &Result), Result, false);
  return 0;
}
