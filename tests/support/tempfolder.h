// A fresh host folder for one test, removed with everything in it afterwards.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class TempFolder {
  public:
    // mkdtemp writes the final name into its argument, so the pattern is copied to a writable
    // buffer with a closing zero. If it fails, path_ stays empty.
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dorvin-test-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path_ = buf.data();
    }
    ~TempFolder() {
        // The error_code overload reports failure without a filesystem exception, which must not
        // leave a destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    static std::vector<unsigned char> Read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        // A file that cannot be opened gives an empty vector, the same as an empty file.
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::string& file, const std::vector<unsigned char>& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Names of the files in a folder, sorted.
    static std::vector<std::string> List(const std::string& dir) {
        std::vector<std::string> names;
        // With an error code, a folder that cannot be opened gives an empty list.
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(dir, ec))
            names.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting makes lists comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::string path_;
};
