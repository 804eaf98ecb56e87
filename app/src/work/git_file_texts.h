#pragma once
// A session's changed files as git has them: what the engine says an edit did can differ from
// what the file holds now (a later edit, a commit, a change made by hand), so where git can tell,
// a file's change is its text at HEAD beside its text in the working tree.
#include "app/src/model/session_changes.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace app {

// `records` (paths absolute or relative to `folder`) with each file git holds in `folder`'s work
// tree given its bytes at HEAD (empty when HEAD lacks it) and its bytes now (empty when it is
// gone), counted from their line diff; a file git shows unchanged (committed, or put back) is
// left out, and a file named by several records is given once. A file git ignores, one outside
// the tree, one that is no regular file or blob, or one larger than `limit` keeps what its
// records said; so does every file when `folder` is no work tree or git cannot say.
//
// The texts of all the files together take at most `budget` (texts_charge), in the order of the
// records, the files git holds first: a file whose texts would pass it is marked past the budget
// and is not read, and a record's own texts past it are let go. Blocking: a few git processes,
// whatever the number of files.
std::vector<FileTexts> with_git_texts(std::vector<FileTexts> records,
                                      const std::filesystem::path& folder, std::uint64_t limit,
                                      std::uint64_t budget = kChangesTextBudget);

}  // namespace app
