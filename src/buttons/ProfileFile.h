#pragma once
// The profile file: one profile's button assignments and its DPI and performance keys as an XML
// document, so that a set of settings can be kept or passed on. Macros, the lighting keys and the
// sleep time do not travel in it. Written one element per line with CR LF line ends, all data in
// attributes:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <profile>
//   <profileinfo name="..">           the profile's name as the profile list shows it
//   <keyitems>                        (an empty <keyitems/> when the profile has no assignments)
//   <item key_code=".." macro_type=".." macro_value=".." macro_value2=".." macro_value3=".."
//         macro_desc=".."/>           one per assignment, on one line
//   </keyitems>
//   <Mouse_DPI dpi_flag=".." dpi_index=".." dpi_count="..">
//   <DPI1 value=".." color=".."/>     to DPI6: dpi_group0_value/_rgb to dpi_group5_value/_rgb
//   </Mouse_DPI>
//   <Mouse>
//   <button_respondtime value=".."/>  then report_rate, sensor_flag, liftoff_height,
//   </Mouse>                          scroll_flag, e-sports_flag, leftbtn_lock
//   </profileinfo>
//   </profile>
//
// Reading follows the element order above: each element is looked for after the one found before
// it at the same level, so an element standing before its predecessor is not seen, and a missing
// one does not hide those after it.
//
// Export and import are plain functions over the store, so the window and the command line share
// them. They never throw and say what happened in their result.

#include <string>
#include <utility>
#include <vector>

#include "store/Records.h"

namespace zq {

class ConfigStore;
class XmlDocument;

enum class ProfileFileStatus {
  kOk,
  kNoProfile,        // the store has no such profile
  kCannotWrite,      // export: the file could not be written whole (an older file stays as it was)
  kCannotRead,       // import: no such file, or it cannot be read
  kNotAProfileFile,  // import: not well-formed XML, or its root is not <profile>
  kStoreFailed,      // import: the store refused the change (the profile stays as it was)
};

// Key name and stored text, in the order the file carries them.
using ProfileValues = std::vector<std::pair<std::string, std::string>>;

// The configuration keys of a profile file, in file order.
const std::vector<std::string>& ProfileFileKeys();

// The document of one profile: its shown name, its assignments in store order and its key texts
// (a key `values` lacks is written empty).
std::string ProfileDocument(const std::string& name,
                            const std::vector<ButtonAssignment>& assignments,
                            const ProfileValues& values);

struct ProfileExportResult {
  ProfileFileStatus status = ProfileFileStatus::kOk;
  std::string error;  // what the system said when writing failed
};

// Writes profile `profile` (assignments and keys) under the shown name `name` to `path`,
// replacing a file there only once the new one is written whole.
ProfileExportResult ExportProfileFile(ConfigStore& store, int profile, const std::string& name,
                                      const std::string& path);

// What a profile file holds, made safe for the store and the mouse.
struct ProfileFileContent {
  std::string name;  // the name it was exported under; informative only
  // The rows the profile ends with, in the order they are stored (profile 0, layer 0). Several
  // items for one position leave the last; an item with macro_value and macro_value2 both 0
  // leaves the position at its default. A function named by an interface text is described by
  // that text's number; other descriptions are kept, cut to 255 characters.
  std::vector<ButtonAssignment> assignments;
  // Keys to write, in file order. An attribute the file lacks gives an empty text.
  ProfileValues values;
  // Items for a position the mouse does not have, of a type it does not know, or with a value
  // it cannot carry, left out.
  int skipped_items = 0;
  // Values no page could have stored (not a number, out of range), left out: the key keeps
  // what it holds.
  int skipped_values = 0;
};

// Reads a parsed document. False when its root is not <profile>.
bool ReadProfileDocument(XmlDocument& document, ProfileFileContent& content);

struct ProfileImportResult {
  ProfileFileStatus status = ProfileFileStatus::kOk;
  int assignments = 0;  // rows the profile now has
  int values = 0;       // keys written
  int skipped_items = 0;
  int skipped_values = 0;
};

// Replaces the assignments of `profile` with those of the file at `path` and writes the keys the
// file names; keys it does not name keep their values, and the profile's name never changes. All
// of it is stored together or nothing is.
ProfileImportResult ImportProfileFile(ConfigStore& store, int profile, const std::string& path);

}  // namespace zq
