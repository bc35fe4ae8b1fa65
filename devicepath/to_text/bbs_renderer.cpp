// SPDX-License-Identifier: MIT
#include "devicepath/to_text/node_renderers.h"

#include "devicepath/nodes/media_nodes.h"

namespace {

// Indexed by the device type; 0 (empty) and values past the end print as numbers.
constexpr CHAR8 BbsDeviceTypeWords[][8] = {"", "Floppy", "HD", "CDROM", "PCMCIA", "USB", "Network"};

// Taken from the table itself, so a word added at the end is picked up without a second change.
// Types 1 to 6 have words now.
constexpr UINTN BBS_DEVICE_TYPE_WORD_COUNT =
    sizeof(BbsDeviceTypeWords) / sizeof(BbsDeviceTypeWords[0]);

}  // namespace

VOID EFIAPI RenderBBSNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  // The description starts right behind the fixed fields and is printed up to its NUL.
  const UINT16 DeviceType = NODE_READ(Node, BBS_BBS_DEVICE_PATH, DeviceType);
  const CHAR8 *Description = (const CHAR8 *)NodeAddress(Node) + sizeof(BBS_BBS_DEVICE_PATH);
  // The bound is tested before the row is read. Type 2 prints HD; type 0 has an empty row and
  // prints 0x0, and 0x80 lies past the table and prints 0x80.
  if (DeviceType < BBS_DEVICE_TYPE_WORD_COUNT && BbsDeviceTypeWords[DeviceType][0] != 0) {
    TextPoolAppendAscii(Pool, "BBS(%a,%a", BbsDeviceTypeWords[DeviceType], Description);
  } else {
    TextPoolAppendAscii(Pool, "BBS(0x%x,%a", (UINTN)DeviceType, Description);
  }
  // The status flag is left out of the display form.
  if (DisplayOnly != FALSE) {
    TextPoolAppendCharacter(Pool, u')');
  } else {
    TextPoolAppendAscii(Pool, ",0x%x)", (UINTN)NODE_READ(Node, BBS_BBS_DEVICE_PATH, StatusFlag));
  }
}
