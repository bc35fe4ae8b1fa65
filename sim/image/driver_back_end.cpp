// SPDX-License-Identifier: MIT
#include "sim/image/driver_back_end.h"

#include <string_view>
#include <type_traits>

#include "i2c/controller_probe.h"
#include "i2c/driver_entry.h"
#include "i2c/i2c_operations.h"
#include "sim/image/driver_image.h"
#include "support/support.h"

namespace {

// Puts two builds of the driver behind one interface: HostBackEnd calls the functions linked into
// this program, and ImageBackEnd calls addresses inside a loaded image. Both hand the base class a
// DRIVER_SYMBOLS table, through which its shared methods reach the driver's globals, entry point
// and node tables without knowing the build. LoadImageDriverBackEnd loads the image, looks its
// symbols up by name through SymbolReader, and creates the back end only when no lookup failed.
// IMAGE_CALL derives the types of the image's routines from the host declarations, so that calls
// use the image's convention.
class HostBackEnd : public DriverBackEnd {
 public:
  // The values are matched to the DRIVER_SYMBOLS fields by position, so the two orders must stay
  // the same. Globals are passed by address, which lets the base class change the very variables
  // that the linked driver code reads.
  HostBackEnd()
      : DriverBackEnd(DRIVER_BUILD::Host,
                      {&SystemTablePointer,
                       &BootServicesTable,
                       &HobList,
                       &DxeServicesTable,
                       &ControllerInstances,
                       ImageEntryPoint,
                       PciEnumerationCompleteNotify,
                       {I2C_HOST_PROTOCOL_REVISION, GetBaseAddress, GetBusFrequency,
                        SetBusFrequency, Transfer, Reset, SetMode},
                       NodeParsingTable,
                       NodeRenderingTable,
                       NodeTypeNameTable}) {}
  EFI_STATUS ProbeController(I2C_CONTROLLER_INSTANCE *Record, UINTN Index) override {
    // The leading :: selects the driver's free function. Without it the name would resolve to this
    // override, which would call itself without end; the same holds for the wrappers below.
    return ::ProbeController(Record, Index);
  }
  EFI_STATUS I2cBusTransfer(UINT64 Registers, UINT8 SlaveAddress, UINT32 WriteLength,
                            UINT8 *WriteBuffer, UINT32 ReadLength, UINT8 *ReadBuffer) override {
    return ::I2cBusTransfer(Registers, SlaveAddress, WriteLength, WriteBuffer, ReadLength,
                            ReadBuffer);
  }
  EFI_STATUS DevicePathToText(const VOID *Path, UINTN PathSize, BOOLEAN DisplayOnly,
                              BOOLEAN AllowShortcuts, CHAR16 **Text, UINT32 *Findings,
                              PATH_NODE_VISITOR Visitor, VOID *Context) override {
    return ::DevicePathToText(Path, PathSize, DisplayOnly, AllowShortcuts, Text, Findings, Visitor,
                              Context);
  }
  EFI_STATUS DevicePathNodeToText(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Available,
                                  BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts, CHAR16 **Text,
                                  NODE_VERDICT *Verdict) override {
    return ::DevicePathNodeToText(Node, Available, DisplayOnly, AllowShortcuts, Text, Verdict);
  }
  EFI_DEVICE_PATH_PROTOCOL *TextToDevicePath(const CHAR16 *Text,
                                             TEXT_TO_PATH_RESULT *Result) override {
    return ::TextToDevicePath(Text, Result);
  }
  EFI_DEVICE_PATH_PROTOCOL *TextToDeviceNode(const CHAR16 *Text,
                                             TEXT_TO_PATH_RESULT *Result) override {
    return ::TextToDeviceNode(Text, Result);
  }
};

// The image's internal routines, typed from the same declarations the image was built from:
// every function of the image follows the UEFI convention, and so does every function pointer
// it takes (a visitor it calls back).
template <typename T>
struct IMAGE_CALL {
  using Type = T;
};
// Rebuilds a function pointer type with EFIAPI and applies the same change to its parameters, so
// callbacks are converted as well. For example, int (*)(void (*)(int), long) becomes int (EFIAPI
// *)(void (EFIAPI *)(int), long). Types that do not match this pattern pass through the primary
// template unchanged.
template <typename Result, typename... Parameters>
struct IMAGE_CALL<Result (*)(Parameters...)> {
  using Type = Result(EFIAPI *)(typename IMAGE_CALL<Parameters>::Type...);
};
// Takes the function itself, so a changed signature in the driver's headers carries over to the
// image call type without an edit here.
template <auto Function>
using IMAGE_FUNCTION = typename IMAGE_CALL<decltype(Function)>::Type;

using IMAGE_PROBE_CONTROLLER = IMAGE_FUNCTION<&::ProbeController>;
using IMAGE_I2C_BUS_TRANSFER = IMAGE_FUNCTION<&::I2cBusTransfer>;
using IMAGE_DEVICE_PATH_TO_TEXT = IMAGE_FUNCTION<&::DevicePathToText>;
using IMAGE_DEVICE_PATH_NODE_TO_TEXT = IMAGE_FUNCTION<&::DevicePathNodeToText>;
using IMAGE_TEXT_TO_PATH = IMAGE_FUNCTION<&::TextToDevicePath>;
// One alias serves both text parsers; the build stops here if their signatures ever diverge.
static_assert(std::is_same_v<IMAGE_TEXT_TO_PATH, IMAGE_FUNCTION<&::TextToDeviceNode>>);
// LoadImageDriverBackEnd fills these fields by position, so a reordering here must be repeated
// there.
struct IMAGE_ROUTINES {
  IMAGE_PROBE_CONTROLLER ProbeController;
  IMAGE_I2C_BUS_TRANSFER I2cBusTransfer;
  IMAGE_DEVICE_PATH_TO_TEXT DevicePathToText;
  IMAGE_DEVICE_PATH_NODE_TO_TEXT DevicePathNodeToText;
  IMAGE_TEXT_TO_PATH TextToDevicePath;
  IMAGE_TEXT_TO_PATH TextToDeviceNode;
};

// The image calls a visitor with the UEFI convention; this forwards to the host's.
struct VISITOR_FORWARD {
  // The image passes back a single context pointer, so the caller's visitor and context travel
  // together behind it.
  PATH_NODE_VISITOR Visitor;
  VOID *Context;
};
// Context is the VISITOR_FORWARD set up by ImageBackEnd::DevicePathToText, not the caller's own
// context, which is unpacked here and passed on.
VOID EFIAPI ForwardVisit(VOID *Context, const PATH_NODE_REPORT *Report) {
  const auto *Forward = static_cast<const VISITOR_FORWARD *>(Context);
  Forward->Visitor(Forward->Context, Report);
}

// Owns the DriverImage for as long as it lives, because its symbol table and routine pointers hold
// addresses obtained from that image.
class ImageBackEnd : public DriverBackEnd {
 public:
  ImageBackEnd(std::unique_ptr<DriverImage> Image, const DRIVER_SYMBOLS &Symbols,
               const IMAGE_ROUTINES &Routines)
      : DriverBackEnd(DRIVER_BUILD::Image, Symbols), Loaded(std::move(Image)), Routines(Routines) {}
  // The pointer is borrowed from the loaded image and must not be used after this back end is
  // destroyed.
  const PeImage *Image() const override { return &Loaded->Image(); }
  EFI_STATUS ProbeController(I2C_CONTROLLER_INSTANCE *Record, UINTN Index) override {
    return Routines.ProbeController(Record, Index);
  }
  EFI_STATUS I2cBusTransfer(UINT64 Registers, UINT8 SlaveAddress, UINT32 WriteLength,
                            UINT8 *WriteBuffer, UINT32 ReadLength, UINT8 *ReadBuffer) override {
    return Routines.I2cBusTransfer(Registers, SlaveAddress, WriteLength, WriteBuffer, ReadLength,
                                   ReadBuffer);
  }
  EFI_STATUS DevicePathToText(const VOID *Path, UINTN PathSize, BOOLEAN DisplayOnly,
                              BOOLEAN AllowShortcuts, CHAR16 **Text, UINT32 *Findings,
                              PATH_NODE_VISITOR Visitor, VOID *Context) override {
    // Forward lives in this stack frame, so the image may use it only until the call returns.
    VISITOR_FORWARD Forward = {Visitor, Context};
    // A null visitor is passed on as null. Handing over ForwardVisit regardless would make it call
    // through a null pointer.
    return Routines.DevicePathToText(Path, PathSize, DisplayOnly, AllowShortcuts, Text, Findings,
                                     Visitor != nullptr ? ForwardVisit : nullptr, &Forward);
  }
  EFI_STATUS DevicePathNodeToText(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Available,
                                  BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts, CHAR16 **Text,
                                  NODE_VERDICT *Verdict) override {
    return Routines.DevicePathNodeToText(Node, Available, DisplayOnly, AllowShortcuts, Text,
                                         Verdict);
  }
  EFI_DEVICE_PATH_PROTOCOL *TextToDevicePath(const CHAR16 *Text,
                                             TEXT_TO_PATH_RESULT *Result) override {
    return Routines.TextToDevicePath(Text, Result);
  }
  EFI_DEVICE_PATH_PROTOCOL *TextToDeviceNode(const CHAR16 *Text,
                                             TEXT_TO_PATH_RESULT *Result) override {
    return Routines.TextToDeviceNode(Text, Result);
  }

