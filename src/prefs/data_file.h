#pragma once
// The one reader and writer of JSON data files. Every read and every
// read-change-write of one file is serialized under that file's own lock;
// writes replace the file atomically, so no reader ever sees half a file.
#include <functional>
#include <string>

#include "common/json.h"

namespace quorvel::prefs {

// Reads and parses the file whole (strict UTF-8).
json read_data_file(const std::string& path);

// Reads the file, lets change edit the document, and writes it back, all as
// one step. Nothing is written when change throws.
void update_data_file(const std::string& path, const std::function<void(json& document)>& change);

// The written form: four spaces of indent per level, one member or element
// per line, ": " after names, DEL and every character outside ASCII as
// lowercase \u escapes, no final line end.
std::string data_file_text(const json& document);

}  // namespace quorvel::prefs
