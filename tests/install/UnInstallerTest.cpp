// The uninstaller runner: its command line (a copy path with blanks
// included), its four report keys, and whole runs of the stand-in
// uninstaller.
#include "install/UnInstaller.h"

#include "install/RunnerFixture.h"

#include "platform/FileSystem.h"
#include "utils/Path.h"
#include "utils/SystemInfo.h"

#include <gmock/gmock.h>

#include <chrono>
#include <regex>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testsupport::Reports;
using testsupport::ScenarioFile;
using testsupport::StatusLog;
using testsupport::TempFolder;

constexpr auto kRunLimit = std::chrono::seconds(60);

class UninstallerRunner : public testing::Test {
protected:
    // A copy of the stand-in uninstaller in folder, named as the
    // orchestrator names it.
    std::wstring CopyUninstaller(const std::wstring& folder) {
        const std::wstring copy = Utils::JoinPath(folder, L"Notavion_un_asa.exe");
        EXPECT_TRUE(platform::CopyOneFile(testsupport::CompanionProgram(L"sample-uninstaller"), copy));
        return copy;
    }

    // One whole run with the scenario; the reports once the runner has ended.
    std::vector<std::string> Run(const std::string& scenario, const std::wstring& copy,
                                 const std::wstring& installedDir = L"C:\\Apps\\Notavion") {
        ScenarioFile file(testsupport::kUninstallerScenarioVariable, scenario);
        StatusLog log;
        {
            UnInstaller uninstaller(log.Callback(), copy, installedDir);
            uninstaller.Start();
            EXPECT_TRUE(log.WaitForAnyCode({5003, 5004, 5005}, kRunLimit)) << "no result";
        }
        return Reports(log);
    }

    std::vector<std::string> Parse(const std::wstring& text, int& result) {
        StatusLog log;
        UnInstaller uninstaller(log.Callback(), L"u.exe", L"C:\\Apps");
        result = uninstaller.Parse(text);
        return Reports(log);
    }

    TempFolder m_Folder;
};

// The copy is quoted, so a folder with a blank names one program; the
// installed folder stays last and unquoted; each answer has its own option.
TEST_F(UninstallerRunner, CommandLineQuotesTheCopyAndEndsWithTheFolder) {
    const std::wstring copy = L"C:\\Users\\John Smith\\Notavion_un_asa.exe";
    const std::wstring folder = L"C:\\Program Files\\Notavion";
    const struct {
        bool admin, elevated;
        const wchar_t* line;
    } cases[] = {
        {true, false,
         L"\"C:\\Users\\John Smith\\Notavion_un_asa.exe\" /S -adminact=true -authorizationact=false -console=show "
         L"_?=C:\\Program Files\\Notavion"},
        {false, true,
         L"\"C:\\Users\\John Smith\\Notavion_un_asa.exe\" /S -adminact=false -authorizationact=true -console=show "
         L"_?=C:\\Program Files\\Notavion"},
    };
    for (const auto& item : cases)
        EXPECT_EQ(UnInstaller::FormatCommandLine(copy, item.admin, item.elevated, folder), item.line);
    // The runner's own line asks the system and has that form.
    UnInstaller uninstaller([](int32_t, double, const wchar_t*) {}, copy, folder);
    const std::string line = Utils::WideToUtf8(uninstaller.BuildCommandLine());
    EXPECT_TRUE(std::regex_match(line, std::regex(R"re("C:\\Users\\John Smith\\Notavion_un_asa\.exe" /S -adminact=(true|false) )re"
                                                  R"re(-authorizationact=(true|false) -console=show _\?=C:\\Program Files\\Notavion)re")))
        << line;
}

TEST_F(UninstallerRunner, ParseKnowsItsFourKeys) {
    const struct {
        const wchar_t* text;
        std::vector<std::string> reports;
        int result;
    } cases[] = {
        {L"Progress=50\nProgress=", {"5002 50", "5002 0"}, 0},
        {L"State=Success\r\n", {"5003 0"}, 1},
        {L"State=Fail", {"5005 0 安装包卸载失败"}, 1000},
        {L"Error=in use\nState=Success", {"5005 0 in use", "5003 0"}, 1},
        {L"State=success\nInstPath=x\nMessage=m\nTopShowDetention=1", {}, 0},
    };
    for (const auto& item : cases) {
        int result = -1;
        EXPECT_THAT(Parse(item.text, result), ElementsAreArray(item.reports)) << Utils::WideToUtf8(item.text);
        EXPECT_EQ(result, item.result) << Utils::WideToUtf8(item.text);
    }
}

// Only "UTF8" changes the code page here; a number means ANSI.
TEST_F(UninstallerRunner, OnlyUtf8ChangesTheCodePage) {
    const struct {
        const wchar_t* text;
        uint32_t codePage;
    } cases[] = {{L"Encode=UTF8", 65001}, {L"Encode= UTF8 \r", 65001}, {L"Encode=936", 0}, {L"Encode=UTF8\nEncode=ACP", 0}};
    for (const auto& item : cases) {
        UnInstaller uninstaller([](int32_t, double, const wchar_t*) {}, L"u.exe", L"C:\\Apps");
        uninstaller.Parse(item.text);
        EXPECT_EQ(uninstaller.CodePage(), item.codePage) << Utils::WideToUtf8(item.text);
    }
}

