// SPDX-License-Identifier: MIT
// The device path text library's entry points. Nothing in the driver's own flow calls them, so
// the link keeps this list (/include:KeptDevicePathLibrary) and through it the whole library,
// whatever /opt:ref would otherwise discard; the tables, named in C, the link keeps by name.
#include "devicepath/from_text/node_parsing_table.h"
#include "devicepath/path_to_text.h"
#include "devicepath/text_to_path.h"
#include "devicepath/to_text/node_rendering_table.h"

struct KEPT_DEVICE_PATH_LIBRARY {
  decltype(&DevicePathToText) PathToText;
  decltype(&DevicePathNodeToText) NodeToText;
  decltype(&TextToDevicePath) TextToPath;
  decltype(&TextToDeviceNode) TextToNode;
};

extern "C" const KEPT_DEVICE_PATH_LIBRARY KeptDevicePathLibrary = {
    DevicePathToText, DevicePathNodeToText, TextToDevicePath, TextToDeviceNode};
