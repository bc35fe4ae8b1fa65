// SPDX-License-Identifier: MIT
#include "devicepath/to_text/node_renderers.h"

#include "devicepath/nodes/acpi_nodes.h"
#include "devicepath/to_text/node_text.h"
#include "print/print.h"
#include "support/support.h"

namespace {

// Turns the three ACPI node layouts into text appended to the caller's pool. The plain node is
// matched by its PNP product number against a small keyword table, and falls back to a general
// form with numbers. The extended node carries three strings after its fixed fields, so its
// renderer locates those first, then picks one of several forms from DisplayOnly and from which
// numbers are 0 and which strings are empty. The address node lists its addresses until the node's
// length is used up. No state outlives a call except the text in the pool.
struct PNP_SHORTCUT {
  UINT16 Product;
  UINT8 KeywordRow;  // followed by the UID in hexadecimal, in parentheses
};

constexpr PNP_SHORTCUT PnpShortcuts[] = {
    {PNP_PRODUCT_PCI_ROOT, KeywordRow(u"PciRoot")},
    {PNP_PRODUCT_PCIE_ROOT, KeywordRow(u"PcieRoot")},
    {PNP_PRODUCT_FLOPPY, KeywordRow(u"Floppy")},
    {PNP_PRODUCT_KEYBOARD, KeywordRow(u"Keyboard")},
    {PNP_PRODUCT_SERIAL, KeywordRow(u"Serial")},
    {PNP_PRODUCT_PARALLEL_PORT, KeywordRow(u"ParallelPort")},
};

// Three letters and four hexadecimal digits, as in PNP0A03, and the NUL.
constexpr UINTN EISA_TEXT_SIZE = 8;

// "%c%c%c%04X" of the letters and the product number.
VOID EisaIdText(UINT32 Id, CHAR8 (&Text)[EISA_TEXT_SIZE]) {
  // The low half of Id packs three letters of five bits, the first letter highest, with 1 standing
  // for A. A low half of 0x41D0 gives 16, 14, 16 and so P, N, P.
  for (UINTN Index = 0; Index < 3; Index++) {
    Text[Index] = (CHAR8)(((Id >> (10 - 5 * Index)) & 0x1F) + 0x40);
  }
  // The shifts run 28, 24, 20, 16, so the high half comes out most significant digit first: 0x0A03
  // gives 0A03.
  for (UINTN Index = 3; Index < 7; Index++)
    Text[Index] = (CHAR8)UpperHexDigits[(Id >> (40 - 4 * Index)) & 0xF];
  Text[7] = 0;
}

}  // namespace

// Three outcomes: another vendor prints the whole HID, a PNP product in the table prints its
// keyword and UID, and a remaining PNP product prints as PNP with four digits. DisplayOnly and
// AllowShortcuts change nothing here.
VOID EFIAPI RenderAcpiNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT32 Hid = NODE_READ(Node, ACPI_HID_DEVICE_PATH, HID);
  const UINT32 Product = Hid >> 16;
  const UINT32 Uid = NODE_READ(Node, ACPI_HID_DEVICE_PATH, UID);
  // The low half of the HID is the vendor. Product numbers mean something only within one vendor,
  // so this test has to come before the table is searched.
  if ((Hid & 0xFFFF) != PNP_VENDOR_HALF) {
    TextPoolAppendAscii(Pool, "Acpi(0x%08x,0x%x)", (UINTN)Hid, (UINTN)Uid);
    return;
  }
  for (const PNP_SHORTCUT &Shortcut : PnpShortcuts) {
    if (Shortcut.Product == Product) {
      AppendHexFieldsNode(Pool, Node, Shortcut.KeywordRow, HEX_FIELD(ACPI_HID_DEVICE_PATH, UID));
      return;
    }
  }
  TextPoolAppendAscii(Pool, "Acpi(PNP%04x,0x%x)", (UINTN)Product, (UINTN)Uid);
}

