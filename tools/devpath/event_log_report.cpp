// SPDX-License-Identifier: MIT
#include "tools/devpath/event_log_report.h"

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tools/common/shown_text.h"
#include "tools/devpath/event_log.h"
#include "tools/devpath/event_log_replay.h"
#include "tools/devpath/hex_input.h"
#include "tools/devpath/load_option_report.h"
#include "tools/devpath/text_encoding.h"

namespace {

using JSON = nlohmann::ordered_json;

// The document's layout; raised when a key changes meaning or goes.
constexpr int JsonFormatVersion = 1;
constexpr size_t HexBytesPerLine = 32;
constexpr uint8_t GlobalVariableGuid[16] = {0x61, 0xDF, 0xE4, 0x8B, 0xCA, 0x93, 0xD2, 0x11,
                                            0xAA, 0x0D, 0x00, 0xE0, 0x98, 0x03, 0x2B, 0x8C};

// Form must hold exactly one conversion and it must be of the ll kind, since Value is passed as
// unsigned long long whatever the caller's type. The longest forms used here, a 64-bit number as
// 0x and 16 digits, fit Text with room to spare; snprintf would cut anything longer.
std::string Format(const char *Form, unsigned long long Value) {
  char Text[32];
  std::snprintf(Text, sizeof Text, Form, Value);
  return Text;
}

// The first three fields of a GUID are stored little-endian, so their bytes are printed in reverse
// (3 2 1 0, 5 4, 7 6), while the last eight are printed as they lie. The text takes 36 characters
// and a NUL. The array reference makes the compiler refuse a buffer of another size.
std::string GuidText(const uint8_t (&Guid)[16]) {
  char Text[40];
  std::snprintf(Text, sizeof Text,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", Guid[3],
                Guid[2], Guid[1], Guid[0], Guid[5], Guid[4], Guid[7], Guid[6], Guid[8], Guid[9],
                Guid[10], Guid[11], Guid[12], Guid[13], Guid[14], Guid[15]);
  return Text;
}

// The number follows the name even for a known type, so an event whose type has no name here can
// still be told from others shown as unknown.
std::string TypeText(uint32_t Type) {
  const char *Name = EventTypeName(Type);
  return std::string(Name != nullptr ? Name : "unknown") + Format(" (0x%08llx)", Type);
}

// An identifier without a name becomes four hex digits. Both the lines and the JSON use this text
// for a bank, so the two outputs agree.
std::string AlgorithmText(uint16_t Algorithm) {
  const char *Name = AlgorithmName(Algorithm);
  return Name != nullptr ? Name : Format("0x%04llx", Algorithm);
}

std::string Hex(const std::vector<uint8_t> &Bytes) { return JsonHex(Bytes); }

// Data that is a line of printable ASCII, or of UTF-16 characters below U+0100, each with
// or without one NUL at its end: its text.
std::optional<std::string> PrintableText(const std::vector<uint8_t> &Data) {
  auto Printable = [](unsigned Unit) { return Unit >= 0x20 && Unit < 0x7F; };
  std::string Text;
  size_t Size = Data.size();
  if (Size == 0) return std::nullopt;
  // This branch needs the data to end in a two-byte NUL, and its second byte to be zero as in
  // UTF-16 text of low characters. 41 00 42 00 00 00 gives "AB". Once it is entered, a character
  // that does not fit refuses the data instead of trying the ASCII reading.
  if (Size >= 4 && Size % 2 == 0 && Data[1] == 0 && Data[Size - 1] == 0 && Data[Size - 2] == 0) {
    for (size_t Index = 0; Index + 2 < Size; Index += 2) {
      if (Data[Index + 1] != 0 || !Printable(Data[Index])) return std::nullopt;
      Text += (char)Data[Index];
    }
    return Text;
  }
  // One closing NUL is dropped and not counted as a character: 41 42 00 gives "AB". A single 00
  // leaves Size at 0, which the last line turns into nullopt, not an empty text. A second NUL
  // fails the Printable test.
  if (Data[Size - 1] == 0) Size--;
  for (size_t Index = 0; Index < Size; Index++) {
    if (!Printable(Data[Index])) return std::nullopt;
    Text += (char)Data[Index];
  }
  return Size > 0 ? std::optional<std::string>(Text) : std::nullopt;
}

// Bytes as hex under a "data:" label at Indent, in lines of HexBytesPerLine below it when
// they need more than one.
void PrintHex(std::ostream &Out, const std::string &Indent, const std::vector<uint8_t> &Bytes) {
  Out << Indent << "data:";
  if (Bytes.empty()) Out << " (none)";
  const bool OneLine = Bytes.size() <= HexBytesPerLine;
  for (size_t At = 0; At < Bytes.size(); At += HexBytesPerLine) {
    // With 32 bytes the hex stays on the label's line. With 33 the label stands alone, followed by
    // a line of 32 and a line of 1, each indented two further than the label. The std::min keeps
    // the last chunk within the vector.
    Out << (OneLine ? " " : "\n" + Indent + "  ")
        << FormatHexBytes(Bytes.data() + At, std::min(HexBytesPerLine, Bytes.size() - At));
  }
  Out << "\n";
}

bool IsImageEvent(uint32_t Type) {
  return Type == EV_EFI_BOOT_SERVICES_APPLICATION || Type == EV_EFI_BOOT_SERVICES_DRIVER ||
         Type == EV_EFI_RUNTIME_SERVICES_DRIVER;
}

// These four types share one data layout, which DecodeData reads with ReadVariableEvent. Only the
// two boot types among them can go on to be decoded as a load option.
bool IsVariableEvent(uint32_t Type) {
  return Type == EV_EFI_VARIABLE_DRIVER_CONFIG || Type == EV_EFI_VARIABLE_BOOT ||
         Type == EV_EFI_VARIABLE_BOOT2 || Type == EV_EFI_VARIABLE_AUTHORITY;
}

// Boot#### under the global variable GUID, measured as a boot variable.
bool IsBootOption(uint32_t Type, const VARIABLE_EVENT &Variable) {
  if (Type != EV_EFI_VARIABLE_BOOT && Type != EV_EFI_VARIABLE_BOOT2) return false;
  // The GUID is compared as raw bytes, so GlobalVariableGuid has to stay in the byte order the
  // event holds, not in the order GuidText prints.
  if (std::memcmp(Variable.Guid, GlobalVariableGuid, 16) != 0) return false;
  const std::u16string &Name = Variable.Name;
  // The length test keeps out BootOrder, which has nine characters. BootNext has eight and gets
  // past it, but fails at the N in the digit loop. Only upper-case hex digits count, so Boot000A
  // matches and Boot000a does not.
  if (Name.size() != 8 || Name.compare(0, 4, u"Boot") != 0) return false;
  for (size_t Index = 4; Index < 8; Index++) {
    const char16_t Digit = Name[Index];
    if (!((Digit >= u'0' && Digit <= u'9') || (Digit >= u'A' && Digit <= u'F'))) return false;
  }
  return true;
}

// What one event's data holds, as lines (Out) and as JSON members (Json).
void DecodeData(const LOG_EVENT &Event, size_t Index, const EVENT_LOG &Log,
                const EVENT_LOG_OPTIONS &Options, std::ostream &Out, JSON &Json) {
  // Each branch that decodes the data returns. A branch that fails leaves decode_error in Json and
  // falls through to the hex dump at the end. The Spec ID adds no member here because
  // ReportEventLog writes it once at the top of the document.
  if (Index == 0 && Log.SpecId) {
    const SPEC_ID_EVENT &Spec = *Log.SpecId;
    Out << "  Spec ID Event03: platform class " << Spec.PlatformClass << ", version "
        << (unsigned)Spec.VersionMajor << "." << (unsigned)Spec.VersionMinor << " errata "
        << (unsigned)Spec.Errata << ", UINTN size " << (unsigned)Spec.UintnSize << "\n";
    return;
  }
  if (auto Locality = StartupLocality(Event)) {
    Out << "  StartupLocality: " << (unsigned)*Locality << "\n";
    Json["startup_locality"] = *Locality;
    return;
  }
  if (IsImageEvent(Event.Type)) {
    const auto Image = ReadImageLoadEvent(Event.Data);
    // An image without a device path is handled apart from the conversion. In JSON its device_path
    // is null, which readers can tell from a path that failed to convert, an object with an error
    // member.
    if (Image.Value && Image.Value->DevicePath.empty()) {
      Out << "  image: at " << Format("0x%llx", Image.Value->Location) << ", "
          << Format("0x%llx", Image.Value->Length) << " bytes, link-time address "
          << Format("0x%llx", Image.Value->LinkTimeAddress) << "\n  path: (none)\n";
      Json["image"] = {{"location", Image.Value->Location},
                       {"length", Image.Value->Length},
                       {"link_time_address", Image.Value->LinkTimeAddress},
                       {"device_path", nullptr}};
      return;
    }
    if (Image.Value) {
      // An empty Fault means the whole path was converted. Otherwise the lines show the reason in
      // place of the text, and the JSON has error instead of text. The hex is kept either way, so
      // the measured bytes are not lost.
      const PATH_TEXT Converted = ConvertPath(Image.Value->DevicePath, Options.Render);
      const std::string Fault = PathFault(Converted, Image.Value->DevicePath.size());
      const std::string Text = Utf16ToUtf8(Converted.Text);
      Out << "  image: at " << Format("0x%llx", Image.Value->Location) << ", "
          << Format("0x%llx", Image.Value->Length) << " bytes, link-time address "
          << Format("0x%llx", Image.Value->LinkTimeAddress) << "\n";
      // ShownText is applied to the lines only. The JSON takes the plain text, because its own
      // string escaping does that work there.
      Out << "  path: " << ShownText(Fault.empty() ? Text : "(cannot convert: " + Fault + ")")
          << "\n";
      JSON Path = {{"hex", Hex(Image.Value->DevicePath)}};
      if (Fault.empty()) {
        Path["text"] = Text;
      } else {
        Path["error"] = Fault;
      }
      Json["image"] = {{"location", Image.Value->Location},
                       {"length", Image.Value->Length},
                       {"link_time_address", Image.Value->LinkTimeAddress},
                       {"device_path", Path}};
      return;
    }
    // No return here: the reason is printed at the end of the function, followed by the raw data.
    // PrintableText is not tried for this type, as the else-if chain has already been taken.
    Json["decode_error"] = "UEFI_IMAGE_LOAD_EVENT: " + Image.Reason;
  } else if (IsVariableEvent(Event.Type)) {
    const auto Variable = ReadVariableEvent(Event.Data);
    if (Variable.Value) {
      const std::string Name = Utf16ToUtf8(Variable.Value->Name);
      Out << "  variable: " << ShownText(Name) << " (" << GuidText(Variable.Value->Guid) << ")\n";
      JSON Entry = {{"guid", GuidText(Variable.Value->Guid)},
                    {"name", Name},
                    {"data", Hex(Variable.Value->Value)}};
      if (IsBootOption(Event.Type, *Variable.Value)) {
        std::string Error;
        // The form is Bare because the measured value starts at the load option's own attributes,
        // without the four-byte word efivarfs puts in front. Auto detection could take such a word
        // to be there.
        const auto Option =
            ReportLoadOption(Variable.Value->Value, LOAD_OPTION_FORM::Bare, Options.Render, &Error);
        if (Option) {
          // PrintLoadOption writes its lines from the left margin, so they are collected first and
          // then copied one by one with four blanks in front, to sit below the variable they
          // belong to.
          std::ostringstream Lines;
          PrintLoadOption(*Option, Lines);
          std::string Line;
          for (std::istringstream In(Lines.str()); std::getline(In, Line);) {
            Out << "    " << Line << "\n";
          }
          Entry["load_option"] = LoadOptionJson(*Option);
        } else {
          // A boot option that cannot be decoded does not make the event fail. The variable's name
          // and GUID are still shown, and its bytes remain in the JSON data member.
          Out << "    load option: (cannot decode: " << ShownText(Error) << ")\n";
          Entry["load_option"] = {{"error", Error}};
        }
      } else {
        PrintHex(Out, "    ", Variable.Value->Value);
      }
      Json["variable"] = Entry;
      return;
    }
    Json["decode_error"] = "UEFI_VARIABLE_DATA: " + Variable.Reason;
  } else if (Event.Type == EV_EFI_GPT_EVENT) {
    const auto Gpt = ReadGptEvent(Event.Data);
    if (Gpt.Value) {
      const GPT_EVENT &Table = *Gpt.Value;
      Out << "  GPT: disk " << GuidText(Table.DiskGuid) << ", usable LBA " << Table.FirstUsableLba
          << " to " << Table.LastUsableLba << ", " << Table.Partitions.size() << " partitions\n";
      JSON Partitions = JSON::array();
      for (size_t Number = 0; Number < Table.Partitions.size(); Number++) {
        const GPT_PARTITION &Partition = Table.Partitions[Number];
        const std::string Name = Utf16ToUtf8(Partition.Name);
        // The number is the entry's place in the event's list, counted from 1. The JSON array
        // carries no number, so its readers count from 0.
        Out << "    partition " << Number + 1 << ": LBA " << Partition.StartingLba << " to "
            << Partition.EndingLba << ", type " << GuidText(Partition.TypeGuid) << ", guid "
            << GuidText(Partition.UniqueGuid) << ", attributes "
            << Format("0x%llx", Partition.Attributes) << ", name \"" << ShownText(Name) << "\"\n";
        Partitions.push_back({{"type_guid", GuidText(Partition.TypeGuid)},
                              {"unique_guid", GuidText(Partition.UniqueGuid)},
                              {"starting_lba", Partition.StartingLba},
                              {"ending_lba", Partition.EndingLba},
                              {"attributes", Partition.Attributes},
                              {"name", Name}});
      }
      Json["gpt"] = {{"disk_guid", GuidText(Table.DiskGuid)},
                     {"revision", Table.Revision},
                     {"my_lba", Table.MyLba},
                     {"alternate_lba", Table.AlternateLba},
                     {"first_usable_lba", Table.FirstUsableLba},
                     {"last_usable_lba", Table.LastUsableLba},
                     {"partition_entry_lba", Table.PartitionEntryLba},
                     {"partition_entries", Table.EntryCount},
                     {"partition_entry_size", Table.EntrySize},
                     {"partitions", Partitions}};
      return;
    }
    Json["decode_error"] = "UEFI_GPT_DATA: " + Gpt.Reason;
  } else if (Event.Type == EV_SEPARATOR && Event.Data.size() == 4) {
    // The value is little-endian. The top byte is widened before the shift: as an int, FF shifted
    // by 24 would reach the sign bit and could spread ones through the upper half, and then the
    // comparison with 0xFFFFFFFF below would fail. A separator of another length goes on to the
    // text test and the hex dump.
    const unsigned long long Value = Event.Data[0] | Event.Data[1] << 8 | Event.Data[2] << 16 |
                                     (unsigned long long)Event.Data[3] << 24;
    Out << "  separator: " << Format("0x%08llx", Value)
        << (Value == 0xFFFFFFFF ? " (an error occurred)" : "") << "\n";
    return;
  } else if (auto Text = PrintableText(Event.Data)) {
    // The text needs no ShownText, since PrintableText lets through nothing but 0x20 to 0x7E.
    Out << "  text: \"" << *Text << "\"\n";
    Json["text"] = *Text;
    return;
  }
  // Reached when no branch returned. Only a failed decoder sets decode_error, so an event of a
  // type without a decoder gets the hex dump alone.
  if (Json.contains("decode_error")) {
    Out << "  (cannot decode: " << ShownText(Json["decode_error"].get<std::string>()) << ")\n";
  }
  PrintHex(Out, "  ", Event.Data);
}

// The algorithms the Spec ID event declares are left out here because ReportEventLog lists them
// under banks, which a log without such an event has too.
JSON SpecIdJson(const SPEC_ID_EVENT &Spec) {
  return {{"platform_class", Spec.PlatformClass},
          {"spec_version_major", Spec.VersionMajor},
          {"spec_version_minor", Spec.VersionMinor},
          {"spec_errata", Spec.Errata},
          {"uintn_size", Spec.UintnSize},
          {"vendor_info", Hex(Spec.VendorInfo)}};
}

// One JSON object written member by member, arrays an item a line; writes nothing when off.
class JSON_WRITER {
 public:
  // Writing starts in the constructor, so nothing else may go to Out between it and End when On is
  // set. Members and arrays follow in document order, and an array must be closed before the next
  // member, as the class does not check this. Out is held by reference and has to outlive the
  // writer.
  JSON_WRITER(std::ostream &Out, bool On) : Out(Out), On(On) {
    if (On) Out << "{";
  }
  void Member(const char *Name, const JSON &Value) {
    if (!On) return;
    Out << (First ? "\n  " : ",\n  ") << JSON(Name).dump() << ": " << Dump(Value);
    First = false;
  }
  // Items starts again at 0 for each array, because it decides whether an item needs a comma
  // before it and whether CloseArray puts the bracket on a line of its own. An array without items
  // comes out as [].
  void OpenArray(const char *Name) {
    if (!On) return;
    Out << (First ? "\n  " : ",\n  ") << JSON(Name).dump() << ": [";
    First = false;
    Items = 0;
  }
  void Item(const JSON &Value) {
    if (On) Out << (Items++ == 0 ? "\n    " : ",\n    ") << Dump(Value);
  }
  void CloseArray() {
    if (On) Out << (Items == 0 ? "]" : "\n  ]");
  }
  void End() {
    if (On) Out << "\n}\n";
  }

