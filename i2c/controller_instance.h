// SPDX-License-Identifier: MIT
// The per-controller record that embeds the protocol interface; operations find it from This.
#pragma once

#include "i2c/i2c_host_protocol.h"

#define I2C_CONTROLLER_SIGNATURE 0x63326970u  // "pi2c" read as a little-endian UINT32
#define I2C_CONTROLLER_COUNT 4
#define I2C_CONTROLLER_RECORD_VERSION 2

#pragma pack(push, 1)
struct I2C_CONTROLLER_INSTANCE {
  UINT8 Signature[4];
  UINT32 RecordVersion;
  EFI_HANDLE Handle;
  UINT64 RegisterBase;
  UINT64 BaseAddress;
  UINT8 ControllerIndex;
  I2C_HOST_PROTOCOL Protocol;
  UINT8 BusSpeed;  // the band transfers run at (BUS_SPEED_*, i2c/bus_speed.h); 0 until one is set
};
#pragma pack(pop)

static_assert(sizeof(I2C_CONTROLLER_INSTANCE) == 86);
static_assert(offsetof(I2C_CONTROLLER_INSTANCE, RecordVersion) == 4);
static_assert(offsetof(I2C_CONTROLLER_INSTANCE, Handle) == 8);
static_assert(offsetof(I2C_CONTROLLER_INSTANCE, RegisterBase) == 16);
static_assert(offsetof(I2C_CONTROLLER_INSTANCE, BaseAddress) == 24);
static_assert(offsetof(I2C_CONTROLLER_INSTANCE, ControllerIndex) == 32);
static_assert(offsetof(I2C_CONTROLLER_INSTANCE, Protocol) == 33);
static_assert(offsetof(I2C_CONTROLLER_INSTANCE, BusSpeed) == 85);

// The four records, back to back in one pool block.
extern I2C_CONTROLLER_INSTANCE *ControllerInstances;

// Fills a zeroed record for controller Index: signature, version, index, no handle, and the
// interface with its revision and the six operations.
VOID InitializeControllerRecord(I2C_CONTROLLER_INSTANCE *Record, UINT8 Index);

// The record that embeds This.
inline I2C_CONTROLLER_INSTANCE *InstanceFromProtocol(I2C_HOST_PROTOCOL *This) {
  return (I2C_CONTROLLER_INSTANCE *)((UINT8 *)This - offsetof(I2C_CONTROLLER_INSTANCE, Protocol));
}

// The record's members are read and written by name: the compiler knows they are packed and
// forms no misaligned access. What must never be formed is a plain pointer to a packed member.
// The operations take RegisterBase through this byte copy.
inline UINT64 InstanceRegisterBase(const I2C_CONTROLLER_INSTANCE *Record) {
  UINT64 Value;
  __builtin_memcpy(&Value, (const UINT8 *)Record + offsetof(I2C_CONTROLLER_INSTANCE, RegisterBase),
                   8);
  return Value;
}

// An operation's hold on its controller, for the register sequence it makes: the task priority
// level raised to TPL_CALLBACK, or kept at the caller's when that is higher, so callbacks and
// the re-probe wait until the sequence is done; and the controller's busy mark, so that a call
// from a callback at a higher level (TPL_NOTIFY) finds it busy and is refused. TPL_NOTIFY
// itself is never raised to: a transfer polls for up to its whole deadline.
class CONTROLLER_HOLD {
 public:
  explicit CONTROLLER_HOLD(const I2C_CONTROLLER_INSTANCE *Record);
  ~CONTROLLER_HOLD();
  CONTROLLER_HOLD(const CONTROLLER_HOLD &) = delete;
  CONTROLLER_HOLD &operator=(const CONTROLLER_HOLD &) = delete;
  // False when another call holds the controller; the caller then returns EFI_ALREADY_STARTED.
  BOOLEAN Held() const { return Busy != nullptr; }
  // EFI_ALREADY_STARTED when not held, else whether the controller at Registers answers
  // (CheckControllerPresent): the first test of every operation that holds a controller.
  EFI_STATUS HeldAndPresent(UINT64 Registers) const;

 private:
  volatile UINT8 *Busy;
  EFI_TPL CallerTpl;
};
