// The rules that turn the system's proxy settings into the route of one
// request.
#include "http/ProxyRoute.h"
#include "platform/SystemProxy.h"
#include "utils/Text.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using http::ProxyRoute;
using Kind = http::ProxyRoute::Kind;

TEST(ProxyRoute, TargetsAreParsedWithTheSchemesDefaultPorts) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"http://Example.COM/a/b?c", "http", "example.com", 80},
        {"HTTPS://cdn.example.com", "https", "cdn.example.com", 443},
        {"http://user:secret@127.0.0.1:8080/x", "http", "127.0.0.1", 8080},
        {"http://[::1]:9000/x", "http", "::1", 9000},
        {"http://[fe80::1]/", "http", "fe80::1", 80},
        {"http://host:notaport/", "http", "host", 80},
        {"file:///C:/setup.exe", "file", "", 0},
        {"no scheme at all", "", "", 0},
    };
    for (const Case& item : cases) {
        const http::RequestTarget target = http::ParseTarget(item.url);
        EXPECT_EQ(target.scheme, item.scheme) << item.url;
        EXPECT_EQ(target.host, item.host) << item.url;
        EXPECT_EQ(target.port, item.port) << item.url;
    }
}

TEST(ProxyRoute, AListServesASchemeByItsOwnEntryFirst) {
    struct Case {
        const char* list;
        const char* scheme;
        const char* expected;
    };
    const Case cases[] = {
        {"proxy.corp:8080", "http", "proxy.corp:8080"},
        {"proxy.corp:8080", "https", "proxy.corp:8080"},
        {"http=a:1;https=b:2", "https", "b:2"},
        {"http=a:1;https=b:2", "http", "a:1"},
        {"ftp=f:21", "http", ""},
        {"bare:3128; https=secure:443", "https", "secure:443"},
        {"  first:1  second:2 ", "http", "first:1"},
        {"HTTP=upper:1", "http", "upper:1"},
        {"", "http", ""},
    };
    for (const Case& item : cases)
        EXPECT_EQ(http::ProxyForScheme(item.list, item.scheme), item.expected) << item.list << " / " << item.scheme;
}

TEST(ProxyRoute, BypassEntriesMatchHostsPortsAndWildcards) {
    struct Case {
        const char* bypass;
        const char* url;
        bool bypassed;
    };
    const Case cases[] = {
        {"localhost", "http://localhost:8080/", true},
        {"localhost", "http://127.0.0.1:8080/", false},
        {"<local>", "http://intranet/", true},
        {"<local>", "http://intranet.corp/", false},
        {"*.corp.example", "http://dl.corp.example/", true},
        {"*.corp.example", "http://corp.example/", false},
        {".corp.example", "http://dl.corp.example/", true},
        {"10.*", "http://10.1.2.3/", true},
        {"10.*", "http://110.1.2.3/", false},
        {"DL.Example.com", "http://dl.example.com/", true},
        {"dl.example.com:8080", "http://dl.example.com:8080/", true},
        {"dl.example.com:8080", "http://dl.example.com/", false},
        {"https://secure.example", "https://secure.example/", true},
        {"https://secure.example", "http://secure.example/", false},
        {"a.example; b.example, c.example", "http://c.example/", true},
        {"[::1]", "http://[::1]:8080/", true},
        {"[::1]:9000", "http://[::1]:8080/", false},
        {"http://", "http://anything/", false},
        {"", "http://anything/", false},
    };
    for (const Case& item : cases)
        EXPECT_EQ(http::Bypassed(item.bypass, http::ParseTarget(item.url)), item.bypassed)
            << item.bypass << " / " << item.url;
}

// A request to a wide address, as a route makes it.
http::ProxyRequest Request(const std::wstring& url) { return http::MakeProxyRequest(Utils::WideToUtf8(url)); }

// A resolver that answers as told and counts its calls.
struct FakeResolver {
    bool succeeds = true;
    std::wstring proxy;
    std::wstring bypass;
    int calls = 0;

    http::AutoProxyResolver Function() {
        return [this](const http::ProxyRequest&, const platform::SystemProxySettings&, std::wstring& chosen,
                      std::wstring& skipped) {
            ++calls;
            chosen = proxy;
            skipped = bypass;
            return succeeds;
        };
    }
};

