#pragma once
// Checks the host makes on wardrobe documents without building them in memory.

#include <string_view>

// Whether `text` is one well-formed JSON text.
bool isWellFormedJson(std::string_view text);

// Whether `text` is one well-formed JSON text whose top level is an object with `app` equal to
// "Vestrolande", `version` the integer 1 and `items` an array. Other keys are not examined.
bool passesSaveCheck(std::string_view text);
