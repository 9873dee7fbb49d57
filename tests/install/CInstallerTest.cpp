// The package runner: its command line, its parser, and whole runs of the
// stand-in package acting out report scenarios.
#include "install/CInstaller.h"

#include "install/RunnerFixture.h"
#include "support/ChildTrace.h"

#include "config/InstallerConfig.h"
#include "utils/Log.h"
#include "utils/Path.h"

#include <gmock/gmock.h>

#include <chrono>
#include <regex>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testsupport::Quoted;
using testsupport::Reports;
using testsupport::ScenarioFile;
using testsupport::StatusLog;

class PackageRunner : public testing::Test {
protected:
    void SetUp() override { m_SavedInstCmd = InstallerConfig::Instance().m_InstCmd; }
    void TearDown() override { InstallerConfig::Instance().m_InstCmd = m_SavedInstCmd; }

    // One whole run of command with the scenario; the reports once the
    // runner has ended (its destruction waits for that).
    std::vector<std::string> Run(const std::string& scenario,
                                 const std::wstring& command = Quoted(testsupport::CompanionProgram(L"sample-package-program"))) {
        ScenarioFile file(testsupport::kPackageScenarioVariable, scenario);
        StatusLog log;
        {
            CInstaller installer(log.Callback(), command, L"");
            installer.Start();
            EXPECT_TRUE(log.WaitForAnyCode({2003, 2004}, std::chrono::seconds(60))) << "no result";
        }
        return Reports(log);
    }

    // The reports of one Parse call and its result.
    std::vector<std::string> Parse(const std::wstring& text, int& result) {
        StatusLog log;
        CInstaller installer(log.Callback(), L"\"p.exe\"", L"");
        result = installer.Parse(text);
        return Reports(log);
    }

    std::wstring m_SavedInstCmd;
};

TEST_F(PackageRunner, CommandLineHoldsTheOptionsInTheirOrder) {
    const struct {
        const wchar_t* command;
        const wchar_t* folder;
        bool admin, authorization, desktop, quickLaunch;
        const wchar_t* language;
        const wchar_t* extra;
        const wchar_t* expected;
    } cases[] = {
        {L"\"C:\\Apps\\Notavion\\__Package_Notavion.exe\"", L"C:\\Apps\\Notavion", true, false, true, true, L"zh-CN", L"",
         L"\"C:\\Apps\\Notavion\\__Package_Notavion.exe\" /S -console=show -version=1.0.0 -adminact=true "
         L"-authorizationact=false -dsc=true -ssc=true -inslang=\"zh-CN\" -instdir=\"C:\\Apps\\Notavion\" "
         L"/D=C:\\Apps\\Notavion"},
        {L"\"P.exe\"", L"", false, true, false, false, L"", L"-x=1 -y",
         L"\"P.exe\" /S -console=show -version=1.0.0 -adminact=false -authorizationact=true -dsc=false -ssc=false "
         L"-x=1 -y"},
        {L"\"P.exe\"", L"D:\\My Apps", false, false, false, true, L"", L"-silent",
         L"\"P.exe\" /S -console=show -version=1.0.0 -adminact=false -authorizationact=false -dsc=false -ssc=true "
         L"-silent -instdir=\"D:\\My Apps\" /D=D:\\My Apps"},
        // Without a program the line begins with the options.
        {L"", L"", false, false, false, false, L"", L"",
         L" /S -console=show -version=1.0.0 -adminact=false -authorizationact=false -dsc=false -ssc=false"},
    };
    for (const auto& item : cases) {
        InstallerConfig::Instance().m_InstCmd = item.extra;
        CInstaller installer([](int32_t, double, const wchar_t*) {}, item.command, item.folder);
        installer.m_AdminAct = item.admin;
        installer.m_AuthorizationAct = item.authorization;
        installer.m_DesktopShortcut = item.desktop;
        installer.m_QuickLaunch = item.quickLaunch;
        installer.m_InstallLanguage = item.language;
        EXPECT_EQ(Utils::WideToUtf8(installer.BuildCommandLine()), Utils::WideToUtf8(item.expected));
    }
}

