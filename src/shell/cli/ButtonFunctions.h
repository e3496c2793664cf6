#pragma once
// Button functions as a script names them: "left", "dpi-plus", "key ctrl+shift+c",
// "macro NAME", "media 3", "shortcut 2", "emoji 17", "disabled". Parsing gives the assignment
// the store keeps for the function (the same record the mouse's own key report decodes to);
// describing gives the words back.

#include <string>
#include <vector>

#include "store/Records.h"

namespace zq::cli {

struct ParsedFunction {
  bool ok = false;
  ButtonAssignment assignment;  // profile, key_code and the function's fields
  std::string error;
};

// The button positions a script may set: those the buttons page shows. Null for others.
const char* PositionName(int key_code);

// `words` is FUNCTION and its operands. `macros` in store order (for "macro NAME").
ParsedFunction ParseButtonFunction(const std::vector<std::string>& words, int profile,
                                   int key_code, const std::vector<Macro>& macros);

// The words that name a stored function ("key ctrl+c", "macro Reload", "left").
std::string DescribeFunction(const ButtonAssignment& assignment);
// The words of a position's default function.
std::string DescribeDefaultFunction(int key_code);

// The help section on positions and functions.
std::string ButtonFunctionHelp();

}  // namespace zq::cli
