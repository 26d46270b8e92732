#pragma once
// Note and dictionary files handled whole, as text: create with a starter
// text, list a folder, save a whole text. Each catches its failures and
// answers them in its reply.
#include "common/json.h"

namespace quorvel::notes {

json newNote(const json& fileName);
json listNotes();
json saveNote(const json& name, const json& content);
json newDict(const json& fileName);
json listDict();
json saveDict(const json& name, const json& content);

// The starter texts of a new note and a new dictionary.
std::string note_template(const std::string& name);
std::string dict_template(const std::string& name);

}  // namespace quorvel::notes
