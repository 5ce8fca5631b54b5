// The real Updater.exe in a scratch installation folder per case, driven by window messages; its
// list, count and status lines, the files on disk and the update library's log tell what it did.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "updater_process.h"

namespace {

constexpr int kCount = 1001;
constexpr int kStatus = 1002;
constexpr int kAboutCommand = 16;

constexpr char kStartLine[] = "Copying new files...";
constexpr char kNoUpdateLine[] = "No Update found.";
constexpr char kRegisteringLine[] = "Updating File Locations.";
constexpr char kCompleteLine[] = "Update complete.";
constexpr char kDoneStatus[] = "Click on OK to continue.";
constexpr char kErrorPrefix[] = "Error copying file: ";
constexpr char kLog[] = "qelupd.log";
constexpr char kProgramRan[] = "gridhub-ran.txt";
// What the installation holds before the update: the updater, its library and the product.
const std::vector<std::string> kShippedFiles = {"Gridhub.exe", "Updater.exe", "qelupd.dll"};
// The longest path the updater forms.
constexpr size_t kLongestPath = 255;

std::string BinFolder() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string file(path, length);
    return file.substr(0, file.find_last_of('\\'));
}

std::string CaseName() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

class UpdaterCase : public ::testing::Test {
  protected:
    UpdaterCase() : folder_(CaseName()) {
        for (const auto& file : kShippedFiles) folder_.CopyIn(BinFolder() + "\\" + file, file);
    }
    // What a failed case leaves stays for a look.
    void TearDown() override {
        if (!HasFailure()) folder_.Remove();
    }

    // The "set" lines of the library's log as "name<TAB>path", sorted, after checking that the
    // log holds one whole block for this installation.
    std::vector<std::string> Registrations() const {
        std::vector<std::string> lines = SplitLines(folder_.Read(kLog));
        std::vector<std::string> registrations;
        if (lines.size() < 2) {
            ADD_FAILURE() << "no block in the library's log";
            return registrations;
        }
        EXPECT_EQ(lines.front(), "init\t" + folder_.PathOf("update") + "\tRallox Update");
        EXPECT_EQ(lines.back(), "term");
        for (size_t i = 1; i + 1 < lines.size(); ++i) {
            EXPECT_EQ(lines[i].rfind("set\t", 0), 0u) << lines[i];
            registrations.push_back(lines[i].substr(4));
        }
        return Sorted(registrations);
    }

    // "name<TAB>path" for files registered under their path relative to the installation.
    std::vector<std::string> Registered(std::vector<std::string> names) const {
        std::vector<std::string> registrations;
        for (const auto& name : names) registrations.push_back(name + "\t" + folder_.PathOf(name));
        return Sorted(registrations);
    }

    // The list lines of a run that copied something: the first line, one line per entry in the
    // order the folder search gives (compared sorted), and the two closing lines.
    void ExpectCopyLines(const std::vector<std::string>& lines,
                         const std::vector<std::string>& entryLines) const {
        ASSERT_EQ(lines.size(), entryLines.size() + 3) << ::testing::PrintToString(lines);
        EXPECT_EQ(lines.front(), kStartLine);
        EXPECT_EQ(Sorted({lines.begin() + 1, lines.end() - 2}), Sorted(entryLines));
        EXPECT_EQ(lines[lines.size() - 2], kRegisteringLine);
        EXPECT_EQ(lines.back(), kCompleteLine);
    }

    std::string Error(const std::string& relative) const {
        return kErrorPrefix + folder_.PathOf(relative).substr(0, kLongestPath);
    }

    ScratchFolder folder_;
};

// Nothing to install: the library is never called.
struct NoUpdateCase {
    const char* name;
    std::function<void(const ScratchFolder&)> prepare;
    std::vector<std::string> updateFilesAfter;
};

class UpdaterNoUpdate : public UpdaterCase, public ::testing::WithParamInterface<NoUpdateCase> {};

