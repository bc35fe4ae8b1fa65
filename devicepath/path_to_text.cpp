// SPDX-License-Identifier: MIT
#include "devicepath/path_to_text.h"

#include "devicepath/to_text/node_renderers.h"

#include "devicepath/to_text/hex_bytes_text.h"
#include "devicepath/to_text/node_fit_checks.h"
#include "devicepath/to_text/node_rendering_table.h"
#include "devicepath/to_text/node_text.h"
#include "devicepath/to_text/text_pool.h"
#include "support/support.h"

namespace {

constexpr UINTN NODE_HEADER_SIZE = sizeof(EFI_DEVICE_PATH_PROTOCOL);
// The pool reserved at the start is at most this many characters for the path's bytes.
constexpr UINTN PATH_TEXT_RESERVE_LIMIT = 2048;

BOOLEAN IsEndOfPath(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  return Node->Type == END_DEVICE_PATH_TYPE && Node->SubType == END_ENTIRE_DEVICE_PATH_SUBTYPE
             ? TRUE
             : FALSE;
}

// The verdict on the node at Node, Available bytes before the buffer's end, and for a node to
// be rendered its row in *Entry (the one lookup the walk makes per node; left as it is for any
// other verdict).
NODE_VERDICT JudgeNode(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Available,
                       BOOLEAN AllowShortcuts, const NODE_RENDERING_ENTRY **Entry) {
  if (Available < NODE_HEADER_SIZE) return NODE_HEADER_TRUNCATED;
  if (IsEndOfPath(Node)) return NODE_END_OF_PATH;
  const UINTN Length = DevicePathNodeLength(Node);
  if (Length < NODE_HEADER_SIZE || Length > Available) return NODE_BAD_LENGTH;
  const NODE_RENDERING_ENTRY *Row = FindNodeRenderingEntry(Node->Type, Node->SubType);
  if (Row == nullptr) return NODE_WITHOUT_ROW;
  const ROW_CHECK_RESULT Result = CheckNodeAgainstRow(Row, Node, Length, AllowShortcuts);
  if (Result == ROW_TEXT_HOLDS_NODE) {
    *Entry = Row;
    return NODE_RENDERED;
  }
  return Result == ROW_DOES_NOT_FIT ? NODE_FAILS_CHECKS : NODE_TEXT_LOSES_BYTES;
}

static_assert(offsetof(PATH_NODE_REPORT, SubType) == offsetof(PATH_NODE_REPORT, Type) + 1 &&
                  offsetof(PATH_NODE_REPORT, Length) == offsetof(PATH_NODE_REPORT, Type) + 2 &&
                  sizeof(PATH_NODE_REPORT::Length) == 2,
              "a report holds the node's header bytes in their order");

// What each verdict adds to a path's findings.
constexpr UINT8 VerdictFindings[] = {
    0,                                                                       // NODE_RENDERED
    PATH_TEXT_GENERIC_NODES,                                                 // NODE_WITHOUT_ROW
    PATH_TEXT_GENERIC_NODES,                                                 // NODE_FAILS_CHECKS
    PATH_TEXT_GENERIC_NODES | PATH_TEXT_BAD_LENGTH | PATH_TEXT_NO_END_NODE,  // NODE_BAD_LENGTH
    PATH_TEXT_BAD_LENGTH | PATH_TEXT_NO_END_NODE,  // NODE_HEADER_TRUNCATED
    0,                                             // NODE_END_OF_PATH
    PATH_TEXT_GENERIC_NODES,                       // NODE_TEXT_LOSES_BYTES
};
static_assert(NODE_RENDERED == 0 && NODE_WITHOUT_ROW == 1 && NODE_FAILS_CHECKS == 2 &&
                  NODE_BAD_LENGTH == 3 && NODE_HEADER_TRUNCATED == 4 && NODE_END_OF_PATH == 5 &&
                  NODE_TEXT_LOSES_BYTES == 6 &&
                  sizeof(VerdictFindings) == NODE_TEXT_LOSES_BYTES + 1,
              "a row of findings for each verdict, in their order");

// Appends the node's text: by its row's renderer when Entry is not null, else in the generic
// form. Available bytes are inside the buffer; a header that does not fit shows nothing.
VOID AppendNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Available,
                const NODE_RENDERING_ENTRY *Entry, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  if (Entry != nullptr) {
    Entry->Renderer(Pool, Node, DisplayOnly, AllowShortcuts);
    return;
  }
  if (Available < NODE_HEADER_SIZE) return;
  // Never past the node, nor past the buffer when the Length is out of bounds.
  const UINTN Length = DevicePathNodeLength(Node);
  UINTN Size = Length < NODE_HEADER_SIZE ? NODE_HEADER_SIZE : Length;
  if (Size > Available) Size = Available;
  AppendGenericNode(Pool, Node, Size);
}

