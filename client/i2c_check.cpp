// SPDX-License-Identifier: MIT
// I2cCheck: a UEFI application that looks at the I2C host driver from the outside, as any
// client of I2C_HOST_PROTOCOL would, on whatever firmware runs it. It lists the instances, calls
// the operations with bad input, times a one-byte read, announces the end of PCI enumeration
// and lists the instances again, and converts the firmware's own device paths to text and back
// with the project's device path library. Every line it prints is meant for a script as much as
// for a person; the last one is the summary.
#include "client/console.h"
#include "client/pci_location.h"
#include "devicepath/path_to_text.h"
#include "devicepath/text_to_path.h"
#include "i2c/i2c_host_protocol.h"
#include "print/print.h"
#include "support/support.h"

namespace {

EFI_BOOT_SERVICES *Boot = nullptr;
BOOLEAN HavePciWindows = FALSE;

#define MAX_INSTANCES 16
// A path longer than this is taken as damaged.
#define MAX_DEVICE_PATH_BYTES 0x10000u
#define READ_ADDRESS 0x50u

// The UART messaging node (UEFI Specification, Device Path Protocol).
#define MSG_UART_DP 0x0E
#define UART_NODE_LENGTH 19u
#define UART_BAUD_RATE 8u
#define UART_DATA_BITS 16u

struct INSTANCE_VIEW {
  I2C_HOST_PROTOCOL *Protocol;
  UINT64 BaseAddress;
};

struct TALLY {
  UINTN Instances;
  UINTN InstancesAfter;
  BOOLEAN SameAfter;
  UINTN BadInputCalls;
  UINTN BadInputAsExpected;
  UINTN Reads;
  UINTN ReadsEnded;
  UINTN Paths;
  UINTN PathsEqual;
  UINTN PathsEqualButUartDefaults;
};

UINT64 ReadTimeStamp() {
  UINT32 Low, High;
  __asm__ volatile("rdtsc" : "=a"(Low), "=d"(High));
  return (UINT64)High << 32 | Low;
}

// Lists every instance with its PCI function (when the firmware's MCFG table lets us tell),
// base address and bus frequency. Returns how many it found; Views receives them.
UINTN ListInstances(const CHAR16 *Label, INSTANCE_VIEW *Views) {
  EFI_HANDLE *Handles = nullptr;
  UINTN Count = 0;
  EFI_STATUS Status =
      Boot->LocateHandleBuffer(ByProtocol, &I2C_HOST_PROTOCOL_GUID, nullptr, &Count, &Handles);
  if (EFI_ERROR(Status)) {
    Say(u"%s: no instance (LocateHandleBuffer: %r)\n", (UINTN)Label, (UINTN)Status);
    return 0;
  }
  UINTN Listed = 0;
  for (UINTN I = 0; I < Count; I++) {
    I2C_HOST_PROTOCOL *Protocol = nullptr;
    Status = Boot->HandleProtocol(Handles[I], &I2C_HOST_PROTOCOL_GUID, (VOID **)&Protocol);
    if (EFI_ERROR(Status) || Protocol == nullptr) {
      Say(u"%s %d: HandleProtocol: %r\n", (UINTN)Label, (UINTN)I, (UINTN)Status);
      continue;
    }
    UINT64 Base = 0;
    const EFI_STATUS BaseStatus = Protocol->GetBaseAddress(Protocol, &Base);
    UINTN Hertz = 0;
    const EFI_STATUS HertzStatus = Protocol->GetBusFrequency(Protocol, &Hertz);
    CHAR16 Where[24] = u"unknown";
    PCI_LOCATION Location;
    if (HavePciWindows && FindFunctionByBar0(Base, &Location)) {
      if (Location.Segment == 0) {
        UnicodePrintToBuffer(Where, sizeof(Where), u"%02x:%02x.%x", (UINTN)Location.Bus,
                             (UINTN)Location.Device, (UINTN)Location.Function);
      } else {
        UnicodePrintToBuffer(Where, sizeof(Where), u"%04x:%02x:%02x.%x", (UINTN)Location.Segment,
                             (UINTN)Location.Bus, (UINTN)Location.Device, (UINTN)Location.Function);
      }
    }
    Say(u"%s %d: pci %s base 0x%016lX (%r) frequency %ld Hz (%r) revision %d\n", (UINTN)Label,
        (UINTN)Listed, (UINTN)Where, (UINTN)Base, (UINTN)BaseStatus, (UINTN)Hertz,
        (UINTN)HertzStatus, (UINTN)Protocol->Revision);
    if (Listed < MAX_INSTANCES) Views[Listed++] = {Protocol, Base};
  }
  Boot->FreePool(Handles);
  return Listed;
}

enum BAD_INPUT {
  NULL_PACKET,
  NO_OPERATION,
  THREE_OPERATIONS,
  WIDE_ADDRESS,
  READ_THEN_WRITE,
  NULL_ADDRESS_OUT,
  NULL_FREQUENCY_OUT
};

struct BAD_INPUT_CASE {
  BAD_INPUT Input;
  const CHAR16 *Name;
  EFI_STATUS Expected;
};

// What a caller of the published interface is entitled to expect (PI Specification, I2C).
constexpr BAD_INPUT_CASE BadInputCases[] = {
    {NULL_PACKET, u"null-packet", EFI_INVALID_PARAMETER},
    {NO_OPERATION, u"operation-count-0", EFI_INVALID_PARAMETER},
    {THREE_OPERATIONS, u"operation-count-3", EFI_UNSUPPORTED},
    {WIDE_ADDRESS, u"address-0x80", EFI_INVALID_PARAMETER},
    {READ_THEN_WRITE, u"read-then-write", EFI_UNSUPPORTED},
    {NULL_ADDRESS_OUT, u"base-address-null", EFI_INVALID_PARAMETER},
    {NULL_FREQUENCY_OUT, u"bus-frequency-null", EFI_INVALID_PARAMETER},
};

struct THREE_OPERATION_PACKET {
  UINTN OperationCount;
  EFI_I2C_OPERATION Operation[3];
};

EFI_STATUS CallWithBadInput(I2C_HOST_PROTOCOL *Protocol, BAD_INPUT Input) {
  UINT8 Byte = 0;
  THREE_OPERATION_PACKET Packet = {};
  EFI_I2C_REQUEST_PACKET *Request = (EFI_I2C_REQUEST_PACKET *)&Packet;
  for (EFI_I2C_OPERATION &Operation : Packet.Operation) Operation = {I2C_FLAG_READ, 1, &Byte};
  switch (Input) {
    case NULL_PACKET:
      return Protocol->Transfer(Protocol, READ_ADDRESS, nullptr);
    case NO_OPERATION:
      Packet.OperationCount = 0;
      return Protocol->Transfer(Protocol, READ_ADDRESS, Request);
    case THREE_OPERATIONS:
      Packet.OperationCount = 3;
      return Protocol->Transfer(Protocol, READ_ADDRESS, Request);
    case WIDE_ADDRESS:
      Packet.OperationCount = 1;
      return Protocol->Transfer(Protocol, 0x80, Request);
    case READ_THEN_WRITE:
      Packet.OperationCount = 2;
      Packet.Operation[1].Flags = 0;
      return Protocol->Transfer(Protocol, READ_ADDRESS, Request);
    case NULL_ADDRESS_OUT:
      return Protocol->GetBaseAddress(Protocol, nullptr);
    case NULL_FREQUENCY_OUT:
      return Protocol->GetBusFrequency(Protocol, nullptr);
  }
  return EFI_SUCCESS;
}

VOID CheckBadInput(const INSTANCE_VIEW *Views, UINTN Count, TALLY *Tally) {
  for (UINTN I = 0; I < Count; I++) {
    for (const BAD_INPUT_CASE &Case : BadInputCases) {
      const EFI_STATUS Status = CallWithBadInput(Views[I].Protocol, Case.Input);
      Tally->BadInputCalls++;
      if (Status == Case.Expected) Tally->BadInputAsExpected++;
      Say(u"bad input %d %s: %r\n", (UINTN)I, (UINTN)Case.Name, (UINTN)Status);
    }
  }
}

VOID TimeOneByteReads(const INSTANCE_VIEW *Views, UINTN Count, TALLY *Tally) {
  for (UINTN I = 0; I < Count; I++) {
    UINT8 Byte = 0;
    EFI_I2C_REQUEST_PACKET Packet = {1, {{I2C_FLAG_READ, 1, &Byte}}};
    Tally->Reads++;
    const UINT64 Start = ReadTimeStamp();
    const EFI_STATUS Status = Views[I].Protocol->Transfer(Views[I].Protocol, READ_ADDRESS, &Packet);
    const UINT64 Ticks = ReadTimeStamp() - Start;
    Tally->ReadsEnded++;
    Say(u"read %d at 0x%02x: %r after %ld ticks, byte 0x%02x\n", (UINTN)I, (UINTN)READ_ADDRESS,
        (UINTN)Status, (UINTN)Ticks, (UINTN)Byte);
  }
}

// Bytes of the path up to and including its End-of-entire-path node; 0 when it has none within
// the bound or a node's length is impossible.
UINTN DevicePathSize(const EFI_DEVICE_PATH_PROTOCOL *Path) {
  const UINT8 *Start = (const UINT8 *)Path;
  UINTN Size = 0;
  while (Size + sizeof(EFI_DEVICE_PATH_PROTOCOL) <= MAX_DEVICE_PATH_BYTES) {
    const UINT8 *Node = Start + Size;
    const UINTN Length = ReadUnaligned16(Node + 2);
    if (Length < sizeof(EFI_DEVICE_PATH_PROTOCOL)) return 0;
    Size += Length;
    if (Node[0] == END_DEVICE_PATH_TYPE && Node[1] == END_ENTIRE_DEVICE_PATH_SUBTYPE) {
      return Size;
    }
  }
  return 0;
}

BOOLEAN SameBytes(const VOID *A, const VOID *B, UINTN Size) {
  const UINT8 *X = (const UINT8 *)A, *Y = (const UINT8 *)B;
  for (UINTN I = 0; I < Size; I++) {
    if (X[I] != Y[I]) return FALSE;
  }
  return TRUE;
}

// The parsers store a UART node's "DEFAULT" words as 115200 baud and 8 data bits, where the
// renderer writes "DEFAULT" for 0: the one documented way a rendered text does not read back
// into the same fields. TRUE when every difference between the paths is of that kind.
BOOLEAN DiffersOnlyByUartDefaults(const UINT8 *Original, const UINT8 *Back, UINTN Size) {
  BOOLEAN Any = FALSE;
  for (UINTN At = 0; At + sizeof(EFI_DEVICE_PATH_PROTOCOL) <= Size;) {
    const UINTN Length = ReadUnaligned16(Original + At + 2);
    if (Length < sizeof(EFI_DEVICE_PATH_PROTOCOL) || ReadUnaligned16(Back + At + 2) != Length) {
      return FALSE;
    }
    if (!SameBytes(Original + At, Back + At, Length)) {
      const UINT8 *Node = Original + At, *Read = Back + At;
      if (Node[0] != MESSAGING_DEVICE_PATH || Node[1] != MSG_UART_DP ||
          Length != UART_NODE_LENGTH || !SameBytes(Node, Read, UART_BAUD_RATE) ||
          !SameBytes(Node + UART_DATA_BITS + 1, Read + UART_DATA_BITS + 1,
                     Length - UART_DATA_BITS - 1)) {
        return FALSE;
      }
      const UINT64 Baud = ReadUnaligned64(Node + UART_BAUD_RATE);
      const UINT64 BaudBack = ReadUnaligned64(Read + UART_BAUD_RATE);
      if (Baud != BaudBack && !(Baud == 0 && BaudBack == 115200)) return FALSE;
      if (Node[UART_DATA_BITS] != Read[UART_DATA_BITS] &&
          !(Node[UART_DATA_BITS] == 0 && Read[UART_DATA_BITS] == 8)) {
        return FALSE;
      }
      Any = TRUE;
    }
    At += Length;
  }
  return Any;
}

VOID SayBytes(UINTN Index, const CHAR16 *Which, const UINT8 *Bytes, UINTN Size) {
  Say(u"path %d %s:", Index, (UINTN)Which);
  for (UINTN I = 0; I < Size; I++) Say(u" %02x", (UINTN)Bytes[I]);
  Say(u"\n");
}

// Path to text and the text back to a path; reports whether the bytes came back the same.
VOID RoundTrip(const CHAR16 *Origin, const EFI_DEVICE_PATH_PROTOCOL *Path, TALLY *Tally) {
  const UINTN Index = Tally->Paths++;
  const UINTN Size = Path == nullptr ? 0 : DevicePathSize(Path);
  if (Size == 0) {
    Say(u"path %d %s: no well-formed path\n", Index, (UINTN)Origin);
    return;
  }
  CHAR16 *Text = nullptr;
  const EFI_STATUS Status =
      DevicePathToText(Path, Size, FALSE, FALSE, &Text, nullptr, nullptr, nullptr);
  if (EFI_ERROR(Status)) {
    Say(u"path %d %s: not converted to text: %r\n", Index, (UINTN)Origin, (UINTN)Status);
    return;
  }
  TEXT_TO_PATH_RESULT Result = {};
  EFI_DEVICE_PATH_PROTOCOL *Back = TextToDevicePath(Text, &Result);
  const UINTN BackSize = Back == nullptr ? 0 : DevicePathSize(Back);
  const CHAR16 *Verdict = u"NOT PARSED";
  if (Back != nullptr) {
    Verdict = u"DIFFERENT";
    if (BackSize == Size && SameBytes(Back, Path, Size)) {
      Verdict = u"equal";
    } else if (BackSize == Size &&
               DiffersOnlyByUartDefaults((const UINT8 *)Path, (const UINT8 *)Back, Size)) {
      Verdict = u"equal but for the UART DEFAULT words";
      Tally->PathsEqualButUartDefaults++;
    }
  }
  if (Verdict[0] == u'e') Tally->PathsEqual++;
  Say(u"path %d %s: %s, %d bytes: ", Index, (UINTN)Origin, (UINTN)Verdict, Size);
  SayText(Text);
  SayText(u"\r\n");
  if (Back == nullptr) Say(u"path %d: %a\n", Index, (UINTN)Result.Message);
  if (Verdict[0] != u'e') {
    SayBytes(Index, u"bytes", (const UINT8 *)Path, Size);
    if (Back != nullptr) SayBytes(Index, u"read back", (const UINT8 *)Back, BackSize);
  }
  if (Back != nullptr) FreeBootPool(Back);
  FreeBootPool(Text);
}

VOID RoundTripFirmwarePaths(EFI_HANDLE ImageHandle, TALLY *Tally) {
  EFI_LOADED_IMAGE_PROTOCOL *Loaded = nullptr;
  EFI_STATUS Status =
      Boot->HandleProtocol(ImageHandle, &EFI_LOADED_IMAGE_PROTOCOL_GUID, (VOID **)&Loaded);
  if (EFI_ERROR(Status) || Loaded == nullptr) {
    Say(u"loaded image: HandleProtocol: %r\n", (UINTN)Status);
  } else {
    RoundTrip(u"image-file-path", Loaded->FilePath, Tally);
  }

  EFI_HANDLE *Handles = nullptr;
  UINTN Count = 0;
  Status = Boot->LocateHandleBuffer(ByProtocol, &EFI_DEVICE_PATH_PROTOCOL_GUID, nullptr, &Count,
                                    &Handles);
  if (EFI_ERROR(Status)) {
    Say(u"device paths: LocateHandleBuffer: %r\n", (UINTN)Status);
    return;
  }
  for (UINTN I = 0; I < Count; I++) {
    EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
    Status = Boot->HandleProtocol(Handles[I], &EFI_DEVICE_PATH_PROTOCOL_GUID, (VOID **)&Path);
    if (EFI_ERROR(Status)) {
      Say(u"handle %d: HandleProtocol: %r\n", I, (UINTN)Status);
      continue;
    }
    RoundTrip(u"handle-device-path", Path, Tally);
  }
  Boot->FreePool(Handles);
}

BOOLEAN SameInstances(const INSTANCE_VIEW *Before, UINTN BeforeCount, const INSTANCE_VIEW *After,
                      UINTN AfterCount) {
  if (BeforeCount != AfterCount) return FALSE;
  for (UINTN I = 0; I < BeforeCount; I++) {
    BOOLEAN Found = FALSE;
    for (UINTN J = 0; J < AfterCount; J++) {
      if (After[J].Protocol == Before[I].Protocol) {
        Found = After[J].BaseAddress == Before[I].BaseAddress;
      }
    }
    if (!Found) return FALSE;
  }
  return TRUE;
}

}  // namespace

