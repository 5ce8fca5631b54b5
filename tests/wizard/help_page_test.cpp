// Opening help pages in the browser: through the shell's URL handler, else the program for HTML
// files, else the registered http command. Stand-in browsers record how they were started.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "help_pages.h"
#include "shell_handlers.h"

namespace {

// Upper bound for the recorder that is expected to run; recordedCommands returns as soon as its
// log appears.
constexpr unsigned kStartMs = 15000;
// A scheme the shell cannot open, so the opener has to fall back.
constexpr const char* kUnopenableUrl = "ombrel-nohandler://help/f_volumecontrol.html";

// Each byte is cast to unsigned char before tolower, because passing a negative char is undefined.
std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Each test starts with the HTML program and the http command pointing at separate recorders.
// keys_ puts the registry back when the fixture is destroyed.
class HelpPageOpener : public ::testing::Test {
  protected:
    void SetUp() override {
        // Taken before any test step, so TearDown's comparison sees only what the test added or
        // removed.
        temporaryBefore_ = openerTemporaryFiles();
        // No fallback may take over unnoticed: each way has its own recorder.
        keys_.registerHtmlProgram(htmlProgram_);
        keys_.setDefault("http\\shell\\open\\command", httpCommand_);
        // Ensures no leftover key lets the shell open the unopenable scheme.
        keys_.clearDefault("ombrel-nohandler");
    }
    void TearDown() override {
        // Vector equality, so the same names must come back in the same order.
        EXPECT_EQ(openerTemporaryFiles(), temporaryBefore_) << "a temporary file was left behind";
    }

    ClassKeys keys_;
    // These run at fixture construction, before SetUp, so each test gets fresh copies with no
    // logs.
    const std::string urlHandler_ = recorderCopy("url_handler.exe");
    const std::string htmlProgram_ = recorderCopy("html_program.exe");
    const std::string httpCommand_ = recorderCopy("http_command.exe");
    std::vector<std::string> temporaryBefore_;
};

// With the scheme registered, only the URL handler should run. The HTML program gets 500 ms to
// show a late fallback, and the http command then gets 0 ms because that time has already passed.
TEST_F(HelpPageOpener, AUrlTheShellOpensGoesNoFurther) {
    keys_.registerUrlScheme("ombrel-test", urlHandler_);
    openInBrowser("ombrel-test://help/f_err_fdfailed.html");

    std::vector<std::string> commands = recordedCommands(urlHandler_, kStartMs);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_NE(commands[0].find("ombrel-test://help/f_err_fdfailed.html"), std::string::npos)
        << commands[0];
    EXPECT_TRUE(recordedCommands(htmlProgram_, 500).empty());
    EXPECT_TRUE(recordedCommands(httpCommand_, 0).empty());
}

TEST_F(HelpPageOpener, WithoutAUrlHandlerTheHtmlProgramGetsTheUrl) {
    openInBrowser(kUnopenableUrl);

    std::vector<std::string> commands = recordedCommands(htmlProgram_, kStartMs);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_NE(commands[0].find(kUnopenableUrl), std::string::npos) << commands[0];
    EXPECT_TRUE(recordedCommands(httpCommand_, 500).empty());
}

// name becomes the test's name, arguments follow the unquoted program path in the registry, and
// argumentsKept says whether they should survive.
struct HttpCommandCase {
    const char* name;
    std::string programName;
    std::string arguments;
    bool argumentsKept;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const HttpCommandCase& c, std::ostream* out) { *out << c.name; }

class HttpCommandFallback : public HelpPageOpener,
                            public ::testing::WithParamInterface<HttpCommandCase> {};

// The registered command is lower-cased; a Netscape program loses its arguments.
TEST_P(HttpCommandFallback, RunsTheLowerCasedCommandWithTheUrl) {
    const HttpCommandCase& c = GetParam();
    // Without the ".html" class the opener must skip the HTML program and go to the http command.
    keys_.clearDefault(".html");
    std::string program = recorderCopy(c.programName);
    keys_.setDefault("http\\shell\\open\\command", program + c.arguments);

    openInBrowser(kUnopenableUrl);

    std::vector<std::string> commands = recordedCommands(program, kStartMs);
    ASSERT_EQ(commands.size(), 1u);
    // For "other" the expected line is the lowered path plus " --new-window", then a space and the
    // URL. For the Netscape cases the path alone is lowered, followed by the URL.
    std::string expected =
        lowered(program + (c.argumentsKept ? c.arguments : "")) + " " + kUnopenableUrl;
    EXPECT_EQ(commands[0], expected);
}

// The three Netscape cases differ in the case of the name, and the last also has other arguments,
// so the match cannot rest on either.
INSTANTIATE_TEST_SUITE_P(
    Browsers, HttpCommandFallback,
    ::testing::Values(HttpCommandCase{"other", "Browser.EXE", " --New-Window", true},
                      HttpCommandCase{"netscape_upper", "NETSCAPE.EXE", " -h \"%1\"", false},
                      HttpCommandCase{"netscape_mixed", "NetScape.exe", " -h \"%1\"", false},
                      HttpCommandCase{"netscape_lower", "netscape.exe", " -remote x", false}),
    [](const ::testing::TestParamInfo<HttpCommandCase>& info) { return info.param.name; });

TEST_F(HelpPageOpener, WithNothingRegisteredNothingRuns) {
    keys_.clearDefault(".html");
    keys_.clearDefault("http\\shell\\open\\command");
    openInBrowser(kUnopenableUrl);
    // Waits a full second, since nothing is expected to appear early.
    EXPECT_TRUE(recordedCommands(htmlProgram_, 1000).empty());
    EXPECT_TRUE(recordedCommands(httpCommand_, 0).empty());
}

}  // namespace
