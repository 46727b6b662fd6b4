// Fuzz target: ZORSysReplacingFile on a folder of files, links and subfolders the input sets up.
//
// The input lays out a fresh folder (files, symbolic links to files, to folders, dangling,
// looping, chained; subfolders), names the path to write, then opens, writes chunks and commits
// or gives up. Whatever happens: no temporary file stays behind; a link stays a link with the
// same text; after a failure or without a commit every entry is as it was; after a commit the
// path reads back as the text written, and a replaced file keeps its permissions.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "FuzzFolder.h"
#include "ZORSystem.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& iWhat) {
  std::fprintf(stderr, "%s\n", iWhat.c_str());
  std::abort();
}

// Reads the input a byte at a time; zeros once it is used up.
struct Bytes {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t Next() { return at < size ? data[at++] : 0; }
  bool Done() const { return at >= size; }
};

const char* const kNames[] = {"a", "b", "link", "loop", "d", "d/x", "d/link", "dlink", "chain", ""};

// One entry of the folder as it stands: kind, link text or content, permissions.
struct Entry {
  char kind;
  std::string text;
  unsigned mode;
  bool operator==(const Entry&) const = default;
};

std::map<std::string, Entry> Snapshot(const fs::path& iRoot) {
  std::map<std::string, Entry> entries;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(iRoot, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const std::string name = it->path().lexically_relative(iRoot).string();
    struct stat st;
    if (lstat(it->path().c_str(), &st) != 0) continue;
    Entry e{'?', "", static_cast<unsigned>(st.st_mode & 07777)};
    if (S_ISLNK(st.st_mode)) {
      e.kind = 'l';
      e.text = fs::read_symlink(it->path(), ec).string();
    } else if (S_ISDIR(st.st_mode)) {
      e.kind = 'd';
    } else if (S_ISREG(st.st_mode)) {
      e.kind = 'f';
      std::ifstream in(it->path(), std::ios::binary);
      std::ostringstream content;
      content << in.rdbuf();
      e.text = content.str();
    }
    entries.emplace(name, e);
  }
  return entries;
}

std::string Describe(const std::map<std::string, Entry>& iEntries) {
  std::string text;
  for (const auto& [name, e] : iEntries)
    text += "  " + name + " " + e.kind + " " + std::to_string(e.mode) + " '" + e.text + "'\n";
  return text;
}

void SetUp(const fs::path& iRoot, Bytes& ioBytes) {
  std::error_code ec;
  fs::create_directory(iRoot / "d", ec);
  for (int n = ioBytes.Next() % 8; n > 0; --n) {
    const uint8_t what = ioBytes.Next();
    const fs::path at = iRoot / kNames[ioBytes.Next() % 9];
    if (fs::exists(fs::symlink_status(at, ec))) continue;
    switch (what % 6) {
      case 0:
      case 1:
        std::ofstream(at, std::ios::binary) << std::string(ioBytes.Next() % 5, 'o');
        chmod(at.c_str(), (what & 0x80) ? 0640 : 0600);
        break;
      case 2:  // to another name of the folder, maybe missing, maybe itself
        fs::create_symlink(kNames[ioBytes.Next() % 9], at, ec);
        break;
      case 3:  // absolute, to a file or to the folder d
        fs::create_symlink(iRoot / ((what & 0x80) ? "d" : "a"), at, ec);
        break;
      case 4:
        fs::create_directory(at, ec);
        break;
      case 5:  // into the parent: out of d and back
        fs::create_symlink("../a", at, ec);
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  const fs::path root = fuzzfolder::Get() / "r";
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directory(root, ec);
  Bytes bytes{iData, iSize};
  SetUp(root, bytes);
  const uint8_t pick = bytes.Next();
  std::string path = (root / kNames[pick % 10]).string();
  if (pick & 0x40) path += "/";
  if (pick & 0x80) path = fs::path(path).lexically_relative(fs::current_path(ec)).string();
  const auto before = Snapshot(root);
  const bool wasLink = fs::is_symlink(fs::symlink_status(path, ec));
  const ZORSysReplacingFile::Durability durability =
      (bytes.Next() % 16) == 0 ? ZORSysReplacingFile::Durability::Flushed
                               : ZORSysReplacingFile::Durability::Replaced;
  std::string written, error;
  bool committed = false;
  {
    ZORSysReplacingFile file{ZORUnicodeString(path), durability};
    bool open = SUCCEEDED(file.Open(error));
    while (open && !bytes.Done()) {
      const uint8_t op = bytes.Next();
      if (op < 0xf0) {
        const std::string chunk(1 + op % 7, static_cast<char>('A' + op % 26));
        if (FAILED(file.Write(chunk, error))) Fail("a write failed: " + error);
        written += chunk;
      } else if (op < 0xf8) {
        committed = SUCCEEDED(file.Commit(error));
        break;
      } else {
        break;  // the user gives up
      }
    }
  }
  const auto after = Snapshot(root);
  for (const auto& [name, e] : after)
    if (!before.count(name) && name.find(".XXXXXX") == std::string::npos &&
        fs::path(name).filename().string().starts_with("."))
      Fail("a temporary file stays behind: " + name + "\nbefore:\n" + Describe(before) +
           "after:\n" + Describe(after));
  if (!committed) {
    if (after != before)
      Fail("nothing was committed to " + path + ", yet the folder changed\nbefore:\n" +
           Describe(before) + "after:\n" + Describe(after));
    return 0;
  }
  if (wasLink && !fs::is_symlink(fs::symlink_status(path, ec)))
    Fail("the link " + path + " was replaced by a file\nbefore:\n" + Describe(before) + "after:\n" +
         Describe(after));
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  if (!in || content.str() != written)
    Fail(path + " does not read as what was committed\nbefore:\n" + Describe(before) + "after:\n" +
         Describe(after));
  for (const auto& [name, e] : before) {
    const auto it = after.find(name);
    if (it == after.end()) Fail(name + " is gone after a commit to " + path);
    if (e.kind == 'l' && it->second != e) Fail("the link " + name + " changed");
    if (e.kind == 'f' && it->second.mode != e.mode && it->second.text == written)
      Fail(name + " lost its permissions");
  }
  return 0;
}
