// The readers of a child's output (the report reader in both runners'
// loops, the error drain) against a scripted child: a successful read of
// nothing, as a Windows pipe delivers a writer's zero-byte write, is an
// empty chunk and reading goes on; once the child has exited, what it left
// is read and nothing more is waited for.
#include "install/ChildStreamReader.h"
#include "install/CInstaller.h"
#include "install/ErrorDrain.h"
#include "install/ReportReader.h"
#include "install/UnInstaller.h"

#include "install/RunnerFixture.h"

#include <gmock/gmock.h>

#include <cstring>
#include <deque>
#include <mutex>

namespace {

using testing::ElementsAre;
using testsupport::Reports;
using testsupport::StatusLog;
using Utils::ChildStream;

// One answer of a scripted stream.
struct Step {
    platform::ReadStatus status;
    std::string bytes;    // for kData: possibly empty
    bool waits = false;   // a kTimedOut that takes the reader's timeout, as a silent pipe does
};

Step Data(std::string bytes) { return {platform::ReadStatus::kData, std::move(bytes)}; }
Step Nothing() { return {platform::ReadStatus::kTimedOut, ""}; }
Step Silence() { return {platform::ReadStatus::kTimedOut, "", true}; }

// A child whose streams answer their scripts, then end. It counts the reads
// each stream was asked for, so a test sees where a reader stopped.
class ScriptedChild : public Utils::ChildStreams {
public:
    ScriptedChild(std::deque<Step> output, std::deque<Step> error, bool exited = false)
        : m_Exited(exited) {
        m_Scripts[0] = std::move(output);
        m_Scripts[1] = std::move(error);
    }

    platform::ReadStatus Read(ChildStream stream, void* buffer, size_t size, size_t& read, int timeoutMs) override {
        std::unique_lock<std::mutex> lock(m_Lock);
        const int index = stream == ChildStream::kOutput ? 0 : 1;
        ++m_Reads[index];
        read = 0;
        if (m_Scripts[index].empty()) return platform::ReadStatus::kEnd;
        Step step = std::move(m_Scripts[index].front());
        m_Scripts[index].pop_front();
        if (step.waits) {
            lock.unlock();
            platform::SleepMilliseconds(static_cast<uint32_t>(timeoutMs));
            return step.status;
        }
        EXPECT_LE(step.bytes.size(), size);
        std::memcpy(buffer, step.bytes.data(), step.bytes.size());
        read = step.bytes.size();
        return step.status;
    }

    bool HasExited() const override { return m_Exited; }

