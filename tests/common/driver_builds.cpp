// SPDX-License-Identifier: MIT
#include "tests/common/driver_builds.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {
// Decides which build of the driver tests run on, the host build or the loaded image. An
// environment variable picks one back end for the whole program, while value-parameterised tests
// get a back end per fixture, through which DriverBuildEnvironment reaches the driver's symbols.
bool ProgramRunsOnTheImage() {
  const char *Build = std::getenv("I2CDXE_DRIVER_BUILD");
  return Build != nullptr && std::string(Build) == "image";
}
}  // namespace

DriverBackEnd &DriverUnderTest() {
  // Made on the first call and then shared by every caller.
  static const std::unique_ptr<DriverBackEnd> BackEnd = [] {
    if (!ProgramRunsOnTheImage()) return HostDriverBackEnd();
    std::string Error;
    auto Image = LoadImageDriverBackEnd(I2CDXE_IMAGE_FILE, Error);
    if (!Image) {
      std::fprintf(stderr, "cannot run the driver image %s: %s\n", I2CDXE_IMAGE_FILE,
                   Error.c_str());
      std::abort();
    }
    return Image;
  }();
  return *BackEnd;
}

std::vector<DRIVER_BUILD> BuiltDriverBuilds() {
  // A program already running on the image gets no builds to parameterise over.
  if (ProgramRunsOnTheImage()) return {};
  if (std::string(I2CDXE_IMAGE_FILE).empty()) return {DRIVER_BUILD::Host};
  return {DRIVER_BUILD::Host, DRIVER_BUILD::Image};
}

std::string DriverBuildName(const testing::TestParamInfo<DRIVER_BUILD> &Info) {
  return Info.param == DRIVER_BUILD::Host ? "Host" : "Image";
}

std::unique_ptr<DriverBackEnd> MakeDriverBackEnd(DRIVER_BUILD Build) {
  if (Build == DRIVER_BUILD::Host) return HostDriverBackEnd();
  std::string Error;
  auto BackEnd = LoadImageDriverBackEnd(I2CDXE_IMAGE_FILE, Error);
  // Unlike DriverUnderTest, a failed load here throws, leaving the caller to handle it.
  if (!BackEnd)
    throw std::runtime_error("cannot run the driver image " + std::string(I2CDXE_IMAGE_FILE) +
                             ": " + Error);
  return BackEnd;
}

// Members initialise in declaration order, so Driver must be declared ahead of those that read its
// symbols.
DriverBuildEnvironment::DriverBuildEnvironment()
    : Driver(MakeDriverBackEnd(GetParam())),
      ControllerInstances(*Driver->Symbols().ControllerInstances),
      BootServicesTable(*Driver->Symbols().BootServicesTable),
      SystemTablePointer(*Driver->Symbols().SystemTablePointer),
      ImageEntryPoint(Driver->Symbols().ImageEntryPoint),
      PciEnumerationCompleteNotify(Driver->Symbols().PciEnumerationCompleteNotify),
      Operations(Driver->Symbols().Operations) {}

EFI_STATUS DriverBuildEnvironment::StartDriver() {
  // Only the address matters, as a non-null handle that outlives the call.
  static int ImageHandle;
  return Driver->Start(&ImageHandle, Firmware.SystemTable());
}

I2C_HOST_PROTOCOL *DriverBuildEnvironment::PublishedInterface(unsigned Index) const {
  if (ControllerInstances == nullptr || Index >= I2C_CONTROLLER_COUNT) return nullptr;
  // A record alone is not enough: its interface counts as published only when the firmware lists
  // this address among the installed instances.
  I2C_HOST_PROTOCOL *Wanted = &ControllerInstances[Index].Protocol;
  for (const auto &Instance : Firmware.Instances(I2C_HOST_PROTOCOL_GUID)) {
    if (Instance.Interface == Wanted) return Wanted;
  }
  return nullptr;
}
