#include "devicepath/to_text/acpi_renderers.h"

#include "devicepath/to_text/node_fields.h"
#include "print/print.h"
#include "support/support.h"

namespace {

// The packed letters "PNP" in the low half of a compressed EISA identifier.
constexpr UINT32 PNP_VENDOR_HALF = 0x41D0;
constexpr UINT32 PCI_ROOT_PRODUCT = 0x0A03;
constexpr UINT32 PCIE_ROOT_PRODUCT = 0x0A08;

struct PNP_SHORTCUT {
  UINT32 Product;
  const CHAR16 *Format;  // argument: UID
};

constexpr PNP_SHORTCUT PnpShortcuts[] = {
    {PCI_ROOT_PRODUCT, u"PciRoot(0x%x)"},
    {PCIE_ROOT_PRODUCT, u"PcieRoot(0x%x)"},
    {0x0604, u"Floppy(0x%x)"},
    {0x0301, u"Keyboard(0x%x)"},
    {0x0501, u"Serial(0x%x)"},
    {0x0401, u"ParallelPort(0x%x)"},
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
  const UINT32 Hid = NodeField32(Node, 4);
  const UINT32 Uid = NodeField32(Node, 8);
  if ((Hid & 0xFFFF) != PNP_VENDOR_HALF) {
    TextPoolAppend(Pool, u"Acpi(0x%08x,0x%x)", (UINTN)Hid, (UINTN)Uid);
    return;
  }
  const UINT32 Product = Hid >> 16;
  for (const PNP_SHORTCUT &Shortcut : PnpShortcuts) {
    if (Shortcut.Product == Product) {
      TextPoolAppend(Pool, Shortcut.Format, (UINTN)Uid);
      return;
    }
  }
  TextPoolAppend(Pool, u"Acpi(PNP%04x,0x%x)", (UINTN)Product, (UINTN)Uid);
}

VOID EFIAPI RenderAcpiExNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                             BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT32 Hid = NodeField32(Node, 4);
  const UINT32 Uid = NodeField32(Node, 8);
  const UINT32 Cid = NodeField32(Node, 12);
  // The strings are stored HID, UID, CID, each ending with its NUL.
  const CHAR8 *HidString = (const CHAR8 *)NodeFieldAddress(Node, 16);
  const CHAR8 *UidString = HidString + AsciiStrLenBounded(HidString) + 1;
  const CHAR8 *CidString = UidString + AsciiStrLenBounded(UidString) + 1;
  const UINT32 HidProduct = Hid >> 16;
  const UINT32 CidProduct = Cid >> 16;

  if (DisplayOnly != FALSE) {
    const CHAR16 *Keyword = nullptr;
    if (HidProduct == PCI_ROOT_PRODUCT ||
        (CidProduct == PCI_ROOT_PRODUCT && HidProduct != PCIE_ROOT_PRODUCT)) {
      Keyword = u"PciRoot";
    } else if (HidProduct == PCIE_ROOT_PRODUCT || CidProduct == PCIE_ROOT_PRODUCT) {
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
  TextPoolAppend(Pool, u"AcpiAdr(0x%x", (UINTN)NodeField32(Node, 4));
  const UINTN Length = DevicePathNodeLength(Node);
  const UINTN Further = Length >= 12 ? (Length - 8) / 4 : 0;
  for (UINTN Index = 0; Index < Further; Index++) {
    TextPoolAppend(Pool, u",0x%x", (UINTN)NodeField32(Node, 8 + 4 * Index));
  }
  TextPoolAppend(Pool, u")");
}
