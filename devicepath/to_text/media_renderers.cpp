// SPDX-License-Identifier: MIT
#include "devicepath/to_text/node_renderers.h"

#include "devicepath/device_path_guids.h"
#include "devicepath/nodes/media_nodes.h"
#include "devicepath/to_text/node_text.h"

namespace {

// Renders the media nodes into the caller's pool by three routes. Nodes made only of numbers go
// through a shared list of hexadecimal fields, and nodes made only of a GUID go through one local
// helper. The hard drive, RAM disk and file path nodes build their texts themselves, since their
// form depends on a signature type, on a GUID looked up in a table, or on the room left in the
// pool. The file path renderer is the one that may write the pool's buffer and count directly.
struct RAM_DISK_KIND {
  EFI_GUID DiskType;
  UINT8 KeywordRow;  // followed by the start, end and instance
};

// Compared in this order.
constexpr RAM_DISK_KIND RamDiskKinds[] = {
    {EFI_VIRTUAL_DISK_GUID, KeywordRow(u"VirtualDisk")},
    {EFI_VIRTUAL_CD_GUID, KeywordRow(u"VirtualCD")},
    {EFI_PERSISTENT_VIRTUAL_DISK_GUID, KeywordRow(u"PersistentVirtualDisk")},
    {EFI_PERSISTENT_VIRTUAL_CD_GUID, KeywordRow(u"PersistentVirtualCD")},
};

// Keyword(%g) of the GUID that follows the node's header.
VOID AppendGuidNode(TEXT_POOL *Pool, const CHAR16 *Keyword, const EFI_DEVICE_PATH_PROTOCOL *Node) {
  // The protocol layout serves for the firmware volume and volume file nodes as well, as their
  // GUID too comes right after the header.
  NODE_TEXT Text(Pool, Keyword);
  Text.Guid(NODE_FIELD_ADDRESS(Node, MEDIA_PROTOCOL_DEVICE_PATH, Protocol));
  Text.Close();
}

}  // namespace

// The signature type selects the middle of the text; partition number, start and size are the same
// in all three forms. Partition 1 with a GUID signature reads HD(1,GPT, then the GUID, the start
// and the size.
VOID EFIAPI RenderHDNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                         BOOLEAN AllowShortcuts) {
  const UINT8 SignatureType = NODE_READ(Node, HARDDRIVE_DEVICE_PATH, SignatureType);
  const UINT8 *Signature = NODE_FIELD_ADDRESS(Node, HARDDRIVE_DEVICE_PATH, Signature);
  NODE_TEXT Text(Pool, u"HD");
  Text.Decimal(NODE_READ(Node, HARDDRIVE_DEVICE_PATH, PartitionNumber));
  // The 0x is part of the word because HexDigits is asked for the bare digits, padded to eight.
  // Only the first four bytes of the signature field are used: 78 56 34 12 in storage gives
  // 0x12345678.
  if (SignatureType == SIGNATURE_TYPE_MBR) {
    // ,MBR,0x%08x,
    Text.Word(u",MBR,0x");
    Text.HexDigits(ReadUnaligned32(Signature), 8);
  } else if (SignatureType == SIGNATURE_TYPE_GUID) {
    Text.Word(u",GPT,");
    Text.Guid(Signature);
  } else {
    // ,%d,0,
    Text.Character(u',');
    Text.Decimal(SignatureType);
    Text.Word(u",0");
  }
  // NextHex brings its own comma, which is why none of the branches above ends with one.
  Text.NextHex(NODE_READ(Node, HARDDRIVE_DEVICE_PATH, PartitionStart));
  Text.NextHex(NODE_READ(Node, HARDDRIVE_DEVICE_PATH, PartitionSize));
  Text.Close();
}

// Only the field list depends on DisplayOnly; the keyword and the call are shared by both forms.
VOID EFIAPI RenderCDROMNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  // Display only: the boot entry alone.
  AppendHexFieldsNode(Pool, Node, KeywordRow(u"CDROM"),
                      DisplayOnly != FALSE
                          ? HexFields(HEX_FIELD(CDROM_DEVICE_PATH, BootEntry))
                          : HexFields(HEX_FIELD(CDROM_DEVICE_PATH, BootEntry),
                                      HEX_FIELD(CDROM_DEVICE_PATH, PartitionStart),
                                      HEX_FIELD(CDROM_DEVICE_PATH, PartitionSize)));
}

