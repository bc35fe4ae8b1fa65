// SPDX-License-Identifier: MIT
#include "sim/image/image_security.h"

#include <cstring>

#include "include/efi_device_path.h"

namespace {

// Decides whether an image file may be loaded and records the loaded image in the event log. The
// callback from Admission() runs first and stores the file's digests and the database entry that
// allowed it; MeasureLoadedImage() then logs from that state. A separate helper encodes a file's
// name as a device path.
constexpr uint8_t HW_VENDOR_SUBTYPE = 4, MEDIA_FILEPATH_SUBTYPE = 4;

void AppendNode(std::vector<uint8_t> &Path, uint8_t Type, uint8_t SubType,
                std::span<const uint8_t> Body) {
  // The length includes the four header bytes and is stored low byte first: a 16-byte GUID gives
  // 20, written 14 00.
  const uint16_t Length = uint16_t(4 + Body.size());
  Path.insert(Path.end(), {Type, SubType, uint8_t(Length), uint8_t(Length >> 8)});
  Path.insert(Path.end(), Body.begin(), Body.end());
}

}  // namespace

std::vector<uint8_t> ImageFileDevicePath(const std::string &Path) {
  std::vector<uint8_t> DevicePath;
  AppendNode(DevicePath, HARDWARE_DEVICE_PATH, HW_VENDOR_SUBTYPE,
             std::span(reinterpret_cast<const uint8_t *>(&SIM_HOST_FILE_SYSTEM_GUID),
                       sizeof SIM_HOST_FILE_SYSTEM_GUID));
  const size_t Slash = Path.rfind('/');
  const std::string Name = "\\" + (Slash == std::string::npos ? Path : Path.substr(Slash + 1));
  std::vector<uint8_t> Text;
  // Each byte becomes a little-endian UTF-16 unit with a zero high byte, so "a" is written 61 00.
  for (const char Character : Name) Text.insert(Text.end(), {uint8_t(Character), 0});
  Text.insert(Text.end(), {0, 0});
  AppendNode(DevicePath, MEDIA_DEVICE_PATH, MEDIA_FILEPATH_SUBTYPE, Text);
  AppendNode(DevicePath, END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, {});
  return DevicePath;
}

IMAGE_ADMISSION IMAGE_SECURITY::Admission() {
  // The callback captures this, so the object must stay in place for as long as the callback may
  // be called.
  return [this](std::span<const uint8_t> File, std::string &Error) {
    // Cleared first, so that a refused file leaves nothing of an earlier one to be measured.
    Digests.clear();
    AllowedBy.reset();
    const auto Layout = ReadPeFileLayout(File, Error);
    // Without Secure Boot the loader's own checks name what is wrong with the file.
    if (!Layout) return !SecureBoot;
    if (SecureBoot) {
      SECURE_BOOT_VERDICT Verdict = CheckImage(File, *Layout, *SecureBoot);
      if (Verdict.Refusal != SECURE_BOOT_REFUSAL::None) {
        Error = std::string("Secure Boot refuses it (") + RefusalName(Verdict.Refusal) +
                "): " + Verdict.Reason;
        return false;
      }
      AllowedBy = std::move(Verdict.AllowedBy);
    }
    // Taken while the file's bytes are at hand, and in the bank order Extend expects.
    for (const TCG_BANK &Bank : TCG_EVENT_LOG::Banks())
      Digests.push_back(AuthenticodeDigest(File, *Layout, Bank.Algorithm()));
    return true;
  };
}

void IMAGE_SECURITY::MeasureLoadedImage(const PeImage &Image, std::span<const uint8_t> DevicePath) {
  if (Digests.empty()) return;  // not admitted through Admission()
  // Uses Extend, not Measure, because the digests are those of the file, not of the event data.
  Events.Extend(2, EV_EFI_BOOT_SERVICES_DRIVER, Digests,
                ImageLoadEventData(reinterpret_cast<uintptr_t>(Image.Base()), Image.Size(),
                                   Image.PreferredBase(), DevicePath));
  if (AllowedBy)
    Events.Measure(
        7, EV_EFI_VARIABLE_AUTHORITY,
        VariableEventData(EFI_IMAGE_SECURITY_DATABASE_GUID, u"db", SignatureDataBytes(*AllowedBy)));
}
