// SPDX-License-Identifier: MIT
// A target that logs the bus conditions it sees ("S(w) W10 Sr(r) R P") and sends bytes counting
// up from a start value.
#pragma once

#include <cstdio>
#include <string>

#include "sim/board/i2c_target.h"

class RecordingTarget : public I2cTarget {
 public:
  bool Start(bool Read) override {
    Add(Open ? (Read ? "Sr(r)" : "Sr(w)") : (Read ? "S(r)" : "S(w)"));
    Open = true;
    return true;
  }
  bool WriteByte(uint8_t Byte) override {
    char Text[8];
    std::snprintf(Text, sizeof Text, "W%02X", Byte);
    Add(Text);
    return true;
  }
  uint8_t ReadByte() override {
    Add("R");
    return NextByte++;
  }
  void Stop() override {
    Add("P");
    Open = false;
  }

  std::string Log;
  uint8_t NextByte = 0xC0;

 private:
  void Add(const char *Event) {
    if (!Log.empty()) Log += ' ';
    Log += Event;
  }
  bool Open = false;
};
