// SPDX-License-Identifier: MIT
#include "devicepath/text_to_path.h"

#include "devicepath/from_text/node_builder.h"
#include "devicepath/from_text/node_parsing_table.h"
#include "devicepath/nodes/media_nodes.h"
#include "support/support.h"

namespace {

// The messages in TEXT_TO_PATH_ERROR order, each ended by its NUL: one text and a byte offset
// per error, rather than a pointer (and a relocation of the image) per message.
constexpr CHAR8 ErrorMessages[] =
    "no error\0"
    "no text, or text longer than 1000000 characters\0"
    "empty node\0"
    "unknown keyword\0"
    "unbalanced parenthesis\0"
    "parenthesis inside a node's parameters\0"
    "text after the node's closing parenthesis\0"
    "node could not be built (out of memory, or longer than 65535 bytes)\0"
    "out of memory\0"
    "more than one node\0"
    "number larger than its field holds\0"
    "not a number\0"
    "malformed IP address\0"
    "malformed GUID";

struct ERROR_ROW {
  UINT16 MessageStart;  // in ErrorMessages
  UINT8 StatusCode;     // the status without its error bit, which every code but 0 carries
};

constexpr EFI_STATUS ErrorStatus(UINT8 Code) { return Code == 0 ? EFI_SUCCESS : EFIERR(Code); }

constexpr UINT8 ErrorStatusCodes[TEXT_TO_PATH_ERROR_COUNT] = {
    (UINT8)EFI_SUCCESS,           (UINT8)EFI_INVALID_PARAMETER, (UINT8)EFI_INVALID_PARAMETER,
    (UINT8)EFI_NOT_FOUND,         (UINT8)EFI_INVALID_PARAMETER, (UINT8)EFI_INVALID_PARAMETER,
    (UINT8)EFI_INVALID_PARAMETER, (UINT8)EFI_OUT_OF_RESOURCES,  (UINT8)EFI_OUT_OF_RESOURCES,
    (UINT8)EFI_INVALID_PARAMETER, (UINT8)EFI_INVALID_PARAMETER, (UINT8)EFI_INVALID_PARAMETER,
    (UINT8)EFI_INVALID_PARAMETER, (UINT8)EFI_INVALID_PARAMETER};
static_assert(ErrorStatus((UINT8)EFI_INVALID_PARAMETER) == EFI_INVALID_PARAMETER &&
              ErrorStatus((UINT8)EFI_NOT_FOUND) == EFI_NOT_FOUND &&
              ErrorStatus((UINT8)EFI_OUT_OF_RESOURCES) == EFI_OUT_OF_RESOURCES);

struct ERROR_ROWS {
  ERROR_ROW Row[TEXT_TO_PATH_ERROR_COUNT];
};

constexpr ERROR_ROWS BuildErrorRows() {
  ERROR_ROWS Rows = {};
  UINTN Start = 0;
  for (UINTN Error = 0; Error < TEXT_TO_PATH_ERROR_COUNT; Error++) {
    Rows.Row[Error] = {(UINT16)Start, ErrorStatusCodes[Error]};
    while (ErrorMessages[Start] != 0) Start++;
    Start++;
  }
  return Rows;
}

// Indexed by TEXT_TO_PATH_ERROR.
constexpr ERROR_ROWS ErrorRows = BuildErrorRows();
// Every error has its message, and no message is left over.
static_assert(ErrorRows.Row[TEXT_TO_PATH_ERROR_COUNT - 1].MessageStart + sizeof "malformed GUID" ==
              sizeof ErrorMessages);

// A strict builder's fault as the conversion's error: both lists in the same order.
constexpr TEXT_TO_PATH_ERROR StrictError(NODE_BUILD_FAULT Fault) {
  return (TEXT_TO_PATH_ERROR)((UINTN)Fault + TEXT_TO_PATH_NUMBER_TOO_LARGE -
                              NODE_BUILD_NUMBER_TOO_LARGE);
}
static_assert(StrictError(NODE_BUILD_MALFORMED_NUMBER) == TEXT_TO_PATH_MALFORMED_NUMBER &&
              StrictError(NODE_BUILD_MALFORMED_ADDRESS) == TEXT_TO_PATH_MALFORMED_ADDRESS &&
              StrictError(NODE_BUILD_MALFORMED_GUID) == TEXT_TO_PATH_MALFORMED_GUID);

// One node's text: the keyword (or file path text) and, when present, the parameter text,
// its keyword's row in the parsing table and its commas outside parentheses.
struct NODE_SPAN {
  UINTN NameStart;
  UINTN NameEnd;
  bool HasParameters;
  UINTN Row;  // the keyword's row, NODE_PARSING_NO_ROW for none
  UINTN ParametersStart;
  UINTN ParametersEnd;
  UINTN End;                             // the separator after the node, or the terminator
  UINTN CommaCount;                      // all of them, of which the first ones are kept
  UINT32 Commas[PARAMETER_COMMAS_KEPT];  // offsets from ParametersStart
};

struct FAULT {
  TEXT_TO_PATH_ERROR Error;
  UINTN Position;
};

bool IsBlank(CHAR16 Character) { return Character == u' ' || Character == u'\t'; }

bool IsSeparator(CHAR16 Character) { return Character == u'/' || Character == u','; }

// The characters that end a node's name: NUL, "(", ")", "," and "/", as bits of a mask
// indexed by the character; all of them lie below 0x30.
constexpr UINT64 NAME_END_MASK =
    1ull | (1ull << u'(') | (1ull << u')') | (1ull << u',') | (1ull << u'/');

bool EndsName(CHAR16 Character) {
  return Character <= u'/' && ((NAME_END_MASK >> Character) & 1) != 0;
}

VOID Report(TEXT_TO_PATH_RESULT *Result, TEXT_TO_PATH_ERROR Error, UINTN NodeIndex,
            UINTN Position) {
  if (Result == nullptr) return;
  Result->Status = ErrorStatus(ErrorRows.Row[Error].StatusCode);
  Result->Error = Error;
  Result->NodeIndex = NodeIndex;
  Result->Position = Position;
  Result->Message = ErrorMessages + ErrorRows.Row[Error].MessageStart;
}

// Where a loop that passes characters stopped, opaque to the optimiser: it then advances one
// cursor in the loop, rather than also carrying each later use (an offset, an end) along.
template <typename T>
inline void KeepOneIndex(T *Index) {
  __asm__("" : "+r"(*Index));
}

// A file name with parentheses (no keyword holds a backslash): its text runs from Position
// to the next separator outside them, as in \EFI\a(1)\b.efi.
bool ScanFileName(const CHAR16 *Text, UINTN Position, NODE_SPAN *Span, FAULT *Fault) {
  UINTN Open = Position;
  UINTN Depth = 0;
  for (; Text[Position] != 0 && (Depth != 0 || !IsSeparator(Text[Position])); Position++) {
    if (Text[Position] == u'(' && Depth++ == 0) Open = Position;
    if (Text[Position] == u')' && Depth-- == 0) {
      *Fault = {TEXT_TO_PATH_UNBALANCED_PARENTHESIS, Position};
      return false;
    }
  }
  if (Depth != 0) {
    *Fault = {TEXT_TO_PATH_UNBALANCED_PARENTHESIS, Open};
    return false;
  }
  UINTN NameEnd = Position;
  while (IsBlank(Text[NameEnd - 1])) NameEnd--;
  Span->NameEnd = NameEnd;
  Span->HasParameters = false;
  Span->End = Position;
  return true;
}

// Splits the node that starts at Start; the text is known to be terminated.
bool ScanNode(const CHAR16 *Text, UINTN Start, NODE_SPAN *Span, FAULT *Fault) {
  UINTN Position = Start;
  // Letters, digits and most punctuation lie above the blanks: one test passes them.
  while (Text[Position] <= u' ' && IsBlank(Text[Position])) Position++;
  Span->NameStart = Position;
  // Letters, digits and backslashes lie above "/", every character that ends a name at or
  // below it: one test passes most of a name, the mask is looked at for the rest.
  const CHAR16 *Cursor = Text + Position;
  for (;; Cursor++) {
    while (*Cursor > u'/') Cursor++;
    KeepOneIndex(&Cursor);
    if (EndsName(*Cursor)) break;
  }
  Position = (UINTN)(Cursor - Text);
  UINTN NameEnd = Position;
  while (NameEnd > Span->NameStart && Text[NameEnd - 1] <= u' ' && IsBlank(Text[NameEnd - 1])) {
    NameEnd--;
  }
  Span->NameEnd = NameEnd;
  Span->HasParameters = Text[Position] == u'(';
  if (Text[Position] == u')') {
    *Fault = {TEXT_TO_PATH_UNBALANCED_PARENTHESIS, Position};
    return false;
  }
  if (Span->HasParameters) {
    // A name that holds a backslash is a file name, parentheses and all. No keyword holds
    // one, so only a name that is no keyword is looked at again.
    Span->Row = FindNodeParserRow(Text + Span->NameStart, NameEnd - Span->NameStart);
    for (UINTN Index = Span->NameStart; Span->Row == NODE_PARSING_NO_ROW && Index < Position;
         Index++) {
      if (Text[Index] == u'\\') return ScanFileName(Text, Position, Span, Fault);
    }
    const UINTN Open = Position++;
    Span->ParametersStart = Position;
    const CHAR16 *const Parameters = Text + Position;
    Cursor = Parameters;
    UINTN CommaCount = 0;
    // Balanced parentheses inside the parameters are part of them: BBS(HD,VirtScsi(0,3,0)
    // Disk,0x0).
    for (UINTN Depth = 1;; Cursor++) {
      // Most characters are none of NUL, "(", ")" and ",": one test passes them.
      while (*Cursor > u',') Cursor++;
      KeepOneIndex(&Cursor);
      const CHAR16 Character = *Cursor;
      // The parser's parameters end at the commas outside parentheses.
      if (Character == u',') {
        if (Depth == 1 && CommaCount++ < PARAMETER_COMMAS_KEPT) {
          Span->Commas[CommaCount - 1] = (UINT32)(Cursor - Parameters);
        }
      } else if (Character == u')') {
        if (--Depth == 0) break;
      } else if (Character == 0) {
        *Fault = {TEXT_TO_PATH_UNBALANCED_PARENTHESIS, Open};
        return false;
      } else {
        Depth += Character == u'(';
      }
    }
    Span->CommaCount = CommaCount;
    Position = (UINTN)(Cursor - Text);
    Span->ParametersEnd = Position++;
    while (IsBlank(Text[Position])) Position++;
    if (Text[Position] != 0 && !IsSeparator(Text[Position])) {
      *Fault = {Text[Position] == u')' ? TEXT_TO_PATH_UNBALANCED_PARENTHESIS
                                       : TEXT_TO_PATH_TEXT_AFTER_NODE,
                Position};
      return false;
    }
    if (Span->NameStart == Span->NameEnd) {
      *Fault = {TEXT_TO_PATH_UNKNOWN_KEYWORD, Span->NameStart};
      return false;
    }
  } else if (Span->NameStart == Span->NameEnd) {
    *Fault = {TEXT_TO_PATH_EMPTY_NODE, Start};
    return false;
  }
  Span->End = Position;
  return true;
}

EFI_DEVICE_PATH_PROTOCOL *BuildFilePathNode(NODE_BUILDER *Builder, const CHAR16 *Name,
                                            UINTN Length) {
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewSizedDeviceNode(Builder, MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP,
                         sizeof(FILEPATH_DEVICE_PATH) + sizeof(CHAR16) * (Length + 1));
  if (Node == nullptr) return nullptr;
  // The name's characters as they lie in the text (UTF-16, little-endian as the node's);
  // the terminator is already zero in the new node.
  __builtin_memcpy(NodeAddress(Node) + sizeof(FILEPATH_DEVICE_PATH), Name, sizeof(CHAR16) * Length);
  return Node;
}

// Parameter texts up to this many characters are copied to the stack, longer ones to the pool.
constexpr UINTN SHORT_PARAMETERS_LIMIT = 255;

// Where the parsers get their writable parameter texts: a whole text that fits is copied here
// once, at the same offsets, and each parser takes its parameters in place, cut at their ")";
// otherwise each node's parameters are copied here (or, when longer, to the pool) in turn.
struct TEXT_COPY {
  CHAR16 Characters[SHORT_PARAMETERS_LIMIT + 1];
  bool Whole;
};

// Runs the span's parser on its writable parameters at Parameters, Count characters, which it
// terminates, with the commas the scan found; they are the caller's and not part of the node.
EFI_DEVICE_PATH_PROTOCOL *ParseParameters(NODE_BUILDER *Builder, const NODE_SPAN &Span,
                                          CHAR16 *Parameters, UINTN Count) {
  Parameters[Count] = 0;
  Builder->Parameters = Parameters;
  Builder->Commas = Span.Commas;
  Builder->CommaCount = Span.CommaCount;
  Builder->ParametersEnd = Parameters + Count;
  EFI_DEVICE_PATH_PROTOCOL *Node = BuildNodeOfRow(Builder, Parameters, Span.Row);
  Builder->Parameters = nullptr;
  return Node;
}

// Builds the node of a scanned span; the parser gets its own writable, terminated copy.
EFI_DEVICE_PATH_PROTOCOL *BuildNode(NODE_BUILDER *Builder, const CHAR16 *Text,
                                    const NODE_SPAN &Span, TEXT_COPY *Copy, FAULT *Fault) {
  const UINTN NameLength = Span.NameEnd - Span.NameStart;
  if (!Span.HasParameters) {
    EFI_DEVICE_PATH_PROTOCOL *Node = BuildFilePathNode(Builder, Text + Span.NameStart, NameLength);
    if (Node == nullptr) *Fault = {TEXT_TO_PATH_NODE_NOT_BUILT, Span.NameStart};
    return Node;
  }
  if (Span.Row == NODE_PARSING_NO_ROW) {
    *Fault = {TEXT_TO_PATH_UNKNOWN_KEYWORD, Span.NameStart};
    return nullptr;
  }
  const UINTN Count = Span.ParametersEnd - Span.ParametersStart;
  Builder->ParametersPosition = Span.ParametersStart;
  CHAR16 *Parameters = Copy->Characters;
  CHAR16 *Block = nullptr;
  if (Copy->Whole) {
    Parameters += Span.ParametersStart;
  } else {
    if (Count > SHORT_PARAMETERS_LIMIT) {
      Parameters = Block = (CHAR16 *)AllocateBootPool((Count + 1) * sizeof(CHAR16));
      if (Block == nullptr) {
        *Fault = {TEXT_TO_PATH_OUT_OF_RESOURCES, Span.NameStart};
        return nullptr;
      }
    }
    // The compiler's own copy: the host C library's, or the image's small runtime loop.
    __builtin_memcpy(Parameters, Text + Span.ParametersStart, Count * sizeof(CHAR16));
  }
  EFI_DEVICE_PATH_PROTOCOL *Node = ParseParameters(Builder, Span, Parameters, Count);
  if (Block != nullptr) FreeBootPool(Block);
  if (Node == nullptr) {
    *Fault = {TEXT_TO_PATH_NODE_NOT_BUILT, Span.NameStart};
  } else if (Builder->Fault != NODE_BUILD_NO_FAULT) {
    // A node built in place is not yet part of the path; one of its own is released.
    if ((UINT8 *)Node != Builder->Bytes + Builder->Size) FreeBootPool(Node);
    *Fault = {StrictError(Builder->Fault), Builder->FaultPosition};
    return nullptr;
  }
  return Node;
}

// The path being joined, in pool memory that grows by doubling; its nodes are built in place.
typedef NODE_BUILDER PATH_BUFFER;

bool Append(PATH_BUFFER *Path, const VOID *Bytes, UINTN Length) {
  if (!ReservePathBytes(Path, Length)) return false;
  CopyBytes(Path->Bytes + Path->Size, Bytes, Length);
  Path->Size += Length;
  return true;
}

bool AppendEnd(PATH_BUFFER *Path, UINT8 SubType) {
  if (!ReservePathBytes(Path, sizeof(EFI_DEVICE_PATH_PROTOCOL))) return false;
  UINT8 *End = Path->Bytes + Path->Size;
  End[0] = END_DEVICE_PATH_TYPE;
  End[1] = SubType;
  WriteUnaligned16(End + 2, sizeof(EFI_DEVICE_PATH_PROTOCOL));
  Path->Size += sizeof(EFI_DEVICE_PATH_PROTOCOL);
  return true;
}

// The most characters the path's first buffer is sized for.
constexpr UINTN FIRST_PATH_BUFFER_LIMIT = 4096;

// The text's length, or more than TEXT_LENGTH_LIMIT when it is null or longer: measured before
// anything is converted, so an over-long text is refused at the cost of reading it once.
UINTN UsableTextLength(const CHAR16 *Text) {
  return Text == nullptr ? TEXT_LENGTH_LIMIT + 1 : StrLenBounded(Text, TEXT_LENGTH_LIMIT + 1);
}

// The three conversions in one body, so that a node is scanned and built in one place only: a
// whole path (Strict or not), or with OneNode a single node in a pool block of its own, without
// an End node.
EFI_DEVICE_PATH_PROTOCOL *ConvertText(const CHAR16 *Text, BOOLEAN Strict, bool OneNode,
                                      TEXT_TO_PATH_RESULT *Result) {
  const UINTN Length = UsableTextLength(Text);
  if (Length > TEXT_LENGTH_LIMIT) {
    Report(Result, TEXT_TO_PATH_INVALID_TEXT, 0, 0);
    return nullptr;
  }
  PATH_BUFFER Path = {};
  // A byte a character and room for the End node, up to 4 KiB: a typical path in its first
  // buffer, which doubles from there when the nodes need more (a long text grows as before,
  // so its time stays linear).
  Path.FirstCapacity = (Length < FIRST_PATH_BUFFER_LIMIT ? Length : FIRST_PATH_BUFFER_LIMIT) + 64;
  Path.InPlace = !OneNode;
  Path.Strict = Strict;
  UINTN FirstNonBlank = 0;
  while (IsBlank(Text[FirstNonBlank])) FirstNonBlank++;
  // A text of blanks only is the empty path: the End node alone (but no node).
  bool Done = !OneNode && Text[FirstNonBlank] == 0;
  UINTN Start = 0;
  UINTN NodeIndex = 0;
  FAULT Fault = {TEXT_TO_PATH_NO_ERROR, 0};
  TEXT_COPY Copy;
  Copy.Whole = Length <= SHORT_PARAMETERS_LIMIT;
  if (Copy.Whole) __builtin_memcpy(Copy.Characters, Text, Length * sizeof(CHAR16));
  while (!Done) {
    NODE_SPAN Span;
    if (!ScanNode(Text, Start, &Span, &Fault)) break;
    if (OneNode && Text[Span.End] != 0) {
      Fault = {TEXT_TO_PATH_NOT_ONE_NODE, Span.End};
      break;
    }
    // Most parsers build their node in place, at the end of the path.
    EFI_DEVICE_PATH_PROTOCOL *Node = BuildNode(&Path, Text, Span, &Copy, &Fault);
    if (Node == nullptr) {
      // The path, not the parser, ran out of room: reported as for a node copied in.
      if (Path.GrowthFailed) Fault = {TEXT_TO_PATH_OUT_OF_RESOURCES, Span.NameStart};
      break;
    }
    if (OneNode) {
      Report(Result, TEXT_TO_PATH_NO_ERROR, 0, 0);
      return Node;
    }
    bool Appended = true;
    if ((UINT8 *)Node == Path.Bytes + Path.Size) {
      Path.Size += DevicePathNodeLength(Node);
    } else {
      Appended = Append(&Path, Node, DevicePathNodeLength(Node));
      FreeBootPool(Node);
    }
    if (!Appended ||
        (Text[Span.End] == u',' && !AppendEnd(&Path, END_INSTANCE_DEVICE_PATH_SUBTYPE))) {
      Fault = {TEXT_TO_PATH_OUT_OF_RESOURCES, Span.NameStart};
      break;
    }
    Done = Text[Span.End] == 0;
    Start = Span.End + 1;
    NodeIndex++;
  }
  if (Fault.Error == TEXT_TO_PATH_NO_ERROR && !AppendEnd(&Path, END_ENTIRE_DEVICE_PATH_SUBTYPE)) {
    NodeIndex = 0;
    Fault = {TEXT_TO_PATH_OUT_OF_RESOURCES, 0};
  }
  if (Fault.Error != TEXT_TO_PATH_NO_ERROR) {
    if (Path.Bytes != nullptr) FreeBootPool(Path.Bytes);
    Report(Result, Fault.Error, NodeIndex, Fault.Position);
    return nullptr;
  }
  Report(Result, TEXT_TO_PATH_NO_ERROR, 0, 0);
  return (EFI_DEVICE_PATH_PROTOCOL *)Path.Bytes;
}

}  // namespace

EFI_DEVICE_PATH_PROTOCOL *TextToDevicePath(const CHAR16 *Text, TEXT_TO_PATH_RESULT *Result) {
  return ConvertText(Text, FALSE, false, Result);
}

EFI_DEVICE_PATH_PROTOCOL *TextToDevicePathStrict(const CHAR16 *Text, TEXT_TO_PATH_RESULT *Result) {
  return ConvertText(Text, TRUE, false, Result);
}

EFI_DEVICE_PATH_PROTOCOL *TextToDeviceNode(const CHAR16 *Text, TEXT_TO_PATH_RESULT *Result) {
  return ConvertText(Text, FALSE, true, Result);
}