 private:
  static std::string Dump(const JSON &Value) {
    // Indent -1 puts the value on one line. The replace handler writes U+FFFD for bytes that are
    // not valid UTF-8. The default handler would throw, and leave a half-written document behind.
    return Value.dump(-1, ' ', false, JSON::error_handler_t::replace);
  }
  std::ostream &Out;
  bool On;
  bool First = true;
  size_t Items = 0;
};

std::string FaultText(const EVENT_LOG_FAULT &Fault) {
  return "event " + std::to_string(Fault.Event) + " at byte offset " +
         std::to_string(Fault.Offset) + ": " + Fault.Reason;
}

}  // namespace

int ReportEventLog(const std::vector<uint8_t> &Bytes, const EVENT_LOG_OPTIONS &Options,
                   std::ostream &Out, std::ostream &Err) {
  // A damaged log still yields the events before the fault, with Log.Fault set. So everything
  // below runs as usual, and the fault is reported last.
  const EVENT_LOG Log = ReadEventLog(Bytes);
  const EVENT_LOG_REPLAY Replay = ReplayEventLog(Log, Options.Rule, Options.Pcr);
  // The document is written as it goes, an event a line, so that its size in memory stays
  // that of one event whatever the log's length.
  JSON_WRITER Json(Out, Options.Json);
  Json.Member("format_version", JsonFormatVersion);
  Json.Member("format", Log.SpecId ? "crypto-agile" : "sha1");
  if (Log.SpecId) Json.Member("spec_id", SpecIdJson(*Log.SpecId));
  JSON Banks = JSON::array();
  // A log without a Spec ID event declares no banks. It is then taken as the older format, with a
  // single SHA-1 bank of 20-byte digests.
  const std::vector<EVENT_LOG_ALGORITHM> Declared =
      Log.SpecId ? Log.SpecId->Algorithms : std::vector<EVENT_LOG_ALGORITHM>{{TPM_ALG_SHA1, 20}};
  std::string BankList;
  for (const EVENT_LOG_ALGORITHM &Bank : Declared) {
    Banks.push_back({{"algorithm", AlgorithmText(Bank.Id)}, {"digest_size", Bank.DigestSize}});
    BankList += " " + AlgorithmText(Bank.Id);
  }
  Json.Member("banks", Banks);

  // There are three outputs: the JSON document, the PCR values, and the event lines. Json wins
  // when Replay is set as well; Lines is true only when neither is.
  const bool Lines = !Options.Json && !Options.Replay;
  if (Lines && !Log.Events.empty()) {
    Out << "log: " << (Log.SpecId ? "crypto-agile" : "SHA-1") << ", banks" << BankList << "\n";
  }
  Json.OpenArray("events");
  // The condition on Lines and Json skips the whole loop for a plain replay, so no event is
  // decoded just to be thrown away.
  for (size_t Index = 0; Index < Log.Events.size() && (Lines || Options.Json); Index++) {
    const LOG_EVENT &Event = Log.Events[Index];
    // Index keeps counting the events left out, so a filtered list shows the same numbers as the
    // full one and as the fault message.
    if (Options.Pcr && Event.Pcr != *Options.Pcr) continue;
    JSON Entry = {{"index", Index},
                  {"offset", Event.Offset},
                  {"pcr", Event.Pcr},
                  {"type", Event.Type},
                  {"type_name",
                   EventTypeName(Event.Type) != nullptr ? EventTypeName(Event.Type) : "unknown"}};
    JSON Digests = JSON::array();
    for (const EVENT_DIGEST &Digest : Event.Digests) {
      Digests.push_back(
          {{"algorithm", AlgorithmText(Digest.Algorithm)}, {"digest", Hex(Digest.Bytes)}});
    }
    Entry["digests"] = Digests;
    Entry["data"] = Hex(Event.Data);
    // DecodeData fills the text and the JSON entry in one pass. The text is buffered because the
    // event's heading and digests have to come before it; in JSON mode it is dropped.
    std::ostringstream Decoded;
    DecodeData(Event, Index, Log, Options, Decoded, Entry);
    Json.Item(Entry);
    if (!Lines) continue;
    Out << "event " << Index << "  PCR " << Event.Pcr << "  " << TypeText(Event.Type) << "  offset "
        << Format("0x%llx", Event.Offset) << "  " << Event.Data.size() << " bytes\n";
    for (const EVENT_DIGEST &Digest : Event.Digests) {
      Out << "  " << AlgorithmText(Digest.Algorithm) << " " << Hex(Digest.Bytes) << "\n";
    }
    Out << Decoded.str();
  }
  Json.CloseArray();
  // The document carries the PCR values whether or not Replay is set, whereas the text output has
  // them only with Replay.
  Json.OpenArray("pcrs");
  for (const PCR_VALUE &Value : Replay.Values) {
    Json.Item({{"bank", AlgorithmText(Value.Algorithm)},
               {"pcr", Value.Pcr},
               {"value", Hex(Value.Value)}});
    if (Options.Replay && !Options.Json) {
      Out << AlgorithmText(Value.Algorithm) << " " << Value.Pcr << " " << Hex(Value.Value) << "\n";
    }
  }
  Json.CloseArray();
  Json.Member("banks_not_replayed", Replay.Skipped);
  for (const std::string &Skipped : Replay.Skipped) {
    // The warning goes to Err so that the values on Out stay easy to parse. Without Replay no
    // values are printed as text, and the JSON names the skipped banks itself.
    if (Options.Replay) Err << "devpath: warning: bank " << ShownText(Skipped) << "\n";
  }
  if (Log.Fault) {
    Json.Member("error", {{"event", Log.Fault->Event},
                          {"offset", Log.Fault->Offset},
                          {"reason", Log.Fault->Reason}});
  }
  // The object is closed before the fault decides the exit status, so the JSON of a damaged log is
  // complete too and carries the fault in its error member.
  Json.End();
  if (!Log.Fault) return 0;
  Err << "devpath: " << ShownText(FaultText(*Log.Fault))
      << (Options.Replay ? " (the values are those of the events before it)" : "") << "\n";
  return 1;
}
