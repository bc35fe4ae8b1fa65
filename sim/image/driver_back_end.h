// SPDX-License-Identifier: MIT
// The driver as this process runs it: the host build linked into the program, or the built
// image loaded by the image runner. Scenarios and tools written against this run unchanged on
// either, on the same simulated firmware and board.
#pragma once

#include <memory>
#include <string>

#include "devicepath/from_text/node_parsing_table.h"
#include "devicepath/path_to_text.h"
#include "devicepath/text_to_path.h"
#include "devicepath/to_text/node_rendering_table.h"
#include "i2c/controller_instance.h"

class PeImage;

enum class DRIVER_BUILD { Host, Image };

typedef EFI_STATUS(EFIAPI *DRIVER_IMAGE_ENTRY_POINT)(EFI_HANDLE ImageHandle,
                                                     EFI_SYSTEM_TABLE *SystemTable);

// The driver's globals and entry points under their names in the driver. Every function
// pointer follows the UEFI calling convention.
struct DRIVER_SYMBOLS {
  EFI_SYSTEM_TABLE **SystemTablePointer;
  EFI_BOOT_SERVICES **BootServicesTable;
  VOID **HobList;
  VOID **DxeServicesTable;
  I2C_CONTROLLER_INSTANCE **ControllerInstances;
  DRIVER_IMAGE_ENTRY_POINT ImageEntryPoint;
  EFI_EVENT_NOTIFY PciEnumerationCompleteNotify;
  I2C_HOST_PROTOCOL Operations;  // the interface as the driver fills every record
  const NODE_PARSING_ENTRY *NodeParsingTable;
  const NODE_RENDERING_ENTRY *NodeRenderingTable;
  const NODE_TYPE_NAME_ENTRY *NodeTypeNameTable;
};

class DriverBackEnd {
 public:
  virtual ~DriverBackEnd() = default;
  DRIVER_BUILD Build() const { return Kind; }
  const DRIVER_SYMBOLS &Symbols() const { return Table; }

  // The image entry point, as the firmware's dispatcher calls it.
  EFI_STATUS Start(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
    return Table.ImageEntryPoint(ImageHandle, SystemTable);
  }
  // Points the support globals at the firmware as start-up does, without the driver entry.
  void CaptureFirmwareTables(EFI_SYSTEM_TABLE *SystemTable);
  // Puts the driver's globals back to their load-time values.
  void ResetGlobals();

  // The loaded image, or null for the host build.
  virtual const PeImage *Image() const { return nullptr; }

  // Internal routines, whose calling convention differs between the two builds.
  virtual EFI_STATUS ProbeController(I2C_CONTROLLER_INSTANCE *Record, UINTN Index) = 0;
  virtual EFI_STATUS I2cBusTransfer(UINT64 Registers, UINT8 SlaveAddress, UINT32 WriteLength,
                                    UINT8 *WriteBuffer, UINT32 ReadLength, UINT8 *ReadBuffer) = 0;
  virtual EFI_STATUS DevicePathToText(const VOID *Path, UINTN PathSize, BOOLEAN DisplayOnly,
                                      BOOLEAN AllowShortcuts, CHAR16 **Text, UINT32 *Findings,
                                      PATH_NODE_VISITOR Visitor, VOID *Context) = 0;
  virtual EFI_STATUS DevicePathNodeToText(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Available,
                                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts,
                                          CHAR16 **Text, NODE_VERDICT *Verdict) = 0;
  virtual EFI_DEVICE_PATH_PROTOCOL *TextToDevicePath(const CHAR16 *Text,
                                                     TEXT_TO_PATH_RESULT *Result) = 0;
  virtual EFI_DEVICE_PATH_PROTOCOL *TextToDeviceNode(const CHAR16 *Text,
                                                     TEXT_TO_PATH_RESULT *Result) = 0;

  // This build's parser or renderer for the table row that holds the host build's one (null
  // when the host build's function is in no row).
  NODE_PARSER ParserFor(NODE_PARSER HostParser) const;
  NODE_RENDERER RendererFor(NODE_RENDERER HostRenderer) const;

 protected:
  DriverBackEnd(DRIVER_BUILD Build, const DRIVER_SYMBOLS &Symbols) : Kind(Build), Table(Symbols) {}

 private:
  DRIVER_BUILD Kind;
  DRIVER_SYMBOLS Table;
};

std::unique_ptr<DriverBackEnd> HostDriverBackEnd();
// The image with the link map beside it, for the tests that reach its internal routines and
// globals. Null with Error when the image or its map is refused or missing, the map lacks a
// symbol the runner calls, or the image cannot be run here.
std::unique_ptr<DriverBackEnd> LoadImageDriverBackEnd(const std::string &Path, std::string &Error);
