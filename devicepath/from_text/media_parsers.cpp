// SPDX-License-Identifier: MIT
#include "devicepath/from_text/node_parsers.h"

#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/messaging_fields.h"
#include "devicepath/from_text/node_builder.h"
#include "devicepath/nodes/media_nodes.h"

namespace {

// Builds the hard drive and BBS nodes from their parameter text. Both parsers split the text,
// allocate the node, give up with null if that fails, and then write field by field. The hard
// drive node has a fixed length and its format parameter decides how the signature is read; the
// BBS node's length depends on its description.
constexpr PARAMETER_WORD BbsDeviceWords[] = {
    {u"Floppy", 1}, {u"HD", 2}, {u"CDROM", 3}, {u"PCMCIA", 4}, {u"USB", 5}, {u"Network", 6},
};

}  // namespace

EFI_DEVICE_PATH_PROTOCOL *ParseHD(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Parameters[5];
  SplitParameters(Builder, ParameterText, Parameters, 5);
  const CHAR16 *Partition = Parameters[0];
  const CHAR16 *Format = Parameters[1];
  const CHAR16 *Signature = Parameters[2];
  const CHAR16 *Start = Parameters[3];
  const CHAR16 *Size = Parameters[4];
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP, sizeof(HARDDRIVE_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  // These three fields are the same for every format, so they are written before the format is
  // looked at.
  NODE_WRITE_NUMBER(Builder, Node, HARDDRIVE_DEVICE_PATH, PartitionNumber, Partition);
  NODE_WRITE_NUMBER(Builder, Node, HARDDRIVE_DEVICE_PATH, PartitionStart, Start);
  NODE_WRITE_NUMBER(Builder, Node, HARDDRIVE_DEVICE_PATH, PartitionSize, Size);
  UINT8 *SignatureField = NODE_FIELD_ADDRESS(Node, HARDDRIVE_DEVICE_PATH, Signature);
  if (ParameterIs(Format, u"MBR")) {
    NODE_WRITE(Node, HARDDRIVE_DEVICE_PATH, MBRType, MBR_TYPE_PCAT);
    NODE_WRITE(Node, HARDDRIVE_DEVICE_PATH, SignatureType, SIGNATURE_TYPE_MBR);
    // Only four bytes of the signature field are written, low byte first: "0x12345678" becomes 78
    // 56 34 12. Without "0x" the text is read as decimal.
    WriteUnaligned32(SignatureField, (UINT32)TextToUintn(Signature));
  } else if (ParameterIs(Format, u"GPT")) {
    NODE_WRITE(Node, HARDDRIVE_DEVICE_PATH, MBRType, MBR_TYPE_EFI_PARTITION_TABLE_HEADER);
    NODE_WRITE(Node, HARDDRIVE_DEVICE_PATH, SignatureType, SIGNATURE_TYPE_GUID);
    TextToGuidField(Builder, Signature, SignatureField);
  } else {
    // Any other format is taken as the number of the signature type itself; the signature text is
    // then not used.
    NODE_WRITE_NUMBER(Builder, Node, HARDDRIVE_DEVICE_PATH, SignatureType, Format);
  }
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParseBBS(NODE_BUILDER *Builder, CHAR16 *ParameterText) {
  CHAR16 *Parameters[3];
  SplitParameters(Builder, ParameterText, Parameters, 3);
  const CHAR16 *DeviceType = Parameters[0];
  const CHAR16 *Description = Parameters[1];
  const CHAR16 *StatusFlag = Parameters[2];
  // Measured before the node is made, since it sets the size: "Disk" needs the fixed part plus 4
  // bytes and one more for the closing NUL.
  const UINTN DescriptionLength = ParameterTextLength(Description);
  // A description too long for the 16-bit Length is refused rather than cut.
  EFI_DEVICE_PATH_PROTOCOL *Node = NewSizedDeviceNode(
      Builder, BBS_DEVICE_PATH, BBS_BBS_DP, sizeof(BBS_BBS_DEVICE_PATH) + 1 + DescriptionLength);
  if (Node == nullptr) return nullptr;
  UINTN Type;
  // "HD" gives 2 from the table, while "0x80" is no word and is read as 128.
  if (!FindParameterWord(BbsDeviceWords, DeviceType, &Type)) Type = TextToUintn(DeviceType);
  NODE_WRITE(Node, BBS_BBS_DEVICE_PATH, DeviceType, Type);
  NODE_WRITE_NUMBER(Builder, Node, BBS_BBS_DEVICE_PATH, StatusFlag, StatusFlag);
  // The description follows the fixed part directly, one byte for each 16-bit character, so only
  // the low half of a character is kept.
  CopyLowBytes(NodeAddress(Node) + sizeof(BBS_BBS_DEVICE_PATH), Description, DescriptionLength);
  return Node;
}
