// SPDX-License-Identifier: MIT
#include "devicepath/from_text/messaging_parsers.h"
#include "tests/from_text_messaging/parser_cases.h"

using WirelessParsers = ParserTest;

// An address needs twelve hex digits. With fewer, or with a bad one among them, the whole address
// is 0, not just the part that failed; digits after the twelfth are dropped. Bytes keep their text
// order.
TEST_F(WirelessParsers, BluetoothAddresses) {
  ExpectCases({
      {"Bluetooth", ParseBluetooth, u"001122334455", "03 1B 0A 00 00 11 22 33 44 55"},
      {"Bluetooth", ParseBluetooth, u"00112233445566", "03 1B 0A 00 00 11 22 33 44 55"},
      {"Bluetooth", ParseBluetooth, u"0011223344", "03 1B 0A 00 00*6"},
      {"Bluetooth", ParseBluetooth, u"00112233445G", "03 1B 0A 00 00*6"},
      {"BluetoothLE", ParseBluetoothLE, u"AABBCCDDEEFF,1", "03 1E 0B 00 AA BB CC DD EE FF 01"},
      {"BluetoothLE", ParseBluetoothLE, u"", "03 1E 0B 00 00*6 00"},
  });
}

// The name field has a fixed 32 bytes filled up with zeros, hence length 0x24 for every name. Each
// character keeps its low byte, so 0x141 becomes 41.
TEST_F(WirelessParsers, WiFiSsid) {
  ExpectCases({
      {"Wi-Fi", ParseWiFi, u"HomeNet", "03 1C 24 00 48 6F 6D 65 4E 65 74 00*25"},
      {"Wi-Fi", ParseWiFi, u"\x0141x,ignored", "03 1C 24 00 41 78 00*30"},
      {"Wi-Fi", ParseWiFi, u"", "03 1C 24 00 00*32"},
  });
}

TEST_F(WirelessParsers, LongSsidIsCutInTheText) {
  const std::u16string Ssid = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";  // 40 characters
  std::u16string After;
  const auto Node = Run(ParseWiFi, Ssid, &After);
  ASSERT_TRUE(Node.has_value());
  EXPECT_EQ(std::string(Node->begin() + 4, Node->end()), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
  // The parser ends the name in the caller's text itself: character 32 becomes a terminator and
  // the characters after it stay as they were.
  EXPECT_EQ(After, Ssid.substr(0, 32) + u'\0' + Ssid.substr(33));
}
