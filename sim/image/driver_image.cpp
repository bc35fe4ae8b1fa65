// SPDX-License-Identifier: MIT
#include "sim/image/driver_image.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "sim/image/hardware_trap.h"

namespace {
// Brings a driver image file into the process and hands out its entry point and internal symbols.
// Loading runs in a fixed order: the file is read and admitted, a map beside it is read and
// matched to it, and only then is the image registered with the hardware trap, so a failed load
// leaves no image registered. Lookups by name add an RVA from the map to the image's base.
typedef EFI_STATUS(EFIAPI *IMAGE_ENTRY_POINT)(EFI_HANDLE ImageHandle,
                                              EFI_SYSTEM_TABLE *SystemTable);

std::string Hex(uint64_t Value) {
  char Text[24];
  std::snprintf(Text, sizeof Text, "0x%llX", (unsigned long long)Value);
  return Text;
}

// The map must come from the link that made this file, and every symbol must lie inside it.
bool MapBelongsToImage(const LinkMap &Map, const std::string &MapPath, const PeImage &Image,
                       std::string &Error) {
  // Checked before the symbols, because RVAs from another link could lie inside the image and
  // still name the wrong bytes.
  if (Map.TimeDateStamp() != Image.TimeDateStamp() ||
      Map.PreferredBase() != Image.PreferredBase()) {
    Error = "the link map " + MapPath + " belongs to another link (timestamp " +
            Hex(Map.TimeDateStamp()) + ", load address " + Hex(Map.PreferredBase()) +
            "; the image has " + Hex(Image.TimeDateStamp()) + ", " + Hex(Image.PreferredBase()) +
            ")";
    return false;
  }
  for (const auto &[Name, Rva] : Map.Symbols()) {
    // An RVA equal to the size is one past the last byte: for a 0x5000-byte image 0x4FFF passes
    // and 0x5000 is refused. Symbol() adds RVAs to the base without checking them again.
    if (Rva >= Image.Size()) {
      Error = "the link map " + MapPath + " places " + Name + " at RVA " + Hex(Rva) +
              ", outside the " + Hex(Image.Size()) + "-byte image";
      return false;
    }
  }
  return true;
}
}  // namespace

std::unique_ptr<DriverImage> DriverImage::Load(const std::string &Path, std::string &Error,
                                               const IMAGE_ADMISSION &Admit) {
  auto Image = PeImage::LoadFile(Path, Error, Admit);
  if (!Image) return nullptr;
  const std::string MapPath = LinkMapPathFor(Path);
  std::optional<LinkMap> Map;
  // No map at all is an image handed over on its own; anything else named like it is read.
  struct stat Status;
  if (stat(MapPath.c_str(), &Status) == 0 || (errno != ENOENT && errno != ENOTDIR)) {
    Map = LinkMap::ReadFile(MapPath, Error);
    if (!Map) return nullptr;
    if (!MapBelongsToImage(*Map, MapPath, *Image, Error)) return nullptr;
  }
  if (!ImageHardwareTrap::Enable(Error)) return nullptr;
  // The trap keeps a raw pointer; the object built next owns the image, and its destructor takes
  // the pointer out again.
  ImageHardwareTrap::AddImage(Image.get());
  return std::unique_ptr<DriverImage>(new DriverImage(std::move(Image), std::move(Map), MapPath));
}

// The body runs before Loaded is destroyed, so the trap forgets the image while it still exists.
DriverImage::~DriverImage() { ImageHardwareTrap::RemoveImage(Loaded.get()); }

EFI_STATUS DriverImage::Start(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  return reinterpret_cast<IMAGE_ENTRY_POINT>(Loaded->EntryPoint())(ImageHandle, SystemTable);
}

void *DriverImage::Symbol(std::string_view Name) const {
  if (!Symbols) return nullptr;
  const auto Rva = Symbols->Find(Name);
  // Tests the optional, not the number, so a symbol at RVA 0 yields the base itself.
  return Rva ? Loaded->Base() + *Rva : nullptr;
}

const NODE_RENDERING_ENTRY *DriverImage::RenderingTable() const {
  return static_cast<const NODE_RENDERING_ENTRY *>(Symbol("NodeRenderingTable"));
}

const NODE_PARSING_ENTRY *DriverImage::ParsingTable() const {
  return static_cast<const NODE_PARSING_ENTRY *>(Symbol("NodeParsingTable"));
}

const NODE_TYPE_NAME_ENTRY *DriverImage::TypeNameTable() const {
  return static_cast<const NODE_TYPE_NAME_ENTRY *>(Symbol("NodeTypeNameTable"));
}