TEST_F(UninstallerRunner, RunsTheUninstallerAndReportsWhatItPrints) {
    const std::wstring copy = CopyUninstaller(m_Folder.Path());
    const struct {
        const char* name;
        const char* scenario;
        std::vector<std::string> reports;
    } cases[] = {
        {"progress then success", "line Progress=50\nline State=Success\nsleep 200", {"5002 50", "5003 0"}},
        {"nothing written", "exit 4", {"5003 1"}},
        {"failure", "line State=Fail\nsleep 300", {"5005 0 安装包卸载失败"}},
        {"error text", "encoding utf8\nline Encode=UTF8\nline Error=文件被占用", {"5005 0 文件被占用"}},
        {"a result after much output, just before the exit", "flood 300000\nline State=Fail",
         {"5005 0 安装包卸载失败"}},
        {"a last line without line feed", "write State=Success", {"5003 0"}},
        {"a line cut between writes", "split 3,7 State=Fail\\n", {"5005 0 安装包卸载失败"}},
        {"much error output", "flood-stderr 4000000\nline State=Success", {"5003 0"}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        std::vector<std::string> expected = {"5002 0"};
        expected.insert(expected.end(), item.reports.begin(), item.reports.end());
        EXPECT_THAT(Run(item.scenario, copy), ElementsAreArray(expected));
    }
}

TEST_F(UninstallerRunner, AMissingCopyIsReportedWithoutStarting) {
    EXPECT_THAT(Run("", m_Folder / L"Notavion_un_asa.exe"), ElementsAre("5004 1 可执行卸载文件不存在"));
    EXPECT_THAT(Run("", L""), ElementsAre("5004 1 可执行卸载文件不存在"));
}

TEST_F(UninstallerRunner, ACommandLineOver1023CharactersIsALaunchFailure) {
    const std::wstring copy = CopyUninstaller(m_Folder.Path());
    EXPECT_THAT(Run("line State=Success", copy, L"C:\\" + std::wstring(1020, L'd')), ElementsAre("5002 0", "5004 2"));
}

// Unquoted, "<temp>\John Smith\Notavion_un_asa.exe" would first run
// "<temp>\John" (or "John.exe"); the decoys there would end without a
// result line, and note that they ran.
TEST_F(UninstallerRunner, ACopyInAFolderWithABlankIsTheProgramThatRuns) {
    const std::wstring folder = m_Folder / L"John Smith";
    ASSERT_TRUE(platform::CreateOneDirectory(folder));
    const std::wstring copy = CopyUninstaller(folder);
    for (const wchar_t* decoy : {L"John", L"John.exe"})
        ASSERT_TRUE(platform::CopyOneFile(testsupport::CompanionProgram(L"demo-product"), m_Folder / decoy));
    EXPECT_THAT(Run("line State=Success", copy), ElementsAre("5002 0", "5003 0"));
    EXPECT_FALSE(platform::PathExists(m_Folder / L"launched.txt"));
}

// The runner waits for the uninstaller to end after a failure line: the
// 5005 arrives while the uninstaller still waits, and the runner's end
// (its destruction waits for its worker) comes only after it.
TEST_F(UninstallerRunner, AFailureStillWaitsForTheUninstallerToEnd) {
    const std::wstring copy = CopyUninstaller(m_Folder.Path());
    testsupport::Gate gate;
    ScenarioFile file(testsupport::kUninstallerScenarioVariable,
                      "line State=Fail\nwait-for " + Utils::WideToUtf8(gate.Path()));
    StatusLog log;
    auto uninstaller = std::make_unique<UnInstaller>(log.Callback(), copy, L"C:\\Apps");
    uninstaller->Start();
    ASSERT_TRUE(log.WaitForCode(5005, kRunLimit));
    EXPECT_FALSE(gate.EndsBeforeOpening([&] { uninstaller.reset(); }, std::chrono::milliseconds(300)));
    EXPECT_THAT(Reports(log), ElementsAre("5002 0", "5005 0 安装包卸载失败"));
}

// An uninstaller that has reported its result and never ends is left
// after its wait, as a package is; the result stands.
TEST_F(UninstallerRunner, AnUninstallerThatReportsAndNeverEndsIsLeftAfterItsWait) {
    const auto saved = install::ChildRun::ExitWaitAfterResult();
    install::ChildRun::SetExitWaitAfterResult(std::chrono::milliseconds(300));
    const std::wstring copy = CopyUninstaller(m_Folder.Path());
    testsupport::Gate never;
    ScenarioFile file(testsupport::kUninstallerScenarioVariable,
                      "line State=Success\nwait-for " + Utils::WideToUtf8(never.Path()));
    StatusLog log;
    auto uninstaller = std::make_unique<UnInstaller>(log.Callback(), copy, L"C:\\Apps");
    uninstaller->Start();
    ASSERT_TRUE(log.WaitForCode(5003, kRunLimit));
    EXPECT_TRUE(never.EndsBeforeOpening([&] { uninstaller.reset(); }, std::chrono::seconds(20)));
    EXPECT_THAT(Reports(log), ElementsAre("5002 0", "5003 0"));
    install::ChildRun::SetExitWaitAfterResult(saved);
    EXPECT_TRUE(testsupport::WaitUntilEnded(L"Notavion_un_asa.exe", std::chrono::seconds(30)));
}

// A program that the uninstaller starts with its output and error does not
// hold the run once the uninstaller has exited.
TEST_F(UninstallerRunner, AProgramTheUninstallerStartedDoesNotHoldTheRun) {
    const std::wstring copy = CopyUninstaller(m_Folder.Path());
    testsupport::HeldProgram held;
    ScenarioFile file(testsupport::kUninstallerScenarioVariable, held.SpawnLine() + "\nline State=Success");
    StatusLog log;
    auto uninstaller = std::make_unique<UnInstaller>(log.Callback(), copy, L"C:\\Apps\\Notavion");
    uninstaller->Start();
    EXPECT_TRUE(held.EndsBeforeRelease([&] { uninstaller.reset(); }, std::chrono::seconds(30)));
    EXPECT_THAT(Reports(log), ElementsAre("5002 0", "5003 0"));
}

}  // namespace
