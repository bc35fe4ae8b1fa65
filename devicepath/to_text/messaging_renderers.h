// Renderers of the messaging device path nodes (type 3): buses, storage, serial lines,
// networks and wireless links. The messaging vendor node is rendered by RenderVendorNode.
#pragma once

#include "devicepath/to_text/text_pool.h"
#include "include/efi_device_path.h"

// Buses, storage and serial lines.
VOID EFIAPI RenderAtaNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderScsiNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderFibreNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderFibreExNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                              BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderSasExNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderNVMeNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderUFSNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderSDNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                         BOOLEAN AllowShortcuts);
VOID EFIAPI RendereMMCNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderI1394Node(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderUSBNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderUsbWwidNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                              BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderUnitNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderUsbClassNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                               BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderSataNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderI2ONode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderInfinibandNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                 BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderUartNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);

// Networks and wireless links.
VOID EFIAPI RenderMACNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderIPv4Node(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderIPv6Node(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderiSCSINode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                            BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderVlanNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderDnsNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderUriNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderBluetoothNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderWiFiNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderBluetoothLENode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                  BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);

// Appends the 16 bytes at Address as eight groups of four hexadecimal digits joined by ":".
VOID AppendIpv6AddressText(TEXT_POOL *Pool, const UINT8 *Address);

// TRUE when Node, one of the messaging nodes above, is long enough for its renderer: Length
// (at least 4, inside the caller's buffer) covers every fixed field the renderer reads and
// the NUL of every text field it prints ends inside the node. FALSE for any other node.
BOOLEAN MessagingNodeFitsRenderer(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Length);
