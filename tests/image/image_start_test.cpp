// SPDX-License-Identifier: MIT
// The shipped file itself, loaded and started on the simulated firmware and default board:
// it publishes the same controllers as the host build and re-probes on enumeration.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/image/driver_image.h"
#include "tests/common/driver_environment.h"

namespace {

TEST(ImageStart, PublishesTheDefaultBoardsControllersAndReprobes) {
  if (std::string(I2CDXE_IMAGE_FILE).empty()) GTEST_SKIP() << "this build makes no driver image";
  SimFirmware Firmware;
  auto Board = DefaultBoard();
  BoardAttachment Attached(*Board);
  std::string Error;
  auto Image = DriverImage::Load(I2CDXE_IMAGE_FILE, Error);
  ASSERT_NE(Image, nullptr) << Error;

  ASSERT_EQ(Image->Start(nullptr, Firmware.SystemTable()), EFI_SUCCESS);
  int Enumeration = 0;
  Firmware.InstallProtocol(EFI_PCI_ENUMERATION_COMPLETE_PROTOCOL_GUID, &Enumeration);

  const auto Instances = Firmware.Instances(I2C_HOST_PROTOCOL_GUID);
  ASSERT_EQ(Instances.size(), 3u);
  const uint64_t Expected[] = {0xFE020000, SimFirmware::LOW_PAGE_BASE, 0x200000000};
  for (size_t Index = 0; Index < Instances.size(); Index++) {
    auto *Interface = static_cast<I2C_HOST_PROTOCOL *>(Instances[Index].Interface);
    I2C_HOST_GET_BASE_ADDRESS GetBase;
    std::memcpy(&GetBase, reinterpret_cast<uint8_t *>(Interface) + 4, sizeof GetBase);
    UINT64 Address = 0;
    EXPECT_EQ(GetBase(Interface, &Address), EFI_SUCCESS);
    EXPECT_EQ(Address, Expected[Index]);
  }
  ASSERT_EQ(Firmware.Events().size(), 1u);
  EXPECT_TRUE(Firmware.Events()[0].Closed) << "the re-probe ran and closed its event";
  EXPECT_TRUE(Firmware.Errors().empty());
}

}  // namespace
