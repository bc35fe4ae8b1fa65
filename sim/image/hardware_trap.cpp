// SPDX-License-Identifier: MIT
#include "sim/image/hardware_trap.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host/host_bus.h"
#include "sim/image/accessor_instruction.h"
#include "sim/image/pe_image.h"

namespace {

constexpr uint64_t TRAP_FLAG = 0x100;  // EFLAGS.TF

bool Enabled = false;
struct sigaction PreviousSegv, PreviousTrap;
// The other faults an image's own code can raise, with what handled each before.
struct IMAGE_FAULT {
  int Signal;
  const char *What;
  struct sigaction Previous;
};
IMAGE_FAULT ImageFaults[] = {
    {SIGILL, "illegal instruction", {}},
    {SIGFPE, "arithmetic fault", {}},
    {SIGBUS, "bus error", {}},
};
std::vector<const PeImage *> Images;
volatile sig_atomic_t SteppingForeignCounter = 0;

void TrapTimeStampCounter(bool Trap) {
  prctl(PR_SET_TSC, Trap ? PR_TSC_SIGSEGV : PR_TSC_ENABLE, 0, 0, 0);
}

const PeImage *ImageAt(uintptr_t Address) {
  for (const PeImage *Image : Images)
    if (Image->IsExecutable(Address)) return Image;
  return nullptr;
}

// The loaded image whose mapping holds Address, executable or not.
const PeImage *ImageHolding(uintptr_t Address) {
  for (const PeImage *Image : Images)
    if (Address >= uintptr_t(Image->Base()) && Address - uintptr_t(Image->Base()) < Image->Size())
      return Image;
  return nullptr;
}

// A fault of the image's code ends the run with its message and exit status 1: the image
// failed, not this program. Any other fault (host code) is passed on as the crash it is.
[[noreturn]] void Crash(const char *What, const ucontext_t *Context, const siginfo_t *Info,
                        int Signal = SIGSEGV, const struct sigaction *Previous = &PreviousSegv) {
  const uintptr_t Rip = Context->uc_mcontext.gregs[REG_RIP];
  // A jump to where nothing can run faults on the instruction fetch itself.
  const bool ImageFault =
      ImageHolding(Rip) != nullptr || (!Images.empty() && uintptr_t(Info->si_addr) == Rip);
  if (ImageFault) std::fflush(stdout);  // what the run printed so far; the image's code was running
  char Message[320];
  int Length;
  if (const PeImage *Image = ImageHolding(Rip))
    Length = std::snprintf(Message, sizeof Message,
                           "image runner: %s at image RVA 0x%llX (RIP 0x%llX, address 0x%llX)\n",
                           What, (unsigned long long)(Rip - uintptr_t(Image->Base())),
                           (unsigned long long)Rip, (unsigned long long)uintptr_t(Info->si_addr));
  else
    Length =
        std::snprintf(Message, sizeof Message, "image runner: %s at RIP 0x%llX (address 0x%llX)\n",
                      What, (unsigned long long)Rip, (unsigned long long)uintptr_t(Info->si_addr));
  if (Length > 0)
    (void)!write(STDERR_FILENO, Message, std::min<size_t>(Length, sizeof Message - 1));
  if (ImageFault) _exit(1);
  // Whatever handled the signal before (normally the default action) now sees the crash.
  sigaction(Signal, Previous, nullptr);
  raise(Signal);
  _exit(128 + Signal);
}

void OnImageFault(int Signal, siginfo_t *Info, void *RawContext) {
  for (const IMAGE_FAULT &Fault : ImageFaults)
    if (Fault.Signal == Signal)
      Crash(Fault.What, static_cast<ucontext_t *>(RawContext), Info, Signal, &Fault.Previous);
}

// Performs one accessor instruction of an image on the attached bus.
bool EmulateAccessor(ucontext_t *Context, const siginfo_t *Info) {
  greg_t *Registers = Context->uc_mcontext.gregs;
  const uintptr_t Rip = Registers[REG_RIP];
  if (ImageAt(Rip) == nullptr) return false;
  size_t Available = 0;
  while (Available < 3 && ImageAt(Rip + Available) != nullptr) Available++;
  const auto Instruction =
      DecodeAccessorInstruction(reinterpret_cast<const uint8_t *>(Rip), Available);
  if (!Instruction) return false;
  HostBus *Bus = AttachedHostBus();
  if (Bus == nullptr) Crash("hardware access with no simulated bus attached", Context, Info);

  const uint64_t Address = Registers[REG_RCX];
  switch (Instruction->Kind) {
    case ACCESSOR_INSTRUCTION::Load:
      Registers[REG_RAX] = LoadIntoRax(Registers[REG_RAX], Instruction->Width,
                                       Bus->Read(Address, Instruction->Width));
      break;
    case ACCESSOR_INSTRUCTION::Store: {
      const uint64_t Mask =
          Instruction->Width == 4 ? 0xFFFFFFFFull : (1ull << (8 * Instruction->Width)) - 1;
      Bus->Write(Address, Instruction->Width, uint32_t(Registers[REG_RDX] & Mask));
      break;
    }
    case ACCESSOR_INSTRUCTION::TimeStamp: {
      const uint64_t Counter = Bus->ReadTimeStampCounter();
      Registers[REG_RAX] = Counter & 0xFFFFFFFFull;
      Registers[REG_RDX] = Counter >> 32;
      break;
    }
  }
  Registers[REG_RIP] = Rip + Instruction->Length;
  return true;
}

// RDTSC or RDTSCP outside the images: let it run natively for one instruction.
bool StepForeignCounterRead(ucontext_t *Context, const siginfo_t *Info) {
  if (Info->si_code != SI_KERNEL) return false;
  const auto *Code = reinterpret_cast<const uint8_t *>(Context->uc_mcontext.gregs[REG_RIP]);
  const bool Rdtsc = Code[0] == 0x0F && Code[1] == 0x31;
  const bool Rdtscp = Code[0] == 0x0F && Code[1] == 0x01 && Code[2] == 0xF9;
  if (!Rdtsc && !Rdtscp) return false;
  TrapTimeStampCounter(false);
  Context->uc_mcontext.gregs[REG_EFL] |= TRAP_FLAG;
  SteppingForeignCounter = 1;
  return true;
}

void OnSegv(int, siginfo_t *Info, void *RawContext) {
  auto *Context = static_cast<ucontext_t *>(RawContext);
  if (EmulateAccessor(Context, Info)) return;
  if (!Images.empty() && StepForeignCounterRead(Context, Info)) return;
  Crash("unexpected memory fault", Context, Info);
}

void OnTrap(int Signal, siginfo_t *Info, void *RawContext) {
  auto *Context = static_cast<ucontext_t *>(RawContext);
  if (SteppingForeignCounter) {
    SteppingForeignCounter = 0;
    Context->uc_mcontext.gregs[REG_EFL] &= ~TRAP_FLAG;
    if (!Images.empty()) TrapTimeStampCounter(true);
    return;
  }
  sigaction(SIGTRAP, &PreviousTrap, nullptr);
  raise(Signal);
}

}  // namespace

