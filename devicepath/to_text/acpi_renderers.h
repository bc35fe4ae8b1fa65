// Renderers of the ACPI device path nodes (type 2), with the PNP shortcut keywords.
#pragma once

#include "devicepath/to_text/text_pool.h"

VOID EFIAPI RenderAcpiNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderAcpiExNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                             BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
VOID EFIAPI RenderAcpiAdrNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                              BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
