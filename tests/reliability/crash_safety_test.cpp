// The host is killed with SIGKILL at random moments while a page streams
// writes to the settings, the key bindings, a note file, a dictionary and a
// note saved whole. After each kill every file must parse and hold every write
// that was acknowledged (the one write in flight may or may not be there), and
// the host must start again in the same home and serve.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/path_join.h"
#include "prefs/data_file.h"
#include "reliability/yaml_probe.h"
#include "support/host_process.h"
#include "support/temp_home.h"

namespace quorvel::testing {
namespace {

constexpr int kRounds = 15;

enum class Write { setting, key, note, word, whole_note };
constexpr Write kCycle[] = {Write::setting, Write::key, Write::note, Write::word, Write::whole_note};

std::string whole_note_text(long long v) { return "whole note, version " + std::to_string(v) + "\n"; }

// What the files must hold: every acknowledged write, in order.
struct Ledger {
  long long setting = 0;
  std::vector<std::string> keys, notes, words;
  std::string whole_note;
  bool operator==(const Ledger&) const = default;
};

// The one write sent whose reply never came.
struct InFlight {
  Write kind;
  long long value;
};

struct Request {
  std::string op;
  json args, reply;
};

Request request_for(Write kind, long long v) {
  const std::string n = std::to_string(v);
  const json pushed = {{"success", 1}, {"a", ""}, {"b", nullptr}};
  switch (kind) {
    case Write::setting: return {"jsonmanager", {"s", "crash", "v", v}, {{"success", true}}};
    case Write::key: return {"addKey", {"k" + n, "Alt-" + n, "command " + n}, nullptr};
    case Write::note: return {"idecmds", {"note", "push", "stream", "n" + n, "content " + n}, pushed};
    case Write::word: return {"idecmds", {"dict", "push", "stream", "w" + n, "description " + n}, pushed};
    case Write::whole_note: return {"saveNote", {"whole", whole_note_text(v)}, {{"success", true}}};
  }
  throw std::logic_error("no such write");
}

void acknowledge(Write kind, long long v, Ledger& ledger) {
  const std::string n = std::to_string(v);
  switch (kind) {
    case Write::setting: ledger.setting = v; return;
    case Write::key: ledger.keys.push_back("k" + n); return;
    case Write::note: ledger.notes.push_back("n" + n); return;
    case Write::word: ledger.words.push_back("w" + n); return;
    case Write::whole_note: ledger.whole_note = whole_note_text(v); return;
  }
}

// names equal to acknowledged, or to acknowledged plus the write in flight;
// the ledger then takes on what landed.
void expect_old_or_new(const std::vector<std::string>& names, std::vector<std::string>& acknowledged,
                       const std::optional<std::string>& in_flight, const char* what) {
  std::vector<std::string> with_new = acknowledged;
  if (in_flight) with_new.push_back(*in_flight);
  if (names == with_new) {
    acknowledged = with_new;
    return;
  }
  EXPECT_EQ(names, acknowledged) << what;
}

std::vector<std::string> member_names(const json& object) {
  std::vector<std::string> names;
  for (const auto& [name, value] : object.items()) names.push_back(name);
  return names;
}

// The temporary files that writes leave beside their target when killed
// between creating and renaming them: ".<name>.XXXXXX".
std::vector<std::string> leftover_temporaries(const AppPaths& paths) {
  std::vector<std::string> found;
  for (const auto* folder : {&paths.DAFOLDER, &paths.NFOLDER, &paths.DFOLDER})
    for (const auto& entry : std::filesystem::directory_iterator(*folder))
      if (entry.path().filename().string().front() == '.') found.push_back(entry.path().string());
  return found;
}

class CrashSafety : public ::testing::Test {
 protected:
  CrashSafety() {
    json settings = json::parse(read_file(settings_path()));
    settings["crash"] = {{"v", 0}};
    write_file(settings_path(), prefs::data_file_text(settings));
    write_file(join_path(home.paths().NFOLDER, "stream"), "");
    write_file(join_path(home.paths().DFOLDER, "stream"), "");
    write_file(join_path(home.paths().NFOLDER, "whole"), "");
  }

  std::string settings_path() const { return join_path(home.paths().DAFOLDER, "settings.json"); }

