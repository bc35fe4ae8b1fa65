// SPDX-License-Identifier: MIT
// The driver build a whole test program runs on: the host build, or the built image when the
// program runs with I2CDXE_DRIVER_BUILD=image (ctest runs the transfer and device path programs
// a second time so). Fixtures reach the driver through DriverUnderTest(), or inherit its
// whole-path converters under their own names.
#pragma once

#include "sim/image/driver_back_end.h"

// The build this program runs on as a whole (see above); the host build by default.
DriverBackEnd &DriverUnderTest();

// The whole-path converters of the build under test under their own names: a fixture deriving
// from this (SimFirmwareTest and DriverEnvironment do) calls them instead of the host build's.
struct DriverUnderTestConverters {
  static EFI_STATUS DevicePathToText(const VOID *Path, UINTN PathSize, BOOLEAN DisplayOnly,
                                     BOOLEAN AllowShortcuts, CHAR16 **Text, UINT32 *Findings,
                                     PATH_NODE_VISITOR Visitor, VOID *Context) {
    return DriverUnderTest().DevicePathToText(Path, PathSize, DisplayOnly, AllowShortcuts, Text,
                                              Findings, Visitor, Context);
  }
  static EFI_STATUS DevicePathNodeToText(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Available,
                                         BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts, CHAR16 **Text,
                                         NODE_VERDICT *Verdict) {
    return DriverUnderTest().DevicePathNodeToText(Node, Available, DisplayOnly, AllowShortcuts,
                                                  Text, Verdict);
  }
  static EFI_DEVICE_PATH_PROTOCOL *TextToDevicePath(const CHAR16 *Text,
                                                    TEXT_TO_PATH_RESULT *Result) {
    return DriverUnderTest().TextToDevicePath(Text, Result);
  }
  static EFI_DEVICE_PATH_PROTOCOL *TextToDeviceNode(const CHAR16 *Text,
                                                    TEXT_TO_PATH_RESULT *Result) {
    return DriverUnderTest().TextToDeviceNode(Text, Result);
  }
};
