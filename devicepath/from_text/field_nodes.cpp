// SPDX-License-Identifier: MIT
// The one parser of every node of fixed fields described as data (node_recipes.h).
#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/messaging_fields.h"
#include "devicepath/from_text/node_builder.h"
#include "devicepath/from_text/node_recipes.h"
#include "support/support.h"

namespace {

// Builds a node from tables: the head gives its type, length and parameter count and picks a run
// of fields, and each field names a parameter, a conversion and an offset. The text is split
// before the node is made, then one loop fills the fields. A conversion either yields a number for
// the shared store at the loop's end or writes its bytes itself.
constexpr PARAMETER_WORD AtaControllerWords[] = {{u"Primary", 0}, {u"Secondary", 1}};
constexpr PARAMETER_WORD AtaDriveWords[] = {{u"Master", 0}, {u"Slave", 1}};
constexpr PARAMETER_WORD FlowControlWords[] = {{u"XonXoff", 2}, {u"Hardware", 1}};

// A text that is neither word is read as a number, so "Secondary" and "0x1" both give 1, and a
// misspelled word gives 0.
UINTN WordOrNumber(const PARAMETER_WORD (&Words)[2], const CHAR16 *Parameter) {
  UINTN Value;
  return FindParameterWord(Words, Parameter, &Value) ? Value : TextToUintn(Parameter);
}

}  // namespace

EFI_DEVICE_PATH_PROTOCOL *ParseFieldNode(NODE_BUILDER *Builder, CHAR16 *ParameterText,
                                         const FIELD_NODE_HEAD &Head, const NODE_FIELD *Fields,
                                         const EFI_GUID *Guids) {
  CHAR16 *Parameters[FIELD_NODE_PARAMETERS];
  SplitParameters(Builder, ParameterText, Parameters, Head.ParameterCount);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(Builder, Head.Type, Head.SubType, Head.Length);
  if (Node == nullptr) return nullptr;
  const NODE_FIELD *Field = Fields + Head.FirstField;
  const EFI_GUID &Guid = Guids[Head.Guid];
  for (UINTN Count = Head.FieldCount; Count > 0; Count--, Field++) {
    const NODE_FIELD Each = *Field;
    const CHAR16 *Text = Parameters[Each.Parameter];
    UINT8 *Bytes = NodeAddress(Node) + Each.Offset;
    UINT64 Value;
    switch (Each.Conversion) {
      case FIELD_NUMBER:
        Value = BuildNumber(Builder, Text, FieldMaximum(Each.Size));
        break;
      case FIELD_HEX:
        Value = HexTextToUint64(Text);
        break;
      case FIELD_EISA_ID:
        Value = TextToEisaId(Text);
        break;
      case FIELD_SAS_TOPOLOGY:
        // Takes the address of the array slot, not the text, so the conversion can reach the
        // parameters that follow.
        Value = SasTopologyWord(&Parameters[Each.Parameter]);
        break;
      case FIELD_ATA_CONTROLLER:
        Value = WordOrNumber(AtaControllerWords, Text);
        break;
      case FIELD_ATA_DRIVE:
        Value = WordOrNumber(AtaDriveWords, Text);
        break;
      case FIELD_FLOW_CONTROL: {
        // The look-up's result is not tested, so Map needs its starting value for a text that is
        // neither word; no number is read here.
        UINTN Map = 0;
        FindParameterWord(FlowControlWords, Text, &Map);
        Value = Map;
        break;
      }
      case FIELD_REVERSED:
        // The conversions that end in "continue" leave Value unset and must skip the store below.
        WriteReversed64(Bytes, TextToUintn(Text));
        continue;
      case FIELD_GUID:
        TextToGuidField(Builder, Text, Bytes);
        continue;
      case FIELD_HEX_BYTES:
        // Two digits a byte. The digits are all checked before the first write, so a short or
        // malformed text leaves the field as it was.
        HexTextToBytes(Text, 2 * (UINTN)Each.Size, Bytes, Each.Size);
        continue;
      case FIELD_FIXED_GUID:
        WriteGuidBytes(Bytes, Guid);
        continue;
      default:  // FIELD_LENIENT
        // No range check: 0x1234 in a one-byte field is stored as 0x34.
        Value = TextToUintn(Text);
        break;
    }
    // Little-endian, in the field's width.
    if (Each.Size == 1) {
      *Bytes = (UINT8)Value;
    } else if (Each.Size == 2) {
      WriteUnaligned16(Bytes, (UINT16)Value);
    } else if (Each.Size == 4) {
      WriteUnaligned32(Bytes, (UINT32)Value);
    } else {
      WriteUnaligned64(Bytes, Value);
    }
  }
  return Node;
}