 private:
  std::unique_ptr<DriverImage> Loaded;
  IMAGE_ROUTINES Routines;
};

// Looks every symbol up in the image's link map, remembering the first one not found.
class SymbolReader {
 public:
  // Keeps only a reference, so the image must outlive the reader.
  explicit SymbolReader(const DriverImage &Image) : Image(Image) {}
  template <typename T>
  T Get(const char *Name) {
    // The cast to T is unchecked: the caller must pair each name with its right type.
    void *Address = Image.Symbol(Name);
    // A miss does not stop the lookups. The caller can make a whole run of them and test Missing
    // once at the end.
    if (Address == nullptr && Missing.empty()) Missing = Name;
    return reinterpret_cast<T>(Address);
  }
  std::string Missing;

 private:
  const DriverImage &Image;
};

}  // namespace

// SystemTable is dereferenced, so it must not be null. The other driver globals keep their values.
void DriverBackEnd::CaptureFirmwareTables(EFI_SYSTEM_TABLE *SystemTable) {
  *Table.SystemTablePointer = SystemTable;
  *Table.BootServicesTable = SystemTable->BootServices;
}

// Only the pointers are cleared; whatever they referred to, such as controller records, is not
// freed here.
void DriverBackEnd::ResetGlobals() {
  *Table.SystemTablePointer = nullptr;
  *Table.BootServicesTable = nullptr;
  *Table.HobList = nullptr;
  *Table.DxeServicesTable = nullptr;
  *Table.ControllerInstances = nullptr;
}

