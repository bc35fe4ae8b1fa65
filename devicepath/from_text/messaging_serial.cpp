// SPDX-License-Identifier: MIT
// Parsers of the serial-line messaging nodes: UART settings and UART flow control.
#include "devicepath/device_path_guids.h"
#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/messaging_fields.h"
#include "devicepath/from_text/messaging_parsers.h"
#include "devicepath/from_text/node_builder.h"
#include "devicepath/nodes/messaging_nodes.h"
#include "support/support.h"

namespace {

constexpr PARAMETER_WORD FlowControlWords[] = {{u"XonXoff", 2}, {u"Hardware", 1}};
constexpr PARAMETER_WORD DefaultBaudRateWords[] = {{u"DEFAULT", 115200}};
constexpr PARAMETER_WORD DefaultDataBitsWords[] = {{u"DEFAULT", 8}};
constexpr PARAMETER_WORD StopBitsWords[] = {{u"D", 0}, {u"1", 1}, {u"1.5", 2}, {u"2", 3}};

// Parity is chosen by the first character alone: default, none, even, odd, mark, space.
struct PARITY_LETTER {
  CHAR16 Letter;
  UINT8 Value;
};
constexpr PARITY_LETTER ParityLetters[] = {{u'D', 0}, {u'N', 1}, {u'E', 2},
                                           {u'O', 3}, {u'M', 4}, {u'S', 5}};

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

EFI_DEVICE_PATH_PROTOCOL *ParseUartFlowCtrl(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *FlowControl = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(Builder, MESSAGING_DEVICE_PATH, MSG_VENDOR_DP,
                                                 sizeof(UART_FLOW_CONTROL_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  WriteGuidBytes(NODE_FIELD_ADDRESS(Node, VENDOR_DEVICE_PATH, Guid),
                 DEVICE_PATH_MESSAGING_UART_FLOW_CONTROL);
  // There is no numeric form: an unknown word means no flow control.
  UINTN Map = 0;
  FindParameterWord(FlowControlWords, FlowControl, &Map);
  NODE_WRITE(Node, UART_FLOW_CONTROL_DEVICE_PATH, FlowControlMap, Map);
  return Node;
}
