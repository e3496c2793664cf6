#pragma once
// The macro file: one macro with its options and items as an XML document, so that macros can be
// kept or passed between computers. Written one element per line with CR LF line ends:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <macro>
//   <macroinfo macro_name=".." macro_type=".." play_times=".." delay_type=".." delay_time=".."/>
//   <macroitems>                      (an empty <macroitems/> when the macro has no items)
//   <item desc=".." index=".." type=".." value=".." timestamp=".."/>   one per item
//   </macroitems>
//   </macro>
//
// macro_type carries the play type. desc is the item's display text exactly: a wheel step made in
// the editor is known only by the words in its text.
//
// Export and import are plain functions over the store, so the window, the command line and the
// fuzzer share them. They never throw and report what happened in their result.

#include <cstdint>
#include <string>
#include <vector>

#include "store/Records.h"

namespace zq {

class ConfigStore;
class XmlDocument;

enum class MacroFileStatus {
  kOk,
  kNoMacro,        // export: the store has no such macro
  kCannotWrite,    // export: the file could not be created or written whole (nothing is left)
  kCannotRead,     // import: no such file, or it cannot be read
  kNotAMacroFile,  // import: not well-formed XML, or no <macro> element
  kStoreFailed,    // import: the store refused the macro or its items (nothing is left)
};

// The file name (without folder) an export of macro `name` gets at millisecond tick `tick`:
// "<name>-<tick>.xml". The name is made safe for a single file name: "/", NUL and other control
// characters become "_", leading dots become "_" (no hidden files, never "." or ".."), and a long
// name is cut, at a character boundary, so that the whole name fits in 255 bytes.
std::string MacroFileName(const std::string& name, std::int32_t tick);

// The document of one macro under the name `name`; `records` in ascending record_index.
std::string MacroDocument(const std::string& name, const Macro& macro,
                          const std::vector<MacroRecord>& records);

struct MacroExportResult {
  MacroFileStatus status = MacroFileStatus::kOk;
  std::string path;   // the file written (kOk)
  std::string error;  // what the system said when writing failed
};

// Writes macro `macro_id` under the name `name` (the name shown in the macro list) to a new file
// in `folder`, named by MacroFileName. An existing file is never overwritten: while the name is
// taken, the next tick is tried. A file that cannot be written whole is removed again.
MacroExportResult ExportMacroFile(ConfigStore& store, int macro_id, const std::string& name,
                                  const std::string& folder, std::int32_t tick);

// What a macro file holds, made safe for the store and the mouse.
struct MacroFileContent {
  Macro macro;  // macro_id 0
  std::vector<MacroRecord> records;  // macro_id 0, record_index as in the file
  int skipped = 0;  // items of a type no macro can hold, left out
};

// Reads a parsed document. False when it has no <macro> element. A missing <macroinfo> gives an
// empty name, a missing <macroitems> no items, a missing number 0 before the options are made
// valid: a play type other than 0, 1, 2 becomes 0 (play a number of times), a delay type other
// than 0, 1, 2 becomes 1 (recorded delays), the play count is held to 1..255 (1 for the other
// play types) and the fixed delay to 10..15000 ms (0 for the other delay types), as the macro
// page would. Items keep their index values, text and timestamp; delay items are held to
// 1..15000 ms; items whose type is none of the twelve item types are left out.
bool ReadMacroDocument(XmlDocument& document, MacroFileContent& content);

struct MacroImportResult {
  MacroFileStatus status = MacroFileStatus::kOk;
  int macro_id = 0;  // the new macro (kOk)
  std::string name;
  int items = 0;    // items stored
  int skipped = 0;  // items left out (unknown types)
};

// Stores the macro of the file at `path` as a new macro with its items. The macro and its items
// go in together: when the items cannot all be stored, the macro is removed again. There is no
// limit on the number of macros here; the mouse holds what fits (the macro image decides).
MacroImportResult ImportMacroFile(ConfigStore& store, const std::string& path);

}  // namespace zq
