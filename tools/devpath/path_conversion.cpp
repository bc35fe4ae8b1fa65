#include "tools/devpath/path_conversion.h"

#include "support/support.h"
#include "tools/devpath/text_encoding.h"

namespace {

void CollectNode(VOID *Context, const PATH_NODE_REPORT *Report) {
  static_cast<std::vector<PATH_NODE_REPORT> *>(Context)->push_back(*Report);
}

}  // namespace

PATH_TEXT ConvertPath(const std::vector<uint8_t> &Path, const RENDER_OPTIONS &Options) {
  PATH_TEXT Result{};
  CHAR16 *Text = nullptr;
  Result.Status =
      DevicePathToText(Path.data(), Path.size(), Options.DisplayOnly, Options.AllowShortcuts, &Text,
                       &Result.Findings, CollectNode, &Result.Nodes);
  if (Text != nullptr) {
    Result.Text = Text;
    FreeBootPool(Text);
  }
  return Result;
}

std::string PathFault(const PATH_TEXT &Converted, size_t Size) {
  if (Converted.Status != EFI_SUCCESS) return "out of memory while converting the path";
  for (const PATH_NODE_REPORT &Node : Converted.Nodes) {
    if (Node.Verdict == NODE_BAD_LENGTH) {
      return "node at byte offset " + std::to_string(Node.Offset) + " has Length " +
             std::to_string(Node.Length) + ", " +
             (Node.Length < 4 ? "below the minimum of 4"
                              : "beyond the end of the data (" +
                                    std::to_string(Size - Node.Offset) + " bytes left)");
    }
    if (Node.Verdict == NODE_HEADER_TRUNCATED) {
      return "truncated node at byte offset " + std::to_string(Node.Offset) + ": " +
             std::to_string(Size - Node.Offset) + " bytes left, a node header needs 4";
    }
  }
  if (Converted.Findings & PATH_TEXT_NO_END_NODE) {
    return "the path ends at byte " + std::to_string(Size) +
           " without an End-of-entire-path node (7f ff 04 00); text so far: " +
           Utf16ToUtf8(Converted.Text);
  }
  return "";
}

PATH_LIST ConvertPathList(const std::vector<uint8_t> &Bytes, const RENDER_OPTIONS &Options) {
  PATH_LIST List;
  size_t Start = 0;
  do {
    const std::vector<uint8_t> Rest(Bytes.begin() + (long)Start, Bytes.end());
    PATH_TEXT Converted = ConvertPath(Rest, Options);
    const bool Faulty = !PathFault(Converted, Rest.size()).empty();
    if (Faulty && !List.Paths.empty()) break;
    size_t Size = Rest.size();
    for (const PATH_NODE_REPORT &Node : Converted.Nodes) {
      if (Node.Verdict == NODE_END_OF_PATH) Size = Node.Offset + Node.Length;
    }
    List.Starts.push_back(Start);
    List.Paths.push_back(std::move(Converted));
    Start = Faulty ? Bytes.size() : Start + Size;
  } while (Start < Bytes.size());
  List.TrailingStart = Start;
  return List;
}
