// SPDX-License-Identifier: MIT
#include "devicepath/from_text/messaging_parsers.h"
#include "tests/from_text_messaging/parser_cases.h"

using SerialParsers = ParserTest;

// Words count only in their exact spelling; other text is read as a number and gives 0 when it has
// no leading digits. DEFAULT therefore stores baud rate 0x1C200 (115200) and 8 data bits, while
// default stores 0. The stop-bit word 1.5 is code 2, but 1.5x reads as 1, and 0x101 in a one-byte
// field keeps 01.
TEST_F(SerialParsers, UartWords) {
  ExpectCases({
      {"Uart", ParseUart, u"DEFAULT,DEFAULT,N,1", "03 0E 13 00 00*4 00 C2 01 00*5 08 01 01"},
      {"Uart", ParseUart, u"300,7,Even,1.5", "03 0E 13 00 00*4 2C 01 00*6 07 02 02"},
      {"Uart", ParseUart, u"300,8,n,D", "03 0E 13 00 00*4 2C 01 00*6 08 00 00"},
      {"Uart", ParseUart, u"0,0,S,2", "03 0E 13 00 00*4 00*8 00 05 03"},
      {"Uart", ParseUart, u"0x2580,default,Mark,3", "03 0E 13 00 00*4 80 25 00*6 00 04 03"},
      {"Uart", ParseUart, u"1,1,Odd,1.5x", "03 0E 13 00 00*4 01 00*7 01 03 01"},
      {"Uart", ParseUart, u"default,DEFAULTS,Default,d", "03 0E 13 00 00*4 00*8 00 00 00"},
      {"Uart", ParseUart, u"1,2,7,0x101", "03 0E 13 00 00*4 01 00*7 02 07 01"},
      {"Uart", ParseUart, u"", "03 0E 13 00 00*4 00*8 00 00 00"},
  });
}

TEST_F(SerialParsers, UartFlowControlHasNoNumericForm) {
  // Length 0x18 is 4 header bytes, a 16-byte GUID and the 4-byte value each row appends.
  const std::string Head = "03 0A 18 00 9D 9A 49 37 2F 54 89 4C A0 26 35 DA 14 20 94 E4 ";
  ExpectCases({
      {"UartFlowCtrl", ParseUartFlowCtrl, u"XonXoff", Head + "02 00 00 00"},
      {"UartFlowCtrl", ParseUartFlowCtrl, u"Hardware", Head + "01 00 00 00"},
      {"UartFlowCtrl", ParseUartFlowCtrl, u"2", Head + "00 00 00 00"},
      {"UartFlowCtrl", ParseUartFlowCtrl, u"xonxoff", Head + "00 00 00 00"},
      {"UartFlowCtrl", ParseUartFlowCtrl, u"", Head + "00 00 00 00"},
  });
}