// Rows are matched by their key, so an image built from other sources still maps correctly.
NODE_PARSER DriverBackEnd::ParserFor(NODE_PARSER HostParser) const {
  // Goes from the host function to its row's keyword, then from that keyword to this build's row.
  // If this build lacks the keyword, the search continues with later host rows that use the same
  // parser. A null Keyword ends either table.
  for (const NODE_PARSING_ENTRY *Host = ::NodeParsingTable; Host->Keyword != nullptr; Host++) {
    if (Host->Parser != HostParser) continue;
    // The texts are compared, not the pointers, since the image holds its own copies of the
    // keyword strings.
    for (const NODE_PARSING_ENTRY *Own = Table.NodeParsingTable; Own->Keyword != nullptr; Own++)
      if (std::u16string_view(Own->Keyword) == Host->Keyword) return Own->Parser;
  }
  return nullptr;
}

// Works like ParserFor, but the key is the pair of Type and SubType, and a null Renderer ends the
// table.
NODE_RENDERER DriverBackEnd::RendererFor(NODE_RENDERER HostRenderer) const {
  for (const NODE_RENDERING_ENTRY *Host = ::NodeRenderingTable; Host->Renderer != nullptr; Host++) {
    if (Host->Renderer != HostRenderer) continue;
    for (const NODE_RENDERING_ENTRY *Own = Table.NodeRenderingTable; Own->Renderer != nullptr;
         Own++)
      if (Own->Type == Host->Type && Own->SubType == Host->SubType) return Own->Renderer;
  }
  return nullptr;
}