TEST_F(PackageRunner, ParseReportsEachKeyOfItsTable) {
    const struct {
        const wchar_t* text;
        std::vector<std::string> reports;
        int result;
    } cases[] = {
        {L"Progress=12.5\nProgress=30", {"2002 12.5", "2002 30"}, 0},
        {L"Progress=\nProgress=x", {"2002 0", "2002 0"}, 0},
        {L"State=Success\r\n", {"2003 0"}, 1},
        {L"State=success\nState=", {}, 0},
        {L"State=Fail", {"2004 0 安装包安装失败"}, 1000},
        {L"State=Fail\nState=Success", {"2004 0 安装包安装失败", "2003 0"}, 1},
        {L"Error=disk full\n", {"2004 1000 disk full"}, 1000},
        {L"InstPath=C:\\x\r\n", {"3000 0 C:\\x\\r"}, 0},
        {L"ExePath=\nStartExe=s.exe", {"3001 0", "3001 0 s.exe"}, 0},
        {L"UninstExePath=a\nUninstExe=b\nUninstEp=c", {"3002 0 a", "3002 0 b", "3003 0 c"}, 0},
        {L"StartUrl=http://x/?a=1\nMessage= hi ", {"3004 0 http://x/?a=1", "3009 0  hi "}, 0},
        {L"StartupStyle= AutoStartup \nStartupStyle=UserStartup\nStartupStyle=NonStartup\nStartupStyle=Other",
         {"3005 1", "3005 2", "3005 0", "3005 0"}, 0},
        {L"TopShowDetention=-1\nFinsihCloseDetention=5000\nTopShowDetention=soon",
         {"3007 4294967295", "3008 5000", "3007 0"}, 0},
        // Keys count only at the start of a line and in their case.
        {L" Progress=1\nprogress=1\nFinishCloseDetention=1\nInstallVersion=1.2.3\nEncode=UTF8", {}, 0},
    };
    for (const auto& item : cases) {
        int result = -1;
        EXPECT_THAT(Parse(item.text, result), ElementsAreArray(item.reports)) << Utils::WideToUtf8(item.text);
        EXPECT_EQ(result, item.result) << Utils::WideToUtf8(item.text);
    }
}

TEST_F(PackageRunner, ParseKeepsTheInstallVersionAndTheCodePage) {
    const struct {
        const wchar_t* text;
        int32_t major, minor, patch;
        uint32_t codePage;
    } cases[] = {
        {L"InstallVersion=2.10.3\nEncode=UTF8", 2, 10, 3, 65001},
        {L"InstallVersion=4.x\nEncode= 936 ", 4, 0, 0, 936},
        {L"Encode=abc", 0, 0, 0, 0},
        {L"Encode=UTF8\nEncode=ACP", 0, 0, 0, 0},
    };
    for (const auto& item : cases) {
        CInstaller installer([](int32_t, double, const wchar_t*) {}, L"\"p.exe\"", L"");
        installer.Parse(item.text);
        const CInstaller::Version version = installer.InstallVersion();
        EXPECT_EQ(version.major, item.major) << Utils::WideToUtf8(item.text);
        EXPECT_EQ(version.minor, item.minor) << Utils::WideToUtf8(item.text);
        EXPECT_EQ(version.patch, item.patch) << Utils::WideToUtf8(item.text);
        EXPECT_EQ(installer.CodePage(), item.codePage) << Utils::WideToUtf8(item.text);
    }
}

