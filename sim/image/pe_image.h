// SPDX-License-Identifier: MIT
// A PE32+ x86-64 UEFI boot-service driver image mapped into this process: headers checked,
// sections checked against what the image can run with (contents kept, readable, never both
// writable and executable, zero-filled data writable, the entry point in code the file holds),
// sections mapped with their protections, DIR64 base relocations applied (only to data),
// exports read, and the PE CheckSum matched against the file (a zero CheckSum is refused too).
// Every check runs before anything of the image can run; a refused image leaves nothing mapped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A check of the whole file that runs before anything of it is mapped (Secure Boot's); false
// with Error refuses the file.
using IMAGE_ADMISSION = std::function<bool(std::span<const uint8_t> File, std::string &Error)>;

class PeImage {
 public:
  // Null with Error set when the file is refused.
  static std::unique_ptr<PeImage> Load(const std::vector<uint8_t> &File, std::string &Error,
                                       const IMAGE_ADMISSION &Admit = nullptr);
  static std::unique_ptr<PeImage> LoadFile(const std::string &Path, std::string &Error,
                                           const IMAGE_ADMISSION &Admit = nullptr);

  ~PeImage();
  PeImage(const PeImage &) = delete;
  PeImage &operator=(const PeImage &) = delete;

  uint8_t *Base() const { return Mapped; }
  size_t Size() const { return ImageSize; }
  uint64_t PreferredBase() const { return LinkedBase; }
  uint32_t TimeDateStamp() const { return LinkTime; }
  void *EntryPoint() const { return Mapped + EntryRva; }
  // The address of the named export, or null.
  void *FindExport(std::string_view Name) const;
  const std::map<std::string, uint32_t, std::less<>> &Exports() const { return ExportRvas; }
  // True when Address lies in a section mapped executable.
  bool IsExecutable(uintptr_t Address) const;

 private:
  struct Region {
    uint32_t Rva;
    uint32_t Size;
    int Protection;
  };
  PeImage() = default;

  uint8_t *Mapped = nullptr;
  size_t MappedSize = 0;
  size_t ImageSize = 0;
  uint64_t LinkedBase = 0;
  uint32_t LinkTime = 0;
  uint32_t EntryRva = 0;
  std::vector<Region> Regions;
  std::map<std::string, uint32_t, std::less<>> ExportRvas;
};
