// SPDX-License-Identifier: MIT
// Whole text device paths, and single node texts, to binary device paths.
//
// Text form: instances separated by ",", nodes separated by "/", each node a keyword of
// NodeParsingTable followed by its parameters in parentheses, or a text without parentheses,
// which becomes a file path node. Blanks (space, tab) around a node and between a keyword and
// its "(" are ignored; blanks inside the parentheses are part of the parameters. A parameter
// text holds no parenthesis of its own.
#pragma once

#include "include/uefi.h"

// Why a text did not convert.
enum TEXT_TO_PATH_ERROR : UINT32 {
  TEXT_TO_PATH_NO_ERROR,
  TEXT_TO_PATH_INVALID_TEXT,            // null, or longer than TEXT_LENGTH_LIMIT
  TEXT_TO_PATH_EMPTY_NODE,              // nothing but blanks between separators
  TEXT_TO_PATH_UNKNOWN_KEYWORD,         // no row of NodeParsingTable, or no keyword before "("
  TEXT_TO_PATH_UNBALANCED_PARENTHESIS,  // a "(" never closed, or a ")" never opened
  TEXT_TO_PATH_NESTED_PARENTHESIS,      // a "(" inside a node's parameters
  TEXT_TO_PATH_TEXT_AFTER_NODE,         // characters between a node's ")" and the next separator
  TEXT_TO_PATH_NODE_NOT_BUILT,          // the parser gave null: no memory, or too long for a node
  TEXT_TO_PATH_OUT_OF_RESOURCES,        // the converter's own copy or path could not be allocated
  TEXT_TO_PATH_NOT_ONE_NODE,            // a separator in the text given to the one-node entry
  // Only the strict conversion reports these: the lenient one converts such a parameter to
  // what fits its field (a number cut to its width, a zero address or GUID).
  TEXT_TO_PATH_NUMBER_TOO_LARGE,   // a number larger than its field holds
  TEXT_TO_PATH_MALFORMED_NUMBER,   // a parameter that is no whole number
  TEXT_TO_PATH_MALFORMED_ADDRESS,  // an IPv4 or IPv6 address that does not read
  TEXT_TO_PATH_MALFORMED_GUID,     // a GUID that does not read
  TEXT_TO_PATH_ERROR_COUNT
};

// What a conversion did; printable as "node <NodeIndex>, character <Position>: <Message>".
struct TEXT_TO_PATH_RESULT {
  EFI_STATUS Status;
  TEXT_TO_PATH_ERROR Error;
  UINTN NodeIndex;       // the failing node, counting from 0 over the whole text
  UINTN Position;        // the character where the fault was found, counting from 0
  const CHAR8 *Message;  // a constant text, never released
};

// The binary path of Text: its nodes, an end-of-instance node between instances and an
// End-of-entire-path node at the end. A text of blanks only gives the End node alone. Null on
// error; Result (optional) says why. The caller releases the path with FreePool.
EFI_DEVICE_PATH_PROTOCOL *TextToDevicePath(const CHAR16 *Text, TEXT_TO_PATH_RESULT *Result);

// As TextToDevicePath, for a tool that writes what it converts (a boot entry): a number that
// does not fit its field, or an address or GUID that does not read, is an error at that
// parameter instead of a changed value.
EFI_DEVICE_PATH_PROTOCOL *TextToDevicePathStrict(const CHAR16 *Text, TEXT_TO_PATH_RESULT *Result);

// One node's text to that one node, without an End node. Null on error, as above.
EFI_DEVICE_PATH_PROTOCOL *TextToDeviceNode(const CHAR16 *Text, TEXT_TO_PATH_RESULT *Result);
