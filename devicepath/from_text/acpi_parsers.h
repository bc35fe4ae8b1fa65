// The keyword parsers of the ACPI device path nodes (type 2).
#pragma once

#include "devicepath/from_text/node_builder.h"

DECLARE_NODE_PARSER(ParseAcpiPath);
DECLARE_NODE_PARSER(ParseAcpi);
DECLARE_NODE_PARSER(ParsePciRoot);
DECLARE_NODE_PARSER(ParsePcieRoot);
DECLARE_NODE_PARSER(ParseFloppy);
DECLARE_NODE_PARSER(ParseKeyboard);
DECLARE_NODE_PARSER(ParseSerial);
DECLARE_NODE_PARSER(ParseParallelPort);
DECLARE_NODE_PARSER(ParseAcpiEx);
DECLARE_NODE_PARSER(ParseAcpiExp);
DECLARE_NODE_PARSER(ParseAcpiAdr);
