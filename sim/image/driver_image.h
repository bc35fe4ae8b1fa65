// The built driver image, loaded into this process and run on the simulated firmware and
// board: its entry point and its exported device path tables, called with the UEFI calling
// convention.
#pragma once

#include <memory>
#include <string>

#include "devicepath/from_text/node_parsing_table.h"
#include "devicepath/to_text/node_rendering_table.h"
#include "sim/image/pe_image.h"

class DriverImage {
 public:
  // Loads the file and makes its hardware accesses reach the attached bus; null with Error
  // when the file is refused or the simulated address space cannot be reserved.
  static std::unique_ptr<DriverImage> Load(const std::string &Path, std::string &Error);
  ~DriverImage();
  DriverImage(const DriverImage &) = delete;
  DriverImage &operator=(const DriverImage &) = delete;

  // Calls ImageEntryPoint; the image's globals then point at this system table.
  EFI_STATUS Start(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable);

  // The image's exported tables, null when the image does not export them.
  const NODE_RENDERING_ENTRY *RenderingTable() const;
  const NODE_PARSING_ENTRY *ParsingTable() const;
  const NODE_TYPE_NAME_ENTRY *TypeNameTable() const;

  const PeImage &Image() const { return *Loaded; }

 private:
  explicit DriverImage(std::unique_ptr<PeImage> Image) : Loaded(std::move(Image)) {}
  std::unique_ptr<PeImage> Loaded;
};