TEST(ProxyRoute, SettingsGiveTheRouteOfEachRequest) {
    struct Case {
        const char* name;
        bool haveSettings;
        platform::SystemProxySettings settings;
        FakeResolver resolver;
        const char* url;
        ProxyRoute expected;
        int resolverCalls;
    };
    platform::SystemProxySettings fixed;
    fixed.proxy = L"proxy.corp:8080";
    fixed.bypass = L"<local>;*.corp.example";
    platform::SystemProxySettings detect;
    detect.autoDetect = true;
    platform::SystemProxySettings detectAndFixed = fixed;
    detectAndFixed.autoDetect = true;
    platform::SystemProxySettings script;
    script.autoConfigUrl = L"http://wpad.corp/proxy.pac";

    const Case cases[] = {
        {"no settings: libcurl's own (the environment)", false, {}, {}, "http://dl.example.com/", {}, 0},
        {"no proxy set: direct", true, {}, {}, "http://dl.example.com/", {Kind::kDirect, ""}, 0},
        {"fixed proxy", true, fixed, {}, "http://dl.example.com/p", {Kind::kProxy, "http://proxy.corp:8080"}, 0},
        {"fixed proxy, bypassed host", true, fixed, {}, "http://dl.corp.example/p", {Kind::kDirect, ""}, 0},
        {"fixed proxy, intranet name", true, fixed, {}, "http://server/p", {Kind::kDirect, ""}, 0},
        {"a file address is not routed", true, fixed, {}, "file:///C:/p.exe", {}, 0},
        {"detection names a proxy", true, detect, {true, L"pac.proxy:3128;second:1", L""}, "https://dl.example.com/",
         {Kind::kProxy, "http://pac.proxy:3128"}, 1},
        {"detection answers direct", true, detect, {true, L"", L""}, "http://dl.example.com/", {Kind::kDirect, ""}, 1},
        {"detection fails: direct", true, detect, {false, L"", L""}, "http://dl.example.com/", {Kind::kDirect, ""}, 1},
        {"detection fails: the fixed proxy", true, detectAndFixed, {false, L"", L""}, "http://dl.example.com/",
         {Kind::kProxy, "http://proxy.corp:8080"}, 1},
        {"a script's bypass list", true, script, {true, L"pac.proxy:3128", L"dl.example.com"},
         "http://dl.example.com/", {Kind::kDirect, ""}, 1},
        {"a proxy with its scheme is kept", true, detect, {true, L"socks5://s:1080", L""}, "http://dl.example.com/",
         {Kind::kProxy, "socks5://s:1080"}, 1},
    };
    for (Case item : cases) {
        const ProxyRoute route = http::RouteFor(item.url, item.haveSettings, item.settings, item.resolver.Function());
        EXPECT_EQ(route.kind, item.expected.kind) << item.name;
        EXPECT_EQ(route.proxy, item.expected.proxy) << item.name;
        EXPECT_EQ(item.resolver.calls, item.resolverCalls) << item.name;
    }
}

