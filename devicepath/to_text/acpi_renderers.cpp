// SPDX-License-Identifier: MIT
#include "devicepath/to_text/node_renderers.h"

#include "devicepath/nodes/acpi_nodes.h"
#include "devicepath/to_text/node_text.h"
#include "print/print.h"
#include "support/support.h"

namespace {

struct PNP_SHORTCUT {
  UINT32 Product;
  const CHAR16 *Keyword;  // followed by the UID in hexadecimal, in parentheses
};

constexpr PNP_SHORTCUT PnpShortcuts[] = {
    {PNP_PRODUCT_PCI_ROOT, u"PciRoot"}, {PNP_PRODUCT_PCIE_ROOT, u"PcieRoot"},
    {PNP_PRODUCT_FLOPPY, u"Floppy"},    {PNP_PRODUCT_KEYBOARD, u"Keyboard"},
    {PNP_PRODUCT_SERIAL, u"Serial"},    {PNP_PRODUCT_PARALLEL_PORT, u"ParallelPort"},
};

// Three letters and four hexadecimal digits, as in PNP0A03.
constexpr UINTN EISA_TEXT_CHARACTERS = 11;

VOID EisaIdToText(UINT32 Id, CHAR16 (&Text)[EISA_TEXT_CHARACTERS]) {
  UnicodePrintToBuffer(Text, sizeof(Text), u"%c%c%c%04X", (UINTN)(((Id >> 10) & 0x1F) + 0x40),
                       (UINTN)(((Id >> 5) & 0x1F) + 0x40), (UINTN)((Id & 0x1F) + 0x40),
                       (UINTN)(Id >> 16));
}

}  // namespace

VOID EFIAPI RenderAcpiNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT32 Hid = NODE_READ(Node, ACPI_HID_DEVICE_PATH, HID);
  const UINT32 Product = Hid >> 16;
  const UINT32 Uid = NODE_READ(Node, ACPI_HID_DEVICE_PATH, UID);
  if ((Hid & 0xFFFF) != PNP_VENDOR_HALF) {
    TextPoolAppend(Pool, u"Acpi(0x%08x,0x%x)", (UINTN)Hid, (UINTN)Uid);
    return;
  }
  for (const PNP_SHORTCUT &Shortcut : PnpShortcuts) {
    if (Shortcut.Product == Product) {
      AppendHexFieldsNode(Pool, Node, Shortcut.Keyword, HEX_FIELD(ACPI_HID_DEVICE_PATH, UID));
      return;
    }
  }
  TextPoolAppend(Pool, u"Acpi(PNP%04x,0x%x)", (UINTN)Product, (UINTN)Uid);
}

VOID EFIAPI RenderAcpiExNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                             BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT32 Hid = NODE_READ(Node, ACPI_EXTENDED_HID_DEVICE_PATH, HID);
  const UINT32 Uid = NODE_READ(Node, ACPI_EXTENDED_HID_DEVICE_PATH, UID);
  const UINT32 Cid = NODE_READ(Node, ACPI_EXTENDED_HID_DEVICE_PATH, CID);
  // The strings are stored HID, UID, CID, each ending with its NUL.
  const CHAR8 *HidString = (const CHAR8 *)NodeAddress(Node) + sizeof(ACPI_EXTENDED_HID_DEVICE_PATH);
  const CHAR8 *UidString = HidString + AsciiStrLenBounded(HidString) + 1;
  const CHAR8 *CidString = UidString + AsciiStrLenBounded(UidString) + 1;
  const UINT32 HidProduct = Hid >> 16;
  const UINT32 CidProduct = Cid >> 16;

  if (DisplayOnly != FALSE) {
    const CHAR16 *Keyword = nullptr;
    if (HidProduct == PNP_PRODUCT_PCI_ROOT ||
        (CidProduct == PNP_PRODUCT_PCI_ROOT && HidProduct != PNP_PRODUCT_PCIE_ROOT)) {
      Keyword = u"PciRoot";
    } else if (HidProduct == PNP_PRODUCT_PCIE_ROOT || CidProduct == PNP_PRODUCT_PCIE_ROOT) {
      Keyword = u"PcieRoot";
    }
    if (Keyword != nullptr) {
      if (Uid == 0) {
        TextPoolAppend(Pool, u"%s(%a)", Keyword, UidString);
      } else {
        TextPoolAppend(Pool, u"%s(0x%x)", Keyword, (UINTN)Uid);
      }
      return;
    }
  }

  CHAR16 HidText[EISA_TEXT_CHARACTERS];
  CHAR16 CidText[EISA_TEXT_CHARACTERS];
  EisaIdToText(Hid, HidText);
  EisaIdToText(Cid, CidText);

  if (HidString[0] == 0 && CidString[0] == 0 && UidString[0] != 0) {
    if (Cid == 0) {
      TextPoolAppend(Pool, u"AcpiExp(%s,0,%a)", HidText, UidString);
    } else {
      TextPoolAppend(Pool, u"AcpiExp(%s,%s,%a)", HidText, CidText, UidString);
    }
    return;
  }

  if (DisplayOnly != FALSE) {
    if (Hid == 0) {
      TextPoolAppend(Pool, u"AcpiEx(%a,", HidString);
    } else {
      TextPoolAppend(Pool, u"AcpiEx(%s,", HidText);
    }
    if (Cid == 0) {
      TextPoolAppend(Pool, u"%a,", CidString);
    } else {
      TextPoolAppend(Pool, u"%s,", CidText);
    }
    if (Uid == 0) {
      TextPoolAppend(Pool, u"%a)", UidString);
    } else {
      TextPoolAppend(Pool, u"0x%x)", (UINTN)Uid);
    }
    return;
  }

  TextPoolAppend(Pool, u"AcpiEx(%s,%s,0x%x,%a,%a,%a)", HidText, CidText, (UINTN)Uid, HidString,
                 CidString, UidString);
}

VOID EFIAPI RenderAcpiAdrNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                              BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppend(Pool, u"AcpiAdr(0x%x", (UINTN)NODE_READ(Node, ACPI_ADR_DEVICE_PATH, ADR));
  // Further addresses follow the first, as many as fit whole.
  const UINTN Length = DevicePathNodeLength(Node);
  const UINTN Further = Length >= sizeof(ACPI_ADR_DEVICE_PATH)
                            ? (Length - sizeof(ACPI_ADR_DEVICE_PATH)) / sizeof(UINT32)
                            : 0;
  for (UINTN Index = 0; Index < Further; Index++) {
    TextPoolAppend(Pool, u",0x%x",
                   (UINTN)ReadUnaligned32(NodeAddress(Node) + sizeof(ACPI_ADR_DEVICE_PATH) +
                                          sizeof(UINT32) * Index));
  }
  TextPoolAppend(Pool, u")");
}