VOID EFIAPI RenderAcpiExNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                             BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  const UINT32 Hid = NODE_READ(Node, ACPI_EXTENDED_HID_DEVICE_PATH, HID);
  const UINT32 Uid = NODE_READ(Node, ACPI_EXTENDED_HID_DEVICE_PATH, UID);
  const UINT32 Cid = NODE_READ(Node, ACPI_EXTENDED_HID_DEVICE_PATH, CID);
  // The strings are stored HID, UID, CID, each ending with its NUL.
  const CHAR8 *HidString = (const CHAR8 *)NodeAddress(Node) + sizeof(ACPI_EXTENDED_HID_DEVICE_PATH);
  // Each string begins one past the NUL of the string before it, so an empty string still takes
  // one byte: with all three empty they start at offsets 0, 1 and 2. The UID string is stored
  // second although the full text prints it last.
  const CHAR8 *UidString = HidString + AsciiStrLenBounded(HidString) + 1;
  const CHAR8 *CidString = UidString + AsciiStrLenBounded(UidString) + 1;
  const UINT32 HidProduct = Hid >> 16;
  const UINT32 CidProduct = Cid >> 16;

  if (DisplayOnly != FALSE) {
    const CHAR16 *Keyword = nullptr;
    // The HID decides before the CID. A PCIe root HID with a PCI root CID must not match here,
    // hence the last condition; it falls to the next branch and shows as PcieRoot. A PCI root HID
    // shows as PciRoot whatever its CID is.
    if (HidProduct == PNP_PRODUCT_PCI_ROOT ||
        (CidProduct == PNP_PRODUCT_PCI_ROOT && HidProduct != PNP_PRODUCT_PCIE_ROOT)) {
      Keyword = RowKeyword(KeywordRow(u"PciRoot"));
    } else if (HidProduct == PNP_PRODUCT_PCIE_ROOT || CidProduct == PNP_PRODUCT_PCIE_ROOT) {
      Keyword = RowKeyword(KeywordRow(u"PcieRoot"));
    }
    if (Keyword != nullptr) {
      // A numeric UID of 0 means that the string identifies the root, so the string is printed in
      // its place.
      if (Uid == 0) {
        TextPoolAppendAscii(Pool, "%s(%a)", Keyword, UidString);
      } else {
        TextPoolAppendAscii(Pool, "%s(0x%x)", Keyword, (UINTN)Uid);
      }
      return;
    }
  }

  CHAR8 HidText[EISA_TEXT_SIZE];
  CHAR8 CidText[EISA_TEXT_SIZE];
  EisaIdText(Hid, HidText);
  EisaIdText(Cid, CidText);

  // The short form fits when the UID string is the only string present, and it is used in both
  // display and full mode. The CID needs its own case for 0 because EisaIdText would turn 0 into
  // @@@0000.
  if (HidString[0] == 0 && CidString[0] == 0 && UidString[0] != 0) {
    // A CID of 0 shows as 0.
    TextPoolAppendAscii(Pool, "AcpiExp(%a,%a,%a)", HidText, Cid == 0 ? "0" : CidText, UidString);
    return;
  }

  // Display only: each number of 0 gives way to its string, and the UID's comes alone.
  const BOOLEAN Display = DisplayOnly != FALSE ? TRUE : FALSE;
  // The full form keeps the converted number even when it is 0, because its strings follow later
  // in the same text. The display form has no later strings, so the choice is made here,
  // separately for HID and CID.
  TextPoolAppendAscii(Pool, "AcpiEx(%a,%a,", Display && Hid == 0 ? HidString : HidText,
                      Display && Cid == 0 ? CidString : CidText);
  if (Display && Uid == 0) {
    TextPoolAppendAscii(Pool, "%a)", UidString);
    return;
  }
  // The display form reads the UID alone.
  TextPoolAppendAscii(Pool, Display ? "0x%x)" : "0x%x,%a,%a,%a)", (UINTN)Uid, HidString, CidString,
                      UidString);
}

VOID EFIAPI RenderAcpiAdrNode(TEXT_POOL *Pool, const EFI_DEVICE_PATH_PROTOCOL *Node,
                              BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  TextPoolAppendAscii(Pool, "AcpiAdr(0x%x", (UINTN)NODE_READ(Node, ACPI_ADR_DEVICE_PATH, ADR));
  // Further addresses follow the first, as many as fit whole.
  const UINTN Length = DevicePathNodeLength(Node);
  // The length is compared first because the subtraction is unsigned and would wrap for a shorter
  // node. The division drops a partial address at the end: 11 bytes after the fixed part hold two
  // further addresses.
  const UINTN Further = Length >= sizeof(ACPI_ADR_DEVICE_PATH)
                            ? (Length - sizeof(ACPI_ADR_DEVICE_PATH)) / sizeof(UINT32)
                            : 0;
  for (UINTN Index = 0; Index < Further; Index++) {
    TextPoolAppendAscii(Pool, ",0x%x",
                        (UINTN)ReadUnaligned32(NodeAddress(Node) + sizeof(ACPI_ADR_DEVICE_PATH) +
                                               sizeof(UINT32) * Index));
  }
  // The parenthesis opened with the first address is closed only after the loop, so a node with
  // one address still gets a complete text.
  TextPoolAppendCharacter(Pool, u')');
}