// The GUID is printed as it is, without a lookup of known protocols.
VOID EFIAPI RenderMediaNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendGuidNode(Pool, u"Media", Node);
}

VOID EFIAPI RenderFilePathNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                               BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  // The path ends with its NUL inside the node (the walker checks it); it may be unaligned.
  const UINT8 *Path = NodeAddress(Node) + sizeof(FILEPATH_DEVICE_PATH);
  // The text is at most the node's whole units: with room for them, it is copied straight
  // into the pool as it is scanned, else appended after the scan.
  const UINTN Length = DevicePathNodeLength(Node);
  // The comparison keeps the unsigned subtraction from wrapping and gives 0 for a node with no
  // path. An odd byte at the end is dropped: 11 bytes of path are 5 units.
  const UINTN Units =
      Length > sizeof(FILEPATH_DEVICE_PATH) ? (Length - sizeof(FILEPATH_DEVICE_PATH)) / 2 : 0;
  // Count is in characters and Capacity in bytes, hence the doubling, and the 2 added is for the
  // NUL. With 10 characters in the pool and 20 units to come, 62 bytes are needed. The test uses
  // the upper limit, so the loop can store without checking for room again.
  CHAR16 *Text = Pool->Text != nullptr && (Pool->Count + Units) * 2 + 2 <= Pool->Capacity
                     ? Pool->Text + Pool->Count
                     : nullptr;
  UINTN Count = 0;
  for (; Count < Units; Count++) {
    const CHAR16 Character = ReadUnaligned16(Path + 2 * Count);
    // The text stops at the first NUL, and units behind it are ignored. Without a NUL the loop
    // ends at the node's last whole unit.
    if (Character == 0) break;
    if (Text != nullptr) Text[Count] = Character;
  }
  if (Text != nullptr) {
    // The new NUL replaces the pool's old one, which the first copied character overwrote. Count
    // then grows by the characters copied, not by Units and not by the NUL, so the next append
    // starts on the NUL.
    Text[Count] = 0;
    Pool->Count += Count;
    return;
  }
  // Reached when the pool has no buffer yet or too little room for the upper limit; Count is now
  // the exact length to append.
  TextPoolAppendText(Pool, Path, Count);
}

VOID EFIAPI RenderFvNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                         BOOLEAN AllowShortcuts) {
  AppendGuidNode(Pool, u"Fv", Node);
}

VOID EFIAPI RenderFvFileNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                             BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendGuidNode(Pool, u"FvFile", Node);
}

// The starting offset comes first, then the ending offset, in both modes.
VOID EFIAPI RenderOffsetNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                             BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  AppendHexFieldsNode(Pool, Node, KeywordRow(u"Offset"),
                      HexFields(HEX_FIELD(MEDIA_RELATIVE_OFFSET_RANGE_DEVICE_PATH, StartingOffset),
                                HEX_FIELD(MEDIA_RELATIVE_OFFSET_RANGE_DEVICE_PATH, EndingOffset)));
}

VOID EFIAPI RenderRamDiskNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                              BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT64 Start = NODE_READ(Node, MEDIA_RAM_DISK_DEVICE_PATH, StartingAddress);
  const UINT64 End = NODE_READ(Node, MEDIA_RAM_DISK_DEVICE_PATH, EndingAddress);
  // A local copy, so that the comparisons and the print call below work on an ordinary EFI_GUID
  // and not on bytes inside the node.
  const EFI_GUID DiskType = NODE_GUID(Node, MEDIA_RAM_DISK_DEVICE_PATH, TypeGuid);
  const UINTN Instance = NODE_READ(Node, MEDIA_RAM_DISK_DEVICE_PATH, Instance);
  // A known disk type is expressed by the keyword alone, so its GUID is not printed. Start 0x1000,
  // end 0x8000 and instance 0 of a virtual disk give VirtualDisk(0x1000,0x8000,0).
  for (const RAM_DISK_KIND &Kind : RamDiskKinds) {
    if (GuidsEqual(DiskType, Kind.DiskType)) {
      TextPoolAppendAscii(Pool, "%s(0x%lx,0x%lx,%d)", RowKeyword(Kind.KeywordRow), Start, End,
                          Instance);
      return;
    }
  }
  // The general form adds the GUID as a fourth parameter, since the keyword no longer tells the
  // type.
  TextPoolAppendAscii(Pool, "RamDisk(0x%lx,0x%lx,%d,%g)", Start, End, Instance, &DiskType);
}
