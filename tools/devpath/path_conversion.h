// SPDX-License-Identifier: MIT
// A binary path through the library's converter, with what it found node by node, and the one
// message that names a path the converter could not walk to its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devicepath/path_to_text.h"

struct RENDER_OPTIONS {
  bool DisplayOnly = false;
  bool AllowShortcuts = true;
};

struct PATH_TEXT {
  EFI_STATUS Status;
  std::u16string Text;
  UINT32 Findings;
  std::vector<PATH_NODE_REPORT> Nodes;
};

// Runs inside a LIBRARY_ENVIRONMENT.
PATH_TEXT ConvertPath(const std::vector<uint8_t> &Path, const RENDER_OPTIONS &Options);

// What is wrong with a path of Size bytes the converter could not walk to its end (bad
// Length, truncated header, no End node, out of memory); empty when nothing is.
std::string PathFault(const PATH_TEXT &Converted, size_t Size);

// Paths one after another, as a load option's FilePathList holds them: each up to its
// End-of-entire-path node, then the bytes after the last one that are not a path.
struct PATH_LIST {
  std::vector<size_t> Starts;  // of each path, in bytes from the start
  std::vector<PATH_TEXT> Paths;
  size_t TrailingStart = 0;  // of the bytes that are not a path; the size when there are none
};

// Runs inside a LIBRARY_ENVIRONMENT. The first path is always taken, with its fault if it
// has one (then nothing follows it); a later one only when it converts without a fault.
PATH_LIST ConvertPathList(const std::vector<uint8_t> &Bytes, const RENDER_OPTIONS &Options);

// The nodes of a converted path (Start: its offset in Bytes) whose text does not read back
// as the same bytes, a message each naming the node, its text and both byte strings. Nothing
// is compared for a display-only text, which leaves fields out by design. Runs inside a
// LIBRARY_ENVIRONMENT.
std::vector<std::string> ReadBackDifferences(const std::vector<uint8_t> &Bytes, size_t Start,
                                             const PATH_TEXT &Converted,
                                             const RENDER_OPTIONS &Options);