// Each call makes a new object over the same linked globals, so resetting them through one host
// back end affects the others.
std::unique_ptr<DriverBackEnd> HostDriverBackEnd() { return std::make_unique<HostBackEnd>(); }

std::unique_ptr<DriverBackEnd> LoadImageDriverBackEnd(const std::string &Path, std::string &Error) {
  auto Image = DriverImage::Load(Path, Error);
  if (!Image) return nullptr;
  // Checked before any lookup, so that a missing map is reported as such and not as a missing
  // symbol.
  if (Image->Map() == nullptr) {
    Error = "cannot open the link map " + Image->MapPath() +
            ": the image's internal symbols are found there";
    return nullptr;
  }
  SymbolReader Found(*Image);
  DRIVER_SYMBOLS Symbols{};
  Symbols.SystemTablePointer = Found.Get<EFI_SYSTEM_TABLE **>("SystemTablePointer");
  Symbols.BootServicesTable = Found.Get<EFI_BOOT_SERVICES **>("BootServicesTable");
  Symbols.HobList = Found.Get<VOID **>("HobList");
  Symbols.DxeServicesTable = Found.Get<VOID **>("DxeServicesTable");
  Symbols.ControllerInstances = Found.Get<I2C_CONTROLLER_INSTANCE **>("ControllerInstances");
  // The entry point is taken from the image itself; the lookups around it go through the link map.
  Symbols.ImageEntryPoint = reinterpret_cast<DRIVER_IMAGE_ENTRY_POINT>(Image->Image().EntryPoint());
  Symbols.PciEnumerationCompleteNotify =
      Found.Get<EFI_EVENT_NOTIFY>("PciEnumerationCompleteNotify");
  // The revision is the constant this program was compiled with, while the six functions are
  // addresses in the image.
  Symbols.Operations = {I2C_HOST_PROTOCOL_REVISION,
                        Found.Get<I2C_HOST_GET_BASE_ADDRESS>("GetBaseAddress"),
                        Found.Get<I2C_HOST_GET_BUS_FREQUENCY>("GetBusFrequency"),
                        Found.Get<I2C_HOST_SET_BUS_FREQUENCY>("SetBusFrequency"),
                        Found.Get<I2C_HOST_TRANSFER>("Transfer"),
                        Found.Get<I2C_HOST_RESET>("Reset"),
                        Found.Get<I2C_HOST_SET_MODE>("SetMode")};
  Symbols.NodeParsingTable = Found.Get<const NODE_PARSING_ENTRY *>("NodeParsingTable");
  Symbols.NodeRenderingTable = Found.Get<const NODE_RENDERING_ENTRY *>("NodeRenderingTable");
  Symbols.NodeTypeNameTable = Found.Get<const NODE_TYPE_NAME_ENTRY *>("NodeTypeNameTable");
  // Braced initialisers are evaluated from left to right, so Missing keeps the first failure in
  // the order listed.
  const IMAGE_ROUTINES Routines = {
      Found.Get<IMAGE_PROBE_CONTROLLER>("ProbeController"),
      Found.Get<IMAGE_I2C_BUS_TRANSFER>("I2cBusTransfer"),
      Found.Get<IMAGE_DEVICE_PATH_TO_TEXT>("DevicePathToText"),
      Found.Get<IMAGE_DEVICE_PATH_NODE_TO_TEXT>("DevicePathNodeToText"),
      Found.Get<IMAGE_TEXT_TO_PATH>("TextToDevicePath"),
      Found.Get<IMAGE_TEXT_TO_PATH>("TextToDeviceNode")};
  // This single test covers the lookups above and must stay ahead of the constructor, or a back
  // end could be built with null pointers. The map tells a name it holds several times from one it
  // does not hold.
  if (!Found.Missing.empty()) {
    Error = "the image's link map names " +
            std::string(Image->Map()->IsAmbiguous(Found.Missing) ? "several symbols " : "no ") +
            Found.Missing;
    return nullptr;
  }
  // Moving the unique_ptr hands over ownership but leaves the DriverImage object where it is, so
  // the addresses gathered above still hold.
  return std::make_unique<ImageBackEnd>(std::move(Image), Symbols, Routines);
}
