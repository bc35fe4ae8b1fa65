// SPDX-License-Identifier: MIT
#include "devicepath/from_text/node_builder.h"

#include "devicepath/from_text/conversions.h"
#include "devicepath/nodes/acpi_nodes.h"
#include "devicepath/nodes/hardware_nodes.h"
#include "support/support.h"

// Creates binary device path nodes and fills them from parameter text. A parser splits its text,
// asks for a node of the final length, then writes the fields into it. With InPlace set, the node
// lies at the end of the builder's growing path buffer; otherwise it is a pool allocation of its
// own. Growth can move the buffer, so pointers to earlier nodes must not be kept across a new one.
// Conversion problems don't stop a node from being built: a strict builder records the first one
// with its position, which its user has to check.
BOOLEAN ReservePathBytes(NODE_BUILDER *Path, UINTN Length) {
  if (Path->Size + Length <= Path->Capacity) return TRUE;
  // Doubling keeps reallocations rare, and the next line covers a node bigger than that. With
  // capacity 64, size 60 and a length of 100, doubling gives 128, which is raised to 160.
  UINTN Capacity = Path->Capacity != 0 ? 2 * Path->Capacity : Path->FirstCapacity;
  if (Capacity < Path->Size + Length) Capacity = Path->Size + Length;
  auto *Grown = (UINT8 *)ReallocateBootPool(Path->Size, Capacity, Path->Bytes);
  // Bytes and Capacity are changed only after success, so the builder keeps its old values when
  // memory runs out.
  if (Grown == nullptr) return FALSE;
  Path->Bytes = Grown;
  Path->Capacity = Capacity;
  return TRUE;
}

