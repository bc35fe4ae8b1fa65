// SPDX-License-Identifier: MIT
// Makes the hardware accesses of loaded driver images land on the attached HostBus, so the
// image runs unmodified on the same board model as the host build, with the same trace.
//
// The simulated physical address space (configuration window, register blocks, simulated
// pages) is kept reserved and inaccessible in this process, so every accessor instruction of
// an image faults; the SIGSEGV handler checks that the faulting instruction is one of the
// accessor forms inside a registered image, performs the access on the bus and steps past it.
// RDTSC is trapped as well while an image is registered, so the image reads the board's clock
// exactly as the host build does; an RDTSC outside the images (the C library's clock) runs
// natively for one single-stepped instruction. Any other fault of an image's code (a memory fault,
// an illegal instruction, an arithmetic or bus error) ends the process with a message and exit
// status 1; a fault of host code stays the crash it is.
#pragma once

#include <cstdint>
#include <string>

class PeImage;

namespace ImageHardwareTrap {

// The simulated physical range kept reserved: every address the board or the firmware model
// hands out lies inside it.
constexpr uint64_t RESERVED_BASE = 0x100000ull;
constexpr uint64_t RESERVED_END = 0x1000000000ull;  // 64 GiB

// Reserves the range and installs the handlers; idempotent. False with Error when the range
// cannot be reserved.
bool Enable(std::string &Error);
// The image's accessors are recognised from now on (and RDTSC is trapped on this thread).
void AddImage(const PeImage *Image);
void RemoveImage(const PeImage *Image);

}  // namespace ImageHardwareTrap