// The "/" between two texts of an instance: straight into the pool when it has the room,
// otherwise as any appended character.
VOID AppendSeparator(TEXT_POOL *Pool) {
  if (Pool->Text != nullptr && (Pool->Count + 2) * sizeof(CHAR16) <= Pool->Capacity) {
    CHAR16 *End = Pool->Text + Pool->Count++;
    End[0] = u'/';
    End[1] = 0;
    return;
  }
  TextPoolAppendCharacter(Pool, u'/');
}

// Hands the finished pool over: an empty text when nothing was appended, none on failure (a
// failed pool has released its text and takes no more).
EFI_STATUS TakeText(TEXT_POOL *Pool, CHAR16 **Text) {
  if (Pool->Text == nullptr) TextPoolAppend(Pool, u"");
  *Text = Pool->Text;
  return *Text != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

}  // namespace

// The form the generic parsers read back: the type keyword (or "Path" and the type), the
// subtype, and the node's data bytes as hexadecimal digits. Size bytes of the node, header
// included, are inside the buffer.
VOID AppendGenericNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Size) {
  const CHAR16 *Name = FindNodeTypeName(Node->Type);
  const UINTN DataBytes = Size - NODE_HEADER_SIZE;
  const UINT8 *Data = (const UINT8 *)Node + NODE_HEADER_SIZE;
  // What follows the subtype: data short enough to go out with the keyword in one append, as
  // ",digits)" (or ")" when there are none), or only the "," of longer data.
  CHAR16 Tail[2 * HEX_TEXT_CHUNK_BYTES + 3];
  const BOOLEAN Short = DataBytes <= HEX_TEXT_CHUNK_BYTES ? TRUE : FALSE;
  Tail[0] = u',';
  Tail[1] = 0;
  if (Short) {
    HexBytesText(Tail + 1, Data, DataBytes);
    Tail[2 * DataBytes + 1] = u')';
    Tail[2 * DataBytes + 2] = 0;
  }
  const CHAR16 *After = Short && DataBytes == 0 ? Tail + 1 : Tail;
  if (Name != nullptr) {
    TextPoolAppend(Pool, u"%s(0x%x%s", Name, (UINTN)Node->SubType, After);
  } else {
    TextPoolAppend(Pool, u"Path(0x%x,0x%x%s", (UINTN)Node->Type, (UINTN)Node->SubType, After);
  }
  if (Short) return;
  AppendHexBytes(Pool, Data, DataBytes);
  TextPoolAppendCharacter(Pool, u')');
}

NODE_VERDICT CheckDevicePathNode(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Available,
                                 BOOLEAN AllowShortcuts) {
  if (Node == nullptr) return NODE_HEADER_TRUNCATED;
  const NODE_RENDERING_ENTRY *Entry = nullptr;
  return JudgeNode(Node, Available, AllowShortcuts, &Entry);
}

