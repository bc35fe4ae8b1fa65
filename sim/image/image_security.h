// SPDX-License-Identifier: MIT
// What the simulated firmware does with a driver image between reading it and running it, as
// its security handlers do in LoadImage: Secure Boot's check of the file when it is on, and the
// measurement of the image (and of the db entry that allowed it) into the event log.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/image/event_log.h"
#include "sim/image/pe_image.h"
#include "sim/image/secure_boot.h"

// The vendor node that stands for the host file system the simulated firmware loads files from.
inline constexpr EFI_GUID SIM_HOST_FILE_SYSTEM_GUID = {
    0xA78EBAAE, 0x3D7A, 0x419E, {0x87, 0x71, 0x9F, 0xCA, 0xD7, 0xD3, 0x88, 0x41}};

// The device path of an image file as the simulated firmware loads it:
// VenHw(SIM_HOST_FILE_SYSTEM_GUID)/\NAME, NAME the file's name without its folders.
std::vector<uint8_t> ImageFileDevicePath(const std::string &Path);

class IMAGE_SECURITY {
 public:
  std::optional<SECURE_BOOT_DATABASES> SecureBoot;  // nullopt: Secure Boot is off

  // The loader's check: with Secure Boot on, false with Error when the file is refused (its
  // reason named). Keeps the digests the measurement needs.
  IMAGE_ADMISSION Admission();
  // Logs the loaded image's EV_EFI_BOOT_SERVICES_DRIVER event into PCR 2 and, with Secure Boot
  // on, the EV_EFI_VARIABLE_AUTHORITY event of the db entry that allowed it into PCR 7.
  void MeasureLoadedImage(const PeImage &Image, std::span<const uint8_t> DevicePath);

  const TCG_EVENT_LOG &Log() const { return Events; }

 private:
  TCG_EVENT_LOG Events;
  std::vector<std::vector<uint8_t>> Digests;  // the admitted file's, one per bank of the log
  std::optional<SIGNATURE_ENTRY> AllowedBy;
};
