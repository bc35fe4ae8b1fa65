// SPDX-License-Identifier: MIT
#include "devicepath/to_text/node_renderers.h"

#include "devicepath/nodes/media_nodes.h"

namespace {

// Indexed by the device type; 0 and values past the end print as numbers.
constexpr const CHAR16 *BbsDeviceTypeWords[] = {nullptr,   u"Floppy", u"HD",     u"CDROM",
                                                u"PCMCIA", u"USB",    u"Network"};

constexpr UINTN BBS_DEVICE_TYPE_WORD_COUNT =
    sizeof(BbsDeviceTypeWords) / sizeof(BbsDeviceTypeWords[0]);

}  // namespace

VOID EFIAPI RenderBBSNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT16 DeviceType = NODE_READ(Node, BBS_BBS_DEVICE_PATH, DeviceType);
  const CHAR8 *Description = (const CHAR8 *)NodeAddress(Node) + sizeof(BBS_BBS_DEVICE_PATH);
  const CHAR16 *Word =
      DeviceType < BBS_DEVICE_TYPE_WORD_COUNT ? BbsDeviceTypeWords[DeviceType] : nullptr;
  if (Word != nullptr) {
    TextPoolAppend(Pool, u"BBS(%s,%a", Word, Description);
  } else {
    TextPoolAppend(Pool, u"BBS(0x%x,%a", (UINTN)DeviceType, Description);
  }
  if (DisplayOnly != FALSE) {
    TextPoolAppend(Pool, u")");
  } else {
    TextPoolAppend(Pool, u",0x%x)", (UINTN)NODE_READ(Node, BBS_BBS_DEVICE_PATH, StatusFlag));
  }
}
