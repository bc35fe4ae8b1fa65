// The keyword parsers of the media device path nodes (type 4) and the BIOS Boot Specification
// nodes (type 5).
#pragma once

#include "devicepath/from_text/node_builder.h"

DECLARE_NODE_PARSER(ParseMediaPath);
DECLARE_NODE_PARSER(ParseHD);
DECLARE_NODE_PARSER(ParseCDROM);
DECLARE_NODE_PARSER(ParseVenMedia);
DECLARE_NODE_PARSER(ParseMedia);
DECLARE_NODE_PARSER(ParseFv);
DECLARE_NODE_PARSER(ParseFvFile);
DECLARE_NODE_PARSER(ParseOffset);
DECLARE_NODE_PARSER(ParseRamDisk);
DECLARE_NODE_PARSER(ParseVirtualDisk);
DECLARE_NODE_PARSER(ParseVirtualCD);
DECLARE_NODE_PARSER(ParsePersistentVirtualDisk);
DECLARE_NODE_PARSER(ParsePersistentVirtualCD);
DECLARE_NODE_PARSER(ParseBbsPath);
DECLARE_NODE_PARSER(ParseBBS);
