#include "devicepath/to_text/node_fit_checks.h"

#include "devicepath/to_text/messaging_renderers.h"
#include "devicepath/to_text/node_fields.h"
#include "devicepath/to_text/vendor_renderer.h"

namespace {

typedef BOOLEAN (*NODE_TEXT_CHECK)(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                                   BOOLEAN AllowShortcuts);

struct NODE_FIT_ENTRY {
  UINT8 Type;
  UINT8 SubType;
  UINT16 MinimumLength;   // the fixed fields the renderer reads
  NODE_TEXT_CHECK Check;  // further needs beyond the fixed fields, or null
};

// TRUE when Count NUL-terminated 8-bit strings start at Offset and all end before Length.
BOOLEAN AsciiStringsEndInside(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Offset, UINTN Length,
                              UINTN Count) {
  for (UINTN Position = Offset; Position < Length && Count > 0; Position++) {
    if (NodeField8(Node, Position) == 0) Count--;
  }
  return Count == 0 ? TRUE : FALSE;
}

BOOLEAN AcpiExStringsEndInside(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                               BOOLEAN AllowShortcuts) {
  return AsciiStringsEndInside(Node, 16, Length, 3);
}

BOOLEAN BbsDescriptionEndsInside(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                                 BOOLEAN AllowShortcuts) {
  return AsciiStringsEndInside(Node, 8, Length, 1);
}

// The path is UTF-16 from offset 4; its NUL must be a whole 16-bit unit inside the node.
BOOLEAN FilePathEndsInside(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                           BOOLEAN AllowShortcuts) {
  for (UINTN Position = 4; Position + 2 <= Length; Position += 2) {
    if (NodeField16(Node, Position) == 0) return TRUE;
  }
  return FALSE;
}

BOOLEAN VendorFieldsInside(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                           BOOLEAN AllowShortcuts) {
  return Length >= VendorNodeNeededLength(Node, AllowShortcuts) ? TRUE : FALSE;
}

constexpr NODE_FIT_ENTRY NodeFitTable[] = {
    {HARDWARE_DEVICE_PATH, 1, 6, nullptr},
    {HARDWARE_DEVICE_PATH, 2, 5, nullptr},
    {HARDWARE_DEVICE_PATH, 3, 24, nullptr},
    {HARDWARE_DEVICE_PATH, 4, VENDOR_NODE_MINIMUM_LENGTH, nullptr},
    {HARDWARE_DEVICE_PATH, 5, 8, nullptr},
    {HARDWARE_DEVICE_PATH, 6, 13, nullptr},
    {ACPI_DEVICE_PATH, 1, 12, nullptr},
    {ACPI_DEVICE_PATH, 2, 16, AcpiExStringsEndInside},
    {ACPI_DEVICE_PATH, 3, 8, nullptr},
    {MESSAGING_DEVICE_PATH, 10, VENDOR_NODE_MINIMUM_LENGTH, VendorFieldsInside},
    {MEDIA_DEVICE_PATH, 1, 42, nullptr},
    {MEDIA_DEVICE_PATH, 2, 24, nullptr},
    {MEDIA_DEVICE_PATH, 3, VENDOR_NODE_MINIMUM_LENGTH, nullptr},
    {MEDIA_DEVICE_PATH, 4, 4, FilePathEndsInside},
    {MEDIA_DEVICE_PATH, 5, 20, nullptr},
    {MEDIA_DEVICE_PATH, 6, 20, nullptr},
    {MEDIA_DEVICE_PATH, 7, 20, nullptr},
    {MEDIA_DEVICE_PATH, 8, 24, nullptr},
    {MEDIA_DEVICE_PATH, 9, 38, nullptr},
    {BBS_DEVICE_PATH, 1, 8, BbsDescriptionEndsInside},
    {END_DEVICE_PATH_TYPE, END_INSTANCE_DEVICE_PATH_SUBTYPE, 4, nullptr},
};

}  // namespace

BOOLEAN NodeFitsRenderer(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length,
                         BOOLEAN AllowShortcuts) {
  for (const NODE_FIT_ENTRY &Entry : NodeFitTable) {
    if (Entry.Type != Node->Type || Entry.SubType != Node->SubType) continue;
    if (Length < Entry.MinimumLength) return FALSE;
    return Entry.Check == nullptr ? TRUE : Entry.Check(Node, Length, AllowShortcuts);
  }
  // The other messaging rows know their own needs.
  if (Node->Type == MESSAGING_DEVICE_PATH) return MessagingNodeFitsRenderer(Node, Length);
  return FALSE;
}
