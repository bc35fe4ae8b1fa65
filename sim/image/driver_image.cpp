#include "sim/image/driver_image.h"

#include "sim/image/hardware_trap.h"

namespace {
typedef EFI_STATUS(EFIAPI *IMAGE_ENTRY_POINT)(EFI_HANDLE ImageHandle,
                                              EFI_SYSTEM_TABLE *SystemTable);
}

std::unique_ptr<DriverImage> DriverImage::Load(const std::string &Path, std::string &Error) {
  auto Image = PeImage::LoadFile(Path, Error);
  if (!Image) return nullptr;
  if (!ImageHardwareTrap::Enable(Error)) return nullptr;
  ImageHardwareTrap::AddImage(Image.get());
  return std::unique_ptr<DriverImage>(new DriverImage(std::move(Image)));
}

DriverImage::~DriverImage() { ImageHardwareTrap::RemoveImage(Loaded.get()); }

EFI_STATUS DriverImage::Start(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  return reinterpret_cast<IMAGE_ENTRY_POINT>(Loaded->EntryPoint())(ImageHandle, SystemTable);
}

const NODE_RENDERING_ENTRY *DriverImage::RenderingTable() const {
  return static_cast<const NODE_RENDERING_ENTRY *>(Loaded->FindExport("NodeRenderingTable"));
}

const NODE_PARSING_ENTRY *DriverImage::ParsingTable() const {
  return static_cast<const NODE_PARSING_ENTRY *>(Loaded->FindExport("NodeParsingTable"));
}

const NODE_TYPE_NAME_ENTRY *DriverImage::TypeNameTable() const {
  return static_cast<const NODE_TYPE_NAME_ENTRY *>(Loaded->FindExport("NodeTypeNameTable"));
}
