// The device path text library's entry points and tables. Nothing in the driver's own flow
// calls them, so the link keeps this list (/include:KeptDevicePathLibrary) and through it the
// whole library, whatever /opt:ref would otherwise discard.
#include "devicepath/from_text/node_parsing_table.h"
#include "devicepath/path_to_text.h"
#include "devicepath/text_to_path.h"
#include "devicepath/to_text/node_rendering_table.h"

struct KEPT_DEVICE_PATH_LIBRARY {
  decltype(&DevicePathToText) PathToText;
  decltype(&DevicePathNodeToText) NodeToText;
  decltype(&TextToDevicePath) TextToPath;
  decltype(&TextToDeviceNode) TextToNode;
  const NODE_PARSING_ENTRY *ParsingTable;
  const NODE_RENDERING_ENTRY *RenderingTable;
  const NODE_TYPE_NAME_ENTRY *TypeNameTable;
};

extern "C" const KEPT_DEVICE_PATH_LIBRARY KeptDevicePathLibrary = {
    DevicePathToText, DevicePathNodeToText, TextToDevicePath, TextToDeviceNode,
    NodeParsingTable, NodeRenderingTable,   NodeTypeNameTable};
