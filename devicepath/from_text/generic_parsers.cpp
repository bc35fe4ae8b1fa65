// SPDX-License-Identifier: MIT
// The generic keywords: a node of any subtype of a type, or of any type ("Path").
#include "devicepath/from_text/conversions.h"
#include "devicepath/from_text/node_builder.h"
#include "devicepath/from_text/node_recipes.h"

EFI_DEVICE_PATH_PROTOCOL *ParseGenericRow(NODE_BUILDER *Builder, CHAR16 *ParameterText,
                                          UINT8 Type) {
  CHAR16 *Cursor = ParameterText;
  if (Type == 0) Type = (UINT8)BuildNumber(Builder, NextParameter(&Cursor), 0xFF);
  return ParseGenericNode(Builder, Type, Cursor);
}
