// Feeds arbitrary bytes to the High Score reader and checks what the game
// relies on when it shows and rewrites a table: a printable stored file
// name, at most ten entries, only printable names of up to 30 characters,
// scores in ascending order within the score limit, and a table that the
// writer turns into bytes that read back as the same table. The reader runs
// twice: once for the level the header names, so the fuzzer reaches the
// entries without first having to guess a file name and a fingerprint.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "play/high_scores.h"

namespace {

using namespace morv;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

void CheckTable(const DecodedTable& decoded) {
  const HighScoreTable& table = decoded.table;
  if (decoded.source != TableSource::kStored) Check(table.empty(), "no table unless it is the level's own");
  for (char c : decoded.storedName) Check(c >= 32 && c <= 126, "printable stored file name");
  Check(table.size() <= high_score_format::kMaxEntries, "ten entries at most");
  for (std::size_t p = 0; p < table.size(); ++p) {
    Check(table[p].name.size() <= high_score_format::kNameSize, "name of 30 characters at most");
    for (char c : table[p].name) Check(c >= 32 && c <= 126, "printable name");
    Check(table[p].score >= 0 && table[p].score <= kMaxScore, "score within the limit");
    Check(p == 0 || table[p - 1].score <= table[p].score, "scores in ascending order");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  DecodedTable first = DecodeHighScores(bytes, "LEVEL1", 0);
  CheckTable(first);
  DecodedTable own = DecodeHighScores(bytes, first.storedName, first.storedFingerprint);
  CheckTable(own);
  if (own.source != TableSource::kStored || own.storedName.size() > high_score_format::kMaxFileName) return 0;
  Random random(size);
  std::vector<std::uint8_t> again = EncodeHighScores(own.table, own.storedName, own.storedFingerprint, random);
  Check(again.size() == high_score_format::kRecordSize * (own.table.size() + 1), "one record per entry");
  DecodedTable reread = DecodeHighScores(again, own.storedName, own.storedFingerprint);
  Check(reread.source == TableSource::kStored && reread.table == own.table, "re-encoded table reads back");
  return 0;
}
