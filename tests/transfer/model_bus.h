// SPDX-License-Identifier: MIT
// A minimal board for the transfer tests: one controller model at a fixed register base, the
// simulated clock as the time-stamp counter, and a bounded trace of the register accesses.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "i2c/controller_instance.h"
#include "i2c/i2c_operations.h"
#include "platform/host/host_bus.h"
#include "sim/board/dw_i2c_controller_model.h"
#include "sim/board/sim_clock.h"
#include "sim/firmware/sim_firmware.h"
#include "tests/common/driver_builds.h"

struct RegisterAccess {
  bool Write;
  uint32_t Offset;
  unsigned Width;
  uint32_t Value;
  bool operator==(const RegisterAccess &) const = default;
};

inline RegisterAccess W(uint32_t Offset, uint32_t Value) { return {true, Offset, 4, Value}; }
inline RegisterAccess R(uint32_t Offset, uint32_t Value) { return {false, Offset, 4, Value}; }

inline std::ostream &operator<<(std::ostream &Out, const RegisterAccess &A) {
  char Text[64];
  std::snprintf(Text, sizeof Text, "%s%u 0x%03X 0x%08X", A.Write ? "W" : "R", A.Width * 8, A.Offset,
                A.Value);
  return Out << Text;
}

class ModelBus : public HostBus {
 public:
  static constexpr uint64_t Base = 0xFE010000;
  static constexpr size_t TraceLimit = 100000;

  ModelBus() : Model(Clock) { Previous = AttachHostBus(this); }
  ~ModelBus() override { AttachHostBus(Previous); }

  uint32_t Read(uint64_t Address, unsigned Width) override {
    uint32_t Value = Model.ReadRegister(OffsetOf(Address), Width);
    Record({false, OffsetOf(Address), Width, Value});
    return Value;
  }
  void Write(uint64_t Address, unsigned Width, uint32_t Value) override {
    Model.WriteRegister(OffsetOf(Address), Width, Value);
    Record({true, OffsetOf(Address), Width, Value});
  }
  uint64_t ReadTimeStampCounter() override {
    CounterReads++;
    return Clock.ReadCounter();
  }

  std::vector<RegisterAccess> Writes() const {
    std::vector<RegisterAccess> Found;
    for (const RegisterAccess &A : Trace) {
      if (A.Write) Found.push_back(A);
    }
    return Found;
  }
  std::vector<uint32_t> WritesTo(uint32_t Offset) const {
    std::vector<uint32_t> Found;
    for (const RegisterAccess &A : Trace) {
      if (A.Write && A.Offset == Offset) Found.push_back(A.Value);
    }
    return Found;
  }
  void ClearTrace() {
    Trace.clear();
    Dropped = 0;
  }

  SimClock Clock;
  DwI2cControllerModel Model;
  std::vector<RegisterAccess> Trace;
  size_t Dropped = 0;
  uint64_t CounterReads = 0;
  // Runs after every register access, for tests that move time at a chosen point.
  std::function<void(const RegisterAccess &)> AfterAccess;

 private:
  uint32_t OffsetOf(uint64_t Address) {
    EXPECT_TRUE(Address >= Base && Address < Base + 0x1000) << "access outside the block";
    return (uint32_t)(Address - Base);
  }
  void Record(const RegisterAccess &A) {
    if (Trace.size() < TraceLimit) {
      Trace.push_back(A);
    } else {
      Dropped++;
    }
    if (AfterAccess) AfterAccess(A);
  }
  HostBus *Previous = nullptr;
};

// A controller record whose protocol runs on the ModelBus controller, with a firmware for the
// task priority levels the operations raise.
struct TestInstance {
  TestInstance() {
    __builtin_memcpy(Record.Signature, "pi2c", 4);
    Record.RecordVersion = 1;
    Record.RegisterBase = ModelBus::Base;
    Record.BaseAddress = ModelBus::Base;
    // The operations of the build under test (the host build, or the image's).
    Record.Protocol = DriverUnderTest().Symbols().Operations;
    SavedBootServices = *DriverUnderTest().Symbols().BootServicesTable;
    *DriverUnderTest().Symbols().BootServicesTable = Firmware.BootServices();
  }
  ~TestInstance() {
    EXPECT_EQ(Firmware.CurrentTpl(), TPL_APPLICATION) << "every raise is restored";
    EXPECT_TRUE(Firmware.Errors().empty());
    *DriverUnderTest().Symbols().BootServicesTable = SavedBootServices;
  }
  TestInstance(const TestInstance &) = delete;
  TestInstance &operator=(const TestInstance &) = delete;
  I2C_HOST_PROTOCOL *Protocol() { return &Record.Protocol; }
  SimFirmware Firmware;
  I2C_CONTROLLER_INSTANCE Record{};
  EFI_BOOT_SERVICES *SavedBootServices = nullptr;
};
