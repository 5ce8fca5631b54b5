// Stand-in browsers for the help-page opener: copies of the command recorder, registered for
// URLs, for HTML files or as the http command, with every touched class key put back afterwards.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A copy of the command recorder under the given file name in this process's scratch folder.
std::string recorderCopy(const std::string& fileName);
// The command lines a recorder copy was started with, waiting up to timeoutMs for the first.
std::vector<std::string> recordedCommands(const std::string& recorder, unsigned timeoutMs);

// Sets the default values of class keys and restores what was there when it goes.
class ClassKeys {
  public:
    ClassKeys() = default;
    ClassKeys(const ClassKeys&) = delete;
    ClassKeys& operator=(const ClassKeys&) = delete;
    ~ClassKeys();

    void setDefault(const std::string& path, const std::string& value);
    void setValue(const std::string& path, const std::string& name, const std::string& value);
    // Removes the key's default value.
    void clearDefault(const std::string& path);

    // A URL scheme whose URLs the shell opens with the program.
    void registerUrlScheme(const std::string& scheme, const std::string& program);
    // The program the shell finds for ".html" files.
    void registerHtmlProgram(const std::string& program);

  private:
    struct Saved {
        std::string path;
        std::string name;
        bool existed;
        std::string value;
    };
    void save(const std::string& path, const std::string& name);
    std::vector<Saved> saved_;
};

// Temporary files of the help-page opener ("OB_" in the temporary folder).
std::vector<std::string> openerTemporaryFiles();