EFI_STATUS DevicePathToText(const VOID *Path, UINTN PathSize, BOOLEAN DisplayOnly,
                            BOOLEAN AllowShortcuts, CHAR16 **Text, UINT32 *Findings,
                            PATH_NODE_VISITOR Visitor, VOID *Context) {
  if (Text == nullptr || (Path == nullptr && PathSize != 0)) return EFI_INVALID_PARAMETER;

  // Room for a character per byte of the path (and a node's text beyond) from the start, so
  // that a typical path's text needs one allocation; a long path grows the pool as it goes.
  TEXT_POOL Pool = {};
  TextPoolReserve(&Pool, (PathSize < PATH_TEXT_RESERVE_LIMIT ? PathSize : PATH_TEXT_RESERVE_LIMIT) +
                             NODE_TEXT_CHARACTERS);
  UINT32 Found = 0;
  BOOLEAN InstanceHasText = FALSE;
  for (UINTN Offset = 0;;) {
    const EFI_DEVICE_PATH_PROTOCOL *Node =
        (const EFI_DEVICE_PATH_PROTOCOL *)((const UINT8 *)Path + Offset);
    const UINTN Available = PathSize - Offset;
    if (Available == 0) {
      Found |= PATH_TEXT_NO_END_NODE;
      break;
    }
    const NODE_RENDERING_ENTRY *Entry = nullptr;
    const NODE_VERDICT Verdict = JudgeNode(Node, Available, AllowShortcuts, &Entry);
    UINTN TextStart = Pool.Count;
    UINTN TextCount = 0;
    // Every node but a truncated header and the End-of-entire-path node shows a text.
    if (Verdict != NODE_HEADER_TRUNCATED && Verdict != NODE_END_OF_PATH) {
      TextPoolProjectGrowth(&Pool, Offset, PathSize, DevicePathNodeLength(Node));
      const BOOLEAN EndsInstance =
          Verdict == NODE_RENDERED && Node->Type == END_DEVICE_PATH_TYPE ? TRUE : FALSE;
      const BOOLEAN Separated = InstanceHasText != FALSE && EndsInstance == FALSE ? TRUE : FALSE;
      if (Separated) AppendSeparator(&Pool);
      TextStart = Pool.Count;
      AppendNode(&Pool, Node, Available, Entry, DisplayOnly, AllowShortcuts);
      if (TextPoolFailed(&Pool)) break;
      TextCount = Pool.Count - TextStart;
      if (TextCount == 0 && Separated) {
        // A node that shows no text leaves no separator either: the "/" is the last character.
        Pool.Text[--Pool.Count] = 0;
        TextStart = Pool.Count;
      }
      InstanceHasText = EndsInstance == FALSE && (InstanceHasText != FALSE || TextCount != 0);
    }
    Found |= VerdictFindings[Verdict];
    if (Visitor != nullptr) {
      PATH_NODE_REPORT Report = {Offset, 0, 0, 0, Verdict, TextStart, TextCount};
      // The header's type, subtype and Length as they stand.
      if (Verdict != NODE_HEADER_TRUNCATED) WriteUnaligned32(&Report.Type, ReadUnaligned32(Node));
      Visitor(Context, &Report);
    }
    if (Verdict == NODE_BAD_LENGTH || Verdict == NODE_HEADER_TRUNCATED ||
        Verdict == NODE_END_OF_PATH) {
      break;
    }
    Offset += DevicePathNodeLength(Node);
  }

  if (Findings != nullptr) *Findings = Found;
  return TakeText(&Pool, Text);
}

EFI_STATUS DevicePathNodeToText(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Available,
                                BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts, CHAR16 **Text,
                                NODE_VERDICT *Verdict) {
  if (Text == nullptr || (Node == nullptr && Available != 0)) return EFI_INVALID_PARAMETER;
  const NODE_RENDERING_ENTRY *Entry = nullptr;
  const NODE_VERDICT Found = JudgeNode(Node, Available, AllowShortcuts, &Entry);
  if (Verdict != nullptr) *Verdict = Found;
  TEXT_POOL Pool = {};
  AppendNode(&Pool, Node, Available, Entry, DisplayOnly, AllowShortcuts);
  return TakeText(&Pool, Text);
}