EFI_DEVICE_PATH_PROTOCOL *NewDeviceNode(NODE_BUILDER *Builder, UINT8 Type, UINT8 SubType,
                                        UINT16 Length) {
  // A node can't be shorter than its own header, which is written below.
  if (Length < sizeof(EFI_DEVICE_PATH_PROTOCOL)) return nullptr;
  EFI_DEVICE_PATH_PROTOCOL *Node;
  if (Builder->InPlace) {
    if (!ReservePathBytes(Builder, Length)) {
      // A null result alone could also mean a refused text; this flag marks it as a lack of
      // memory.
      Builder->GrowthFailed = TRUE;
      return nullptr;
    }
    // The path's bytes past its Size are zero: its buffer grows zero-filled, and a node built
    // here is either taken into the path or ends the conversion.
    Node = (EFI_DEVICE_PATH_PROTOCOL *)(Builder->Bytes + Builder->Size);
  } else {
    Node = (EFI_DEVICE_PATH_PROTOCOL *)AllocateBootPool(Length);
    if (Node == nullptr) return nullptr;
    ZeroBytes(Node, Length);
  }
  Node->Type = Type;
  Node->SubType = SubType;
  // Size is not advanced here, so until the node is taken into the path, another in-place node
  // would be built over it.
  WriteUnaligned16(Node->Length, Length);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *NewPoolDeviceNode(UINT8 Type, UINT8 SubType, UINT16 Length) {
  // A builder that builds nothing in place; handed over as an array of one, it is not taken by
  // cppcheck for the node's storage.
  NODE_BUILDER Alone[1] = {};
  return NewDeviceNode(Alone, Type, SubType, Length);
}

EFI_DEVICE_PATH_PROTOCOL *NewSizedDeviceNode(NODE_BUILDER *Builder, UINT8 Type, UINT8 SubType,
                                             UINTN Length) {
  // Must be tested before the cast: a length of 0x10004 would shrink to 4 and pass as a bare
  // header.
  if (Length > DEVICE_NODE_LENGTH_LIMIT) return nullptr;
  return NewDeviceNode(Builder, Type, SubType, (UINT16)Length);
}

// Cuts the text in place and fills Parameters with pointers into it, so they live only as long as
// the text. Returns the cursor after the last one taken, from which a caller such as
// ParseUsbClassNode reads on.
CHAR16 *SplitParameters(NODE_BUILDER *Builder, CHAR16 *ParameterText, CHAR16 **Parameters,
                        UINTN Count) {
  CHAR16 *Cursor = ParameterText;
  UINTN Index = 0;
  // A text fresh from the converter is cut at the commas its scan found, once.
  if (Builder->Commas != nullptr && ParameterText == Builder->Parameters) {
    // Commas holds offsets from the start of the text. For "1,2,3" they are 1 and 3, so the loop
    // sets the first two parameters and leaves the cursor at offset 4, on the "3".
    for (; Index < Count && Index < Builder->CommaCount && Index < PARAMETER_COMMAS_KEPT; Index++) {
      Parameters[Index] = Cursor;
      Cursor = ParameterText + Builder->Commas[Index];
      *Cursor++ = 0;
    }
    // Skipped when there are more commas than were kept: the rest of the text may then hold
    // further ones, which NextParameter has to find below.
    if (Index < Count && Builder->CommaCount <= PARAMETER_COMMAS_KEPT) {
      // The last parameter runs to the end, and every further one is empty.
      Parameters[Index++] = Cursor;
      Cursor = Builder->ParametersEnd;
    }
    // The commas have been overwritten with NULs, so the offsets must not serve a second split of
    // the same text.
    Builder->Commas = nullptr;
  }
  for (; Index < Count; Index++) Parameters[Index] = NextParameter(&Cursor);
  return Cursor;
}

// A result of TEXT_LENGTH_LIMIT + 1 means "too long", not an exact length.
UINTN ParameterTextLength(const CHAR16 *Parameter) {
  return StrLenBounded(Parameter, TEXT_LENGTH_LIMIT + 1);
}

namespace {

// The first fault of a strict builder, at the character of Text in the whole text.
VOID NoteFault(NODE_BUILDER *Builder, const CHAR16 *Text, NODE_BUILD_FAULT Fault) {
  // An empty parameter is no fault, as it just means the value was left out. Later faults don't
  // replace the first.
  if (!Builder->Strict || Builder->Fault != NODE_BUILD_NO_FAULT || Text[0] == 0) return;
  Builder->Fault = Fault;
  // Text must point into the builder's current parameter text, otherwise the difference has no
  // meaning.
  Builder->FaultPosition = Builder->ParametersPosition + (UINTN)(Text - Builder->Parameters);
}

}  // namespace

VOID TextToGuidField(NODE_BUILDER *Builder, const CHAR16 *Text, UINT8 *Field) {
  if (TextToGuidBytes(Text, Field) != EFI_SUCCESS) {
    NoteFault(Builder, Text, NODE_BUILD_MALFORMED_GUID);
  }
}

// The check only records a fault; the number is returned as converted and not clipped. With a
// maximum of 0xFF, "256" is noted as too large and still returns 256, which the caller then
// narrows.
UINT64 BuildNumber(NODE_BUILDER *Builder, const CHAR16 *Text, UINT64 Maximum) {
  if (Builder->Strict) {
    const NUMBER_TEXT_FIT Fit = NumberTextFit(Text, Maximum);
    if (Fit != NUMBER_FITS) {
      NoteFault(
          Builder, Text,
          Fit == NUMBER_TOO_LARGE ? NODE_BUILD_NUMBER_TOO_LARGE : NODE_BUILD_MALFORMED_NUMBER);
    }
  }
  return TextToUintn(Text);
}

VOID BuildIpv4Address(NODE_BUILDER *Builder, const CHAR16 *Text, UINT8 *Address) {
  if (TextToIpv4Address(Text, Address) != EFI_SUCCESS) {
    NoteFault(Builder, Text, NODE_BUILD_MALFORMED_ADDRESS);
  }
}

VOID BuildIpv6Address(NODE_BUILDER *Builder, const CHAR16 *Text, UINT8 *Address) {
  if (TextToIpv6Address(Text, Address) != EFI_SUCCESS) {
    NoteFault(Builder, Text, NODE_BUILD_MALFORMED_ADDRESS);
  }
}

// Numbers.Count must not exceed NUMBER_NODE_FIELDS, the size of the array the parameters are split
// into.
EFI_DEVICE_PATH_PROTOCOL *ParseNumberNode(NODE_BUILDER *Builder, CHAR16 *ParameterText,
                                          const NUMBER_NODE &Numbers) {
  CHAR16 *Parameters[NUMBER_NODE_FIELDS];
  SplitParameters(Builder, ParameterText, Parameters, Numbers.Count);
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, Numbers.Type, Numbers.SubType, Numbers.Length);
  if (Node == nullptr) return nullptr;
  for (UINTN Index = 0; Index < Numbers.Count; Index++) {
    const NUMBER_FIELD &Field = Numbers.Fields[Index];
    // Place packs two things: the top two bits are the power of two of the field's size, the low
    // six its offset from the start of the node. 0x84 is thus a 4-byte field at offset 4.
    const UINTN Size = (UINTN)1 << (Field.Place >> 6);
    // Fields name their parameter by index, so the order in the text may differ from the order in
    // the node.
    const UINT64 Value = BuildNumber(Builder, Parameters[Field.Parameter], FieldMaximum(Size));
    UINT8 *Bytes = NodeAddress(Node) + (Field.Place & 0x3F);
    if (Size == 1) {
      *Bytes = (UINT8)Value;
    } else if (Size == 2) {
      WriteUnaligned16(Bytes, (UINT16)Value);
    } else if (Size == 4) {
      WriteUnaligned32(Bytes, (UINT32)Value);
    } else {
      WriteUnaligned64(Bytes, Value);
    }
  }
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParseGenericNode(NODE_BUILDER *Builder, UINT8 Type,
                                           CHAR16 *ParameterText) {
  CHAR16 *Parameters[2];
  SplitParameters(Builder, ParameterText, Parameters, 2);
  const CHAR16 *SubTypeText = Parameters[0];
  const CHAR16 *DataText = Parameters[1];
  // An odd final character is dropped.
  const UINTN DataBytes = ParameterTextLength(DataText) / 2;
  // For the data "ABC" the count is 3 / 2 = 1, so a single byte 0xAB follows the header.
  EFI_DEVICE_PATH_PROTOCOL *Node = NewSizedDeviceNode(
      Builder, Type, (UINT8)TextToUintn(SubTypeText), sizeof(EFI_DEVICE_PATH_PROTOCOL) + DataBytes);
  if (Node == nullptr) return nullptr;
  HexTextToBytes(DataText, 2 * DataBytes, NodeAddress(Node) + sizeof(EFI_DEVICE_PATH_PROTOCOL),
                 DataBytes);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *ParseVendorNode(NODE_BUILDER *Builder, CHAR16 *ParameterText, UINT8 Type,
                                          UINT8 SubType) {
  CHAR16 *Parameters[2];
  SplitParameters(Builder, ParameterText, Parameters, 2);
  const CHAR16 *GuidText = Parameters[0];
  const CHAR16 *DataText = Parameters[1];
  // An odd count is taken upwards; the conversion then meets the NUL and leaves the data zero.
  const UINTN DataBytes = (ParameterTextLength(DataText) + 1) / 2;
  // Here the data "ABC" reserves (3 + 1) / 2 = 2 bytes, where ParseGenericNode would reserve one.
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewSizedDeviceNode(Builder, Type, SubType, sizeof(VENDOR_DEVICE_PATH) + DataBytes);
  if (Node == nullptr) return nullptr;
  TextToGuidField(Builder, GuidText, NODE_FIELD_ADDRESS(Node, VENDOR_DEVICE_PATH, Guid));
  HexTextToBytes(DataText, 2 * DataBytes, NodeAddress(Node) + sizeof(VENDOR_DEVICE_PATH),
                 DataBytes);
  return Node;
}

UINT32 TextToEisaId(const CHAR16 *Text) {
  // As the lenient number conversions, an over-long text gives 0.
  if (ParameterTextLength(Text) > TEXT_LENGTH_LIMIT) return 0;
  // Letters missing from a short text pack as 0 and leave the number 0; nothing past the NUL
  // is read.
  UINT32 Letters = 0;
  UINTN Index = 0;
  // Each letter keeps its low five bits, so case makes no difference. "PNP" gives 0x10 << 10, 0x0E
  // << 5 and 0x10, together 0x41D0.
  for (; Index < 3 && Text[Index] != 0; Index++) {
    Letters |= (UINT32)(Text[Index] & 0x1F) << (10 - 5 * Index);
  }
  // Text + 3 may be read only when three letters were found. "PNP0A03" has the number 0x0A03,
  // which goes in the upper half and gives 0x0A0341D0.
  const UINT64 Number = Index == 3 ? HexTextToUint64(Text + 3) : 0;
  return ((UINT32)(Number & 0xFFFF) << 16) | Letters;
}

EFI_DEVICE_PATH_PROTOCOL *ParsePnpAcpiNode(NODE_BUILDER *Builder, CHAR16 *ParameterText,
                                           UINT32 ProductNumber) {
  CHAR16 *Parameters[1];
  SplitParameters(Builder, ParameterText, Parameters, 1);
  const CHAR16 *UidText = Parameters[0];
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(Builder, ACPI_DEVICE_PATH, ACPI_DP, sizeof(ACPI_HID_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  // The same layout as TextToEisaId returns: product number in the upper half, vendor letters in
  // the lower.
  NODE_WRITE(Node, ACPI_HID_DEVICE_PATH, HID, (ProductNumber << 16) | PNP_VENDOR_HALF);
  NODE_WRITE(Node, ACPI_HID_DEVICE_PATH, UID, TextToUintn(UidText));
  return Node;
}