extern "C" EFI_STATUS EFIAPI I2cCheckEntryPoint(EFI_HANDLE ImageHandle,
                                                EFI_SYSTEM_TABLE *SystemTable) {
  // The device path library allocates through these.
  SystemTablePointer = SystemTable;
  BootServicesTable = SystemTable->BootServices;
  Boot = SystemTable->BootServices;
  ConsoleStart(SystemTable);

  Say(u"\nI2cCheck on %s firmware, revision 0x%08x\n", (UINTN)SystemTable->FirmwareVendor,
      (UINTN)SystemTable->FirmwareRevision);
  HavePciWindows = PciWindowsFound(SystemTable);
  if (!HavePciWindows) Say(u"no ACPI MCFG table: PCI locations unknown\n");

  TALLY Tally = {};
  INSTANCE_VIEW Before[MAX_INSTANCES], After[MAX_INSTANCES];
  Tally.Instances = ListInstances(u"instance", Before);
  CheckBadInput(Before, Tally.Instances, &Tally);
  TimeOneByteReads(Before, Tally.Instances, &Tally);

  // A new handle: the driver's notification runs its re-probe inside the firmware's events.
  // Installed at TPL_NOTIFY, so that the notification is delivered when the level drops, after
  // the installation is complete (as an EDK2 protocol database delivers it). Some firmware
  // (U-Boot 2023.01) otherwise calls the notify function in the middle of the installation,
  // and never returns from it when that function closes its own event, as the driver's does.
  EFI_HANDLE Announcement = nullptr;
  const EFI_TPL Level = Boot->RaiseTPL(TPL_NOTIFY);
  const EFI_STATUS Installed = Boot->InstallProtocolInterface(
      &Announcement, &EFI_PCI_ENUMERATION_COMPLETE_PROTOCOL_GUID, EFI_NATIVE_INTERFACE, nullptr);
  Boot->RestoreTPL(Level);
  Say(u"PCI enumeration complete installed: %r\n", (UINTN)Installed);
  Tally.InstancesAfter = ListInstances(u"after", After);
  Tally.SameAfter = SameInstances(Before, Tally.Instances, After, Tally.InstancesAfter);

  RoundTripFirmwarePaths(ImageHandle, &Tally);

  const BOOLEAN Pass = Tally.Instances != 0 && !EFI_ERROR(Installed) && Tally.SameAfter &&
                       Tally.BadInputAsExpected == Tally.BadInputCalls &&
                       Tally.ReadsEnded == Tally.Reads && Tally.Paths != 0 &&
                       Tally.PathsEqual == Tally.Paths;
  Say(u"I2cCheck summary: %d instances, %d after enumeration complete %s, bad input %d of %d "
      u"as expected, %d of %d reads ended, %d of %d device paths round trip equal (%d but for "
      u"the UART DEFAULT words): %s\n",
      Tally.Instances, Tally.InstancesAfter,
      (UINTN)(Tally.SameAfter ? u"at the same addresses" : u"NOT THE SAME"),
      Tally.BadInputAsExpected, Tally.BadInputCalls, Tally.ReadsEnded, Tally.Reads,
      Tally.PathsEqual, Tally.Paths, Tally.PathsEqualButUartDefaults,
      (UINTN)(Pass ? u"PASS" : u"FAIL"));
  return Pass ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}
