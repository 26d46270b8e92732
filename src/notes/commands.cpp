/*
 * Implements the idecmds operation. A class name and a command name select one of the note, dict
 * or sys commands, the remaining arguments go to it by position, and its CommandResult becomes the
 * page's reply. Note files hold a YAML sequence of name/content mappings, and dictionary files a
 * YAML mapping of words. Each item command resolves the item's path, locks it and checks that it
 * is a regular file, then reads it, changes it and rewrites it whole. An exception thrown inside a
 * command comes back as status 3 with its text instead of escaping.
 */
#include "notes/commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "common/app_paths.h"
#include "common/failure.h"
#include "common/file_io.h"
#include "common/file_lock.h"
#include "common/page_calls.h"
#include "common/text.h"
#include "notes/item_path.h"
#include "notes/yaml_document.h"
#include "prefs/event_log.h"

namespace quorvel::notes {
namespace {

// A success whose first page value is a, the empty text unless given.
CommandResult done(json a = "") { return {kDone, std::move(a)}; }

// Turns any std::exception from body, path resolution and locking included, into kFailed carrying
// its text; other thrown types pass through.
CommandResult guarded(const std::function<CommandResult()>& body) {
  try {
    return body();
  } catch (const std::exception& failure) {
    return {kFailed, nullptr, nullptr, failure_text(failure)};
  }
}

bool is_regular_file(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Runs change on the item's file under the file's lock, or answers "no such
// file" when the name is not an existing regular file (links followed).
CommandResult with_item_file(const std::string& folder, const json& file,
                             const std::function<CommandResult(const std::string& path)>& change) {
  return guarded([&] {
    const std::string path = item_path(folder, file);
    // The existence check and change run under one lock, so another command locking the same path
    // cannot delete or rewrite the file between them.
    std::lock_guard lock(file_lock(path));
    if (!is_regular_file(path)) return CommandResult{kNoSuchFile};
    return change(path);
  });
}

json read_document(const std::string& path) { return read_yaml_document(decode_text(read_file_bytes(path))); }

void write_document(const std::string& path, const json& document) {
  replace_file_atomically(rewrite_target(path), write_yaml_document(document));
}

// Nothing, null, false, zero, the empty text or an empty collection: a file
// with no notes or words.
bool is_empty_document(const json& document) {
  // A file holding just 0 or "" reads as no entries; a file holding 5 is not empty, so read_notes
  // rejects it as not a sequence.
  switch (document.type()) {
    case json::value_t::null: return true;
    case json::value_t::boolean: return !document.get<bool>();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return document.get<double>() == 0;
    case json::value_t::string: return document.get_ref<const std::string&>().empty();
    case json::value_t::array:
    case json::value_t::object: return document.empty();
    default: return false;
  }
}

json read_notes(const std::string& path) {
  json document = read_document(path);
  // An empty or blank file becomes an empty sequence, so push can append to it.
  if (is_empty_document(document)) return json::array();
  if (!document.is_array()) throw std::runtime_error("the note file is not a sequence of notes");
  return document;
}

json read_words(const std::string& path) {
  json document = read_document(path);
  // Anything non-empty is returned as it is, even a sequence; dict::pull passes it on unchecked,
  // and only push and clear reject a non-mapping.
  if (is_empty_document(document)) return json::object();
  return document;
}

const json& checked_note(const json& item, size_t index) {
  // Notes are numbered from 1 in the message, so the third item gives "note 3".
  if (!item.is_object()) throw std::runtime_error("note " + std::to_string(index + 1) + " is not a mapping");
  return item;
}

json& checked_dictionary(json& words) {
  if (!words.is_object()) throw std::runtime_error("the dictionary file is not a mapping of words");
  return words;
}

const std::string& folder_of_notes() { return app_paths().NFOLDER; }
const std::string& folder_of_words() { return app_paths().DFOLDER; }

CommandResult delete_item(const std::string& folder, const json& file) {
  return with_item_file(folder, file, [](const std::string& path) {
    // unlink runs under the file's lock, and a failure is thrown and so answered as kFailed.
    if (::unlink(path.c_str()) != 0) throw_os_error(path);
    return done();
  });
}

CommandResult empty_item(const std::string& folder, const json& file) {
  return with_item_file(folder, file, [](const std::string& path) {
    // The file stays but becomes empty, which read_notes and read_words treat as holding no
    // entries.
    replace_file_atomically(rewrite_target(path), "");
    return done();
  });
}

}  // namespace

namespace idecmds_class {

CommandResult note::pull(const json& file, const json& note) {
  CommandResult result = with_item_file(folder_of_notes(), file, [&](const std::string& path) {
    const json notes = read_notes(path);
    json names = json::array();
    json contents = json::array();
    // Every note is checked before any name is compared, so one malformed note fails the whole
    // pull, even when the wanted note comes earlier.
    for (size_t i = 0; i < notes.size(); ++i) {
      const json& item = checked_note(notes[i], i);
      if (!item.contains("name") || !item.contains("content"))
        throw std::runtime_error("note " + std::to_string(i + 1) + " lacks \"name\" or \"content\"");
      names.push_back(item["name"]);
      contents.push_back(item["content"]);
    }
    for (const auto& name : names)
      if (name == note) return CommandResult{kDone, std::move(names), std::move(contents)};
    return CommandResult{kNoSuchEntry};
  });
  // Only failures are logged; kNoSuchFile and kNoSuchEntry return without a log entry.
  if (result.status == kFailed) prefs::log_py("HJFBDSUFGYKF", "HERE: " + result.failure);
  return result;
}

CommandResult note::push(const json& file, const json& note, const json& val) {
  return with_item_file(folder_of_notes(), file, [&](const std::string& path) {
    json notes = read_notes(path);
    // push appends even when a note of that name exists, so names can repeat; clear then removes
    // only the first of them.
    notes.push_back({{"name", note}, {"content", val}});
    write_document(path, notes);
    return done();
  });
}

CommandResult note::clear(const json& file, const json& note) {
  return with_item_file(folder_of_notes(), file, [&](const std::string& path) {
    json notes = read_notes(path);
    for (size_t i = 0; i < notes.size(); ++i) {
      const json& item = checked_note(notes[i], i);
      // A note without a name compares as null, so a null note argument clears the first unnamed
      // note.
      const json name = item.contains("name") ? item["name"] : json(nullptr);
      if (name == note) {
        // Only the first match is erased, and the file is rewritten only when something was
        // removed.
        notes.erase(i);
        write_document(path, notes);
        return done();
      }
    }
    return CommandResult{kNoSuchEntry};
  });
}

CommandResult note::delete_file(const json& file) { return delete_item(folder_of_notes(), file); }
CommandResult note::clearAll(const json& file) { return empty_item(folder_of_notes(), file); }

CommandResult dict::pull(const json& file) {
  return with_item_file(folder_of_words(), file, [](const std::string& path) { return done(read_words(path)); });
}

CommandResult dict::push(const json& file, const json& name, const json& disc) {
  return with_item_file(folder_of_words(), file, [&](const std::string& path) {
    json words = read_words(path);
    checked_dictionary(words)[mapping_key(name)] = disc;  // an existing word keeps its place
    write_document(path, words);
    return done();
  });
}

CommandResult dict::clear(const json& file, const json& word) {
  return with_item_file(folder_of_words(), file, [&](const std::string& path) {
    json words = read_words(path);
    const std::string key = mapping_key(word);
    json& dictionary = checked_dictionary(words);
    // A word whose value is the empty text counts as cleared already and gives kNoSuchEntry.
    // Clearing keeps the key with an empty value instead of removing it.
    if (!dictionary.contains(key) || dictionary[key] == "") return CommandResult{kNoSuchEntry};
    dictionary[key] = "";
    write_document(path, words);
    return done();
  });
}

CommandResult dict::clearAll(const json& file) { return empty_item(folder_of_words(), file); }
CommandResult dict::delete_file(const json& file) { return delete_item(folder_of_words(), file); }

CommandResult sys::clossApp() {
  // The window is asked to close and page::flush is given 500 ms, then all C streams are flushed
  // before the process ends.
  page::closewindow();
  page::flush(std::chrono::milliseconds(500));
  std::fflush(nullptr);
  // Straight out: static destructors must not run under threads still serving calls.
  ::_exit(0);
}

}  // namespace idecmds_class

namespace {

// A registered command. The class and name are matched against the page's request. parameters
// serves only the argument count check and its message. run calls the function with the arguments
// in order.
struct Command {
  const char* class_name;
  const char* name;
  std::vector<const char*> parameters;
  std::function<CommandResult(const Arguments&)> run;
};

// Expands the arguments by position, so for a three-parameter command args[0], args[1] and args[2]
// become its parameters. idecmds must check first that exactly that many are given.
template <typename... Params, size_t... I>
CommandResult run_positional(CommandResult (*command)(Params...), const Arguments& args, std::index_sequence<I...>) {
  return command(args[I]...);
}

template <typename... Params>
Command command(const char* class_name, const char* name, CommandResult (*run)(Params...),
                std::vector<const char*> parameters) {
  // A list whose length differs from the function's arity throws logic_error while the table is
  // built on first use, instead of letting run index past the arguments.
  if (parameters.size() != sizeof...(Params)) throw std::logic_error(std::string("parameter list of ") + name);
  return {class_name, name, std::move(parameters), [run](const Arguments& args) {
            return run_positional(run, args, std::index_sequence_for<Params...>{});
          }};
}

const std::vector<Command>& command_set() {
  using namespace idecmds_class;
  // Built once, on the first lookup; static initialisation of a local is thread-safe.
  static const std::vector<Command> commands = {
      command("note", "pull", note::pull, {"file", "note"}),
      command("note", "push", note::push, {"file", "note", "val"}),
      command("note", "clear", note::clear, {"file", "note"}),
      command("note", "delete", note::delete_file, {"file"}),
      command("note", "clearAll", note::clearAll, {"file"}),
      command("dict", "pull", dict::pull, {"file"}),
      command("dict", "push", dict::push, {"file", "name", "disc"}),
      command("dict", "clear", dict::clear, {"file", "word"}),
      command("dict", "clearAll", dict::clearAll, {"file"}),
      command("dict", "delete", dict::delete_file, {"file"}),
      command("sys", "clossApp", sys::clossApp, {}),
  };
  return commands;
}

// A class counts as known when any entry has it, and an unknown class and an unknown command of a
// known class throw CallError with different messages. method is compared as JSON, so a non-text
// method matches no command.
const Command& find_command(const json& inner, const json& method) {
  const auto& commands = command_set();
  if (!inner.is_string()) throw CallError("idecmds_class has no class " + inner.dump());
  bool class_found = false;
  for (const auto& candidate : commands) {
    if (inner != candidate.class_name) continue;
    class_found = true;
    if (method == candidate.name) return candidate;
  }
  if (!class_found) throw CallError("idecmds_class has no class " + inner.dump());
  throw CallError("class " + inner.dump() + " has no command " + method.dump());
}

// Starting from 1, the names file, note and val give 'note' and 'val'; starting from 0 they give
// 'file', 'note', and 'val'. It is called only with from below the size.
std::string quoted_list(const std::vector<const char*>& names, size_t from) {
  std::string out;
  const size_t count = names.size() - from;
  for (size_t i = from; i < names.size(); ++i) {
    if (i > from) out += (i + 1 == names.size()) ? (count > 2 ? ", and " : " and ") : ", ";
    out += std::string("'") + names[i] + "'";
  }
  return out;
}

// Worded the way a scripting runtime words the same mistake.
std::string argument_count_failure(const Command& command, size_t given) {
  // dict push given one argument yields "push() missing 2 required positional arguments: 'name'
  // and 'disc'"; note delete given two yields "delete() takes 1 positional argument but 2 were
  // given".
  const size_t wanted = command.parameters.size();
  const std::string name = std::string(command.name) + "()";
  if (given < wanted) {
    const size_t missing = wanted - given;
    return name + " missing " + std::to_string(missing) + " required positional argument" + (missing == 1 ? "" : "s") +
           ": " + quoted_list(command.parameters, given);
  }
  return name + " takes " + std::to_string(wanted) + " positional argument" + (wanted == 1 ? "" : "s") + " but " +
         std::to_string(given) + (given == 1 ? " was" : " were") + " given";
}

json reply(const CommandResult& result) {
  switch (result.status) {
    // kDone replies 1 with a and b, kFailed replies 3 with the text as e, and any other status
    // replies only its own number.
    case kDone: return {{"success", 1}, {"a", result.a}, {"b", result.b}};
    case kFailed: return {{"success", 3}, {"e", result.failure}};
    default: return {{"success", static_cast<int>(result.status)}};
  }
}

}  // namespace

json idecmds(const json& inner, const json& method, const Arguments& rest) {
  const Command& command = find_command(inner, method);
  // A wrong count is logged and answered as a failure reply instead of being thrown, unlike an
  // unknown class or command.
  if (rest.size() != command.parameters.size()) {
    const std::string failure = argument_count_failure(command, rest.size());
    prefs::log_py("dywrwm", failure);
    return reply({kFailed, nullptr, nullptr, failure});
  }
  return reply(command.run(rest));
}

}  // namespace quorvel::notes
