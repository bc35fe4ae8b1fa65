// SPDX-License-Identifier: MIT
// Board-file text from anywhere: the reader either gives one message with a position or a
// description that builds a board, every target at an address 0x08..0x77 and none shared.
#include <set>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "sim/board/board_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  const std::string_view Text(reinterpret_cast<const char *>(Data), Size);
  BOARD_DESCRIPTION Board;
  std::string Error;
  // Contents files are looked for where there are none.
  if (!ParseBoardText(Text, "fuzz.toml", "/nonexistent", Board, Error)) {
    FUZZ_CHECK(Error.rfind("fuzz.toml:", 0) == 0);
    FUZZ_CHECK(Error.find('\n') == std::string::npos);
    return 0;
  }
  for (const CONTROLLER_DESCRIPTION &Controller : Board.Controllers) {
    std::set<uint8_t> Addresses;
    for (const TARGET_DESCRIPTION &Target : Controller.Targets) {
      FUZZ_CHECK(Target.Address >= 0x08 && Target.Address <= 0x77);
      FUZZ_CHECK(Addresses.insert(Target.Address).second);
    }
  }
  BuildBoard(Board);  // throws (and so fails) on a setting the board model refuses
  return 0;
}
