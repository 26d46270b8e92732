/*
 * Runs 40 dict pushes and 40 note pushes on 80 threads at once, each against one shared file, and
 * checks that no write is lost.
 */
#include <thread>
#include <vector>

#include "notes_fixture.h"

namespace quorvel::notes::testing {
namespace {

using quorvel::testing::write_file;

TEST_F(NotesTest, FortyConcurrentPushesToOneFileLoseNothing) {
  write_file(dict_path("d"), "");
  write_file(note_path("n"), "");
  std::vector<std::thread> pushers;
  // Slots 0–39 are dict replies and 40–79 note replies; each thread writes only its own slot, so
  // the vector needs no lock.
  std::vector<json> replies(80);
  for (int i = 0; i < 40; ++i) {
    pushers.emplace_back([&, i] { replies[i] = run("dict", "push", {"d", "word" + std::to_string(i), i}); });
    pushers.emplace_back([&, i] { replies[40 + i] = run("note", "push", {"n", "note" + std::to_string(i), i}); });
  }
  for (auto& pusher : pushers) pusher.join();
  for (const auto& reply : replies) EXPECT_EQ(reply["success"], 1);
  const json words = run("dict", "pull", {"d"})["a"];
  ASSERT_EQ(words.size(), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(words.at("word" + std::to_string(i)), i);
  // A pull that finds its name answers every note's content, so all 40 come back.
  const json notes = run("note", "pull", {"n", "note0"});
  ASSERT_EQ(notes["success"], 1);
  std::vector<int> contents = notes["b"];
  // The order of appends depends on thread timing, so contents are sorted before comparing.
  std::sort(contents.begin(), contents.end());
  for (int i = 0; i < 40; ++i) EXPECT_EQ(contents[i], i);
}

}  // namespace
}  // namespace quorvel::notes::testing