// Whole runs: the package prints, the runner reports. Every run begins
// with 2001 and 2002 (0.0).
TEST_F(PackageRunner, RunsThePackageAndReportsWhatItPrints) {
    const struct {
        const char* name;
        const char* scenario;
        std::vector<std::string> reports;
    } cases[] = {
        {"two progress lines in one write", "write Progress=12.5\\nProgress=30\\n",
         {"2002 12.5", "2002 30", "2003 1"}},
        {"success with CR LF", "line State=Success\\r\nsleep 200\nline Message=late", {"2003 0"}},
        {"path keeps its CR", "line InstPath=C:\\\\x\\r", {"3000 0 C:\\x\\r", "2003 1"}},
        {"lower-case state", "line State=success", {"2003 1"}},
        {"error line", "line Error=disk full\nexit 0", {"2004 1000 disk full"}},
        {"style with blanks", "line StartupStyle= AutoStartup ", {"3005 1", "2003 1"}},
        {"top time -1", "line TopShowDetention=-1", {"3007 4294967295", "2003 1"}},
        {"empty program path", "line ExePath=\nline State=Success", {"3001 0", "2003 0"}},
        {"nothing written, exit code 5", "exit 5", {"2003 1"}},
        {"only standard error", "stderr only on stderr\nexit 1", {"2003 1"}},
        {"exit code after success", "line State=Success\nexit 3", {"2003 0"}},
        {"UTF-8 after Encode in the same write", "encoding utf8\nwrite Encode=UTF8\\nMessage=中文消息\\n", {"3009 0 中文消息", "2003 1"}},
        {"UTF-8 after Encode in a later write", "line Encode=UTF8\nsleep 300\nencoding utf8\nline Message=中文", {"3009 0 中文", "2003 1"}},
        {"code page 936", "line Encode=936\nencoding 936\nline Message=安装完成", {"3009 0 安装完成", "2003 1"}},
        {"a path cut between writes", "line Encode=UTF8\nsplit 5,12 InstPath=D:\\\\Apps\\\\Notavion\\n",
         {"3000 0 D:\\Apps\\Notavion", "2003 1"}},
        {"a character cut between writes", "line Encode=UTF8\nencoding utf8\nsplit 10 Message=中\\n", {"3009 0 中", "2003 1"}},
        {"a last line without line feed", "write State=Fail", {"2004 0 安装包安装失败"}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        std::vector<std::string> expected = {"2001 0", "2002 0"};
        expected.insert(expected.end(), item.reports.begin(), item.reports.end());
        EXPECT_THAT(Run(item.scenario), ElementsAreArray(expected));
    }
}

TEST_F(PackageRunner, APackageThatCannotStartIsALaunchFailure) {
    const std::wstring missing = Quoted(testsupport::CompanionProgram(L"no-such-package"));
    EXPECT_THAT(Run("", missing), ElementsAre("2001 0", "2002 0", "2004 2"));
    // No program at all: the empty command is reported, then the launch fails.
    EXPECT_THAT(Run("", L""), ElementsAre("2001 0", "2004 1", "2002 0", "2004 2"));
}

TEST_F(PackageRunner, ACommandLineOver1023CharactersIsALaunchFailure) {
    ScenarioFile file(testsupport::kPackageScenarioVariable, "line State=Success");
    StatusLog log;
    {
        CInstaller installer(log.Callback(), Quoted(testsupport::CompanionProgram(L"sample-package-program")),
                             L"C:\\" + std::wstring(500, L'd'));
        installer.Start();
        ASSERT_TRUE(log.WaitForAnyCode({2003, 2004}, std::chrono::seconds(30)));
        EXPECT_GT(installer.CommandLine().size(), 1023u);
    }
    EXPECT_THAT(Reports(log), ElementsAre("2001 0", "2002 0", "2004 2"));
}

// A package that goes on writing after its result would block on a full
// pipe if nobody read it; the runner reads and discards until it ends.
TEST_F(PackageRunner, OutputAfterTheResultIsDrainedUntilThePackageEnds) {
    EXPECT_THAT(Run("line State=Success\nflood 4000000\nline Message=never parsed"),
                ElementsAre("2001 0", "2002 0", "2003 0"));
}

// Nobody reads the error output, so the runner drains it: a package that
// fills that pipe would otherwise block and never end.
TEST_F(PackageRunner, MuchErrorOutputDoesNotBlockThePackage) {
    EXPECT_THAT(Run("flood-stderr 4000000\nline State=Success"), ElementsAre("2001 0", "2002 0", "2003 0"));
}

// A program that the package starts with its output and error (the
// product it launches at its end, say) does not hold the run once the
// package has exited: the runner's worker ends while that program runs.
TEST_F(PackageRunner, AProgramThePackageStartedDoesNotHoldTheRun) {
    const struct {
        const char* end;
        std::vector<std::string> reports;
    } cases[] = {
        {"line State=Success", {"2001 0", "2002 0", "2003 0"}},
        {"line Progress=0.5", {"2001 0", "2002 0", "2002 0.5", "2003 1"}},  // ended without a result
    };
    for (const auto& item : cases) {
        testsupport::HeldProgram held;
        ScenarioFile file(testsupport::kPackageScenarioVariable, held.SpawnLine() + "\n" + item.end);
        StatusLog log;
        auto installer = std::make_unique<CInstaller>(
            log.Callback(), Quoted(testsupport::CompanionProgram(L"sample-package-program")), L"");
        installer->Start();
        // Destruction waits for the worker.
        EXPECT_TRUE(held.EndsBeforeRelease([&] { installer.reset(); }, std::chrono::seconds(30))) << item.end;
        EXPECT_THAT(Reports(log), ElementsAreArray(item.reports)) << item.end;
    }
}

// A package that has reported its result and then never ends does not
// hold the runner (nor, through it, the installer's shutdown): it is given
// its time after the result, then left running. The result stands.
TEST_F(PackageRunner, APackageThatReportsAndNeverEndsIsLeftAfterItsWait) {
    const auto saved = install::ChildRun::ExitWaitAfterResult();
    install::ChildRun::SetExitWaitAfterResult(std::chrono::milliseconds(300));
    const struct {
        const char* result;
        std::vector<std::string> reports;
    } cases[] = {
        {"line State=Success", {"2001 0", "2002 0", "2003 0"}},
        {"line Error=disk full", {"2001 0", "2002 0", "2004 1000 disk full"}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.result);
        testsupport::Gate never;
        ScenarioFile file(testsupport::kPackageScenarioVariable,
                          std::string(item.result) + "\nwait-for " + Utils::WideToUtf8(never.Path()));
        StatusLog log;
        auto installer = std::make_unique<CInstaller>(
            log.Callback(), Quoted(testsupport::CompanionProgram(L"sample-package-program")), L"");
        installer->Start();
        ASSERT_TRUE(log.WaitForAnyCode({2003, 2004}, std::chrono::seconds(60)));
        EXPECT_TRUE(installer->IsRunning());
        // Destruction waits for the worker, which ends while the package waits.
        EXPECT_TRUE(never.EndsBeforeOpening([&] { installer.reset(); }, std::chrono::seconds(20)));
        EXPECT_THAT(Reports(log), ElementsAreArray(item.reports));
        EXPECT_TRUE(testsupport::WaitUntilEnded(
            Utils::FileNameOf(testsupport::CompanionProgram(L"sample-package-program")), std::chrono::seconds(30)));
    }
    install::ChildRun::SetExitWaitAfterResult(saved);
}

TEST_F(PackageRunner, AnEncodingStaysForLaterRunsOfTheSameRunner) {
    ScenarioFile file(testsupport::kPackageScenarioVariable, "line Encode=936");
    StatusLog log;
    CInstaller installer(log.Callback(), Quoted(testsupport::CompanionProgram(L"sample-package-program")), L"");
    installer.Start();
    ASSERT_TRUE(log.WaitForCode(2003, std::chrono::seconds(30)));
    ScenarioFile second(testsupport::kPackageScenarioVariable, "encoding 936\nline Message=第二次");
    installer.Start();  // waits for the first run's worker
    ASSERT_TRUE(log.WaitForCode(2003, std::chrono::seconds(30), 2));
    EXPECT_THAT(Reports(log),
                ElementsAre("2001 0", "2002 0", "2003 1", "2001 0", "2002 0", "3009 0 第二次", "2003 1"));
}

CHILD_ROLE("package-runner-exe-path") {
    CInstaller installer([](int32_t, double, const wchar_t*) {}, L"\"p.exe\"", L"");
    installer.Parse(L"ExePath=C:\\Apps\\Notavion.exe\n");
    UTILS_LOG(L"next\r\n");
    return 0;
}

// The program path is traced without a line end of its own: natively the
// next trace line follows on the same line; tracecat ends each debugger
// string that lacks one with a bare line feed.
TEST_F(PackageRunner, TracesTheProgramPathWithoutALineEnd) {
    const std::string trace = testsupport::CaptureChildTrace("package-runner-exe-path");
    EXPECT_TRUE(std::regex_search(trace, std::regex(R"(\(CInstaller::Parse\)<\d+>: ExePath: C:\\Apps\\Notavion\.exe\n?<P)")))
        << trace;
}

}  // namespace
