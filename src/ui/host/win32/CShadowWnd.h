#pragma once
// The drop shadow of a skinned window: a click-through layered popup owned
// by the window, drawn once into a premultiplied bitmap and handed to the
// system's composition (UpdateLayeredWindow), which follows its owner by
// watching the owner's messages through a hook on its window procedure.
// Geometry and pixels come from the portable shadow code. Window thread
// only; the (owner, shadow) list is process-wide and not locked.
#include "platform/win32/Win32.h"
#include "ui/toolkit/paint/Image.h"
#include "ui/toolkit/shadow/ShadowAttributes.h"
#include "ui/toolkit/shadow/ShadowSettings.h"

#include <functional>
#include <memory>
#include <string_view>

namespace host {

class CShadowWnd : public toolkit::ShadowAttributeTarget {
public:
    // Reads a skin image for image mode; null when it cannot be loaded.
    using ImageLoader = std::function<std::shared_ptr<const toolkit::Image>(std::wstring_view name)>;

    explicit CShadowWnd(ImageLoader loadImage = {});
    // Posts WM_CLOSE to the shadow window if it is still there.
    ~CShadowWnd() override;
    CShadowWnd(const CShadowWnd&) = delete;
    CShadowWnd& operator=(const CShadowWnd&) = delete;

    // Once per process, before the first window: looks up
    // UpdateLayeredWindow in USER32.DLL and registers the class
    // "SkinShadowWnd". False when it ran before or the function is missing
    // (shadows then stay off and windows work without them).
    static bool RegisterShadowClass(HINSTANCE instance);

    // Creates the shadow window for owner and hooks the owner's window
    // procedure; nothing when shadows are off or it is attached already.
    void AttachTo(HWND owner);

    // Each returns false and changes nothing when the value is out of
    // range; a visible shadow is rendered again at once.
    bool SetShadowSize(int size) override;
    bool SetShadowSharpness(int sharpness) override;
    bool SetShadowDarkness(int darkness) override;
    bool SetShadowOffset(int x, int y) override;
    bool SetShadowColor(uint32_t color) override;
    // Image mode; false (the computed shadow stays) when the image cannot
    // be loaded.
    bool SetShadowImage(const toolkit::ShadowImage& image) override;
    // The skin's "showshadow": attaches to the window given here, which
    // the host sets before the skin is applied.
    void AttachShadow() override;
    void SetAttachOwner(HWND owner) { m_AttachOwner = owner; }

    // The owner's device scale: the skin's lengths are drawn at it. A
    // visible shadow is rendered again.
    void SetScale(float scale);

    // Renders the shadow for owner's current rectangle and region and
    // places it; nothing when the shadow window is gone.
    void Refresh(HWND owner);

    HWND GetHWND() const { return m_Shadow; }
    // How often the shadow was rendered (to see that a move does not).
    unsigned RenderCount() const { return m_Renders; }

private:
    static LRESULT CALLBACK OwnerHook(HWND owner, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ShadowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnOwnerMessage(HWND owner, UINT message, WPARAM wParam, LPARAM lParam);
    void MoveToOwner(HWND owner);
    void RenderIfVisible();

    HWND m_Shadow = nullptr;
    HWND m_Owner = nullptr;
    HWND m_AttachOwner = nullptr;
    WNDPROC m_OwnerProc = nullptr;
    toolkit::ShadowSettings m_Settings;  // in skin pixels
    float m_Scale = 1.0f;
    toolkit::ShadowWindowState m_State;
    ImageLoader m_LoadImage;
    std::shared_ptr<const toolkit::Image> m_Image;
    unsigned m_Renders = 0;
};

}  // namespace host
