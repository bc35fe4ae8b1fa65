// SPDX-License-Identifier: MIT
// Each keyword's parser on arbitrary parameter text: byte 0 picks the row of NodeParsingTable,
// the rest is the UTF-16 parameter text (two bytes a character), handed over as a writable,
// exactly sized copy. A node is whole inside its pool block; the pool is clean afterwards.
#include "devicepath/from_text/node_parsing_table.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size < 1) return 0;
  const NODE_PARSING_ENTRY &Row = NodeParsingTable[Data[0] % NODE_PARSING_ROW_COUNT];
  const std::vector<char16_t> Text = WideText(Data + 1, Size - 1);
  size_t Length = 0;
  while (Text[Length] != 0) Length++;
  // Only the characters and the NUL: ASan sees a parser that reads or writes past them.
  char16_t *Parameter = new char16_t[Length + 1];
  std::memcpy(Parameter, Text.data(), (Length + 1) * 2);
  {
    FuzzFirmware Scope;
    EFI_DEVICE_PATH_PROTOCOL *Node = Row.Parser(Parameter);
    if (Node != nullptr) {
      const size_t Block = Scope.BlockSize(Node);
      FUZZ_CHECK(Block != 0);
      FUZZ_CHECK(CheckNodes(reinterpret_cast<const uint8_t *>(Node), Block, false) == Block);
      FreeBootPool(Node);
    }
  }
  delete[] Parameter;
  return 0;
}
