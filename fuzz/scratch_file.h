// The scratch folder of a fuzz target: made once per process, removed with
// what is in it when the process ends normally, so that runs leave nothing
// behind. A scratch file that cannot be written stops the target at once: a
// target that goes on without its file would fuzz nothing and report success.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

class ScratchFolder {
 public:
  static const ScratchFolder& Get() {
    // Never destroyed: the removal at exit still needs the path.
    static const ScratchFolder* const folder = new ScratchFolder;
    return *folder;
  }

  /// Full path of a file in the folder.
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

  /// Writes the bytes as the whole file; traps when that fails.
  void Write(const std::string& name, const std::string& bytes) const {
    std::FILE* file = std::fopen(Path(name).c_str(), "wb");
    if (file == nullptr) Stop("cannot open", name);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) Stop("cannot write", name);
  }

 private:
  ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/gaibu-fuzz.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) Stop("cannot make a scratch folder like", pattern);
    path_ = pattern;
    std::atexit([] { Get().Remove(); });
  }

  void Remove() const {
    if (DIR* dir = ::opendir(path_.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") ::unlink(Path(name).c_str());
      }
      ::closedir(dir);
    }
    ::rmdir(path_.c_str());
  }

  [[noreturn]] static void Stop(const char* what, const std::string& name) {
    std::fprintf(stderr, "fuzz target: %s %s\n", what, name.c_str());
    __builtin_trap();
  }

  std::string path_;
};

}  // namespace fuzz
