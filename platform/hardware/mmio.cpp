// SPDX-License-Identifier: MIT
// Real accessors for the image. Each is one instruction of fixed form (address in RCX, value
// in EAX/AX/AL for loads and in EDX/DL for stores) so a host-side runner of the image can
// recognise and emulate a faulting access.
#include "platform/platform.h"

extern "C" {

__attribute__((noinline)) UINT8 PlatformMmioRead8(UINT64 Address) {
  UINT8 Value;
  __asm__ volatile("movb (%%rcx), %%al" : "=a"(Value) : "c"(Address) : "memory");
  return Value;
}

__attribute__((noinline)) UINT16 PlatformMmioRead16(UINT64 Address) {
  UINT16 Value;
  __asm__ volatile("movw (%%rcx), %%ax" : "=a"(Value) : "c"(Address) : "memory");
  return Value;
}

__attribute__((noinline)) UINT32 PlatformMmioRead32(UINT64 Address) {
  UINT32 Value;
  __asm__ volatile("movl (%%rcx), %%eax" : "=a"(Value) : "c"(Address) : "memory");
  return Value;
}

__attribute__((noinline)) VOID PlatformMmioWrite8(UINT64 Address, UINT8 Value) {
  __asm__ volatile("movb %%dl, (%%rcx)" : : "c"(Address), "d"(Value) : "memory");
}

__attribute__((noinline)) VOID PlatformMmioWrite32(UINT64 Address, UINT32 Value) {
  __asm__ volatile("movl %%edx, (%%rcx)" : : "c"(Address), "d"(Value) : "memory");
}

__attribute__((noinline)) UINT64 PlatformReadTimeStampCounter() {
  UINT32 Low, High;
  __asm__ volatile("rdtsc" : "=a"(Low), "=d"(High));
  return ((UINT64)High << 32) | Low;
}
}
