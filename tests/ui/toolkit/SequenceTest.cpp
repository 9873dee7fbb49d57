// The animation controls: frame orders, their attributes, the timer, and
// the frame path format from the skin.
#include "ToolkitFixture.h"
#include "ui/toolkit/controls/SequenceAnimation.h"
#include "ui/toolkit/controls/SequenceControls.h"
#include "ui/toolkit/window/ControlOperations.h"

#include <gmock/gmock.h>

namespace toolkit {
namespace {

using ::testing::ElementsAreArray;
using test::FullSkin;
using test::LoadXml;
using test::RecordingWindow;

// The frames shown by ticks ticks; -1 once the animation has stopped.
std::vector<int> Play(SequenceAnimation& animation, int ticks) {
    // Collects one entry per tick. Once a tick reports the end, Tick is no longer called and every
    // later tick records -1. Example: forwards without looping over four frames gives 0, 1, 2, 3,
    // then -1 from the tick that reports the end onwards.
    std::vector<int> shown;
    bool stopped = false;
    for (int i = 0; i < ticks; ++i) {
        int frame = -1;
        // After the end, kStop is used in place of a real Tick result, so the frame from the last
        // call is never reused.
        const auto result = stopped ? SequenceAnimation::TickResult::kStop : animation.Tick(frame);
        // Both kShow and kShowAndStop carry a frame written through the reference. kShowAndStop
        // also ends play, so its frame is recorded before the latch below is set.
        const bool show = result == SequenceAnimation::TickResult::kShow ||
                          result == SequenceAnimation::TickResult::kShowAndStop;
        shown.push_back(show ? frame : -1);
        stopped = stopped || result == SequenceAnimation::TickResult::kStop ||
                  result == SequenceAnimation::TickResult::kShowAndStop;
    }
    return shown;
}

// Round plays forwards and then back; loop repeats. The turning frames appear once per pass:
// 0,1,2,3,2,1,0,1, not 3,3 or 0,0. Without loop, forwards stops after 3 and round stops after
// coming back to 0.
TEST(SequenceAnimation, TheFourOrdersOfFourFrames) {
    struct Case {
        const wchar_t* round;
        const wchar_t* loop;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {L"false", L"true", {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}},
        {L"true", L"true", {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0}},
        {L"false", L"false", {0, 1, 2, 3, -1, -1, -1}},
        {L"true", L"false", {0, 1, 2, 3, 2, 1, 0, -1, -1}},
    };
    for (const Case& c : cases) {
        SequenceAnimation animation(30, false);
        animation.SetAttribute(L"sequencebkimage", L"f%d.png");
        animation.SetAttribute(L"sequencecount", L"4");
        animation.SetAttribute(L"sequenceround", c.round);
        animation.SetAttribute(L"sequenceloop", c.loop);
        EXPECT_THAT(Play(animation, static_cast<int>(c.frames.size())), ElementsAreArray(c.frames))
            << "round " << Utils::WideToUtf8(c.round) << ", loop " << Utils::WideToUtf8(c.loop);
    }
}

// Loop and autostart read true unless the value is exactly "false". Attribute names are matched
// without regard to case.
TEST(SequenceAnimation, FlagsAreFalseOnlyForExactlyFalse) {
    SequenceAnimation label(30, false);
    EXPECT_TRUE(label.Loop());
    // A capital letter in the value is not "false", so the flag stays on.
    label.SetAttribute(L"sequenceloop", L"False");
    EXPECT_TRUE(label.Loop());
    // The same attribute under a differently cased name is still recognised.
    label.SetAttribute(L"SequenceLoop", L"false");
    EXPECT_FALSE(label.Loop());
    // "0" is not "false" either, so autostart stays on.
    label.SetAttribute(L"autostart", L"0");
    EXPECT_TRUE(label.AutoStart());
    // Without a format nothing is shown.
    int frame = 0;
    // No sequencebkimage has been set, so the tick gives no frame and does not stop play.
    EXPECT_EQ(label.Tick(frame), SequenceAnimation::TickResult::kNothing);
    // An attribute the animation does not know is reported as not handled.
    EXPECT_FALSE(label.SetAttribute(L"text", L"x"));
}

TEST(SequenceControls, TheLabelAndTheButtonHaveTheirOwnDefaults) {
    // A label steps every 30 ms, forwards only; a button every 60 ms, and
    // back again.
    const CSequenceLabelUI label;
    EXPECT_EQ(label.GetSequenceSpan(), 30);
    EXPECT_FALSE(label.Animation().Round());
    EXPECT_TRUE(label.Animation().Loop());
    EXPECT_FALSE(label.Animation().AutoStart());  // the skin asks for it
    const CSequenceButtonUI button;
    EXPECT_EQ(button.GetSequenceSpan(), 60);
    EXPECT_TRUE(button.Animation().Round());
    EXPECT_TRUE(button.Animation().Loop());
}

TEST(SequenceAnimation, FramePathsFromTheSkinsFormat) {
    struct Case {
        const wchar_t* format;
        int frame;
        std::optional<std::wstring> path;
    };
    // A format is accepted only with exactly one integer conversion (%d or %i), with optional
    // flags, width and precision, and %% as a literal percent. Other conversions, %n, length
    // modifiers, two conversions, no conversion, a huge width or a trailing lone % all give
    // nullopt. With precision zero, frame 0 prints no digits.
    const Case cases[] = {
        {L"res\\anim\\%.3d.png", 7, L"res\\anim\\007.png"},
        {L"res\\anim\\%.3d.png", 24, L"res\\anim\\024.png"},
        {L"%d.png", 12, L"12.png"},
        {L"%03d", 5, L"005"},
        {L"%5d|", 5, L"    5|"},
        {L"%-3d|", 5, L"5  |"},
        {L"%i%%", 3, L"3%"},
        {L"%+d", 3, L"+3"},
        {L"%s.png", 1, std::nullopt},
        {L"%d%d", 1, std::nullopt},
        {L"plain.png", 1, std::nullopt},
        {L"%n", 1, std::nullopt},
        {L"%ld", 1, std::nullopt},
        {L"%9999d", 1, std::nullopt},
        {L"%.d", 1, L"1"},
        {L"%.0d", 0, L""},
        {L"100%", 1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFramePath(c.format, c.frame), c.path) << Utils::WideToUtf8(c.format);
    // A result longer than the formatter allows is refused rather than cut short.
    EXPECT_EQ(FormatFramePath(std::wstring(300, L'a') + L"%d", 1), std::nullopt);
}

// The label shows a frame by setting its background image, so the image file name is the frame
// shown. It is empty before the first frame.
std::wstring ShownFrame(CControlUI* control) { return control->GetBkImage().file; }

TEST(SequenceLabel, PlaysOnItsTimerFromTheSkin) {
    FullSkin skin;
    CControlUI* anim = skin[L"anim"];
    EXPECT_EQ(ShownFrame(anim), L"");
    ShowTabPage(skin[L"pages"], 1, false);
    std::vector<std::wstring> frames;
    // Each 24 ms advance is one tick of the test skin's timer. The test skin's four frames loop
    // forwards: 003 is followed by 000.
    for (int i = 0; i < 6; ++i) {
        skin.host->Advance(24);
        frames.push_back(ShownFrame(anim));
    }
    EXPECT_THAT(frames, ElementsAreArray({L"res\\anim\\000.png", L"res\\anim\\001.png", L"res\\anim\\002.png",
                                          L"res\\anim\\003.png", L"res\\anim\\000.png", L"res\\anim\\001.png"}));
    // Every tick also reached the window as a "timer" notification.
    EXPECT_EQ(skin.window.timerNotifications, 6);
    // The frame is drawn from the skin.
    const Bitmap& picture = skin.host->Render();
    const Rect r = anim->GetPos();
    EXPECT_EQ(picture.At(r.left + 20, r.top + 20), 0xFF00FF00u);
}

TEST(SequenceLabel, AHiddenAnimationRestsUntilItShowsAgain) {
    FullSkin skin;
    CControlUI* anim = skin[L"anim"];
    // Its page is not the one shown: no frame, no timer, nothing repainted.
    ASSERT_FALSE(anim->IsVisibleOnScreen());
    skin.host->Render();
    skin.host->Advance(240);
    skin.host->Render();
    EXPECT_EQ(ShownFrame(anim), L"");
    EXPECT_EQ(skin.host->RunningTimers(), 0u);
    EXPECT_TRUE(skin.host->Repainted().IsEmpty());
    EXPECT_EQ(skin.window.timerNotifications, 0);

    // Showing the page starts the timer. Two 24 ms ticks show 000 and then 001.
    ShowTabPage(skin[L"pages"], 1, false);
    skin.host->Advance(48);
    EXPECT_EQ(ShownFrame(anim), L"res\\anim\\001.png");
    EXPECT_EQ(skin.host->RunningTimers(), 1u);

    // Hidden again, it stops where it was; a frame set while hidden
    // repaints nothing.
    ShowTabPage(skin[L"pages"], 0, false);
    skin.host->Render();
    skin.host->Advance(240);
    anim->SetBkImage(L"res\\anim\\003.png");
    skin.host->Render();
    EXPECT_EQ(skin.host->RunningTimers(), 0u);
    EXPECT_TRUE(skin.host->Repainted().IsEmpty());
    // Only the two ticks while the page was shown notified the window. The 240 ms spent hidden
    // added none.
    EXPECT_EQ(skin.window.timerNotifications, 2);

    // Shown again, it goes on with a full interval.
    anim->SetBkImage(L"res\\anim\\001.png");
    // Shown again, the next tick comes a full 24 ms after showing, not after the time left over.
    // It then steps on from 001 to 002.
    ShowTabPage(skin[L"pages"], 1, false);
    skin.host->Advance(23);
    EXPECT_EQ(ShownFrame(anim), L"res\\anim\\001.png");
    skin.host->Advance(1);
    EXPECT_EQ(ShownFrame(anim), L"res\\anim\\002.png");
}

TEST(SequenceLabel, RestartWhileRunningBeginsAgainWithAFullInterval) {
    FullSkin skin;
    auto* anim = static_cast<CSequenceLabelUI*>(skin[L"anim"]);
    ShowTabPage(skin[L"pages"], 1, false);
    skin.host->Advance(48);
    EXPECT_EQ(ShownFrame(anim), L"res\\anim\\001.png");
    // Restart comes 10 ms into an interval. The next frame then comes 24 ms after the restart, not
    // 14 ms later, and play begins again at 000.
    skin.host->Advance(10);
    anim->Restart();
    skin.host->Advance(23);
    EXPECT_EQ(ShownFrame(anim), L"res\\anim\\001.png");
    skin.host->Advance(1);
    EXPECT_EQ(ShownFrame(anim), L"res\\anim\\000.png");
    // The owner stops it by its timer id.
    KillControlTimer(skin.window, anim, kSequenceTimerId);
    // With its timer killed, the label keeps its last frame however long time runs.
    skin.host->Advance(240);
    EXPECT_EQ(ShownFrame(anim), L"res\\anim\\000.png");
}

TEST(SequenceLabel, WithoutAutostartNothingUntilRestart) {
    RecordingWindow window;
    ASSERT_TRUE(LoadXml(window, R"(<Window size="40,40"><VerticalLayout name="v">
        <SequenceLabel name="a" sequencebkimage="f%d.png" sequencecount="3" sequencespan="10"/></VerticalLayout></Window>)"));
    host::HeadlessHost host(window);
    auto* a = static_cast<CSequenceLabelUI*>(window.FindControl(L"a"));
    // Without autostart the label holds no timer and shows nothing until Restart starts it.
    host.Advance(100);
    EXPECT_EQ(ShownFrame(a), L"");
    EXPECT_EQ(host.RunningTimers(), 0u);
    a->Restart();
    host.Advance(10);
    EXPECT_EQ(ShownFrame(a), L"f0.png");
    EXPECT_EQ(host.RunningTimers(), 1u);
    a->SetSequenceSpan(50);  // setters do not restart the timer
    // The timer still runs at the 10 ms span it was started with, so 10 ms more shows f1.
    host.Advance(10);
    EXPECT_EQ(ShownFrame(a), L"f1.png");
}

}  // namespace
}  // namespace toolkit
