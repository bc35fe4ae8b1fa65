// SPDX-License-Identifier: MIT
#include "tests/to_text/render_case.h"

namespace {

using B = DevicePathBytes;

// It differs from the four RAM disk types tested below, so a RAM disk of this type falls back to
// the RamDisk form, which appends the GUID.
constexpr const char *SomeGuid = "61984EAE-5D17-458B-9292-7C7D0CBD0903";

// Signature must be exactly 16 bytes, as its callers ensure with Fill(12) after a 32-bit value, a
// whole GUID or Fill(16). Any other size would shift the two bytes after it, and the last of them,
// SignatureType, decides how the signature is printed.
B HardDrive(uint8_t SignatureType, const B &Signature) {
  return MakeNode(
      4, 1, B().U32(1).U64(0x800).U64(0x100000).Raw(Signature.Bytes()).U8(2).U8(SignatureType));
}
// Start and end are written as 32-bit halves, low half first: 0x80000000 and 0x1 join to
// 0x180000000. A renderer that ignored the high half would print 0x80000000.
B RamDisk(const char *DiskType) {
  return MakeNode(4, 9,
                  B().U32(0x80000000).U32(0x1).U32(0x800FFFFF).U32(0x1).Guid(DiskType).U16(3));
}
// The status is fixed at 0x10. It ends the text in full form and is left out with DisplayOnly.
B Bbs(uint16_t DeviceType, const char *Description) {
  return MakeNode(5, 1, B().U16(DeviceType).U16(0x10).Ascii(Description));
}

// An MBR signature prints its first four bytes as eight hex digits. Type 0 and unknown types print
// the type and a 0, whatever the signature holds: 0xABCD is ignored for type 0 and the 0xEE bytes
// for type 7. DisplayOnly cuts a CDROM node to its boot entry, and the first 32-bit field of an
// Offset node is not printed.
const RENDER_CASE MediaCases[] = {
    {"HdMbr", HardDrive(1, B().U32(0xABCD).Fill(12)), false, false,
     "HD(1,MBR,0x0000ABCD,0x800,0x100000)"},
    {"HdNoSignature", HardDrive(0, B().U32(0xABCD).Fill(12)), false, false,
     "HD(1,0,0,0x800,0x100000)"},
    {"HdGpt", HardDrive(2, B().Guid(SomeGuid)), true, true,
     "HD(1,GPT,61984EAE-5D17-458B-9292-7C7D0CBD0903,0x800,0x100000)"},
    // Partition numbers are unsigned: bit 31 set must not print a minus sign.
    {"HdLargePartition",
     MakeNode(4, 1, B().U32(0x80000001).U64(0x800).U64(0x100000).U32(0xABCD).Fill(12).U8(1).U8(1)),
     false, false, "HD(2147483649,MBR,0x0000ABCD,0x800,0x100000)"},
    {"HdOtherSignatureType", HardDrive(7, B().Fill(16, 0xEE)), false, false,
     "HD(1,7,0,0x800,0x100000)"},
    {"CdromDisplayOnly", MakeNode(4, 2, B().U32(0).U64(0x10).U64(0x20)), true, false, "CDROM(0x0)"},
    {"CdromFull", MakeNode(4, 2, B().U32(1).U64(0x10).U64(0x1FFFFFFFF)), false, false,
     "CDROM(0x1,0x10,0x1FFFFFFFF)"},
    {"FilePath", MakeNode(4, 4, B().Utf16(u"\\EFI\\BOOT\\BOOTX64.EFI")), false, false,
     "\\EFI\\BOOT\\BOOTX64.EFI"},
    {"FilePathEndsAtFirstNul", MakeNode(4, 4, B().Utf16(u"ab").Utf16(u"cd")), false, false, "ab"},
    {"MediaProtocol", MakeNode(4, 5, B().Guid(SomeGuid)), false, false,
     "Media(61984EAE-5D17-458B-9292-7C7D0CBD0903)"},
    {"FirmwareFile", MakeNode(4, 6, B().Guid(SomeGuid)), false, false,
     "FvFile(61984EAE-5D17-458B-9292-7C7D0CBD0903)"},
    {"FirmwareVolume", MakeNode(4, 7, B().Guid(SomeGuid)), false, false,
     "Fv(61984EAE-5D17-458B-9292-7C7D0CBD0903)"},
    {"Offset", MakeNode(4, 8, B().U32(0).U64(0x100).U64(0x1FF)), false, false,
     "Offset(0x100,0x1FF)"},
    {"VirtualDisk", RamDisk("77AB535A-45FC-624B-5560-F7B281D1F96E"), false, false,
     "VirtualDisk(0x180000000,0x1800FFFFF,3)"},
    {"VirtualCd", RamDisk("3D5ABD30-4175-87CE-6D64-D2ADE523C4BB"), false, false,
     "VirtualCD(0x180000000,0x1800FFFFF,3)"},
    {"PersistentVirtualDisk", RamDisk("5CEA02C9-4D07-69D3-269F-4496FBE096F9"), false, false,
     "PersistentVirtualDisk(0x180000000,0x1800FFFFF,3)"},
    {"PersistentVirtualCd", RamDisk("08018188-42CD-BB48-100F-5387D53DED3D"), false, false,
     "PersistentVirtualCD(0x180000000,0x1800FFFFF,3)"},
    {"OtherRamDisk", RamDisk(SomeGuid), false, false,
     "RamDisk(0x180000000,0x1800FFFFF,3,61984EAE-5D17-458B-9292-7C7D0CBD0903)"},
};
RENDER_CASE_SUITE(MediaRenderers, MediaCases);

// Types 1, 2 and 6 have words here; 0 and 7 print as hex numbers. An empty description keeps its
// place between two commas, so the status remains the third field. The end-of-instance node is a
// bare header and renders as the comma that separates instances.
const RENDER_CASE BbsAndEndCases[] = {
    {"KnownTypeWithStatus", Bbs(2, "Disk"), false, false, "BBS(HD,Disk,0x10)"},
    {"NetworkDisplayOnly", Bbs(6, "PXE"), true, false, "BBS(Network,PXE)"},
    {"TypeZeroIsANumber", Bbs(0, "X"), false, false, "BBS(0x0,X,0x10)"},
    {"OtherTypeWithStatus", Bbs(7, "Net"), false, false, "BBS(0x7,Net,0x10)"},
    {"OtherTypeDisplayOnly", Bbs(7, "Net"), true, false, "BBS(0x7,Net)"},
    {"EmptyDescription", Bbs(1, ""), false, false, "BBS(Floppy,,0x10)"},
    {"EndOfInstance", MakeNode(0x7F, 1, B()), true, true, ","},
};
RENDER_CASE_SUITE(BbsAndEndRenderers, BbsAndEndCases);

}  // namespace