  // Every file whole and holding the acknowledged writes; the ledger takes on
  // whether the write in flight landed.
  void check_files(Ledger& ledger, const std::optional<InFlight>& in_flight) {
    auto flying = [&](Write kind, const char* prefix) -> std::optional<std::string> {
      if (!in_flight || in_flight->kind != kind) return std::nullopt;
      return prefix + std::to_string(in_flight->value);
    };
    const json settings = json::parse(read_file(settings_path()));
    EXPECT_EQ(settings["app"], json({{"log", "all"}}));
    EXPECT_EQ(settings["terminal"], json({{"Shell", "auto"}}));
    const json stored = settings["crash"]["v"];
    if (in_flight && in_flight->kind == Write::setting && stored == in_flight->value) ledger.setting = in_flight->value;
    EXPECT_EQ(stored, ledger.setting);

    const json keybinds = json::parse(read_file(join_path(home.paths().DAFOLDER, "keybinds.json")));
    expect_old_or_new(member_names(keybinds), ledger.keys, flying(Write::key, "k"), "keybinds.json");

    const json notes = parse_yaml_file(join_path(home.paths().NFOLDER, "stream"));
    std::vector<std::string> note_names;
    if (!notes.is_null()) {
      ASSERT_TRUE(notes.is_array()) << notes.dump();
      for (const auto& note : notes) {
        const std::string name = note.at("name");
        EXPECT_EQ(note.at("content"), "content " + name.substr(1));
        note_names.push_back(name);
      }
    }
    expect_old_or_new(note_names, ledger.notes, flying(Write::note, "n"), "note file");

    const json words = parse_yaml_file(join_path(home.paths().DFOLDER, "stream"));
    std::vector<std::string> word_names;
    if (!words.is_null()) {
      ASSERT_TRUE(words.is_object()) << words.dump();
      for (const auto& [word, description] : words.items()) {
        EXPECT_EQ(description, "description " + word.substr(1));
        word_names.push_back(word);
      }
    }
    expect_old_or_new(word_names, ledger.words, flying(Write::word, "w"), "dictionary");

    const std::string whole = read_file(join_path(home.paths().NFOLDER, "whole"));
    if (in_flight && in_flight->kind == Write::whole_note && whole == whole_note_text(in_flight->value))
      ledger.whole_note = whole;
    EXPECT_EQ(whole, ledger.whole_note);
  }

  // A fresh host in the same home answers from the files as they are.
  void expect_serving(const Ledger& ledger) {
    HostProcess host(home.home());
    BridgeClient page(host);
    EXPECT_EQ(page.value("jsonmanager", {"g", "crash", "v"}), ledger.setting);
    EXPECT_EQ(member_names(page.value("getKeybinds")), ledger.keys);
    EXPECT_EQ(page.value("idecmds", {"dict", "pull", "stream"})["a"].size(), ledger.words.size());
    EXPECT_EQ(page.value("listNotes")["success"], true);
  }

  TempHome home;
};

TEST_F(CrashSafety, KilledMidWriteTheFilesHoldTheOldOrTheNewContent) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_ms(5, 200);
  Ledger ledger;
  long long v = 0;
  int landed_in_flight = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::optional<InFlight> in_flight;
    {
      HostProcess host(home.home());
      BridgeClient page(host);
      std::jthread killer([pid = host.pid(), delay = delay_ms(random)] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        ::kill(pid, SIGKILL);
      });
      for (;;) {
        const Write kind = kCycle[++v % std::size(kCycle)];
        const Request request = request_for(kind, v);
        json reply;
        try {
          reply = page.call(request.op, request.args);
        } catch (const std::exception&) {
          in_flight = InFlight{kind, v};  // the host died before replying
          break;
        }
        ASSERT_EQ(reply["ok"], true) << reply.dump();
        ASSERT_EQ(reply["value"], request.reply) << request.op;
        acknowledge(kind, v, ledger);
      }
      killer.join();
      ASSERT_EQ(host.wait_for_exit(10000), 128 + SIGKILL);
    }
    const Ledger acknowledged = ledger;
    check_files(ledger, in_flight);
    if (ledger != acknowledged) ++landed_in_flight;
    expect_serving(ledger);
  }
  const auto leftovers = leftover_temporaries(home.paths());
  std::cout << "crash safety: " << kRounds << " kills after " << v << " writes; " << landed_in_flight
            << " unacknowledged writes landed; " << leftovers.size() << " temporary files left\n";
  for (const auto& path : leftovers) std::cout << "  left: " << path << "\n";
}

}  // namespace
}  // namespace quorvel::testing
