#include "devicepath/to_text/media_renderers.h"

#include "devicepath/device_path_guids.h"
#include "devicepath/to_text/node_fields.h"

namespace {

struct RAM_DISK_KIND {
  EFI_GUID DiskType;
  const CHAR16 *Format;  // arguments: start, end, instance
};

// Compared in this order.
constexpr RAM_DISK_KIND RamDiskKinds[] = {
    {EFI_VIRTUAL_DISK_GUID, u"VirtualDisk(0x%lx,0x%lx,%d)"},
    {EFI_VIRTUAL_CD_GUID, u"VirtualCD(0x%lx,0x%lx,%d)"},
    {EFI_PERSISTENT_VIRTUAL_DISK_GUID, u"PersistentVirtualDisk(0x%lx,0x%lx,%d)"},
    {EFI_PERSISTENT_VIRTUAL_CD_GUID, u"PersistentVirtualCD(0x%lx,0x%lx,%d)"},
};

constexpr UINT8 MBR_SIGNATURE_TYPE = 1;
constexpr UINT8 GUID_SIGNATURE_TYPE = 2;

VOID AppendGuidNode(TEXT_POOL *Pool, const CHAR16 *Format, const EFI_DEVICE_PATH_PROTOCOL *Node) {
  const EFI_GUID Guid = NodeGuid(Node, 4);
  TextPoolAppend(Pool, Format, &Guid);
}

}  // namespace

VOID EFIAPI RenderHDNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                         BOOLEAN AllowShortcuts) {
  const UINTN Partition = NodeField32(Node, 4);
  const UINT8 SignatureType = NodeField8(Node, 41);
  if (SignatureType == MBR_SIGNATURE_TYPE) {
    TextPoolAppend(Pool, u"HD(%u,%s,0x%08x,", Partition, u"MBR", (UINTN)NodeField32(Node, 24));
  } else if (SignatureType == GUID_SIGNATURE_TYPE) {
    const EFI_GUID Signature = NodeGuid(Node, 24);
    TextPoolAppend(Pool, u"HD(%u,%s,%g,", Partition, u"GPT", &Signature);
  } else {
    TextPoolAppend(Pool, u"HD(%u,%d,0,", Partition, (UINTN)SignatureType);
  }
  TextPoolAppend(Pool, u"0x%lx,0x%lx)", NodeField64(Node, 8), NodeField64(Node, 16));
}

VOID EFIAPI RenderCDROMNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINTN BootEntry = NodeField32(Node, 4);
  if (DisplayOnly != FALSE) {
    TextPoolAppend(Pool, u"CDROM(0x%x)", BootEntry);
  } else {
    TextPoolAppend(Pool, u"CDROM(0x%x,0x%lx,0x%lx)", BootEntry, NodeField64(Node, 8),
                   NodeField64(Node, 16));
  }
}

VOID EFIAPI RenderMediaNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendGuidNode(Pool, u"Media(%g)", Node);
}

VOID EFIAPI RenderFilePathNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                               BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"%s", (const CHAR16 *)NodeFieldAddress(Node, 4));
}

VOID EFIAPI RenderFvNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                         BOOLEAN AllowShortcuts) {
  AppendGuidNode(Pool, u"Fv(%g)", Node);
}

VOID EFIAPI RenderFvFileNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                             BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendGuidNode(Pool, u"FvFile(%g)", Node);
}

VOID EFIAPI RenderOffsetNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                             BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"Offset(0x%lx,0x%lx)", NodeField64(Node, 8), NodeField64(Node, 16));
}

// Start and end are stored as two 32-bit halves, low half first: one little-endian 64-bit value.
VOID EFIAPI RenderRamDiskNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                              BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT64 Start = NodeField64(Node, 4);
  const UINT64 End = NodeField64(Node, 12);
  const EFI_GUID DiskType = NodeGuid(Node, 20);
  const UINTN Instance = NodeField16(Node, 36);
  for (const RAM_DISK_KIND &Kind : RamDiskKinds) {
    if (GuidsEqual(DiskType, Kind.DiskType)) {
      TextPoolAppend(Pool, Kind.Format, Start, End, Instance);
      return;
    }
  }
  TextPoolAppend(Pool, u"RamDisk(0x%lx,0x%lx,%d,%g)", Start, End, Instance, &DiskType);
}
