// SPDX-License-Identifier: MIT
// A driver image, loaded into this process and run on the simulated firmware and board: its
// entry point, called with the UEFI calling convention, and, when the link map the build
// writes beside it is there, its globals, functions and tables found by name (the image
// exports nothing). Running it needs no map; reaching its internal symbols does.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "devicepath/from_text/node_parsing_table.h"
#include "devicepath/to_text/node_rendering_table.h"
#include "sim/image/link_map.h"
#include "sim/image/pe_image.h"

class DriverImage {
 public:
  // Loads the file and its link map (LinkMapPathFor(Path)) if there is one, and makes its
  // hardware accesses reach the attached bus; null with Error when the file is refused, a map
  // beside it cannot be read or belongs to another link, or the simulated address space cannot
  // be reserved.
  static std::unique_ptr<DriverImage> Load(const std::string &Path, std::string &Error,
                                           const IMAGE_ADMISSION &Admit = nullptr);
  ~DriverImage();
  DriverImage(const DriverImage &) = delete;
  DriverImage &operator=(const DriverImage &) = delete;

  // Calls ImageEntryPoint; the image's globals then point at this system table.
  EFI_STATUS Start(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable);

  // Where the named symbol (its name in the source, see LinkMap::Find) lies in the loaded
  // image; null when there is no map or it names none or several.
  void *Symbol(std::string_view Name) const;

  // The device path text library's tables in the image, null when the map names none.
  const NODE_RENDERING_ENTRY *RenderingTable() const;
  const NODE_PARSING_ENTRY *ParsingTable() const;
  const NODE_TYPE_NAME_ENTRY *TypeNameTable() const;

  const PeImage &Image() const { return *Loaded; }
  // The link map read beside the image, or null when there was none.
  const LinkMap *Map() const { return Symbols ? &*Symbols : nullptr; }
  const std::string &MapPath() const { return SymbolsPath; }

 private:
  DriverImage(std::unique_ptr<PeImage> Image, std::optional<LinkMap> Map, std::string MapPath)
      : Loaded(std::move(Image)), Symbols(std::move(Map)), SymbolsPath(std::move(MapPath)) {}
  std::unique_ptr<PeImage> Loaded;
  std::optional<LinkMap> Symbols;
  std::string SymbolsPath;
};