// A gate a resolver waits at until the test opens it, so that a test says
// when an answer comes instead of guessing how long one takes. Shared with
// the resolving threads, which may outlive a failed test.
class Gate {
public:
    void Open() {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Open = true;
        m_Changed.notify_all();
    }
    void Pass() {
        std::unique_lock<std::mutex> guard(m_Lock);
        ++m_Waiting;
        m_Changed.notify_all();
        m_Changed.wait(guard, [this] { return m_Open; });
    }
    // True once someone waits (or has waited) at the gate, within deadline.
    bool WaitForArrival(std::chrono::milliseconds deadline) {
        std::unique_lock<std::mutex> guard(m_Lock);
        return m_Changed.wait_for(guard, deadline, [this] { return m_Waiting > 0; });
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    bool m_Open = false;
    int m_Waiting = 0;
};

// Long enough for any loaded machine; only a broken lookup ever waits it.
constexpr std::chrono::seconds kDeadline{30};

// Runs lookup on a thread of its own; false when it has not returned by
// the deadline (the gate is then opened, so that it can).
bool ReturnsBeforeTheDeadline(const std::function<bool()>& lookup, Gate& gate, bool& answered) {
    auto running = std::async(std::launch::async, lookup);
    if (running.wait_for(kDeadline) != std::future_status::ready) {
        gate.Open();
        running.wait();
        return false;
    }
    answered = running.get();
    return true;
}

// The process's auto-proxy answers: asked once per server on a thread of
// their own; a request waits a bounded time, then goes without; a failure
// holds for every server of the same settings.
TEST(AutoProxyAnswers, AreAskedOncePerServerAndWaitedForABoundedTime) {
    using namespace std::chrono_literals;
    const auto gate = std::make_shared<Gate>();
    const auto calls = std::make_shared<std::atomic<int>>(0);
    const auto held = [gate, calls](const http::ProxyRequest& request, const platform::SystemProxySettings&,
                                    std::wstring& proxy, std::wstring& bypass) {
        ++*calls;
        gate->Pass();
        proxy = request.url.find(L"second") != std::wstring::npos ? L"second.proxy:2" : L"first.proxy:1";
        bypass.clear();
        return true;
    };
    http::AutoProxyAnswers answers(held, 50ms);
    platform::SystemProxySettings detect;
    detect.autoDetect = true;
    std::wstring proxy;
    std::wstring bypass;

    // The resolver is held: each request comes back without an answer
    // rather than waiting for it.
    for (const wchar_t* url : {L"http://first.example/a", L"http://first.example/b"}) {
        bool answered = true;
        ASSERT_TRUE(ReturnsBeforeTheDeadline(
            [&answers, &detect, url] {
                std::wstring chosen;
                std::wstring skipped;
                return answers.Lookup(Request(url), detect, chosen, skipped);
            },
            *gate, answered))
            << "a request waits a bounded time";
        EXPECT_FALSE(answered) << "not resolved yet";
    }
    ASSERT_TRUE(gate->WaitForArrival(kDeadline)) << "the resolution started";
    EXPECT_EQ(*calls, 1) << "one resolution for both requests";

    // Released: a later request takes the answer.
    gate->Open();
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    bool answered = false;
    while (!(answered = answers.Lookup(Request(L"http://first.example/c"), detect, proxy, bypass)) &&
           std::chrono::steady_clock::now() < deadline) {
    }
    ASSERT_TRUE(answered) << "the answer is kept once it came";
    EXPECT_EQ(proxy, L"first.proxy:1");
    EXPECT_EQ(*calls, 1) << "one resolution per server";

    // A request that may wait long enough is given the answer it waited
    // for: the resolver is held until it has been asked.
    const auto patientGate = std::make_shared<Gate>();
    http::AutoProxyAnswers patient(
        [patientGate](const http::ProxyRequest& request, const platform::SystemProxySettings&, std::wstring& chosen,
                      std::wstring& skipped) {
            patientGate->Pass();
            chosen = request.url.find(L"second") != std::wstring::npos ? L"second.proxy:2" : L"first.proxy:1";
            skipped.clear();
            return true;
        },
        kDeadline);
    std::thread opener([patientGate] {
        patientGate->WaitForArrival(kDeadline);
        patientGate->Open();
    });
    const bool waited = patient.Lookup(Request(L"http://second.example/"), detect, proxy, bypass);
    opener.join();
    ASSERT_TRUE(waited) << "waited for";
    EXPECT_EQ(proxy, L"second.proxy:2");

    std::atomic<int> failures{0};
    http::AutoProxyAnswers failing(
        [&failures](const http::ProxyRequest&, const platform::SystemProxySettings&, std::wstring&, std::wstring&) {
            ++failures;
            return false;
        },
        kDeadline);
    EXPECT_FALSE(failing.Lookup(Request(L"http://first.example/"), detect, proxy, bypass));
    EXPECT_FALSE(failing.Lookup(Request(L"http://second.example/"), detect, proxy, bypass));
    EXPECT_EQ(failures, 1) << "detection failed once fails for every server";
    platform::SystemProxySettings script;
    script.autoConfigUrl = L"http://wpad.corp/proxy.pac";
    EXPECT_FALSE(failing.Lookup(Request(L"http://first.example/"), script, proxy, bypass));
    EXPECT_EQ(failures, 2) << "other settings are asked again";
}

}  // namespace

// The user's credentials go to a detection or a script's address only when
// the first request, made without them, was refused for want of them.
TEST(ResolveWithLogonOnlyWhenAsked, AsksWithoutCredentialsFirst) {
    using platform::AutoProxyAnswer;
    const struct {
        std::vector<AutoProxyAnswer> answers;
        std::vector<bool> asked;
        AutoProxyAnswer result;
    } cases[] = {
        {{AutoProxyAnswer::kResolved}, {false}, AutoProxyAnswer::kResolved},
        {{AutoProxyAnswer::kFailed}, {false}, AutoProxyAnswer::kFailed},
        {{AutoProxyAnswer::kLoginFailure, AutoProxyAnswer::kResolved}, {false, true}, AutoProxyAnswer::kResolved},
        {{AutoProxyAnswer::kLoginFailure, AutoProxyAnswer::kLoginFailure}, {false, true}, AutoProxyAnswer::kLoginFailure},
    };
    for (const auto& item : cases) {
        std::vector<bool> asked;
        const AutoProxyAnswer result = platform::ResolveWithLogonOnlyWhenAsked([&](bool autoLogon) {
            asked.push_back(autoLogon);
            return item.answers[asked.size() - 1];
        });
        EXPECT_EQ(asked, item.asked);
        EXPECT_EQ(result, item.result);
    }
}