namespace ImageHardwareTrap {

bool Enable(std::string &Error) {
  if (Enabled) return true;
  void *Reserved =
      mmap(reinterpret_cast<void *>(RESERVED_BASE), RESERVED_END - RESERVED_BASE, PROT_NONE,
           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
  if (Reserved != reinterpret_cast<void *>(RESERVED_BASE)) {
    if (Reserved != MAP_FAILED) munmap(Reserved, RESERVED_END - RESERVED_BASE);
    char Message[200];
    std::snprintf(Message, sizeof Message,
                  "cannot reserve the simulated physical range 0x%llX-0x%llX in this process (%s)",
                  (unsigned long long)RESERVED_BASE, (unsigned long long)RESERVED_END - 1,
                  Reserved == MAP_FAILED ? std::strerror(errno) : "another mapping is there");
    Error = Message;
    return false;
  }
  struct sigaction Action {};
  // SA_NODEFER: the bus is host code; should it read the clock, that fault must reach us too.
  Action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&Action.sa_mask);
  Action.sa_sigaction = OnSegv;
  sigaction(SIGSEGV, &Action, &PreviousSegv);
  Action.sa_sigaction = OnTrap;
  sigaction(SIGTRAP, &Action, &PreviousTrap);
  Action.sa_sigaction = OnImageFault;
  for (IMAGE_FAULT &Fault : ImageFaults) sigaction(Fault.Signal, &Action, &Fault.Previous);
  Enabled = true;
  return true;
}

void AddImage(const PeImage *Image) {
  Images.push_back(Image);
  TrapTimeStampCounter(true);
}

void RemoveImage(const PeImage *Image) {
  Images.erase(std::remove(Images.begin(), Images.end(), Image), Images.end());
  if (Images.empty()) TrapTimeStampCounter(false);
}

}  // namespace ImageHardwareTrap
