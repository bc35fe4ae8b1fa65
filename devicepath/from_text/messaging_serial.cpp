// SPDX-License-Identifier: MIT
// The parser of the UART node (UART flow control is a field node, node_recipes.h).
#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/messaging_fields.h"
#include "devicepath/from_text/messaging_parsers.h"
#include "devicepath/from_text/node_builder.h"
#include "devicepath/nodes/messaging_nodes.h"
#include "support/support.h"

namespace {

// Turns the four UART parameters, baud rate, data bits, parity and stop bits, into one fixed-size
// node. Each parameter is first looked up among its special words or letters, and a text found
// there gives the listed value. Any other text is converted as a number, so a field's stored code
// can also be written directly.
constexpr PARAMETER_WORD DefaultBaudRateWords[] = {{u"DEFAULT", 115200}};
constexpr PARAMETER_WORD DefaultDataBitsWords[] = {{u"DEFAULT", 8}};
// The stored value is a code, not the number of bits: "2" stores 3. An unlisted "3" is converted
// as a number and stores 3 as well.
constexpr PARAMETER_WORD StopBitsWords[] = {{u"D", 0}, {u"1", 1}, {u"1.5", 2}, {u"2", 3}};

// Parity is chosen by the first character alone: default, none, even, odd, mark, space.
struct PARITY_LETTER {
  CHAR16 Letter;
  UINT8 Value;
};
constexpr PARITY_LETTER ParityLetters[] = {{u'D', 0}, {u'N', 1}, {u'E', 2},
                                           {u'O', 3}, {u'M', 4}, {u'S', 5}};

// "E" and "Even" both give 2, since the rest of the word is not looked at. The letters are upper
// case only.
UINT8 ParityOf(const CHAR16 *Parameter) {
  for (const PARITY_LETTER &Row : ParityLetters) {
    if (Parameter[0] == Row.Letter) return Row.Value;
  }
  return (UINT8)TextToUintn(Parameter);
}

}  // namespace

EFI_DEVICE_PATH_PROTOCOL *ParseUart(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Parameters[4];
  SplitParameters(Builder, ParameterText, Parameters, 4);
  const CHAR16 *BaudRate = Parameters[0];
  const CHAR16 *DataBits = Parameters[1];
  const CHAR16 *Parity = Parameters[2];
  const CHAR16 *StopBits = Parameters[3];
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_UART_DP, sizeof(UART_DEVICE_PATH));
  if (Node == nullptr) return nullptr;

  // One scratch variable serves three lookups; it is read only after a match has set it.
  UINTN Word;
  UINT64 Baud = 0;
  if (FindParameterWord(DefaultBaudRateWords, BaudRate, &Word)) {
    Baud = Word;
  } else {
    TextToUint64(BaudRate, &Baud);
  }
  NODE_WRITE(Node, UART_DEVICE_PATH, BaudRate, Baud);
  NODE_WRITE(
      Node, UART_DEVICE_PATH, DataBits,
      FindParameterWord(DefaultDataBitsWords, DataBits, &Word) ? Word : TextToUintn(DataBits));
  NODE_WRITE(Node, UART_DEVICE_PATH, Parity, ParityOf(Parity));
  NODE_WRITE(Node, UART_DEVICE_PATH, StopBits,
             FindParameterWord(StopBitsWords, StopBits, &Word) ? Word : TextToUintn(StopBits));
  return Node;
}
