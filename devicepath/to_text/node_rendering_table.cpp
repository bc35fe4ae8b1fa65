// SPDX-License-Identifier: MIT
#include "devicepath/to_text/node_rendering_table.h"

#include "devicepath/to_text/node_kind_index.h"
#include "devicepath/to_text/node_renderers.h"

namespace {

#define KIND_RENDERING_ENTRY(Name, Row, Type, SubType, Layout, Renderer, ...) \
  {Type, SubType, Renderer},
// Each kind's row, in the order of the kinds' list.
constexpr NODE_RENDERING_ENTRY KindRenderingEntries[NODE_KIND_COUNT] = {
    DEVICE_PATH_NODE_KINDS(KIND_RENDERING_ENTRY, NO_NODE_ROW, NO_NODE_ROW)};

}  // namespace

// The row standing at position N of the table is the kind whose rendering row is N.
#define RENDERING_ROW(Name, ...) KindRenderingEntries[KindAtRenderingRow(NODE_KIND_##Name)],
extern "C" constexpr NODE_RENDERING_ENTRY NodeRenderingTable[NODE_RENDERING_ROW_COUNT + 1] = {
    DEVICE_PATH_NODE_KINDS(RENDERING_ROW, NO_NODE_ROW, NO_NODE_ROW){0, 0, nullptr},
};

namespace {

// The generic keyword of Type, as the kinds' list gives it.
constexpr NODE_TYPE_NAME_ENTRY TypeNameRow(UINT8 Type) {
  for (const NODE_KEYWORD_DESCRIPTION &Keyword : NodeKeywordDescriptions) {
    if (Keyword.Kind == NODE_KIND_COUNT && Keyword.Type == Type) return {Type, Keyword.Keyword};
  }
  return {0, nullptr};
}

}  // namespace

extern "C" constinit const NODE_TYPE_NAME_ENTRY NodeTypeNameTable[6] = {
    TypeNameRow(HARDWARE_DEVICE_PATH),  TypeNameRow(ACPI_DEVICE_PATH),
    TypeNameRow(MESSAGING_DEVICE_PATH), TypeNameRow(MEDIA_DEVICE_PATH),
    TypeNameRow(BBS_DEVICE_PATH),       {0, nullptr},
};

static_assert(EveryRowHasANodeKindSlot(NodeRenderingTable, NODE_RENDERING_ROW_COUNT));
constexpr NODE_KIND_INDEX NodeRenderingRowIndex =
    BuildNodeKindIndex(NodeRenderingTable, NODE_RENDERING_ROW_COUNT);

const CHAR16 *FindNodeTypeName(UINT8 Type) {
  for (const NODE_TYPE_NAME_ENTRY *Entry = NodeTypeNameTable; Entry->Name != nullptr; Entry++) {
    if (Entry->Type == Type) return Entry->Name;
  }
  return nullptr;
}