TEST_P(UpdaterNoUpdate, ReportsNoUpdateAndCallsNoLibrary) {
    GetParam().prepare(folder_);
    UpdaterProcess updater(folder_.Path());
    ASSERT_TRUE(updater.WaitUntilDone());
    EXPECT_EQ(updater.ListLines(), (std::vector<std::string>{kStartLine, kNoUpdateLine}));
    EXPECT_EQ(updater.ControlText(kStatus), kDoneStatus);
    EXPECT_EQ(updater.ControlText(kCount), "");
    EXPECT_FALSE(folder_.Exists(kLog));
    EXPECT_EQ(folder_.Files("update"), GetParam().updateFilesAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UpdaterNoUpdate,
    ::testing::Values(NoUpdateCase{"Missing", [](const ScratchFolder&) {}, {}},
                      NoUpdateCase{
                          "Empty", [](const ScratchFolder& f) { f.MakeFolder("update"); }, {}},
                      NoUpdateCase{"OnlyDotEntries",
                                   [](const ScratchFolder& f) {
                                       f.Put("update\\.settings", "s");
                                       f.Put("update\\.cache\\x", "x");
                                   },
                                   {"update\\.cache\\x", "update\\.settings"}}),
    [](const auto& info) { return std::string(info.param.name); });

using UpdaterInstall = UpdaterCase;

TEST_F(UpdaterInstall, NestedTreeLandsAndOnlyEmptiedUpdateFoldersGo) {
    folder_.Put("update\\A\\B\\f", "f new");
    folder_.Put("update\\A\\h", "h new");
    folder_.Put("update\\g", "g new");
    folder_.MakeFolder("update\\E");
    folder_.Put("A\\old", "kept");
    UpdaterProcess updater(folder_.Path());
    ASSERT_TRUE(updater.WaitUntilDone());

    ExpectCopyLines(updater.ListLines(),
                    {folder_.PathOf("A\\B\\f"), folder_.PathOf("A\\h"), folder_.PathOf("g")});
    EXPECT_EQ(updater.ControlText(kCount), "3");
    EXPECT_EQ(updater.ControlText(kStatus), kDoneStatus);
    EXPECT_EQ(folder_.Read("A\\B\\f"), "f new");
    EXPECT_EQ(folder_.Read("A\\h"), "h new");
    EXPECT_EQ(folder_.Read("g"), "g new");
    EXPECT_EQ(folder_.Read("A\\old"), "kept");
    EXPECT_TRUE(folder_.IsFolder("E"));
    EXPECT_FALSE(folder_.Exists("update\\A"));
    EXPECT_FALSE(folder_.Exists("update\\E"));
    EXPECT_TRUE(folder_.IsFolder("update"));

    // Top-level files under their bare name, deeper ones under their relative path.
    EXPECT_EQ(Registrations(), Registered({"Gridhub.exe", "Updater.exe", "qelupd.dll", "g", "A\\h",
                                           "A\\old", "A\\B\\f"}));
}

TEST_F(UpdaterInstall, ReadOnlyTargetIsReplaced) {
    folder_.Put("r.txt", "old");
    folder_.MakeReadOnly("r.txt");
    folder_.Put("update\\r.txt", "new");
    folder_.MakeReadOnly("update\\r.txt");
    UpdaterProcess updater(folder_.Path());
    ASSERT_TRUE(updater.WaitUntilDone());

    ExpectCopyLines(updater.ListLines(), {folder_.PathOf("r.txt")});
    EXPECT_EQ(folder_.Read("r.txt"), "new");
    EXPECT_FALSE(folder_.Exists("update\\r.txt"));
    EXPECT_EQ(updater.ControlText(kCount), "1");
}

TEST_F(UpdaterInstall, DotEntriesAreNeitherCopiedNorRegistered) {
    folder_.Put("update\\.settings", "s");
    folder_.Put("update\\.cache\\x", "x");
    folder_.Put("update\\k", "k");
    folder_.Put(".old", "o");
    folder_.Put(".state\\y", "y");
    folder_.Put("D\\.z", "z");
    folder_.Put("D\\w", "w");
    UpdaterProcess updater(folder_.Path());
    ASSERT_TRUE(updater.WaitUntilDone());

    ExpectCopyLines(updater.ListLines(), {folder_.PathOf("k")});
    EXPECT_EQ(updater.ControlText(kCount), "1");
    EXPECT_EQ(folder_.Files("update"),
              (std::vector<std::string>{"update\\.cache\\x", "update\\.settings"}));
    EXPECT_FALSE(folder_.Exists(".settings"));
    EXPECT_FALSE(folder_.Exists(".cache"));
    EXPECT_EQ(Registrations(),
              Registered({"Gridhub.exe", "Updater.exe", "qelupd.dll", "k", "D\\w"}));
}

// Sources that another program holds open make every copy attempt fail. A new updater under a
// longer name and in another case is still the updater's own file, dropped without a word; the
// near miss "Updater.ex" is not.
TEST_F(UpdaterInstall, FailedCopiesStayAndOnlyANewUpdaterIsDroppedSilently) {
    folder_.Put("update\\updater.exe.new", "new updater");
    folder_.Put("update\\Updater.ex", "not the updater");
    folder_.Put("update\\ok.txt", "ok");
    // Deleting stays allowed: the file goes once the last holder lets go.
    HeldFile newUpdater(folder_, "update\\updater.exe.new", FILE_SHARE_DELETE);
    HeldFile nearMiss(folder_, "update\\Updater.ex", 0);
    UpdaterProcess updater(folder_.Path());
    ASSERT_TRUE(updater.WaitUntilDone());
    newUpdater.Release();
    nearMiss.Release();

    ExpectCopyLines(updater.ListLines(), {folder_.PathOf("ok.txt"), Error("Updater.ex")});
    EXPECT_EQ(updater.ControlText(kCount), "1");
    EXPECT_FALSE(folder_.Exists("updater.exe.new"));
    EXPECT_FALSE(folder_.Exists("Updater.ex"));
    EXPECT_EQ(folder_.Files("update"), (std::vector<std::string>{"update\\Updater.ex"}));
    EXPECT_EQ(folder_.Read("update\\Updater.ex"), "not the updater");
    // Files left in the update folder are registered like those of any first-level folder; the
    // dropped updater was still there then, waiting for its holder to let go.
    EXPECT_EQ(Registrations(), Registered({"Gridhub.exe", "Updater.exe", "qelupd.dll", "ok.txt",
                                           "update\\Updater.ex", "update\\updater.exe.new"}));
}

// Paths are formed into 256-character texts: an entry whose path does not fit is reported with
// as much of its path as fits and left where it is, and the run goes on.
TEST_F(UpdaterInstall, EntriesWhosePathsDoNotFitAreReportedAndSkipped) {
    const size_t room = kLongestPath - folder_.Path().size() - 1;
    const std::string longest(room, 'a');
    const std::string tooLong(room + 1, 'b');
    const std::string deepFolder(room - 20, 'c');
    const std::string deepPath = deepFolder + "\\" + std::string(40, 'd');
    folder_.Put("update\\" + longest, "fits");
    folder_.Put("update\\" + tooLong, "too long");
    folder_.Put("update\\" + deepPath + "\\f", "too deep");
    folder_.Put("update\\g", "g");
    UpdaterProcess updater(folder_.Path());
    ASSERT_TRUE(updater.WaitUntilDone());

    ASSERT_EQ(folder_.PathOf(longest).size(), kLongestPath);
    ExpectCopyLines(updater.ListLines(), {folder_.PathOf(longest), folder_.PathOf("g"),
                                          Error(tooLong), Error(deepPath)});
    EXPECT_EQ(updater.ControlText(kCount), "2");
    EXPECT_EQ(folder_.Read(longest), "fits");
    EXPECT_EQ(folder_.Read("update\\" + tooLong), "too long");
    EXPECT_FALSE(folder_.Exists(tooLong));
    EXPECT_TRUE(folder_.IsFolder(deepFolder));
    EXPECT_FALSE(folder_.Exists(deepPath));
    EXPECT_EQ(folder_.Read("update\\" + deepPath + "\\f"), "too deep");
    EXPECT_EQ(Registrations(),
              Registered({"Gridhub.exe", "Updater.exe", "qelupd.dll", longest, "g"}));
}

using UpdaterEnd = UpdaterCase;

// The running updater cannot replace its own file, so copying a new one keeps the worker busy
// through every attempt before the copy is dropped.
TEST_F(UpdaterEnd, OkStartsTheProgramOnlyOnceTheUpdateIsDone) {
    const std::string shippedUpdater = folder_.Read("Updater.exe");
    folder_.Put("update\\Updater.exe", "new updater");
    folder_.Put("update\\g", "g");
    UpdaterProcess updater(folder_.Path());
    ASSERT_NE(updater.Dialog(), nullptr);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(updater.Dialog(), WM_COMMAND, IDOK, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    if (updater.OkEnabled()) GTEST_SKIP() << "the update ended before OK could be sent early";
    DWORD status = 0;
    EXPECT_FALSE(updater.WaitForExit(0, &status)) << "OK before the end ended the updater";

    ASSERT_TRUE(updater.WaitUntilDone());
    ExpectCopyLines(updater.ListLines(), {folder_.PathOf("g")});
    EXPECT_EQ(folder_.Read("Updater.exe"), shippedUpdater);
    EXPECT_FALSE(folder_.Exists("update\\Updater.exe"));
    EXPECT_FALSE(folder_.Exists(kProgramRan));
    PostMessageA(updater.Dialog(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(updater.Dialog(), IDOK)));
    ASSERT_TRUE(updater.WaitForExit(10000, &status));
    EXPECT_EQ(status, 0u);
    EXPECT_TRUE(PollUntil(10000, [&] { return folder_.Exists(kProgramRan); }));
}

struct CancelCase {
    const char* name;
    UINT message;
    WPARAM wParam;
};

class UpdaterCancel : public UpdaterCase, public ::testing::WithParamInterface<CancelCase> {};

// Cancelling ends the program at once, even while the worker is still copying.
TEST_P(UpdaterCancel, EndsAtOnceWithoutStartingTheProgram) {
    // Every attempt to copy onto a folder fails, which keeps the worker busy for a while.
    folder_.Put("update\\blocked", "b");
    folder_.MakeFolder("blocked");
    UpdaterProcess updater(folder_.Path());
    ASSERT_NE(updater.Dialog(), nullptr);
    PostMessageA(updater.Dialog(), GetParam().message, GetParam().wParam, 0);
    DWORD status = 0;
    DWORD t0 = GetTickCount();
    ASSERT_TRUE(updater.WaitForExit(5000, &status));
    fprintf(stderr, "exit took %lu ms\n", GetTickCount() - t0);
    // A started program would have been created before the updater ended.
    EXPECT_FALSE(PollUntil(1000, [&] { return folder_.Exists(kProgramRan); }));
}

INSTANTIATE_TEST_SUITE_P(Ways, UpdaterCancel,
                         ::testing::Values(CancelCase{"EscapeOrCancel", WM_COMMAND, IDCANCEL},
                                           CancelCase{"CloseBox", WM_SYSCOMMAND, SC_CLOSE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdaterEnd, SystemMenuCommandShowsTheAboutBox) {
    UpdaterProcess updater(folder_.Path());
    ASSERT_TRUE(updater.WaitUntilDone());
    PostMessageA(updater.Dialog(), WM_SYSCOMMAND, kAboutCommand, 0);
    HWND about = updater.WaitForWindow("About Updater");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(PollUntil(5000, [&] {
        return FindWindowExA(about, nullptr, "Static", "Updater Version 1.0") != nullptr;
    }));
    PostMessageA(about, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(PollUntil(5000, [&] { return !IsWindow(about); }));
    EXPECT_TRUE(IsWindow(updater.Dialog()));
}

}  // namespace
