// The keyword parsers of the generic node and of the hardware device path nodes (type 1).
#pragma once

#include "devicepath/from_text/node_builder.h"

DECLARE_NODE_PARSER(ParsePath);
DECLARE_NODE_PARSER(ParseHardwarePath);
DECLARE_NODE_PARSER(ParsePci);
DECLARE_NODE_PARSER(ParsePcCard);
DECLARE_NODE_PARSER(ParseMemoryMapped);
DECLARE_NODE_PARSER(ParseVenHw);
DECLARE_NODE_PARSER(ParseCtrl);
DECLARE_NODE_PARSER(ParseBMC);