    int Reads(ChildStream stream) const {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Reads[stream == ChildStream::kOutput ? 0 : 1];
    }
    size_t Left(ChildStream stream) const {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Scripts[stream == ChildStream::kOutput ? 0 : 1].size();
    }

private:
    mutable std::mutex m_Lock;
    std::deque<Step> m_Scripts[2];
    int m_Reads[2] = {0, 0};
    const bool m_Exited;
};

TEST(ChildOutputReaders, TheReportLoopsReadOnAfterAnEmptyRead) {
    const std::deque<Step> output = {Data("Progress=0.5\n"), Data(""), Data("State=Fail\n")};
    {
        ScriptedChild child(output, {});
        StatusLog log;
        CInstaller installer(log.Callback(), L"\"p.exe\"", L"");
        uint32_t codePage = 0;
        EXPECT_TRUE(install::ReadUntilResult(child, codePage,
                                             [&](const std::wstring& line) { return installer.Parse(line); }, 0));
        EXPECT_THAT(Reports(log), ElementsAre("2002 0.5", "2004 0 安装包安装失败"));
    }
    {
        ScriptedChild child(output, {});
        StatusLog log;
        UnInstaller uninstaller(log.Callback(), L"u.exe", L"C:\\Apps");
        uint32_t codePage = 0;
        install::ExitDeadline deadline;
        EXPECT_TRUE(install::ReadAllReports(
            child, codePage, [&](const std::wstring& line) { return uninstaller.Parse(line); }, deadline,
            std::chrono::minutes(1)));
        EXPECT_THAT(Reports(log), ElementsAre("5002 0.5", "5005 0 安装包卸载失败"));
        EXPECT_EQ(child.Left(ChildStream::kOutput), 0u);
    }
}

TEST(ChildOutputReaders, TheErrorDrainReadsOnAfterAnEmptyRead) {
    ScriptedChild child({}, {Data("x"), Data(""), Data("y")});
    {
        const install::ExitDeadline deadline;
        const install::ErrorDrain drain(child, deadline);
    }
    EXPECT_EQ(child.Left(ChildStream::kError), 0u);
    EXPECT_EQ(child.Reads(ChildStream::kError), 4);  // three chunks and the end
}

// A line cut by an empty read in its middle is still one line.
TEST(ChildOutputReaders, AnEmptyReadInsideALineKeepsTheLineWhole) {
    ScriptedChild child({Data("Message=ab"), Data(""), Data("cd\n")}, {});
    StatusLog log;
    CInstaller installer(log.Callback(), L"\"p.exe\"", L"");
    uint32_t codePage = 0;
    EXPECT_FALSE(install::ReadUntilResult(child, codePage,
                                          [&](const std::wstring& line) { return installer.Parse(line); }, 0));
    EXPECT_THAT(Reports(log), ElementsAre("3009 0 abcd"));
}

// Once the child has exited, what is in the pipe is read, but a stream
// that stays open (held by a program the child started) ends the reading
// at the first wait that finds nothing.
TEST(ChildOutputReaders, AfterTheExitOnlyWhatWasLeftIsRead) {
    ScriptedChild child({Data("State=Success\n"), Nothing(), Data("State=Fail\n")}, {}, /*exited=*/true);
    StatusLog log;
    UnInstaller uninstaller(log.Callback(), L"u.exe", L"C:\\Apps");
    uint32_t codePage = 0;
    install::ExitDeadline deadline;
    EXPECT_TRUE(install::ReadAllReports(
        child, codePage, [&](const std::wstring& line) { return uninstaller.Parse(line); }, deadline,
        std::chrono::minutes(1)));
    EXPECT_THAT(Reports(log), ElementsAre("5003 0"));
    EXPECT_EQ(child.Left(ChildStream::kOutput), 1u);
}

// A child that has reported its result and still runs, its streams open
// and silent, holds neither reader past its deadline: the result line
// sets the deadline, and both streams are then read as if it had exited.
TEST(ChildOutputReaders, AChildThatReportedAndRunsOnIsLeftAtItsDeadline) {
    const std::deque<Step> silence(1000, Silence());
    std::deque<Step> output = silence;
    output.push_front(Data("State=Success\n"));
    ScriptedChild child(output, silence);
    StatusLog log;
    UnInstaller uninstaller(log.Callback(), L"u.exe", L"C:\\Apps");
    uint32_t codePage = 0;
    install::ExitDeadline deadline;
    {
        const install::ErrorDrain drain(child, deadline);
        EXPECT_TRUE(install::ReadAllReports(
            child, codePage, [&](const std::wstring& line) { return uninstaller.Parse(line); }, deadline,
            std::chrono::milliseconds(20)));
    }
    EXPECT_TRUE(deadline.Passed());
    EXPECT_THAT(Reports(log), ElementsAre("5003 0"));
    EXPECT_GT(child.Left(ChildStream::kOutput), 0u);
    EXPECT_GT(child.Left(ChildStream::kError), 0u);
}

// A descendant that never stops writing cannot keep a reader whose child
// has exited: it stops after a bounded amount.
TEST(ChildOutputReaders, AfterTheExitAWriterThatNeverStopsIsLeft) {
    std::deque<Step> flood;
    const std::string block(1024, '#');
    const size_t blocks = install::ChildStreamReader::kDrainCapBytes / block.size() + 10;
    for (size_t i = 0; i < blocks; ++i) flood.push_back(Data(block));
    ScriptedChild child(flood, {}, /*exited=*/true);
    install::DiscardStream(child, ChildStream::kOutput);
    EXPECT_EQ(child.Left(ChildStream::kOutput), 10u);
}

}  // namespace
